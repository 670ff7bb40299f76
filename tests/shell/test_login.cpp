/*
 * Tests for the login check (shell::LoginCheck) and the login window (shell::Tdl) built on it,
 * each against a fresh ProgramFixture account set. attemptOutcomes calls LoginCheck::attempt
 * directly. The other tests drive the window through tryLogin or key clicks, while ScriptedDialogs
 * records every message box in place of showing it. After each login they check the operator set
 * on the data module, the wrong-password count, the keys of settings section "dl" and the secret
 * store. The last tests cover the desktop launcher the window writes when shown, and an account
 * set that cannot be opened.
 */
#include "core/AppInfo.h"
#include "core/DataModule.h"
#include "shell/Login.h"
#include "shell/LoginWindow.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using Outcome = shell::LoginCheck::Outcome;
// Registering the enum as a metatype lets QTest::addColumn<Outcome> and QFETCH carry it through
// the data rows.
Q_DECLARE_METATYPE(shell::LoginCheck::Outcome)

namespace {

// A fresh account set with two more operators: "ls" whose password has capitals, and
// "ww" whose password is null; nobody logged in yet.
void addOperators(ProgramFixture& fixture) {
    fixture.addEmployee(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("ls"), QStringLiteral("Abc"));
    // Written with SQL rather than addEmployee so that MM holds SQL null, which the rows for "ww"
    // need.
    fixture.execute(QStringLiteral("insert into BM_YG(BM,MC,DLMC,MM) values ('003','王五','ww',null)"));
    // The fixture leaves "001" as the operator, so both fields are cleared; otherwise a refused
    // attempt could not be told from one that left the old operator in place.
    fixture.dm().OperatorCode.clear();
    fixture.dm().OperatorName.clear();
}

QString loginKey(ProgramFixture& fixture, const char* key) {
    return fixture.dm().settings().text(QStringLiteral("dl"), QLatin1String(key), QStringLiteral("<none>"));
}

// The texts are set directly and the button's slot is called, so the window need not be shown or
// focused.
void tryLogin(shell::Tdl& login, const QString& name, const QString& password) {
    login.Edit1->setText(name);
    login.Edit2->setText(password);
    login.BitBtn4Click();
}

} // namespace

