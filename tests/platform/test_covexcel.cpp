/*
 * Exports an in-memory product Dataset to an .xlsx workbook through xlsx::TCovExcel, then reads
 * the file back with XlsxReader to check layout, cell types, styles and failure behaviour. init
 * builds the same three products before every test. exported() writes them to out.xlsx in a fresh
 * temporary folder, so each test may change filters, sort order or column visibility without
 * affecting the others. The expected sheet has the merged title in row 1, the headings of the
 * visible columns in row 2 and one record per row from row 3.
 */
#include "xlsx/CovExcel.h"

#include "platform/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using dataset::Dataset;

// Products in memory: ID hidden, SPBM codes of digits, SPMC names, RQ dates, ZJ money
// shown "#0.00", SL whole numbers, SSYJ without a label, SH stage flags.
class TestCovExcel : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before every test function and every data row, so the temporary folder and
    // the dataset are rebuilt each time.
    void init();

    void titleIsMergedAndCentredInTheTitleFont();
    void headingsAreTheDisplayLabelsOfTheVisibleColumns();
    void cellsAreTypedByTheColumn_data();
    void cellsAreTypedByTheColumn();
    void bordersFrameTheHeadingsAndRows();
    void emptyDatasetFramesTheHeadingRowWithTheFormats();
    void singleVisibleColumnMergesNothingBeyondA1();
    void exportsTheFilteredRowsInTheCurrentOrder();
    void columnsAreAsWideAsTheirContents();
    void leavesTheDatasetOnItsFirstRecordAndA1Selected();
    void replacesAnExistingFile();
    void unwritablePathReportsThePathAndLeavesNoFile_data();
    void unwritablePathReportsThePathAndLeavesNoFile();
    void withoutDatasetNothingIsWritten();

private:
    void addProduct(const QString& code, const QString& name, const QDate& date, const char* rent, const char* quantity,
                    const char* deposit, const char* flag);
    XlsxReader exported(const QString& title = QStringLiteral("商品资料"));

    std::unique_ptr<Dataset> products_;
    // Replacing it in init destroys the previous QTemporaryDir, which removes the folder and the
    // workbook written in it.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestCovExcel::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    products_ = std::make_unique<Dataset>();
    // Hidden, so the export has seven columns, A to G: SPBM, SPMC, RQ, ZJ, SL, SSYJ, SH.
    products_->addColumn("ID", sql::FieldType::Text, 16).setVisible(false);
    products_->addColumn("SPBM", sql::FieldType::Text, 20).setDisplayLabel("商品编码");
    products_->addColumn("SPMC", sql::FieldType::Text, 50).setDisplayLabel("商品名称");
    products_->addColumn("RQ", sql::FieldType::Date).setDisplayLabel("日期");
    products_->addColumn("ZJ", sql::FieldType::Decimal).setDisplayLabel("租金").setDisplayFormat("#0.00");
    products_->addColumn("SL", sql::FieldType::Integer).setDisplayLabel("数量");
    products_->addColumn("SSYJ", sql::FieldType::Decimal);
    products_->addColumn("SH", sql::FieldType::Text, 1).setDisplayLabel("审核");
    products_->createInMemory();
    // Records go in this order. Row 3 holds 0001, row 4 holds 0100 with no date and no flag, and
    // row 5 holds 0002 with an empty deposit.
    addProduct("0001", "婚纱A", QDate(2024, 1, 5), "12.5", "3", "100", "T");
    addProduct("0100", "长长的商品名称很长", QDate(), "1234.56", "10", "5.5", nullptr);
    addProduct("0002", "相机B", QDate(2024, 2, 29), "0", "1", "", "F");
    // Puts the cursor back on 0001 after the appends.
    products_->first();
}

// Appends and posts one record. Money and quantity are given as text for the dataset to convert to
// the column types. An invalid date leaves RQ unset, and a null flag leaves SH unset.
void TestCovExcel::addProduct(const QString& code, const QString& name, const QDate& date, const char* rent,
                              const char* quantity, const char* deposit, const char* flag) {
    products_->append();
    products_->field("ID").setValue("X" + code);
    products_->field("SPBM").setValue(code);
    products_->field("SPMC").setValue(name);
    if (date.isValid())
        products_->field("RQ").setValue(date);
    products_->field("ZJ").setValue(rent);
    products_->field("SL").setValue(quantity);
    products_->field("SSYJ").setValue(deposit);
    if (flag)
        products_->field("SH").setValue(flag);
    products_->post();
}

