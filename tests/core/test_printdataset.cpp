/*
 * Tests core::PrintDataSet and its helpers alignmentOfCode and pageFooterWith. It prints a
 * hundred-row in-memory dataset through the fixture's shared TablePrinter to a PDF, then reads
 * back the page size, the text and the word positions. print() sets the printer's PDF target
 * before each call, because PrintDataSet writes wherever that target points. The cases cover
 * footer page numbers, column headings repeated on each page, orientation and paper by code, title
 * alignment, a page header that stays on the printer between calls, the dataset's position
 * afterwards and the message when the target cannot be written.
 */
#include "core/ExportPrint.h"

#include "platform/PdfReader.h"

#include <QProcess>
#include <QRegularExpression>
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QTest>

using dataset::Dataset;

// A hundred products in memory: ID hidden, SPBM "P001".., SPMC, ZJ money shown "#0.00",
// SSYJ without a label. Prints go to a PDF in a temporary folder and are read back.
class TestPrintDataSet : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void footerNumbersEveryPage_data();
    void footerNumbersEveryPage();
    void everyRowIsPrintedOnceUnderRepeatedHeadings();
    void narrowTableKeepsTheOrientationAsked_data();
    void narrowTableKeepsTheOrientationAsked();
    void wideTableTurnsToLandscape();
    void titleFollowsItsAlignment_data();
    void titleFollowsItsAlignment();
    void paperFollowsItsCode_data();
    void paperFollowsItsCode();
    void pageHeaderStaysUntilAnotherIsGiven();
    void datasetEndsOnItsFirstRecord();
    void unwritableTargetIsReported();
    void alignmentCodesAndFooterText_data();
    void alignmentCodesAndFooterText();
    void pdfCarriesTheRealCharactersOfLongTexts();

private:
    // By default it uses paper code 9, which is A4, portrait orientation 0 and a left-aligned
    // title 0.
    PdfReader print(const QString& footer, int paperCode = 9, int orientation = 0, int titleAlign = 0,
                    const QString& pageHeader = QString(), const QString& title = QStringLiteral("商品资料"));
    // The printer belongs to dm and keeps its state between calls, such as the page header that
    // pageHeaderStaysUntilAnotherIsGiven relies on.
    report::TablePrinter& printer() { return fixture_->dm().frPrintTable_Public; }

    std::unique_ptr<ProgramFixture> fixture_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<Dataset> products_;
    QString pdfPath_;
};

void TestPrintDataSet::init() {
    fixture_ = std::make_unique<ProgramFixture>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    pdfPath_ = fixture_->path("print.pdf");
    products_ = std::make_unique<Dataset>();
    // ID is hidden, so no HIDDEN text may appear. SSYJ has no label, so its heading is the field
    // name itself.
    products_->addColumn("ID", sql::FieldType::Text, 16).setVisible(false);
    products_->addColumn("SPBM", sql::FieldType::Text, 20).setDisplayLabel("商品编码");
    products_->addColumn("SPMC", sql::FieldType::Text, 50).setDisplayLabel("商品名称");
    products_->addColumn("ZJ", sql::FieldType::Decimal).setDisplayLabel("租金").setDisplayFormat("#0.00");
    products_->addColumn("SSYJ", sql::FieldType::Decimal);
    products_->createInMemory();
    for (int i = 1; i <= 100; ++i) {
        products_->append();
        products_->field("ID").setValue(QStringLiteral("HIDDEN%1").arg(i));
        // Codes are padded to three digits, P001 to P100, so the word-bounded regex finds each
        // code exactly once.
        products_->field("SPBM").setValue(QStringLiteral("P%1").arg(i, 3, 10, QChar('0')));
        products_->field("SPMC").setValue(QStringLiteral("婚纱%1").arg(i));
        // ZJ holds i+0.5 and prints through #0.00, so row 12 shows 12.50. SSYJ holds i×10 and
        // prints unformatted, so row 12 shows 120.
        products_->field("ZJ").setValue(QString::number(i + 0.5));
        products_->field("SSYJ").setValue(QString::number(i * 10));
        products_->post();
    }
    products_->first();
}

