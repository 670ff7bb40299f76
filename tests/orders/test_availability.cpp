// Whether a product is free on an order's days: which stored orders hold it, and what the
// order being edited lacks.

#include "orders/Availability.h"
#include "support/ProgramFixture.h"

#include <QtTest>

namespace {

// One dress, W, owned once (on the shelf); the order being edited wants it from the 18th
// to the 20th (held the 18th and 19th).
const QDate kPickUp(2026, 12, 18);
const QDate kReturn(2026, 12, 20);

// A fresh fixture with one product W. The stock text goes in as the KCSL, JCSL values, so "1, 0"
// puts one on the shelf and none out, while "null, null" leaves both unset.
struct Shop {
    ProgramFixture program;

    explicit Shop(const QString& stock = "1, 0") {
        program.execute(QStringLiteral("insert into BM_SP(BM,MC,KCSL,JCSL) values ('W','婚纱',%1)").arg(stock));
    }
    // A stored order of the dress with these flags and dates ('' for no date).
    void order(const QString& id, const QString& flags, const QString& pickUp, const QString& returnDate,
               const QList<int>& quantities = {1}) {
        // Needs exactly three comma-separated flags, for YYSH, SH and QX. A "-" stores null and
        // anything else is stored as quoted text, so "T,F,-" becomes 'T','F',null.
        const QStringList f = flags.split(',');
        const auto dateOrNull = [](const QString& d) { return d.isEmpty() ? QStringLiteral("null") : "'" + d + "'"; };
        program.execute(QStringLiteral("insert into XSD_ZB(ID,KHMC,YYSH,SH,QX,ZJRQ,GHRQ) values "
                                       "('%1','客户%1',%2,%3,%4,%5,%6)")
                            .arg(id, f[0] == "-" ? "null" : "'" + f[0] + "'", f[1] == "-" ? "null" : "'" + f[1] + "'",
                                 f[2] == "-" ? "null" : "'" + f[2] + "'", dateOrNull(pickUp), dateOrNull(returnDate)));
        // One XSD_MX row per quantity, so {1, 1} gives the order two lines of W.
        for (int quantity : quantities)
            program.execute(QStringLiteral("insert into XSD_MX(ID,SPBM,SL) values ('%1','W',%2)").arg(id).arg(quantity));
    }
};

} // namespace

class AvailabilityTest : public QObject {
    Q_OBJECT

private slots:
    // Held days run from pick-up to the day before return, so 18th to 21st holds the 18th to the
    // 20th. A return on or before pick-up holds only the pick-up day. A missing date holds
    // nothing.
    void heldDays_data() {
        QTest::addColumn<QString>("pickUp");
        QTest::addColumn<QString>("returnDate");
        QTest::addColumn<QString>("held");
        QTest::newRow("back the next day") << "2026-12-18" << "2026-12-19" << "2026-12-18..2026-12-18";
        QTest::newRow("three nights") << "2026-12-18" << "2026-12-21" << "2026-12-18..2026-12-20";
        QTest::newRow("back the same day") << "2026-12-18" << "2026-12-18" << "2026-12-18..2026-12-18";
        QTest::newRow("return before pick-up") << "2026-12-18" << "2026-12-10" << "2026-12-18..2026-12-18";
        QTest::newRow("no return date") << "2026-12-18" << "" << "none";
        QTest::newRow("no pick-up date") << "" << "2026-12-18" << "none";
    }
    void heldDays() {
        QFETCH(QString, pickUp);
        QFETCH(QString, returnDate);
        QFETCH(QString, held);
        const orders::HeldDays days =
            orders::heldDays(QDate::fromString(pickUp, Qt::ISODate), QDate::fromString(returnDate, Qt::ISODate));
        QCOMPARE(days.isEmpty() ? QStringLiteral("none")
                                : days.first.toString(Qt::ISODate) + ".." + days.last.toString(Qt::ISODate),
                 held);
    }