// Exports with an 18-point 黑体 title font and parses the result. Every call writes the same path,
// so a second call in one test replaces the first workbook. An unreadable file stops the whole run
// through qFatal rather than failing one test.
XlsxReader TestCovExcel::exported(const QString& title) {
    xlsx::TCovExcel excel;
    excel.DataSet = products_.get();
    excel.FileName = dir_->filePath("out.xlsx");
    excel.Title = title;
    excel.TitleFont = QFont("黑体");
    excel.TitleFont.setPointSizeF(18);
    excel.Export();
    XlsxReader sheet(excel.FileName);
    if (!sheet.isValid())
        qFatal("the exported workbook cannot be read");
    return sheet;
}

void TestCovExcel::titleIsMergedAndCentredInTheTitleFont() {
    const XlsxReader sheet = exported();

    // Seven visible columns give the title merge A1:G1.
    QCOMPARE(sheet.merges(), QStringList{"A1:G1"});
    QCOMPARE(sheet.value("A1"), QString("商品资料"));
    QVERIFY(sheet.isText("A1"));
    QCOMPARE(sheet.style("A1").horizontal, QString("center"));
    QCOMPARE(sheet.style("A1").vertical, QString("center"));
    // The font is checked at both ends of the merge and on row 1's own style, so the whole title
    // row carries it.
    for (const XlsxReader::Style& style : {sheet.style("A1"), sheet.style("G1"), sheet.rowStyle(1)}) {
        QCOMPARE(style.font.name, QString("黑体"));
        QCOMPARE(style.font.size, 18.0);
    }
    // The row must be tall enough for the 18-point font.
    QVERIFY(sheet.rowHeight(1) >= 18);
}

void TestCovExcel::headingsAreTheDisplayLabelsOfTheVisibleColumns() {
    const XlsxReader sheet = exported();

    QStringList headings;
    for (const QString& ref : sheet.rowCells(2))
        headings << sheet.value(ref);
    // SSYJ has no display label, so its heading is the column name.
    QCOMPARE(headings, QStringList({"商品编码", "商品名称", "日期", "租金", "数量", "SSYJ", "审核"}));
    QCOMPARE(sheet.rowCells(3).size(), 7);
    QCOMPARE(sheet.value("A3"), QString("0001"));  // the hidden ID is left out
}

void TestCovExcel::cellsAreTypedByTheColumn_data() {
    QTest::addColumn<QString>("ref");
    QTest::addColumn<bool>("number");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");

    // The text format @ keeps the leading zeros of 0001.
    QTest::newRow("digits in a text column stay text") << "A3" << false << "0001" << "@";
    QTest::newRow("Chinese text") << "B3" << false << "婚纱A" << "@";
    // Dates are written as spreadsheet serial day numbers: 2024-01-05 is 45296, and the leap day
    // 2024-02-29 is 45351.
    QTest::newRow("date as a serial") << "C3" << true << "45296" << "yyyy.mm.dd";
    QTest::newRow("leap day") << "C5" << true << "45351" << "yyyy.mm.dd";
    // The ZJ display format #0.00 becomes the spreadsheet format 0.00, while the stored value
    // keeps its own places, 12.5 rather than 12.50.
    QTest::newRow("money from its plain text") << "D3" << true << "12.5" << "0.00";
    QTest::newRow("money with cents") << "D4" << true << "1234.56" << "0.00";
    QTest::newRow("zero") << "D5" << true << "0" << "0.00";
    // Integer columns get the format 0_ with its trailing space.
    QTest::newRow("whole number") << "E4" << true << "10" << "0_ ";
    // SSYJ has no display format yet still gets 0.00, like the other Decimal column.
    QTest::newRow("column without label") << "F4" << true << "5.5" << "0.00";
    QTest::newRow("stage flag as stored") << "G3" << false << "T" << "@";
}

