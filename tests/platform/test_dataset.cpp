/*
 * Tests dataset::Dataset against a fresh account-set database for each test, and against in-memory
 * tables built with addColumn and createInMemory. Queried datasets are opened through openOn,
 * which sets the connection and the statement and then calls open(). addProduct and addOrderLine
 * insert rows straight through the connection, so tests can compare what the dataset shows with
 * what the database holds. The groups cover reading and conversion, cursor movement, filtering and
 * sorting in memory, edit rules, write-back on each post, batch write-back through applyUpdates,
 * and the order of events and view signals.
 */
#include "dataset/Dataset.h"
#include "shell/AccountSet.h"
#include "sql/Connection.h"
#include "sql/Query.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using dataset::Dataset;
using text::Decimal;

class TestDataset : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsStoredValues_data();
    void readsStoredValues();
    void convertsOnRead();
    void columnsFollowTheResult();
    void settingsStayWithColumnsAcrossOpens();
    void declaredColumnsAreTheOnlyColumns();
    void resultWithoutOneTableIsReadOnly();

    void walksTheCursor();
    void emptyDatasetIsBofAndEof();
    void insertGoesBeforeTheCursorAppendAfterTheLast();
    void locateFindsExactValues();

    void filtersByLiteralTextIgnoringCase_data();
    void filtersByLiteralTextIgnoringCase();
    void filterSwitchesWithoutNewStatement();
    void filterStaysWhenRowsAreReadAgain();
    void filtersByPredicate();
    void sortsAndRanksInMemory();

    void setValueConvertsOrRefuses_data();
    void setValueConvertsOrRefuses();
    void refusesEditsOutsideEditState();
    void refusesTooLongTextAtPost_data();
    void refusesTooLongTextAtPost();
    void cutsInMemoryTextToGbkWidth();

    void immediateModeWritesPostedRows();
    void immediateModeDeletesAtOnce();
    void editOnEmptyResultInsertsANewRow();
    void newRowTakesTheTablesDefaults();
    void leavingAModifiedRowPostsIt();
    void failedPostKeepsTheRowInEdit();
    void rowidKeepsLookAlikeLinesApart();

    void batchModeWritesOnApply();
    void failedApplyRollsBackAndKeepsChanges();
    void applyTogetherIsAllOrNothing();
    void cancelUpdatesRestoresEveryRow();

    void eventsComeInOrder();
    void beforeEventsCanCancel();
    void disabledControlsSilenceViewSignals();

private:
    void execute(const QString& statement, const sql::Params& params = {});
    QVariant scalar(const QString& statement);
    void addProduct(const QString& code, const QString& name, double price);
    void addOrderLine(const QString& order, const QString& product, double quantity);
    void openOn(Dataset& ds, const QString& statement);
    static void fillNames(Dataset& ds, const QStringList& names);

    // Lives as long as the test object, so all database files of a run share this folder and are
    // removed with it.
    QTemporaryDir dir_;
    // Counts the databases made, so each test and each data row gets a new file name inside the
    // one folder.
    int sets_ = 0;
    std::unique_ptr<sql::Connection> connection_;
};

void TestDataset::init() {
    QVERIFY(dir_.isValid());
    // Runs before every test function and data row, creating data1.mdb, data2.mdb and so on
    // through createAccountSet.
    const QString path = dir_.filePath(QStringLiteral("data%1.mdb").arg(++sets_));
    shell::createAccountSet(path, false);
    connection_ = std::make_unique<sql::Connection>();
    connection_->openFile(path);
}

void TestDataset::cleanup() {
    // Destroys the connection after each test, so the next test opens its own file.
    connection_.reset();
}

void TestDataset::execute(const QString& statement, const sql::Params& params) {
    connection_->execute(statement, params);
}

QVariant TestDataset::scalar(const QString& statement) {
    return connection_->scalar(statement);
}

void TestDataset::addProduct(const QString& code, const QString& name, double price) {
    // Named parameters carry the values, so quotes in names need no escaping in the statement.
    execute(QStringLiteral("insert into bm_sp (bm,mc,cbj) values (:bm,:mc,:cbj)"),
            {{"bm", code}, {"mc", name}, {"cbj", price}});
}

void TestDataset::addOrderLine(const QString& order, const QString& product, double quantity) {
    // Lines with equal values are accepted, which rowidKeepsLookAlikeLinesApart relies on.
    execute(QStringLiteral("insert into xsd_mx (id,spbm,sl) values (:id,:spbm,:sl)"),
            {{"id", order}, {"spbm", product}, {"sl", quantity}});
}

void TestDataset::openOn(Dataset& ds, const QString& statement) {
    ds.setConnection(connection_.get());
    ds.setCommandText(statement);
    ds.open();
}

// An in-memory table with one text column NAME holding the names, in order.
void TestDataset::fillNames(Dataset& ds, const QStringList& names) {
    ds.addColumn(QStringLiteral("NAME"), sql::FieldType::Text, 50);
    // NOTE starts null on every row, and only the filter test fills it.
    ds.addColumn(QStringLiteral("NOTE"), sql::FieldType::Text, 50);
    ds.createInMemory();
    for (const QString& name : names) {
        ds.append();
        ds.field("NAME").setValue(name);
        ds.post();
    }
    // Returns with the cursor on the first name.
    ds.first();
}

// --- reading

