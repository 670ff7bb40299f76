/*
 * Drives the backup, restore and compact commands of the main window shell::Tform1 as a user
 * would, with ScriptedDialogs recording every file and message request and handing back the choice
 * or answer scripted for it. Program pairs a ProgramFixture with the frame and pins the frame's
 * clock, so names built from the time are predictable. Helpers open other files on their own
 * sql::Connection to count rows, hash the bytes with SHA-1, or list the dated safety copies a
 * restore leaves in Backup/. Each slot checks the dialogs it saw, the files written, and that the
 * live connection stays open with the expected rows. The last restore test calls
 * shell::AccountSetFiles directly to make reopening fail.
 */
#include "orders/OrderWindow.h"
#include "shell/AccountSet.h"
#include "shell/AccountSetFiles.h"
#include "core/AppInfo.h"
#include "core/DataModule.h"
#include "shell/MainWindow.h"
#include "sql/Connection.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// The two clock values fall on different weekdays, so they select different weekday backup files;
// kSunday's time of day also appears in the safety-copy name checked in restoreOfAnAccountSet.
const QDateTime kSunday(QDate(2026, 12, 13), QTime(10, 20, 30));
const QDateTime kSaturday(QDate(2026, 12, 12), QTime(18, 0, 0));

// The main window on a fresh account set, logged in, on a fixed day.
struct Program {
    explicit Program(const QDateTime& now = kSunday)
        : frame(fixture.dm(), [](core::TDM_CS&, QWidget*) { return true; }) {
        // The clock lambda captures now by value, so the frame keeps the fixed time after the
        // constructor returns.
        frame.setClock([now] { return now; });
    }
    void addOrder(const QString& id, double quantity) {
        // Each call adds one header and one line for product '01', so XSD_ZB and XSD_MX each grow
        // by one row; the tests insert no BM_SP row for that code.
        fixture.execute(QStringLiteral("insert into XSD_ZB(ID,RQ) values ('%1',#2026-12-13#)").arg(id));
        // arg(double) uses the shortest form, so a quantity of 2.0 is written as 2 in the SQL.
        fixture.execute(QStringLiteral("insert into XSD_MX(ID,SPBM,SL) values ('%1','01',%2)").arg(id).arg(quantity));
    }
    int rows(const QString& table) { return fixture.scalar("select count(*) from " + table).toInt(); }

    // Declared before frame because members are initialised in declaration order, and frame's
    // initialiser already uses fixture.dm().
    ProgramFixture fixture;
    shell::Tform1 frame;
};

// Opens the file on a separate connection that closes on return, so a backup can be inspected
// while the program's own connection stays open.
int rowsIn(const QString& file, const QString& table) {
    sql::Connection connection;
    connection.openFile(file);
    return connection.scalar("select count(*) from " + table).toInt();
}

