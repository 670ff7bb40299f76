// The connection and query layer over SQLite: opening, transactions, parameters,
// whole-file copies and column metadata.
#include "sql/Column.h"
#include "sql/Connection.h"
#include "sql/Error.h"
#include "sql/Query.h"

#include <QFile>
#include <QProcess>
#include <atomic>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>
#include <QTemporaryDir>
#include <QtTest>

using sql::FieldType;

// Registering the enum lets QTest::addColumn<FieldType> and QFETCH carry it inside a QVariant in
// the declared-types table.
Q_DECLARE_METATYPE(sql::FieldType)

namespace {

// A small file with one table in the account set's declared types.
void createSample(const QString& path) {
    // The second argument to openFile lets it create the file;
    // openMissingFileFailsAndCreatesNothing shows that without it a missing file is refused. The
    // declared types written here are the ones the metadata and copy tests read back.
    sql::Connection connection;
    connection.openFile(path, true);
    connection.executeNative("CREATE TABLE XSD_ZB (ID text(16), RQ date, ZJTS decimal(18,2), SH text(50));");
}

// SQLite matches table names regardless of case, so the lower-case name finds the XSD_ZB table
// created above.
int rowCount(sql::Connection& connection) {
    return connection.scalar("select count(*) from xsd_zb").toInt();
}

} // namespace

class TestConnection : public QObject {
    Q_OBJECT

private slots:
    void init();

    void dataSourceOfConnectionString_data();
    void dataSourceOfConnectionString();
    void openByConnectionString();
    void openMissingFileFailsAndCreatesNothing();
    void openFileThatIsNoDatabaseFails();
    void usesTheRollbackJournal();

    void rollbackUndoes();
    void commitKeeps();
    void nestedBeginRefused();
    void commitWithoutTransactionRefusedRollbackHarmless();
    void multiStatementTextUndoneWithTheTransaction();

    void paramBinding_data();
    void paramBinding();
    void paramNamesIgnoreCase();
    void missingOrUnusedParamRefused_data();
    void missingOrUnusedParamRefused();

    void copyHoldsCommittedRows();
    void copyReplacesAnExistingFile();
    void copyWaitsForALockEveryTime();
    void fileThatCannotBeWrittenIsRefusedAtOpen();
    void copyRefusedInTransactionOrOntoItself();

    void declaredTypes_data();
    void declaredTypes();
    void columnMetadataOfTableColumns();
    void computedColumnsTypedByFirstValue();
    void valuesComeAsStored();
    void queryWalksForwardOnce();
    void queryMustBeOneStatement_data();
    void queryMustBeOneStatement();

private:
    QTemporaryDir dir_;
    QString path_;
};

// Each test function gets its own file named after it. Every row of a data-driven test uses that
// same name, so the old file is removed first and each row starts from an empty table.
void TestConnection::init() {
    QVERIFY(dir_.isValid());
    path_ = dir_.filePath(QString("%1.mdb").arg(QTest::currentTestFunction()));
    QFile::remove(path_);
    createSample(path_);
}

// The expected source is the Data Source value alone: other keys are dropped, backslashes become
// forward slashes, the key matches in any case, blanks around it are trimmed but inner blanks
// kept, quotes are stripped, and an absent key gives an empty string.
void TestConnection::dataSourceOfConnectionString_data() {
    QTest::addColumn<QString>("connectionString");
    QTest::addColumn<QString>("dataSource");
    QTest::newRow("desktop form")
        << R"(Provider=Microsoft.Jet.OLEDB.4.0;Data Source=D:\hl\data\data.mdb;Jet OLEDB:Database Password=abc)"
        << "D:/hl/data/data.mdb";
    QTest::newRow("any case, blanks") << "provider=x; data source = /srv/a b/data.mdb ;" << "/srv/a b/data.mdb";
    QTest::newRow("quoted") << R"(Data Source="/srv/data.mdb")" << "/srv/data.mdb";
    QTest::newRow("none") << "Provider=Microsoft.Jet.OLEDB.4.0" << "";
}

void TestConnection::dataSourceOfConnectionString() {
    QFETCH(QString, connectionString);
    QFETCH(QString, dataSource);
    QCOMPARE(sql::Connection::dataSourceOf(connectionString), dataSource);
}