void TestDataset::readsStoredValues_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("null");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");

    QTest::newRow("text") << "KHMC" << "" << false << "张三" << "张三";
    QTest::newRow("null text") << "KHDZ" << "" << true << "" << "";
    // The display format #0.00 pads to two places, 12.5 to 12.50 and 100 to 100.00, while asString
    // keeps the stored value.
    QTest::newRow("decimal with places") << "YS" << "#0.00" << false << "12.5" << "12.50";
    QTest::newRow("decimal stored whole") << "YSYJ" << "#0.00" << false << "100" << "100.00";
    QTest::newRow("decimal without format") << "YSZJ" << "" << false << "-0.25" << "-0.25";
    QTest::newRow("null decimal") << "SS" << "#0.00" << true << "" << "";
    QTest::newRow("date") << "RQ" << "" << false << "2024-01-05" << "2024-01-05";
    QTest::newRow("date with time") << "YYSK_RQ" << "" << false << "2024-01-06 08:30:00" << "2024-01-06 08:30:00";
    QTest::newRow("null date") << "SS_RQ" << "" << true << "" << "";
    // Stored as the text 2024/1/7, but read back in the same yyyy-MM-dd form as the real dates.
    QTest::newRow("date in another form") << "QXSK_RQ" << "" << false << "2024-01-07" << "2024-01-07";
    // A date column holding words gives back the words, not null or an error.
    QTest::newRow("date column holding words") << "GHRQ" << "" << false << "不详" << "不详";
}

void TestDataset::readsStoredValues() {
    QFETCH(QString, column);
    QFETCH(QString, format);
    QFETCH(bool, null);
    QFETCH(QString, text);
    QFETCH(QString, display);

    // init runs for every data row, so each row inserts into an empty xsd_zb, and the dataset
    // holds this single record.
    execute(QStringLiteral("insert into xsd_zb (id,rq,khmc,ys,ysyj,yszj,yysk_rq,qxsk_rq,ghrq) values "
                           "(\"A\",#2024-01-05#,\"张三\",12.5,100,-0.25,\"2024-01-06 08:30:00\",\"2024/1/7\",\"不详\")"));
    Dataset ds;
    openOn(ds, QStringLiteral("select * from xsd_zb"));
    ds.column(column).setDisplayFormat(format);

    QCOMPARE(ds.field(column).isNull(), null);
    QCOMPARE(ds.field(column).asString(), text);
    QCOMPARE(ds.field(column).displayText(), display);
    // The record accessor must agree with the field of the current row.
    QCOMPARE(ds.record(0).text(column), text);
}

void TestDataset::convertsOnRead() {
    execute(QStringLiteral("insert into xsd_zb (id,rq,ys,bz) values (\"A\",#2024-01-05#,12.5,\"not a number\")"));
    Dataset ds;
    // The statement names the table in capitals and the fields below are named in both cases, so
    // names match ignoring case.
    openOn(ds, QStringLiteral("select * from XSD_ZB"));

    QCOMPARE(ds.field("ys").asDecimal(), Decimal::fromCents(1250));
    QCOMPARE(ds.field("YS").asFloat(), 12.5);
    QCOMPARE(ds.field("YS").asInteger(), 13);  // half away from zero
    QCOMPARE(ds.field("YS").value().value<Decimal>(), Decimal::fromCents(1250));
    // A null decimal converts to a default Decimal rather than throwing.
    QCOMPARE(ds.field("SS").asDecimal(), Decimal());
    QCOMPARE(ds.field("RQ").asDate(), QDate(2024, 1, 5));
    QCOMPARE(ds.field("RQ").value(), QVariant(QDate(2024, 1, 5)));
    // Words in a date column give an invalid date, while the words in BZ below throw on both
    // conversions.
    QVERIFY(!ds.field("GHRQ").asDate().isValid());
    QVERIFY_THROWS_EXCEPTION(dataset::Error, ds.field("BZ").asDecimal());
    QVERIFY_THROWS_EXCEPTION(dataset::Error, ds.field("BZ").asDate());
    // Asking for a column that does not exist throws.
    QVERIFY_THROWS_EXCEPTION(dataset::Error, ds.field("NOSUCH"));
}

void TestDataset::columnsFollowTheResult() {
    Dataset ds;
    openOn(ds, QStringLiteral("select * from xsd_mx"));

    // All 13 columns of xsd_mx appear, and the rowid used for write-back is not offered as a
    // column.
    QCOMPARE(ds.columnCount(), 13);
    const dataset::Column& name = ds.column("spmc");
    QCOMPARE(name.name(), QStringLiteral("SPMC"));
    QCOMPARE(name.dataType(), sql::FieldType::Text);
    QCOMPARE(name.width(), 50);
    // Without a label, the display label is the upper-case column name.
    QCOMPARE(name.displayLabel(), QStringLiteral("SPMC"));
    QCOMPARE(name.alignment(), Qt::AlignLeft);
    QCOMPARE(ds.column("CBJ").dataType(), sql::FieldType::Decimal);
    QCOMPARE(ds.column("CBJ").alignment(), Qt::AlignRight);
    // A plain single-table select names its table as the update target, which makes the dataset
    // editable.
    QCOMPARE(ds.updateTable().toUpper(), QStringLiteral("XSD_MX"));
    QVERIFY(ds.canModify());
    QCOMPARE(ds.indexOf("_rowid_"), -1);
}

void TestDataset::settingsStayWithColumnsAcrossOpens() {
    addProduct("01", "婚纱", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));
    ds.column("CBJ").setDisplayLabel("价格").setDisplayFormat("#0.00").setVisible(false);

    // Changing the statement closes the dataset. The label, format and visibility set on CBJ are
    // kept by column name and apply again after open.
    ds.setCommandText(QStringLiteral("select * from bm_sp where bm=\"01\""));
    QVERIFY(!ds.isOpen());
    ds.open();

    QCOMPARE(ds.column("CBJ").displayLabel(), QStringLiteral("价格"));
    QVERIFY(!ds.column("CBJ").isVisible());
    QCOMPARE(ds.field("CBJ").displayText(), QStringLiteral("10.00"));
}

