/*
 * Checks the account-set database that the program fixture opens: the declared type of each listed
 * column, the rows a new set starts with, which characters the pinyin table BM_JP covers, that
 * unique keys ignore case, that too-long text is refused with the column named, and how
 * shell::isAccountSet tells a set from a plain database. Every slot builds its own ProgramFixture
 * or temporary directory, so the slots share no state. Column types are read through declaredType,
 * which asks the engine rather than a schema script.
 */
#include "core/Passwords.h"
#include "shell/AccountSet.h"
#include "sql/Connection.h"
#include "sql/Error.h"
#include "sql/Query.h"
#include "support/ProgramFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestAccountSet : public QObject {
    Q_OBJECT

private:
    // Declared type of a column as the engine reports it for "select *".
    static QString declaredType(sql::Connection& connection, const QString& table, const QString& column) {
        // Running a real select exposes the column metadata as the engine parsed it, and even an
        // empty table such as XSD_ZB still yields its columns.
        sql::Query query(connection, QStringLiteral("select * from %1").arg(table));
        const int index = query.indexOf(column);
        // An unknown column gives an empty string, so a type comparison fails and the non-empty
        // checks in companyAndPinyinTablesHaveTheirColumns report the column as absent.
        return index < 0 ? QString() : query.columns().at(index).declaredType;
    }