// The password part of the string is ignored, and filePath() reports exactly the path that was
// given.
void TestConnection::openByConnectionString() {
    sql::Connection connection;
    connection.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path_ + ";Jet OLEDB:Database Password=x");
    QVERIFY(connection.isOpen());
    QCOMPARE(connection.filePath(), path_);
    QCOMPARE(rowCount(connection), 0);
    connection.close();
    QVERIFY(!connection.isOpen());
}

// The parent folder does not exist either, so the check afterwards also shows that opening creates
// no folders.
void TestConnection::openMissingFileFailsAndCreatesNothing() {
    const QString missing = dir_.filePath("missing/data.mdb");
    sql::Connection connection;
    try {
        connection.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + missing);
        QFAIL("a missing file opened");
    } catch (const sql::Error& error) {
        // The message has to carry three parts: the account-set text, the path that failed and
        // SQLite's own error text.
        QVERIFY2(error.message().contains("帐套文件不存在"), qPrintable(error.message()));
        QVERIFY2(error.message().contains(missing), qPrintable(error.message()));
        QVERIFY2(error.message().contains("unable to open"), qPrintable(error.message()));
    }
    QVERIFY(!connection.isOpen());
    QVERIFY(!QFile::exists(missing));

    // openFile without the create flag refuses a missing file in the same way as open().
    const QString missingHere = dir_.filePath("absent.mdb");
    QVERIFY_THROWS_EXCEPTION(sql::Error, connection.openFile(missingHere));
    QVERIFY(!QFile::exists(missingHere));
}

// 4096 bytes of 'x' have no SQLite header. SQLite reads the header only when the file is first
// used, so a throw from openFile itself shows that opening already touches the file.
void TestConnection::openFileThatIsNoDatabaseFails() {
    const QString path = dir_.filePath("notes.mdb");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    sql::Connection connection;
    try {
        connection.openFile(path);
        QFAIL("a text file opened as an account set");
    } catch (const sql::Error& error) {
        QVERIFY2(error.message().contains("无法打开帐套文件"), qPrintable(error.message()));
        QVERIFY2(error.message().contains("not a database"), qPrintable(error.message()));
    }
    QVERIFY(!connection.isOpen());
}

// In delete mode the journal file is removed after each commit, so committed data lives in the one
// database file.
void TestConnection::usesTheRollbackJournal() {
    sql::Connection connection;
    connection.openFile(path_);
    QCOMPARE(connection.scalar("PRAGMA journal_mode").toString(), QString("delete"));
}

// execute() returns the number of changed rows. SQLite reads the double-quoted "1" as a string
// literal because it names no column.
void TestConnection::rollbackUndoes() {
    sql::Connection connection;
    connection.openFile(path_);
    connection.beginTransaction();
    QVERIFY(connection.inTransaction());
    QCOMPARE(connection.execute(R"(insert into xsd_zb(id) values ("1"))"), 1);
    QCOMPARE(rowCount(connection), 1);
    connection.rollback();
    QVERIFY(!connection.inTransaction());
    QCOMPARE(rowCount(connection), 0);
}

// The inner scope destroys the first connection before the file is opened again, so the row is
// seen through a new connection.
void TestConnection::commitKeeps() {
    {
        sql::Connection connection;
        connection.openFile(path_);
        connection.beginTransaction();
        connection.execute(R"(insert into xsd_zb(id) values ("1"))");
        connection.commit();
        QVERIFY(!connection.inTransaction());
    }
    sql::Connection reopened;
    reopened.openFile(path_);
    QCOMPARE(rowCount(reopened), 1);
}

// The refused second begin leaves the first transaction open, and the rollback still undoes the
// insert made inside it.
void TestConnection::nestedBeginRefused() {
    sql::Connection connection;
    connection.openFile(path_);
    connection.beginTransaction();
    connection.execute(R"(insert into xsd_zb(id) values ("1"))");
    QVERIFY_THROWS_EXCEPTION(sql::Error, connection.beginTransaction());
    // The first transaction is still the one that is open.
    QVERIFY(connection.inTransaction());
    connection.rollback();
    QCOMPARE(rowCount(connection), 0);
}

// commit with no transaction throws, while rollback with none returns quietly and leaves no
// transaction open.
void TestConnection::commitWithoutTransactionRefusedRollbackHarmless() {
    sql::Connection connection;
    connection.openFile(path_);
    QVERIFY_THROWS_EXCEPTION(sql::Error, connection.commit());
    connection.rollback();
    QVERIFY(!connection.inTransaction());
}

