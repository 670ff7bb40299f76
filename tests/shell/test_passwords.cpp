// Passwords: their hashes and the check of a typed one; the new password a login asks for
// before the operator may work (the initial password of sa, no password yet, a password an
// admin reset); the password 记住密码 keeps, only in the desktop's secret store and never
// in Default.ini; older account sets whose plain passwords become hashes as they open.

#include "core/DataModule.h"
#include "core/Passwords.h"
#include "core/RememberedLogin.h"
#include "ini/IniFile.h"
#include "shell/AccountSet.h"
#include "shell/AccountSetFiles.h"
#include "shell/Login.h"
#include "shell/LoginWindow.h"
#include "shell/PasswordWindow.h"
#include "shell/StatementList.h"
#include "sql/Connection.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using Outcome = shell::LoginCheck::Outcome;
// Registers the nested Outcome type so it can serve as a QTest data column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(shell::LoginCheck::Outcome)

namespace {

// Expected tooltip of the remember checkbox when the fixture's secret store reports itself
// unavailable; with a store the tooltip is empty.
const QString kNoSecretStore =
    QStringLiteral("此电脑没有密码保管服务（如 GNOME 密钥环、KWallet），只记住登录名称，不记住密码");
// The reasons below head the new password window and come back as the LoginCheck message, one per
// cause.
const QString kInitialReason = QStringLiteral("初始密码人人都知道，请设置一个新密码。");
const QString kNoPasswordReason = QStringLiteral("您还没有登录密码，请设置一个新密码。");
const QString kResetReason = QStringLiteral("管理员已重设您的密码，请设置一个新密码。");
// Message for a WrongPassword outcome.
const QString kWrongPassword = QStringLiteral("“登录密码”有误,请重新填写!");

// Beside sa ("592"): "ls" with her own password, "ww" without one, and "zl" whose password
// an admin reset; nobody logged in.
void addEmployees(ProgramFixture& fixture) {
    fixture.addEmployee("002", "李四", "ls", "Abc#7731");
    // No password argument is given, so ww has none.
    fixture.addEmployee("003", "王五", "ww");
    fixture.addEmployee("004", "赵六", "zl", "Tmp#4411");
    // The reset mark is set after the employee is added with a password.
    fixture.execute("update BM_YG set GGMM='T' where BM='004'");
    // Clearing the operator lets each test see whether a login set it; an empty code is what the
    // data rows expect after a refused login.
    fixture.dm().OperatorCode.clear();
    fixture.dm().OperatorName.clear();
    fixture.dm().OperatorIsAdmin = false;
}

QString hashOf(ProgramFixture& fixture, const QString& login) {
    // Reads the stored MMSL hash for a login name through a bound parameter.
    return fixture.connection().scalar("select MMSL from BM_YG where DLMC=:dl", {{"dl", login}}).toString();
}

QString loginKey(ProgramFixture& fixture, const char* key) {
    return fixture.dm().settings().text(QStringLiteral("dl"), QLatin1String(key), QStringLiteral("<none>"));
}

QString fileText(const QString& path) {
    QFile file(path);
    // Gives an empty string when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void tryLogin(shell::Tdl& login, const QString& name, const QString& password) {
    login.Edit1->setText(name);
    login.Edit2->setText(password);
    // BitBtn4Click is called directly, so the whole login, any queued modal script included, has
    // run when tryLogin returns.
    login.BitBtn4Click();
}

// The new password window typed into and confirmed; ends with the window's result.
ScriptedDialogs::ModalScript typeNewPassword(const QString& password) {
    // The script fills both fields identically, confirms with BitBtn1 and hands back the dialog's
    // result, so ScriptedDialogs learns whether the window was accepted.
    return [password](QDialog& window) {
        auto& newPassword = static_cast<shell::Tggmm&>(window);
        newPassword.LabeledEdit_NEW->setText(password);
        newPassword.LabeledEdit_V->setText(password);
        newPassword.BitBtn1->click();
        return window.result();
    };
}

// A login that must set a new password, left at the new password window in one of its
// three ways.
enum class Leave { QuitButton, Escape, CloseBox };

ScriptedDialogs::ModalScript leaveBy(Leave way) {
    // Each way leaves the window without setting a password; the dialog's result is returned
    // afterwards.
    return [way](QDialog& window) {
        auto& newPassword = static_cast<shell::Tggmm&>(window);
        switch (way) {
        case Leave::QuitButton:
            newPassword.BitBtn2->click();
            break;
        case Leave::Escape:
            // Esc on a QDialog rejects it.
            QTest::keyClick(&window, Qt::Key_Escape);
            break;
        case Leave::CloseBox:
            // close() on a visible QDialog rejects it as well.
            window.close();
            break;
        }
        return window.result();
    };
}

// An account set as an older program left it: the passwords as typed in MM, no columns
// for hashes, roles and marks, layout 2; then what the caller adds.
void makeOlderAccountSet(const QString& path, const QString& more = QString()) {
    // A fresh account set is made first, then altered into the older shape.
    shell::createAccountSet(path, false);
    sql::Connection connection;
    connection.openFile(path);
    // Runs the statements as one batch: ls gets a plain password, ww a NULL one, sa the initial
    // one in MM; the hash, role and mark columns are dropped; user_version is the layout that
    // layoutOf reads, here 2.
    connection.executeNative(
        "INSERT INTO BM_YG(BM,MC,DLMC,MM) VALUES ('002','李四','ls','secret'),('003','王五','ww',NULL);"
        "UPDATE BM_YG SET MM='592' WHERE BM='001';"
        "ALTER TABLE BM_YG DROP COLUMN MMSL;"
        "ALTER TABLE BM_YG DROP COLUMN JS;"
        "ALTER TABLE BM_YG DROP COLUMN GGMM;"
        "PRAGMA user_version=2;");
    // Runs on the same connection after the older shape is in place, so the caller can lower the
    // layout further or drop other columns.
    if (!more.isEmpty())
        connection.executeNative(more);
}

} // namespace

