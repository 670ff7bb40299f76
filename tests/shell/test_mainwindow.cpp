/*
 * Exercises the main frame shell::Tform1: what it builds after its login function answers, its
 * menus, tool buttons and status bar, the bookkeeping that keeps at most one working window per
 * command inside the MDI area, how closing asks those windows first, and which commands a role may
 * use. Each test slot builds a ProgramFixture and constructs the frame on its data module, then
 * injects a clock, desktop actions or a ScriptedDialogs object before acting. ScriptedDialogs
 * stands between the frame and its message boxes and modal windows, so answers can be queued in
 * advance and the requests inspected afterwards. Working windows come from factories registered
 * per command code; a command stays disabled until its factory is registered.
 */
#include "core/AppInfo.h"
#include "core/DataModule.h"
#include "core/Rights.h"
#include "shell/InitialiseWindow.h"
#include "shell/MainWindow.h"
#include "shell/PasswordWindow.h"
#include "shell/ProgramWindows.h"
#include "shell/Startup.h"
#include "shell/UpgradeWindow.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Login function handed to the frame's constructor that reports success at once, so the frame goes
// straight on to build its menus, buttons and status bar; a function returning false leaves the
// frame without any action.
bool alreadyLoggedIn(core::TDM_CS&, QWidget*) {
    return true;
}

// A working window that counts how often it was asked to close and may refuse.
class Worker : public QWidget {
public:
    // Answer given to every close request: false makes closeEvent ignore the event, so
    // QWidget::close returns false and the window stays visible.
    bool mayClose = true;
    // Counts every closeEvent, refused ones included; the tests compare it with the number of
    // close requests the frame or the test made.
    int closeQueries = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeQueries;
        // Accepting or ignoring the event is the whole answer; the count above has already grown,
        // whatever the answer.
        event->setAccepted(mayClose);
    }
};

// What the frame asked of the desktop.
struct DesktopLog {
    // Each folder the frame asked to open, in the order asked.
    QStringList folders;
    // The three lists below grow together, so entry i of programs, arguments and workingDirs
    // describes the same program start.
    QStringList programs;
    QList<QStringList> arguments;
    QStringList workingDirs;

    // Both callbacks capture this and append to this object, so the DesktopLog must outlive every
    // call the frame makes through them.
    shell::Tform1::DesktopActions actions() {
        return {[this](const QString& folder) { folders << folder; },
                [this](const QString& program, const QStringList& args, const QString& dir) {
                    programs << program;
                    arguments << args;
                    workingDirs << dir;
                }};
    }
};

// Flattens a menu to one entry per action, "objectName:text" or "-" for a separator, so a whole
// menu layout, order included, compares as a single QStringList.
QStringList menuEntries(const QMenu* menu) {
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + ':' + action->text());
    return entries;
}

