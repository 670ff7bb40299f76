#include "core/Passwords.h"
#include "core/DataModule.h"
#include "core/RememberedLogin.h"
#include "shell/InitialiseWindow.h"
#include "shell/Login.h"
#include "shell/PasswordWindow.h"
#include "shell/StatementList.h"
#include "shell/UpgradeWindow.h"
#include "shell/WindowSupport.h"
#include "sql/Query.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Returns the table's column names in column order, so a caller can compare the list before and
// after an upgrade and see columns appended at the end.
QStringList columnsOf(ProgramFixture& fixture, const QString& table) {
    QStringList names;
    sql::Query query(fixture.connection(), QStringLiteral("select name from pragma_table_info('%1')").arg(table));
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// The table name is joined into the query text as given.
int rows(ProgramFixture& fixture, const QString& table) {
    return fixture.scalar("select count(*) from " + table).toInt();
}

// Expected marks when every entry succeeded, e.g. allMarked(3) gives {true, true, true}.
QList<bool> allMarked(qsizetype count) {
    return QList<bool>(count, true);
}

// Two products with stock, a category, and an order with a line of each product.
void addBusiness(ProgramFixture& fixture) {
    // The last two numbers are what the tests later read back as KCSL 5 and JCSL 2 for product 01.
    fixture.addProduct("01", "婚纱", 100, 500, 5, 2);
    fixture.addProduct("02", "相机", 50, 800, 3, 1);
    fixture.execute("insert into BM_SPLB(BM,MC) values ('01','服装')");
    // Both lines below belong to this one order; their SL values 2 and 3 are what quantities()
    // later reports as "01=2" and "02=3".
    fixture.execute("insert into XSD_ZB(ID,RQ) values ('2026121300100001',#2026-12-13#)");
    fixture.execute("insert into XSD_MX(ID,SPBM,SL,KCSL) values ('2026121300100001','01',2,5)");
    fixture.execute("insert into XSD_MX(ID,SPBM,SL,KCSL) values ('2026121300100001','02',3,3)");
}

// The older layout: no picture and stock columns on products, lines without stock, days
// and rent total.
void makeOlderLayout(ProgramFixture& fixture) {
    // Removes the six columns the upgrade statements must add back: TP, KCSL and JCSL from BM_SP,
    // and KCSL, ZZJ and TS from XSD_MX.
    for (const char* column : {"TP", "KCSL", "JCSL"})
        fixture.connection().executeNative(QStringLiteral("ALTER TABLE BM_SP DROP COLUMN %1").arg(column));
    for (const char* column : {"KCSL", "ZZJ", "TS"})
        fixture.connection().executeNative(QStringLiteral("ALTER TABLE XSD_MX DROP COLUMN %1").arg(column));
    // Only BM and MC are filled because the other product columns are gone; the upgrade test then
    // expects both rows to end with KCSL and JCSL equal to 0.
    fixture.execute("insert into BM_SP(BM,MC) values ('01','婚纱')");
    fixture.execute("insert into BM_SP(BM,MC) values ('02','相机')");
    fixture.execute("insert into XSD_MX(ID,SPBM,SL) values ('2026121300100001','01',2)");
    fixture.execute("insert into XSD_MX(ID,SPBM,SL) values ('2026121300100001','02',3)");
}

// Gives "SPBM=SL" pairs sorted by SPBM, e.g. {"01=2", "02=3"} after addBusiness, to show SL values
// survive an upgrade.
QStringList quantities(ProgramFixture& fixture) {
    QStringList values;
    sql::Query query(fixture.connection(), "select SPBM, SL from XSD_MX order by SPBM");
    while (query.next())
        values << query.value(0).toString() + '=' + query.value(1).toString();
    return values;
}

} // namespace