void TestPrintDataSet::cleanup() {
    products_.reset();
    dialogs_.reset();
    fixture_.reset();
}

PdfReader TestPrintDataSet::print(const QString& footer, int paperCode, int orientation, int titleAlign,
                                  const QString& pageHeader, const QString& title) {
    printer().setPdfTarget(pdfPath_);
    core::PrintDataSet(fixture_->dm(), title, pageHeader, footer, *products_, paperCode, orientation, titleAlign, 0);
    return PdfReader(pdfPath_);
}

// Copying or searching the PDF gives the characters printed (no radicals in their
// place), and a name longer than its column is printed whole, wrapped in its cell.
void TestPrintDataSet::pdfCarriesTheRealCharactersOfLongTexts() {
    // Six characters plus 36 makes 42, too long for the column, so the name must wrap inside its
    // cell.
    const QString longName = QStringLiteral("白色拖尾婚纱") + QString(36, QChar(u'纱'));
    products_->first();
    products_->edit();
    products_->field("SPMC").setValue(longName);
    products_->post();
    print(QString());
    QProcess pdftotext;
    // Extracts only page 1 and sends it to stdout. The pdftotext tool must be on the PATH.
    pdftotext.start("pdftotext", {"-f", "1", "-l", "1", pdfPath_, "-"});
    QVERIFY(pdftotext.waitForFinished(60000));
    QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("第1页")), qPrintable(text.right(200)));
    // Removing whitespace joins the wrapped pieces, so the whole name matches across line breaks.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY2(text.contains(longName), qPrintable(text.left(400)));
}

void TestPrintDataSet::footerNumbersEveryPage_data() {
    QTest::addColumn<QString>("footer");
    QTest::addColumn<QString>("firstPage");
    QTest::addColumn<QString>("secondPage");

    QTest::newRow("page number only") << "" << "第1页" << "第2页";
    // The footer text, four blanks, then the page number.
    QTest::newRow("text before the number") << "2024-01-05" << "2024-01-05    第1页" << "2024-01-05    第2页";
}

void TestPrintDataSet::footerNumbersEveryPage() {
    QFETCH(QString, footer);
    QFETCH(QString, firstPage);
    QFETCH(QString, secondPage);

    const PdfReader pdf = print(footer);

    QCOMPARE(printer().pageFooterText(1), firstPage);
    QCOMPARE(printer().pageFooterText(2), secondPage);
    QVERIFY(pdf.pageCount() >= 2);
    for (int page = 1; page <= 2; ++page) {
        // The footer is the last non-empty line of each page. simplified() collapses the four
        // blanks, so the gap between them is measured separately below.
        QStringList lines = pdf.text(page).split('\n');
        lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
        const QString printed = lines.last().simplified();
        QCOMPARE(printed, (page == 1 ? firstPage : secondPage).simplified());
    }
    // The four blanks show as a gap of about four blank widths.
    if (!footer.isEmpty()) {
        const QRectF date = pdf.wordBox(1, footer);
        const QRectF number = pdf.wordBox(1, "第1页");
        // Width per blank is the text width ÷ its length ÷ 2. A 50 pt wide footer of 10 characters
        // gives 2.5 pt, so the gap must exceed 6.25 pt.
        const double blank = date.width() / footer.size() / 2;  // digits are about twice a blank's width
        QVERIFY2(number.left() - date.right() > 2.5 * blank, qPrintable(QString::number(number.left() - date.right())));
    }
}