// SQLite cannot add two columns in one ALTER, so execute() must run this text as more than one
// statement; queryMustBeOneStatement shows that Query refuses it. Both columns vanishing on
// rollback shows that every part joined the open transaction.
void TestConnection::multiStatementTextUndoneWithTheTransaction() {
    sql::Connection connection;
    connection.openFile(path_);
    connection.beginTransaction();
    connection.execute("alter table XSD_ZB add A numeric, B numeric");
    QVERIFY(connection.inTransaction());
    QCOMPARE(connection.scalar("select count(*) from pragma_table_info('XSD_ZB') where name in ('A','B')").toInt(), 2);
    connection.rollback();
    QCOMPARE(connection.scalar("select count(*) from pragma_table_info('XSD_ZB') where name in ('A','B')").toInt(), 0);
}

// Strings bind as text however much they look like dates or numbers. QDate binds as ISO date text
// and QDateTime as date plus hh:mm:ss. An int reads back as qlonglong, a double as real, and an
// invalid QVariant as SQL null.
void TestConnection::paramBinding_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("storageClass");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("date text") << QVariant("2026-12-11") << "text" << QVariant("2026-12-11");
    QTest::newRow("text in another date form stays as given") << QVariant("2026/12/1") << "text" << QVariant("2026/12/1");
    QTest::newRow("remark that looks like a date") << QVariant("2024.1.5") << "text" << QVariant("2024.1.5");
    QTest::newRow("plain text") << QVariant("o'brien") << "text" << QVariant("o'brien");
    QTest::newRow("number-like text stays text") << QVariant("007") << "text" << QVariant("007");
    QTest::newRow("QDate") << QVariant(QDate(2026, 12, 11)) << "text" << QVariant("2026-12-11");
    QTest::newRow("QDateTime") << QVariant(QDateTime(QDate(2026, 12, 11), QTime(9, 30))) << "text"
                               << QVariant("2026-12-11 09:30:00");
    QTest::newRow("integer") << QVariant(5) << "integer" << QVariant(qlonglong(5));
    QTest::newRow("double") << QVariant(2.5) << "real" << QVariant(2.5);
    QTest::newRow("null") << QVariant() << "null" << QVariant();
}

// typeof() reports the storage class that the bound value received, and the second query reads the
// value back unchanged.
void TestConnection::paramBinding() {
    QFETCH(QVariant, value);
    QFETCH(QString, storageClass);
    QFETCH(QVariant, stored);
    sql::Connection connection;
    connection.openFile(path_);
    QCOMPARE(connection.scalar("select typeof(:v)", {{"v", value}}).toString(), storageClass);
    QCOMPARE(connection.scalar("select :v", {{"v", value}}), stored);
}

// Parameter keys ID and Rq fill :id and :rq. The date is stored as ISO text, so the text bounds of
// the range select it.
void TestConnection::paramNamesIgnoreCase() {
    sql::Connection connection;
    connection.openFile(path_);
    connection.execute("insert into xsd_zb(id, rq) values (:id, :rq)", {{"ID", "1"}, {"Rq", QDate(2026, 12, 11)}});
    QCOMPARE(connection.scalar("select id from xsd_zb where rq>=:rq1 and rq<=:rq2",
                               {{"rq1", "2026-12-11"}, {"rq2", "2026-12-11"}}),
             QVariant("1"));
}

// The missing row supplies a but leaves :b unbound; the unused row supplies z, which the statement
// never names. Both cases must throw.
void TestConnection::missingOrUnusedParamRefused_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "select :a, :b" << "a";
    QTest::newRow("unused") << "select :a" << "z";
}

void TestConnection::missingOrUnusedParamRefused() {
    QFETCH(QString, statement);
    QFETCH(QString, name);
    sql::Connection connection;
    connection.openFile(path_);
    // The insert with only an unused name must throw before writing anything, which the row count
    // of zero confirms.
    QVERIFY_THROWS_EXCEPTION(sql::Error, connection.scalar(statement, {{name, 1}}));
    QVERIFY_THROWS_EXCEPTION(sql::Error, connection.execute("insert into xsd_zb(id) values (:a)", {{"z", 1}}));
    QCOMPARE(rowCount(connection), 0);
}

