#include "core/Passwords.h"
// The maintenance commands with the disk failing at each of their steps in turn: the
// account set stays whole with its orders, a backup is whole or absent, and the operator
// hears of the failure and never of a success.

#include "shell/InitialiseWindow.h"
#include "shell/MainWindow.h"
#include "shell/PasswordWindow.h"
#include "shell/UpgradeWindow.h"
#include "sql/Connection.h"
#include "support/FaultyStorage.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

const QStringList kSuccessTexts = {"备份成功！", "成功恢复数据！", "帐套压缩修复成功！", "密码修改成功！",
                                   "帐套初始化成功！", "帐套升级成功！"};

// The main window on a fresh account set holding two orders of two lines each.
struct Program {
    Program() : frame(fixture.dm(), [](core::TDM_CS&, QWidget*) { return true; }) {
        for (const char* id : {"2026121300100001", "2026121300100002"}) {
            fixture.execute(QStringLiteral("insert into XSD_ZB(ID,RQ,KHMC) values ('%1',#2026-12-13#,'张三')").arg(id));
            for (const char* code : {"01", "02"})
                fixture.execute(QStringLiteral("insert into XSD_MX(ID,SPBM,SL) values ('%1','%2',1)").arg(id, code));
        }
    }
    int rows(const char* table) {
        return fixture.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
    }

    ProgramFixture fixture;
    shell::Tform1 frame;
};

QString integrityOf(const QString& file) {
    sql::Connection connection;
    connection.openFile(file);
    return connection.scalar("pragma integrity_check").toString();
}

struct Step {
    std::function<void(Program&, ScriptedDialogs&, const QString& scratch)> run;  // with the disk failing
    // What must hold after the command failed at some step; the account set is open again.
    std::function<void(Program&, const QString& scratch)> verifyAfterFailure;
    std::function<void(Program&, const QString& scratch)> prepare = [](Program&, const QString&) {};
    // A command whose work was whole before the disk failed at a step after it (a clean-up
    // the program may leave) may say it succeeded; this checks that its work is there.
    std::function<void(Program&)> verifyDone = nullptr;
};

void verifyEveryStepMayFail(const Step& step) {
    FaultyStorage storage;
    int failures = 0;
    for (int nth = 1;; ++nth) {
        QVERIFY2(nth < 400, "the command never completes");
        QTemporaryDir scratch;
        auto program = std::make_unique<Program>();
        ScriptedDialogs dialogs;
        step.prepare(*program, scratch.path());
        storage.arm(nth, nth % 2 ? FaultyStorage::Fault::IoError : FaultyStorage::Fault::DiskFull);
        step.run(*program, dialogs, scratch.path());
        const bool struck = storage.struck();
        storage.disarm();
        if (!struck)
            break;
        ++failures;
        const QString where = QStringLiteral("failing step %1").arg(nth);
        const QStringList texts = dialogs.texts();
        const bool claimed =
            std::any_of(texts.begin(), texts.end(), [](const QString& text) { return kSuccessTexts.contains(text); });
        QVERIFY2(!texts.isEmpty(), qPrintable(where));
        QCOMPARE(integrityOf(program->fixture.path("data/data.mdb")), QStringLiteral("ok"));
        if (claimed) {
            QVERIFY2(step.verifyDone, qPrintable(where + ": " + texts.join(" / ")));
            step.verifyDone(*program);
            continue;
        }
        if (!program->fixture.connection().isOpen())
            program->fixture.connection().openFile(program->fixture.path("data/data.mdb"));
        step.verifyAfterFailure(*program, scratch.path());
    }
    QVERIFY(failures > 0);
}

void verifyOrdersKept(Program& program) {
    QCOMPARE(program.rows("XSD_ZB"), 2);
    QCOMPARE(program.rows("XSD_MX"), 4);
}

} // namespace

class MaintenanceFaultsTest : public QObject {
    Q_OBJECT

private slots:
    // A backup that fails leaves no file that looks like a backup.
    void backup() {
        verifyEveryStepMayFail({[](Program& program, ScriptedDialogs& dialogs, const QString& scratch) {
                                    dialogs.chooseNext(scratch + "/copy");
                                    program.frame.runCommand("XT_ZTBF");
                                },
                                [](Program& program, const QString& scratch) {
                                    verifyOrdersKept(program);
                                    QVERIFY(!QFile::exists(scratch + "/copy.bak"));
                                }});
    }