void TestCovExcel::cellsAreTypedByTheColumn() {
    QFETCH(QString, ref);
    QFETCH(bool, number);
    QFETCH(QString, value);
    QFETCH(QString, format);

    const XlsxReader sheet = exported();

    QCOMPARE(sheet.isNumber(ref), number);
    QCOMPARE(sheet.isText(ref), !number);
    QCOMPARE(sheet.value(ref), value);
    QCOMPARE(sheet.style(ref).numberFormat, format);
}

void TestCovExcel::bordersFrameTheHeadingsAndRows() {
    const XlsxReader sheet = exported();

    const QStringList thin{"thin", "thin", "thin", "thin"};
    // Rows 2 to 5 are the headings and the three records, and each must have all seven cells with
    // thin borders on all four sides.
    for (int row = 2; row <= 5; ++row) {
        const QStringList refs = sheet.rowCells(row);
        QCOMPARE(refs.size(), 7);
        for (const QString& ref : refs)
            QCOMPARE(sheet.style(ref).borders, thin);
    }
    // Empty values are framed blank cells: the null date, the null deposit, the null flag.
    for (const QString& ref : QStringList{"C4", "F5", "G4"}) {
        QVERIFY(sheet.hasCell(ref));
        QVERIFY(sheet.value(ref).isEmpty());
    }
    // Nothing is written below the last record, and the title cell has no border.
    QCOMPARE(sheet.lastRow(), 5);
    QCOMPARE(sheet.style("A1").borders, QStringList({"", "", "", ""}));
}

void TestCovExcel::emptyDatasetFramesTheHeadingRowWithTheFormats() {
    products_->setFilterText("no such product", {"SPMC"});
    products_->setFiltered(true);
    // The filter on SPMC matches none of the three names.
    QCOMPARE(products_->recordCount(), 0);

    const XlsxReader sheet = exported();

    QCOMPARE(sheet.merges(), QStringList{"A1:G1"});
    // Only the heading row follows the title, yet its cells still carry the number formats of
    // their columns.
    QCOMPARE(sheet.lastRow(), 2);
    QStringList formats;
    for (const QString& ref : sheet.rowCells(2)) {
        QCOMPARE(sheet.style(ref).borders, QStringList({"thin", "thin", "thin", "thin"}));
        formats << sheet.style(ref).numberFormat;
    }
    QCOMPARE(formats, QStringList({"@", "@", "yyyy.mm.dd", "0.00", "0_ ", "0.00", "@"}));
}

void TestCovExcel::singleVisibleColumnMergesNothingBeyondA1() {
    // Every column except SPMC is hidden, including the already hidden ID.
    for (int c = 0; c < products_->columnCount(); ++c)
        products_->column(c).setVisible(products_->column(c).name() == "SPMC");

    const XlsxReader sheet = exported(QStringLiteral("商品名称一览"));

    // A single column needs no merge, and B1 must not be created.
    QVERIFY(sheet.merges().isEmpty());
    QCOMPARE(sheet.value("A1"), QString("商品名称一览"));
    QCOMPARE(sheet.style("A1").horizontal, QString("center"));
    QCOMPARE(sheet.style("A1").font.size, 18.0);
    QVERIFY(!sheet.hasCell("B1"));
    QCOMPARE(sheet.rowCells(2), QStringList{"A2"});
    // Row 4 is the second record, 0100, whose long name is now in column A.
    QCOMPARE(sheet.value("A4"), QString("长长的商品名称很长"));
    // The title is not merged, so its column fits it in its larger font.
    QVERIFY(sheet.columnWidth(1) >= 12 * 18 / 11.0);
}

void TestCovExcel::exportsTheFilteredRowsInTheCurrentOrder() {
    // Sorting by ZJ orders the records 0002 (0), 0001 (12.5), 0100 (1234.56), and the filter then
    // keeps only 相机B.
    products_->setIndexFieldNames("ZJ");
    products_->setFilterText("相机", {"SPMC"});
    products_->setFiltered(true);

    XlsxReader sheet = exported();
    QCOMPARE(sheet.lastRow(), 3);
    QCOMPARE(sheet.value("A3"), QString("0002"));

    // With the filter off, all three rows must come out in the sort order, not in insertion order.
    products_->setFiltered(false);
    sheet = exported();
    QCOMPARE(sheet.lastRow(), 5);
    QCOMPARE(QStringList({sheet.value("A3"), sheet.value("A4"), sheet.value("A5")}),
             QStringList({"0002", "0001", "0100"}));
}

