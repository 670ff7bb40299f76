// Writing dataset rows back to their table: at once when a row is posted, or held
// as pending changes until they are applied together.
#include "platform/DatasetFixture.h"
#include "sql/Query.h"

#include <QTest>

using dataset::Dataset;

// Each test slot uses the helpers addProduct, addOrderLine, openOn, scalar and connection_, which
// come from DatasetFixture through private inheritance.
class TestDatasetWrite : public QObject, private DatasetFixture {
    Q_OBJECT

private slots:
    // QtTest calls init() before each test function and cleanup() after it, so forwarding both
    // hands the per-test setup and teardown to DatasetFixture.
    void init() { DatasetFixture::init(); }
    void cleanup() { DatasetFixture::cleanup(); }

    // These tests use the default mode, where a post or a delete reaches the table at once.
    void immediateModeWritesPostedRows();
    void immediateModeDeletesAtOnce();
    void editOnEmptyResultInsertsANewRow();
    void newRowTakesTheTablesDefaults();
    void leavingAModifiedRowPostsIt();
    void failedPostKeepsTheRowInEdit();
    void rowidKeepsLookAlikeLinesApart();

    // These tests use Batch mode, where posted rows and deletes stay pending until applyUpdates
    // writes them.
    void batchModeWritesOnApply();
    void failedApplyRollsBackAndKeepsChanges();
    void applyTogetherIsAllOrNothing();
    void failedApplyKeepsTheEditedRowOfAnImmediateList();
    void cancelUpdatesRestoresEveryRow();
};

// --- writing back at once

void TestDatasetWrite::immediateModeWritesPostedRows() {
    addProduct("01", "婚纱", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));

    ds.edit();
    // A text with an apostrophe and both kinds of quote must come back from the table exactly as
    // given.
    ds.field("MC").setValue(QStringLiteral("O'Brien \"婚纱\""));
    // The row read back below holds 12.35 for this 12.345, so the stored value has two decimal
    // places.
    ds.field("CBJ").setValue(12.345);
    QVERIFY(ds.post());
    // After the post the dataset is in Browse again, so append starts a second row.
    ds.append();
    ds.field("BM").setValue("02");
    ds.field("KCSL").setValue("3");
    QVERIFY(ds.post());

    // The read goes through the connection rather than through ds, so the checks see what was
    // stored and not the dataset's buffer; ordering by bm puts the edited 01 row first.
    sql::Query check(*connection_, QStringLiteral("select bm,mc,cbj,kcsl from bm_sp order by bm"));
    QVERIFY(check.next());
    QCOMPARE(check.value(1).toString(), QStringLiteral("O'Brien \"婚纱\""));
    QCOMPARE(check.value(2).toDouble(), 12.35);
    QVERIFY(check.next());
    QCOMPARE(check.value(0).toString(), QStringLiteral("02"));
    QCOMPARE(check.value(3).toDouble(), 3.0);
    // MC was never set on the appended row, so it must be stored as NULL and not as an empty
    // string.
    QVERIFY(check.value(1).isNull());
    QVERIFY(!check.next());
}