// The #…# date literal is accepted by execute and stored as ISO text. The copy is made while the
// connection stays open and keeps the decimal(18,2) declaration, so the copy has the same schema.
void TestConnection::copyHoldsCommittedRows() {
    const QString target = dir_.filePath("copy.bak");
    QFile::remove(target);
    {
        sql::Connection connection;
        connection.openFile(path_);
        connection.execute(R"(insert into xsd_zb(id, rq, zjts) values ("1", #2026-12-11#, 2.5))");
        connection.copyTo(target);
        QVERIFY(connection.isOpen());
    }
    sql::Connection copy;
    copy.openFile(target);
    sql::Query query(copy, "select id, rq, zjts from xsd_zb");
    QVERIFY(query.next());
    QCOMPARE(query.value(0), QVariant("1"));
    QCOMPARE(query.value(1), QVariant("2026-12-11"));
    QCOMPARE(query.value(2), QVariant(2.5));
    QVERIFY(!query.next());
    QCOMPARE(query.columns().at(2).declaredType, QString("decimal(18,2)"));
}

// The target already holds a file that is not a database. copyTo replaces it and leaves no file
// with the .part suffix beside it.
void TestConnection::copyReplacesAnExistingFile() {
    const QString target = dir_.filePath("replaced.bak");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older backup that is no database");
    old.close();
    sql::Connection connection;
    connection.openFile(path_);
    connection.execute(R"(insert into xsd_zb(id) values ("7"))");
    connection.copyTo(target);
    QVERIFY(!QFile::exists(target + ".part"));
    sql::Connection copy;
    copy.openFile(target);
    QCOMPARE(copy.scalar("select id from xsd_zb"), QVariant("7"));
}

// A backup that gave up on another holder's lock leaves nothing behind: the next one
// waits for the lock as patiently as the first and succeeds once it is released.
void TestConnection::copyWaitsForALockEveryTime() {
    // The busy timeout of 1000 ms bounds how long each copy waits for another holder's lock.
    const QString target = dir_.filePath("waited.bak");
    sql::Connection connection;
    connection.openFile(path_);
    connection.setBusyTimeout(1000);
    connection.execute(R"(insert into xsd_zb(id) values ("8"))");
    // Another program holds the account set locked until it is told to let go.
    QProcess holder;
    // The sqlite3 shell reads statements from stdin. Output from its SELECT arrives only after
    // BEGIN EXCLUSIVE has taken the lock, so waitForReadyRead marks the moment the file is locked.
    holder.start(QStringLiteral("sqlite3"), {path_});
    QVERIFY(holder.waitForStarted());
    holder.write("BEGIN EXCLUSIVE; INSERT INTO xsd_zb(id) VALUES ('held'); SELECT 'locked';\n");
    QVERIFY(holder.waitForReadyRead());
    // The first copy gives up after the timeout and creates no target file.
    QVERIFY_THROWS_EXCEPTION(sql::Error, connection.copyTo(target));
    QVERIFY(!QFile::exists(target));

    // Still locked when the next copy begins; let go while it waits.
    std::atomic<bool> done = false;
    QString failure;
    // The copy runs on its own thread so that the main thread can release the lock while the copy
    // waits. The error message is read only after join(), so it is not read while the thread
    // writes it.
    std::thread copying([&] {
        try {
            connection.copyTo(target);
        } catch (const sql::Error& error) {
            failure = error.message();
        }
        done = true;
    });
    // After 300 ms, well inside the 1000 ms timeout, the shell is told to roll back. Closing its
    // input then lets it exit.
    QTest::qWait(300);
    holder.write("ROLLBACK;\n");
    holder.closeWriteChannel();
    // The writes to the QProcess are delivered through the event loop, so events are processed
    // every 20 ms until the copy finishes.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    copying.join();
    holder.waitForFinished();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    sql::Connection copy;
    copy.openFile(target);
    // One row means the copy holds only the committed "8" and not the rolled-back "held" row.
    QCOMPARE(copy.scalar("select count(*) from xsd_zb").toInt(), 1);
}

void TestConnection::fileThatCannotBeWrittenIsRefusedAtOpen() {
    // The superuser can write to files without write permission, so the refusal cannot be seen
    // under that user.
    if (::geteuid() == 0)
        QSKIP("the superuser may write every file");
    const QString readOnly = dir_.filePath("readonly.mdb");
    QVERIFY(QFile::copy(path_, readOnly));
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    sql::Connection connection;
    try {
        // A file with read-only permissions must be refused when it is opened, with a message
        // containing the expected text, and not later at its first write.
        connection.openFile(readOnly);
        QFAIL("a read-only account set was opened");
    } catch (const sql::Error& error) {
        QVERIFY2(error.message().contains("不能写入"), qPrintable(error.message()));
    }
    QVERIFY(!connection.isOpen());
}

