/*
 * Tests the SQL tool window and the analysis helpers behind it. The helpers classify a statement
 * and pad text to a column width counted in GBK bytes. Each test gets a fresh ProgramFixture with
 * products P1 and P2 and a ScriptedDialogs double that records message boxes and file requests
 * instead of showing them. The tool comes from TSQL_YJ::instance on the fixture's data module and
 * is shown in init. Tests either call the helpers directly, or type into Memo1 and press buttons,
 * then check the result pane Memo2, the recorded dialogs and the database.
 */
#include "masterdata/SqlToolWindow.h"
#include "masterdata/SqlAnalysis.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"
#include "text/Gbk.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using masterdata::StatementKind;
using masterdata::TSQL_YJ;

// The SQL analysis tool over products P1 白色婚纱 and P2 相机.
class TestSqlTool : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void classification_data();
    void classification();
    void fillingToAColumnWidth_data();
    void fillingToAColumnWidth();
    void runs_data();
    void runs();
    void queryListsRowsInFixedWidthColumns();
    void commandRunsAndIsConfirmed();
    void logTakesNoStatementButItsEntries_data();
    void logTakesNoStatementButItsEntries();
    void runsAreSeparatedByOneEmptyLine();
    void emptyTextDoesNothing();
    void enterRunsAndEscHidesKeepingTheTexts();
    void openAndSaveTextFiles();
    void saveWithTheDialogCancelledWritesNothing();

private:
    // Asked for again on every use, so each test reaches the tool through the data module of the
    // fixture made in its own init.
    TSQL_YJ& tool() { return TSQL_YJ::instance(fixture_->dm()); }
    // The path every running test takes: the statement goes into the input pane and the run button
    // is clicked, just as an operator would do it.
    void run(const QString& statement) {
        tool().Memo1->setPlainText(statement);
        tool().BitBtn3->click();
    }

    std::unique_ptr<ProgramFixture> fixture_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
};

void TestSqlTool::init() {
    fixture_ = std::make_unique<ProgramFixture>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    fixture_->addProduct("P1", "白色婚纱", 50, 500, 3);
    fixture_->addProduct("P2", "相机", 80, 2000, 2);
    // Shown here so that the key clicks and visibility checks in later tests act on a visible
    // window.
    tool().show();
}

void TestSqlTool::cleanup() {
    // Released in the reverse order of init: the dialog double goes before the fixture it was made
    // after.
    dialogs_.reset();
    fixture_.reset();
}

// The rows fix the rule. A leading select, in any case, makes a Query. The words update, insert,
// delete or alter anywhere make a Command, even inside a quoted pattern or inside another word
// such as "updated". Everything else is an Expression, including create and drop table.
void TestSqlTool::classification_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<StatementKind>("kind");
    QTest::newRow("expression") << "1+1" << StatementKind::Expression;
    QTest::newRow("count as expression") << "count(*) from bm_sp" << StatementKind::Expression;
    QTest::newRow("query") << "select * from bm_sp" << StatementKind::Query;
    QTest::newRow("query, mixed case") << "SeLeCt bm from bm_sp" << StatementKind::Query;
    QTest::newRow("query naming DELETE is a command")
        << "select * from bm_sp where mc like '%DELETE%'" << StatementKind::Command;
    QTest::newRow("update, lower case") << "update bm_sp set dw='套'" << StatementKind::Command;
    QTest::newRow("insert, mixed case") << "Insert into bm_splb(bm) values ('9')" << StatementKind::Command;
    QTest::newRow("delete") << "delete from bm_splb" << StatementKind::Command;
    QTest::newRow("alter") << "alter table bm_sp add XX text(10)" << StatementKind::Command;
    QTest::newRow("word inside another") << "select updated from t" << StatementKind::Command;
    QTest::newRow("create table") << "create table t(x text(10))" << StatementKind::Expression;
    QTest::newRow("drop table") << "drop table t" << StatementKind::Expression;
}