void TestDataset::declaredColumnsAreTheOnlyColumns() {
    execute(QStringLiteral("insert into xsd_zb (id,ys) values (\"A\",3)"));
    Dataset ds;
    // Columns declared before open limit the dataset to them, while each type still comes from the
    // result, Decimal for YS.
    ds.addColumn("ID").setDisplayLabel("单号");
    ds.addColumn("YS").setDisplayFormat("#0.00");
    openOn(ds, QStringLiteral("select * from xsd_zb"));

    QCOMPARE(ds.columnCount(), 2);
    QCOMPARE(ds.column(1).dataType(), sql::FieldType::Decimal);
    QCOMPARE(ds.column(0).displayLabel(), QStringLiteral("单号"));
    QCOMPARE(ds.field("YS").displayText(), QStringLiteral("3.00"));

    Dataset missing;
    missing.addColumn("ID");
    missing.addColumn("NOSUCH");
    missing.setConnection(connection_.get());
    missing.setCommandText(QStringLiteral("select * from xsd_zb"));
    // A declared column missing from the result fails the open with sql::Error and leaves the
    // dataset closed.
    QVERIFY_THROWS_EXCEPTION(sql::Error, missing.open());
    QVERIFY(!missing.isOpen());
}

void TestDataset::resultWithoutOneTableIsReadOnly() {
    addProduct("01", "婚纱", 10);
    addOrderLine("A", "01", 2);
    Dataset joined;
    // Two tables and a group by give no single update table, so the result can be read but not
    // edited.
    openOn(joined, QStringLiteral("select M.SPBM, sum(M.SL) as T from XSD_MX M, BM_SP B where M.SPBM=B.BM group by M.SPBM"));

    QVERIFY(joined.updateTable().isEmpty());
    QVERIFY(!joined.canModify());
    QVERIFY_THROWS_EXCEPTION(dataset::Error, joined.edit());
    // The sum of the quantity 2 comes back as Decimal 2, and T counts as numeric.
    QCOMPARE(joined.field("T").asDecimal(), Decimal::fromInt(2));
    QVERIFY(joined.column("T").isNumeric());

    Dataset both;
    // The union drops the duplicate 01 row, leaving one record, and it is read-only like the join.
    openOn(both, QStringLiteral("select * from bm_sp where bm=\"01\" union select * from bm_sp"));
    QCOMPARE(both.recordCount(), 1);
    QVERIFY(!both.canModify());
}

// --- cursor

void TestDataset::walksTheCursor() {
    Dataset ds;
    fillNames(ds, {"a", "b", "c"});

    // After fillNames the cursor is on the first row, which counts as bof. recordNo counts from 1
    // while row() counts from 0.
    QVERIFY(ds.bof());
    QVERIFY(!ds.eof());
    QCOMPARE(ds.recordNo(), 1);
    QStringList forward;
    for (ds.first(); !ds.eof(); ds.next())
        forward << ds.field("NAME").asString();
    QCOMPARE(forward, QStringList({"a", "b", "c"}));
    // Running off the end sets eof but leaves row() on the last row, 2, and running off the start
    // leaves it on 0.
    QCOMPARE(ds.row(), 2);

    QStringList backward;
    for (ds.last(); !ds.bof(); ds.prior())
        backward << ds.field("NAME").asString();
    QCOMPARE(backward, QStringList({"c", "b", "a"}));
    QCOMPARE(ds.row(), 0);

    QVERIFY(ds.moveTo(1));
    QCOMPARE(ds.field("NAME").asString(), QStringLiteral("b"));
    QVERIFY(!ds.bof() && !ds.eof());
    // moveTo outside 0 to recordCount-1 returns false and leaves the cursor on b.
    QVERIFY(!ds.moveTo(3));
    QCOMPARE(ds.recordNo(), 2);
}

void TestDataset::emptyDatasetIsBofAndEof() {
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));

    QVERIFY(ds.isEmpty());
    QVERIFY(ds.bof() && ds.eof());
    // An empty dataset reports recordNo 0, and its fields read as null instead of throwing.
    QCOMPARE(ds.recordNo(), 0);
    QCOMPARE(ds.field("MC").asString(), QString());
    QVERIFY(ds.field("MC").isNull());
    ds.next();
    QVERIFY(ds.bof() && ds.eof());
    // Deleting with no current row throws.
    QVERIFY_THROWS_EXCEPTION(dataset::Error, ds.deleteRecord());
}

void TestDataset::insertGoesBeforeTheCursorAppendAfterTheLast() {
    Dataset ds;
    fillNames(ds, {"a", "b", "c"});
    ds.moveTo(1);

    // insert places the new row at the cursor, pushing b down to row 2, while append always adds
    // after the last row, here row 4 of 0 to 4.
    ds.insert();
    ds.field("NAME").setValue("inserted");
    ds.post();
    QCOMPARE(ds.row(), 1);
    ds.append();
    ds.field("NAME").setValue("appended");
    ds.post();
    QCOMPARE(ds.row(), 4);

    QStringList names;
    for (int row = 0; row < ds.recordCount(); ++row)
        names << ds.record(row).text("NAME");
    QCOMPARE(names, QStringList({"a", "inserted", "b", "c", "appended"}));

    ds.moveTo(2);
    // Cancelling an insert removes the new row and returns to b, the row it was inserted before.
    ds.insert();
    ds.cancel();
    QCOMPARE(ds.recordCount(), 5);
    QCOMPARE(ds.field("NAME").asString(), QStringLiteral("b"));
}