void flushDeletes() {
    // Delivers the pending DeferredDelete events, so anything queued with deleteLater is destroyed
    // before the next check rather than at the next event loop turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fixed moment that falls on a Sunday, injected as the frame's clock; the backup the closing path
// writes is named after the weekday, which lets the tests predict the file Backup/星期日.bak.
const QDateTime kSunday(QDate(2026, 12, 13), QTime(9, 5, 7));

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With a login function returning false, the frame reports itself not logged in and creates no
    // QAction at all, so no menu, button or command exists.
    void abandonedLoginBuildsNothing() {
        ProgramFixture fixture;
        shell::Tform1 frame(fixture.dm(), [](core::TDM_CS&, QWidget*) { return false; });
        QVERIFY(!frame.loggedIn());
        QVERIFY(frame.findChildren<QAction*>().isEmpty());
    }

    void loginRunsWithTheFrameAsOwner() {
        ProgramFixture fixture;
        QWidget* owner = nullptr;
        // The frame passes itself as the owner argument; the lambda records it so the test can
        // compare pointers after construction.
        shell::Tform1 frame(fixture.dm(), [&owner](core::TDM_CS&, QWidget* loginOwner) {
            owner = loginOwner;
            return true;
        });
        QCOMPARE(owner, &frame);
        QVERIFY(frame.loggedIn());
    }

    // The menu bar holds four menus; each top-level action is paired with its menu's objectName,
    // then every menu is compared entry by entry, separators at their exact places.
    void menuHoldsEveryCommandWithItsSeparators() {
        ProgramFixture fixture;
        shell::Tform1 frame(fixture.dm(), alreadyLoggedIn);
        QStringList titles;
        for (const QAction* action : frame.menuBar()->actions())
            titles << action->menu()->objectName() + ':' + action->text();
        QCOMPARE(titles, QStringList({"xt:系统维护", "JC:基础资料", "YW:业务管理", "BZ:帮助"}));
        QCOMPARE(menuEntries(frame.findChild<QMenu*>("xt")),
                 QStringList({"XT_CSH:初始化", "N3:软件升级", "XT_ZTSJ:账套升级", "-", "XT_ZTBF:账套备份",
                              "XT_ZTHF:账套恢复", "XT_YSXF:压缩修复", "XT_RZ:操作日志", "-", "XT_MM:修改密码", "XT_PB:屏幕保护"}));
        QCOMPARE(menuEntries(frame.findChild<QMenu*>("JC")),
                 QStringList({"JC_GSXX:公司信息", "JC_YG:员工资料", "-", "JC_SPLB:商品类别", "JC_SP:商品资料"}));
        QCOMPARE(menuEntries(frame.findChild<QMenu*>("YW")),
                 QStringList({"CZGH:出租、归还", "-", "XSDCX:单据查询", "MXCX:单据明细", "CZTB:出租汇总图表",
                              "YYTX:预约提醒", "DQTX:到期提醒", "DQCX:档期查询", "-", "CWCX:账务查询"}));
        QCOMPARE(menuEntries(frame.findChild<QMenu*>("BZ")), QStringList({"BZ_TC:退出"}));
    }

    // Each tool button on Panel1 carries its command's QAction as defaultAction, so it shares the
    // command's enabled state and trigger; its caption is compared as well.
    void buttonsInvokeTheirCommands() {
        ProgramFixture fixture;
        shell::Tform1 frame(fixture.dm(), alreadyLoggedIn);
        // The expected pairs and the captions list are parallel: index i of one belongs to index i
        // of the other, seven entries each.
        const QList<std::pair<const char*, const char*>> expected = {
            {"BitBtn1", "CZGH"},    {"BitBtn2", "XSDCX"}, {"BitBtn3", "YYTX"}, {"BitBtn4", "DQTX"},
            {"BitBtn5", "XT_ZTBF"}, {"BitBtn6", "XT_PB"}, {"BitBtn7", "BZ_TC"}};
        const QStringList captions = {"出租、归还", "单据查询", "预约提醒", "到期提醒", "账套备份", "屏幕保护", "退出"};
        for (qsizetype i = 0; i < expected.size(); ++i) {
            auto* button = frame.Panel1->findChild<QToolButton*>(expected[i].first);
            // Stops the test on a missing button before it is dereferenced, naming the button in
            // the failure.
            QVERIFY2(button, expected[i].first);
            QCOMPARE(button->defaultAction(), frame.command(expected[i].second));
            QCOMPARE(button->text(), captions[i]);
        }
    }

    // Until a module plugs in the window of a command, the command and its button are disabled.
    void workingWindowCommandsWaitForTheirWindows() {
        ProgramFixture fixture;
        shell::Tform1 frame(fixture.dm(), alreadyLoggedIn);
        // The static list holds the thirteen commands that open working windows in the MDI area,
        // in menu order.
        QCOMPARE(shell::Tform1::childWindowCommands(),
                 QStringList({"XT_RZ", "JC_GSXX", "JC_YG", "JC_SPLB", "JC_SP", "CZGH", "XSDCX", "MXCX", "CZTB", "YYTX",
                              "DQTX", "DQCX", "CWCX"}));
        for (const QString& code : shell::Tform1::childWindowCommands())
            QVERIFY2(!frame.command(code)->isEnabled(), qPrintable(code));
        // Commands that need no registered window are enabled from the start.
        for (const char* code : {"XT_CSH", "N3", "XT_ZTSJ", "XT_ZTBF", "XT_ZTHF", "XT_YSXF", "XT_MM", "XT_PB", "BZ_TC"})
            QVERIFY2(frame.command(code)->isEnabled(), code);
        auto* orderButton = frame.findChild<QToolButton*>("BitBtn1");
        QVERIFY(!orderButton->isEnabled());
        // Without a factory, openChildWindow creates nothing and returns null.
        QVERIFY(!frame.openChildWindow("CZGH"));

        // Registering a factory enables that command and, through the shared action, its button;
        // XSDCX, still without a factory, stays disabled.
        frame.registerChildWindow("CZGH", [](shell::Tform1&) { return new QWidget; });
        QVERIFY(frame.command("CZGH")->isEnabled());
        QVERIFY(orderButton->isEnabled());
        QVERIFY(!frame.command("XSDCX")->isEnabled());
    }

    void captionStatusBarAndClock_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("clock");
        // Three rows vary the weekday suffix, a last second of a day and a midnight, which tests
        // the zero padding of HH:mm:ss.
        QTest::newRow("Sunday") << kSunday << "2026-12-13 09:05:07 星期日";
        QTest::newRow("Saturday") << QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59)) << "2026-12-12 23:59:59 星期六";
        QTest::newRow("Monday") << QDateTime(QDate(2027, 1, 4), QTime(0, 0, 0)) << "2027-01-04 00:00:00 星期一";
    }
    void captionStatusBarAndClock() {
        QFETCH(QDateTime, now);
        QFETCH(QString, clock);
        ProgramFixture fixture;
        shell::Tform1 frame(fixture.dm(), alreadyLoggedIn);
        // The clock is replaced after construction and StatusPanel3 is compared before any timer
        // tick, so setClock has to refresh the panel itself.
        frame.setClock([now] { return now; });
        QCOMPARE(frame.windowTitle(), QStringLiteral("禾岚婚纱、相机租借管理系统(普及版)v24.1118"));
        QVERIFY(frame.windowState().testFlag(Qt::WindowMaximized));
        QVERIFY2(frame.StatusPanel1->text().startsWith("研发单位："), qPrintable(frame.StatusPanel1->text()));
        QVERIFY(frame.StatusPanel1->text().contains("   联系QQ："));
        QCOMPARE(frame.StatusPanel2->text(), QStringLiteral("操作员：系统管理员"));
        QCOMPARE(frame.StatusPanel3->text(), clock);
        // Timer1 runs once a second from construction on.
        QCOMPARE(frame.Timer1->interval(), 1000);
        QVERIFY(frame.Timer1->isActive());
        // A clock one second later plus a direct emission of timeout stands in for a real second;
        // only the first 19 characters, yyyy-MM-dd HH:mm:ss, are compared, since in the Saturday
        // row 23:59:59 rolls over to 00:00:00 of the next day and the weekday changes too.
        frame.setClock([now] { return now.addSecs(1); });
        QMetaObject::invokeMethod(frame.Timer1, "timeout");
        QCOMPARE(frame.StatusPanel3->text().left(19), now.addSecs(1).toString("yyyy-MM-dd HH:mm:ss"));
    }

    void companyNameAndBackground_data() {
        QTest::addColumn<bool>("pictureThere");
        QTest::addColumn<QString>("name");
        // Each row pairs whether the picture file exists with the text Label1 must show.
        QTest::newRow("picture loads") << true << "禾岚影楼";
        QTest::newRow("picture missing") << false << "超市管理系统";
    }
    void companyNameAndBackground() {
        QFETCH(bool, pictureThere);
        QFETCH(QString, name);
        ProgramFixture fixture;
        // LOG names the picture by a file name, which the frame looks up in the program directory
        // that fixture.path resolves against.
        fixture.execute("update BM_GSXX set LOG='company.jpg'");
        if (pictureThere)
            QVERIFY(QFile::copy(QStringLiteral(SOURCE_DIR "/resources/image.jpg"), fixture.path("company.jpg")));
        shell::Tform1 frame(fixture.dm(), alreadyLoggedIn);
        QCOMPARE(frame.Label1->text(), name);
        QCOMPARE(frame.Image2->pixmap().isNull(), !pictureThere);  // no image.jpg to fall back on here
        // query_gsxx is still open after construction, not closed once the company data is read.
        QVERIFY(frame.query_gsxx.isOpen());
    }

    void missingCompanyPictureFallsBackOnImageJpg() {
        ProgramFixture fixture;
        // LOG names a file that does not exist, while image.jpg does, so the background has to
        // come from the fallback.
        fixture.execute("update BM_GSXX set LOG='missing.jpg'");
        QVERIFY(QFile::copy(QStringLiteral(SOURCE_DIR "/resources/image.jpg"), fixture.path("image.jpg")));
        shell::Tform1 frame(fixture.dm(), alreadyLoggedIn);
        QVERIFY(!frame.Image2->pixmap().isNull());
        // A missing file makes setBackgroundPicture return false and keep the pixmap already
        // shown.
        QVERIFY(!frame.setBackgroundPicture(fixture.path("missing.jpg")));
        QVERIFY(!frame.Image2->pixmap().isNull());
        frame.show();
        // The viewport has its final size only once the frame is exposed; the background is then
        // compared against that size.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(frame.backgroundSize(), frame.MDIClient->viewport()->size());
    }

    // At most one window per command: a second command brings it to the front; after it
    // closed, the command makes a fresh one.
    void oneWindowPerCommand() {
        ProgramFixture fixture;
        shell::Tform1 frame(fixture.dm(), alreadyLoggedIn);
        int ordersMade = 0;
        // The factory counts its calls, so a reused window can be told apart from a new one.
        frame.registerChildWindow("CZGH", [&ordersMade](shell::Tform1&) {
            ++ordersMade;
            return new Worker;
        });
        frame.registerChildWindow("XSDCX", [](shell::Tform1&) { return new Worker; });
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));

        frame.runCommand("CZGH");
        QWidget* order = frame.childWindow("CZGH");
        QVERIFY(order && order->isVisible());
        // Clicking a button triggers its command, which opens XSDCX and makes it the active
        // subwindow.
        frame.findChild<QToolButton*>("BitBtn2")->click();
        QCOMPARE(frame.MDIClient->activeSubWindow()->widget(), frame.childWindow("XSDCX"));
        // The second CZGH command makes no new window: the count stays 1, there are still two
        // subwindows, and the existing one is activated.
        frame.findChild<QToolButton*>("BitBtn1")->click();
        QCOMPARE(ordersMade, 1);
        QCOMPARE(frame.MDIClient->subWindowList().size(), 2);
        QCOMPARE(frame.MDIClient->activeSubWindow()->widget(), order);

        // Closing the subwindow succeeds because Worker accepts, and childWindow forgets CZGH at
        // once rather than at deletion.
        QVERIFY(frame.MDIClient->activeSubWindow()->close());
        QVERIFY(!frame.childWindow("CZGH"));
        frame.runCommand("CZGH");  // before the closed window is even deleted
        QCOMPARE(ordersMade, 2);
        // After the deferred deletes, the old frame is gone, leaving the new CZGH window and
        // XSDCX.
        flushDeletes();
        QCOMPARE(frame.MDIClient->subWindowList().size(), 2);
        QVERIFY(frame.childWindow("CZGH"));
    }

    void windowThatClosesItselfLeavesNoEmptyFrame() {
        ProgramFixture fixture;
        shell::Tform1 frame(fixture.dm(), alreadyLoggedIn);
        int made = 0;
        frame.registerChildWindow("JC_YG", [&made](shell::Tform1&) {
            ++made;
            return new Worker;
        });
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Closing is asked of the working widget itself rather than its QMdiSubWindow, as its own
        // exit button would.
        auto* employees = static_cast<Worker*>(frame.openChildWindow("JC_YG"));
        employees->mayClose = false;
        QVERIFY(!employees->close());  // its own exit button, refused by its close query
        QCOMPARE(frame.childWindow("JC_YG"), employees);
        // A refused close leaves the window registered and visible.
        QVERIFY(employees->isVisible());
        employees->mayClose = true;
        QVERIFY(employees->close());
        QCOMPARE(employees->closeQueries, 2);  // asked once per request
        // After the accepted close and the deferred deletes, its QMdiSubWindow is gone as well,
        // and the command forgets the window; running it again calls the factory a second time.
        flushDeletes();
        QVERIFY(frame.MDIClient->subWindowList().isEmpty());
        QVERIFY(!frame.childWindow("JC_YG"));
        frame.runCommand("JC_YG");
        QCOMPARE(made, 2);
    }

    void closingAsksTheWorkingWindowsFirst() {
        ProgramFixture fixture;
        shell::Tform1 frame(fixture.dm(), alreadyLoggedIn);
        // The fixed clock lets the test check that no weekday backup was written.
        frame.setClock([] { return kSunday; });
        frame.registerChildWindow("CZGH", [](shell::Tform1&) { return new Worker; });
        frame.registerChildWindow("JC_SP", [](shell::Tform1&) {
            auto* refusing = new Worker;
            refusing->mayClose = false;
            return refusing;
        });
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto* order = static_cast<Worker*>(frame.openChildWindow("CZGH"));
        auto* products = static_cast<Worker*>(frame.openChildWindow("JC_SP"));

        ScriptedDialogs dialogs;
        // JC_SP refuses, so the frame refuses to close before asking its own closing question: no
        // message, no backup, one query to the refusing window.
        QVERIFY(!frame.close());
        QVERIFY(dialogs.messages().isEmpty());  // no closing question
        QVERIFY(!QFile::exists(fixture.path("Backup/星期日.bak")));
        QCOMPARE(products->closeQueries, 1);
        QVERIFY(frame.isVisible());
        // The order window was asked too and accepted, yet it stays visible: the question alone
        // does not close it, which is why its count reaches 2 over the two attempts.
        QVERIFY(order->isVisible());

        products->mayClose = true;
        // With every window agreeing, the frame's closing question is asked once; Cancel keeps the
        // frame and its windows open.
        dialogs.answerNext(ui::Button::Cancel);
        QVERIFY(!frame.close());
        QCOMPARE(order->closeQueries, 2);
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY(order->isVisible());  // asked, but kept open with the program
        QVERIFY(frame.isVisible());
    }

    void logoOpensTheProgramDirectory() {
        ProgramFixture fixture;
        shell::Tform1 frame(fixture.dm(), alreadyLoggedIn);
        DesktopLog desktop;
        frame.setDesktopActions(desktop.actions());
        // A click on Image1 asks the desktop to open the program directory through the folder
        // action.
        frame.Image1->click();
        QCOMPARE(desktop.folders, QStringList({fixture.dm().programDir()}));
    }

    void screenSaverStartsThroughTheDesktop() {
        ProgramFixture fixture;
        shell::Tform1 frame(fixture.dm(), alreadyLoggedIn);
        DesktopLog desktop;
        frame.setDesktopActions(desktop.actions());
        // BitBtn6 starts the screensaver through the program action with a single argument,
        // activate.
        frame.findChild<QToolButton*>("BitBtn6")->click();
        QCOMPARE(desktop.programs, QStringList({"xdg-screensaver"}));
        QCOMPARE(desktop.arguments, QList<QStringList>({{"activate"}}));
    }

    void updaterAsksThenClosesAndStarts_data() {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("stillOpen");
        // The answers are queued in order: No ends after the first question; Yes goes on to the
        // closing question, which Cancel refuses and No accepts.
        QTest::newRow("no") << QList<int>{int(ui::Button::No)} << false << true;
        QTest::newRow("yes, then cancel the closing")
            << QList<int>{int(ui::Button::Yes), int(ui::Button::Cancel)} << true << true;
        QTest::newRow("yes, then close without backup")
            << QList<int>{int(ui::Button::Yes), int(ui::Button::No)} << true << false;
    }
    void updaterAsksThenClosesAndStarts() {
        QFETCH(QList<int>, answers);
        QFETCH(bool, started);
        QFETCH(bool, stillOpen);
        ProgramFixture fixture;
        shell::Tform1 frame(fixture.dm(), alreadyLoggedIn);
        frame.setClock([] { return kSunday; });
        DesktopLog desktop;
        frame.setDesktopActions(desktop.actions());
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        ScriptedDialogs dialogs;
        for (int answer : answers)
            dialogs.answerNext(ui::Button(answer));
        // N3 first asks whether to quit; its caption, text, icon and buttons are checked below.
        frame.runCommand("N3");
        const ui::MessageRequest question = dialogs.messages().first();
        QCOMPARE(question.caption, QStringLiteral("提示"));
        QCOMPARE(question.text, QStringLiteral("升级前需要先退出软件，是否现在退出？"));
        QCOMPARE(question.icon, ui::Icon::Information);
        QCOMPARE(question.buttons, ui::Button::Yes | ui::Button::No);
        // One message per queued answer, so the No row stops after the first question and both Yes
        // rows reach the closing question.
        QCOMPARE(dialogs.messages().size(), answers.size());
        // In both Yes rows the updater, UPDate in the program directory, is started with no
        // arguments and the program directory as working directory, even when the closing is then
        // cancelled.
        QCOMPARE(desktop.programs, started ? QStringList({fixture.path("UPDate")}) : QStringList());
        if (started) {
            QCOMPARE(desktop.arguments.first(), QStringList());
            QCOMPARE(desktop.workingDirs.first(), fixture.dm().programDir());
        }
        QCOMPARE(frame.isVisible(), stillOpen);
        // The weekday backup is expected exactly in the rows that reached the closing question,
        // whichever answer it got.
        QCOMPARE(QFile::exists(fixture.path("Backup/星期日.bak")), answers.size() > 1);
    }

    // Every command against both roles: a clerk finds the admin's commands off, and one
    // that reaches such a command anyway (a key, another window) is told and nothing opens.
    void commandsFollowTheRole_data() {
        QTest::addColumn<bool>("admin");
        QTest::newRow("admin") << true;
        QTest::newRow("clerk") << false;
    }
    void commandsFollowTheRole() {
        QFETCH(bool, admin);
        // The seven commands a clerk may not use.
        const QStringList adminOnly{"XT_CSH", "XT_ZTSJ", "XT_ZTHF", "XT_YSXF", "XT_RZ", "JC_GSXX", "JC_YG"};
        ProgramFixture fixture;
        // The role is set before the frame is built and its windows registered.
        fixture.dm().OperatorIsAdmin = admin;
        ScriptedDialogs dialogs;
        shell::Tform1 frame(fixture.dm(), alreadyLoggedIn);
        // Without the real windows and factories every working-window command would be disabled
        // for both roles, and the role check could not tell them apart.
        shell::createLongLivedWindows(frame);
        shell::registerWorkingWindows(frame);
        // findChildren searches recursively, so it also yields separators and the actions that
        // stand for the menus themselves; the loop skips those and unnamed actions.
        const QList<QAction*> actions = frame.menuBar()->findChildren<QAction*>();
        int commands = 0;
        for (QAction* action : actions) {
            if (action->objectName().isEmpty() || action->isSeparator() || action->menu())
                continue;
            ++commands;
            const bool expected = admin || !adminOnly.contains(action->objectName());
            QVERIFY2(action->isEnabled() == expected, qPrintable(action->objectName()));
        }
        // 22 commands: 9 in xt, 4 in JC, 8 in YW and 1 in BZ, the separators left out.
        QCOMPARE(commands, 22);
        if (admin)
            return;
        for (const QString& code : adminOnly) {
            // The log is cleared per command, so each check sees exactly one message, the text
            // core::adminOnlyText makes from that command's caption, and no window of any kind is
            // opened.
            dialogs.clear();
            frame.runCommand(code);
            QCOMPARE(dialogs.texts(), QStringList{core::adminOnlyText(frame.command(code)->text())});
            QVERIFY(!frame.childWindow(code));
            QVERIFY(dialogs.modalWindows().isEmpty());
        }
    }

    void registeredCommandsOpenTheirWindows_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<int>("leastWidth");
        // Each row gives the command, the class name its window must report through its
        // meta-object, namespace included, and a least width; 0 sets no floor.
        QTest::newRow("rental orders") << "CZGH" << "orders::Txsd" << 1000;
        QTest::newRow("company") << "JC_GSXX" << "masterdata::TBM_GSXX" << 0;
        QTest::newRow("employees") << "JC_YG" << "masterdata::TBM_YG" << 600;
        QTest::newRow("categories") << "JC_SPLB" << "masterdata::TBM_SPLB" << 600;
        QTest::newRow("products") << "JC_SP" << "masterdata::TFormSP" << 900;
    }
    void registeredCommandsOpenTheirWindows() {
        QFETCH(QString, code);
        QFETCH(QString, windowClass);
        QFETCH(int, leastWidth);
        ProgramFixture fixture;
        ScriptedDialogs dialogs;
        shell::Tform1 frame(fixture.dm(), alreadyLoggedIn);
        shell::createLongLivedWindows(frame);
        shell::registerWorkingWindows(frame);
        QVERIFY(frame.command(code)->isEnabled());
        // A fixed frame size keeps the work area, and the bounds below, the same on every run.
        frame.resize(1366, 740);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.runCommand(code);
        QWidget* window = frame.childWindow(code);
        QVERIFY(window);
        QCOMPARE(QString::fromLatin1(window->metaObject()->className()), windowClass);
        // The window shows its content and lies inside the work area.
        const QWidget* area = frame.MDIClient->viewport();
        // The widget's parent is the QMdiSubWindow around it; its geometry is in viewport
        // coordinates, so it must lie inside the rectangle at the origin with the viewport's size.
        const QWidget* windowFrame = window->parentWidget();
        QVERIFY2(QRect(QPoint(0, 0), area->size()).contains(windowFrame->geometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(windowFrame->x()).arg(windowFrame->y())
                                .arg(windowFrame->width()).arg(windowFrame->height())));
        // The window keeps at least its size hint unless the area is too small: with a hint 1500
        // wide and a viewport 1350 wide, it must be at least 1330 wide.
        QVERIFY(window->width() >= std::min(window->sizeHint().width(), area->width() - 20));
        QVERIFY(window->height() >= std::min(window->sizeHint().height(), area->height() - 40));
        // The least width gives way to an area less than 30 pixels wider: in a viewport 1000 wide
        // the rental orders window needs only 970.
        QVERIFY2(window->width() >= std::min(leastWidth, area->width() - 30), qPrintable(QString::number(window->width())));
        frame.runCommand(code);
        QCOMPARE(frame.childWindow(code), window);  // one window per command
    }

    // A window placed by the area beyond its edges moves back inside, each one in turn.
    void workingWindowsStayInsideTheWorkArea() {
        ProgramFixture fixture;
        ScriptedDialogs dialogs;
        shell::Tform1 frame(fixture.dm(), alreadyLoggedIn);
        shell::createLongLivedWindows(frame);
        shell::registerWorkingWindows(frame);
        frame.resize(1366, 740);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QRect area(QPoint(0, 0), frame.MDIClient->viewport()->size());
        // Each window is checked right after it opens, while the ones before it still occupy the
        // area where the MDI area places new windows.
        for (const char* code : {"JC_SPLB", "JC_YG", "JC_GSXX", "JC_SP", "CZGH"}) {
            frame.runCommand(QLatin1String(code));
            const QWidget* windowFrame = frame.childWindow(QLatin1String(code))->parentWidget();
            QVERIFY2(area.contains(windowFrame->geometry()), code);
        }
    }

    void maintenanceWindowsShowWithoutBlocking() {
        ProgramFixture fixture;
        shell::Tform1 frame(fixture.dm(), alreadyLoggedIn);
        shell::createLongLivedWindows(frame);
        // The long-lived tool windows exist hidden until their commands show them.
        auto* upgrade = qobject_cast<shell::Tup*>(frame.toolWindow("Tup"));
        auto* initialise = qobject_cast<shell::TCSH*>(frame.toolWindow("TCSH"));
        QVERIFY(upgrade && initialise);
        QVERIFY(upgrade->isHidden() && initialise->isHidden());
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));

        frame.runCommand("XT_ZTSJ");
        frame.runCommand("XT_CSH");
        frame.runCommand("XT_MM");
        // Tggmm is made by XT_MM and found as a child of the frame by its objectName.
        auto* password = frame.findChild<shell::Tggmm*>("Tggmm");
        QVERIFY(password);
        // All three show as separate top-level windows, not modal, kept on top, so the frame stays
        // usable behind them.
        for (QWidget* window : {static_cast<QWidget*>(upgrade), static_cast<QWidget*>(initialise),
                                static_cast<QWidget*>(password)}) {
            QVERIFY2(window->isVisible(), qPrintable(window->objectName()));
            QVERIFY(window->isWindow());
            QVERIFY(!window->isModal());
            QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        }
        QCOMPARE(upgrade->windowTitle(), QStringLiteral("账套升级"));
        QCOMPARE(initialise->windowTitle(), QStringLiteral("帐套初始化"));
        QCOMPARE(password->windowTitle(), QStringLiteral("修改密码 :系统管理员"));

        // Tggmm outlives its closing: XT_MM shows the same instance again, so there is still one,
        // and what was typed into it remains.
        password->LabeledEdit_OLD->setText("kept");
        password->close();
        frame.runCommand("XT_MM");
        QCOMPARE(frame.findChildren<shell::Tggmm*>().size(), 1);
        QCOMPARE(password->LabeledEdit_OLD->text(), QStringLiteral("kept"));
    }
};

// Supplies main, which creates the application object and runs every slot; the moc include is
// needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