// Lets Leave serve as a data column.
Q_DECLARE_METATYPE(Leave)

class TestPasswords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hashesAreCheckedExactly_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        // The rows probe exact matching: a changed character, another case, a trailing blank, an
        // empty entry, non-Latin characters, and the initial password.
        QTest::newRow("right") << "Abc#7731" << "Abc#7731" << true;
        QTest::newRow("wrong") << "Abc#7731" << "Abc#7732" << false;
        QTest::newRow("other case") << "Abc#7731" << "abc#7731" << false;
        QTest::newRow("blank at the end") << "Abc#7731" << "Abc#7731 " << false;
        QTest::newRow("empty typed") << "Abc#7731" << "" << false;
        QTest::newRow("Chinese and emoji") << "密码😀" << "密码😀" << true;
        QTest::newRow("initial") << "592" << "592" << true;
    }
    void hashesAreCheckedExactly() {
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        const QString hash = core::hashPassword(password);
        // The hash carries the argon2id prefix and never the password in clear.
        QVERIFY(hash.startsWith("$argon2id$"));
        QVERIFY(!hash.contains(password));
        QCOMPARE(core::passwordMatches(hash, typed), matches);
        // Two hashes of one password differ because of a fresh salt, so stored passwords can only
        // be compared through passwordMatches, never by string equality.
        QVERIFY(core::hashPassword(password) != hash);  // a new salt every time
    }

    void noOrDamagedHashMatchesNothing() {
        QVERIFY(!core::passwordMatches(QString(), QString()));
        QVERIFY(!core::passwordMatches(QString(), "592"));
        // An empty hash, the initial hash cut short by four characters, and a plain password
        // stored as if it were a hash all fail; only the complete constant matches.
        QVERIFY(!core::passwordMatches(core::kInitialPasswordHash.chopped(4), "592"));
        QVERIFY(!core::passwordMatches("592", "592"));  // a plain password is no hash
        QVERIFY(core::passwordMatches(core::kInitialPasswordHash, core::kInitialPassword));
        // An employee without a password is recognised by an empty one, and only by it.
        QVERIFY(shell::passwordAccepted(QString(), QString()));
        QVERIFY(!shell::passwordAccepted(QString(), "592"));
    }

    void loginAsksForANewPassword_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("operatorCode");
        // Each row gives the outcome, the message and the operator code the data module holds
        // afterwards; an employee without a password who types something is refused, not asked for
        // a new one.
        QTest::newRow("initial password of sa") << "sa" << "592" << Outcome::MustSetPassword << kInitialReason << "001";
        QTest::newRow("no password, empty typed") << "ww" << "" << Outcome::MustSetPassword << kNoPasswordReason
                                                  << "003";
        QTest::newRow("no password, one typed") << "ww" << "x" << Outcome::WrongPassword << kWrongPassword << "";
        QTest::newRow("reset, right password") << "zl" << "Tmp#4411" << Outcome::MustSetPassword << kResetReason
                                               << "004";
        QTest::newRow("reset, wrong password") << "zl" << "tmp#4411" << Outcome::WrongPassword << kWrongPassword
                                               << "";
        QTest::newRow("own password") << "ls" << "Abc#7731" << Outcome::Accepted << "" << "002";
    }
    // The decision is the login's: the operator is known, but the login is recorded only
    // once the new password is set.
    void loginAsksForANewPassword() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(Outcome, outcome);
        QFETCH(QString, message);
        QFETCH(QString, operatorCode);
        ProgramFixture fixture;
        addEmployees(fixture);
        shell::LoginCheck check(fixture.dm());
        // An empty result from openAccountSet means the set opened without error.
        QVERIFY(check.openAccountSet().isEmpty());
        const shell::LoginCheck::Result result = check.attempt(name, typed, true);
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.message, message);
        QCOMPARE(fixture.dm().OperatorCode, operatorCode);
        // Only a refused attempt adds to wrongPasswords; only an accepted one writes cs and puts
        // the password in the secret store.
        QCOMPARE(check.wrongPasswords(), outcome == Outcome::WrongPassword ? 1 : 0);
        QCOMPARE(loginKey(fixture, "cs"), outcome == Outcome::Accepted ? QStringLiteral("1") : QStringLiteral("<none>"));
        QCOMPARE(fixture.passwords().entries().isEmpty(), outcome != Outcome::Accepted);
    }

    void newPasswordIsCheckedAndEndsTheLogin_data() {
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<QString>("message");
        // The rows follow the checks of setNewPassword: empty, repetition differs, equal to the
        // password just typed, then accepted.
        QTest::newRow("empty") << "" << "" << "新密码不能为空！";
        QTest::newRow("repetition differs") << "New#9902" << "new#9902" << "新密码与验证密码不一致！";
        QTest::newRow("the password just typed") << "Tmp#4411" << "Tmp#4411" << "新密码不能与原密码相同！";
        QTest::newRow("taken") << "New#9902" << "New#9902" << "密码修改成功！";
    }
    void newPasswordIsCheckedAndEndsTheLogin() {
        QFETCH(QString, newPassword);
        QFETCH(QString, repeated);
        QFETCH(QString, message);
        ProgramFixture fixture;
        addEmployees(fixture);
        shell::LoginCheck check(fixture.dm());
        QVERIFY(check.openAccountSet().isEmpty());
        // A MustSetPassword attempt leaves the check waiting for setNewPassword.
        QCOMPARE(check.attempt("zl", "Tmp#4411", true).outcome, Outcome::MustSetPassword);
        const shell::PasswordChange change = check.setNewPassword(newPassword, repeated);
        QCOMPARE(change.message, message);
        const bool taken = message == QStringLiteral("密码修改成功！");
        QCOMPARE(change.changed, taken);
        // On refusal the old password still matches and GGMM stays 'T'; on success the mark is
        // cleared, user and cs are written, and the store keeps the new password under the login
        // name.
        const QString stored = taken ? newPassword : QStringLiteral("Tmp#4411");
        QVERIFY(core::passwordMatches(hashOf(fixture, "zl"), stored));
        QCOMPARE(fixture.scalar("select GGMM from BM_YG where BM='004'").toString(), taken ? QString() : "T");
        QCOMPARE(loginKey(fixture, "user"), taken ? QStringLiteral("zl") : QStringLiteral("<none>"));
        QCOMPARE(loginKey(fixture, "cs"), taken ? QStringLiteral("1") : QStringLiteral("<none>"));
        const QMap<QString, QString> kept = taken ? QMap<QString, QString>{{"zl", newPassword}} : QMap<QString, QString>{};
        QCOMPARE(fixture.passwords().entries(), kept);

        // A fresh LoginCheck sees only what was stored: the new password is accepted directly, or
        // after a refusal the login still must set one.
        shell::LoginCheck next(fixture.dm());
        QCOMPARE(next.attempt("zl", stored, true).outcome, taken ? Outcome::Accepted : Outcome::MustSetPassword);
    }

    void newPasswordWithoutALoginWaitingForItIsAFault() {
        ProgramFixture fixture;
        addEmployees(fixture);
        shell::LoginCheck check(fixture.dm());
        // setNewPassword throws std::logic_error when no MustSetPassword attempt is waiting, also
        // after an accepted one, and the stored hash stays unchanged.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, check.setNewPassword("New#9902", "New#9902"));
        QCOMPARE(check.attempt("ls", "Abc#7731", true).outcome, Outcome::Accepted);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, check.setNewPassword("New#9902", "New#9902"));
        QVERIFY(core::passwordMatches(hashOf(fixture, "ls"), "Abc#7731"));
    }

    void everyReasonLeadsToTheSameWindow_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("operatorName");
        // Each row names a cause of a new password and the operator name the window title must
        // carry.
        QTest::newRow("initial password of sa") << "sa" << "592" << kInitialReason << "系统管理员";
        QTest::newRow("no password") << "ww" << "" << kNoPasswordReason << "王五";
        QTest::newRow("reset by an admin") << "zl" << "Tmp#4411" << kResetReason << "赵六";
    }
    // The login window opens the password window at once; the operator logs in with the new
    // password set, and the next start offers it and logs in without the window.
    void everyReasonLeadsToTheSameWindow() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        QFETCH(QString, operatorName);
        ProgramFixture fixture;
        addEmployees(fixture);
        ScriptedDialogs dialogs;
        QString shownReason;
        QString caption;
        bool oldPasswordAsked = true;
        // The script records what the window shows before typing, then completes it through
        // typeNewPassword.
        dialogs.runNextModal([&](QDialog& window) {
            auto& newPassword = static_cast<shell::Tggmm&>(window);
            shownReason = newPassword.Label_Reason->text();
            caption = window.windowTitle();
            oldPasswordAsked = !newPassword.LabeledEdit_OLD->isHidden();
            return typeNewPassword("New#9902")(window);
        });
        {
            shell::Tdl login(fixture.dm());
            tryLogin(login, name, typed);
            QCOMPARE(login.result(), int(QDialog::Accepted));
        }
        QCOMPARE(dialogs.modalWindows(), QStringList{"Tggmm"});
        QVERIFY2(shownReason.startsWith(reason), qPrintable(shownReason));
        QVERIFY(shownReason.contains("退 出"));
        QCOMPARE(caption, "修改密码 :" + operatorName);
        // The old password field is hidden, since the login has just checked the old password.
        QVERIFY(!oldPasswordAsked);
        QCOMPARE(dialogs.texts(), QStringList{"密码修改成功！"});
        QCOMPARE(fixture.dm().OperatorName, operatorName);
        QCOMPARE(loginKey(fixture, "cs"), QStringLiteral("1"));
        QVERIFY(core::passwordMatches(hashOf(fixture, name), "New#9902"));

        dialogs.clear();
        // The second window is prefilled with the name and new password; accepting it needs
        // neither a modal window nor a message, so the new password mark is gone.
        shell::Tdl next(fixture.dm());
        QCOMPARE(next.Edit1->text(), name);
        QCOMPARE(next.Edit2->text(), QStringLiteral("New#9902"));
        next.BitBtn4Click();
        QCOMPARE(next.result(), int(QDialog::Accepted));
        QVERIFY(dialogs.modalWindows().isEmpty());
        QVERIFY(dialogs.messages().isEmpty());
    }

    void leavingTheNewPasswordWindowAbandonsTheLogin_data() {
        QTest::addColumn<Leave>("way");
        QTest::newRow("退 出") << Leave::QuitButton;
        QTest::newRow("Esc") << Leave::Escape;
        QTest::newRow("close box") << Leave::CloseBox;
    }
    void leavingTheNewPasswordWindowAbandonsTheLogin() {
        QFETCH(Leave, way);
        ProgramFixture fixture;
        ScriptedDialogs dialogs;
        dialogs.runNextModal(leaveBy(way));
        shell::Tdl login(fixture.dm());
        // The spy counts rejections of the login window: one, however the new password window was
        // left.
        QSignalSpy rejected(&login, &QDialog::rejected);
        tryLogin(login, "sa", "592");
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(dialogs.modalWindows(), QStringList{"Tggmm"});
        QVERIFY(dialogs.messages().isEmpty());
        // Nothing of the abandoned login is stored: the initial password still matches, cs is
        // absent, and the secret store is empty.
        QVERIFY(core::passwordMatches(hashOf(fixture, "sa"), "592"));
        QCOMPARE(loginKey(fixture, "cs"), QStringLiteral("<none>"));
        QVERIFY(fixture.passwords().entries().isEmpty());
    }

    // The refusals of the window leave it open for the next try.
    void newPasswordWindowRefusesAndStaysOpen() {
        ProgramFixture fixture;
        ScriptedDialogs dialogs;
        bool openAfterRefusals = false;
        dialogs.runNextModal([&](QDialog& window) {
            auto& newPassword = static_cast<shell::Tggmm&>(window);
            // An empty password, then the initial one again, are both refused; the window must
            // still be visible with result Rejected.
            for (const char* tried : {"", "592"}) {
                newPassword.LabeledEdit_NEW->setText(tried);
                newPassword.LabeledEdit_V->setText(tried);
                newPassword.BitBtn1->click();
            }
            openAfterRefusals = window.isVisible() && window.result() == QDialog::Rejected;
            return typeNewPassword("Sa#2026")(window);
        });
        shell::Tdl login(fixture.dm());
        tryLogin(login, "sa", "592");
        QVERIFY(openAfterRefusals);
        // The messages come in order: the two refusals, then the success.
        QCOMPARE(dialogs.texts(), QStringList({"新密码不能为空！", "新密码不能与原密码相同！", "密码修改成功！"}));
        QCOMPARE(login.result(), int(QDialog::Accepted));
    }

    void hintShowsWhileSaHasTheInitialPassword_data() {
        // An empty password column leaves MMSL as the fixture created it.
        QTest::addColumn<QString>("password");  // what sa gets; empty: as a new account set has it
        QTest::addColumn<QString>("login");     // the login name of employee 001
        QTest::addColumn<bool>("shown");
        QTest::newRow("new account set") << "" << "sa" << true;
        QTest::newRow("password changed") << "Sa#2026" << "sa" << false;
        QTest::newRow("initial password set again") << "592" << "sa" << true;
        QTest::newRow("no sa") << "" << "boss" << false;
    }
    void hintShowsWhileSaHasTheInitialPassword() {
        QFETCH(QString, password);
        QFETCH(QString, login);
        QFETCH(bool, shown);
        ProgramFixture fixture;
        if (!password.isEmpty())
            fixture.connection().execute("update BM_YG set MMSL=:hash where BM='001'",
                                         {{"hash", core::hashPassword(password)}});
        // Renaming employee 001 shows that the hint follows the login name as well as the hash.
        fixture.connection().execute("update BM_YG set DLMC=:login where BM='001'", {{"login", login}});
        ScriptedDialogs dialogs;
        shell::Tdl window(fixture.dm());
        // Label3 shows only while employee 001 is named sa and still has the initial password; its
        // text never changes.
        QCOMPARE(!window.Label3->isHidden(), shown);
        QCOMPARE(window.Label3->text(), QStringLiteral("初始密码：登录名称用\"sa\"，登录密码是592"));
    }

    void defaultIniNeverHoldsAPassword_data() {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<bool>("store");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("newPassword");  // what the new password window takes; empty: not reached or left
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("remembered");   // what the next login window offers
        // Sixteen rows: two choices of remember times two of store times four paths; addRow builds
        // the row name from the three parts.
        for (const bool remember : {true, false})
            for (const bool store : {true, false}) {
                const auto row = [&](const char* path) -> QTestData& {
                    return QTest::addRow("%s, %s, %s", path, remember ? "remembered" : "not remembered",
                                         store ? "secret store" : "no secret store");
                };
                // A password is kept for the next login only when the box is checked and a store
                // is there.
                const bool kept = remember && store;
                row("accepted") << remember << store << "ls" << "Abc#7731" << "" << true << (kept ? "Abc#7731" : "");
                row("wrong password") << remember << store << "ls" << "Abc#7777" << "" << false << "";
                row("new password set") << remember << store << "zl" << "Tmp#4411" << "New#9902" << true
                                        << (kept ? "New#9902" : "");
                row("new password window left") << remember << store << "zl" << "Tmp#4411" << "" << false << "";
            }
    }
    // Default.ini is left by an older version with a password in it: after the login it holds
    // none, whatever the path; the secret store keeps exactly what the next login offers.
    void defaultIniNeverHoldsAPassword() {
        QFETCH(bool, remember);
        QFETCH(bool, store);
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, newPassword);
        QFETCH(bool, loggedIn);
        QFETCH(QString, remembered);
        ProgramFixture fixture;
        addEmployees(fixture);
        const QString ini = fixture.dm().settings().filePath();
        QFile older(ini);
        QVERIFY(older.open(QIODevice::WriteOnly));
        // An older Default.ini with a password under mm, other [dl] keys, an unrelated [xsd]
        // section and CRLF line ends.
        older.write("[dl]\r\nuser=ls\r\nmm=Old#5150\r\nbcmm=T\r\ncs=3\r\n[xsd]\r\nyl=T\r\n");
        older.close();
        // Switches the fixture's secret store on or off for this row.
        fixture.passwords().setAvailable(store);
        ScriptedDialogs dialogs;
        const bool reachesWindow = name == QStringLiteral("zl");
        // Only zl reaches the new password window, so only then is a script queued, before the
        // login runs.
        if (reachesWindow)
            dialogs.runNextModal(newPassword.isEmpty() ? leaveBy(Leave::QuitButton) : typeNewPassword(newPassword));
        {
            // The braces destroy the login window before the file is read.
            shell::Tdl login(fixture.dm());
            QCOMPARE(login.CheckBox1->toolTip(), store ? QString() : kNoSecretStore);
            login.CheckBox1->setChecked(remember);
            tryLogin(login, name, typed);
        }
        const QString text = fileText(ini);
        // Besides the missing mm key, the raw text is searched for every password; empty ones are
        // skipped because QString::contains with an empty string is always true.
        QVERIFY2(!ini::IniFile(ini).contains("dl", "mm"), qPrintable(text));
        for (const QString& password : {typed, newPassword, QStringLiteral("Old#5150")})
            QVERIFY2(password.isEmpty() || !text.contains(password), qPrintable(text));
        QVERIFY(text.contains("yl=T"));  // the rest of the file stays

        // The store holds exactly the pair the next login offers, or nothing.
        const QMap<QString, QString> kept =
            remembered.isEmpty() ? QMap<QString, QString>{} : QMap<QString, QString>{{name, remembered}};
        QCOMPARE(fixture.passwords().entries(), kept);
        dialogs.clear();
        shell::Tdl next(fixture.dm());
        // After a refused login the next window still shows ls and a checked box, as the older
        // file left them.
        QCOMPARE(next.Edit1->text(), loggedIn ? name : QStringLiteral("ls"));
        QCOMPARE(next.Edit2->text(), remembered);
        QCOMPARE(next.CheckBox1->isChecked(), loggedIn ? remember : true);
    }

    // Only the last login is remembered: another's password goes when a different name logs in.
    void secretStoreKeepsOnlyTheLastLogin() {
        ProgramFixture fixture;
        addEmployees(fixture);
        fixture.addEmployee("005", "孙七", "sq", "Sq#6060");
        // ls is recorded first, so the test can see its entry go.
        core::RememberedLogin(fixture.dm().settings(), fixture.passwords()).recordLogin("ls", "Abc#7731", true);
        ScriptedDialogs dialogs;
        shell::Tdl login(fixture.dm());
        login.CheckBox1->setChecked(true);
        tryLogin(login, "sq", "Sq#6060");
        QCOMPARE(login.result(), int(QDialog::Accepted));
        // sq's login replaces the store's contents: only sq's entry is left.
        QCOMPARE(fixture.passwords().entries(), (QMap<QString, QString>{{"sq", "Sq#6060"}}));
    }

    // Logins, wrong passwords and the new password set at a login are in the operation log,
    // never the password itself.
    void loginsAreLogged() {
        ProgramFixture fixture;
        addEmployees(fixture);
        shell::LoginCheck check(fixture.dm());
        QCOMPARE(check.openAccountSet(), QString());
        // The third argument is false here, unlike the other tests.
        QCOMPARE(check.attempt("ls", "wrong", false).outcome, shell::LoginCheck::Outcome::WrongPassword);
        QCOMPARE(check.attempt("ls", "Abc#7731", false).outcome, shell::LoginCheck::Outcome::Accepted);
        QCOMPARE(check.attempt("zl", "Tmp#4411", false).outcome, shell::LoginCheck::Outcome::MustSetPassword);
        QVERIFY(check.setNewPassword("Zl#2026", "Zl#2026").changed);
        // Ordering by rowid gives the log rows in insertion order; the refused attempt is logged
        // under the code and name of ls as well.
        QCOMPARE(fixture.scalar("select group_concat(DZ||' '||CZYBM||' '||CZYMC, ',') from (select * from GG_RZ order by rowid)")
                     .toString(),
                 QStringLiteral("登录失败 002 李四,登录 002 李四,登录 004 赵六,修改密码 004 赵六"));
        // QZ and HZ, joined, never contain either password, so the passwords are not written into
        // these columns.
        QCOMPARE(fixture.scalar("select count(*) from GG_RZ where QZ||HZ like '%Tmp#4411%' or QZ||HZ like '%Zl#2026%'").toInt(), 0);
    }

    // The remembered password goes with the remembered name: typing another name empties it.
    void rememberedPasswordGoesWithItsName() {
        ProgramFixture fixture;
        addEmployees(fixture);
        core::RememberedLogin(fixture.dm().settings(), fixture.passwords()).recordLogin("ls", "Abc#7731", true);
        ScriptedDialogs dialogs;
        shell::Tdl login(fixture.dm());
        // The window starts with the remembered name and its password.
        QCOMPARE(login.Edit1->text(), QStringLiteral("ls"));
        QCOMPARE(login.Edit2->text(), QStringLiteral("Abc#7731"));
        login.Edit1->setFocus();
        login.Edit1->selectAll();
        // Typing another name over the remembered one empties the remembered password.
        QTest::keyClicks(login.Edit1, "sa");
        QCOMPARE(login.Edit2->text(), QString());
        QTest::keyClicks(login.Edit2, "typed");
        // A password the operator typed survives a later edit of the name; only the remembered one
        // is cleared.
        QTest::keyClick(login.Edit1, Qt::Key_Backspace);
        QCOMPARE(login.Edit2->text(), QStringLiteral("typed"));
    }

    void olderAccountSetsGetHashesAsTheyOpen_data() {
        QTest::addColumn<bool>("restored");
        QTest::newRow("opened by the login") << false;
        QTest::newRow("restored from a backup") << true;
    }
    // An older account set's passwords as typed become hashes at the first opening, whether
    // the login opens it or a restore puts it in place: every employee logs in with the
    // password they had, the plain one is gone, and an employee without one sets one.
    void olderAccountSetsGetHashesAsTheyOpen() {
        QFETCH(bool, restored);
        ProgramFixture fixture;
        QTemporaryDir elsewhere;
        // The older set lives in its own temporary directory, apart from the fixture's account
        // set.
        const QString older = elsewhere.filePath("older.bak");
        makeOlderAccountSet(older);
        if (restored) {
            // The restore path converts the passwords during restoreFrom, so no openAccountSet
            // call is needed.
            shell::AccountSetFiles files(fixture.dm());
            QCOMPARE(files.restoreFrom(older, QDateTime::currentDateTime()).result,
                     shell::AccountSetFiles::RestoreResult::Restored);
        } else {
            // The login path closes the connection and replaces the file, leaving the conversion
            // to openAccountSet.
            fixture.connection().close();
            QVERIFY(QFile::remove(fixture.dm().accountSetPath()));
            QVERIFY(QFile::copy(older, fixture.dm().accountSetPath()));
        }
        shell::LoginCheck check(fixture.dm());
        if (!restored)
            QCOMPARE(check.openAccountSet(), QString());
        // Opening raises the layout to kAccountSetLayout, empties every MM and gives all three
        // employees the role 管理员, so ls logs in as admin.
        QCOMPARE(shell::layoutOf(fixture.connection()), shell::kAccountSetLayout);
        QCOMPARE(fixture.scalar("select count(*) from BM_YG where MM is not null").toInt(), 0);
        QCOMPARE(fixture.scalar("select count(*) from BM_YG where JS='管理员'").toInt(), 3);
        QVERIFY(core::passwordMatches(hashOf(fixture, "ls"), "secret"));

        QCOMPARE(check.attempt("ls", "secret", true).outcome, Outcome::Accepted);
        QVERIFY(fixture.dm().OperatorIsAdmin);
        // Case still matters after the conversion.
        QCOMPARE(check.attempt("ls", "Secret", true).outcome, Outcome::WrongPassword);
        QCOMPARE(check.attempt("ww", "", true).outcome, Outcome::MustSetPassword);
        // A password-less employee and sa with the initial password must both set a new password.
        QCOMPARE(check.attempt("sa", "592", true).outcome, Outcome::MustSetPassword);
    }

    // An account set made before the layout was kept that lacks a column of its time waits
    // for the upgrade window, which needs an operator: its passwords become hashes as it
    // opens all the same, so its employees log in with theirs. The upgrade window's run
    // then brings the rest and keeps the roles given meanwhile.
    void olderAccountSetAwaitingTheUpgradeWindowLogsIn() {
        ProgramFixture fixture;
        fixture.connection().close();
        QVERIFY(QFile::remove(fixture.dm().accountSetPath()));
        // A TP column missing from BM_SP plus layout 0 leaves the set waiting for the upgrade
        // window.
        makeOlderAccountSet(fixture.dm().accountSetPath(), "ALTER TABLE BM_SP DROP COLUMN TP; PRAGMA user_version=0;");
        shell::LoginCheck check(fixture.dm());
        QCOMPARE(check.openAccountSet(), QString());
        // The layout stays 0 after opening, while the passwords are hashed all the same.
        QCOMPARE(shell::layoutOf(fixture.connection()), 0);
        QCOMPARE(fixture.scalar("select count(*) from BM_YG where MM is not null").toInt(), 0);
        QCOMPARE(check.attempt("ls", "secret", true).outcome, Outcome::Accepted);
        QVERIFY(fixture.dm().OperatorIsAdmin);
        QCOMPARE(check.attempt("ww", "", true).outcome, Outcome::MustSetPassword);

        // A role given while the upgrade waits must survive the upgrade list.
        fixture.execute("update BM_YG set JS='店员' where DLMC='ls'");
        // listRanWhole confirms that every statement of the list ran.
        QVERIFY(shell::listRanWhole(shell::runUpgradeList(fixture.connection(), shell::upgradeStatements())));
        QCOMPARE(shell::layoutOf(fixture.connection()), shell::kAccountSetLayout);
        QCOMPARE(fixture.scalar("select JS from BM_YG where DLMC='ls'").toString(), QStringLiteral("店员"));
        QVERIFY(core::passwordMatches(hashOf(fixture, "ls"), "secret"));

        fixture.connection().close();
        // A fresh check reopens the set after the connection closed; ls, now 店员, is no longer
        // admin.
        shell::LoginCheck next(fixture.dm());
        QCOMPARE(next.openAccountSet(), QString());
        QCOMPARE(next.attempt("ls", "secret", true).outcome, Outcome::Accepted);
        QVERIFY(!fixture.dm().OperatorIsAdmin);
    }
};

// Supplies main and runs every slot; the moc include is needed for the Q_OBJECT class defined in
// this file.
QTEST_MAIN(TestPasswords)
#include "test_passwords.moc"