// QTEST_MAIN runs each private slot as a test, and each slot with a _data partner once per data
// row.
class TestMaintenance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // BitBtn3 runs the hidden CheckListBox1 entries. The entries are two deletes and an empty
    // entry, and the empty entry is still marked. The deletes clear the order tables while BM_SP,
    // BM_SPLB and product 01's KCSL and JCSL stay as seeded.
    void initialiseDocumentsKeepsProductsAndStock() {
        ProgramFixture fixture;
        addBusiness(fixture);
        ScriptedDialogs dialogs;
        shell::TCSH window(fixture.dm());
        QCOMPARE(shell::checkListEntries(window.CheckListBox1),
                 QStringList({"delete from xsd_zb", "delete from xsd_mx", ""}));
        QVERIFY(window.CheckListBox1->isHidden());
        window.BitBtn3->click();
        QCOMPARE(rows(fixture, "XSD_ZB"), 0);
        QCOMPARE(rows(fixture, "XSD_MX"), 0);
        QCOMPARE(rows(fixture, "BM_SP"), 2);
        QCOMPARE(rows(fixture, "BM_SPLB"), 1);
        QCOMPARE(fixture.scalar("select KCSL from BM_SP where BM='01'").toDouble(), 5.0);
        QCOMPARE(fixture.scalar("select JCSL from BM_SP where BM='01'").toDouble(), 2.0);
        QCOMPARE(shell::checkListMarks(window.CheckListBox1), allMarked(3));
        // Exactly one message, the success text, follows the run.
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.lastText(), QStringLiteral("帐套初始化成功！"));
        QCOMPARE(dialogs.messages().first().caption, QStringLiteral("提示："));
    }

    // BitBtn4 clears all four business and base tables but keeps one BM_YG row, one BM_GSXX row
    // and every GG_DJ row. Afterwards sa with 592 still logs in, but must set a new password
    // first.
    void initialiseAllKeepsTheOperators() {
        ProgramFixture fixture;
        addBusiness(fixture);
        const int printFormats = rows(fixture, "GG_DJ");
        ScriptedDialogs dialogs;
        shell::TCSH window(fixture.dm());
        QCOMPARE(window.windowTitle(), QStringLiteral("帐套初始化"));
        QCOMPARE(window.Label1->text(), QStringLiteral("初始化前请先备份好，以免数据丢失！"));
        QCOMPARE(window.BitBtn4->text(), QStringLiteral("初始化所有数据（包括业务单据和基础资料）"));
        window.BitBtn4->click();
        for (const char* table : {"XSD_ZB", "XSD_MX", "BM_SP", "BM_SPLB"})
            QCOMPARE(rows(fixture, table), 0);
        QCOMPARE(rows(fixture, "BM_YG"), 1);
        QCOMPARE(rows(fixture, "BM_GSXX"), 1);
        QCOMPARE(rows(fixture, "GG_DJ"), printFormats);
        QCOMPARE(shell::checkListMarks(window.CheckListBox2), allMarked(4));
        QCOMPARE(dialogs.lastText(), QStringLiteral("帐套初始化！"));
        shell::LoginCheck login(fixture.dm());
        // An empty result from openAccountSet is what the test takes as the account set opening
        // without error.
        QVERIFY(login.openAccountSet().isEmpty());
        QCOMPARE(login.attempt("sa", "592", true).outcome, shell::LoginCheck::Outcome::MustSetPassword);
        QVERIFY(login.setNewPassword("new", "new").changed);  // the initial password asks for a new one first
    }

    // runStatementList marks each entry on its own. A failure such as a missing table or an
    // incomplete update gives false, and the run carries on. A blank entry gives true, and the
    // delete in between still takes effect.
    void failingEntryIsUnmarkedAndTheRunGoesOn() {
        ProgramFixture fixture;
        addBusiness(fixture);
        const QList<bool> marks = shell::runStatementList(
            fixture.connection(), {"delete from NO_SUCH_TABLE", "delete from xsd_zb", "  ", "update BM_SP set"});
        QCOMPARE(marks, QList<bool>({false, true, true, false}));
        QCOMPARE(rows(fixture, "XSD_ZB"), 0);
    }

    // A run in which an entry failed says so; its success text would hide the failure.
    void partialRunIsNoSuccess_data() {
        // The column names the window the row drives, either TCSH or Tup; both must show the same
        // warning.
        QTest::addColumn<QString>("window");
        QTest::newRow("initialise documents") << "TCSH";
        QTest::newRow("upgrade") << "Tup";
    }
    void partialRunIsNoSuccess() {
        QFETCH(QString, window);
        ProgramFixture fixture;
        addBusiness(fixture);
        ScriptedDialogs dialogs;
        if (window == "TCSH") {
            // The trigger aborts any delete on XSD_MX, so only the second entry fails: {true,
            // false, true}. That is one failure, which is the count the warning text holds.
            fixture.connection().executeNative(
                "CREATE TRIGGER keep_lines BEFORE DELETE ON XSD_MX BEGIN SELECT RAISE(ABORT,'x'); END");
            shell::TCSH initialise(fixture.dm());
            initialise.BitBtn3->click();
            QCOMPARE(shell::checkListMarks(initialise.CheckListBox1), QList<bool>({true, false, true}));
        } else {
            shell::Tup upgrade(fixture.dm());
            // Memo1's lines replace the built-in upgrade statements; the first targets a missing
            // table and fails, so again one entry is unmarked.
            upgrade.Memo1->setPlainText("ALTER TABLE NO_SUCH_TABLE ADD X numeric\nALTER TABLE BM_SP ADD Y numeric");
            upgrade.BitBtn3->click();
            QCOMPARE(shell::checkListMarks(upgrade.CheckListBox1), QList<bool>({false, true}));
        }
        QCOMPARE(dialogs.texts(),
                 QStringList{"有 1 项没有执行成功（未打勾的项目），帐套没有全部完成，请检查后重试！"});
        // The partial run is reported with a warning icon under the usual caption.
        QCOMPARE(dialogs.messages().first().icon, ui::Icon::Warning);
        QCOMPARE(dialogs.messages().first().caption, QStringLiteral("提示："));
    }

    // upgradeStatements has seven entries, all marked on the older layout. Every dropped column is
    // back, both products have KCSL and JCSL equal to 0 rather than null, and XSD_MX keeps its SL
    // values.
    void upgradeOfTheOlderLayout() {
        ProgramFixture fixture;
        makeOlderLayout(fixture);
        ScriptedDialogs dialogs;
        shell::Tup window(fixture.dm());
        window.BitBtn3->click();
        QCOMPARE(shell::checkListEntries(window.CheckListBox1), shell::upgradeStatements());
        QCOMPARE(shell::checkListMarks(window.CheckListBox1), allMarked(7));
        QCOMPARE(dialogs.lastText(), QStringLiteral("帐套升级成功！"));
        QCOMPARE(dialogs.messages().first().caption, QStringLiteral("提示："));
        for (const char* column : {"TP", "KCSL", "JCSL"})
            QVERIFY2(columnsOf(fixture, "BM_SP").contains(column), column);
        // SL was never dropped; it is listed to confirm it is still there.
        for (const char* column : {"KCSL", "ZZJ", "TS", "SL"})
            QVERIFY2(columnsOf(fixture, "XSD_MX").contains(column), column);
        QCOMPARE(fixture.scalar("select count(*) from BM_SP where KCSL=0 and JCSL=0").toInt(), 2);
        QCOMPARE(quantities(fixture), QStringList({"01=2", "02=3"}));  // a column added back keeps its values
    }

    // Running the upgrade twice on the current layout marks all seven entries both times. Both
    // column lists stay identical in order, so adds of existing columns are skipped rather than
    // failing or rebuilding the table.
    void upgradeOfTheCurrentLayoutLosesNothing() {
        ProgramFixture fixture;
        addBusiness(fixture);
        const QStringList productColumns = columnsOf(fixture, "BM_SP");
        const QStringList lineColumns = columnsOf(fixture, "XSD_MX");
        ScriptedDialogs dialogs;
        shell::Tup window(fixture.dm());
        window.BitBtn3Click();
        window.BitBtn3Click();  // and once more
        QCOMPARE(shell::checkListMarks(window.CheckListBox1), allMarked(7));
        QCOMPARE(columnsOf(fixture, "BM_SP"), productColumns);
        QCOMPARE(columnsOf(fixture, "XSD_MX"), lineColumns);
        QCOMPARE(quantities(fixture), QStringList({"01=2", "02=3"}));
        QCOMPARE(fixture.scalar("select KCSL from BM_SP where BM='01'").toDouble(), 5.0);
    }

    void upgradeLeavesOutOnlyWhatIsThere_data() {
        // Each row gives the upgrade entries, their expected marks, the BM_SP columns expected to
        // be appended, and the columns that must be absent afterwards.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QList<bool>>("marks");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("gone");
        // KCSL already exists, so only NEWA is appended and the statement still counts as a
        // success.
        QTest::newRow("partly present: only the missing column is added")
            << QStringList({"alter table BM_SP add KCSL numeric, NEWA decimal(18,2)"}) << QList<bool>({true})
            << QStringList({"NEWA"}) << QStringList();
        // NEWB is added and then dropped, so the drop runs and NEWB ends up absent.
        QTest::newRow("a drop not added back runs")
            << QStringList({"alter table BM_SP add NEWB numeric", "ALTER TABLE BM_SP DROP COLUMN NEWB"})
            << QList<bool>({true, true}) << QStringList() << QStringList({"NEWB"});
        // Dropping a column that is not there is marked as done and changes no columns.
        QTest::newRow("a drop of a missing column is done")
            << QStringList({"alter table BM_SP drop column NOPE"}) << QList<bool>({true}) << QStringList()
            << QStringList();
        // "nothing" is no column of BM_SP, so the first update fails. The empty entry and the
        // conditional update both succeed.
        QTest::newRow("other statements run as written")
            << QStringList({"update BM_SP set nothing=1", "", "update BM_SP set kcsl=1-1 where kcsl is null"})
            << QList<bool>({false, true, true}) << QStringList() << QStringList();
    }
    void upgradeLeavesOutOnlyWhatIsThere() {
        QFETCH(QStringList, entries);
        QFETCH(QList<bool>, marks);
        QFETCH(QStringList, added);
        QFETCH(QStringList, gone);
        ProgramFixture fixture;
        addBusiness(fixture);
        const QStringList before = columnsOf(fixture, "BM_SP");
        QCOMPARE(shell::runUpgradeList(fixture.connection(), entries), marks);
        // Expects new columns appended after the existing ones, in statement order.
        QCOMPARE(columnsOf(fixture, "BM_SP"), before + added);
        for (const QString& column : gone)
            QVERIFY(!columnsOf(fixture, "BM_SP").contains(column));
        // Every row must leave product 01's KCSL at 5, the value addBusiness set.
        QCOMPARE(fixture.scalar("select KCSL from BM_SP where BM='01'").toDouble(), 5.0);
    }

    // Only Ctrl+F12 reveals the statements; the edited statements are what runs.
    void controlF12RevealsTheStatements() {
        // Panel2 holding the statements starts hidden, and plain F12 leaves it hidden. Ctrl+F12
        // sent to BitBtn3 shows it and makes the window taller. Memo1 then holds upgradeStatements
        // one per line, without wrapping.
        ProgramFixture fixture;
        ScriptedDialogs dialogs;
        shell::Tup window(fixture.dm());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.Panel2->isHidden());
        const int shortHeight = window.height();
        QTest::keyClick(&window, Qt::Key_F12);
        QVERIFY(window.Panel2->isHidden());
        QTest::keyClick(window.BitBtn3, Qt::Key_F12, Qt::ControlModifier);
        QVERIFY(window.Panel2->isVisible());
        QVERIFY(window.height() > shortHeight);
        QCOMPARE(window.Memo1->toPlainText().split('\n'), shell::upgradeStatements());
        QCOMPARE(window.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);

        // The trailing newline adds no entry, so two entries run: the add succeeds and "not a
        // statement" fails, giving {true, false}.
        window.Memo1->setPlainText("alter table BM_SP add NEWC numeric\nnot a statement\n");
        window.BitBtn3Click();
        QCOMPARE(shell::checkListEntries(window.CheckListBox1),
                 QStringList({"alter table BM_SP add NEWC numeric", "not a statement"}));
        QCOMPARE(shell::checkListMarks(window.CheckListBox1), QList<bool>({true, false}));
        QVERIFY(columnsOf(fixture, "BM_SP").contains("NEWC"));

        // Closing and showing again hides Panel2 once more.
        window.close();
        window.show();
        QVERIFY(window.Panel2->isHidden());  // each showing starts with the buttons only
    }

    void passwordChange_data() {
        // stored is the password MMSL must match after the attempt; every failing row keeps 592.
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("wrong old password") << "59" << "new" << "new" << "原密码错！" << "592";
        // A trailing blank makes the old password differ, so it counts as wrong.
        QTest::newRow("old password with a blank") << "592 " << "new" << "new" << "原密码错！" << "592";
        QTest::newRow("empty new password") << "592" << "" << "" << "新密码不能为空！" << "592";
        // The comparison of new and repeated passwords is case-sensitive.
        QTest::newRow("repetition differs") << "592" << "new" << "New" << "新密码与验证密码不一致！" << "592";
        // An apostrophe in the new password must reach the table and the remembered login
        // unchanged.
        QTest::newRow("changed") << "592" << "it's new" << "it's new" << "密码修改成功！" << "it's new";
    }
    void passwordChange() {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, repeated);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        ProgramFixture fixture;
        // Remembers sa with 592 so the test can check that the remembered password follows the
        // change.
        core::RememberedLogin(fixture.dm().settings(), fixture.passwords()).recordLogin("sa", "592", true);
        ScriptedDialogs dialogs;
        shell::Tggmm window(fixture.dm());
        window.LabeledEdit_OLD->setText(oldPassword);
        window.LabeledEdit_NEW->setText(newPassword);
        window.LabeledEdit_V->setText(repeated);
        window.BitBtn1->click();
        QCOMPARE(dialogs.texts(), QStringList({message}));
        QCOMPARE(dialogs.messages().first().caption, QStringLiteral("提示："));
        // After any attempt the password is checked through MMSL with passwordMatches, while MM
        // must be null.
        QVERIFY(core::passwordMatches(fixture.scalar("select MMSL from BM_YG where BM='001'").toString(), stored));
        QVERIFY(fixture.scalar("select MM from BM_YG where BM='001'").isNull());
        // The remembered password follows the change: the next start logs in with it (the
        // initial one asks for a new password first).
        QCOMPARE(fixture.passwords().entries(), (QMap<QString, QString>{{"sa", stored}}));
        // A second TDM_CS on the same program directory reads the saved settings as a fresh start
        // would, and the login user comes from those settings.
        core::TDM_CS nextStart(fixture.programDir());
        shell::LoginCheck check(nextStart);
        QCOMPARE(check.openAccountSet(), QString());
        // In the failing rows stored is 592, which equals kInitialPassword, so the next login must
        // ask for a new password; after a real change it is accepted.
        QCOMPARE(check.attempt(nextStart.settings().loginUser(), stored, true).outcome,
                 stored == core::kInitialPassword ? shell::LoginCheck::Outcome::MustSetPassword
                                                  : shell::LoginCheck::Outcome::Accepted);
        QCOMPARE(window.LabeledEdit_NEW->text(), newPassword);                   // fields keep their contents
    }

    // Another login remembered on this counter keeps its password.
    void passwordChangeLeavesAnotherRememberedLogin() {
        // Only wang is remembered. Changing the password still succeeds, and leaves wang as the
        // login user with the same remembered password; no entry for sa is added.
        ProgramFixture fixture;
        core::RememberedLogin(fixture.dm().settings(), fixture.passwords()).recordLogin("wang", "secret", true);
        ScriptedDialogs dialogs;
        shell::Tggmm window(fixture.dm());
        window.LabeledEdit_OLD->setText("592");
        window.LabeledEdit_NEW->setText("new");
        window.LabeledEdit_V->setText("new");
        window.BitBtn1->click();
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("密码修改成功！")});
        QCOMPARE(fixture.dm().settings().loginUser(), QStringLiteral("wang"));
        QCOMPARE(fixture.passwords().entries(), (QMap<QString, QString>{{"wang", "secret"}}));
    }

    void passwordWindowFields() {
        ProgramFixture fixture;
        ScriptedDialogs dialogs;
        shell::Tggmm window(fixture.dm());
        // Each field masks its text and stops at 12 characters: of the 16 typed, "1234567890ab"
        // remains.
        for (QLineEdit* edit : {window.LabeledEdit_OLD, window.LabeledEdit_NEW, window.LabeledEdit_V}) {
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
            QTest::keyClicks(edit, "1234567890abcdef");
            QCOMPARE(edit->text(), QStringLiteral("1234567890ab"));
        }
        // The labels are found by the edit's object name plus "Label".
        QCOMPARE(window.findChild<QLabel*>("LabeledEdit_OLDLabel")->text(), QStringLiteral("原 密 码："));
        QCOMPARE(window.findChild<QLabel*>("LabeledEdit_NEWLabel")->text(), QStringLiteral("新 密 码："));
        QCOMPARE(window.findChild<QLabel*>("LabeledEdit_VLabel")->text(), QStringLiteral("重新输入："));
        // The title is checked only after show(), which completes it with the operator's name;
        // Escape then hides the window.
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("修改密码 :系统管理员"));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isHidden());
    }

    // With the connection closed, pressing the button with only the old password filled shows
    // exactly one critical message. Its text must not be empty.
    void passwordChangeWithoutConnectionShowsTheEngineMessage() {
        ProgramFixture fixture;
        fixture.connection().close();
        ScriptedDialogs dialogs;
        shell::Tggmm window(fixture.dm());
        window.LabeledEdit_OLD->setText("592");
        window.BitBtn1Click();
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.messages().first().icon, ui::Icon::Critical);
        QVERIFY(!dialogs.lastText().isEmpty());
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestMaintenance)
#include "test_maintenance.moc"