void TestDataset::locateFindsExactValues() {
    addProduct("01", "婚纱", 10);
    addProduct("010", "相机", 12.5);
    addProduct("02", "婚纱照", 0);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp order by bm"));

    // locate matches whole values, so 010 does not stop at 01, and 婚 below finds nothing.
    QVERIFY(ds.locate("BM", "010"));
    QCOMPARE(ds.field("MC").asString(), QStringLiteral("相机"));
    // Decimal columns compare by value, so Decimal 10 matches, and so does the text 12.50 against
    // the stored 12.5.
    QVERIFY(ds.locate("CBJ", QVariant::fromValue(Decimal::fromInt(10))));
    QCOMPARE(ds.field("BM").asString(), QStringLiteral("01"));
    QVERIFY(ds.locate("cbj", "12.50"));
    QCOMPARE(ds.field("BM").asString(), QStringLiteral("010"));
    // A failed locate keeps the cursor where the previous success left it.
    QVERIFY(!ds.locate("MC", "婚"));
    QCOMPARE(ds.field("BM").asString(), QStringLiteral("010"));
    // addProduct never sets JP, so a null search value matches the first row.
    QVERIFY(ds.locate("JP", QVariant()));
    QCOMPARE(ds.row(), 0);
}

// --- filter and sort

void TestDataset::filtersByLiteralTextIgnoringCase_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("single quote") << "'" << QStringList{"O'Brien"};
    QTest::newRow("double quote") << "\"" << QStringList{"say \"hi\""};
    QTest::newRow("percent is no wildcard") << "%" << QStringList{"100%"};
    // a_b must not match axb, so the underscore is taken literally.
    QTest::newRow("underscore is no wildcard") << "a_b" << QStringList{"a_b"};
    // Latin letters compare ignoring case, so abc finds both xABCx and abc.
    QTest::newRow("latin letters ignore case") << "abc" << QStringList{"xABCx", "abc"};
    QTest::newRow("chinese") << "王" << QStringList{"王五"};
    // Only a_b has note text, set in the test, so this finds it through the second column, which
    // is named in lower case.
    QTest::newRow("second column") << "note" << QStringList{"a_b"};
    QTest::newRow("nothing") << "zz" << QStringList{};
    // Empty text filters nothing, even with the filter switched on.
    QTest::newRow("empty text keeps all")
        << "" << QStringList{"O'Brien", "say \"hi\"", "100%", "a_b", "axb", "xABCx", "abc", "王五"};
}

void TestDataset::filtersByLiteralTextIgnoringCase() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    Dataset ds;
    fillNames(ds, {"O'Brien", "say \"hi\"", "100%", "a_b", "axb", "xABCx", "abc", "王五"});
    // Row 3 is a_b, and its NOTE gives the second-column case something to match.
    ds.moveTo(3);
    ds.edit();
    ds.field("NOTE").setValue("a NOTE");
    ds.post();

    ds.setFilterText(text, {"NAME", "note"});
    ds.setFiltered(true);

    QStringList shown;
    for (ds.first(); !ds.eof(); ds.next())
        shown << ds.field("NAME").asString();
    QCOMPARE(shown, expected);
    // recordCount counts only the rows that pass the filter.
    QCOMPARE(ds.recordCount(), expected.size());
}

void TestDataset::filterSwitchesWithoutNewStatement() {
    addProduct("01", "婚纱", 10);
    addProduct("02", "相机", 12);
    addProduct("03", "婚纱照", 5);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));
    ds.setFilterText("婚纱", {"BM", "MC", "JP"});
    QCOMPARE(ds.recordCount(), 3);  // not yet switched on

    ds.setFiltered(true);
    QCOMPARE(ds.recordCount(), 2);
    execute(QStringLiteral("delete from bm_sp"));  // no statement runs: the loaded rows stay
    ds.setFiltered(false);
    QCOMPARE(ds.recordCount(), 3);
    ds.setFiltered(true);
    QCOMPARE(ds.recordCount(), 2);
    // Switching the filter on puts the cursor on the first visible row.
    QCOMPARE(ds.field("BM").asString(), QStringLiteral("01"));
    QCOMPARE(ds.row(), 0);
}

void TestDataset::filterStaysWhenRowsAreReadAgain() {
    addProduct("01", "婚纱", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));
    ds.setFilterText("纱", {"MC"});
    ds.setFiltered(true);
    addProduct("02", "相机", 12);
    addProduct("03", "婚纱照", 5);

    // refresh reads 01, 02 and 03 again and keeps the filter on 纱, so 01 and 03 remain.
    ds.refresh();
    QCOMPARE(ds.recordCount(), 2);
    ds.setCommandText(QStringLiteral("select * from bm_sp where bm>\"01\""));
    // A new statement also keeps the filter: of 02 and 03, only 03 matches.
    ds.open();
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.field("BM").asString(), QStringLiteral("03"));
}

void TestDataset::filtersByPredicate() {
    addProduct("01", "婚纱", 10);
    addProduct("02", "相机", 12.5);
    addProduct("03", "婚纱照", 5);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));

    // The predicate keeps the prices above 6, which are 10 and 12.5. Record indexes count only the
    // kept rows, so record 1 is 02.
    ds.setFilter([](const dataset::Record& row) { return row.decimal("CBJ") > Decimal::fromInt(6); });
    ds.setFiltered(true);
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.record(1).text("BM"), QStringLiteral("02"));
}