// An open transaction blocks the copy, and no target file is created. Copying onto the
// connection's own file is refused too, and the row count of zero shows the file still holds no
// rows after both refusals.
void TestConnection::copyRefusedInTransactionOrOntoItself() {
    const QString target = dir_.filePath("refused.bak");
    sql::Connection connection;
    connection.openFile(path_);
    connection.beginTransaction();
    connection.execute(R"(insert into xsd_zb(id) values ("uncommitted"))");
    QVERIFY_THROWS_EXCEPTION(sql::Error, connection.copyTo(target));
    QVERIFY(!QFile::exists(target));
    connection.rollback();
    QVERIFY_THROWS_EXCEPTION(sql::Error, connection.copyTo(path_));
    QCOMPARE(rowCount(connection), 0);
}

// Type names match in any case. A width comes only from a text type with a length in brackets,
// such as 50 from text(50); decimal(18,2) yields 0. An unrecognised name gives Unknown.
void TestConnection::declaredTypes_data() {
    QTest::addColumn<QString>("declared");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<int>("width");
    QTest::newRow("text(50)") << "text(50)" << FieldType::Text << 50;
    QTest::newRow("TEXT(16)") << "TEXT(16)" << FieldType::Text << 16;
    QTest::newRow("varchar(255)") << "varchar(255)" << FieldType::Text << 255;
    QTest::newRow("text") << "text" << FieldType::Text << 0;
    QTest::newRow("memo") << "memo" << FieldType::Text << 0;
    QTest::newRow("decimal(18,2)") << "decimal(18,2)" << FieldType::Decimal << 0;
    QTest::newRow("numeric") << "numeric" << FieldType::Decimal << 0;
    QTest::newRow("currency") << "currency" << FieldType::Decimal << 0;
    QTest::newRow("date") << "date" << FieldType::Date << 0;
    QTest::newRow("datetime") << "datetime" << FieldType::DateTime << 0;
    QTest::newRow("integer") << "integer" << FieldType::Integer << 0;
    QTest::newRow("int") << "int" << FieldType::Integer << 0;
    QTest::newRow("long") << "long" << FieldType::Integer << 0;
    QTest::newRow("double") << "double" << FieldType::Float << 0;
    QTest::newRow("float") << "float" << FieldType::Float << 0;
    QTest::newRow("real") << "real" << FieldType::Float << 0;
    QTest::newRow("bit") << "bit" << FieldType::Boolean << 0;
    QTest::newRow("boolean") << "boolean" << FieldType::Boolean << 0;
    QTest::newRow("yesno") << "yesno" << FieldType::Boolean << 0;
    QTest::newRow("blob") << "blob" << FieldType::Blob << 0;
    QTest::newRow("unknown") << "geometry" << FieldType::Unknown << 0;
}

// foundWidth starts at -1, so an expected 0 proves the function writes a width even when none is
// declared. The last call shows that the width pointer may be left out.
void TestConnection::declaredTypes() {
    QFETCH(QString, declared);
    QFETCH(FieldType, type);
    QFETCH(int, width);
    int foundWidth = -1;
    QCOMPARE(sql::fieldTypeOfDeclared(declared, &foundWidth), type);
    QCOMPARE(foundWidth, width);
    QCOMPARE(sql::fieldTypeOfDeclared(declared), type);
}

// The query is checked before any next() and on an empty table, so column metadata must come from
// the prepared statement and not from rows.
void TestConnection::columnMetadataOfTableColumns() {
    sql::Connection connection;
    connection.openFile(path_);
    // An empty result still knows its columns.
    sql::Query query(connection, "select ID as num, RQ, ZJTS, sh from xsd_zb");
    QCOMPARE(query.columnCount(), 4);
    const QList<sql::ColumnInfo>& columns = query.columns();
    // name is the alias as written, while originName and table take the spelling declared in the
    // schema: ID, SH and XSD_ZB, even where the query used lower case.
    QCOMPARE(columns[0].name, QString("num"));
    QCOMPARE(columns[0].originName, QString("ID"));
    QCOMPARE(columns[0].table, QString("XSD_ZB"));
    QCOMPARE(columns[0].declaredType, QString("text(16)"));
    QCOMPARE(columns[0].type, FieldType::Text);
    QCOMPARE(columns[0].width, 16);
    QCOMPARE(columns[1].type, FieldType::Date);
    QCOMPARE(columns[2].declaredType, QString("decimal(18,2)"));
    QCOMPARE(columns[2].type, FieldType::Decimal);
    QCOMPARE(columns[2].width, 0);
    QCOMPARE(columns[3].originName, QString("SH"));
    QCOMPARE(columns[3].width, 50);
    // indexOf matches result names regardless of case, uses the alias rather than the origin name,
    // and gives -1 for an unknown name.
    QCOMPARE(query.indexOf("NUM"), 0);
    QCOMPARE(query.indexOf("Zjts"), 2);
    QCOMPARE(query.indexOf("sh"), 3);
    QCOMPARE(query.indexOf("absent"), -1);
    QVERIFY(!query.next());
}