void TestDatasetWrite::immediateModeDeletesAtOnce() {
    addProduct("01", "婚纱", 10);
    addProduct("02", "相机", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp order by bm"));

    // This deletes the current row, the first by bm (01), from the table at once, and the cursor
    // moves to the remaining 02 row.
    QVERIFY(ds.deleteRecord());
    QCOMPARE(scalar(QStringLiteral("select count(*) from bm_sp")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select bm from bm_sp")).toString(), QStringLiteral("02"));
    // The dataset drops its copy of the row as well, so its count agrees with the table.
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.field("BM").asString(), QStringLiteral("02"));
}

// Opening an order number that does not exist yet: edit() begins the new header.
void TestDatasetWrite::editOnEmptyResultInsertsANewRow() {
    Dataset ds;
    openOn(ds, QStringLiteral("select * from xsd_zb"));
    // Only rows whose ID is N1 pass the filter, and no row has that ID yet, so the filtered
    // dataset is empty.
    ds.setFilter([](const dataset::Record& row) { return row.text("ID") == QStringLiteral("N1"); });
    ds.setFiltered(true);

    // On an empty dataset, edit() switches to Insert instead of failing, so the following post
    // inserts a row.
    QVERIFY(ds.edit());
    QCOMPARE(ds.state(), Dataset::State::Insert);
    ds.field("ID").setValue("N1");
    ds.field("RQ").setValue(QDate(2024, 2, 3));
    ds.field("SH").setValue("F");
    QVERIFY(ds.post());

    sql::Query check(*connection_, QStringLiteral("select id,rq,sh from xsd_zb"));
    QVERIFY(check.next());
    // The QDate is expected back as the ISO text 2024-02-03, compared as a string QVariant rather
    // than as a date.
    QCOMPARE(check.value(1), QVariant(QStringLiteral("2024-02-03")));
    QCOMPARE(check.value(2).toString(), QStringLiteral("F"));
}

// The stock counts default to 0 in the table: a new row shows them and stores them, an
// untouched new row is still dropped, and a column without a default stays empty.
void TestDatasetWrite::newRowTakesTheTablesDefaults() {
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));
    // The new row is filled with the table's column defaults, so KCSL and JCSL show 0 before
    // anything is typed.
    QVERIFY(ds.append());
    QCOMPARE(ds.field("KCSL").asString(), QStringLiteral("0"));
    QCOMPARE(ds.field("JCSL").asString(), QStringLiteral("0"));
    // CBJ has no default in the table, so it starts as NULL.
    QVERIFY(ds.field("CBJ").isNull());
    // Defaults alone do not count as a change, which is why such a row can be dropped instead of
    // posted.
    QVERIFY(!ds.isModified());
    // Cancelling the unposted row leaves the dataset empty again.
    ds.cancel();
    QCOMPARE(ds.recordCount(), 0);

    QVERIFY(ds.append());
    ds.field("BM").setValue("01");
    QVERIFY(ds.post());
    // Only BM was set, yet KCSL is stored as 0; the next query yields 0 when JCSL holds a value
    // rather than NULL.
    QCOMPARE(scalar(QStringLiteral("select kcsl from bm_sp where bm='01'")).toDouble(), 0.0);
    QCOMPARE(scalar(QStringLiteral("select jcsl is null from bm_sp where bm='01'")).toInt(), 0);
    QVERIFY(scalar(QStringLiteral("select cbj from bm_sp where bm='01'")).isNull());
}