// The ranking: fill ordered by code, rank walking the amounts backwards, show by rank.
void TestDataset::sortsAndRanksInMemory() {
    Dataset ds;
    ds.addColumn("SPBM", sql::FieldType::Text, 10);
    ds.addColumn("SXJE", sql::FieldType::Float);
    ds.addColumn("MC", sql::FieldType::Integer);
    ds.createInMemory();
    // With the index set before the appends, each posted row takes its place in code order, 01,
    // 02, 03.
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

    // Sorted by ascending amount, the order is 02 (20.5), 03 (50), 01 (100). Walking back from the
    // last row gives rank 1 to 01, 2 to 03 and 3 to 02.
    ds.setIndexFieldNames("SXJE");
    int rank = 0;
    for (ds.last(); !ds.bof(); ds.prior()) {
        ds.edit();
        // Editing MC leaves the sort key SXJE unchanged, so prior() still steps through the rows
        // in amount order.
        ds.field("MC").setValue(++rank);
        ds.post();
    }
    ds.setIndexFieldNames("MC");

    QStringList byRank;
    for (ds.first(); !ds.eof(); ds.next())
        byRank << ds.field("SPBM").asString() + ":" + ds.field("MC").asString();
    QCOMPARE(byRank, QStringList({"01:1", "03:2", "02:3"}));
    // The Float column shows 20.5 without trailing zeros.
    QCOMPARE(ds.record(2).text("SXJE"), QStringLiteral("20.5"));
}

// --- editing rules

void TestDataset::setValueConvertsOrRefuses_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("text");

    // Decimal columns round to two places: 12.345 becomes 12.35, 1.005 becomes 1.01, and whole
    // values show without places.
    QTest::newRow("decimal from text") << "CBJ" << QVariant("12.345") << true << "12.35";
    QTest::newRow("decimal from double") << "CBJ" << QVariant(1.005) << true << "1.01";
    QTest::newRow("decimal from int") << "CBJ" << QVariant(7) << true << "7";
    QTest::newRow("decimal from Decimal") << "CBJ" << QVariant::fromValue(Decimal::fromCents(-5)) << true << "-0.05";
    // A blank text stores null, which reads back as an empty string.
    QTest::newRow("decimal blank is null") << "CBJ" << QVariant(" ") << true << "";
    // A refused value throws, keeps the stored 3 and leaves the row unmodified.
    QTest::newRow("decimal refuses words") << "CBJ" << QVariant("abc") << false << "3";
    QTest::newRow("text keeps blanks") << "MC" << QVariant(" x ") << true << " x ";
    // Text from a Decimal uses its plain form, 12.5 for 1250 cents.
    QTest::newRow("text from decimal") << "MC" << QVariant::fromValue(Decimal::fromCents(1250)) << true << "12.5";
}

void TestDataset::setValueConvertsOrRefuses() {
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(QString, text);

    // The name 3 and the price 3 make the expected text 3 hold for either column when a value is
    // refused.
    addProduct("01", "3", 3);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));
    ds.edit();
    if (accepted) {
        ds.field(column).setValue(value);
        QVERIFY(ds.isModified());
    } else {
        QVERIFY_THROWS_EXCEPTION(dataset::Error, ds.field(column).setValue(value));
        QVERIFY(!ds.isModified());
    }
    QCOMPARE(ds.field(column).asString(), text);
}

void TestDataset::refusesEditsOutsideEditState() {
    addProduct("01", "婚纱", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));
    ds.column("JCSL").setReadOnly(true);

    // Browse state refuses setValue, so edit() must come first.
    QVERIFY_THROWS_EXCEPTION(dataset::Error, ds.field("MC").setValue("x"));
    ds.edit();
    QVERIFY_THROWS_EXCEPTION(dataset::Error, ds.field("JCSL").setValue(1));
    // Once the dataset is read-only, canModify is false and append throws.
    ds.setReadOnly(true);
    ds.cancel();
    QVERIFY(!ds.canModify());
    QVERIFY_THROWS_EXCEPTION(dataset::Error, ds.append());
}

void TestDataset::refusesTooLongTextAtPost_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");

    QTest::newRow("name fits") << "MC" << 100 << "";
    // MC is 100 characters wide, and the message uses the display label set in the test.
    QTest::newRow("name too long") << "MC" << 101 << "字段“商品名称”的内容超过 100 个字符";
    // BM has no label, so the message names the column.
    QTest::newRow("code too long, no label") << "BM" << 51 << "字段“BM”的内容超过 50 个字符";
}

void TestDataset::refusesTooLongTextAtPost() {
    QFETCH(QString, column);
    QFETCH(int, length);
    QFETCH(QString, message);

    addProduct("01", "婚纱", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));
    ds.column("MC").setDisplayLabel("商品名称");
    ds.edit();
    // Each 纱 is one character, so length is the count the width is measured against.
    const QString value(length, QChar(u'纱'));
    ds.field(column).setValue(value);

    if (message.isEmpty()) {
        QVERIFY(ds.post());
        QCOMPARE(scalar(QStringLiteral("select %1 from bm_sp").arg(column)).toString(), value);
        return;
    }
    try {
        ds.post();
        QFAIL("the post went through");
    } catch (const dataset::Error& error) {
        QCOMPARE(error.message(), message);
    }
    // A refused post keeps the row in Edit and writes nothing, so the database still holds the
    // shorter original value.
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QVERIFY(scalar(QStringLiteral("select %1 from bm_sp").arg(column)).toString().size() < length);
}

void TestDataset::cutsInMemoryTextToGbkWidth() {
    Dataset ds;
    // The width counts GBK bytes, two for each Chinese character and one for each ASCII letter,
    // and overlong text is cut at setValue instead of being refused at post.
    ds.addColumn("SPMC", sql::FieldType::Text)
        .setWidth(20, dataset::WidthUnit::GbkBytes)
        .setOverlongText(dataset::OverlongText::Cut);
    ds.createInMemory();
    ds.append();
    ds.field("SPMC").setValue(QStringLiteral("一二三四五六七八九十十一"));
    // Eleven characters need 22 bytes, and cutting at 20 keeps the first ten.
    QCOMPARE(ds.field("SPMC").asString(), QStringLiteral("一二三四五六七八九十"));
    ds.field("SPMC").setValue(QStringLiteral("abc一二三四五六七八九十"));
    // abc takes 3 bytes, leaving 17. Eight Chinese characters fit in 16, and a ninth would reach
    // 21.
    QCOMPARE(ds.field("SPMC").asString(), QStringLiteral("abc一二三四五六七八"));
    QVERIFY(ds.post());
}