// These columns have no declared type, so the type is taken from the value in the first row.
// count(*) over the empty table still yields one row, which gives e its Integer type.
void TestConnection::computedColumnsTypedByFirstValue() {
    sql::Connection connection;
    connection.openFile(path_);
    sql::Query query(connection, R"(select 1+1 as a, 2.5 as b, "x" as c, null as d, count(*) as e from xsd_zb)");
    const QList<sql::ColumnInfo>& columns = query.columns();
    QCOMPARE(columns[0].type, FieldType::Integer);
    QCOMPARE(columns[1].type, FieldType::Float);
    QCOMPARE(columns[2].type, FieldType::Text);
    QCOMPARE(columns[3].type, FieldType::Unknown);
    QCOMPARE(columns[4].type, FieldType::Integer);
    for (const sql::ColumnInfo& column : columns) {
        QVERIFY(column.declaredType.isEmpty());
        QVERIFY(column.table.isEmpty());
    }
}

// Values keep their storage class. The digit-only id stays a QString, the date is ISO text, and 3
// in the decimal column comes back as qlonglong. The blob becomes a QByteArray, and an index past
// the last column gives a null QVariant rather than an error.
void TestConnection::valuesComeAsStored() {
    sql::Connection connection;
    connection.openFile(path_);
    connection.execute(R"(insert into xsd_zb(id, rq, zjts, sh) values ("20261211001", #2026-12-11#, 3, null))");
    sql::Query query(connection, "select id, rq, zjts, sh, x'00ff' from xsd_zb");
    QVERIFY(query.next());
    QCOMPARE(query.value(0).typeId(), int(QMetaType::QString));
    QCOMPARE(query.value(0), QVariant("20261211001"));
    QCOMPARE(query.value(1), QVariant("2026-12-11"));
    QCOMPARE(query.value(2), QVariant(qlonglong(3)));
    QVERIFY(query.value(3).isNull());
    QCOMPARE(query.value(4), QVariant(QByteArray("\x00\xff", 2)));
    QVERIFY(query.value(9).isNull());
}

// The query moves forward only. Once next() has returned false it keeps returning false, and
// value() then gives null.
void TestConnection::queryWalksForwardOnce() {
    sql::Connection connection;
    connection.openFile(path_);
    connection.execute(R"(insert into xsd_zb(id) values ("1"), ("2"), ("3"))");
    sql::Query query(connection, "select id from xsd_zb order by id desc");
    QStringList ids;
    while (query.next())
        ids << query.value(0).toString();
    QCOMPARE(ids, QStringList({"3", "2", "1"}));
    QVERIFY(!query.next());
    QVERIFY(query.value(0).isNull());
}

// The two-column ALTER, two statements joined by a semicolon, and a syntax error must all be
// refused by Query.
void TestConnection::queryMustBeOneStatement_data() {
    QTest::addColumn<QString>("statement");
    QTest::newRow("alter of two columns") << "alter table xsd_zb add a numeric, b numeric";
    QTest::newRow("two selects") << "select 1; select 2";
    QTest::newRow("syntax error") << "select from where";
}

void TestConnection::queryMustBeOneStatement() {
    QFETCH(QString, statement);
    sql::Connection connection;
    connection.openFile(path_);
    QVERIFY_THROWS_EXCEPTION(sql::Error, sql::Query(connection, statement));
    // The table still has its four columns, so the refused ALTER added none of its columns.
    QCOMPARE(connection.scalar("select count(*) from pragma_table_info('XSD_ZB')").toInt(), 4);
}

// The macro creates a QCoreApplication without a GUI, which the QProcess and the processEvents
// loop in the lock test need.
QTEST_GUILESS_MAIN(TestConnection)
#include "test_connection.moc"