    // A restore that fails keeps the account set as it was, or has restored it whole.
    // The restored file is open when the disk fails in what the frame reads after it
    // (the company's name): then the restore is done, and says so.
    void restore() {
        Step step{[](Program& program, ScriptedDialogs& dialogs, const QString& scratch) {
                      dialogs.chooseNext(scratch + "/saved.bak");
                      program.frame.runCommand("XT_ZTHF");
                  },
                  [](Program& program, const QString&) {
                      const int orders = program.rows("XSD_ZB");
                      QVERIFY2(orders == 2 || orders == 1, qPrintable(QString::number(orders)));
                      QCOMPARE(program.rows("XSD_MX"), orders * 2);
                  },
                  saveWithOneOrderLess};
        step.verifyDone = [](Program& program) {
            QVERIFY(program.fixture.connection().isOpen());
            QCOMPARE(program.rows("XSD_ZB"), 1);
            QCOMPARE(program.rows("XSD_MX"), 2);
        };
        verifyEveryStepMayFail(step);
    }

    // The compacted file may be in place when the disk fails at the reopening's check,
    // which rolls back what it tried: then the compact is done, and may say so.
    void compact() {
        Step step{[](Program& program, ScriptedDialogs& dialogs, const QString&) {
                      dialogs.answerNext(ui::Button::Yes);
                      program.frame.runCommand("XT_YSXF");
                  },
                  [](Program& program, const QString&) { verifyOrdersKept(program); }};
        step.verifyDone = [](Program& program) {
            QVERIFY(program.fixture.connection().isOpen());
            verifyOrdersKept(program);
        };
        verifyEveryStepMayFail(step);
    }

    void passwordChange() {
        verifyEveryStepMayFail({[](Program& program, ScriptedDialogs&, const QString&) {
                                    shell::Tggmm window(program.fixture.dm());
                                    window.LabeledEdit_OLD->setText("592");
                                    window.LabeledEdit_NEW->setText("new");
                                    window.LabeledEdit_V->setText("new");
                                    window.BitBtn1->click();
                                },
                                [](Program& program, const QString&) {
                                    verifyOrdersKept(program);
                                    QVERIFY(core::passwordMatches(
                                        program.fixture.scalar("select MMSL from BM_YG where BM='001'").toString(), "592"));
                                }});
    }

    // An initialisation that fails says so; each of its statements is done whole or not.
    void initialise() {
        verifyEveryStepMayFail({[](Program& program, ScriptedDialogs&, const QString&) {
                                    shell::TCSH window(program.fixture.dm());
                                    window.BitBtn3->click();
                                },
                                [](Program& program, const QString&) {
                                    QVERIFY(program.rows("XSD_ZB") == 2 || program.rows("XSD_ZB") == 0);
                                    QVERIFY(program.rows("XSD_MX") == 4 || program.rows("XSD_MX") == 0);
                                }});
    }

    // The upgrade of a file of the older layout: each statement is done whole or not, and
    // no order line loses its quantity while its column is dropped and added back.
    void upgrade() {
        Step step{[](Program& program, ScriptedDialogs&, const QString&) {
                      shell::Tup window(program.fixture.dm());
                      window.BitBtn3->click();
                  },
                  [](Program& program, const QString&) { verifyQuantitiesKept(program); }};
        step.prepare = [](Program& program, const QString&) {
            for (const char* column : {"TP", "KCSL", "JCSL"})
                program.fixture.connection().executeNative(QStringLiteral("ALTER TABLE BM_SP DROP COLUMN %1").arg(column));
            for (const char* column : {"KCSL", "ZZJ", "TS"})
                program.fixture.connection().executeNative(QStringLiteral("ALTER TABLE XSD_MX DROP COLUMN %1").arg(column));
        };
        step.verifyDone = [](Program& program) {
            verifyQuantitiesKept(program);
            QCOMPARE(program.fixture.scalar("select count(KCSL) + count(JCSL) from BM_SP").toInt(), 0);  // no products
            QCOMPARE(program.fixture.scalar("select count(TS) from XSD_MX").toInt(), 0);
        };
        verifyEveryStepMayFail(step);
    }

private:
    static void verifyQuantitiesKept(Program& program) {
        verifyOrdersKept(program);
        QCOMPARE(program.fixture.scalar("select count(*) from XSD_MX where SL=1").toInt(), 4);
    }

    // The account set as it is, saved before the restore, with one order less.
    static void saveWithOneOrderLess(Program& program, const QString& scratch) {
        sql::Connection& connection = program.fixture.connection();
        connection.execute("delete from XSD_MX where ID='2026121300100002'");
        connection.execute("delete from XSD_ZB where ID='2026121300100002'");
        connection.copyTo(scratch + "/saved.bak");
        connection.execute("insert into XSD_ZB(ID,RQ,KHMC) values ('2026121300100002',#2026-12-13#,'张三')");
        for (const char* code : {"01", "02"})
            connection.execute(QStringLiteral("insert into XSD_MX(ID,SPBM,SL) values ('2026121300100002','%1',1)")
                                   .arg(QLatin1String(code)));
    }
};

QTEST_MAIN(MaintenanceFaultsTest)
#include "test_maintenancefaults.moc"
