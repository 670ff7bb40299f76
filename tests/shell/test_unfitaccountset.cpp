// Account sets the program cannot work with: a read-only file, a read-only folder, a full
// disk, an empty file, a file that is no database, an account set of a newer layout. The
// start-up (the login's opening, the whole run from the main window) and the order save
// each say what is wrong with which file and what to do, never write the file, and never
// claim success.
//
// Tests run as root, which file permissions do not bind: there the refusals of a
// read-only file and folder come from the storage layer of the tests, which refuses what
// the permissions would; for any other user the permissions themselves are set.

#include "core/DataModule.h"
#include "core/Passwords.h"
#include "orders/OrderFixture.h"
#include "orders/OrderTexts.h"
#include "shell/AccountSet.h"
#include "shell/Login.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "shell/StatementList.h"
#include "shell/Startup.h"
#include "sql/Connection.h"
#include "sql/Query.h"
#include "text/Decimal.h"
#include "support/FaultyStorage.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

namespace {

enum class Unfit { ReadOnlyFile, ReadOnlyFolder, DiskFull, IoError, EmptyFile, TextFile, NewerLayout };

bool asRoot() {
    return ::geteuid() == 0;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Puts the account set of the program folder into the unfit state, and back.
class UnfitState {
public:
    UnfitState(FaultyStorage& storage, const QString& programDir) : storage_(storage), dir_(programDir) {}
    ~UnfitState() { end(); }

    void begin(Unfit unfit) {
        const QString file = dir_.filePath("data/data.mdb");
        switch (unfit) {
        case Unfit::ReadOnlyFile:
            if (asRoot())
                storage_.refuse(FaultyStorage::Refusal::ReadOnlyFile);
            else
                QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            break;
        case Unfit::ReadOnlyFolder:
            if (asRoot())
                storage_.refuse(FaultyStorage::Refusal::ReadOnlyFolder);
            else
                QFile::setPermissions(dir_.filePath("data"), QFile::ReadOwner | QFile::ExeOwner);
            break;
        case Unfit::DiskFull:
            storage_.arm(1, FaultyStorage::Fault::DiskFull);
            break;
        case Unfit::IoError:
            storage_.arm(1, FaultyStorage::Fault::IoError);
            break;
        case Unfit::EmptyFile:
            writeFile(file, {});
            break;
        case Unfit::TextFile:
            writeFile(file, QStringLiteral("帐套\n这是一个文本文件，不是数据库。\n").toUtf8().repeated(40));
            break;
        case Unfit::NewerLayout: {
            sql::Connection connection;
            connection.openFile(file);
            connection.executeNative(QStringLiteral("ALTER TABLE BM_SP ADD XJZD text(50); PRAGMA user_version=%1")
                                         .arg(shell::kAccountSetLayout + 1));
            break;
        }
        }
    }

    void end() {
        storage_.disarm();
        storage_.refuse(FaultyStorage::Refusal::None);
        QFile::setPermissions(dir_.filePath("data"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(dir_.filePath("data/data.mdb"), QFile::ReadOwner | QFile::WriteOwner);
    }

private:
    FaultyStorage& storage_;
    QDir dir_;
};

// A program folder with a fresh account set, no data module open on it, and the login
// recorded once (no launcher on this machine's desktop).
struct ProgramFolder {
    ProgramFolder() {
        QDir(dir.path()).mkpath("data");
        QDir(dir.path()).mkpath("Backup");
        shell::createAccountSet(accountSet());
        core::Settings(dir.path()).setText("dl", "cs", "1");
    }
    QString accountSet() const { return dir.filePath("data/data.mdb"); }
    QTemporaryDir dir;
};

void verifySaysFileAndWhatToDo(const QString& message, const QString& file, const QStringList& phrases) {
    QVERIFY2(message.contains(QDir::toNativeSeparators(file)), qPrintable(message));
    for (const QString& phrase : phrases)
        QVERIFY2(message.contains(phrase), qPrintable(message + " lacks " + phrase));
}

shell::Tform1* runningMainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<shell::Tform1*>(widget); frame && frame->isVisible())
            return frame;
    return nullptr;
}

const QString kPermissions = QStringLiteral("请检查文件及其文件夹的权限后重新启动程序");
const QString kRestore = QStringLiteral("请用备份文件恢复帐套后重新启动程序");

} // namespace

class TestUnfitAccountSet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startUpRefusesWithWhatToDo_data() {
        QTest::addColumn<int>("unfit");
        QTest::addColumn<QStringList>("phrases");
        QTest::newRow("read-only file") << int(Unfit::ReadOnlyFile) << QStringList{"只能读取", kPermissions};
        QTest::newRow("read-only folder") << int(Unfit::ReadOnlyFolder) << QStringList{"所在的文件夹不能写入", kPermissions};
        QTest::newRow("full disk") << int(Unfit::DiskFull) << QStringList{"磁盘已满", "请腾出磁盘空间后重新启动程序"};
        QTest::newRow("zero bytes") << int(Unfit::EmptyFile) << QStringList{"空文件", kRestore};
        QTest::newRow("text file") << int(Unfit::TextFile) << QStringList{"不是帐套文件或已经损坏", kRestore};
        QTest::newRow("newer layout") << int(Unfit::NewerLayout)
                                      << QStringList{"较新版本的程序", QStringLiteral("帐套格式版本 %1").arg(shell::kAccountSetLayout + 1),
                                                     "请使用新版本的程序打开它"};
    }
    // The login's opening says it, every login attempt says it again, and the run from
    // the main window ends without a main window; the file's bytes are as they were.
    void startUpRefusesWithWhatToDo() {
        QFETCH(int, unfit);
        QFETCH(QStringList, phrases);
        FaultyStorage storage;
        ProgramFolder program;
        UnfitState state(storage, program.dir.path());
        state.begin(Unfit(unfit));
        const QByteArray before = contentOf(program.accountSet());

        core::TDM_CS dm(program.dir.path());
        shell::LoginCheck check(dm);
        const QString message = check.openAccountSet();
        verifySaysFileAndWhatToDo(message, program.accountSet(), phrases);
        QVERIFY(!dm.ADOConnection1.isOpen());
        const shell::LoginCheck::Result attempt = check.attempt("sa", "592", false);
        QCOMPARE(attempt.outcome, shell::LoginCheck::Outcome::Failed);
        QCOMPARE(attempt.message, message);

        ScriptedDialogs dialogs;
        bool sawLogin = false;
        QTimer::singleShot(0, [&sawLogin] {
            auto* login = qobject_cast<shell::Tdl*>(QApplication::activeModalWidget());
            sawLogin = login != nullptr;
            if (!login)
                return;
            login->BitBtn4->click();  // "sa", which the window offers
            login->BitBtn3->click();
        });
        QCOMPARE(shell::runMainWindow(*qApp, dm), 0);
        QVERIFY(sawLogin);
        QVERIFY(!runningMainWindow());
        QVERIFY(dm.OperatorCode.isEmpty());
        QCOMPARE(dialogs.texts(), QStringList({message, message}));
        QCOMPARE(dialogs.messages().first().icon, ui::Icon::Critical);

        state.end();
        QCOMPARE(contentOf(program.accountSet()), before);
        QCOMPARE(QDir(program.dir.filePath("Backup")).entryList(QDir::Files), QStringList());
    }

