// Reading a dataset: stored values and their conversions, the columns of a result,
// and the cursor over the rows.
#include "platform/DatasetFixture.h"

#include <QTest>

using dataset::Dataset;
using text::Decimal;

// Checks how a dataset reads: the plain text, display text and typed conversions of stored values,
// the columns it builds from a result or from declared columns, which results allow editing, how
// parameters follow their statement, and how the cursor moves. Rows are seeded with execute,
// addProduct or addOrderLine, or built in memory with fillNames, and the dataset is opened with
// openOn or by setting its connection and statement. row() counts from 0 and recordNo() from 1,
// with bof and eof marking the ends.
class TestDatasetRead : public QObject, private DatasetFixture {
    Q_OBJECT

private slots:
    void init() { DatasetFixture::init(); }
    void cleanup() { DatasetFixture::cleanup(); }

    void readsStoredValues_data();
    void readsStoredValues();
    void convertsOnRead();
    void columnsFollowTheResult();
    void settingsStayWithColumnsAcrossOpens();
    void declaredColumnsAreTheOnlyColumns();
    void resultWithoutOneTableIsReadOnly();
    void parametersGoWithTheirStatement();

    void walksTheCursor();
    void emptyDatasetIsBofAndEof();
    void insertGoesBeforeTheCursorAppendAfterTheLast();
    void locateFindsExactValues();
};

// --- reading

void TestDatasetRead::readsStoredValues_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("null");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");

    QTest::newRow("text") << "KHMC" << "" << false << "张三" << "张三";
    QTest::newRow("null text") << "KHDZ" << "" << true << "" << "";
    // The #0.00 format pads displayText to two places while asString keeps 12.5.
    QTest::newRow("decimal with places") << "YS" << "#0.00" << false << "12.5" << "12.50";
    // Stored as 100, the text shows no places; the format adds them.
    QTest::newRow("decimal stored whole") << "YSYJ" << "#0.00" << false << "100" << "100.00";
    // With no format, displayText is the plain text.
    QTest::newRow("decimal without format") << "YSZJ" << "" << false << "-0.25" << "-0.25";
    // A null shows as empty whether a format is set or not.
    QTest::newRow("null decimal") << "SS" << "#0.00" << true << "" << "";
    QTest::newRow("date") << "RQ" << "" << false << "2024-01-05" << "2024-01-05";
    // A date with a time of day keeps the time in its text.
    QTest::newRow("date with time") << "YYSK_RQ" << "" << false << "2024-01-06 08:30:00" << "2024-01-06 08:30:00";
    QTest::newRow("null date") << "SS_RQ" << "" << true << "" << "";
    // Stored as 2024/1/7, it reads back in the year-month-day form used above.
    QTest::newRow("date in another form") << "QXSK_RQ" << "" << false << "2024-01-07" << "2024-01-07";
    // A date column holding text that is no date returns that text as it is.
    QTest::newRow("date column holding words") << "GHRQ" << "" << false << "不详" << "不详";
}

void TestDatasetRead::readsStoredValues() {
    QFETCH(QString, column);
    QFETCH(QString, format);
    QFETCH(bool, null);
    QFETCH(QString, text);
    QFETCH(QString, display);

    // KHDZ, SS and SS_RQ are left out of the insert, which gives the null rows their nulls.
    execute(QStringLiteral("insert into xsd_zb (id,rq,khmc,ys,ysyj,yszj,yysk_rq,qxsk_rq,ghrq) values "
                           "(\"A\",#2024-01-05#,\"张三\",12.5,100,-0.25,\"2024-01-06 08:30:00\",\"2024/1/7\",\"不详\")"));
    Dataset ds;
    openOn(ds, QStringLiteral("select * from xsd_zb"));
    // An empty format acts as none.
    ds.column(column).setDisplayFormat(format);

    QCOMPARE(ds.field(column).isNull(), null);
    QCOMPARE(ds.field(column).asString(), text);
    QCOMPARE(ds.field(column).displayText(), display);
    // record(0) gives the same text as the field at the cursor, which sits on row 0.
    QCOMPARE(ds.record(0).text(column), text);
}