private Q_SLOTS:
    // Each row lists space-separated columns that share one declared type; the limit checks later
    // rely on these lengths, for example text(50) on XSD_MX.SPMC.
    void everyColumnWithItsType_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("type");
        QTest::newRow("order header texts") << "XSD_ZB" << "JBR ZDR KHMC KHDZ KHDH KHZJ KHBZR KHQT BZ YYSH SH QX" << "text(50)";
        QTest::newRow("order number") << "XSD_ZB" << "ID" << "text(16)";
        QTest::newRow("order dates") << "XSD_ZB" << "RQ ZJRQ GHRQ YYSK_RQ SS_RQ QXSK_RQ" << "date";
        QTest::newRow("order money") << "XSD_ZB" << "ZJTS YYSK SSYJ SS QXSK YSYJ YS YSZJ SSJE WFJE" << "decimal(18,2)";
        QTest::newRow("line texts") << "XSD_MX" << "SPBM SPMC TXM DW BZ" << "text(50)";
        QTest::newRow("line number") << "XSD_MX" << "ID" << "text(16)";
        QTest::newRow("line numbers") << "XSD_MX" << "CBJ KCSL SL TS YJ ZJ ZZJ" << "decimal(18,2)";
        QTest::newRow("product wide texts") << "BM_SP" << "MC DW" << "text(100)";
        QTest::newRow("product texts") << "BM_SP" << "BM TXM JP LB" << "text(50)";
        QTest::newRow("product picture") << "BM_SP" << "TP" << "text(255)";
        QTest::newRow("product numbers") << "BM_SP" << "CBJ YJ ZJ KCSL JCSL" << "decimal(18,2)";
        QTest::newRow("categories") << "BM_SPLB" << "BM MC" << "text(50)";
        QTest::newRow("employee texts") << "BM_YG" << "BM MC DLMC MM DH DZ BZ" << "text(50)";
        QTest::newRow("employee dates") << "BM_YG" << "SR SRBZ" << "date";
        QTest::newRow("print formats") << "GG_DJ" << "DM" << "text(10)";
        QTest::newRow("print format name") << "GG_DJ" << "MC" << "text(50)";
        QTest::newRow("print format file") << "GG_DJ" << "DZ" << "text(100)";
    }
    void everyColumnWithItsType() {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QFETCH(QString, type);
        ProgramFixture fixture;
        // split(' ') splits on single spaces, so a double space in a row would yield an empty
        // column name, whose declaredType is empty and fails the compare.
        for (const QString& column : columns.split(' '))
            QCOMPARE(declaredType(fixture.connection(), table, column), type);
    }

    void companyAndPinyinTablesHaveTheirColumns() {
        ProgramFixture fixture;
        // These two tables are checked for the presence of their columns only, so any declared
        // type passes.
        for (const QString& column : QStringList{"GSMC", "DZ", "DH", "LOG", "BF"})
            QVERIFY(!declaredType(fixture.connection(), "BM_GSXX", column).isEmpty());
        for (const QString& column : QStringList{"MC", "JP"})
            QVERIFY(!declaredType(fixture.connection(), "BM_JP", column).isEmpty());
        // A complete set must pass isAccountSet; plainDatabaseIsNoAccountSet checks the opposite
        // case.
        QVERIFY(shell::isAccountSet(fixture.connection()));
    }

    void initialContent() {
        ProgramFixture fixture(true);
        // A new set holds exactly one company row and one employee, the sa login.
        QCOMPARE(fixture.scalar("select count(*) from bm_gsxx").toInt(), 1);
        QCOMPARE(fixture.scalar("select count(*) from bm_yg").toInt(), 1);
        // sa logs in with 592, kept only as its hash; sa is an admin.
        QVERIFY(fixture.scalar("select MM from BM_YG where DLMC='sa'").isNull());
        QVERIFY(core::passwordMatches(fixture.scalar("select MMSL from BM_YG where DLMC='sa'").toString(), "592"));
        QCOMPARE(fixture.scalar("select JS from BM_YG where DLMC='sa'").toString(), core::kAdminRole);
        // Only the length of sa's employee code is fixed, not its value.
        QCOMPARE(fixture.scalar("select BM from BM_YG where DLMC='sa'").toString().size(), 3);
        // The double-quoted literals are accepted by the engine as strings; all three print-format
        // codes must be seeded.
        QCOMPARE(fixture.scalar("select count(*) from gg_dj where dm in (\"xsd\",\"bb_xsd\",\"bb_xsdmx\")").toInt(), 3);
        // Every seeded print format must name a file, so none may be null or empty.
        QCOMPARE(fixture.scalar("select count(*) from gg_dj where dz is null or dz=''").toInt(), 0);
        // The business tables start empty.
        for (const char* table : {"xsd_zb", "xsd_mx", "bm_sp", "bm_splb"})
            QCOMPARE(fixture.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(), 0);
    }

    // Characters inside the pinyin-ordered level-1 range need no row; those outside have one.
    void pinyinTableCoversCharactersOutsideTheOrderedRange_data() {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("initial");
        // Level-1 rows expect an empty initial: the select finds no row, and the empty string is
        // what that result converts to.
        QTest::newRow("鑫, level 2") << "鑫" << "X";
        QTest::newRow("镕, level 2") << "镕" << "R";
        QTest::newRow("亍, level 2") << "亍" << "C";
        QTest::newRow("丂, extension below the range") << "丂" << "K";
        QTest::newRow("婚, level 1: no row") << "婚" << "";
        QTest::newRow("纱, level 1: no row") << "纱" << "";
    }
    void pinyinTableCoversCharactersOutsideTheOrderedRange() {
        QFETCH(QString, character);
        QFETCH(QString, initial);
        ProgramFixture fixture(true);
        QCOMPARE(fixture.scalar(QStringLiteral("select jp from BM_JP where mc='%1'").arg(character)).toString(), initial);
        // The row count is checked apart from the single character, so a table missing most of its
        // rows fails even when the sampled characters are present.
        QVERIFY(fixture.scalar("select count(*) from bm_jp").toInt() > 13000);
    }

    void uniqueKeysAreRefused_data() {
        QTest::addColumn<QString>("insert");
        // %1 is filled with K1 twice and then with k1, so each table's key is tried as an exact
        // duplicate and as a case variant.
        QTest::newRow("order number") << "insert into xsd_zb(id) values ('%1')";
        QTest::newRow("product code") << "insert into bm_sp(bm) values ('%1')";
        QTest::newRow("category code") << "insert into bm_splb(bm) values ('%1')";
        QTest::newRow("employee code") << "insert into bm_yg(bm) values ('%1')";
        QTest::newRow("pinyin character") << "insert into bm_jp(mc) values ('%1')";
        QTest::newRow("print format code") << "insert into gg_dj(dm) values ('%1')";
    }
    void uniqueKeysAreRefused() {
        QFETCH(QString, insert);
        ProgramFixture fixture;
        fixture.execute(insert.arg("K1"));
        // A repeated key must throw sql::Error rather than store a second row.
        QVERIFY_THROWS_EXCEPTION(sql::Error, fixture.execute(insert.arg("K1")));
        QVERIFY_THROWS_EXCEPTION(sql::Error, fixture.execute(insert.arg("k1")));  // case does not make a new key
    }

    void tooLongTextIsRefusedNamingTheColumn() {
        ProgramFixture fixture;
        // 纱 is one UTF-16 unit, so the lengths below count characters: 100 fits BM_SP.MC as
        // text(100), while 51 exceeds XSD_MX.SPMC as text(50).
        const QString hundred(100, QChar(u'纱'));
        fixture.execute(QStringLiteral("insert into bm_sp(bm,mc) values ('A','%1')").arg(hundred));
        try {
            fixture.execute(QStringLiteral("insert into xsd_mx(id,spmc) values ('1','%1')").arg(hundred.left(51)));
            QFAIL("a 51-character line name was stored");
        } catch (const sql::Error& error) {
            // The error text must carry TABLE.COLUMN so the user learns which field was too long;
            // the actual message is printed when it does not.
            QVERIFY2(error.message().contains("XSD_MX.SPMC"), qPrintable(error.message()));
        }
        // This ID has 17 digits, one more than XSD_ZB.ID's text(16) allows.
        QVERIFY_THROWS_EXCEPTION(sql::Error, fixture.execute("insert into xsd_zb(id) values ('20261211001000011')"));
        // Exactly 50 characters is still stored, so the limit includes its own length.
        fixture.execute(QStringLiteral("insert into xsd_mx(id,spmc) values ('1','%1')").arg(hundred.left(50)));
    }

    void textComparesWithoutRegardToCase() {
        ProgramFixture fixture;
        // 'SA' finds the seeded sa login, so text comparison ignores case; the same rule makes k1
        // clash with K1 in uniqueKeysAreRefused.
        QCOMPARE(fixture.scalar("select count(*) from BM_YG where DLMC='SA'").toInt(), 1);
    }

    void existingFileIsNeverOverwritten() {
        QTemporaryDir dir;
        const QString path = dir.filePath("data.mdb");
        // The set is created on disk directly, without the fixture, so the test controls the path.
        shell::createAccountSet(path, false);
        {
            // The connection is scoped so that it closes before createAccountSet is tried again on
            // the same path.
            sql::Connection connection;
            connection.openFile(path);
            connection.execute("insert into bm_splb(bm,mc) values ('01','婚纱')");
        }
        // A second create on an existing path must throw instead of replacing the file; the
        // category row read back below shows the content survived.
        QVERIFY_THROWS_EXCEPTION(sql::Error, shell::createAccountSet(path, false));
        sql::Connection connection;
        connection.openFile(path);
        QCOMPARE(connection.scalar("select mc from bm_splb").toString(), QStringLiteral("婚纱"));
    }

    void plainDatabaseIsNoAccountSet() {
        QTemporaryDir dir;
        sql::Connection connection;
        // The second argument is set, as the tests do whenever they open a file that does not
        // exist yet.
        connection.openFile(dir.filePath("other.db"), true);
        // A single table that has an account-set name and one column must not pass isAccountSet.
        connection.executeNative("create table XSD_ZB(ID text)");
        QVERIFY(!shell::isAccountSet(connection));
    }
};

// No widget is used here, so the test runs without a GUI; the backup tests need QTEST_MAIN for the
// main window.
QTEST_GUILESS_MAIN(TestAccountSet)
#include "test_accountset.moc"
