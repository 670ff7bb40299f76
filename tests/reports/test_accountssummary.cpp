// The cash position: the five sums over a date range, the two figures derived from
// them, and the window that shows them.
#include "ReportsFixture.h"

#include "core/DataModule.h"
#include "reports/AccountsSummary.h"
#include "reports/AccountsSummaryWindow.h"
#include "support/ScriptedDialogs.h"

#include <QDateEdit>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using reports::CashSum;

namespace {

// Builds a QVariantMap from literal pairs; a repeated name keeps its last value.
QVariantMap order(std::initializer_list<std::pair<const char*, QVariant>> columns) {
    QVariantMap map;
    for (const auto& [name, value] : columns)
        map.insert(QLatin1String(name), value);
    return map;
}

// Each map must carry ID, which is taken out so that addOrder binds it first as :id and inserts
// the rest as columns; a map without ID gives an empty id.
void addOrders(ProgramFixture& program, const QVariantList& orders) {
    for (const QVariant& row : orders) {
        QVariantMap columns = row.toMap();
        const QString id = columns.take(QStringLiteral("ID")).toString();
        addOrder(program, id, columns);
    }
}

// The boxes are listed in the same order as the expected figures in figuresOfTheRange_data.
QStringList boxTexts(const reports::Tbblr& window) {
    QStringList texts;
    for (const QLineEdit* box : {window.CZ_Edit01, window.CZ_Edit02, window.CZ_Edit03, window.CZ_Edit04,
                                 window.CZ_Edit05, window.CZ_Edit06, window.CZ_Edit07})
        texts << box->text();
    return texts;
}

} // namespace

class TestAccountsSummary : public QObject {
    Q_OBJECT

private slots:
    // Figures in box order: total cash, reservation, rental, return, deposits total,
    // settled deposits, remaining deposits.
    void figuresOfTheRange_data() {
        QTest::addColumn<QVariantList>("orders");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("figures");

        const QDate jan1(2024, 1, 1);
        const QDate jan31(2024, 1, 31);
        // Confirmed in every stage, each receipt on its own day of January.
        const QVariantMap januaryOrder =
            order({{"ID", "A"}, {"RQ", "2024-01-01"}, {"YYSH", "T"}, {"YYSK", 100}, {"YYSK_RQ", "2024-01-01"},
                   {"SH", "T"}, {"SS", 250.5}, {"SS_RQ", "2024-01-31"}, {"QX", "T"}, {"QXSK", 0},
                   {"QXSK_RQ", "2024-01-15"}, {"YSYJ", 0}});
        // Seven zeros: the five sums and the two figures derived from them, when nothing falls in
        // the range.
        const QStringList zeros(7, QStringLiteral("0.00"));

        QTest::newRow("range without orders") << QVariantList{januaryOrder} << QDate(2024, 2, 1) << QDate(2024, 2, 29)
                                              << zeros;
        // A range whose first date is after its last gives zeros, not an error.
        QTest::newRow("first date after the last") << QVariantList{januaryOrder} << jan31 << jan1 << zeros;
        // A's 100 reservation receipt is dated 01-01 and its 250.5 rental receipt is dated 01-31,
        // so both range ends count: 100 + 250.5 + 0 = 350.50. B's 70, 80, 90 and its 500 deposit
        // have stages set to F, so none of them count.
        QTest::newRow("100 + 250.5 + 0, both ends of the range included")
            << QVariantList{januaryOrder,
                            // unconfirmed stages count nowhere, whatever their money
                            order({{"ID", "B"}, {"RQ", "2024-01-05"}, {"YYSH", "F"}, {"YYSK", 70},
                                   {"YYSK_RQ", "2024-01-05"}, {"SH", "F"}, {"SS", 80}, {"SS_RQ", "2024-01-05"},
                                   {"QX", "F"}, {"QXSK", 90}, {"QXSK_RQ", "2024-01-05"}, {"YSYJ", 500}})}
            << jan1 << jan31 << QStringList{"350.50", "100.00", "250.50", "0.00", "0.00", "0.00", "0.00"};
        // Deposits total 300 + 300 = 600, settled is C2's 300 because its QX is T, and remaining
        // is 600 − 300 = 300.
        QTest::newRow("two deposits of 300, one of them returned")
            << QVariantList{order({{"ID", "C1"}, {"RQ", "2024-01-10"}, {"SH", "T"}, {"QX", "F"}, {"YSYJ", 300}}),
                            order({{"ID", "C2"}, {"RQ", "2024-01-11"}, {"SH", "T"}, {"QX", "T"}, {"YSYJ", 300}})}
            << jan1 << jan31 << QStringList{"0.00", "0.00", "0.00", "0.00", "600.00", "300.00", "300.00"};
        // The rental receipt is dated 02-03, outside the range, so only the 50 reservation counts;
        // the 1500 deposit is not settled, so all of it remains.
        QTest::newRow("reservation paid in the range, rented after it")
            << QVariantList{order({{"ID", "D"}, {"RQ", "2024-01-20"}, {"YYSH", "T"}, {"YYSK", 50},
                                   {"YYSK_RQ", "2024-01-20"}, {"SH", "T"}, {"SS", 200}, {"SS_RQ", "2024-02-03"},
                                   {"YSYJ", 1500}})}
            << jan1 << jan31 << QStringList{"50.00", "50.00", "0.00", "0.00", "1500.00", "0.00", "1500.00"};
        // The −300 return receipt is dated 02-02, so the return sum stays 0; the deposit still
        // counts as settled, 300, leaving 0.
        QTest::newRow("deposit returned after the range is still held")
            << QVariantList{order({{"ID", "E"}, {"RQ", "2024-01-30"}, {"SH", "T"}, {"SS", 10}, {"SS_RQ", "2024-01-30"},
                                   {"QX", "T"}, {"QXSK", -300}, {"QXSK_RQ", "2024-02-02"}, {"YSYJ", 300}})}
            << jan1 << jan31 << QStringList{"10.00", "0.00", "10.00", "0.00", "300.00", "300.00", "0.00"};
        // Each figure is rounded on its own: 0.125 shows 0.13, −0.125 shows −0.13 and 0.005 shows
        // 0.01. The total of 0.125 + 0 − 0.125 shows 0.00, so it is summed before rounding.
        QTest::newRow("more places round half away from zero")
            << QVariantList{order({{"ID", "F"}, {"RQ", "2024-01-02"}, {"YYSH", "T"}, {"YYSK", 0.125},
                                   {"YYSK_RQ", "2024-01-02"}, {"QX", "T"}, {"QXSK", -0.125},
                                   {"QXSK_RQ", "2024-01-02"}, {"YSYJ", 0.005}})}
            << jan1 << jan31 << QStringList{"0.00", "0.13", "0.00", "-0.13", "0.01", "0.01", "0.00"};
    }