void TestDatasetRead::convertsOnRead() {
    execute(QStringLiteral("insert into xsd_zb (id,rq,ys,bz) values (\"A\",#2024-01-05#,12.5,\"not a number\")"));
    Dataset ds;
    // Table and column names match whatever their case.
    openOn(ds, QStringLiteral("select * from XSD_ZB"));

    // 12.5 becomes 1250 cents.
    QCOMPARE(ds.field("ys").asDecimal(), Decimal::fromCents(1250));
    QCOMPARE(ds.field("YS").asFloat(), 12.5);
    QCOMPARE(ds.field("YS").asInteger(), 13);  // half away from zero
    QCOMPARE(ds.field("YS").value().value<Decimal>(), Decimal::fromCents(1250));
    // SS is null and reads as a default Decimal rather than throwing.
    QCOMPARE(ds.field("SS").asDecimal(), Decimal());
    QCOMPARE(ds.field("RQ").asDate(), QDate(2024, 1, 5));
    QCOMPARE(ds.field("RQ").value(), QVariant(QDate(2024, 1, 5)));
    // GHRQ is null in this row, which gives an invalid date.
    QVERIFY(!ds.field("GHRQ").asDate().isValid());
    // Text that is no number or date throws on a typed read.
    QVERIFY_THROWS_EXCEPTION(dataset::Error, ds.field("BZ").asDecimal());
    QVERIFY_THROWS_EXCEPTION(dataset::Error, ds.field("BZ").asDate());
    // An unknown column throws already at field().
    QVERIFY_THROWS_EXCEPTION(dataset::Error, ds.field("NOSUCH"));
}

void TestDatasetRead::columnsFollowTheResult() {
    Dataset ds;
    openOn(ds, QStringLiteral("select * from xsd_mx"));

    // The count excludes _rowid_, which the last line shows is no column.
    QCOMPARE(ds.columnCount(), 13);
    const dataset::Column& name = ds.column("spmc");
    // The name is kept upper case whatever case was asked for.
    QCOMPARE(name.name(), QStringLiteral("SPMC"));
    QCOMPARE(name.dataType(), sql::FieldType::Text);
    QCOMPARE(name.width(), 50);
    // With no label set, the display label is the name.
    QCOMPARE(name.displayLabel(), QStringLiteral("SPMC"));
    // Alignment follows type: text left, decimal right.
    QCOMPARE(name.alignment(), Qt::AlignLeft);
    QCOMPARE(ds.column("CBJ").dataType(), sql::FieldType::Decimal);
    QCOMPARE(ds.column("CBJ").alignment(), Qt::AlignRight);
    // A single-table select names its table as the update table, and that makes the dataset
    // modifiable.
    QCOMPARE(ds.updateTable().toUpper(), QStringLiteral("XSD_MX"));
    QVERIFY(ds.canModify());
    QCOMPARE(ds.indexOf("_rowid_"), -1);
}

void TestDatasetRead::settingsStayWithColumnsAcrossOpens() {
    addProduct("01", "婚纱", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));
    // The setters chain, each returning the column.
    ds.column("CBJ").setDisplayLabel("价格").setDisplayFormat("#0.00").setVisible(false);

    // Changing the statement closes the dataset.
    ds.setCommandText(QStringLiteral("select * from bm_sp where bm=\"01\""));
    QVERIFY(!ds.isOpen());
    ds.open();

    // Label, visibility and format are kept with the column across the reopen.
    QCOMPARE(ds.column("CBJ").displayLabel(), QStringLiteral("价格"));
    QVERIFY(!ds.column("CBJ").isVisible());
    QCOMPARE(ds.field("CBJ").displayText(), QStringLiteral("10.00"));
}