// --- writing back at once

void TestDataset::immediateModeWritesPostedRows() {
    addProduct("01", "婚纱", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));

    ds.edit();
    // Quotes of both kinds must reach the database unchanged.
    ds.field("MC").setValue(QStringLiteral("O'Brien \"婚纱\""));
    // 12.345 is rounded to 12.35 before it is written.
    ds.field("CBJ").setValue(12.345);
    QVERIFY(ds.post());
    ds.append();
    ds.field("BM").setValue("02");
    ds.field("KCSL").setValue("3");
    QVERIFY(ds.post());

    sql::Query check(*connection_, QStringLiteral("select bm,mc,cbj,kcsl from bm_sp order by bm"));
    QVERIFY(check.next());
    QCOMPARE(check.value(1).toString(), QStringLiteral("O'Brien \"婚纱\""));
    QCOMPARE(check.value(2).toDouble(), 12.35);
    QVERIFY(check.next());
    QCOMPARE(check.value(0).toString(), QStringLiteral("02"));
    QCOMPARE(check.value(3).toDouble(), 3.0);
    // The appended row set nothing in MC, so its column is null.
    QVERIFY(check.value(1).isNull());
    QVERIFY(!check.next());
}

void TestDataset::immediateModeDeletesAtOnce() {
    addProduct("01", "婚纱", 10);
    addProduct("02", "相机", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp order by bm"));

    // The delete reaches the database at once, and the cursor moves on to 02.
    QVERIFY(ds.deleteRecord());
    QCOMPARE(scalar(QStringLiteral("select count(*) from bm_sp")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select bm from bm_sp")).toString(), QStringLiteral("02"));
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.field("BM").asString(), QStringLiteral("02"));
}

// Opening an order number that does not exist yet: edit() begins the new header.
void TestDataset::editOnEmptyResultInsertsANewRow() {
    Dataset ds;
    openOn(ds, QStringLiteral("select * from xsd_zb"));
    // The filter hides every row, as if order N1 were looked up and not found.
    ds.setFilter([](const dataset::Record& row) { return row.text("ID") == QStringLiteral("N1"); });
    ds.setFiltered(true);

    // On an empty view, edit() starts an insert instead of failing.
    QVERIFY(ds.edit());
    QCOMPARE(ds.state(), Dataset::State::Insert);
    ds.field("ID").setValue("N1");
    ds.field("RQ").setValue(QDate(2024, 2, 3));
    ds.field("SH").setValue("F");
    QVERIFY(ds.post());

    sql::Query check(*connection_, QStringLiteral("select id,rq,sh from xsd_zb"));
    QVERIFY(check.next());
    // The date reaches the database as the text 2024-02-03.
    QCOMPARE(check.value(1), QVariant(QStringLiteral("2024-02-03")));
    QCOMPARE(check.value(2).toString(), QStringLiteral("F"));
}

// The stock counts default to 0 in the table: a new row shows them and stores them, an
// untouched new row is still dropped, and a column without a default stays empty.
void TestDataset::newRowTakesTheTablesDefaults() {
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));
    // append fills KCSL and JCSL with the table default 0 and leaves CBJ null, but these defaults
    // do not mark the row modified.
    QVERIFY(ds.append());
    QCOMPARE(ds.field("KCSL").asString(), QStringLiteral("0"));
    QCOMPARE(ds.field("JCSL").asString(), QStringLiteral("0"));
    QVERIFY(ds.field("CBJ").isNull());
    QVERIFY(!ds.isModified());
    ds.cancel();
    // Cancelling the untouched new row leaves no record.
    QCOMPARE(ds.recordCount(), 0);

    QVERIFY(ds.append());
    ds.field("BM").setValue("01");
    QVERIFY(ds.post());
    QCOMPARE(scalar(QStringLiteral("select kcsl from bm_sp where bm='01'")).toDouble(), 0.0);
    // JCSL was stored as 0, not null.
    QCOMPARE(scalar(QStringLiteral("select jcsl is null from bm_sp where bm='01'")).toInt(), 0);
    QVERIFY(scalar(QStringLiteral("select cbj from bm_sp where bm='01'")).isNull());
}