void TestSqlTool::classification() {
    QFETCH(QString, statement);
    QFETCH(StatementKind, kind);
    QCOMPARE(masterdata::classifyStatement(statement), kind);
}

// The fill always reaches width + 1 bytes and never cuts. For example, "ab" at width 5 gets 4
// spaces to reach 6, and "婚纱" takes 4 GBK bytes, so it gets 2 spaces. "abcdef" is already 6 bytes
// and stays as it is. An empty text at width 2 becomes 3 spaces.
void TestSqlTool::fillingToAColumnWidth_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("filled");
    QTest::newRow("short") << "ab" << 5 << "ab    ";
    QTest::newRow("exact") << "abcde" << 5 << "abcde ";
    QTest::newRow("one over") << "abcdef" << 5 << "abcdef";
    QTest::newRow("longer") << "abcdefgh" << 5 << "abcdefgh";
    QTest::newRow("Chinese counts two") << "婚纱" << 5 << "婚纱  ";
    QTest::newRow("empty") << "" << 2 << "   ";
}

void TestSqlTool::fillingToAColumnWidth() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, filled);
    QCOMPARE(masterdata::fillToWidth(text, width), filled);
}

// An expression shows as "statement=value", and a null value leaves the right side empty. Failing
// or empty runs leave the pane empty and show one message instead. A select naming DELETE takes
// the command path, so it reports success and lists nothing.
void TestSqlTool::runs_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("message");
    QTest::newRow("expression") << "1+1" << "1+1=2" << "";
    QTest::newRow("count") << "count(*) from bm_sp" << "count(*) from bm_sp=2" << "";
    QTest::newRow("null expression") << "null" << "null=" << "";
    QTest::newRow("no rows") << "select * from bm_sp where bm='none'" << "" << "无符合条件的数据！";
    QTest::newRow("create table is no expression") << "create table t(x text(10))" << "" << "命令有误！";
    QTest::newRow("unknown table") << "select * from nowhere" << "" << "命令有误！";
    QTest::newRow("bad command") << "update nowhere set x=1" << "" << "命令有误！";
    QTest::newRow("query naming DELETE runs as a command")
        << "select * from bm_sp where mc like '%DELETE%'" << "" << "操作成功！";
}

void TestSqlTool::runs() {
    QFETCH(QString, statement);
    QFETCH(QString, pane);
    QFETCH(QString, message);
    run(statement);
    QCOMPARE(tool().Memo2->toPlainText(), pane);
    QCOMPARE(dialogs_->lastText(), message);
    // Only when a message is expected: it must be the only one, with that caption and a single OK
    // button.
    if (!message.isEmpty()) {
        QCOMPARE(dialogs_->messages().size(), 1);
        QCOMPARE(dialogs_->messages().first().caption, QString("提示："));
        QCOMPARE(dialogs_->messages().first().buttons, ui::Buttons(ui::Button::Ok));
    }
    // Checked after every row: no table t exists afterwards. This shows that "create table" run as
    // an expression fails and creates nothing.
    QCOMPARE(fixture_->scalar("select count(*) from sqlite_master where name='t'").toInt(), 0);
}

void TestSqlTool::queryListsRowsInFixedWidthColumns() {
    // Four lines are expected, with no trailing empty line: the heading, a rule of '=' as long as
    // the heading, then one line for each of P1 and P2.
    run("select bm, mc, zj from bm_sp order by bm");
    const QStringList lines = tool().Memo2->toPlainText().split('\n');
    // The test expects widths of 50, 100 and 2 for BM, MC and ZJ; each field then takes its width
    // plus one byte.
    const QString heading = masterdata::fillToWidth("BM", 50) + masterdata::fillToWidth("MC", 100)
                            + masterdata::fillToWidth("ZJ", 2);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], heading);
    QCOMPARE(lines[1], QString(heading.size(), '='));
    // The value 50 is 2 bytes at width 2, so one space makes it 3.
    QCOMPARE(lines[2], masterdata::fillToWidth("P1", 50) + masterdata::fillToWidth("白色婚纱", 100) + "50 ");
    // Worked total: "P1" fills to 51 bytes, "白色婚纱" (8 GBK bytes) fills to 101, and "50 " is 3,
    // giving 155 GBK bytes.
    QCOMPARE(text::gbkByteLength(lines[2]), 51 + 101 + 3);
    // Only the first field of the P2 line is compared.
    QCOMPARE(lines[3].left(51), masterdata::fillToWidth("P2", 50));
    QVERIFY(dialogs_->messages().isEmpty());
}

