// The in-memory filter and sort of a dataset: literal text, predicates, indexes.
#include "platform/DatasetFixture.h"

#include <QTest>

using dataset::Dataset;
using text::Decimal;

// Checks the in-memory filter and index order of a dataset, which act on the rows already loaded
// rather than by running a new statement. setFilterText with a list of columns, or setFilter with
// a predicate, sets the condition, and setFiltered switches it on and off; recordCount, row and
// record() then count only the rows that pass. The filter survives refresh and a new statement.
// setIndexFieldNames orders the loaded rows by one column and keeps newly posted rows in that
// order.
class TestDatasetFilter : public QObject, private DatasetFixture {
    Q_OBJECT

private slots:
    void init() { DatasetFixture::init(); }
    void cleanup() { DatasetFixture::cleanup(); }

    void filtersByLiteralTextIgnoringCase_data();
    void filtersByLiteralTextIgnoringCase();
    void filterSwitchesWithoutNewStatement();
    void filterStaysWhenRowsAreReadAgain();
    void filtersByPredicate();
    void sortsAndRanksInMemory();
};

// --- filter and sort

void TestDatasetFilter::filtersByLiteralTextIgnoringCase_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // Quotes are matched as plain characters, with no statement quoting in the way.
    QTest::newRow("single quote") << "'" << QStringList{"O'Brien"};
    QTest::newRow("double quote") << "\"" << QStringList{"say \"hi\""};
    // % and _ carry no wildcard meaning: a_b does not also match axb.
    QTest::newRow("percent is no wildcard") << "%" << QStringList{"100%"};
    QTest::newRow("underscore is no wildcard") << "a_b" << QStringList{"a_b"};
    // Latin case is ignored and the text may sit anywhere inside the value, so both xABCx and abc
    // pass.
    QTest::newRow("latin letters ignore case") << "abc" << QStringList{"xABCx", "abc"};
    QTest::newRow("chinese") << "王" << QStringList{"王五"};
    // The text is sought in each listed column; a_b passes only through its NOTE.
    QTest::newRow("second column") << "note" << QStringList{"a_b"};
    QTest::newRow("nothing") << "zz" << QStringList{};
    // Empty text lets every row through, in loaded order.
    QTest::newRow("empty text keeps all")
        << "" << QStringList{"O'Brien", "say \"hi\"", "100%", "a_b", "axb", "xABCx", "abc", "王五"};
}

void TestDatasetFilter::filtersByLiteralTextIgnoringCase() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    Dataset ds;
    fillNames(ds, {"O'Brien", "say \"hi\"", "100%", "a_b", "axb", "xABCx", "abc", "王五"});
    // Row 3, counting from 0, is a_b; only it gets a NOTE.
    ds.moveTo(3);
    ds.edit();
    ds.field("NOTE").setValue("a NOTE");
    ds.post();

    // The column list is given as note in lower case and still finds NOTE.
    ds.setFilterText(text, {"NAME", "note"});
    ds.setFiltered(true);

    QStringList shown;
    for (ds.first(); !ds.eof(); ds.next())
        shown << ds.field("NAME").asString();
    QCOMPARE(shown, expected);
    // recordCount counts only the rows that pass.
    QCOMPARE(ds.recordCount(), expected.size());
}

void TestDatasetFilter::filterSwitchesWithoutNewStatement() {
    addProduct("01", "婚纱", 10);
    addProduct("02", "相机", 12);
    addProduct("03", "婚纱照", 5);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));
    // 婚纱 appears in the MC of 01 and 03.
    ds.setFilterText("婚纱", {"BM", "MC", "JP"});
    QCOMPARE(ds.recordCount(), 3);  // not yet switched on

    ds.setFiltered(true);
    QCOMPARE(ds.recordCount(), 2);
    execute(QStringLiteral("delete from bm_sp"));  // no statement runs: the loaded rows stay
    // All three loaded rows come back although the table is now empty.
    ds.setFiltered(false);
    QCOMPARE(ds.recordCount(), 3);
    ds.setFiltered(true);
    QCOMPARE(ds.recordCount(), 2);
    // Switching the filter on again puts the cursor on the first passing row: row 0, code 01.
    QCOMPARE(ds.field("BM").asString(), QStringLiteral("01"));
    QCOMPARE(ds.row(), 0);
}