void TestCovExcel::columnsAreAsWideAsTheirContents() {
    const XlsxReader sheet = exported();

    // Chinese characters count double: 9 of them need 18 characters of width.
    QVERIFY(sheet.columnWidth(2) >= 18);
    // The upper bound checks that the width follows the content instead of being padded far beyond
    // it.
    QVERIFY(sheet.columnWidth(2) < 24);
    QVERIFY(sheet.columnWidth(1) >= 8);   // the heading 商品编码 is wider than the codes
    QVERIFY(sheet.columnWidth(1) < sheet.columnWidth(2));
    QVERIFY(sheet.columnWidth(3) >= 10);  // 2024.01.05
    QVERIFY(sheet.columnWidth(4) >= 7);   // 1234.56
    for (int column = 1; column <= 7; ++column)
        QVERIFY(sheet.columnWidth(column) < 30);  // the merged title widens nothing
}

void TestCovExcel::leavesTheDatasetOnItsFirstRecordAndA1Selected() {
    // The cursor is moved away first, so recordNo 1 afterwards shows that the export ends on the
    // first record wherever it started.
    products_->last();

    const XlsxReader sheet = exported();

    QCOMPARE(products_->recordNo(), 1);
    // A workbook that stores no selection counts as having A1 selected.
    QVERIFY(sheet.selection().isEmpty() || sheet.selection() == "A1");
}

void TestCovExcel::replacesAnExistingFile() {
    QFile old(dir_->filePath("out.xlsx"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older file");
    old.close();

    const XlsxReader sheet = exported();

    QCOMPARE(sheet.value("A3"), QString("0001"));
    // Listing hidden entries too checks that no temporary or backup file remains beside the
    // output.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.xlsx"});
    // The written file must be readable by other users.
    QVERIFY(QFileInfo(dir_->filePath("out.xlsx")).permissions().testFlag(QFileDevice::ReadOther));
}

void TestCovExcel::unwritablePathReportsThePathAndLeavesNoFile_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("targetIsFolder");

    QTest::newRow("missing folder") << "missing/out.xlsx" << false;
    QTest::newRow("a folder of that name") << "taken.xlsx" << true;
}

void TestCovExcel::unwritablePathReportsThePathAndLeavesNoFile() {
    QFETCH(QString, target);
    QFETCH(bool, targetIsFolder);
    // A folder with the target's name makes the file path unusable even though its parent exists.
    if (targetIsFolder)
        QVERIFY(QDir(dir_->path()).mkdir(target));
    const QString path = dir_->filePath(target);

    xlsx::TCovExcel excel;
    excel.DataSet = products_.get();
    excel.FileName = path;
    excel.Title = "商品资料";
    try {
        excel.Export();
        // Reaching this line means Export returned normally, which counts as a failure.
        QFAIL("the export did not fail");
    } catch (const xlsx::ExportError& error) {
        QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        QVERIFY(error.message().startsWith("无法保存文件"));
    }
    const QStringList left = QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Only the folder made by the test may remain, with no partial workbook beside it.
    QCOMPARE(left, targetIsFolder ? QStringList{target} : QStringList());
}

void TestCovExcel::withoutDatasetNothingIsWritten() {
    xlsx::TCovExcel excel;
    excel.FileName = dir_->filePath("out.xlsx");
    // With no DataSet set, Export returns without throwing and creates no file.
    excel.Export();
    QVERIFY(!QFile::exists(excel.FileName));

    // A dataset that goes away is forgotten, not used.
    excel.DataSet = products_.get();
    // The pointer assigned above now refers to a destroyed Dataset.
    products_.reset();
    excel.Export();
    QVERIFY(!QFile::exists(excel.FileName));
}

QTEST_GUILESS_MAIN(TestCovExcel)
#include "test_covexcel.moc"
