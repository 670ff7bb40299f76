// The availability window: the month of a product in a calendar, short days in red and
// fully booked ones in grey, the orders of a day, and the order opened from them.

#include "orders/OrderWindowFixture.h"

#include "orders/AvailabilityWindow.h"
#include "orders/OrderTexts.h"
#include "core/CategoryTree.h"
#include "shell/MainWindow.h"
#include "ui/DataGrid.h"

#include <QDateEdit>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

using Fixture = OrderWindowFixture;
namespace texts = orders::texts;

namespace {

// How a day looks: "text|background", the background as "red", "grey" or "-".
QString look(const orders::Tdqcx& window, const QDate& day) {
    const QTableWidgetItem* cell = window.dayCell(day);
    if (!cell)
        return QStringLiteral("none");
    const QBrush background = cell->background();
    const QString colour = background.style() == Qt::NoBrush ? QStringLiteral("-")
                           : background.color().green() < 230 && background.color().red() > 230 ? QStringLiteral("red")
                                                                                                   : QStringLiteral("grey");
    return cell->text().replace('\n', ' ') + '|' + colour;
}

void clickDay(orders::Tdqcx& window, const QDate& day) {
    const QTableWidgetItem* cell = window.dayCell(day);
    QVERIFY(cell);
    const QRect rect = window.Calendar->visualItemRect(cell);
    QTest::mouseClick(window.Calendar->viewport(), Qt::LeftButton, {}, rect.center());
}

void chooseByTyping(orders::Tdqcx& window, const QString& typed) {
    window.Edit1->clear();
    Fixture::typeInto(window.Edit1, typed);
    QTest::keyClick(window.Edit1, Qt::Key_Return);
}

} // namespace

class TestAvailabilityWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // 03 婚纱 is owned twice. A holds both on the 18th and 19th of March 2027, B one on the
    // 19th and 20th: the 18th is fully booked, the 19th one short, the 20th has one left.
    void calendarShowsShortAndFullyBookedDays() {
        Fixture f;
        const auto order = [&f](const char* id, const char* customer, const char* pickUp, const char* back, int quantity) {
            f.program.execute(QStringLiteral("insert into XSD_ZB(ID,KHMC,YYSH,ZJRQ,GHRQ) values ('%1','%2','T','%3','%4')")
                                  .arg(id, QString::fromUtf8(customer), pickUp, back));
            f.program.execute(QStringLiteral("insert into XSD_MX(ID,SPBM,SPMC,SL) values ('%1','03','婚纱',%2)")
                                  .arg(id)
                                  .arg(quantity));
        };
        order("A", "李四", "2027-03-18", "2027-03-20", 2);
        order("B", "王五", "2027-03-19", "2027-03-21", 1);
        orders::Tdqcx window(f.program.dm());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showMonth(QDate(2027, 3, 5));

        chooseByTyping(window, "hs");  // 03 HS and 04 HSX; the first is shown
        QCOMPARE(window.Query_SP.recordCount(), 2);
        QCOMPARE(window.product(), QStringLiteral("03"));
        QCOMPARE(window.Label_product->text(), QStringLiteral("03 婚纱：共有 2 件"));
        const std::pair<int, const char*> days[] = {
            {17, "17 2 / 2|-"}, {18, "18 0 / 2|grey"}, {19, "19 -1 / 2|red"}, {20, "20 1 / 2|-"}, {21, "21 2 / 2|-"},
        };
        for (const auto& [day, expected] : days)
            QCOMPARE(look(window, QDate(2027, 3, day)), QString::fromUtf8(expected));
        QCOMPARE(look(window, QDate(2027, 4, 1)), QStringLiteral("none"));
        QCOMPARE(Fixture::numbers(window.Query_month), (QStringList{"A", "B"}));

        clickDay(window, QDate(2027, 3, 19));
        QCOMPARE(Fixture::numbers(window.Query_day), (QStringList{"A", "B"}));
        QCOMPARE(window.Label_day->text(), QStringLiteral("2027-03-19 占用此商品的单据（2 张）："));
        clickDay(window, QDate(2027, 3, 20));
        QCOMPARE(Fixture::numbers(window.Query_day), QStringList{"B"});
        QSignalSpy opened(&window, &orders::Tdqcx::orderRequested);
        Fixture::doubleClickRow(window.DBGrid_day, 0);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), QStringLiteral("B"));

        QTest::mouseClick(window.Button_next, Qt::LeftButton);  // April: nobody holds it
        QCOMPARE(window.month(), QDate(2027, 4, 1));
        QCOMPARE(look(window, QDate(2027, 4, 1)), QStringLiteral("1 2 / 2|-"));
        QCOMPARE(Fixture::numbers(window.Query_month), QStringList{});
        QCOMPARE(Fixture::numbers(window.Query_day), QStringList{});

        chooseByTyping(window, "no such");
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kProductUnknown});
        QCOMPARE(window.product(), QStringLiteral("03"));  // what was shown stays
    }

    // Two brides reserve the one dress for the same day through the order window; the
    // day is red in the availability window, and the order opens from its list.
    void doubleBookingMadeInTheOrderWindowShowsRed() {
        Fixture f;
        f.program.addProduct("07", "红色礼服", 60, 300, 1);
        shell::Tform1 frame(f.program.dm(), [](core::TDM_CS&, QWidget*) { return true; });
        f.moveIntoFrame(frame);
        if (QTest::currentTestFailed())
            return;

        QStringList made;
        for (const char* customer : {"甲", "乙"}) {
            made << f.newOrder(QString::fromUtf8(customer));
            f.addLineByCode("07");
            Fixture::typeInto(f.window->Edit1, "50");
            Fixture::click(f.window->BitBtn_YY);
        }
        QCOMPARE(f.dialogs.texts(), (QStringList{texts::kReserved, texts::kReserved}));  // never refused
        const int column = f.model()->columnCount() - 1;
        QTRY_COMPARE(f.model()->index(0, column).data().toString(), QStringLiteral("冲突 1"));
        QVERIFY(f.model()->index(0, column).data(Qt::ToolTipRole).toString().contains(made[0] + QStringLiteral(" 甲")));

        frame.runCommand("DQCX");
        auto* window = qobject_cast<orders::Tdqcx*>(frame.childWindow("DQCX"));
        QVERIFY(window);
        frame.runCommand("DQCX");
        QCOMPARE(frame.childWindow("DQCX"), window);  // one window
        chooseByTyping(*window, "07");
        const QDate today = QDate::currentDate();
        QCOMPARE(look(*window, today), QStringLiteral("%1 -1 / 1|red").arg(today.day()));
        clickDay(*window, today);
        QCOMPARE(Fixture::numbers(window->Query_day), made);
        Fixture::doubleClickRow(window->DBGrid_day, 0);
        f.window = qobject_cast<orders::Txsd*>(frame.childWindow("CZGH"));
        QVERIFY(f.window);
        QCOMPARE(f.window->Edit_id->text(), made[0]);
        QCOMPARE(f.lineCodes(), QStringList{"07"});
    }
};

QTEST_MAIN(TestAvailabilityWindow)
#include "test_availabilitywindow.moc"