    // Each row fits shortage = wanted + held on the worst day − owned, with owned = KCSL + JCSL.
    // For example, "two lines of the dress" is 1 + 2 − 2 = 1. "Stock counts never set" is 1 + 0 −
    // 0 = 1, with no holder to name.
    void shortage_data() {
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("flags");  // YYSH,SH,QX of the other order; "-" for null
        QTest::addColumn<QString>("pickUp");
        QTest::addColumn<QString>("returnDate");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QString>("exceptOrder");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("named");
        const QList<int> one{1};
        QTest::newRow("overlapping reservation") << "1, 0" << "T,F,-" << "2026-12-19" << "2026-12-22" << one << ""
                                                 << "冲突 1" << QStringList{"A"};
        QTest::newRow("rented out over the days") << "0, 1" << "-,T,-" << "2026-12-15" << "2026-12-25" << one << ""
                                                  << "冲突 1" << QStringList{"A"};
        QTest::newRow("returned on the pick-up day") << "1, 0" << "T,F,-" << "2026-12-16" << "2026-12-18" << one
                                                     << "" << "" << QStringList{};
        QTest::newRow("picked up on the return day") << "1, 0" << "T,F,-" << "2026-12-20" << "2026-12-22" << one
                                                     << "" << "" << QStringList{};
        QTest::newRow("same-day rental inside") << "1, 0" << "T,F,-" << "2026-12-19" << "2026-12-19" << one << ""
                                                << "冲突 1" << QStringList{"A"};
        QTest::newRow("returned order frees it") << "1, 0" << "T,T,T" << "2026-12-17" << "2026-12-21" << one << ""
                                                 << "" << QStringList{};
        QTest::newRow("neither reserved nor rented") << "1, 0" << "F,F,-" << "2026-12-17" << "2026-12-21" << one
                                                     << "" << "" << QStringList{};
        QTest::newRow("reservation without dates") << "1, 0" << "T,F,-" << "" << "" << one << "" << ""
                                                   << QStringList{};
        QTest::newRow("two lines of the dress") << "2, 0" << "T,F,-" << "2026-12-18" << "2026-12-20"
                                                << QList<int>{1, 1} << "" << "冲突 1" << QStringList{"A"};
        // exceptOrder leaves order A itself out of the bookings, so it does not clash with its own
        // lines.
        QTest::newRow("the edited order itself") << "1, 0" << "T,F,-" << "2026-12-18" << "2026-12-20" << one << "A"
                                                 << "" << QStringList{};
        QTest::newRow("stock counts never set") << "null, null" << "F,F,-" << "2026-12-18" << "2026-12-20" << one
                                                << "" << "冲突 1" << QStringList{};
    }
    void shortage() {
        QFETCH(QString, stock);
        QFETCH(QString, flags);
        QFETCH(QString, pickUp);
        QFETCH(QString, returnDate);
        QFETCH(QList<int>, lines);
        QFETCH(QString, exceptOrder);
        QFETCH(QString, text);
        QFETCH(QStringList, named);
        Shop shop(stock);
        shop.order("A", flags, pickUp, returnDate, lines);
        // Every row checks the edited order's days, the 18th and 19th, for a need of one.
        const orders::HeldDays days = orders::heldDays(kPickUp, kReturn);
        const orders::ProductBookings bookings =
            orders::productBookings(shop.program.connection(), "W", days.first, days.last, exceptOrder);
        const orders::Shortage shortage = orders::shortageOf(bookings, days, text::Decimal::fromInt(1));
        QCOMPARE(orders::shortageText(shortage), text);
        QStringList orderNames;
        for (const orders::Holding& holding : shortage.holdings)
            orderNames << holding.order;
        QCOMPARE(orderNames, named);
        // The tooltip starts with the holding order's ID and the customer name that Shop::order
        // stores.
        if (!named.isEmpty())
            QVERIFY(orders::shortageTooltip(shortage).startsWith("A 客户A "));
    }