void TestDatasetWrite::leavingAModifiedRowPostsIt() {
    addProduct("01", "婚纱", 10);
    addProduct("02", "相机", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp order by bm"));

    ds.edit();
    ds.field("MC").setValue("新名称");
    // Moving on while the row has unposted changes posts them first, so the table already has the
    // new MC for 01 and the state is back to Browse.
    ds.next();
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(scalar(QStringLiteral("select mc from bm_sp where bm=\"01\"")).toString(), QStringLiteral("新名称"));

    ds.append();  // an untouched new row is dropped on leaving it
    // Leaving the untouched appended row discards it, so neither the dataset nor the table gains a
    // third row.
    ds.first();
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(scalar(QStringLiteral("select count(*) from bm_sp")).toInt(), 2);
}

// A duplicate code: the engine's message comes through and the row stays in edit.
void TestDatasetWrite::failedPostKeepsTheRowInEdit() {
    addProduct("01", "婚纱", 10);
    addProduct("02", "相机", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp order by bm"));

    ds.edit();
    // Changing 01 to 02 clashes with the existing 02 row.
    ds.field("BM").setValue("02");
    // next() tries to post before it moves, the engine's error comes out of next() as sql::Error,
    // and the move does not happen.
    QVERIFY_THROWS_EXCEPTION(sql::Error, ds.next());
    // The cursor stays on the first row, still in Edit, with the changed code in the buffer.
    QCOMPARE(ds.row(), 0);
    QCOMPARE(ds.state(), Dataset::State::Edit);
    // Cancelling restores the stored code 01, and the table still has exactly one 02.
    ds.cancel();
    QCOMPARE(ds.field("BM").asString(), QStringLiteral("01"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from bm_sp where bm=\"02\"")).toInt(), 1);
}

void TestDatasetWrite::rowidKeepsLookAlikeLinesApart() {
    // The three lines are identical in every column, so only the rowid can tell them apart when
    // one of them is written.
    addOrderLine("A", "01", 1);
    addOrderLine("A", "01", 1);
    addOrderLine("A", "01", 1);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from xsd_mx where id='A'"));

    // moveTo counts from 0, as row() shows elsewhere, so this edits the second line.
    ds.moveTo(1);
    ds.edit();
    ds.field("SL").setValue(5);
    ds.post();
    ds.moveTo(2);
    // This deletes the third line only.
    ds.deleteRecord();

    // Read in rowid order, the lines must be: the first untouched (1), the second changed (5), and
    // the third gone; a write matched by column values alone would reach all three lines.
    sql::Query check(*connection_, QStringLiteral("select sl from xsd_mx order by rowid"));
    QStringList quantities;
    while (check.next())
        quantities << check.value(0).toString();
    QCOMPARE(quantities, QStringList({"1", "5"}));
}

// --- batch mode

void TestDatasetWrite::batchModeWritesOnApply() {
    addOrderLine("A", "01", 1);
    addOrderLine("A", "02", 2);
    Dataset ds;
    ds.setUpdateMode(Dataset::UpdateMode::Batch);
    openOn(ds, QStringLiteral("select * from xsd_mx where id='A'"));

    // The first line (01, SL 1) becomes 7.
    ds.edit();
    ds.field("SL").setValue(7);
    // next() posts the edit as a pending change and moves to the 02 line, which is then deleted.
    ds.next();
    ds.deleteRecord();
    ds.append();
    ds.field("ID").setValue("A");
    ds.field("SPBM").setValue("03");
    ds.post();
    QVERIFY(ds.hasPendingUpdates());
    // The three pending changes are the update of 01, the delete of 02 and the insert of 03.
    QCOMPARE(ds.pendingUpdateCount(), 3);
    // Nothing is written yet: the table still sums 1 + 2 = 3.
    QCOMPARE(scalar(QStringLiteral("select sum(sl) from xsd_mx")).toInt(), 3);

    // applyUpdates writes all three changes and finishes its transaction, so none is left open
    // afterwards.
    ds.applyUpdates();
    QVERIFY(!ds.hasPendingUpdates());
    QVERIFY(!connection_->inTransaction());
    sql::Query check(*connection_, QStringLiteral("select spbm,sl from xsd_mx order by spbm"));
    QStringList lines;
    while (check.next())
        lines << check.value(0).toString() + "=" + check.value(1).toString();
    // 01=7 comes from the update, 02 is gone, and 03 shows an empty SL because it was never set.
    QCOMPARE(lines, QStringList({"01=7", "03="}));

    // The new row now has its rowid: a later change reaches the same line.
    ds.edit();
    // The cursor is still on the inserted 03 row; this edit is never posted, yet applyUpdates
    // writes it, reaching the row by the rowid it got on insert.
    ds.field("SL").setValue(4);
    ds.applyUpdates();
    QCOMPARE(scalar(QStringLiteral("select sl from xsd_mx where spbm=\"03\"")).toInt(), 4);
}

void TestDatasetWrite::failedApplyRollsBackAndKeepsChanges() {
    addProduct("A1", "婚纱", 10);
    addProduct("A2", "相机", 10);
    Dataset ds;
    ds.setUpdateMode(Dataset::UpdateMode::Batch);
    openOn(ds, QStringLiteral("select * from bm_sp order by bm"));
    // Row 1 is A2, which is renamed.
    ds.moveTo(1);
    ds.edit();
    ds.field("MC").setValue("改名");
    ds.post();
    // B1 is a new code, but A1 duplicates an existing row, so the apply must fail on it.
    for (const char* code : {"B1", "A1"}) {
        ds.append();
        ds.field("BM").setValue(code);
        ds.post();
    }

    // The failing insert aborts the whole apply: the rollback keeps the A2 rename and B1 out of
    // the table, and all three changes stay pending.
    QVERIFY_THROWS_EXCEPTION(sql::Error, ds.applyUpdates());
    QVERIFY(!connection_->inTransaction());
    QCOMPARE(ds.pendingUpdateCount(), 3);
    QCOMPARE(scalar(QStringLiteral("select count(*) from bm_sp")).toInt(), 2);
    QCOMPARE(scalar(QStringLiteral("select mc from bm_sp where bm=\"A2\"")).toString(), QStringLiteral("相机"));

    // The last row is the pending A1 insert; changing its code to C1 removes the clash, and
    // applyUpdates takes this unposted edit along.
    ds.last();
    ds.edit();
    ds.field("BM").setValue("C1");
    ds.applyUpdates();
    QVERIFY(!ds.hasPendingUpdates());
    // The table now holds A1, A2, B1 and C1, with A2 renamed.
    QCOMPARE(scalar(QStringLiteral("select count(*) from bm_sp")).toInt(), 4);
    QCOMPARE(scalar(QStringLiteral("select mc from bm_sp where bm=\"A2\"")).toString(), QStringLiteral("改名"));
}

void TestDatasetWrite::applyTogetherIsAllOrNothing() {
    addProduct("A1", "婚纱", 10);
    Dataset header;
    Dataset products;
    header.setUpdateMode(Dataset::UpdateMode::Batch);
    products.setUpdateMode(Dataset::UpdateMode::Batch);
    openOn(header, QStringLiteral("select * from xsd_zb"));
    openOn(products, QStringLiteral("select * from bm_sp"));
    header.append();
    header.field("ID").setValue("N1");
    header.post();
    products.append();
    products.field("BM").setValue("A1");
    products.post();

    // Both datasets are written in one transaction: the header's N1 insert would succeed alone,
    // but the duplicate A1 in products rolls it back too.
    QVERIFY_THROWS_EXCEPTION(sql::Error, dataset::applyUpdates(*connection_, {&header, &products}));
    QCOMPARE(scalar(QStringLiteral("select count(*) from xsd_zb")).toInt(), 0);
    // After the rollback, both datasets still hold their changes.
    QVERIFY(header.hasPendingUpdates());
    QVERIFY(products.hasPendingUpdates());

    // Dropping the products' changes leaves only the header insert, which now goes through.
    products.cancelUpdates();
    dataset::applyUpdates(*connection_, {&header, &products});
    QCOMPARE(scalar(QStringLiteral("select id from xsd_zb")).toString(), QStringLiteral("N1"));
    QVERIFY(!header.hasPendingUpdates());
}

// A list that writes rows as they are posted saves its row in edit with the rest; when the
// save is rolled back, the row is in edit again, not taken for stored.
void TestDatasetWrite::failedApplyKeepsTheEditedRowOfAnImmediateList() {
    addProduct("A1", "婚纱", 10);
    Dataset categories;
    Dataset products;
    products.setUpdateMode(Dataset::UpdateMode::Batch);
    openOn(categories, QStringLiteral("select * from bm_splb"));
    openOn(products, QStringLiteral("select * from bm_sp"));
    // categories is in the default mode and its appended row is left unposted, in Insert.
    categories.append();
    categories.field("BM").setValue("07");
    products.append();
    products.field("BM").setValue("A1");  // a duplicate: the save fails after the category was written
    products.post();

    // The joint apply writes the open 07 row inside the transaction; the products' duplicate then
    // fails, and the rollback removes 07 from the table again.
    QVERIFY_THROWS_EXCEPTION(sql::Error, dataset::applyUpdates(*connection_, {&categories, &products}));
    QCOMPARE(scalar(QStringLiteral("select count(*) from bm_splb")).toInt(), 0);
    // The row is back in Insert with 07 in its buffer, and as an immediate dataset categories
    // keeps no pending list.
    QCOMPARE(categories.state(), Dataset::State::Insert);
    QVERIFY(!categories.hasPendingUpdates());

    products.cancelUpdates();
    // With the products' changes dropped, the second apply stores 07 and leaves categories on that
    // row.
    dataset::applyUpdates(*connection_, {&categories, &products});
    QCOMPARE(scalar(QStringLiteral("select bm from bm_splb")).toString(), QStringLiteral("07"));
    QVERIFY(!categories.hasPendingUpdates());
    QCOMPARE(categories.field("BM").asString(), QStringLiteral("07"));
}

void TestDatasetWrite::cancelUpdatesRestoresEveryRow() {
    addProduct("01", "婚纱", 10);
    addProduct("02", "相机", 10);
    addProduct("03", "灯", 10);
    Dataset ds;
    ds.setUpdateMode(Dataset::UpdateMode::Batch);
    openOn(ds, QStringLiteral("select * from bm_sp order by bm"));
    // The same row 01 is edited twice, MC and then CBJ, before 02 is deleted and 04 is added.
    ds.edit();
    ds.field("MC").setValue("x");
    ds.post();
    ds.edit();
    ds.field("CBJ").setValue(99);
    ds.post();
    ds.moveTo(1);
    ds.deleteRecord();
    ds.append();
    ds.field("BM").setValue("04");
    ds.post();
    // The dataset shows 01, 03 and 04: one row deleted and one added.
    QCOMPARE(ds.recordCount(), 3);

    // Cancelling undoes every pending change: 01 gets its old MC and CBJ back, 02 returns and 04
    // disappears.
    ds.cancelUpdates();
    QVERIFY(!ds.hasPendingUpdates());
    QStringList rows;
    for (ds.first(); !ds.eof(); ds.next())
        rows << ds.field("BM").asString() + ds.field("MC").asString() + ds.field("CBJ").asString();
    // CBJ reads 10, the value each row was given by addProduct.
    QCOMPARE(rows, QStringList({"01婚纱10", "02相机10", "03灯10"}));
    // With nothing pending, applyUpdates writes nothing and the table keeps its three rows.
    ds.applyUpdates();
    QCOMPARE(scalar(QStringLiteral("select count(*) from bm_sp")).toInt(), 3);
}

// The tests need no widgets, so they run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestDatasetWrite)
#include "test_datasetwrite.moc"