// A shared query given a statement with parameters serves the next statement, which
// has none, without complaining of the former parameters.
void TestDatasetRead::parametersGoWithTheirStatement() {
    addProduct("01", "婚纱", 10);
    addProduct("02", "相机", 20);
    Dataset ds;
    ds.setConnection(connection_.get());
    ds.setCommandText(QStringLiteral("select * from bm_sp where cbj>=:least"));
    // :least is bound to 15, so only 02, at 20, passes.
    ds.setParams({{"least", 15}});
    ds.open();
    QCOMPARE(ds.recordCount(), 1);

    ds.setCommandText(QStringLiteral("select * from bm_sp"));
    // Setting a new statement clears the parameters, so the next open binds none.
    QVERIFY(ds.params().isEmpty());
    ds.open();
    QCOMPARE(ds.recordCount(), 2);
}

void TestDatasetRead::declaredColumnsAreTheOnlyColumns() {
    execute(QStringLiteral("insert into xsd_zb (id,ys) values (\"A\",3)"));
    Dataset ds;
    // Declared columns limit the dataset to themselves; their types still come from the result.
    ds.addColumn("ID").setDisplayLabel("单号");
    ds.addColumn("YS").setDisplayFormat("#0.00");
    openOn(ds, QStringLiteral("select * from xsd_zb"));

    QCOMPARE(ds.columnCount(), 2);
    // YS is declared without a type yet gets Decimal from the result.
    QCOMPARE(ds.column(1).dataType(), sql::FieldType::Decimal);
    QCOMPARE(ds.column(0).displayLabel(), QStringLiteral("单号"));
    QCOMPARE(ds.field("YS").displayText(), QStringLiteral("3.00"));

    // A declared column missing from the result makes open throw sql::Error, and the dataset stays
    // closed.
    Dataset missing;
    missing.addColumn("ID");
    missing.addColumn("NOSUCH");
    missing.setConnection(connection_.get());
    missing.setCommandText(QStringLiteral("select * from xsd_zb"));
    QVERIFY_THROWS_EXCEPTION(sql::Error, missing.open());
    QVERIFY(!missing.isOpen());
}

void TestDatasetRead::resultWithoutOneTableIsReadOnly() {
    addProduct("01", "婚纱", 10);
    addOrderLine("A", "01", 2);
    Dataset joined;
    // A join with grouping has no single table to write back to.
    openOn(joined, QStringLiteral("select M.SPBM, sum(M.SL) as T from XSD_MX M, BM_SP B where M.SPBM=B.BM group by M.SPBM"));

    QVERIFY(joined.updateTable().isEmpty());
    QVERIFY(!joined.canModify());
    // edit throws once canModify is false.
    QVERIFY_THROWS_EXCEPTION(dataset::Error, joined.edit());
    // The sum, 2, reads as a decimal and its column counts as numeric.
    QCOMPARE(joined.field("T").asDecimal(), Decimal::fromInt(2));
    QVERIFY(joined.column("T").isNumeric());

    Dataset both;
    // A union has no update table either, and it merges the duplicate row of 01 into one.
    openOn(both, QStringLiteral("select * from bm_sp where bm=\"01\" union select * from bm_sp"));
    QCOMPARE(both.recordCount(), 1);
    QVERIFY(!both.canModify());
}

// --- cursor

