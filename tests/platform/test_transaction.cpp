// The scoped transaction: it keeps what it commits, undoes what it does not, and
// inside a transaction that is already open it joins that one.
#include "sql/Connection.h"
#include "sql/Error.h"
#include "sql/Transaction.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Counts through the same connection, so rows inserted inside a transaction that is still open are
// already counted; the tests rely on this to tell an insert that ran from one that was kept.
int rowCount(sql::Connection& connection) {
    return connection.scalar("select count(*) from xsd_zb").toInt();
}

// Only ID is bound, through the named parameter :id; SH is left null.
void insertRow(sql::Connection& connection, const QString& id) {
    connection.execute("insert into xsd_zb(id) values (:id)", {{"id", id}});
}

} // namespace

// Each slot below opens its own connection on a file that init has just created, so no test sees
// another's rows.
class TestTransaction : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function, so each one starts from an empty XSD_ZB table.
    void init();

    void commitKeeps();
    void destructorRollsBack();
    void exceptionRollsBack();
    void nestedJoinsTheOuter();
    void nestedLeavesAnOuterRollbackToItsOwner();

private:
    // The directory lives as long as the test object, so the files of all the tests share it.
    QTemporaryDir dir_;
    QString path_;
};

void TestTransaction::init() {
    QVERIFY(dir_.isValid());
    // The file is named after the running test, for example commitKeeps.mdb for commitKeeps.
    path_ = dir_.filePath(QString("%1.mdb").arg(QTest::currentTestFunction()));
    // Removes any file already at that path, so the create below starts from an empty database.
    QFile::remove(path_);
    sql::Connection connection;
    // The second argument is passed only here, before the table exists; the tests open the same
    // path without it.
    connection.openFile(path_, true);
    // This connection is destroyed at the end of init, so the tests never share an open connection
    // with it.
    connection.executeNative("CREATE TABLE XSD_ZB (ID text(16), SH text(50));");
}

void TestTransaction::commitKeeps() {
    {
        sql::Connection connection;
        connection.openFile(path_);
        {
            // The first transaction on a connection owns it, and its commit ends the connection's
            // transaction.
            sql::Transaction transaction(connection);
            QVERIFY(transaction.ownsTransaction());
            QVERIFY(connection.inTransaction());
            insertRow(connection, "1");
            transaction.commit();
            QVERIFY(!connection.inTransaction());
        }
        QVERIFY(!connection.inTransaction());
        QCOMPARE(rowCount(connection), 1);
    }
    // The first connection has been destroyed, so this count can only come from what reached the
    // file.
    sql::Connection reopened;
    reopened.openFile(path_);
    QCOMPARE(rowCount(reopened), 1);
}

void TestTransaction::destructorRollsBack() {
    sql::Connection connection;
    connection.openFile(path_);
    {
        sql::Transaction transaction(connection);
        insertRow(connection, "1");
        // The count of 1 seen inside shows that the insert ran, so the later 0 comes from the
        // destructor undoing it.
        QCOMPARE(rowCount(connection), 1);
    }
    QVERIFY(!connection.inTransaction());
    QCOMPARE(rowCount(connection), 0);
}

void TestTransaction::exceptionRollsBack() {
    sql::Connection connection;
    connection.openFile(path_);
    try {
        sql::Transaction transaction(connection);
        insertRow(connection, "1");
        // The sql::Error thrown here unwinds past commit, and the transaction's destructor rolls
        // back the insert above.
        connection.execute("insert into no_such_table(id) values (1)");
        transaction.commit();
        QFAIL("a statement on a missing table ran");
    } catch (const sql::Error& error) {
        QVERIFY2(error.message().contains("no_such_table"), qPrintable(error.message()));
    }
    QVERIFY(!connection.inTransaction());
    QCOMPARE(rowCount(connection), 0);
}

void TestTransaction::nestedJoinsTheOuter() {
    sql::Connection connection;
    connection.openFile(path_);
    {
        sql::Transaction outer(connection);
        {
            // An inner transaction that does not own the open one leaves it alone both in its
            // commit and in its destructor, so only the outer commit ends it.
            sql::Transaction inner(connection);
            QVERIFY(!inner.ownsTransaction());
            insertRow(connection, "1");
            inner.commit();
            // The inner commit leaves the outer transaction open.
            QVERIFY(connection.inTransaction());
        }
        {
            sql::Transaction inner(connection);
            insertRow(connection, "2");
            // Leaving without a commit does not undo the outer transaction's work.
        }
        QVERIFY(connection.inTransaction());
        QCOMPARE(rowCount(connection), 2);
        outer.commit();
    }
    QVERIFY(!connection.inTransaction());
    QCOMPARE(rowCount(connection), 2);
}

void TestTransaction::nestedLeavesAnOuterRollbackToItsOwner() {
    sql::Connection connection;
    connection.openFile(path_);
    {
        sql::Transaction outer(connection);
        {
            sql::Transaction inner(connection);
            insertRow(connection, "1");
            inner.commit();
        }
        QVERIFY(connection.inTransaction());
    }
    // The outer one was not committed: the joined work goes with it.
    QVERIFY(!connection.inTransaction());
    // The inner commit did not keep row 1 by itself, because only the owner's commit or rollback
    // decides.
    QCOMPARE(rowCount(connection), 0);
}

// The test needs no widgets, so it runs without a GUI application.
QTEST_GUILESS_MAIN(TestTransaction)
#include "test_transaction.moc"
