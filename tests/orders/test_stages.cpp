/*
 * Tests the stage commands of a rental order (reserve, rent, return and their cancels, plus save,
 * delete and print) against an OrderFixture that holds the order, a database connection, a
 * recorded dialog list and a settable today. Each test opens an order, drives it by button caption
 * through run or runAll, and then reads stored header columns with header, BM_SP counts with
 * stock, in-memory fields with memory and row counts with count. SQLite triggers made with
 * executeNative abort a stock or line statement, which shows that a failed command stores nothing
 * of its stage and that a retry stores it once. The helpers at the top turn stages and control
 * switches into short strings, so data rows can state the expected buttons as text such as 101000.
 */
#include "OrderFixture.h"
#include "orders/OrderEntry.h"
#include "orders/OrderTexts.h"
#include "sql/Dialect.h"
#include "sql/Query.h"
#include "text/DateText.h"
#include "core/AppInfo.h"
#include "core/Rights.h"

#include <QtTest>

using orders::Stage;
using orders::StageCommand;

namespace {

// The refusal the stock check shows. stockCheckOfEveryCommand uses it both to expect that refusal
// and to rule it out.
const QString kStockTooLow = QStringLiteral("当前行库存数量低于出租数量！");

// Runs a stage command by its button caption, with the window's boxes as they stand.
orders::StageOutcome run(OrderFixture& f, const QString& command, const QString& payment = QString()) {
    // The form is read once, before dispatch, so the command sees the boxes as they are at the
    // call. Save and delete carry no payment text, so their paymentText is nullopt, which the
    // tests read as "unchanged".
    const orders::OrderForm form = f.form();
    if (command == QStringLiteral("预约审核"))
        return f.order.ConfirmReservation(form, payment);
    if (command == QStringLiteral("取消预约"))
        return f.order.CancelReservation(form);
    if (command == QStringLiteral("出租审核"))
        return f.order.ConfirmRental(form, payment);
    if (command == QStringLiteral("取消出租"))
        return f.order.CancelRental(form);
    if (command == QStringLiteral("归还审核"))
        return f.order.ConfirmReturn(form, payment);
    if (command == QStringLiteral("取消归还"))
        return f.order.CancelReturn(form);
    if (command == QStringLiteral("保存"))
        return {f.order.SaveCommand(form), std::nullopt};
    // Deletion works on the open order's number, not on the form.
    if (command == QStringLiteral("删除单据"))
        return {f.order.DeleteOrder(f.order.orderNumber()), std::nullopt};
    // An unknown caption stops the whole test run, so a mistyped caption in a data row fails
    // loudly instead of passing as a refused command.
    qFatal("no such command");
}

// Runs each caption with payment "0" and fails, naming the caption, at the first command that is
// not done. QVERIFY2 returns only from this helper, so the caller goes on after the failure has
// been recorded.
void runAll(OrderFixture& f, const QStringList& commands) {
    for (const QString& command : commands)
        QVERIFY2(run(f, command, QStringLiteral("0")).done, qPrintable(command));
}

// An order of two lines of 礼服 (2 and 1) and one line of 相机 (1): deposit 900, rent 180.
QString openOrderWithLines(OrderFixture& f) {
    // Nothing is stored yet: the first save or stage command stores the header and all three
    // lines. Its YS is 900 + 180 = 1080.
    const QString number = f.openNewOrder();
    // This quantity-2 line of 01 is the one stockCheckOfEveryCommand targets with spbm='01' and
    // sl=2.
    f.addLine("01", 2);
    f.addLine("01", 1);
    f.addLine("02", 1);
    return number;
}

QString stageName(Stage stage) {
    // The names match the stage column of the data rows. A value outside the five cases falls
    // through to the empty string.
    switch (stage) {
    case Stage::NoOrder: return QStringLiteral("NoOrder");
    case Stage::Entered: return QStringLiteral("Entered");
    case Stage::Reserved: return QStringLiteral("Reserved");
    case Stage::Rented: return QStringLiteral("Rented");
    case Stage::Returned: return QStringLiteral("Returned");
    }
    return QString();
}

// The six commands as "1" (on) and "0" (off), in button order.
QString enabledCommands(const orders::RentalOrder& order) {
    QString text;
    // The index is cast to StageCommand, so the string follows the enum's order. The data rows
    // read it as reserve, cancel reservation, rent, cancel rental, return, cancel return: an
    // entered order gives 101000.
    for (int i = 0; i < orders::kStageCommandCount; ++i)
        text += order.isCommandEnabled(static_cast<StageCommand>(i)) ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

// The eight controls as "1" (on), "0" (off) and "-" (unchanged): six commands, grid, customer box.
QString switches(const orders::StageControls& controls) {
    // This is a three-state sign. "-" means the stage leaves that control as it stood, as
    // unknownReservationFlagKeepsTheButtons relies on.
    auto sign = [](orders::Switch s) {
        return s == orders::Switch::On ? QLatin1Char('1') : s == orders::Switch::Off ? QLatin1Char('0') : QLatin1Char('-');
    };
    QString text;
    for (orders::Switch s : controls.commands)
        text += sign(s);
    // The grid and the customer box follow the six commands, giving eight characters. For example,
    // "1010001-" means reserve and rent are on, the grid is on and the customer box is untouched.
    return text + sign(controls.lineGrid) + sign(controls.customerName);
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data fills a table, the same-named slot
// runs once per row, and QFETCH reads that row's columns by name.
class TestStages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A rented order past its return date: the days over and its lines' rent for them.
    void overdueRentalShowsItsDaysAndRent_data() {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<int>("daysAfterToday");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("lateRent");
        // The order is due back tomorrow, so four days after today is three days late. The lines'
        // rent per day is 3 × 50 + 30 = 180, so 3 × 180 = 540.
        QTest::newRow("rented, three days late") << QStringList{"出租审核"} << 4 << 3 << "540.00";
        QTest::newRow("rented, due today") << QStringList{"出租审核"} << 1 << 0 << "0.00";
        // Only a rented order counts as overdue. Reserved and returned orders four days on still
        // give 0 days and 0.00.
        QTest::newRow("only reserved") << QStringList{"预约审核"} << 4 << 0 << "0.00";
        QTest::newRow("returned") << QStringList{"出租审核", "归还审核"} << 4 << 0 << "0.00";
    }
    void overdueRentalShowsItsDaysAndRent() {
        QFETCH(QStringList, commands);
        QFETCH(int, daysAfterToday);
        QFETCH(int, days);
        QFETCH(QString, lateRent);
        OrderFixture f;
        openOrderWithLines(f);  // returned tomorrow; 礼服 2 + 1 at 50, 相机 1 at 30
        runAll(f, commands);
        // Today moves only after the commands have run, so the rental is dated kToday and only the
        // overdue check sees the later day.
        f.today = OrderFixture::kToday.addDays(daysAfterToday);
        const orders::OverdueHint hint = f.order.overdue();
        QCOMPARE(hint.days, days);
        QCOMPARE(hint.lateRent.toFixed(2), lateRent);
    }

    void commandsAreOffUntilAnOrderIsOpen() {
        OrderFixture f;
        // With no order open, the stage is NoOrder, all six commands are off, and the grid and
        // customer box are left unchanged.
        QCOMPARE(f.order.stageControls().stage, Stage::NoOrder);
        QCOMPARE(switches(f.order.stageControls()), QStringLiteral("000000--"));
        QCOMPARE(enabledCommands(f.order), QStringLiteral("000000"));
        // Each stage command is refused silently: no dialog appears and no header row is stored.
        for (const char* command : {"预约审核", "取消预约", "出租审核", "取消出租", "归还审核", "取消归还"})
            QVERIFY(!run(f, command).done);
        QVERIFY(f.dialogs.messages().isEmpty());
        QCOMPARE(f.count("xsd_zb"), 0);

        // Opening a new order reaches Entered, with only reserve and rent on.
        f.openNewOrder();
        QCOMPARE(f.order.stageControls().stage, Stage::Entered);
        QCOMPARE(enabledCommands(f.order), QStringLiteral("101000"));
    }

    // Flags as stored ("null" for none) and the controls the window gets.
    void controlsFollowTheStoredFlags_data() {
        QTest::addColumn<QString>("yysh");
        QTest::addColumn<QString>("sh");
        QTest::addColumn<QString>("qx");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("controls");
        // SH of "F" and SH of null give the same Entered stage and controls.
        QTest::newRow("entered, new order") << "null" << "F" << "null" << "Entered" << "1010001-";
        QTest::newRow("entered, no flags") << "null" << "null" << "null" << "Entered" << "1010001-";
        QTest::newRow("entered, reservation cancelled") << "F" << "F" << "null" << "Entered" << "1010001-";
        QTest::newRow("reserved") << "T" << "F" << "null" << "Reserved" << "0110001-";
        // An unknown YYSH leaves the two reservation buttons unchanged ("--") but still counts as
        // Entered.
        QTest::newRow("reservation flag unknown") << "x" << "F" << "null" << "Entered" << "--10001-";
        // SH of "T" outranks YYSH. A rented order turns off the grid and the customer box, leaving
        // only cancel rental and return on.
        QTest::newRow("rented") << "null" << "T" << "null" << "Rented" << "00011000";
        QTest::newRow("rented, return cancelled") << "T" << "T" << "F" << "Rented" << "00011000";
        QTest::newRow("returned") << "T" << "T" << "T" << "Returned" << "00000100";
        // Any SH other than "F" counts as rented. The reservation flag, by contrast, falls back to
        // Entered with unknown buttons.
        QTest::newRow("rental flag other than F") << "null" << "x" << "null" << "Rented" << "00011000";
    }
    void controlsFollowTheStoredFlags() {
        QFETCH(QString, yysh);
        QFETCH(QString, sh);
        QFETCH(QString, qx);
        QFETCH(QString, stage);
        QFETCH(QString, controls);
        OrderFixture f;
        // The literal "null" becomes a null QVariant, so the insert stores SQL NULL rather than
        // the word.
        auto value = [](const QString& flag) { return flag == QLatin1String("null") ? QVariant() : QVariant(flag); };
        f.program.connection().execute(
            QStringLiteral("insert into xsd_zb(id,yysh,sh,qx) values ('2026121100100001',:yysh,:sh,:qx)"),
            {{"yysh", value(yysh)}, {"sh", value(sh)}, {"qx", value(qx)}});
        // OpenOrder reads the stage from the flags of the row inserted above.
        f.order.OpenOrder(QStringLiteral("2026121100100001"));
        QCOMPARE(stageName(f.order.stageControls().stage), stage);
        QCOMPARE(switches(f.order.stageControls()), controls);
        // Null flags are read as "F" and never written back.
        QCOMPARE(f.header("yysh"), yysh);
        QCOMPARE(f.header("qx"), qx);
    }

    // An unknown reservation flag leaves the reservation buttons as the last order had them.
    void unknownReservationFlagKeepsTheButtons() {
        OrderFixture f;
        // A is reserved and B has an unknown reservation flag. Opening B right after A shows A's
        // "01" kept on the reservation buttons, with B's own rent button on.
        f.program.execute("insert into xsd_zb(id,yysh,sh) values ('A','T','F')");
        f.program.execute("insert into xsd_zb(id,yysh,sh) values ('B','x','F')");
        f.order.OpenOrder("A");
        f.order.OpenOrder("B");
        QCOMPARE(enabledCommands(f.order), QStringLiteral("011000"));
    }

    // Command i runs on day i; the stamps are day numbers, "-" for none.
    void transitions_data() {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("flags");  // YYSH/SH/QX
        QTest::addColumn<QString>("stamps"); // YYSK_RQ SS_RQ QXSK_RQ
        QTest::addColumn<QString>("enabled");
        QTest::newRow("reserve") << QStringList{"预约审核"} << "Reserved" << "T/F/null" << "0 - -" << "011000";
        // Cancelling a reservation stamps YYSK_RQ again with the cancel's own day (1).
        QTest::newRow("cancel reservation") << QStringList{"预约审核", "取消预约"} << "Entered" << "F/F/null"
                                            << "1 - -" << "101000";
        QTest::newRow("reserve again") << QStringList{"预约审核", "取消预约", "预约审核"} << "Reserved" << "T/F/null"
                                       << "2 - -" << "011000";
        // Renting an order that was never reserved leaves YYSH null.
        QTest::newRow("rent unreserved") << QStringList{"出租审核"} << "Rented" << "null/T/null" << "- 0 -" << "000110";
        QTest::newRow("rent reserved") << QStringList{"预约审核", "出租审核"} << "Rented" << "T/T/null" << "0 1 -"
                                       << "000110";
        // Cancelling the rental of an unreserved order goes back to Entered and stores SH as "F",
        // not null. SS_RQ keeps the confirm's day 0.
        QTest::newRow("cancel rental back to entered")
            << QStringList{"出租审核", "取消出租"} << "Entered" << "null/F/null" << "- 0 -" << "101000";
        QTest::newRow("cancel rental back to reserved")
            << QStringList{"预约审核", "出租审核", "取消出租"} << "Reserved" << "T/F/null" << "0 1 -" << "011000";
        QTest::newRow("return") << QStringList{"出租审核", "归还审核"} << "Returned" << "null/T/T" << "- 0 1"
                                << "000001";
        // Cancelling the return keeps QXSK_RQ at the return's day 1, not the cancel's day 2.
        QTest::newRow("cancel return") << QStringList{"出租审核", "归还审核", "取消归还"} << "Rented" << "null/T/F"
                                       << "- 0 1" << "000110";
    }
    void transitions() {
        QFETCH(QStringList, commands);
        QFETCH(QString, stage);
        QFETCH(QString, flags);
        QFETCH(QString, stamps);
        QFETCH(QString, enabled);
        OrderFixture f;
        openOrderWithLines(f);
        for (int day = 0; day < commands.size(); ++day) {
            // Each command runs on its own day, so a stored date tells which command stamped it.
            f.today = OrderFixture::kToday.addDays(day);
            QVERIFY2(run(f, commands[day], QStringLiteral("10")).done, qPrintable(commands[day]));
        }
        QCOMPARE(stageName(f.order.stageControls().stage), stage);
        QCOMPARE(f.header("yysh") + '/' + f.header("sh") + '/' + f.header("qx"), flags);
        QStringList days;
        for (const char* column : {"yysk_rq", "ss_rq", "qxsk_rq"}) {
            const QString date = f.header(column);
            // daysTo from kToday turns each stored ISO date into the day number used in the data
            // row. A null date stays "-".
            days << (date == QLatin1String("null") ? QStringLiteral("-")
                                                   : QString::number(OrderFixture::kToday.daysTo(QDate::fromString(date, Qt::ISODate))));
        }
        QCOMPARE(days.join(' '), stamps);
        QCOMPARE(enabledCommands(f.order), enabled);
        // Every stage command stores the order fully, leaving nothing unsaved.
        QVERIFY(!f.program.dm().UnsavedChanges);
    }

    void successMessagesHaveNoIcon_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("reserve") << QStringList{} << "预约审核" << "预约成功！";
        QTest::newRow("cancel reservation") << QStringList{"预约审核"} << "取消预约" << "取消成功！";
        QTest::newRow("rent") << QStringList{} << "出租审核" << "审核通过成功！";
        QTest::newRow("cancel rental") << QStringList{"出租审核"} << "取消出租" << "取消审核成功！";
        QTest::newRow("return") << QStringList{"出租审核"} << "归还审核" << "取相确认成功！";
        QTest::newRow("cancel return") << QStringList{"出租审核", "归还审核"} << "取消归还" << "归还反确认成功！";
        QTest::newRow("save") << QStringList{} << "保存" << "保存成功！";
    }
    void successMessagesHaveNoIcon() {
        QFETCH(QStringList, before);
        QFETCH(QString, command);
        QFETCH(QString, message);
        OrderFixture f;
        openOrderWithLines(f);
        runAll(f, before);
        // Dialogs from the setup commands are cleared, so only the tested command's single message
        // is counted.
        f.dialogs.clear();
        QVERIFY(run(f, command).done);
        QCOMPARE(f.dialogs.messages().size(), 1);
        QCOMPARE(f.dialogs.lastText(), message);
        QCOMPARE(f.dialogs.messages().first().caption, QStringLiteral("提示"));
        QCOMPARE(f.dialogs.messages().first().icon, ui::Icon::None);
    }

    // A command that is off does nothing: a rental cannot be confirmed twice.
    void commandsThatAreOffDoNothing() {
        OrderFixture f;
        openOrderWithLines(f);
        // The order is rented once with payment 50, which is the SS checked at the end.
        QVERIFY(run(f, "出租审核", "50").done);
        const QString stock = f.stock("01");
        f.dialogs.clear();
        // In the Rented stage these four commands are off. Each is refused without a dialog, even
        // with a different payment of 70, and the stock of 01 and the stored SS keep the first
        // rental's values.
        for (const char* command : {"预约审核", "取消预约", "出租审核", "取消归还"})
            QVERIFY(!run(f, command, "70").done);
        QVERIFY(f.dialogs.messages().isEmpty());
        QCOMPARE(f.stock("01"), stock);
        QCOMPARE(f.header("ss"), QStringLiteral("50.00"));
    }

    // Every stored order carries received and unpaid, from its first save on, and unpaid
    // follows the order's sums when lines change after a payment.
    void everyStoredOrderCarriesReceivedAndUnpaid() {
        OrderFixture f;
        openOrderWithLines(f);
        QVERIFY(run(f, "保存").done);
        // Before any payment, received is 0.00 and unpaid equals YS, 1080.00.
        QCOMPARE(f.header("ssje") + ' ' + f.header("wfje"), QStringLiteral("0.00 1080.00"));
        QVERIFY(run(f, "预约审核", "100").done);
        // The reservation's 100 is received, leaving 1080 − 100 = 980 unpaid.
        QCOMPARE(f.header("ssje") + ' ' + f.header("wfje"), QStringLiteral("100.00 980.00"));
        f.addLine("02", 1);  // deposit 500, rent 30
        QVERIFY(run(f, "保存").done);
        // YS grows by the new line's deposit and rent: 1080 + 500 + 30 = 1610.
        QCOMPARE(f.header("ys"), QStringLiteral("1610.00"));
        // Unpaid follows the new sum, 1610 − 100 = 1510, both in the stored row and in memory.
        QCOMPARE(f.header("ssje") + ' ' + f.header("wfje"), QStringLiteral("100.00 1510.00"));
        QCOMPARE(f.memory("WFJE"), QStringLiteral("1510.00"));
    }

    // Each stage command and each deletion adds one entry to the operation log: who, at
    // which computer, what, on which order, the stage and its payment before and after.
    void stagesAndDeletionAreLogged_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("entry");  // action|before|after
        // Each entry is action, state before and state after. A state shows whether the stage is
        // confirmed and the payment it carried.
        QTest::newRow("reserve") << QStringList{} << "预约审核" << "100" << "预约审核|未审核，收款 0.00|已审核，收款 100.00";
        // runAll pays "0", so the confirmed stage before a cancel shows a payment of 0.00.
        QTest::newRow("cancel the reservation") << QStringList{"预约审核"} << "取消预约" << ""
                                                << "取消预约|已审核，收款 0.00|未审核，收款 0.00";
        QTest::newRow("rent") << QStringList{} << "出租审核" << "880.5" << "出租审核|未审核，收款 0.00|已审核，收款 880.50";
        QTest::newRow("cancel the rental") << QStringList{"出租审核"} << "取消出租" << ""
                                           << "取消出租|已审核，收款 0.00|未审核，收款 0.00";
        // A negative return payment is logged with its sign and two places.
        QTest::newRow("return") << QStringList{"出租审核"} << "归还审核" << "-800" << "归还审核|未审核，收款 0.00|已审核，收款 -800.00";
        QTest::newRow("cancel the return") << QStringList{"出租审核", "归还审核"} << "取消归还" << ""
                                           << "取消归还|已审核，收款 0.00|未审核，收款 0.00";
        // A deletion logs a summary of the order as its before-state and leaves the after-state
        // empty.
        QTest::newRow("delete") << QStringList{"保存"} << "删除单据" << ""
                                << "删除单据|客户 张三，应收 1080.00，已收 0.00，3 行明细|";
    }
    void stagesAndDeletionAreLogged() {
        QFETCH(QStringList, before);
        QFETCH(QString, command);
        QFETCH(QString, payment);
        QFETCH(QString, entry);
        OrderFixture f;
        const QString number = openOrderWithLines(f);
        runAll(f, before);
        // Entries are counted before the command, so entries written by the setup commands do not
        // matter.
        const int entries = f.count("GG_RZ");
        QVERIFY(run(f, command, payment).done);
        QCOMPARE(f.count("GG_RZ"), entries + 1);
        // Descending rowid puts the newest entry first.
        sql::Query logged(f.program.connection(), "select CZYBM,CZYMC,JSJ,DX,DZ,QZ,HZ,RQ from GG_RZ order by rowid desc");
        QVERIFY(logged.next());
        // The fixture's operator writes the first two columns, and JSJ holds this computer's name.
        QCOMPARE(logged.value(0).toString(), QStringLiteral("001"));
        QCOMPARE(logged.value(1).toString(), QStringLiteral("系统管理员"));
        QCOMPARE(logged.value(2).toString(), core::computerName());
        QCOMPARE(logged.value(3).toString(), number);
        QCOMPARE(QStringList({logged.value(4).toString(), logged.value(5).toString(), logged.value(6).toString()}).join('|'),
                 entry);
        // RQ holds a timestamp that starts with the short date text of kToday.
        QVERIFY(logged.value(7).toString().startsWith(text::shortDateText(OrderFixture::kToday)));
    }