    void orderSaveSaysWhatToDo_data() {
        QTest::addColumn<int>("unfit");
        QTest::addColumn<QStringList>("phrases");
        QTest::newRow("full disk") << int(Unfit::DiskFull) << QStringList{"磁盘已满", "请腾出磁盘空间后重试"};
        QTest::newRow("read-only folder") << int(Unfit::ReadOnlyFolder)
                                          << QStringList{"的文件夹中写入", "请检查文件夹的权限及磁盘后重新启动程序"};
        QTest::newRow("disk error") << int(Unfit::IoError) << QStringList{"时磁盘出错", "请检查磁盘后重试"};
    }
    // The disk turns unfit while the program runs: the save says so with the file and what
    // to do, the file keeps its bytes, and once the disk is fit the next save stores the order.
    void orderSaveSaysWhatToDo() {
        QFETCH(int, unfit);
        QFETCH(QStringList, phrases);
        FaultyStorage storage;
        OrderFixture f;
        const QString file = f.program.dm().accountSetPath();
        const QString number = f.openNewOrder();
        f.addLine("01", 2);
        const QByteArray before = contentOf(file);
        f.dialogs.clear();

        UnfitState state(storage, f.program.programDir());
        state.begin(Unfit(unfit));
        QVERIFY(!f.order.SaveCommand(f.form()));
        // The closing question's save says the same.
        QCOMPARE(f.order.StoreOnClose(f.form()), orders::StoreOutcome::Failed);
        state.end();

        QCOMPARE(f.dialogs.messages().size(), 2);
        const QString message = f.dialogs.lastText();
        QCOMPARE(f.dialogs.texts().first(), message);
        QVERIFY2(message.startsWith(orders::texts::kSaveFailed + "\n"), qPrintable(message));
        verifySaysFileAndWhatToDo(message, file, phrases);
        QCOMPARE(contentOf(file), before);

        QVERIFY(f.order.SaveCommand(f.form()));
        QCOMPARE(f.dialogs.lastText(), orders::texts::kSaved);
        QCOMPARE(f.stock("01"), QStringLiteral("10.00/0.00"));
        QCOMPARE(f.count(QStringLiteral("xsd_mx where id='%1'").arg(number)), 1);
    }