void TestDataset::leavingAModifiedRowPostsIt() {
    addProduct("01", "婚纱", 10);
    addProduct("02", "相机", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp order by bm"));

    ds.edit();
    ds.field("MC").setValue("新名称");
    // Moving away from a row in Edit posts it first and returns to Browse.
    ds.next();
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(scalar(QStringLiteral("select mc from bm_sp where bm=\"01\"")).toString(), QStringLiteral("新名称"));

    ds.append();  // an untouched new row is dropped on leaving it
    ds.first();
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(scalar(QStringLiteral("select count(*) from bm_sp")).toInt(), 2);
}

// A duplicate code: the engine's message comes through and the row stays in edit.
void TestDataset::failedPostKeepsTheRowInEdit() {
    addProduct("01", "婚纱", 10);
    addProduct("02", "相机", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp order by bm"));

    ds.edit();
    // 02 already exists, so the post fails on the table's key.
    ds.field("BM").setValue("02");
    // next() must post before it moves. The engine's sql::Error comes through, and the cursor
    // stays on row 0 in Edit.
    QVERIFY_THROWS_EXCEPTION(sql::Error, ds.next());
    QCOMPARE(ds.row(), 0);
    QCOMPARE(ds.state(), Dataset::State::Edit);
    // cancel restores the stored 01, and the database keeps a single 02.
    ds.cancel();
    QCOMPARE(ds.field("BM").asString(), QStringLiteral("01"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from bm_sp where bm=\"02\"")).toInt(), 1);
}

void TestDataset::rowidKeepsLookAlikeLinesApart() {
    addOrderLine("A", "01", 1);
    addOrderLine("A", "01", 1);
    addOrderLine("A", "01", 1);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from xsd_mx where id='A'"));

    // The three lines hold equal values, so only their rowids tell the edit and the delete which
    // line to touch.
    ds.moveTo(1);
    ds.edit();
    ds.field("SL").setValue(5);
    ds.post();
    ds.moveTo(2);
    ds.deleteRecord();

    sql::Query check(*connection_, QStringLiteral("select sl from xsd_mx order by rowid"));
    QStringList quantities;
    while (check.next())
        quantities << check.value(0).toString();
    // Ordered by rowid, the first line is untouched, the second now holds 5 and the third is gone.
    QCOMPARE(quantities, QStringList({"1", "5"}));
}

// --- batch mode

void TestDataset::batchModeWritesOnApply() {
    addOrderLine("A", "01", 1);
    addOrderLine("A", "02", 2);
    Dataset ds;
    // Posted changes are kept in memory until applyUpdates writes them.
    ds.setUpdateMode(Dataset::UpdateMode::Batch);
    openOn(ds, QStringLiteral("select * from xsd_mx where id='A'"));

    ds.edit();
    ds.field("SL").setValue(7);
    // Leaving the edited row posts it. deleteRecord then removes the 02 line, and append adds a 03
    // line with no quantity.
    ds.next();
    ds.deleteRecord();
    ds.append();
    ds.field("ID").setValue("A");
    ds.field("SPBM").setValue("03");
    ds.post();
    QVERIFY(ds.hasPendingUpdates());
    // One change, one delete and one insert are pending, while the database still holds the
    // quantities 1 and 2, summing to 3.
    QCOMPARE(ds.pendingUpdateCount(), 3);
    QCOMPARE(scalar(QStringLiteral("select sum(sl) from xsd_mx")).toInt(), 3);

    ds.applyUpdates();
    QVERIFY(!ds.hasPendingUpdates());
    // A successful apply leaves no transaction open.
    QVERIFY(!connection_->inTransaction());
    sql::Query check(*connection_, QStringLiteral("select spbm,sl from xsd_mx order by spbm"));
    QStringList lines;
    while (check.next())
        lines << check.value(0).toString() + "=" + check.value(1).toString();
    // The 03 line has no quantity, so its sl prints empty.
    QCOMPARE(lines, QStringList({"01=7", "03="}));

    // The new row now has its rowid: a later change reaches the same line.
    ds.edit();
    ds.field("SL").setValue(4);
    // The open edit is included in this apply, as the 4 in the database shows.
    ds.applyUpdates();
    QCOMPARE(scalar(QStringLiteral("select sl from xsd_mx where spbm=\"03\"")).toInt(), 4);
}

void TestDataset::failedApplyRollsBackAndKeepsChanges() {
    addProduct("A1", "婚纱", 10);
    addProduct("A2", "相机", 10);
    Dataset ds;
    ds.setUpdateMode(Dataset::UpdateMode::Batch);
    openOn(ds, QStringLiteral("select * from bm_sp order by bm"));
    ds.moveTo(1);
    ds.edit();
    ds.field("MC").setValue("改名");
    ds.post();
    // The second A1 collides with the existing product, so the apply fails.
    for (const char* code : {"B1", "A1"}) {
        ds.append();
        ds.field("BM").setValue(code);
        ds.post();
    }

    QVERIFY_THROWS_EXCEPTION(sql::Error, ds.applyUpdates());
    QVERIFY(!connection_->inTransaction());
    // After the failure all three changes are still pending, and the rollback undid the rename and
    // the B1 insert in the database.
    QCOMPARE(ds.pendingUpdateCount(), 3);
    QCOMPARE(scalar(QStringLiteral("select count(*) from bm_sp")).toInt(), 2);
    QCOMPARE(scalar(QStringLiteral("select mc from bm_sp where bm=\"A2\"")).toString(), QStringLiteral("相机"));

    // The last row is the duplicate A1, and renaming it to C1 lets the same pending changes apply.
    ds.last();
    ds.edit();
    ds.field("BM").setValue("C1");
    ds.applyUpdates();
    QVERIFY(!ds.hasPendingUpdates());
    // The two original products plus B1 and C1 make 4 rows.
    QCOMPARE(scalar(QStringLiteral("select count(*) from bm_sp")).toInt(), 4);
    QCOMPARE(scalar(QStringLiteral("select mc from bm_sp where bm=\"A2\"")).toString(), QStringLiteral("改名"));
}

void TestDataset::applyTogetherIsAllOrNothing() {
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

    // Both datasets are written in one transaction. The duplicate A1 in products fails it, so
    // header's N1 is rolled back too, and both keep their pending changes.
    QVERIFY_THROWS_EXCEPTION(sql::Error, dataset::applyUpdates(*connection_, {&header, &products}));
    QCOMPARE(scalar(QStringLiteral("select count(*) from xsd_zb")).toInt(), 0);
    QVERIFY(header.hasPendingUpdates());
    QVERIFY(products.hasPendingUpdates());

    // Dropping the failing changes lets the same call write the header alone.
    products.cancelUpdates();
    dataset::applyUpdates(*connection_, {&header, &products});
    QCOMPARE(scalar(QStringLiteral("select id from xsd_zb")).toString(), QStringLiteral("N1"));
    QVERIFY(!header.hasPendingUpdates());
}

void TestDataset::cancelUpdatesRestoresEveryRow() {
    addProduct("01", "婚纱", 10);
    addProduct("02", "相机", 10);
    addProduct("03", "灯", 10);
    Dataset ds;
    ds.setUpdateMode(Dataset::UpdateMode::Batch);
    openOn(ds, QStringLiteral("select * from bm_sp order by bm"));
    // Two changes on row 01, then deleting 02 and appending 04, leave 01, 03 and 04 in view.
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
    QCOMPARE(ds.recordCount(), 3);

    // cancelUpdates brings back the deleted 02, removes 04 and restores the name and price of 01.
    ds.cancelUpdates();
    QVERIFY(!ds.hasPendingUpdates());
    QStringList rows;
    for (ds.first(); !ds.eof(); ds.next())
        rows << ds.field("BM").asString() + ds.field("MC").asString() + ds.field("CBJ").asString();
    QCOMPARE(rows, QStringList({"01婚纱10", "02相机10", "03灯10"}));
    // With nothing pending, the apply writes nothing, and the table keeps its three rows.
    ds.applyUpdates();
    QCOMPARE(scalar(QStringLiteral("select count(*) from bm_sp")).toInt(), 3);
}

// --- events and views

void TestDataset::eventsComeInOrder() {
    addProduct("01", "婚纱", 10);
    Dataset ds;
    QStringList log;
    // Before-hooks return true to let the action go on, while after-hooks only log.
    auto allow = [&log](const char* name) {
        return [&log, name](Dataset&) {
            log << name;
            return true;
        };
    };
    auto note = [&log](const char* name) { return [&log, name](Dataset&) { log << name; }; };
    ds.events().beforeEdit = allow("beforeEdit");
    ds.events().beforeInsert = allow("beforeInsert");
    ds.events().beforePost = allow("beforePost");
    ds.events().beforeDelete = allow("beforeDelete");
    ds.events().afterInsert = note("afterInsert");
    ds.events().afterPost = note("afterPost");
    ds.events().afterDelete = note("afterDelete");
    ds.events().afterScroll = note("afterScroll");
    ds.events().fieldChanged = [&log](dataset::Field field) {
        log << "changed " + field.name() + "=" + field.asString();
    };
    openOn(ds, QStringLiteral("select * from bm_sp"));
    // Opening logs only the scroll to the first row.
    QCOMPARE(log, QStringList({"afterScroll"}));

    log.clear();
    ds.append();
    ds.field("bm").setValue("02");
    // The appended row is the last one, so next() posts it without moving, and no scroll follows
    // the post. The field reports its name in capitals although it was set as bm.
    ds.next();
    QCOMPARE(log, QStringList({"beforeInsert", "afterInsert", "afterScroll", "changed BM=02", "beforePost", "afterPost"}));

    log.clear();
    ds.first();
    // No after-edit hook is set, so beforeEdit stands alone in the log.
    ds.edit();
    ds.field("MC").setValue("x");
    ds.post();
    // The delete logs its own pair and then a scroll, as the cursor lands on the remaining row.
    ds.deleteRecord();
    QCOMPARE(log, QStringList({"afterScroll", "beforeEdit", "changed MC=x", "beforePost", "afterPost", "beforeDelete",
                               "afterDelete", "afterScroll"}));
}

void TestDataset::beforeEventsCanCancel() {
    addProduct("01", "婚纱", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));
    // A before-hook returning false refuses the action, and beforePost refuses an empty name.
    ds.events().beforeDelete = [](Dataset&) { return false; };
    ds.events().beforePost = [](Dataset& d) { return !d.field("MC").asString().isEmpty(); };

    // The refused delete returns false and removes nothing.
    QVERIFY(!ds.deleteRecord());
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from bm_sp")).toInt(), 1);

    ds.edit();
    ds.field("MC").setValue("");
    // The refused post returns false and keeps the row in Edit.
    QVERIFY(!ds.post());
    QCOMPARE(ds.state(), Dataset::State::Edit);
    ds.next();  // leaving needs the post, which is refused: the cursor stays
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QCOMPARE(scalar(QStringLiteral("select mc from bm_sp")).toString(), QStringLiteral("婚纱"));
}