void TestDatasetFilter::filterStaysWhenRowsAreReadAgain() {
    addProduct("01", "婚纱", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));
    ds.setFilterText("纱", {"MC"});
    ds.setFiltered(true);
    addProduct("02", "相机", 12);
    addProduct("03", "婚纱照", 5);

    // refresh rereads three rows and the filter still applies: only 01 and 03 contain 纱.
    ds.refresh();
    QCOMPARE(ds.recordCount(), 2);
    // A new statement keeps the filter too: of 02 and 03 only 03 passes.
    ds.setCommandText(QStringLiteral("select * from bm_sp where bm>\"01\""));
    ds.open();
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.field("BM").asString(), QStringLiteral("03"));
}

void TestDatasetFilter::filtersByPredicate() {
    addProduct("01", "婚纱", 10);
    addProduct("02", "相机", 12.5);
    addProduct("03", "婚纱照", 5);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));

    // The predicate sees each loaded row as a Record; with CBJ at 10, 12.5 and 5, rows 01 and 02
    // pass.
    ds.setFilter([](const dataset::Record& row) { return row.decimal("CBJ") > Decimal::fromInt(6); });
    ds.setFiltered(true);
    QCOMPARE(ds.recordCount(), 2);
    // record() indexes the passing rows, so index 1 is the second of them, 02.
    QCOMPARE(ds.record(1).text("BM"), QStringLiteral("02"));
}

// The ranking: fill ordered by code, rank walking the amounts backwards, show by rank.
void TestDatasetFilter::sortsAndRanksInMemory() {
    Dataset ds;
    // Columns are declared before createInMemory; MC here holds an integer rank.
    ds.addColumn("SPBM", sql::FieldType::Text, 10);
    ds.addColumn("SXJE", sql::FieldType::Float);
    ds.addColumn("MC", sql::FieldType::Integer);
    ds.createInMemory();
    // The index is set before any rows exist, so each post places its row by SPBM: appended as 03,
    // 01, 02, they end up as 01, 02, 03.
    ds.setIndexFieldNames("SPBM");
    const QList<std::pair<QString, double>> amounts{{"03", 50}, {"01", 100}, {"02", 20.5}};
    for (const auto& [code, amount] : amounts) {
        ds.append();
        ds.field("SPBM").setValue(code);
        ds.field("SXJE").setValue(amount);
        ds.post();
    }
    QCOMPARE(ds.record(0).text("SPBM"), QStringLiteral("01"));
    QCOMPARE(ds.record(2).text("SPBM"), QStringLiteral("03"));

    // Ordered by SXJE ascending, the rows run 02 (20.5), 03 (50), 01 (100); walking from the last
    // backwards gives 01 rank 1.
    ds.setIndexFieldNames("SXJE");
    int rank = 0;
    for (ds.last(); !ds.bof(); ds.prior()) {
        ds.edit();
        ds.field("MC").setValue(++rank);
        ds.post();
    }
    // Ordering by the rank gives 01:1, 03:2, 02:3.
    ds.setIndexFieldNames("MC");

    QStringList byRank;
    for (ds.first(); !ds.eof(); ds.next())
        byRank << ds.field("SPBM").asString() + ":" + ds.field("MC").asString();
    QCOMPARE(byRank, QStringList({"01:1", "03:2", "02:3"}));
    // A Float reads back as 20.5 with no trailing zero; record(2) follows the MC order.
    QCOMPARE(ds.record(2).text("SXJE"), QStringLiteral("20.5"));
}

QTEST_GUILESS_MAIN(TestDatasetFilter)
#include "test_datasetfilter.moc"