class TestLogin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the expected outcome and message, the operator code afterwards ("" when
    // nobody logs in) and how many wrong passwords the check has counted.
    void attemptOutcomes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<int>("wrongCount");
        QTest::newRow("right") << "ls" << "Abc" << Outcome::Accepted << "" << "002" << 0;
        QTest::newRow("name without regard to case") << "LS" << "Abc" << Outcome::Accepted << "" << "002" << 0;
        QTest::newRow("initial password") << "sa" << "592" << Outcome::MustSetPassword
                                          << "初始密码人人都知道，请设置一个新密码。" << "001" << 0;
        // A null stored password accepts only an empty typed password, and then the operator must
        // still set one; the row after shows that any typed text against it counts as wrong.
        QTest::newRow("null password, empty typed") << "ww" << "" << Outcome::MustSetPassword
                                                    << "您还没有登录密码，请设置一个新密码。" << "003" << 0;
        QTest::newRow("null password, typed") << "ww" << "x" << Outcome::WrongPassword
                                              << "“登录密码”有误,请重新填写!" << "" << 1;
        QTest::newRow("wrong password") << "sa" << "591" << Outcome::WrongPassword << "“登录密码”有误,请重新填写!" << ""
                                        << 1;
        QTest::newRow("password compared with case")
            << "ls" << "abc" << Outcome::WrongPassword << "“登录密码”有误,请重新填写!" << "" << 1;
        QTest::newRow("unknown name") << "nobody" << "592" << Outcome::UnknownName
                                      << "\"登录名称\"不存在,请重新填写!" << "" << 0;
        // The quote is matched as part of the name, so the result is an ordinary unknown name and
        // not an error from the database.
        QTest::newRow("quote in name is data") << "o'neil" << "592" << Outcome::UnknownName
                                               << "\"登录名称\"不存在,请重新填写!" << "" << 0;
        // An empty name is refused before any lookup and does not count as a wrong password.
        QTest::newRow("empty name") << "" << "592" << Outcome::NameMissing << "请先填写“登录名称”!" << "" << 0;
    }
    void attemptOutcomes() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(Outcome, outcome);
        QFETCH(QString, message);
        QFETCH(QString, operatorCode);
        QFETCH(int, wrongCount);
        ProgramFixture fixture;
        addOperators(fixture);
        shell::LoginCheck check(fixture.dm());
        // An empty string from openAccountSet means the account set opened without an error
        // message.
        QVERIFY(check.openAccountSet().isEmpty());
        const shell::LoginCheck::Result result = check.attempt(name, password, true);
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.message, message);
        QCOMPARE(fixture.dm().OperatorCode, operatorCode);
        QCOMPARE(check.wrongPasswords(), wrongCount);
        // The login count "cs" becomes "1" only on Accepted; MustSetPassword sets the operator but
        // records no login.
        QCOMPARE(loginKey(fixture, "cs"), outcome == Outcome::Accepted ? QStringLiteral("1") : QStringLiteral("<none>"));
    }

    void windowStartsFromTheSettingsAndOpensTheAccountSet() {
        ProgramFixture fixture;
        // The connection is closed first, so the window's constructor must reopen it itself, and
        // without any message.
        fixture.connection().close();
        ScriptedDialogs dialogs;
        shell::Tdl login(fixture.dm());
        QVERIFY(fixture.connection().isOpen());
        QVERIFY(dialogs.messages().isEmpty());
        QCOMPARE(login.windowTitle(), core::kApplicationTitle + " " + core::kVersionText);
        QCOMPARE(login.Edit1->text(), QStringLiteral("sa"));
        QVERIFY(login.Edit2->text().isEmpty());  // nothing remembered yet
        QCOMPARE(login.Edit2->echoMode(), QLineEdit::Password);
        QVERIFY(login.CheckBox1->isChecked());
        QVERIFY(login.CheckBox1->toolTip().isEmpty());  // the desktop has a secret store
        QVERIFY(!login.Label3->isHidden());             // sa still has the initial password
        QCOMPARE(login.Label1->text(), QStringLiteral("登录名称："));
        QCOMPARE(login.Label2->text(), QStringLiteral("登录密码："));
        QCOMPARE(login.Label3->text(), QStringLiteral("初始密码：登录名称用\"sa\"，登录密码是592"));
        QCOMPARE(login.CheckBox1->text(), QStringLiteral("记住密码"));
        QCOMPARE(login.BitBtn4->text(), QStringLiteral("登 录"));
        QCOMPARE(login.BitBtn3->text(), QStringLiteral("退 出"));
        QCOMPARE(login.Label1->buddy(), login.Edit1);
        // The image is disabled when the program directory has no picture to show.
        QVERIFY(!login.Image1->isEnabled());  // no log.jpg in the program directory
    }

    void successRecordsTheLoginAndSetsTheOperator() {
        ProgramFixture fixture;
        addOperators(fixture);
        ScriptedDialogs dialogs;
        {
            shell::Tdl login(fixture.dm());
            tryLogin(login, QStringLiteral("ls"), QStringLiteral("Abc"));
            QCOMPARE(login.result(), int(QDialog::Accepted));
        }
        QVERIFY(dialogs.messages().isEmpty());
        QCOMPARE(fixture.dm().OperatorCode, QStringLiteral("002"));
        QCOMPARE(fixture.dm().OperatorName, QStringLiteral("李四"));
        QCOMPARE(loginKey(fixture, "user"), QStringLiteral("ls"));
        // The password is never written to Default.ini: "mm" stays absent, "bcmm" is "T" for
        // remembered, and the password goes to the secret store instead.
        QCOMPARE(loginKey(fixture, "mm"), QStringLiteral("<none>"));
        QCOMPARE(loginKey(fixture, "bcmm"), QStringLiteral("T"));
        QCOMPARE(loginKey(fixture, "cs"), QStringLiteral("1"));
        QCOMPARE(fixture.passwords().entries(), (QMap<QString, QString>{{"ls", "Abc"}}));

        shell::Tdl next(fixture.dm());
        QCOMPARE(next.Edit1->text(), QStringLiteral("ls"));
        QCOMPARE(next.Edit2->text(), QStringLiteral("Abc"));  // from the secret store
        next.BitBtn4Click();
        QCOMPARE(next.result(), int(QDialog::Accepted));
        QCOMPARE(loginKey(fixture, "user"), QStringLiteral("ls"));
        // Each successful login adds one to "cs", so the second login turns 1 into 2.
        QCOMPARE(loginKey(fixture, "cs"), QStringLiteral("2"));
    }

    // Unticking 记住密码 keeps the name only: the password kept before is forgotten.
    void rememberBoxOffKeepsOnlyTheName() {
        ProgramFixture fixture;
        addOperators(fixture);
        ScriptedDialogs dialogs;
        // A password stored beforehand shows that unticking the box removes it, not just that
        // nothing new is stored.
        fixture.passwords().write(QStringLiteral("ls"), QStringLiteral("Abc"));
        {
            shell::Tdl login(fixture.dm());
            login.CheckBox1->setChecked(false);
            tryLogin(login, QStringLiteral("ls"), QStringLiteral("Abc"));
            QCOMPARE(login.result(), int(QDialog::Accepted));
        }
        QCOMPARE(loginKey(fixture, "mm"), QStringLiteral("<none>"));
        QCOMPARE(loginKey(fixture, "bcmm"), QStringLiteral("F"));
        QVERIFY(fixture.passwords().entries().isEmpty());
        shell::Tdl next(fixture.dm());
        QCOMPARE(next.Edit1->text(), QStringLiteral("ls"));
        QVERIFY(next.Edit2->text().isEmpty());
        QVERIFY(!next.CheckBox1->isChecked());
    }

    void messagesOfRefusedAttempts() {
        ProgramFixture fixture;
        ScriptedDialogs dialogs;
        shell::Tdl login(fixture.dm());
        // The spy shows that refused attempts leave the dialog open for another try.
        QSignalSpy finished(&login, &QDialog::finished);
        tryLogin(login, QString(), QStringLiteral("592"));
        tryLogin(login, QStringLiteral("nobody"), QStringLiteral("592"));
        tryLogin(login, QStringLiteral("sa"), QStringLiteral("1"));
        QCOMPARE(dialogs.texts(), QStringList({"请先填写“登录名称”!", "\"登录名称\"不存在,请重新填写!",
                                               "“登录密码”有误,请重新填写!"}));
        for (const ui::MessageRequest& message : dialogs.messages()) {
            QCOMPARE(message.caption, QStringLiteral("提示"));
            // Each refusal comes with the caption 提示 and only an OK button.
            QCOMPARE(message.buttons, ui::Buttons(ui::Button::Ok));
        }
        QCOMPARE(finished.count(), 0);  // still waiting for the next attempt
        QCOMPARE(loginKey(fixture, "cs"), QStringLiteral("<none>"));
    }

    // Wrong passwords count across login names; unknown names do not count.
    void threeWrongPasswordsEndTheLogin() {
        ProgramFixture fixture;
        addOperators(fixture);
        ScriptedDialogs dialogs;
        shell::Tdl login(fixture.dm());
        QSignalSpy finished(&login, &QDialog::finished);
        tryLogin(login, QStringLiteral("sa"), QStringLiteral("x"));
        tryLogin(login, QStringLiteral("nobody"), QStringLiteral("x"));
        tryLogin(login, QStringLiteral("ls"), QStringLiteral("abc"));
        QCOMPARE(finished.count(), 0);
        tryLogin(login, QStringLiteral("sa"), QStringLiteral("59"));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(login.result(), int(QDialog::Rejected));
        const ui::MessageRequest last = dialogs.messages().last();
        QCOMPARE(last.text, QStringLiteral("错误次数过多，系统将自动退出！"));
        QCOMPARE(last.caption, core::kApplicationTitle);
        QCOMPARE(last.icon, ui::Icon::None);
        QCOMPARE(last.buttons, ui::Buttons(ui::Button::Ok));
        QVERIFY(fixture.dm().OperatorCode.isEmpty());
        QCOMPARE(loginKey(fixture, "cs"), QStringLiteral("<none>"));
    }

    // Two wrong passwords stay below the limit of three, so the right password still logs in.
    void twoWrongPasswordsThenTheRightOneLogIn() {
        ProgramFixture fixture;
        addOperators(fixture);
        ScriptedDialogs dialogs;
        shell::Tdl login(fixture.dm());
        tryLogin(login, QStringLiteral("sa"), QStringLiteral("x"));
        tryLogin(login, QStringLiteral("ls"), QStringLiteral("x"));
        tryLogin(login, QStringLiteral("ls"), QStringLiteral("Abc"));
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(fixture.dm().OperatorName, QStringLiteral("李四"));
    }

    void quitButtonAndEscapeAbandon() {
        ProgramFixture fixture;
        ScriptedDialogs dialogs;
        shell::Tdl byButton(fixture.dm());
        QSignalSpy rejected(&byButton, &QDialog::rejected);
        byButton.BitBtn3->click();
        QCOMPARE(rejected.count(), 1);
        shell::Tdl byEscape(fixture.dm());
        QSignalSpy escaped(&byEscape, &QDialog::rejected);
        QTest::keyClick(&byEscape, Qt::Key_Escape);
        QCOMPARE(escaped.count(), 1);
        // QCOMPARE is not used here; the code must still be the fixture's "001", since abandoning
        // the window sets no operator.
        QVERIFY(fixture.dm().OperatorCode == QStringLiteral("001"));  // as the fixture set it: nobody logged in
        QCOMPARE(loginKey(fixture, "cs"), QStringLiteral("<none>"));
    }

    void enterMovesToTheNextControl() {
        ProgramFixture fixture;
        addOperators(fixture);
        QTemporaryDir desktop;
        ScriptedDialogs dialogs;
        shell::Tdl login(fixture.dm());
        // The launcher that showing may write goes to a temporary folder and not to the real
        // desktop.
        login.setDesktopFolder(desktop.path());
        login.Edit1->setText(QStringLiteral("ls"));
        login.Edit2->setText(QStringLiteral("Abc"));
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        login.Edit1->setFocus();
        QTest::keyClick(login.Edit1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), login.Edit2);
        // Keypad Enter, carrying KeypadModifier, must move focus the same way Return does.
        QTest::keyClick(login.Edit2, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), login.CheckBox1);
        QTest::keyClick(login.CheckBox1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), login.BitBtn4);
        // Return on the check box moves focus without toggling it.
        QVERIFY(login.CheckBox1->isChecked());
        QCOMPARE(login.Edit1->text(), QStringLiteral("ls"));
        // Only when focus reaches the button does Enter press it and log in.
        QTest::keyClick(login.BitBtn4, Qt::Key_Return);  // a focused button is pressed by Enter
        QCOMPARE(login.result(), int(QDialog::Accepted));
    }

    void desktopLauncherIsMadeUntilTheFirstLogin_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("made");
        // A launcher is made while "cs" is missing or "0"; from "1" on it is not.
        QTest::newRow("no login yet") << "" << true;
        QTest::newRow("count 0") << "0" << true;
        QTest::newRow("count 1") << "1" << false;
    }
    void desktopLauncherIsMadeUntilTheFirstLogin() {
        QFETCH(QString, count);
        QFETCH(bool, made);
        ProgramFixture fixture;
        if (!count.isEmpty())
            fixture.dm().settings().setText(QStringLiteral("dl"), QStringLiteral("cs"), count);
        QTemporaryDir desktop;
        const QString launcher = desktop.filePath(core::kApplicationTitle + ".desktop");
        QFile stale(launcher);
        // The old file is written only in the rows that expect a launcher, so its presence later
        // proves it was replaced and not merely left behind.
        if (made) {  // an old launcher of the same name is replaced
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("old");
            stale.close();
        }
        ScriptedDialogs dialogs;
        shell::Tdl login(fixture.dm());
        login.setDesktopFolder(desktop.path());
        // The constructor alone must not write the launcher; it appears only once the window is
        // shown.
        QVERIFY(!QFile::exists(launcher) || made);
        login.show();
        QCOMPARE(QFile::exists(launcher), made);
        if (!made)
            return;
        QFile file(launcher);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("\nType=Application\n"));
        QVERIFY(text.contains("\nName=" + core::kApplicationTitle + "\n"));
        QVERIFY(text.contains("\nExec=\"" + QCoreApplication::applicationFilePath() + "\"\n"));
        QVERIFY(text.contains("\nPath=" + fixture.dm().programDir() + "\n"));
        // The launcher must be executable by its owner.
        QVERIFY(file.permissions().testFlag(QFile::ExeOwner));
    }

    // Quoting of Exec, traced on the given path: a dollar sign gets two backslashes before it, a
    // backslash becomes four, a double quote gets two backslashes before it and % is doubled. The
    // whole value sits in double quotes. Path is not quoted, so there a backslash only becomes
    // two.
    void launcherQuotesWhatTheDesktopWouldReadOtherwise() {
        const shell::DesktopShortcut shortcut{QStringLiteral("名称"), QStringLiteral("/opt/a b/$x\\\"y%z"),
                                              QStringLiteral("/opt/a\\b")};
        const QString text = shortcut.entryText();
        QVERIFY2(text.contains(QStringLiteral("\nExec=\"/opt/a b/\\\\$x\\\\\\\\\\\\\"y%%z\"\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nPath=/opt/a\\\\b\n")), qPrintable(text));
        // saveIn reports false when the folder does not exist.
        QVERIFY(!shortcut.saveIn(QStringLiteral("/nonexistent-desktop-folder")));
    }

    // The account set cannot be opened: the engine's message comes up, and every attempt
    // fails with it, so nobody logs in.
    void unopenableAccountSetRefusesEveryAttempt() {
        // The empty temporary folder holds no account set file, so opening fails inside the
        // window's constructor.
        QTemporaryDir dir;
        core::TDM_CS dm(dir.path());
        ScriptedDialogs dialogs;
        shell::Tdl login(dm);
        // The constructor shows the engine's message once, and each of the two attempts shows it
        // again, three in all.
        QCOMPARE(dialogs.messages().size(), 1);
        const QString engineMessage = dialogs.lastText();
        QVERIFY2(engineMessage.contains("帐套文件不存在"), qPrintable(engineMessage));
        tryLogin(login, QStringLiteral("sa"), QStringLiteral("592"));
        tryLogin(login, QStringLiteral("sa"), QStringLiteral("592"));
        QCOMPARE(dialogs.texts(), QStringList({engineMessage, engineMessage, engineMessage}));
        QCOMPARE(login.result(), int(QDialog::Rejected));
        // Failing attempts of this kind never reach the password check, so none of them counts as
        // wrong.
        QCOMPARE(login.loginCheck().wrongPasswords(), 0);
        QVERIFY(dm.OperatorCode.isEmpty());
    }
};

// The test class is declared in this .cpp file, so its moc output is included here.
QTEST_MAIN(TestLogin)
#include "test_login.moc"