void TestDataset::disabledControlsSilenceViewSignals() {
    Dataset ds;
    fillNames(ds, {"a", "b", "c"});
    // rowChanged, currentRowChanged and reset are the view signals, while afterScroll is a dataset
    // event and is not silenced.
    QSignalSpy changed(&ds, &Dataset::rowChanged);
    QSignalSpy moved(&ds, &Dataset::currentRowChanged);
    QSignalSpy resets(&ds, &Dataset::reset);
    QStringList scrolls;
    // The hook logs the name at each scroll, before the loop upper-cases it, so it records a, b
    // and c.
    ds.events().afterScroll = [&scrolls](Dataset& d) { scrolls << d.field("NAME").asString(); };

    {
        dataset::ControlsDisabled outer(ds);
        // The guard and the manual call nest: enableControls undoes only the manual disable, so
        // controls stay disabled until outer ends.
        ds.disableControls();
        for (ds.first(); !ds.eof(); ds.next()) {
            ds.edit();
            ds.field("NAME").setValue(ds.field("NAME").asString().toUpper());
            ds.post();
        }
        ds.enableControls();
        QVERIFY(ds.controlsDisabled());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(moved.count(), 0);
        // While disabled, editing every row and moving through them emit no view signal.
        QCOMPARE(resets.count(), 0);
    }
    QVERIFY(!ds.controlsDisabled());
    // Leaving the outermost disable emits one reset instead of the missed row signals.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(scrolls, QStringList({"a", "b", "c"}));  // the window's own events still run

    ds.first();
    QCOMPARE(moved.count(), 2);  // once on resume, once for first()
    {
        // A disable with no change inside it ends without a reset.
        dataset::ControlsDisabled quiet(ds);
    }
    QCOMPARE(resets.count(), 1);  // nothing happened, nothing to bring up to date
}

QTEST_GUILESS_MAIN(TestDataset)
#include "test_dataset.moc"