    // Orders stored by an older program are settled once as the file is upgraded (and its
    // employees get hashed passwords and the admin role): every
    // order gets received and unpaid, and a returned order no longer owes its deposit. A
    // file without every column waits for the upgrade window, which settles them then.
    void olderOrdersAreSettledOnceAtTheUpgrade_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("missingColumn");
        QTest::newRow("layout 1") << 1 << false;
        QTest::newRow("layout not kept") << 0 << false;
        QTest::newRow("layout not kept, a column missing") << 0 << true;
    }
    void olderOrdersAreSettledOnceAtTheUpgrade() {
        QFETCH(int, layout);
        QFETCH(bool, missingColumn);
        ProgramFolder program;
        {
            sql::Connection connection;
            connection.openFile(program.accountSet());
            connection.executeNative(
                "insert into XSD_ZB(ID,KHMC,SH,QX,YSYJ,YSZJ,YS,YYSK,SS,QXSK,SSJE,WFJE) values "
                "('R1','王','T','T',800,280.5,1080.5,200,880.5,-800,280.5,800),"
                "('R2','李','T','T',800,280.5,1080.5,0,1080.5,-700,380.5,700),"
                "('N1','张','F',null,200,50,250,null,null,null,null,null),"
                "('P1','赵','T',null,200,50,250,100,null,null,100,150);"
                "ALTER TABLE BM_YG DROP COLUMN MMSL; ALTER TABLE BM_YG DROP COLUMN JS; ALTER TABLE BM_YG DROP COLUMN GGMM;"
                "DROP TABLE GG_RZ; UPDATE BM_YG SET MM='592';"
                "insert into BM_YG(BM,MC,DLMC,MM) values ('002','李四','ls','abc')");
            if (missingColumn)
                connection.executeNative("ALTER TABLE BM_SP DROP COLUMN TP");
            connection.executeNative(QStringLiteral("PRAGMA user_version=%1").arg(layout));
        }
        core::TDM_CS dm(program.dir.path());
        shell::LoginCheck check(dm);
        QCOMPARE(check.openAccountSet(), QString());
        const auto settled = [&] {
            QStringList money;
            sql::Query rows(dm.ADOConnection1, "select ID,SSJE,WFJE from XSD_ZB order by ID");
            while (rows.next())
                money << rows.value(0).toString() + ' ' + text::Decimal::fromDouble(rows.value(1).toDouble()).toFixed(2)
                             + ' ' + text::Decimal::fromDouble(rows.value(2).toDouble()).toFixed(2);
            return money;
        };
        const QStringList upgraded{"N1 0.00 250.00", "P1 100.00 150.00", "R1 280.50 0.00", "R2 380.50 0.00"};
        if (missingColumn) {
            QCOMPARE(settled().value(2), QStringLiteral("R1 280.50 800.00"));
            QVERIFY(shell::listRanWhole(shell::runUpgradeList(dm.ADOConnection1, shell::upgradeStatements())));
        }
        QCOMPARE(settled(), upgraded);
        QCOMPARE(shell::layoutOf(dm.ADOConnection1), shell::kAccountSetLayout);
        // Everyone there was keeps the rights everyone had; passwords are only hashes.
        QCOMPARE(dm.ADOConnection1.scalar("select count(*) from BM_YG where JS<>'管理员'").toInt(), 0);
        QVERIFY(dm.ADOConnection1.scalar("select MM from BM_YG where BM='002'").isNull());
        QVERIFY(core::passwordMatches(dm.ADOConnection1.scalar("select MMSL from BM_YG where BM='002'").toString(), "abc"));

        // Once: what is stored after the upgrade stays at the next start.
        dm.ADOConnection1.executeNative("UPDATE XSD_ZB SET WFJE=12 WHERE ID='R1'");
        dm.ADOConnection1.close();
        core::TDM_CS next(program.dir.path());
        shell::LoginCheck nextCheck(next);
        QCOMPARE(nextCheck.openAccountSet(), QString());
        QCOMPARE(text::Decimal::fromDouble(next.ADOConnection1.scalar("select WFJE from XSD_ZB where ID='R1'").toDouble())
                     .toFixed(2),
                 QStringLiteral("12.00"));
    }

    // Account sets the program keeps working with: one made before the layout was kept
    // (layout 0), one with a column the program does not know; a new one carries the
    // layout, and an upgrade that ran whole records it.
    void fitAccountSetsOpen() {
        ProgramFolder program;
        {
            sql::Connection connection;
            connection.openFile(program.accountSet());
            QCOMPARE(shell::layoutOf(connection), shell::kAccountSetLayout);
            connection.executeNative("PRAGMA user_version=0; ALTER TABLE BM_SP ADD XJZD text(50)");
        }
        core::TDM_CS dm(program.dir.path());
        shell::LoginCheck check(dm);
        QCOMPARE(check.openAccountSet(), QString());
        QCOMPARE(check.attempt("sa", "592", false).outcome, shell::LoginCheck::Outcome::MustSetPassword);

        const QList<bool> marks = shell::runUpgradeList(dm.ADOConnection1, shell::upgradeStatements());
        QVERIFY(shell::listRanWhole(marks));
        QCOMPARE(shell::layoutOf(dm.ADOConnection1), shell::kAccountSetLayout);
    }
};

QTEST_MAIN(TestUnfitAccountSet)
#include "test_unfitaccountset.moc"