void TestPrintDataSet::everyRowIsPrintedOnceUnderRepeatedHeadings() {
    const PdfReader pdf = print(QString());

    QStringList printedCodes;
    for (int page = 1; page <= pdf.pageCount(); ++page) {
        const QString text = pdf.text(page);
        for (const QString heading : {"商品编码", "商品名称", "租金", "SSYJ"})
            QVERIFY2(text.contains(heading), qPrintable(QStringLiteral("page %1 lacks %2").arg(page).arg(heading)));
        // The title appears on page 1 only, while the headings repeat on every page.
        QCOMPARE(text.contains("商品资料"), page == 1);
        QVERIFY(!text.contains("HIDDEN"));
        QCOMPARE(text.contains(QStringLiteral("第%1页").arg(page)), true);
        static const QRegularExpression code(QStringLiteral("\\bP\\d{3}\\b"));
        for (auto it = code.globalMatch(text); it.hasNext();)
            printedCodes << it.next().captured();
    }
    // A hundred codes, all different, running from P001 to P100: no row is dropped or printed
    // twice at a page break.
    QCOMPARE(printedCodes.size(), 100);
    QCOMPARE(printedCodes.first(), QString("P001"));
    QCOMPARE(printedCodes.last(), QString("P100"));
    QCOMPARE(QSet<QString>(printedCodes.begin(), printedCodes.end()).size(), 100);
    // Display texts with the format applied, plain numbers without one.
    QVERIFY(pdf.text(1).contains(QRegularExpression("P012\\s+婚纱12\\s+12\\.50\\s+120\\b")));
}

void TestPrintDataSet::narrowTableKeepsTheOrientationAsked_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("pageSize");

    QTest::newRow("0 portrait") << 0 << "595 x 842";
    QTest::newRow("1 landscape") << 1 << "842 x 595";
    // Any orientation code other than 0 gives landscape.
    QTest::newRow("other landscape") << 2 << "842 x 595";
}

void TestPrintDataSet::narrowTableKeepsTheOrientationAsked() {
    QFETCH(int, orientation);
    QFETCH(QString, pageSize);

    QCOMPARE(print(QString(), 9, orientation).pageSize(), pageSize);
}

void TestPrintDataSet::wideTableTurnsToLandscape() {
    Dataset wide;
    // Twenty-eight text columns of width 20 are too wide for portrait A4, so the print turns
    // landscape and shrinks the table to fit one page.
    for (int c = 1; c <= 28; ++c)
        wide.addColumn(QStringLiteral("C%1").arg(c), sql::FieldType::Text, 20).setDisplayLabel(QStringLiteral("第%1列名称").arg(c));
    wide.createInMemory();
    wide.append();
    wide.field(0).setValue("X");
    wide.post();
    printer().setPdfTarget(pdfPath_);

    core::PrintDataSet(fixture_->dm(), "宽表", QString(), QString(), wide, 9, 0, 0, 0);

    const PdfReader pdf(pdfPath_);
    QCOMPARE(pdf.pageSize(), QString("842 x 595"));
    QCOMPARE(pdf.pageCount(), 1);
    QCOMPARE(pdf.text(1).count("列名称"), 28);  // shrunk to the width, every column printed
}

void TestPrintDataSet::titleFollowsItsAlignment_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("side");

    QTest::newRow("0 left") << 0 << "left";
    QTest::newRow("1 centred") << 1 << "centre";
    QTest::newRow("2 right") << 2 << "right";
    // Code 7 prints right-aligned, the same as 2.
    QTest::newRow("other right") << 7 << "right";
}

void TestPrintDataSet::titleFollowsItsAlignment() {
    QFETCH(int, code);
    QFETCH(QString, side);

    const PdfReader pdf = print(QString(), 9, 0, code, QString(), "RentalRanking");

    const QRectF title = pdf.wordBox(1, "RentalRanking");
    QVERIFY(title.isValid());
    // A 5 mm margin in points: 5/25.4×72 ≈ 14.17. Each check allows 3 points either way.
    const double margin = 5 / 25.4 * 72;
    if (side == "left")
        QVERIFY(qAbs(title.left() - margin) < 3);
    else if (side == "centre")
        QVERIFY(qAbs(title.center().x() - pdf.pageWidth() / 2) < 3);
    else
        QVERIFY(qAbs(pdf.pageWidth() - margin - title.right()) < 3);
}