// A command shows nothing in the pane. It leaves no transaction open, so the change is committed,
// and it writes exactly one GG_RZ row holding the statement and the operator code.
void TestSqlTool::commandRunsAndIsConfirmed() {
    run("update bm_sp set dw='套' where bm='P2'");
    QCOMPARE(dialogs_->texts(), QStringList({"操作成功！"}));
    QCOMPARE(fixture_->scalar("select dw from bm_sp where bm='P2'").toString(), QString("套"));
    QVERIFY(tool().Memo2->toPlainText().isEmpty());
    QVERIFY(!fixture_->connection().inTransaction());
    // The command is in the operation log with its text and who ran it.
    QCOMPARE(fixture_->scalar("select count(*) from GG_RZ").toInt(), 1);
    QCOMPARE(fixture_->scalar("select HZ from GG_RZ").toString(), QString("update bm_sp set dw='套' where bm='P2'"));
    QCOMPARE(fixture_->scalar("select CZYBM from GG_RZ").toString(), QString("001"));
}

// The log only grows: no statement of the tool changes, deletes, drops or alters it, and
// the engine refuses such a statement on the program's connection whatever its spelling.
void TestSqlTool::logTakesNoStatementButItsEntries_data() {
    QTest::addColumn<QString>("statement");
    QTest::newRow("delete") << "delete from gg_rz";
    QTest::newRow("update") << "update GG_RZ set DZ='x'";
    QTest::newRow("drop") << "drop table gg_rz";
    QTest::newRow("alter") << "alter table gg_rz rename to old_log";
    QTest::newRow("quoted name") << "delete from \"gg_rz\" where 1=1";
}

// One logged command comes first, so the log has a row that a forbidden statement could touch. The
// statement must then fail in the tool and also when sent straight to the connection, and the row
// count must stay at 1.
void TestSqlTool::logTakesNoStatementButItsEntries() {
    QFETCH(QString, statement);
    run("update bm_sp set dw='套' where bm='P2'");
    // Cleared so that only the message of the forbidden statement is counted.
    dialogs_->clear();
    run(statement);
    QCOMPARE(dialogs_->texts().size(), 1);
    QVERIFY(dialogs_->lastText() == masterdata::kLogIsAppendOnlyText
            || dialogs_->lastText() == masterdata::kCommandWrongText);
    QVERIFY_THROWS_EXCEPTION(sql::Error, fixture_->connection().executeNative(statement));
    QCOMPARE(fixture_->scalar("select count(*) from GG_RZ").toInt(), 1);
}

// The no-rows query adds nothing to the pane, so the two results are joined by one empty line.
// After BitBtn4 empties the pane, the next result starts without a leading empty line.
void TestSqlTool::runsAreSeparatedByOneEmptyLine() {
    run("1+1");
    run("select * from bm_sp where bm='none'");
    run("2*3");
    QCOMPARE(tool().Memo2->toPlainText(), QString("1+1=2\n\n2*3=6"));
    tool().BitBtn4->click();
    QVERIFY(tool().Memo2->toPlainText().isEmpty());
    run("3-1");
    QCOMPARE(tool().Memo2->toPlainText(), QString("3-1=2"));
}

void TestSqlTool::emptyTextDoesNothing() {
    run(QString());
    QVERIFY(tool().Memo2->toPlainText().isEmpty());
    QVERIFY(dialogs_->messages().isEmpty());
}