    // Two other orders on different days: the shortage is the worst day, and both are named.
    void worstDayCountsAndEveryHolderIsNamed() {
        Shop shop("2, 0");
        // A returns on the 19th, so its 2 are held on the 18th only; B holds 1 from the 19th on.
        shop.order("A", "T,F,-", "2026-12-18", "2026-12-19", {2});
        shop.order("B", "-,T,-", "2026-12-19", "2026-12-23", {1});
        const orders::HeldDays days = orders::heldDays(kPickUp, kReturn);
        const orders::ProductBookings bookings =
            orders::productBookings(shop.program.connection(), "W", days.first, days.last);
        QCOMPARE(bookings.owned, text::Decimal::fromInt(2));
        QCOMPARE(bookings.heldOn(QDate(2026, 12, 18)), text::Decimal::fromInt(2));
        QCOMPARE(bookings.heldOn(QDate(2026, 12, 19)), text::Decimal::fromInt(1));
        // Worst day is the 18th: 2 + 2 − 2 gives a shortage of 2.
        const orders::Shortage shortage = orders::shortageOf(bookings, days, text::Decimal::fromInt(2));
        QCOMPARE(orders::shortageText(shortage), QStringLiteral("冲突 2"));
        // B is named too, although it holds nothing on the worst day.
        QCOMPARE(shortage.holdings.size(), std::size_t(2));
    }

    // The order being edited asks for all its lines of a product together; a returned order
    // or one without dates asks nothing, and the line under the grid says why.
    void orderAvailabilityAddsUpItsLines() {
        Shop shop("2, 0");
        shop.order("A", "T,F,-", "2026-12-19", "2026-12-22");
        orders::OrderAvailability availability(shop.program.connection());
        // Order B wants one W while A holds one on the 19th; with 2 owned, 1 + 1 − 2 leaves no
        // shortage.
        orders::OrderDemand demand{"B", kPickUp, kReturn, false, {{"W", text::Decimal::fromInt(1)}}};
        availability.update(demand);
        QCOMPARE(orders::shortageText(availability.shortage("W")), QString());
        QCOMPARE(availability.summary(), QString());

        demand.quantities["W"] += text::Decimal::fromInt(1);  // a second line of the dress
        availability.update(demand);
        QCOMPARE(orders::shortageText(availability.shortage("W")), QStringLiteral("冲突 1"));
        QCOMPARE(availability.summary(), QStringLiteral("档期冲突：1 种商品在租期内不够，共缺 1 件，详见明细的“档期”列。"));

        // A no longer reserves, yet the same days still show the clash, because bookings are read
        // once for those days. Only forget() makes the next update read them again.
        shop.program.execute("update XSD_ZB set YYSH='F' where ID='A'");  // read once for these days
        availability.update(demand);
        QCOMPARE(orders::shortageText(availability.shortage("W")), QStringLiteral("冲突 1"));
        availability.forget();
        availability.update(demand);
        QCOMPARE(orders::shortageText(availability.shortage("W")), QString());
        // Restores A's reservation so the two cases below are checked while a clash would
        // otherwise exist.
        shop.program.execute("update XSD_ZB set YYSH='T' where ID='A'");

        // An order that holds nothing, such as a returned one, asks for nothing, so both the
        // shortage and the summary stay empty.
        demand.holdsNothing = true;
        availability.update(demand);
        QCOMPARE(orders::shortageText(availability.shortage("W")), QString());
        QCOMPARE(availability.summary(), QString());

        demand.holdsNothing = false;
        demand.returnDate = QDate();
        availability.update(demand);
        QCOMPARE(orders::shortageText(availability.shortage("W")), QString());
        QCOMPARE(availability.summary(), QStringLiteral("未填租借日期或归还日期：此单不占档期，也不查冲突。"));
    }

    // Measured against the 13th: the days past the return date, and 0 when not yet due or when no
    // date is set.
    void overdueDays_data() {
        QTest::addColumn<QString>("returnDate");
        QTest::addColumn<int>("days");
        QTest::newRow("due today") << "2026-12-13" << 0;
        QTest::newRow("due tomorrow") << "2026-12-14" << 0;
        QTest::newRow("three days late") << "2026-12-10" << 3;
        QTest::newRow("no return date") << "" << 0;
    }
    void overdueDays() {
        QFETCH(QString, returnDate);
        QFETCH(int, days);
        QCOMPARE(orders::overdueDays(QDate::fromString(returnDate, Qt::ISODate), QDate(2026, 12, 13)), days);
    }
};

QTEST_MAIN(AvailabilityTest)
#include "test_availability.moc"
