/*
 * Walks an order through the main frame with an OrderWindowFixture. The frame gets a login
 * callback that always returns true, the fixture's order window is moved into it, and list windows
 * are then opened by command code and found again with childWindow. The first test follows a
 * reservation from the order window through the reservation reminder, the rental, the due-return
 * reminder and the order query. The second takes money through a rental and a return and reads who
 * took it in the operation log, checking the dialog texts after each step that shows a box.
 */
#include "orders/OrderWindowFixture.h"

#include "core/OperationLog.h"
#include "orders/OrderTexts.h"
#include "reports/OperationLogWindow.h"
#include "reports/OrderQueryWindows.h"
#include "reports/ReminderWindows.h"
#include "shell/MainWindow.h"
#include "ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QMdiArea>

using Fixture = OrderWindowFixture;
namespace texts = orders::texts;


// An order's road through the lists, every step made in the windows: reserved in the
// order window, found by the reservation reminder, opened from it and rented out, then
// found by the due-return reminder once its return date has come.
class TestQueryRoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reservedOrderIsRemindedOpenedRentedAndDue() {
        Fixture f;
        shell::Tform1 frame(f.program.dm(), [](core::TDM_CS&, QWidget*) { return true; });
        f.moveIntoFrame(frame);
        // A failed check inside moveIntoFrame marks the test failed without returning from it. The
        // test stops here instead of going on without an order window in the frame.
        if (QTest::currentTestFailed())
            return;

