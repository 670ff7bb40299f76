#include "orders/OrderWindowFixture.h"

#include "orders/OrderTexts.h"
#include "reports/OrderQueryWindows.h"
#include "reports/ReminderWindows.h"
#include "shell/MainWindow.h"
#include "ui/DataGrid.h"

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
        if (QTest::currentTestFailed())
            return;

        const QString number = f.newOrder(QStringLiteral("钱多多"));
        f.addLineByCode("01");
        QCOMPARE(f.window->DBDateTimeEditEh3->date(), QDate::currentDate());      // picked up today
        QCOMPARE(f.window->DBDateTimeEditEh1->date(), QDate::currentDate().addDays(1));  // back tomorrow
        Fixture::typeInto(f.window->Edit1, "100");
        Fixture::click(f.window->BitBtn_YY);
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kReserved});
        Fixture::click(f.window->SpeedButton5);
        QVERIFY(!frame.childWindow("CZGH"));

        frame.runCommand("YYTX");
        auto* reservations = qobject_cast<reports::Tbbxsdyy*>(frame.childWindow("YYTX"));
        QVERIFY(reservations);
        QCOMPARE(Fixture::numbers(reservations->ADOQuery1), QStringList{number});
        QCOMPARE(reservations->footerText("ID"), QStringLiteral("合计:(1条)"));
        QCOMPARE(reservations->footerText("YYSK"), QStringLiteral("100.00"));

        Fixture::doubleClickRow(reservations->DBGridEh1, 0);
        f.window = qobject_cast<orders::Txsd*>(frame.childWindow("CZGH"));
        QVERIFY(f.window);
        QCOMPARE(f.window->Edit_id->text(), number);
        QCOMPARE(f.lineCodes(), QStringList{"01"});
        f.dialogs.clear();
        Fixture::typeInto(f.window->Edit1, "300");
        Fixture::click(f.window->BitBtn_sh);
        QCOMPARE(f.dialogs.texts(), (QStringList{texts::kPrinted, texts::kRented}));

        Fixture::click(reservations->SpeedButton1);
        QCOMPARE(Fixture::numbers(reservations->ADOQuery1), QStringList{});

        frame.runCommand("DQTX");
        auto* due = qobject_cast<reports::Tbbxsdbj*>(frame.childWindow("DQTX"));
        QVERIFY(due);
        QCOMPARE(Fixture::numbers(due->ADOQuery1), QStringList{});  // due tomorrow
        due->DateTimePicker3->setDate(QDate::currentDate().addDays(1));
        Fixture::click(due->SpeedButton1);
        QCOMPARE(Fixture::numbers(due->ADOQuery1), QStringList{number});
        QCOMPARE(due->footerText("SS"), QStringLiteral("300.00"));

        frame.runCommand("XSDCX");
        auto* orders = qobject_cast<reports::Tbbxsd*>(frame.childWindow("XSDCX"));
        orders->ComboBox2->setCurrentText(QStringLiteral("已审核"));
        Fixture::click(orders->SpeedButton1);
        QCOMPARE(Fixture::numbers(orders->ADOQuery1), QStringList{number});
        QCOMPARE(orders->ADOQuery1.record(0).text("KHMC"), QStringLiteral("钱多多"));
    }
};

QTEST_MAIN(TestQueryRoad)
#include "test_queryroad.moc"