// A file that cannot be opened gives an empty array, which differs from the hash of any real file
// but equals the result for another missing file.
QByteArray fingerprint(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// A failing QVERIFY returns from this helper only; the calling test records the failure and
// carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Only files in Backup/ that match the safety-copy pattern are listed, so the weekday and dated
// backups kept there are ignored.
QStringList safetyCopies(const Program& program) {
    return QDir(program.fixture.path("Backup")).entryList({"恢复前*.bak"}, QDir::Files);
}

// Plain messages carry the application title, no icon and only an OK button; questions and
// warnings are checked field by field where they occur.
void verifyPlainMessage(const ui::MessageRequest& message, const QString& text) {
    QCOMPARE(message.text, text);
    QCOMPARE(message.caption, core::kApplicationTitle);
    QCOMPARE(message.icon, ui::Icon::None);
    QCOMPARE(message.buttons, ui::Buttons(ui::Button::Ok));
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void backupFileNames() {
        // .bak is always appended to the chosen name, even when the name already ends in .bak.
        QCOMPARE(shell::requestedBackupPath("/b/20261213"), QStringLiteral("/b/20261213.bak"));
        QCOMPARE(shell::requestedBackupPath("/b/x.bak"), QStringLiteral("/b/x.bak.bak"));
        // The proposed name is the date as eight zero-padded digits: year, month, day.
        QCOMPARE(shell::proposedBackupName(QDate(2026, 1, 5)), QStringLiteral("20260105"));
        // Weekday backups go under <program>/Backup/ and are named after the day of the week.
        QCOMPARE(shell::weekdayBackupPath("/p", QDate(2026, 12, 13)), QStringLiteral("/p/Backup/星期日.bak"));
        QCOMPARE(shell::weekdayBackupPath("/p", QDate(2026, 12, 16)), QStringLiteral("/p/Backup/星期三.bak"));
    }

    void exitBackupTarget_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("fellBack");
        // <dir> and <program> are placeholders that expand replaces; every row that falls back
        // lands in the program's Backup folder under the dated name.
        QTest::newRow("folder with separator") << "<dir>/" << "<dir>/20261213.bak" << false;
        QTest::newRow("folder without separator") << "<dir>" << "<dir>/20261213.bak" << false;
        QTest::newRow("empty") << "" << "<program>/Backup/20261213.bak" << true;
        QTest::newRow("missing folder") << "<dir>/gone/" << "<program>/Backup/20261213.bak" << true;
        // A path that names a file rather than a folder also falls back.
        QTest::newRow("a file, not a folder") << "<dir>/file" << "<program>/Backup/20261213.bak" << true;
    }
    void exitBackupTarget() {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QFETCH(bool, fellBack);
        QTemporaryDir dir;
        // This is the plain file that the last row points at.
        writeFile(dir.filePath("file"), "x");
        // <program> becomes /p, which does not exist: the fallback path is only computed here,
        // never checked on disk.
        const auto expand = [&dir](QString text) { return text.replace("<dir>", dir.path()).replace("<program>", "/p"); };
        const shell::ExitBackupTarget target = shell::exitBackupTarget(expand(folder), "/p", kSunday.date());
        QCOMPARE(target.path, expand(path));
        QCOMPARE(target.fellBack, fellBack);
    }

    // A backup is a whole account set holding every committed order; backing up again
    // under the same name replaces the file.
    void backupOnRequestWithTheProposedName() {
        Program program;
        program.addOrder("2026121300100001", 2);
        QTemporaryDir target;
        ScriptedDialogs dialogs;
        dialogs.chooseNext(target.filePath("20261213"));
        // Clicking the toolbar button BitBtn5 has to produce the same backup as the XT_ZTBF
        // command run further down.
        program.frame.findChild<QToolButton*>("BitBtn5")->click();

        QCOMPARE(dialogs.fileRequests().size(), 1);
        const ui::FileRequest request = dialogs.fileRequests().first();
        QCOMPARE(request.kind, ui::FileRequest::Kind::Save);
        QCOMPARE(request.filter, QStringLiteral("保存为 (*.bak)|*.*"));
        QCOMPARE(request.proposedName, QStringLiteral("20261213"));
        QCOMPARE(request.directory, program.fixture.path("Backup"));  // where the restore looks
        QCOMPARE(dialogs.messages().size(), 1);
        verifyPlainMessage(dialogs.messages().first(), "备份成功！");
        const QString backup = target.filePath("20261213.bak");
        // The backup holds the order added before it, counted on its own connection.
        QCOMPARE(rowsIn(backup, "XSD_MX"), 1);
        // Making a backup must not leave the live account set closed.
        QVERIFY(program.fixture.connection().isOpen());

        program.addOrder("2026121300100002", 3);
        dialogs.chooseNext(target.filePath("20261213"));
        // The same name is chosen again, so the second backup has to replace the file, hold both
        // orders and leave no second file in the folder.
        program.frame.runCommand("XT_ZTBF");
        QCOMPARE(rowsIn(backup, "XSD_ZB"), 2);
        QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList({"20261213.bak"}));
    }

    void nameEndingInBakGetsASecondBak() {
        Program program;
        QTemporaryDir target;
        ScriptedDialogs dialogs;
        dialogs.chooseNext(target.filePath("monday.bak"));
        program.frame.runCommand("XT_ZTBF");
        // Choosing monday.bak writes monday.bak.bak, and the plain name is never created.
        QVERIFY(QFile::exists(target.filePath("monday.bak.bak")));
        QVERIFY(!QFile::exists(target.filePath("monday.bak")));
    }

    void cancelledOrFailedBackup() {
        Program program;
        ScriptedDialogs dialogs;
        // With no chooseNext the save dialog is cancelled, and a cancel shows no message at all.
        program.frame.runCommand("XT_ZTBF");
        QCOMPARE(dialogs.fileRequests().size(), 1);
        QVERIFY(dialogs.messages().isEmpty());
        // A path inside a folder that does not exist makes the copy fail, which is reported with
        // the failure message.
        dialogs.chooseNext(program.fixture.path("no/such/folder/x"));
        program.frame.runCommand("XT_ZTBF");
        QCOMPARE(dialogs.messages().size(), 1);
        verifyPlainMessage(dialogs.messages().first(), "备份失败，请重试！");
    }

    // The closing question: Yes backs up into BM_GSXX.BF (or Backup/), Cancel keeps the
    // program running; the weekday backup is written whatever the answer.
    void closingQuestion_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("closed");
        const QString question = "退出时备份数据吗（是-备份；否-不备份；取消-不退出）？";
        const QString wrongPath = "备份路径错，自动备份到软件安装目录下面\"backup\"";
        // files lists the backups expected on disk: <dir> entries become absolute paths, the
        // others resolve under the program folder, and each must hold the single order line.
        QTest::newRow("yes into the company's folder")
            << kSunday << int(ui::Button::Yes) << "<dir>/" << QStringList({"<dir>/20261213.bak", "Backup/星期日.bak"})
            << QStringList({question}) << true;
        // An empty or missing BF folder falls back to Backup/ and adds a second message after the
        // question.
        QTest::newRow("yes with an empty folder")
            << kSunday << int(ui::Button::Yes) << "" << QStringList({"Backup/20261213.bak", "Backup/星期日.bak"})
            << QStringList({question, wrongPath}) << true;
        // On the Saturday clock both the dated name and the weekday name change.
        QTest::newRow("yes with a missing folder")
            << kSaturday << int(ui::Button::Yes) << "<dir>/gone/"
            << QStringList({"Backup/20261212.bak", "Backup/星期六.bak"}) << QStringList({question, wrongPath}) << true;
        // No still writes the weekday backup, but never a dated one.
        QTest::newRow("no") << kSunday << int(ui::Button::No) << "<dir>/" << QStringList({"Backup/星期日.bak"})
                            << QStringList({question}) << true;
        // Cancel keeps the window open, yet the weekday backup is still written.
        QTest::newRow("cancel on a Saturday") << kSaturday << int(ui::Button::Cancel) << "<dir>/"
                                              << QStringList({"Backup/星期六.bak"}) << QStringList({question}) << false;
    }
    void closingQuestion() {
        QFETCH(QDateTime, now);
        QFETCH(int, answer);
        QFETCH(QString, folder);
        QFETCH(QStringList, files);
        QFETCH(QStringList, messages);
        QFETCH(bool, closed);
        QTemporaryDir dir;
        Program program(now);
        program.addOrder("2026121300100001", 2);
        // Absolute results are used as they are; relative ones are resolved under the program's
        // folder.
        const auto expand = [&](QString text) {
            text.replace("<dir>", dir.path());
            return QFileInfo(text).isAbsolute() ? text : program.fixture.path(text);
        };
        // Set after the frame was made: the closing reads the folder afresh.
        program.fixture.execute(QStringLiteral("update BM_GSXX set BF='%1'").arg(folder.replace("<dir>", dir.path())));
        // The window is shown and exposed so that close() goes through the closing question and
        // isVisible reflects its outcome.
        program.frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&program.frame));

        ScriptedDialogs dialogs;
        dialogs.answerNext(ui::Button(answer));
        // close() returns false when Cancel stops the close.
        QCOMPARE(program.frame.close(), closed);
        QCOMPARE(program.frame.isVisible(), !closed);
        QCOMPARE(dialogs.texts(), messages);
        // The first message is the closing question, whatever the answer.
        const ui::MessageRequest asked = dialogs.messages().first();
        QCOMPARE(asked.caption, QStringLiteral("提示"));
        QCOMPARE(asked.icon, ui::Icon::Information);
        QCOMPARE(asked.buttons, ui::Button::Yes | ui::Button::No | ui::Button::Cancel);
        // Any later message, such as the fallback notice, must be a plain OK message.
        for (qsizetype i = 1; i < dialogs.messages().size(); ++i)
            verifyPlainMessage(dialogs.messages()[i], messages[i]);
        // Backup/ contributes bare file names and the temporary folder full paths, matching how
        // expected is built below.
        QStringList written = QDir(program.fixture.path("Backup")).entryList(QDir::Files);
        for (const QString& file : QDir(dir.path()).entryList(QDir::Files))
            written << dir.filePath(file);
        QStringList expected;
        for (const QString& file : files)
            expected << (file.startsWith("<dir>") ? expand(file) : QFileInfo(file).fileName());
        // Both lists are sorted because directory listing order need not match the order in files.
        written.sort();
        expected.sort();
        QCOMPARE(written, expected);
        // Every backup written is a full copy that holds the one order line.
        for (const QString& file : files)
            QCOMPARE(rowsIn(expand(file), "XSD_MX"), 1);
    }

    void failedWeekdayBackupIsReported() {
        Program program;
        // Without the Backup folder the weekday backup cannot be written.
        QVERIFY(QDir(program.fixture.path("Backup")).removeRecursively());
        ScriptedDialogs dialogs;
        dialogs.answerNext(ui::Button::No);
        // FormCloseQuery is called directly: No still lets the close go ahead, and the failure is
        // reported as the second message, after the question.
        QVERIFY(program.frame.FormCloseQuery());
        QCOMPARE(dialogs.messages().size(), 2);
        verifyPlainMessage(dialogs.messages()[1], "备份失败，请重试！");
    }

    void restoreOfAnAccountSet() {
        Program program;
        program.addOrder("2026121300100001", 2);
        QTemporaryDir elsewhere;
        const QString saved = elsewhere.filePath("saved.bak");
        // A copy of the live file taken now holds one order and serves as the backup to restore.
        program.fixture.connection().copyTo(saved);
        // The second order exists only in the live set, so a count of one afterwards shows that
        // the restore replaced it.
        program.addOrder("2026121300100002", 3);

        ScriptedDialogs dialogs;
        dialogs.chooseNext(saved);
        program.frame.runCommand("XT_ZTHF");
        const ui::FileRequest request = dialogs.fileRequests().first();
        QCOMPARE(request.kind, ui::FileRequest::Kind::Open);
        QCOMPARE(request.filter, QStringLiteral("打开 (*.bak)|*.*"));
        QCOMPARE(request.directory, program.fixture.path("Backup"));
        QCOMPARE(dialogs.messages().size(), 1);
        verifyPlainMessage(dialogs.messages().first(), "成功恢复数据！");
        QVERIFY(program.fixture.connection().isOpen());
        QCOMPARE(program.rows("XSD_ZB"), 1);
        // The chosen file is left in place after the restore.
        QVERIFY(QFile::exists(saved));
        // What was replaced is kept, dated, in Backup/.
        QCOMPARE(safetyCopies(program), QStringList({"恢复前20261213-102030.bak"}));
        // The safety copy is named after the clock's date and time, and it holds both orders,
        // which is the state before restoring.
        QCOMPARE(rowsIn(program.fixture.path("Backup/恢复前20261213-102030.bak"), "XSD_ZB"), 2);
        // The restore's working file under data/ must be gone once the restore ends.
        QVERIFY(!QFile::exists(program.fixture.path("data/restore.tmp")));
    }

    void restoreRefusesWhatIsNoAccountSet_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("another database") << "database";
        QTest::newRow("text file") << "text";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("missing file") << "missing";
        QTest::newRow("copy with overwritten pages") << "damaged";
        QTest::newRow("tables without all their columns") << "columns";
    }
    void restoreRefusesWhatIsNoAccountSet() {
        QFETCH(QString, kind);
        Program program;
        program.addOrder("2026121300100001", 2);
        QTemporaryDir elsewhere;
        const QString chosen = elsewhere.filePath("chosen.bak");
        if (kind == "database") {
            sql::Connection other;
            // This is a real database file, but its tables lack the account set's columns.
            other.openFile(chosen, true);
            other.executeNative("create table XSD_ZB(ID text); create table BM_SP(BM text)");
        } else if (kind == "text") {
            writeFile(chosen, QByteArray(4096, 'x'));
        } else if (kind == "empty") {
            writeFile(chosen, QByteArray());
        } else if (kind == "damaged") {
            // Adds 398 orders, so with the first one XSD_ZB ends at 399 rows; each ID is 11 fixed
            // characters plus 5 padded digits, which makes 16.
            for (int i = 2; i < 400; ++i)
                program.addOrder(QStringLiteral("20261213001%1").arg(i, 5, 10, QLatin1Char('0')), i);
            program.fixture.connection().copyTo(chosen);
            QFile file(chosen);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // 600 bytes are overwritten 16 bytes into every third 4096-byte block from block 2 on
            // (2, 5, 8, …), for as long as the block starts before the end of the file.
            for (qint64 page = 2; page * 4096 < file.size(); page += 3) {
                file.seek(page * 4096 + 16);
                file.write(QByteArray(600, '\xA5'));
            }
        } else if (kind == "columns") {
            program.fixture.connection().copyTo(chosen);
            sql::Connection other;
            other.openFile(chosen);
            // BM_SP is rebuilt with only two columns, so the tables exist but not all of their
            // columns do.
            other.executeNative("DROP TABLE BM_SP; CREATE TABLE BM_SP(BM text, MC text)");
        }
        // A refused file must leave the live file unchanged byte for byte, so its hash is taken
        // first.
        const QByteArray before = fingerprint(program.fixture.path("data/data.mdb"));

        ScriptedDialogs dialogs;
        dialogs.chooseNext(chosen);
        program.frame.runCommand("XT_ZTHF");
        QCOMPARE(dialogs.messages().size(), 1);
        // A missing file gets the general failure text; every other kind gets the
        // not-an-account-set text.
        verifyPlainMessage(dialogs.messages().first(), kind == "missing"
                                                           ? QStringLiteral("恢复失败，请重试!")
                                                           : QStringLiteral("恢复失败：所选文件不是帐套，当前帐套没有改变！"));
        QCOMPARE(fingerprint(program.fixture.path("data/data.mdb")), before);
        QVERIFY(program.fixture.connection().isOpen());
        // A damaged copy is refused, so the live set keeps all 399 of its orders.
        QCOMPARE(program.rows("XSD_ZB"), kind == "damaged" ? 399 : 1);
        // A refused restore makes no safety copy.
        QVERIFY(safetyCopies(program).isEmpty());
        QVERIFY(!QFile::exists(program.fixture.path("data/restore.tmp")));
    }

    // The chosen file is only read, whatever it is: a read-only backup gives a writable
    // account set, the restore's own working file and a missing Backup folder do no harm.
    void restoreTakesTheChosenFileAsItIs_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only backup") << "read-only";
        QTest::newRow("the restore's own working file") << "working file";
        QTest::newRow("no Backup folder") << "no folder";
    }
    void restoreTakesTheChosenFileAsItIs() {
        QFETCH(QString, kind);
        Program program;
        program.addOrder("2026121300100001", 2);
        QTemporaryDir elsewhere;
        // Choosing data/restore.tmp itself must still work, even though the restore uses that path
        // for its own working file.
        const QString chosen = kind == "working file" ? program.fixture.path("data/restore.tmp")
                                                      : elsewhere.filePath("saved.bak");
        program.fixture.connection().copyTo(chosen);
        program.addOrder("2026121300100002", 3);
        if (kind == "read-only")
            QVERIFY(QFile::setPermissions(chosen, QFileDevice::ReadOwner | QFileDevice::ReadUser));
        if (kind == "no folder")
            QVERIFY(QDir(program.fixture.path("Backup")).removeRecursively());
        const QByteArray chosenBefore = fingerprint(chosen);

        ScriptedDialogs dialogs;
        dialogs.chooseNext(chosen);
        program.frame.runCommand("XT_ZTHF");
        verifyPlainMessage(dialogs.messages().value(0), "成功恢复数据！");
        QCOMPARE(program.rows("XSD_ZB"), 1);
        // The restore must leave the chosen file's bytes as they were.
        QCOMPARE(fingerprint(chosen), chosenBefore);
        QVERIFY(QFileInfo(program.fixture.path("data/data.mdb")).permissions() & QFileDevice::WriteOwner);
        program.addOrder("2026121300100003", 1);  // the restored account set takes new orders
        QCOMPARE(program.rows("XSD_ZB"), 2);
        // Exactly one safety copy is made, even when Backup/ was removed beforehand.
        QCOMPARE(safetyCopies(program).size(), 1);
    }

    // Open windows hold rows of the account set being replaced: they close first, each
    // asking about its unsaved work; a window kept open keeps the account set as it is.
    void restoreClosesTheOpenWindowsFirst() {
        Program program;
        // Registers the order window under CZGH so that runCommand can open it as an MDI child.
        program.frame.registerChildWindow("CZGH", [](shell::Tform1& frame) {
            return orders::Txsd::create(frame.dataModule());
        });
        program.addOrder("2026121300100001", 2);
        QTemporaryDir elsewhere;
        const QString saved = elsewhere.filePath("saved.bak");
        program.fixture.connection().copyTo(saved);
        program.addOrder("2026121300100002", 3);
        ScriptedDialogs dialogs;
        program.frame.runCommand("CZGH");
        auto* order = qobject_cast<orders::Txsd*>(program.frame.childWindow("CZGH"));
        QVERIFY(order);
        order->openOrder("2026121300100002");
        // Editing KHMC and emitting textEdited, as typing would, leaves the order with unsaved
        // work.
        order->KHMC->setText(QStringLiteral("赵六"));
        emit order->KHMC->textEdited(order->KHMC->text());
        const QByteArray before = fingerprint(program.fixture.path("data/data.mdb"));

        // A file that is refused leaves the windows as they are, without a question.
        const QString notAnAccountSet = elsewhere.filePath("text.bak");
        writeFile(notAnAccountSet, QByteArray(4096, 'x'));
        // clear drops the recorded requests, so each attempt's texts are compared on their own.
        dialogs.clear();
        dialogs.chooseNext(notAnAccountSet);
        program.frame.runCommand("XT_ZTHF");
        // Only the refusal is shown, so the chosen file is checked before any window is asked to
        // close.
        QCOMPARE(dialogs.texts(), QStringList({"恢复失败：所选文件不是帐套，当前帐套没有改变！"}));
        QCOMPARE(program.frame.MDIClient->subWindowList().size(), 1);
        QCOMPARE(order->KHMC->text(), QStringLiteral("赵六"));

        dialogs.clear();
        dialogs.chooseNext(saved);
        // Cancel answers the window's save question: the window stays open and the restore stops
        // with a second message.
        dialogs.answerNext(ui::Button::Cancel);
        program.frame.runCommand("XT_ZTHF");
        QCOMPARE(dialogs.texts(), QStringList({"当前还没有保存，是否现在保存？", "还有窗口没有关闭，帐套没有恢复！"}));
        QCOMPARE(fingerprint(program.fixture.path("data/data.mdb")), before);
        QCOMPARE(program.frame.MDIClient->subWindowList().size(), 1);

        dialogs.clear();
        dialogs.chooseNext(saved);
        // No discards the edit, so the window closes and the restore goes ahead.
        dialogs.answerNext(ui::Button::No);
        program.frame.runCommand("XT_ZTHF");
        QCOMPARE(dialogs.texts(), QStringList({"当前还没有保存，是否现在保存？", "成功恢复数据！"}));
        // QTRY_VERIFY keeps polling, because the sub-window may be removed only after events have
        // been processed.
        QTRY_VERIFY(program.frame.MDIClient->subWindowList().isEmpty());
        QCOMPARE(program.rows("XSD_ZB"), 1);
    }

    void cancelledRestoreChangesNothing() {
        Program program;
        ScriptedDialogs dialogs;
        // With no file chosen, nothing is asked and the connection stays open.
        program.frame.runCommand("XT_ZTHF");
        QCOMPARE(dialogs.fileRequests().size(), 1);
        QVERIFY(dialogs.messages().isEmpty());
        QVERIFY(program.fixture.connection().isOpen());
    }

    // The restored file does not open: the account set it replaced is put back and opened.
    void restoredFileThatDoesNotOpenIsReplacedByThePreviousOne() {
        ProgramFixture fixture;
        fixture.execute("insert into XSD_ZB(ID) values ('2026121300100001')");
        QTemporaryDir elsewhere;
        const QString saved = elsewhere.filePath("saved.bak");
        fixture.connection().copyTo(saved);
        fixture.execute("insert into XSD_ZB(ID) values ('2026121300100002')");

        // AccountSetFiles is used directly so that reopen can be replaced; restoreFrom takes the
        // time used to name the safety copy.
        shell::AccountSetFiles files(fixture.dm());
        int opens = 0;
        // The first reopen, of the restored file, throws; the second one reopens the put-back set
        // through the data module.
        files.reopen = [&] {
            if (++opens == 1)
                throw sql::Error("磁盘错误");
            fixture.dm().openAccountSet();
        };
        const shell::AccountSetFiles::Restore restore = files.restoreFrom(saved, kSunday);
        // PutBack means the previous set, with both orders, is live again and the engine's error
        // text is passed on as detail.
        QCOMPARE(restore.result, shell::AccountSetFiles::RestoreResult::PutBack);
        QCOMPARE(restore.detail, QStringLiteral("磁盘错误"));
        QVERIFY(fixture.connection().isOpen());
        QCOMPARE(fixture.scalar("select count(*) from XSD_ZB").toInt(), 2);

        files.reopen = [] { throw sql::Error("磁盘错误"); };
        // Run one second later so that its safety copy gets a different name from the first run's.
        const shell::AccountSetFiles::Restore lost = files.restoreFrom(saved, kSunday.addSecs(1));
        // When every reopen fails the result is Unopened, and safetyCopy points to the file that
        // holds the replaced set.
        QCOMPARE(lost.result, shell::AccountSetFiles::RestoreResult::Unopened);
        QCOMPARE(rowsIn(lost.safetyCopy, "XSD_ZB"), 2);  // nothing is lost: the previous set is kept
    }

    void compactShrinksTheFileAndKeepsEveryRow() {
        Program program;
        // One transaction around the 3000 inserts keeps the setup from committing each row
        // separately.
        program.fixture.connection().beginTransaction();
        for (int i = 0; i < 3000; ++i)
            program.fixture.addProduct(QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')), QString(40, u'商'), 10, 100,
                                       i % 7);
        program.fixture.connection().commit();
        // Keeps P00000 to P00500, which is 501 rows, and deletes the rest, leaving free space for
        // the compact to reclaim.
        program.fixture.execute("delete from BM_SP where BM > 'P00500'");
        const qint64 before = QFileInfo(program.fixture.path("data/data.mdb")).size();
        // The stock sum is taken beforehand to show that the kept rows' values survive the
        // compact.
        const double stock = program.fixture.scalar("select sum(KCSL) from BM_SP").toDouble();

        ScriptedDialogs dialogs;
        dialogs.answerNext(ui::Button::Yes);
        program.frame.runCommand("XT_YSXF");
        QCOMPARE(dialogs.messages().size(), 2);
        const ui::MessageRequest question = dialogs.messages().first();
        QCOMPARE(question.caption, QStringLiteral("提示"));
        QCOMPARE(question.text, QStringLiteral("您确信要压缩、修复帐套吗？"));
        QCOMPARE(question.icon, ui::Icon::Question);
        QCOMPARE(question.buttons, ui::Button::Yes | ui::Button::No);
        // No is the default button, so an unanswered question changes nothing, as
        // compactAnsweredNoChangesNothing checks.
        QCOMPARE(question.defaultButton, ui::Button::No);
        QCOMPARE(dialogs.messages()[1].text, QStringLiteral("帐套压缩修复成功！"));
        QCOMPARE(dialogs.messages()[1].caption, QStringLiteral("提示"));

        QVERIFY(program.fixture.connection().isOpen());
        // After most rows are deleted, the compacted file must be under half its earlier size.
        QVERIFY(QFileInfo(program.fixture.path("data/data.mdb")).size() < before / 2);
        QCOMPARE(program.rows("BM_SP"), 501);
        QCOMPARE(program.fixture.scalar("select sum(KCSL) from BM_SP").toDouble(), stock);
        QCOMPARE(program.rows("BM_YG"), 1);
        // The compact's working file data/temp.mdb must not remain afterwards.
        QVERIFY(!QFile::exists(program.fixture.path("data/temp.mdb")));
        QVERIFY(shell::isAccountSet(program.fixture.connection()));
    }

    void compactAnsweredNoChangesNothing() {
        Program program;
        const QByteArray before = fingerprint(program.fixture.path("data/data.mdb"));
        ScriptedDialogs dialogs;  // the default button is No
        program.frame.runCommand("XT_YSXF");
        // Only the question was shown; no result message follows.
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(fingerprint(program.fixture.path("data/data.mdb")), before);
    }

    // A compact that fails leaves the old account set in place and open, and says why.
    void failingCompactKeepsTheAccountSet_data() {
        QTest::addColumn<QString>("cause");
        QTest::newRow("temporary file cannot be removed") << "folder";
        QTest::newRow("engine refuses") << "transaction";
    }
    void failingCompactKeepsTheAccountSet() {
        QFETCH(QString, cause);
        Program program;
        program.addOrder("2026121300100001", 2);
        if (cause == "folder")
            QVERIFY(QDir().mkpath(program.fixture.path("data/temp.mdb/inside")));
        else
            program.fixture.connection().beginTransaction();
        const QByteArray before = fingerprint(program.fixture.path("data/data.mdb"));

        ScriptedDialogs dialogs;
        dialogs.answerNext(ui::Button::Yes);
        program.frame.runCommand("XT_YSXF");
        if (cause == "transaction")
            program.fixture.connection().rollback();
        QCOMPARE(dialogs.messages().size(), 2);
        const ui::MessageRequest failure = dialogs.messages()[1];
        // The failure caption ends in a colon, unlike the other prompts, and carries a warning
        // icon.
        QCOMPARE(failure.caption, QStringLiteral("提示："));
        QCOMPARE(failure.icon, ui::Icon::Warning);
        // A reason must follow the fixed prefix, so a message made of the prefix alone fails.
        QVERIFY2(failure.text.startsWith("帐套压缩修复失败，原因：")
                     && failure.text.size() > QStringLiteral("帐套压缩修复失败，原因：").size(),
                 qPrintable(failure.text));
        QCOMPARE(fingerprint(program.fixture.path("data/data.mdb")), before);
        QVERIFY(program.fixture.connection().isOpen());
        QCOMPARE(program.rows("XSD_MX"), 1);
    }
};

// QTEST_MAIN is used because the frame and order windows are widgets.
QTEST_MAIN(TestBackup)
#include "test_backup.moc"