void TestPrintDataSet::paperFollowsItsCode_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("pageSize");

    QTest::newRow("1 Letter") << 1 << "612 x 792";
    QTest::newRow("5 Legal") << 5 << "612 x 1008";
    QTest::newRow("8 A3") << 8 << "842 x 1191";
    QTest::newRow("9 A4") << 9 << "595 x 842";
    QTest::newRow("11 A5") << 11 << "420 x 595";
    // An unknown code such as 70 falls back to A4.
    QTest::newRow("unknown code: A4") << 70 << "595 x 842";
}

void TestPrintDataSet::paperFollowsItsCode() {
    QFETCH(int, code);
    QFETCH(QString, pageSize);

    QCOMPARE(print(QString(), code).pageSize(), pageSize);
}

void TestPrintDataSet::pageHeaderStaysUntilAnotherIsGiven() {
    // No header is printed until one is given. The third call passes none and still prints the one
    // from the second call, which the printer kept.
    QVERIFY(!print(QString()).text(2).contains("禾岚影楼"));

    QVERIFY(print(QString(), 9, 0, 0, "禾岚影楼").text(2).contains("禾岚影楼"));
    const PdfReader kept = print(QString());
    QCOMPARE(printer().pageHeader(), QString("禾岚影楼"));
    QVERIFY(kept.text(1).contains("禾岚影楼"));
    QVERIFY(kept.text(2).contains("禾岚影楼"));
}

void TestPrintDataSet::datasetEndsOnItsFirstRecord() {
    products_->last();

    print(QString());

    QCOMPARE(products_->recordNo(), 1);
    QVERIFY(!products_->controlsDisabled());
    // After printing, the printer still refers to the dataset it printed.
    QCOMPARE(printer().dataSet(), products_.get());
    QVERIFY(dialogs_->messages().isEmpty());
}

void TestPrintDataSet::unwritableTargetIsReported() {
    const QString target = fixture_->path("missing/print.pdf");
    // The missing folder makes the write fail. No file may be left behind, and the controls must
    // be enabled again.
    printer().setPdfTarget(target);

    core::PrintDataSet(fixture_->dm(), "商品资料", QString(), QString(), *products_, 9, 0, 0, 0);

    QCOMPARE(dialogs_->messages().size(), 1);
    QCOMPARE(dialogs_->messages().first().icon, ui::Icon::Critical);
    QVERIFY(dialogs_->lastText().contains(target));
    QVERIFY(!QFile::exists(target));
    QVERIFY(!products_->controlsDisabled());
}

void TestPrintDataSet::alignmentCodesAndFooterText_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("alignment");

    QTest::newRow("0 left") << 0 << int(Qt::AlignLeft);
    QTest::newRow("1 centred") << 1 << int(Qt::AlignHCenter);
    QTest::newRow("2 right") << 2 << int(Qt::AlignRight);
    // -1 maps to right as well, so only 0 and 1 give left and centre.
    QTest::newRow("-1 right") << -1 << int(Qt::AlignRight);
}

void TestPrintDataSet::alignmentCodesAndFooterText() {
    QFETCH(int, code);
    QFETCH(int, alignment);

    QCOMPARE(int(core::alignmentOfCode(code)), alignment);
    // Empty text gives only the placeholder. Other text gets four blanks before it. [PAGE#]
    // becomes the page number when printed, as footerNumbersEveryPage reads back.
    QCOMPARE(core::pageFooterWith(QString()), QString("第[PAGE#]页"));
    QCOMPARE(core::pageFooterWith("2024-11-18"), QString("2024-11-18    第[PAGE#]页"));
}

QTEST_MAIN(TestPrintDataSet)
#include "test_printdataset.moc"