    // Cancelling a confirmed stage and deleting an order are an admin's: a clerk is told,
    // and nothing of the order changes; confirms are everyone's.
    void clerkCannotUndo_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("command");
        QTest::newRow("cancel the reservation") << QStringList{"预约审核"} << "取消预约";
        QTest::newRow("cancel the rental") << QStringList{"出租审核"} << "取消出租";
        QTest::newRow("cancel the return") << QStringList{"出租审核", "归还审核"} << "取消归还";
        QTest::newRow("delete") << QStringList{"保存"} << "删除单据";
    }
    void clerkCannotUndo() {
        QFETCH(QStringList, before);
        QFETCH(QString, command);
        OrderFixture f;
        openOrderWithLines(f);
        // The operator is made a clerk before the setup runs, so the confirms in "before" also
        // pass as a clerk.
        f.program.dm().OperatorIsAdmin = false;
        runAll(f, before);  // a clerk confirms
        const QString flags = f.header("yysh") + f.header("sh") + f.header("qx");
        const QString stock = f.stock("01");
        f.dialogs.clear();
        // The only dialog is adminOnlyText for this command's caption.
        QVERIFY(!run(f, command).done);
        QCOMPARE(f.dialogs.texts(), QStringList{core::adminOnlyText(command)});
        QCOMPARE(f.header("yysh") + f.header("sh") + f.header("qx"), flags);
        QCOMPARE(f.stock("01"), stock);
        // The header row still exists after a refused deletion.
        QCOMPARE(f.count("xsd_zb"), 1);
        f.program.dm().OperatorIsAdmin = true;
        // As admin, the same command now succeeds, so the refusal came from the operator's rights
        // alone.
        QVERIFY(run(f, command).done);
    }

    // One order through all six commands and back, with XSD_ZB, XSD_MX and BM_SP after each.
    void walkThroughEveryStage() {
        // Each step holds a command with its payment and the stored state expected after it. Stock
        // is written as the two BM_SP counts kcsl/jcsl.
        struct Step {
            const char* command;
            const char* payment;
            const char* flags;      // YYSH/SH/QX
            const char* money;      // YYSK SS QXSK SSJE WFJE
            const char* gowns;      // stock of 01
            const char* cameras;    // stock of 02
            const char* paymentBox; // the payment box afterwards
        };
        // SSJE is the sum of YYSK, SS and QXSK, and WFJE is 1080 less SSJE. For example, after the
        // rental 200 + 500 = 700 is received and 1080 − 700 = 380 is unpaid.
        const Step walk[] = {
            {"预约审核", "100", "T/F/null", "100.00 null null 100.00 980.00", "10.00/0.00", "4.00/0.00", ""},
            {"取消预约", "", "F/F/null", "0.00 null null 0.00 1080.00", "10.00/0.00", "4.00/0.00", "100"},
            {"预约审核", "200", "T/F/null", "200.00 null null 200.00 880.00", "10.00/0.00", "4.00/0.00", ""},
            {"出租审核", "500", "T/T/null", "200.00 500.00 null 700.00 380.00", "7.00/3.00", "3.00/1.00", ""},
            // Returned: the deposit is no longer owed; 180 received covers the rent of 180.
            {"归还审核", "-520", "T/T/T", "200.00 500.00 -520.00 180.00 0.00", "10.00/0.00", "4.00/0.00", ""},
            {"取消归还", "", "T/T/F", "200.00 500.00 0.00 700.00 380.00", "7.00/3.00", "3.00/1.00", "-520"},
            {"取消出租", "", "T/F/F", "200.00 0.00 0.00 200.00 880.00", "10.00/0.00", "4.00/0.00", "500"},
            {"取消预约", "", "F/F/F", "0.00 0.00 0.00 0.00 1080.00", "10.00/0.00", "4.00/0.00", "200"},
        };
        OrderFixture f;
        openOrderWithLines(f);
        QCOMPARE(f.memory("YS"), QStringLiteral("1080.00"));
        // Every step must succeed. The walk ends with all flags "F" and every payment 0.00, not
        // null.
        for (const Step& step : walk) {
            const orders::StageOutcome outcome = run(f, step.command, step.payment);
            QVERIFY2(outcome.done, step.command);
            // A confirm empties the payment box, and a cancel puts the cancelled stage's payment
            // back into it, such as "100" or "-520".
            QCOMPARE(outcome.paymentText.value_or("unchanged"), QString::fromUtf8(step.paymentBox));
            QCOMPARE(f.header("yysh") + '/' + f.header("sh") + '/' + f.header("qx"), QString::fromUtf8(step.flags));
            QStringList money;
            for (const char* column : {"yysk", "ss", "qxsk", "ssje", "wfje"})
                money << f.header(column);
            QCOMPARE(money.join(' '), QString::fromUtf8(step.money));
            QCOMPARE(f.header("ys"), QStringLiteral("1080.00"));
            // Renting moves 3 gowns and 1 camera from kcsl to jcsl. Returning or cancelling the
            // rental moves them back, and cancelling the return moves them out again.
            QCOMPARE(f.stock("01"), QString::fromUtf8(step.gowns));
            QCOMPARE(f.stock("02"), QString::fromUtf8(step.cameras));
            QCOMPARE(f.count("xsd_zb"), 1);
            QCOMPARE(f.count("xsd_mx"), 3);
            // The lines never change along the walk: three rows, with the quantities of 01 summing
            // to 2 + 1 = 3.
            QCOMPARE(f.stored("xsd_mx", "sum(sl)", "spbm='01'"), QStringLiteral("3.00"));
        }
    }

    void moneyOfTheStages() {
        OrderFixture f;
        f.openNewOrder();
        f.addLine("01");
        f.addLine("01");
        // Two lines of 01 at addLine's default quantity give a YS of 500.00.
        QCOMPARE(f.memory("YS"), QStringLiteral("500.00"));
        QVERIFY(run(f, "预约审核", "100").done);
        QVERIFY(run(f, "出租审核", "300").done);
        // 100 + 300 = 400 is received, leaving 500 − 400 = 100 unpaid.
        QCOMPARE(f.header("ssje"), QStringLiteral("400.00"));
        QCOMPARE(f.header("wfje"), QStringLiteral("100.00"));
        const orders::StageOutcome cancelled = run(f, "取消出租");
        // Cancelling the rental hands its 300 back to the payment box, sets SS to 0.00, and drops
        // received to 100 and raises unpaid to 400.
        QCOMPARE(cancelled.paymentText.value_or(QString()), QStringLiteral("300"));
        QCOMPARE(f.header("ssje"), QStringLiteral("100.00"));
        QCOMPARE(f.header("wfje"), QStringLiteral("400.00"));
        QCOMPARE(f.header("ss"), QStringLiteral("0.00"));
        QCOMPARE(f.memory("SSJE"), QStringLiteral("100.00"));
    }

    // A confirm replaces the stage's payment; an empty payment counts as 0; results have two places.
    void paymentsAreTakenAsTyped_data() {
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "" << "0.00";
        QTest::newRow("whole") << "250" << "250.00";
        // The trailing 0 is dropped, so 10.050 is stored as 10.05.
        QTest::newRow("a third place of 0") << "10.050" << "10.05";
        // A leading point is read as 0.5 and stored as 0.50.
        QTest::newRow("point first") << ".5" << "0.50";
    }
    void paymentsAreTakenAsTyped() {
        QFETCH(QString, payment);
        QFETCH(QString, stored);
        OrderFixture f;
        openOrderWithLines(f);
        const orders::StageOutcome outcome = run(f, "预约审核", payment);
        QVERIFY(outcome.done);
        // A confirm hands back an empty payment text, which clears the box.
        QCOMPARE(outcome.paymentText.value_or("unchanged"), QString());
        QCOMPARE(f.header("yysk"), stored);
        // With no earlier payment, received equals the reservation payment.
        QCOMPARE(f.header("ssje"), stored);
    }

    void paymentThatIsNoNumberStopsAfterTheSave_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("flag");
        // "-", "1.2.3" and "." are each refused as not a number.
        QTest::newRow("lone minus, reservation") << QStringList{} << "预约审核" << "-" << "yysh";
        QTest::newRow("two points, rental") << QStringList{} << "出租审核" << "1.2.3" << "sh";
        QTest::newRow("lone point, return") << QStringList{"出租审核"} << "归还审核" << "." << "qx";
    }
    void paymentThatIsNoNumberStopsAfterTheSave() {
        QFETCH(QStringList, before);
        QFETCH(QString, command);
        QFETCH(QString, payment);
        QFETCH(QString, flag);
        OrderFixture f;
        openOrderWithLines(f);
        runAll(f, before);
        // The order is stored first, so the KHDH edit below is the only change the command's own
        // save has to store.
        QVERIFY(f.order.bc(f.order.orderNumber(), OrderFixture::kHandler));
        const QString flagBefore = f.header(flag);
        const QString stock = f.stock("01");
        f.order.Query_ZB.edit();
        f.order.Query_ZB.field("KHDH").setValue("13800000000");
        f.dialogs.clear();
        // The command saves, then parses the payment and stops. The typed payment goes back to the
        // box, and the refusal shows an information icon.
        const orders::StageOutcome outcome = run(f, command, payment);
        QVERIFY(!outcome.done);
        QCOMPARE(outcome.paymentText.value_or("unchanged"), payment);
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("收款金额“%1”不是有效的数字，请重新输入！").arg(payment)});
        QCOMPARE(f.dialogs.messages().first().icon, ui::Icon::Information);
        QCOMPARE(f.header("khdh"), QStringLiteral("13800000000"));  // saved first
        QCOMPARE(f.header(flag), flagBefore);
        // The stage's flag and the stock stay as they were before the command.
        QCOMPARE(f.stock("01"), stock);
        QVERIFY(!f.program.dm().UnsavedChanges);
    }

    void customerAndLinesAreRequired_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("storedHeaders");
        QTest::newRow("save without customer") << "保存" << "" << true << "请输入客户姓名!" << 0;
        // A save needs both a customer name and at least one line, and refuses with different
        // texts.
        QTest::newRow("save without lines") << "保存" << "张三" << false << "请先选择商品！" << 0;
        // The stage commands save before they check: the header is stored, the stage not.
        QTest::newRow("reserve without customer") << "预约审核" << "" << true << "请输入客户编码和姓名!" << 1;
        QTest::newRow("reserve without lines") << "预约审核" << "张三" << false << "请先选择商品！" << 1;
        QTest::newRow("rent without customer") << "出租审核" << "" << true << "请输入客户编码和姓名!" << 1;
        QTest::newRow("rent without lines") << "出租审核" << "张三" << false << "请先选择商品！" << 1;
    }
    void customerAndLinesAreRequired() {
        QFETCH(QString, command);
        QFETCH(QString, customer);
        QFETCH(bool, withLines);
        QFETCH(QString, message);
        QFETCH(int, storedHeaders);
        OrderFixture f;
        // An empty customer leaves the name box blank on the new order.
        f.openNewOrder(customer);
        if (withLines)
            f.addLine("01", 2);
        // The payment of 100 is offered but never stored, as checked below.
        const orders::StageOutcome outcome = run(f, command, "100");
        QVERIFY(!outcome.done);
        QCOMPARE(f.dialogs.texts(), QStringList{message});
        QCOMPARE(f.dialogs.messages().first().caption, QStringLiteral("提示"));
        QCOMPARE(f.dialogs.messages().first().icon, ui::Icon::Information);
        QCOMPARE(f.count("xsd_zb"), storedHeaders);
        // No refusal moves stock: 01 stays at 10 in stock and none lent out.
        QCOMPARE(f.stock("01"), QStringLiteral("10.00/0.00"));
        if (storedHeaders == 1) {
            // The header stored by the stage command's save carries a new order's flags: YYSH null
            // and SH "F".
            QCOMPARE(f.header("yysh"), QStringLiteral("null"));
            QCOMPARE(f.header("sh"), QStringLiteral("F"));
            QCOMPARE(f.header("yysk"), QStringLiteral("null"));  // the payment is not stored
        }
    }

    // Every command saves first; a line whose quantity exceeds its stock snapshot refuses it.
    void stockCheckOfEveryCommand_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("command");
        QTest::addColumn<double>("snapshot");  // stock snapshot of the line of quantity 2
        QTest::addColumn<bool>("passes");
        // Each command comes with the setup that turns it on.
        const struct {
            const char* command;
            QStringList before;
        } commands[] = {
            {"保存", {}},
            {"预约审核", {}},
            {"取消预约", {"预约审核"}},
            {"出租审核", {}},
            {"取消出租", {"出租审核"}},
            {"归还审核", {"出租审核"}},
            {"取消归还", {"出租审核", "归还审核"}},
        };
        for (const auto& c : commands) {
            // A quantity of 2 against a snapshot of 1.5 is refused, while an equal snapshot of 2.0
            // passes.
            QTest::addRow("%s, quantity above stock", c.command) << c.before << c.command << 1.5 << false;
            QTest::addRow("%s, quantity equal to stock", c.command) << c.before << c.command << 2.0 << true;
        }
    }
    void stockCheckOfEveryCommand() {
        QFETCH(QStringList, before);
        QFETCH(QString, command);
        QFETCH(double, snapshot);
        QFETCH(bool, passes);
        OrderFixture f;
        const QString number = openOrderWithLines(f);
        runAll(f, before);
        // The order is stored so the update below reaches a stored line.
        QVERIFY(f.order.bc(number, OrderFixture::kHandler));
        // This sets the stock snapshot of the quantity-2 line of 01. OpenOrder then reads it back
        // into memory.
        f.program.connection().execute("update xsd_mx set kcsl=:k where spbm='01' and sl=2", {{"k", snapshot}});
        f.order.OpenOrder(number);
        const QString flags = f.header("yysh") + f.header("sh") + f.header("qx");
        const QString stock = f.stock("01");
        f.dialogs.clear();
        const orders::StageOutcome outcome = run(f, command, "10");
        QCOMPARE(outcome.done, passes);
        if (passes) {
            // A passing row only checks that the stock refusal was not shown.
            QVERIFY(!f.dialogs.texts().contains(kStockTooLow));
            return;
        }
        QCOMPARE(f.dialogs.texts(), QStringList{kStockTooLow});
        // The stock refusal uses the application title as caption and shows no icon.
        QCOMPARE(f.dialogs.messages().first().caption, core::kApplicationTitle);
        QCOMPARE(f.dialogs.messages().first().icon, ui::Icon::None);
        QCOMPARE(f.header("yysh") + f.header("sh") + f.header("qx"), flags);
        QCOMPARE(f.stock("01"), stock);
        // The cursor is left on the refused line, which is the one of quantity 2.
        QCOMPARE(f.order.Query_MX.field("SL").asDecimal(), text::Decimal::fromInt(2));  // cursor on that line
    }

    // The stock statement fails: neither the stage, nor its payment, date or stock is
    // stored, and the order in memory is as before the command; once the fault is gone
    // the same command stores everything once.
    void failedStockStatementStoresNothingOfTheStage_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("flagColumn");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("paymentColumn");
        QTest::addColumn<QString>("paymentInMemory");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("stockAfterRetry");
        // Reservations move no stock (walkThroughEveryStage), so only these four commands meet the
        // trigger. The last three columns give the stored payment after the retry, the failure
        // text, and the 01 stock after the retry.
        QTest::newRow("rent") << QStringList{} << "出租审核" << "300" << "SH" << "T" << "SS" << "300.00"
                              << "审核通过失败！" << "7.00/3.00";
        QTest::newRow("cancel rental") << QStringList{"出租审核"} << "取消出租" << "" << "SH" << "F" << "SS"
                                       << "0.00" << "取消审核失败！" << "10.00/0.00";
        QTest::newRow("return") << QStringList{"出租审核"} << "归还审核" << "-100" << "QX" << "T" << "QXSK"
                                << "-100.00" << "取相确认失败！" << "10.00/0.00";
        QTest::newRow("cancel return") << QStringList{"出租审核", "归还审核"} << "取消归还" << "" << "QX" << "F"
                                       << "QXSK" << "0.00" << "归还反确认失败！" << "7.00/3.00";
    }
    void failedStockStatementStoresNothingOfTheStage() {
        QFETCH(QStringList, before);
        QFETCH(QString, command);
        QFETCH(QString, payment);
        QFETCH(QString, flagColumn);
        QFETCH(QString, flag);
        QFETCH(QString, paymentColumn);
        QFETCH(QString, paymentInMemory);
        QFETCH(QString, failure);
        QFETCH(QString, stockAfterRetry);
        OrderFixture f;
        openOrderWithLines(f);
        runAll(f, before);
        // The order is stored first, giving a baseline for the stored columns.
        QVERIFY(f.order.bc(f.order.orderNumber(), OrderFixture::kHandler));
        // Today moves three days, so any date the command stamped would differ from the stored
        // ones.
        f.today = OrderFixture::kToday.addDays(3);
        const Stage stage = f.order.stageControls().stage;
        QStringList storedBefore;
        for (const char* column : {"yysh", "sh", "qx", "yysk", "ss", "qxsk", "ssje", "wfje", "yysk_rq", "ss_rq", "qxsk_rq"})
            storedBefore << f.header(column);
        const QString gowns = f.stock("01");
        const QString cameras = f.stock("02");
        QStringList memoryBefore;
        for (const char* column : {"YYSH", "SH", "QX", "YYSK", "SS", "QXSK", "SSJE", "WFJE", "YYSK_RQ", "SS_RQ", "QXSK_RQ"})
            memoryBefore << f.memory(column);
        // The trigger aborts every update of BM_SP, which each of these four commands needs to
        // move stock.
        f.program.connection().executeNative("CREATE TRIGGER stop_stock BEFORE UPDATE ON BM_SP BEGIN SELECT RAISE(ABORT,'x'); END");
        f.dialogs.clear();

        const orders::StageOutcome failed = run(f, command, payment);
        QVERIFY(!failed.done);
        QVERIFY(!failed.paymentText);  // the payment box keeps what was typed
        QCOMPARE(f.dialogs.lastText(), failure);
        // The failure text is the last dialog and carries an information icon.
        QCOMPARE(f.dialogs.messages().last().icon, ui::Icon::Information);
        QStringList storedAfter;
        for (const char* column : {"yysh", "sh", "qx", "yysk", "ss", "qxsk", "ssje", "wfje", "yysk_rq", "ss_rq", "qxsk_rq"})
            storedAfter << f.header(column);
        QCOMPARE(storedAfter, storedBefore);
        QCOMPARE(f.stock("01"), gowns);
        QCOMPARE(f.stock("02"), cameras);
        QStringList memoryAfter;
        for (const char* column : {"YYSH", "SH", "QX", "YYSK", "SS", "QXSK", "SSJE", "WFJE", "YYSK_RQ", "SS_RQ", "QXSK_RQ"})
            memoryAfter << f.memory(column);
        QCOMPARE(memoryAfter, memoryBefore);
        QVERIFY(!f.program.dm().UnsavedChanges);
        // The stage in memory stays the one before the command.
        QCOMPARE(f.order.stageControls().stage, stage);

        // Once the trigger is dropped, the retry stores the stage once. One header row and three
        // line rows show that nothing was written twice.
        f.program.connection().executeNative("DROP TRIGGER stop_stock");
        QVERIFY(run(f, command, payment).done);
        QCOMPARE(f.header(flagColumn.toLower()), flag);
        QCOMPARE(f.header(paymentColumn.toLower()), paymentInMemory);
        QCOMPARE(f.stock("01"), stockAfterRetry);
        QCOMPARE(f.count("xsd_zb"), 1);
        QCOMPARE(f.count("xsd_mx"), 3);
    }

    // A failed command leaves no stage in memory for a later save to store: the next
    // save stores the order as it was before the command, not rented and no stock moved,
    // and the controls stay those of the stored stage, so lines may still change.
    void nextSaveStoresNoStageAFailedCommandLeft() {
        OrderFixture f;
        openOrderWithLines(f);
        runAll(f, {"预约审核"});
        // The trigger makes the rental below fail at its stock update.
        f.program.connection().executeNative("CREATE TRIGGER stop_stock BEFORE UPDATE ON BM_SP BEGIN SELECT RAISE(ABORT,'x'); END");
        QVERIFY(!run(f, "出租审核", "300").done);
        // After the failure, the buttons stay those of a reserved order.
        QCOMPARE(enabledCommands(f.order), QStringLiteral("011000"));
        f.program.connection().executeNative("DROP TRIGGER stop_stock");
        // This save runs without the trigger and stores only what memory holds.
        QVERIFY(run(f, "保存").done);
        QCOMPARE(f.header("sh"), QStringLiteral("F"));
        QCOMPARE(f.header("ss"), QStringLiteral("null"));
        QCOMPARE(f.header("ssje"), QStringLiteral("0.00"));
        QCOMPARE(f.header("wfje"), QStringLiteral("1080.00"));
        QCOMPARE(f.stock("01"), QStringLiteral("10.00/0.00"));
        QCOMPARE(f.stock("02"), QStringLiteral("4.00/0.00"));
        QCOMPARE(f.order.stageControls().stage, Stage::Reserved);
        QVERIFY(!orders::linesLocked(f.order.stageControls()));
        // Lines are still open for change, so a product line can be added.
        QVERIFY(f.order.AddProductLine("01"));
    }

    // Counts left empty by an older account set or a product row count as 0: renting and
    // returning move them like any other, and never leave them empty.
    void emptyStockCountsCountAsZero_data() {
        QTest::addColumn<QString>("setCounts");
        QTest::addColumn<QString>("rented");
        QTest::addColumn<QString>("returned");
        // An empty jcsl counts as 0, so renting one unit gives 10 − 1 = 9 and 0 + 1 = 1, and
        // returning it gives back 10/0.
        QTest::newRow("lent-out count empty") << "jcsl=null" << "9.00/1.00" << "10.00/0.00";
        // With both counts empty, renting gives 0 − 1 = −1 and 1, and returning gives 0/0.
        QTest::newRow("both counts emptied after the line was entered") << "jcsl=null, kcsl=null" << "-1.00/1.00"
                                                                         << "0.00/0.00";
    }
    void emptyStockCountsCountAsZero() {
        QFETCH(QString, setCounts);
        QFETCH(QString, rented);
        QFETCH(QString, returned);
        OrderFixture f;
        f.openNewOrder();
        // The line is added before the counts are emptied, so its stock snapshot holds the earlier
        // count and the stock check passes.
        f.addLine("01", 1);
        f.program.execute(QStringLiteral("update bm_sp set %1 where bm='01'").arg(setCounts));
        runAll(f, {"出租审核"});
        QCOMPARE(f.stock("01"), rented);
        runAll(f, {"归还审核"});
        QCOMPARE(f.stock("01"), returned);
    }

    // A line stored without a quantity by an older program moves nothing and empties nothing.
    void storedLineWithoutQuantityMovesNothing() {
        OrderFixture f;
        openOrderWithLines(f);
        runAll(f, {"保存"});
        // This removes the stored quantity of the camera line.
        f.program.execute(QStringLiteral("update xsd_mx set sl=null where spbm='02'"));
        // The two stock statements run directly, with the quoted order number appended. The camera
        // counts stay put and do not go empty, and the gowns go out and come back to 10/0.
        for (const QString& statement : {orders::texts::kConfirmRentalStock, orders::texts::kCancelRentalStock})
            f.program.connection().execute(statement + sql::quoted(f.order.orderNumber()));
        QCOMPARE(f.stock("02"), QStringLiteral("4.00/0.00"));
        QCOMPARE(f.stock("01"), QStringLiteral("10.00/0.00"));
    }

    // A quantity left empty, 0 or below zero is refused by every save before anything is
    // stored (a line of 0 would charge its deposit for nothing lent out); whole or part
    // quantities pass.
    void lineQuantityMustBeANumberAboveZero_data() {
        QTest::addColumn<QVariant>("quantity");
        QTest::addColumn<bool>("stored");
        QTest::newRow("empty") << QVariant() << false;
        QTest::newRow("negative") << QVariant(QStringLiteral("-1")) << false;
        QTest::newRow("zero") << QVariant(QStringLiteral("0")) << false;
        QTest::newRow("part") << QVariant(QStringLiteral("0.5")) << true;
    }
    void lineQuantityMustBeANumberAboveZero() {
        QFETCH(QVariant, quantity);
        QFETCH(bool, stored);
        const QString refusal = orders::texts::kQuantityInvalid;
        OrderFixture f;
        f.openNewOrder();
        f.addLine("01", 2);
        f.addLine("02", 1);
        // This sets the first line's quantity (01, at 2) to the row's value and posts it to
        // memory.
        f.order.Query_MX.first();
        f.order.Query_MX.edit();
        f.order.Query_MX.field("SL").setValue(quantity);
        f.order.Query_MX.post();
        f.dialogs.clear();
        // The rental confirm saves first, so an invalid quantity stops it before any header is
        // stored.
        QCOMPARE(run(f, "出租审核", "100").done, stored);
        QCOMPARE(f.count("xsd_zb"), stored ? 1 : 0);
        QCOMPARE(f.dialogs.texts().contains(refusal), !stored);
        // Storing on close refuses the same quantity the same way.
        QCOMPARE(f.order.StoreOnClose(f.form()),
                 stored ? orders::StoreOutcome::Stored : orders::StoreOutcome::Refused);
        QCOMPARE(f.count("xsd_mx"), stored ? 2 : 0);
        // On a stored rental the camera line moves one unit out: 4 to 3 in stock and 1 lent.
        QCOMPARE(f.stock("02"), stored ? QStringLiteral("3.00/1.00") : QStringLiteral("4.00/0.00"));
        if (!stored)
            QCOMPARE(f.order.Query_MX.row(), 0);  // the cursor shows the line
    }

    // A save that fails keeps every new row pending; the next save stores each row once.
    void failedSaveKeepsTheOrderPending() {
        OrderFixture f;
        openOrderWithLines(f);
        f.program.connection().executeNative("CREATE TRIGGER stop_lines BEFORE INSERT ON XSD_MX BEGIN SELECT RAISE(ABORT,'x'); END");
        // The failed line insert also leaves no header row, and the only dialog is the save
        // failure with an information icon.
        QVERIFY(!f.order.bc(f.order.orderNumber(), OrderFixture::kHandler));
        QCOMPARE(f.dialogs.texts(), QStringList{"保存失败！"});
        QCOMPARE(f.dialogs.messages().first().icon, ui::Icon::Information);
        QCOMPARE(f.count("xsd_zb"), 0);
        QCOMPARE(f.order.Query_MX.recordCount(), 3);
        // The three lines stay in memory with their inserts still pending.
        QVERIFY(f.order.Query_MX.hasPendingUpdates());

        f.program.connection().executeNative("DROP TRIGGER stop_lines");
        QVERIFY(f.order.bc(f.order.orderNumber(), OrderFixture::kHandler));
        // Two saves in a row store one header row and three line rows, with no duplicates.
        QVERIFY(f.order.bc(f.order.orderNumber(), OrderFixture::kHandler));
        QCOMPARE(f.count("xsd_zb"), 1);
        QCOMPARE(f.count("xsd_mx"), 3);
        // JBR stores the handler passed to bc.
        QCOMPARE(f.header("jbr"), OrderFixture::kHandler);
        QCOMPARE(f.header("khmc"), QStringLiteral("张三"));
    }

    void deletion_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<bool>("deleted");
        // Orders that were never rented, or whose rental was cancelled, can be deleted.
        QTest::newRow("entered") << QStringList{"保存"} << true;
        QTest::newRow("reserved") << QStringList{"预约审核"} << true;
        QTest::newRow("reservation cancelled") << QStringList{"预约审核", "取消预约"} << true;
        QTest::newRow("rental cancelled") << QStringList{"出租审核", "取消出租"} << true;
        // Rented and returned orders refuse deletion.
        QTest::newRow("rented") << QStringList{"出租审核"} << false;
        QTest::newRow("returned") << QStringList{"出租审核", "归还审核"} << false;
    }
    void deletion() {
        QFETCH(QStringList, before);
        QFETCH(bool, deleted);
        OrderFixture f;
        const QString number = openOrderWithLines(f);
        runAll(f, before);
        const QString stock = f.stock("01");
        f.dialogs.clear();
        // Deletion asks no question first: the only dialog is its result, with an OK button.
        QCOMPARE(f.order.DeleteOrder(number), deleted);
        QCOMPARE(f.dialogs.messages().size(), 1);  // no question first
        const ui::MessageRequest& box = f.dialogs.messages().first();
        QCOMPARE(box.buttons, ui::Buttons(ui::Button::Ok));
        // Deletion moves no stock in either case.
        QCOMPARE(f.stock("01"), stock);
        if (deleted) {
            QCOMPARE(box.text, QStringLiteral("删除成功!"));
            QCOMPARE(box.caption, QStringLiteral("提示"));
            QCOMPARE(box.icon, ui::Icon::None);
            QCOMPARE(f.count("xsd_zb"), 0);
            QCOMPARE(f.count("xsd_mx"), 0);
            // After a deletion no order is open, every command is off and nothing is left unsaved.
            QVERIFY(!f.order.isOpen());
            QCOMPARE(f.order.stageControls().stage, Stage::NoOrder);
            QCOMPARE(enabledCommands(f.order), QStringLiteral("000000"));
            QVERIFY(!f.program.dm().UnsavedChanges);
        } else {
            QCOMPARE(box.text, QStringLiteral("当前单据已“收款确认”不能删除！"));
            // The refusal uses the application title as caption, unlike the success message.
            QCOMPARE(box.caption, core::kApplicationTitle);
            QCOMPARE(box.icon, ui::Icon::None);
            QCOMPARE(f.count("xsd_zb"), 1);
            QCOMPARE(f.count("xsd_mx"), 3);
        }
    }

    // A rental cancel that could not be stored leaves the items out and the order rented:
    // it stays undeletable.
    void deletionAsksTheStoredStageToo() {
        OrderFixture f;
        const QString number = openOrderWithLines(f);
        runAll(f, {"出租审核"});
        // The trigger makes the rental cancel fail at its stock update.
        f.program.connection().executeNative("CREATE TRIGGER stop_stock BEFORE UPDATE ON BM_SP BEGIN SELECT RAISE(ABORT,'x'); END");
        QVERIFY(!run(f, "取消出租").done);
        // In memory SH stays "T" because the cancel stored nothing, so deletion is refused and all
        // three lines remain.
        QCOMPARE(f.memory("SH"), QStringLiteral("T"));
        QVERIFY(!f.order.DeleteOrder(number));
        QCOMPARE(f.dialogs.lastText(), QStringLiteral("当前单据已“收款确认”不能删除！"));
        QCOMPARE(f.count("xsd_mx"), 3);
    }

    // The rental confirm prints first: the print shows the payment, which is stored only
    // together with the stage.
    void rentalPrintsFirst() {
        OrderFixture f;
        openOrderWithLines(f);
        QString printedPayment;
        QString storedWhenPrinted;
        // The print callback records the payment in memory and the stored SS at the moment of
        // printing.
        auto printDocument = [&] {
            printedPayment = f.memory("SS");
            storedWhenPrinted = f.header("ss");
            return report::PrintOutcome::Printed;
        };
        // The third argument runs before anything of the stage is stored. Here it is a full print
        // command wrapping printDocument.
        const orders::StageOutcome outcome = f.order.ConfirmRental(f.form(), "300", [&] {
            return f.order.PrintCommand(f.form(), printDocument);
        });
        QVERIFY(outcome.done);
        QCOMPARE(printedPayment, QStringLiteral("300.00"));
        // At print time the payment exists only in memory, as 300.00.
        QCOMPARE(storedWhenPrinted, QStringLiteral("null"));
        QCOMPARE(f.dialogs.texts(), (QStringList{"打印成功", "审核通过成功！"}));
        // The print message comes first and uses the application title as caption.
        QCOMPARE(f.dialogs.messages().first().caption, core::kApplicationTitle);
        QCOMPARE(f.header("ss"), QStringLiteral("300.00"));
    }

    void rentalWithoutCustomerPrintsNothing() {
        OrderFixture f;
        openOrderWithLines(f);
        // Clearing the customer name in memory makes the rental's customer check refuse.
        f.order.Query_ZB.field("KHMC").setValue("");
        bool printed = false;
        // The customer check runs before the print callback, which never runs.
        QVERIFY(!f.order.ConfirmRental(f.form(), "300", [&] {
            printed = true;
            return true;
        }).done);
        QVERIFY(!printed);
        QCOMPARE(f.dialogs.texts(), QStringList{"请输入客户编码和姓名!"});
    }

    // A print that fails stops the rental confirm: nothing of the stage is stored.
    void failedPrintStopsTheRental() {
        OrderFixture f;
        openOrderWithLines(f);
        const orders::StageOutcome outcome = f.order.ConfirmRental(f.form(), "300", [&] {
            // A Failed outcome makes the print command report failure, which stops the rental.
            return f.order.PrintCommand(f.form(), [] { return report::PrintOutcome::Failed; });
        });
        QVERIFY(!outcome.done);
        // Neither a print message nor a rental message is shown.
        QVERIFY(f.dialogs.messages().isEmpty());
        // The header is stored with SH "F" and no SS, so the stage itself was not stored.
        QCOMPARE(f.header("sh"), QStringLiteral("F"));
        QCOMPARE(f.header("ss"), QStringLiteral("null"));
        QCOMPARE(f.stock("01"), QStringLiteral("10.00/0.00"));
        QCOMPARE(f.order.stageControls().stage, Stage::Entered);
        QCOMPARE(f.memory("SS"), QStringLiteral("null"));  // no payment for a rental that did not happen
    }

    // A preview closed without printing is no failure: nothing is said of a print, and
    // the rental confirm that printed first goes on.
    void unprintedPreviewLetsTheRentalGoOn() {
        OrderFixture f;
        openOrderWithLines(f);
        // Closed stands for a preview shut without printing. The print command still succeeds and
        // shows no message.
        const auto closedUnprinted = [] { return report::PrintOutcome::Closed; };
        QVERIFY(f.order.PrintCommand(f.form(), closedUnprinted));
        QCOMPARE(f.dialogs.texts(), QStringList());

        const orders::StageOutcome outcome =
            f.order.ConfirmRental(f.form(), "300", [&] { return f.order.PrintCommand(f.form(), closedUnprinted); });
        QVERIFY(outcome.done);
        // Only the rental message is shown, with no word about a print.
        QCOMPARE(f.dialogs.texts(), QStringList{"审核通过成功！"});
        QCOMPARE(f.header("sh"), QStringLiteral("T"));
        QCOMPARE(f.header("ss"), QStringLiteral("300.00"));
    }

    // Printing on its own saves first.
    void printCommandSavesTheOrder() {
        OrderFixture f;
        openOrderWithLines(f);
        int linesWhenPrinted = -1;
        // The callback counts stored lines while printing. A count of 3 shows the save ran before
        // the print.
        QVERIFY(f.order.PrintCommand(f.form(), [&] {
            linesWhenPrinted = f.count("xsd_mx");
            return report::PrintOutcome::Printed;
        }));
        QCOMPARE(linesWhenPrinted, 3);
        QCOMPARE(f.dialogs.texts(), QStringList{"打印成功"});
    }

    // Lines of a rented or returned order went out with its stock statement; none are added or removed.
    void rentedOrderKeepsItsLines() {
        OrderFixture f;
        openOrderWithLines(f);
        runAll(f, {"出租审核"});
        f.dialogs.clear();
        // Adding a line and deleting one are both refused, and each shows the same message, hence
        // two messages.
        QVERIFY(!f.order.AddProductLine("02"));
        QVERIFY(!f.order.Query_MX.deleteRecord());
        QVERIFY(orders::linesLocked(f.order.stageControls()));  // the quick selection and pickers refuse
        QCOMPARE(f.dialogs.texts(), QStringList(2, QStringLiteral("当前单据已出租或已归还，不能增加或删除商品！")));
        QCOMPARE(f.order.Query_MX.recordCount(), 3);
        // Once the rental is cancelled the lines unlock, and a fourth line can be added.
        runAll(f, {"取消出租"});
        QVERIFY(f.order.AddProductLine("02"));
        QCOMPARE(f.order.Query_MX.recordCount(), 4);
    }
};

QTEST_MAIN(TestStages)
#include "test_stages.moc"
