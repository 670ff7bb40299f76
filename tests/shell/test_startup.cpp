/*
 * Exercises the start-up pieces one by one: the single-instance lock and the refusal that
 * shell::claimSingleInstance shows for it, the data module's state before it opens, and what
 * opening an account set does to shared queries or when the file is missing. Lock tests work in
 * their own temporary folders. Two of them fork a child so that a lock is held, or dropped without
 * cleanup, by another process. Message tests create a ScriptedDialogs before the call and then
 * read the text, caption, buttons and icon that the call raised from it.
 */
#include "core/AppInfo.h"
#include "core/DataModule.h"
#include "shell/Startup.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"
#include "system/SingleInstanceLock.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondCopyIsRefusedWithTheMessage() {
        QTemporaryDir data;
        const QString name = QStringLiteral("测试锁");
        // running holds the lock for the rest of the test, so second, with the same folder and
        // name in the same process, meets a held lock.
        sys::SingleInstanceLock running(data.path(), name);
        QCOMPARE(running.tryAcquire(), sys::SingleInstanceLock::Outcome::Acquired);

        ScriptedDialogs dialogs;
        sys::SingleInstanceLock second(data.path(), name);
        QVERIFY(!shell::claimSingleInstance(second));
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.messages()[0].caption, QStringLiteral("提示"));
        QCOMPARE(dialogs.messages()[0].text, QStringLiteral("程序已运行！"));
        QCOMPARE(dialogs.messages()[0].buttons, ui::Buttons(ui::Button::Ok));
        // The refused claim must leave the first holder's lock untouched.
        QVERIFY(running.isHeld());
    }

    // The lock lies beside the account set: two copies meet there whatever their
    // temporary folders, and a folder where no lock can be made is said as such.
    void lockLiesBesideTheAccountSet() {
        QTemporaryDir program;
        QVERIFY(QDir(program.path()).mkpath("data"));
        // The child holds the lock from another process. It points TMPDIR at a folder that does
        // not exist, so its lock cannot depend on the temporary folder. When it acquires, it
        // sleeps 2 seconds so that the parent's attempt falls inside the hold, and it exits 0;
        // otherwise it exits 1.
        const pid_t child = fork();
        if (child == 0) {
            qputenv("TMPDIR", "/nonexistent-tmp");
            sys::SingleInstanceLock held(program.filePath("data"), core::kInstanceLockName);
            const bool acquired = held.tryAcquire() == sys::SingleInstanceLock::Outcome::Acquired;
            ::sleep(acquired ? 2 : 0);
            _exit(acquired ? 0 : 1);
        }
        // 300 ms lets the child acquire first and is well inside its 2-second hold.
        QTest::qWait(300);
        sys::SingleInstanceLock second(program.filePath("data"), core::kInstanceLockName);
        QCOMPARE(second.tryAcquire(), sys::SingleInstanceLock::Outcome::HeldElsewhere);
        int status = 0;
        // Reaping the child both ends it and proves, by exit status 0, that it did acquire the
        // lock.
        QCOMPARE(waitpid(child, &status, 0), child);
        QCOMPARE(WEXITSTATUS(status), 0);

        ScriptedDialogs dialogs;
        // The folder was never created, so no lock file can be made there. The claim fails with a
        // warning naming that, not with the already-running message.
        sys::SingleInstanceLock nowhere(program.filePath("missing-folder"), core::kInstanceLockName);
        QVERIFY(!shell::claimSingleInstance(nowhere));
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.messages()[0].text.startsWith(QStringLiteral("无法建立运行锁文件")),
                 qPrintable(dialogs.messages()[0].text));
        QCOMPARE(dialogs.messages()[0].icon, ui::Icon::Warning);
    }

    // The inner scope ends first's life, and its destructor frees the lock for next.
    void lockIsFreeAgainAfterItsHolderEnds() {
        QTemporaryDir data;
        {
            sys::SingleInstanceLock first(data.path(), "测试锁");
            QCOMPARE(first.tryAcquire(), sys::SingleInstanceLock::Outcome::Acquired);
        }
        sys::SingleInstanceLock next(data.path(), "测试锁");
        QCOMPARE(next.tryAcquire(), sys::SingleInstanceLock::Outcome::Acquired);
    }

    // A copy that dies without cleaning up leaves its lock file behind; the next start still runs.
    void crashedHolderDoesNotBlock() {
        QTemporaryDir data;
        const pid_t child = fork();
        if (child == 0) {
            sys::SingleInstanceLock held(data.path(), "测试锁");
            // _exit skips destructors, so the lock is never released in code, only by the process
            // ending.
            _exit(held.tryAcquire() == sys::SingleInstanceLock::Outcome::Acquired ? 0 : 1);  // no destructor runs
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QCOMPARE(WEXITSTATUS(status), 0);
        sys::SingleInstanceLock next(data.path(), "测试锁");
        // The file left behind must not count as a held lock.
        QVERIFY(QFile::exists(next.filePath()));
        QCOMPARE(next.tryAcquire(), sys::SingleInstanceLock::Outcome::Acquired);
    }

    // Construction alone must not open the connection. The connection string is built from the
    // absolute form of the given folder plus data/data.mdb.
    void dataModuleStartsClosedWithDelimiters() {
        QTemporaryDir dir;
        core::TDM_CS dm(dir.path());
        QVERIFY(!dm.ADOConnection1.isOpen());
        QCOMPARE(dm.DelimiterOpen, QStringLiteral("["));
        QCOMPARE(dm.DelimiterClose, QStringLiteral("]"));
        QVERIFY(dm.OperatorCode.isEmpty());
        QVERIFY(dm.OperatorName.isEmpty());
        QCOMPARE(dm.accountSetConnectionString(),
                 QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1/data/data.mdb;"
                                "Jet OLEDB:Database Password=mdb_pass7730_key")
                     .arg(QDir(dir.path()).absolutePath()));
    }

    // The fixture hands over a data module with its account set already open.
    void sharedQueriesWorkOnTheOpenAccountSet() {
        ProgramFixture fixture;
        core::TDM_CS& dm = fixture.dm();
        dm.ADOTable1.open();
        QCOMPARE(dm.ADOTable1.recordCount(), 1);
        dm.SQL_1.setCommandText("select * from BM_YG where DLMC='sa'");
        dm.SQL_1.open();
        QCOMPARE(dm.SQL_1.field("MC").asString(), QStringLiteral("系统管理员"));
        dm.openAccountSet();  // reopening closes what was open on the old connection
        QVERIFY(!dm.SQL_1.isOpen());
        QVERIFY(!dm.ADOTable1.isOpen());
    }

    // No data/data.mdb exists under a fresh temporary folder, so openAccountSet must throw
    // sql::Error with a non-empty engine message.
    void missingAccountSetGivesTheEngineMessage() {
        QTemporaryDir dir;
        core::TDM_CS dm(dir.path());
        try {
            dm.openAccountSet();
            QFAIL("opening a missing account set succeeded");
        } catch (const sql::Error& error) {
            QVERIFY(!error.message().isEmpty());
        }
        QVERIFY(!dm.ADOConnection1.isOpen());
        QVERIFY(!QFile::exists(dm.accountSetPath()));  // opening never creates one
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