void TestSqlTool::enterRunsAndEscHidesKeepingTheTexts() {
    tool().Memo1->setPlainText("1+1");
    tool().Memo1->moveCursor(QTextCursor::End);
    // Return in the input pane runs the statement instead of adding a line break.
    QTest::keyClick(tool().Memo1, Qt::Key_Return);
    QCOMPARE(tool().Memo1->toPlainText(), QString("1+1"));  // no line break taken
    QCOMPARE(tool().Memo2->toPlainText(), QString("1+1=2"));
    // Enter on the clear button still runs the statement and does not clear the pane.
    QTest::keyClick(tool().BitBtn4, Qt::Key_Enter);  // wherever the focus is
    QCOMPARE(tool().Memo2->toPlainText(), QString("1+1=2\n\n1+1=2"));

    // Escape hides the window; both panes keep their text when it is shown again.
    QTest::keyClick(tool().Memo2, Qt::Key_Escape);
    QVERIFY(!tool().isVisible());
    tool().show();
    QCOMPARE(tool().Memo1->toPlainText(), QString("1+1"));
    QCOMPARE(tool().Memo2->toPlainText(), QString("1+1=2\n\n1+1=2"));
    // BitBtn5 hides the window too.
    tool().BitBtn5->click();
    QVERIFY(!tool().isVisible());
}

void TestSqlTool::openAndSaveTextFiles() {
    const QString path = fixture_->path("query.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written in GBK with a CRLF, so opening the file must decode it and turn the line break into
    // LF.
    file.write(text::toGbk("select *\r\nfrom bm_sp where mc='相机'"));
    file.close();

    dialogs_->chooseNext(path);
    tool().BitBtn1->click();
    const ui::FileRequest& open = dialogs_->fileRequests().first();
    QCOMPARE(open.kind, ui::FileRequest::Kind::Open);
    QCOMPARE(open.caption, QString("打开"));
    QCOMPARE(open.directory, fixture_->programDir());
    QCOMPARE(open.defaultSuffix, QString("txt"));
    QCOMPARE(open.filter, QString("文本文件 (*.txt)|*.txt"));
    QVERIFY(open.proposedName.isEmpty());
    QCOMPARE(tool().Memo1->toPlainText(), QString("select *\nfrom bm_sp where mc='相机'"));
    QCOMPARE(tool().fileName(), path);

    tool().BitBtn3->click();
    // A text of several lines runs as one query: heading, rule and the single 相机 row make 3 lines.
    QCOMPARE(tool().Memo2->toPlainText().split('\n').size(), 3);  // a text of several lines runs whole

    tool().Memo1->setPlainText("2+2");
    // A file name is already known from the open, so saving writes back to that file without a new
    // request. ASCII text is written unchanged.
    tool().BitBtn2->click();
    QCOMPARE(dialogs_->fileRequests().size(), 1);  // written back without asking
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("2+2"));
}

void TestSqlTool::saveWithTheDialogCancelledWritesNothing() {
    tool().Memo1->setPlainText("1+1");
    tool().BitBtn2->click();
    // No path was chosen, so the save request is cancelled. Nothing is written and the file name
    // stays empty.
    QCOMPARE(dialogs_->fileRequests().size(), 1);
    QCOMPARE(dialogs_->fileRequests().first().caption, QString("保存为"));
    QCOMPARE(dialogs_->fileRequests().first().kind, ui::FileRequest::Kind::Save);
    QVERIFY(tool().fileName().isEmpty());

    const QString path = fixture_->path("saved.txt");
    dialogs_->chooseNext(path);
    tool().Memo1->setPlainText("相机");
    tool().BitBtn2->click();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // With a chosen path, the text is written in GBK and the path becomes the tool's file name.
    QCOMPARE(file.readAll(), text::toGbk("相机"));
    QCOMPARE(tool().fileName(), path);
}

QTEST_MAIN(TestSqlTool)
#include "test_sqltool.moc"