        const QString number = f.newOrder(QStringLiteral("钱多多"));
        f.addLineByCode("01");
        QCOMPARE(f.window->DBDateTimeEditEh3->date(), QDate::currentDate());      // picked up today
        QCOMPARE(f.window->DBDateTimeEditEh1->date(), QDate::currentDate().addDays(1));  // back tomorrow
        Fixture::typeInto(f.window->Edit1, "100");
        Fixture::click(f.window->BitBtn_YY);
        // The 100 typed into Edit1 goes with the reservation, and the only box shown is the
        // reserved one.
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kReserved});
        Fixture::click(f.window->SpeedButton5);
        // SpeedButton5 closes the order window, so the reminder's double click below has to open
        // it again.
        QVERIFY(!frame.childWindow("CZGH"));

        frame.runCommand("YYTX");
        auto* reservations = qobject_cast<reports::Tbbxsdyy*>(frame.childWindow("YYTX"));
        QVERIFY(reservations);
        QCOMPARE(Fixture::numbers(reservations->ADOQuery1), QStringList{number});
        // One row, and the reservation's 100 sums to 100.00 in the YYSK footer.
        QCOMPARE(reservations->footerText("ID"), QStringLiteral("合计:(1条)"));
        QCOMPARE(reservations->footerText("YYSK"), QStringLiteral("100.00"));

        Fixture::doubleClickRow(reservations->DBGridEh1, 0);
        // The earlier window is gone, so f.window must point at the one the double click opened
        // before the fixture's helpers use it again.
        f.window = qobject_cast<orders::Txsd*>(frame.childWindow("CZGH"));
        QVERIFY(f.window);
        QCOMPARE(f.window->Edit_id->text(), number);
        QCOMPARE(f.lineCodes(), QStringList{"01"});
        // Clearing leaves only the rental's boxes, printed then rented, for the next check.
        f.dialogs.clear();
        Fixture::typeInto(f.window->Edit1, "300");
        Fixture::click(f.window->BitBtn_sh);
        QCOMPARE(f.dialogs.texts(), (QStringList{texts::kPrinted, texts::kRented}));

        // Refreshing after the rental empties the reminder: the order is no longer among the
        // reservations.
        Fixture::click(reservations->SpeedButton1);
        QCOMPARE(Fixture::numbers(reservations->ADOQuery1), QStringList{});

        frame.runCommand("DQTX");
        auto* due = qobject_cast<reports::Tbbxsdbj*>(frame.childWindow("DQTX"));
        QVERIFY(due);
        QCOMPARE(Fixture::numbers(due->ADOQuery1), QStringList{});  // due tomorrow
        // The order shows only after the reference moves to tomorrow, its return date, and the
        // list is refreshed. SS then carries the 300 taken at the rental.
        due->DateTimePicker3->setDate(QDate::currentDate().addDays(1));
        Fixture::click(due->SpeedButton1);
        QCOMPARE(Fixture::numbers(due->ADOQuery1), QStringList{number});
        QCOMPARE(due->footerText("SS"), QStringLiteral("300.00"));

        frame.runCommand("XSDCX");
        auto* orders = qobject_cast<reports::Tbbxsd*>(frame.childWindow("XSDCX"));
        // The second stage box set to its confirmed text lists this order, with the customer name
        // given at the start.
        orders->ComboBox2->setCurrentText(QStringLiteral("已审核"));
        Fixture::click(orders->SpeedButton1);
        QCOMPARE(Fixture::numbers(orders->ADOQuery1), QStringList{number});
        QCOMPARE(orders->ADOQuery1.record(0).text("KHMC"), QStringLiteral("钱多多"));
    }

    // The day's money in the operation log, made through the order window: who took what
    // on which order, filtered by action; a double click on an order's entry opens it,
    // one on another entry opens nothing.
    void operationLogShowsWhoTookTheMoney() {
        Fixture f;
        shell::Tform1 frame(f.program.dm(), [](core::TDM_CS&, QWidget*) { return true; });
        f.moveIntoFrame(frame);
        if (QTest::currentTestFailed())
            return;
        const QString number = f.newOrder(QStringLiteral("钱多多"));
        f.addLineByCode("01");
        f.window->CheckBox2->setChecked(false);
        Fixture::typeInto(f.window->Edit1, "250");
        Fixture::click(f.window->BitBtn_sh);
        // The minus amount is typed before the return, so the return takes -200.00.
        Fixture::typeInto(f.window->Edit1, "-200");
        Fixture::click(f.window->BitBtn_qx);
        QCOMPARE(f.dialogs.texts(), (QStringList{texts::kRented, texts::kReturned}));
        Fixture::click(f.window->SpeedButton5);
        // A written entry one second later is listed first, ahead of the return and the rental, so
        // the log rows below come newest first.
        core::writeLog(f.program.dm().ADOConnection1, {"001", "系统管理员"},
                       {"SQL语句", QString(), QString(), "update bm_sp set dw='件'"},
                       QDateTime::currentDateTime().addSecs(1));

        frame.runCommand("XT_RZ");
        auto* log = qobject_cast<reports::TCZRZ*>(frame.childWindow("XT_RZ"));
        QVERIFY(log);
        Fixture::click(log->SpeedButton1);
        QStringList rows;
        for (int row = 0; row < log->ADOQuery1.recordCount(); ++row) {
            const dataset::Record entry = log->ADOQuery1.record(row);
            rows << QStringList({entry.text("CZYMC"), entry.text("DZ"), entry.text("ID"), entry.text("HZ")}).join('|');
        }
        // The SQL entry has no order number, so its ID field is empty.
        QCOMPARE(rows, (QStringList{"系统管理员|SQL语句||update bm_sp set dw='件'",
                                    "系统管理员|归还审核|" + number + "|已审核，收款 -200.00",
                                    "系统管理员|出租审核|" + number + "|已审核，收款 250.00"}));

        // Filtering on the rental action leaves only this order's entry, and a double click on it
        // opens the order window on that number.
        log->ComboBox2->setCurrentText(QStringLiteral("出租审核"));
        Fixture::click(log->SpeedButton1);
        QCOMPARE(Fixture::numbers(log->ADOQuery1), QStringList{number});
        Fixture::doubleClickRow(log->DBGridEh1, 0);
        f.window = qobject_cast<orders::Txsd*>(frame.childWindow("CZGH"));
        QVERIFY(f.window);
        QCOMPARE(f.window->Edit_id->text(), number);
        Fixture::click(f.window->SpeedButton5);
        QVERIFY(!frame.childWindow("CZGH"));

        log->ComboBox2->setCurrentText(QStringLiteral("SQL语句"));
        Fixture::click(log->SpeedButton1);
        QCOMPARE(log->ADOQuery1.recordCount(), 1);
        // The SQL entry names no order, so its double click opens no order window.
        Fixture::doubleClickRow(log->DBGridEh1, 0);
        QVERIFY(!frame.childWindow("CZGH"));
    }
};


QTEST_MAIN(TestQueryRoad)
#include "test_queryroad.moc"