    // runCashSums calls back once for each sum; the test records the order of the calls and stores
    // each value at its enum index, then figures() derives all seven values from the five sums.
    void figuresOfTheRange() {
        QFETCH(QVariantList, orders);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, figures);
        ProgramFixture program;
        addOrders(program, orders);
        dataset::Dataset query;
        query.setConnection(&program.connection());

        reports::CashPosition position;
        QList<CashSum> order;
        reports::runCashSums(query, first, last, [&](CashSum sum, text::Decimal value) {
            order << sum;
            position.sums[std::size_t(sum)] = value;
        });

        // The sums must arrive in exactly the order of kCashSums, each one once.
        QCOMPARE(order, QList<CashSum>(reports::kCashSums.begin(), reports::kCashSums.end()));
        QStringList shown;
        for (const text::Decimal figure : position.figures())
            shown << reports::figureText(figure);
        QCOMPARE(shown, figures);
    }

    // The window shows the same figures in its seven boxes, Summarise typed from the
    // dates on its toolbar.
    void windowShowsTheFigures_data() { figuresOfTheRange_data(); }
    // Sets both dates and clicks Summarise; the boxes must match the figures row for row, with no
    // message shown.
    void windowShowsTheFigures() {
        QFETCH(QVariantList, orders);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, figures);
        ProgramFixture program;
        // Captures any messages the window raises, so the test can check how many there were and
        // what they said.
        ScriptedDialogs dialogs;
        addOrders(program, orders);
        reports::Tbblr window(program.dm());
        window.show();

        window.DateTimePicker1->setDate(first);
        window.DateTimePicker2->setDate(last);
        QTest::mouseClick(window.SpeedButton1, Qt::LeftButton);

        QCOMPARE(boxTexts(window), figures);
        QVERIFY(dialogs.messages().isEmpty());
    }

    // A sum the engine refuses is reported with the engine's words; the boxes summed
    // before it keep what they got, the others stay as they were.
    void failingSumKeepsTheBoxesFilledBefore() {
        ProgramFixture program;
        ScriptedDialogs dialogs;
        const QDate today = QDate::currentDate();
        addOrder(program, "A",
                 {{"RQ", today}, {"YYSH", "T"}, {"YYSK", 100}, {"YYSK_RQ", today}, {"SH", "T"}, {"SS", 250.5},
                  {"SS_RQ", today}});
        // Dropping QXSK makes the sum that reads this column fail partway through Summarise.
        program.connection().executeNative("ALTER TABLE XSD_ZB DROP COLUMN QXSK");
        reports::Tbblr window(program.dm());
        window.show();

        QTest::mouseClick(window.SpeedButton1, Qt::LeftButton);

        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.messages().first().icon, ui::Icon::Critical);
        QVERIFY2(dialogs.lastText().contains("qxsk", Qt::CaseInsensitive), qPrintable(dialogs.lastText()));
        // The reservation and rental sums ran before the failure and show their raw values without
        // two decimal places; the total and the deposit boxes stay empty.
        QCOMPARE(boxTexts(window), (QStringList{"", "100", "250.5", "", "", "", ""}));
    }

    // Seven read-only boxes with their labels in the figures' face, empty until the first
    // Summarise; both dates today; 700 by 236; Enter moves on as Tab does.
    void windowAsItOpens() {
        ProgramFixture program;
        reports::Tbblr window(program.dm());
        window.show();
        // The window is made active so that focus and the key click below reach its widgets.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QCOMPARE(window.windowTitle(), QStringLiteral("现金情况查询"));
        QCOMPARE(window.size(), QSize(700, 236));
        QCOMPARE(window.SpeedButton1->text(), QStringLiteral("汇总[&H]"));
        QCOMPARE(window.SpeedButton2->text(), QStringLiteral("退出[&E]"));
        QCOMPARE(window.Label1->text(), QStringLiteral("开单日期："));
        QCOMPARE(window.Label2->text(), QStringLiteral("至"));
        QCOMPARE(window.DateTimePicker1->date(), QDate::currentDate());
        QCOMPARE(window.DateTimePicker2->date(), QDate::currentDate());

        const QStringList labels{"共收现金：", "预约收款：", "出租收款：", "归还收款：", "押金合计：", "已结押金：", "剩余押金："};
        const QStringList boxes{"CZ_Edit01", "CZ_Edit02", "CZ_Edit03", "CZ_Edit04", "CZ_Edit05", "CZ_Edit06", "CZ_Edit07"};
        QStringList shownLabels;
        for (const QString& name : boxes) {
            auto* box = window.findChild<QLineEdit*>(name);
            QVERIFY2(box, qPrintable(name));
            QVERIFY(box->isReadOnly());
            QVERIFY(box->text().isEmpty());
            QVERIFY(box->isVisible());
            QLabel* label = nullptr;
            // The label is matched to its box through buddy(); if several labels match, the last
            // one wins.
            for (QLabel* candidate : window.findChildren<QLabel*>())
                if (candidate->buddy() == box)
                    label = candidate;
            QVERIFY2(label, qPrintable(name));
            shownLabels << label->text();
            // The label and the box must both be 20 pixels, bold, and in a family that supports
            // Simplified Chinese.
            for (const QWidget* control : {static_cast<const QWidget*>(label), static_cast<const QWidget*>(box)}) {
                const QFontInfo face(control->font());
                QCOMPARE(face.pixelSize(), 20);
                QVERIFY(face.bold());
                QVERIFY2(QFontDatabase::families(QFontDatabase::SimplifiedChinese).contains(face.family()),
                         qPrintable(face.family()));
            }
            // The whole label and figure are inside the window.
            QVERIFY(window.rect().contains(QRect(label->mapTo(&window, QPoint()), label->size())));
            QVERIFY(window.rect().contains(QRect(box->mapTo(&window, QPoint()), box->size())));
        }
        QCOMPARE(shownLabels, labels);

        window.DateTimePicker1->setFocus();
        // Return on the first date picker must move focus to the second, as Tab would.
        QTest::keyClick(window.DateTimePicker1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window.DateTimePicker2));
    }
};

// Unlike the transaction test, this one shows widgets, so it needs a full QApplication.
QTEST_MAIN(TestAccountsSummary)
#include "test_accountssummary.moc"