void TestDatasetRead::walksTheCursor() {
    Dataset ds;
    fillNames(ds, {"a", "b", "c"});

    // After filling, the cursor is on row 0, which counts as bof while rows remain, so eof is
    // false.
    QVERIFY(ds.bof());
    QVERIFY(!ds.eof());
    QCOMPARE(ds.recordNo(), 1);
    QStringList forward;
    for (ds.first(); !ds.eof(); ds.next())
        forward << ds.field("NAME").asString();
    QCOMPARE(forward, QStringList({"a", "b", "c"}));
    // Stepping past the end sets eof but leaves row on the last row, 2.
    QCOMPARE(ds.row(), 2);

    QStringList backward;
    for (ds.last(); !ds.bof(); ds.prior())
        backward << ds.field("NAME").asString();
    QCOMPARE(backward, QStringList({"c", "b", "a"}));
    // Stepping before the start likewise leaves row on 0.
    QCOMPARE(ds.row(), 0);

    // moveTo returns whether the row exists; a real move clears bof and eof.
    QVERIFY(ds.moveTo(1));
    QCOMPARE(ds.field("NAME").asString(), QStringLiteral("b"));
    QVERIFY(!ds.bof() && !ds.eof());
    // Row 3 is out of range: moveTo returns false and the cursor stays on row 1, recordNo 2.
    QVERIFY(!ds.moveTo(3));
    QCOMPARE(ds.recordNo(), 2);
}

void TestDatasetRead::emptyDatasetIsBofAndEof() {
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));

    QVERIFY(ds.isEmpty());
    QVERIFY(ds.bof() && ds.eof());
    // recordNo is 0 when there are no rows.
    QCOMPARE(ds.recordNo(), 0);
    // Reading a field with no current row gives a null, not an error.
    QCOMPARE(ds.field("MC").asString(), QString());
    QVERIFY(ds.field("MC").isNull());
    ds.next();
    QVERIFY(ds.bof() && ds.eof());
    // Deleting with no current row throws.
    QVERIFY_THROWS_EXCEPTION(dataset::Error, ds.deleteRecord());
}

void TestDatasetRead::insertGoesBeforeTheCursorAppendAfterTheLast() {
    Dataset ds;
    fillNames(ds, {"a", "b", "c"});
    ds.moveTo(1);

    // insert places the new row at the cursor, row 1, pushing b down to row 2.
    ds.insert();
    ds.field("NAME").setValue("inserted");
    ds.post();
    QCOMPARE(ds.row(), 1);
    // append places the row after the last one, row 4 of five.
    ds.append();
    ds.field("NAME").setValue("appended");
    ds.post();
    QCOMPARE(ds.row(), 4);

    QStringList names;
    for (int row = 0; row < ds.recordCount(); ++row)
        names << ds.record(row).text("NAME");
    QCOMPARE(names, QStringList({"a", "inserted", "b", "c", "appended"}));

    ds.moveTo(2);
    // Cancelling the insert drops the new row and the cursor goes back to b on row 2.
    ds.insert();
    ds.cancel();
    QCOMPARE(ds.recordCount(), 5);
    QCOMPARE(ds.field("NAME").asString(), QStringLiteral("b"));
}

void TestDatasetRead::locateFindsExactValues() {
    addProduct("01", "婚纱", 10);
    // 01 and 010 share a prefix, so a prefix match would stop at 01.
    addProduct("010", "相机", 12.5);
    addProduct("02", "婚纱照", 0);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp order by bm"));

    // locate looks for an exact match and moves the cursor to it.
    QVERIFY(ds.locate("BM", "010"));
    QCOMPARE(ds.field("MC").asString(), QStringLiteral("相机"));
    QVERIFY(ds.locate("CBJ", QVariant::fromValue(Decimal::fromInt(10))));
    QCOMPARE(ds.field("BM").asString(), QStringLiteral("01"));
    // The text 12.50 is compared as a number, matching 12.5 on 010; the column name's case does
    // not matter.
    QVERIFY(ds.locate("cbj", "12.50"));
    QCOMPARE(ds.field("BM").asString(), QStringLiteral("010"));
    // A partial value fails and leaves the cursor where it was.
    QVERIFY(!ds.locate("MC", "婚"));
    QCOMPARE(ds.field("BM").asString(), QStringLiteral("010"));
    // An invalid QVariant is sought as a null and here lands on row 0.
    QVERIFY(ds.locate("JP", QVariant()));
    QCOMPARE(ds.row(), 0);
}

QTEST_GUILESS_MAIN(TestDatasetRead)
#include "test_datasetread.moc"
