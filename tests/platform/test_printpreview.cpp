/*
 * Tests report::PrintPreview over a report::TablePrinter that lays out a hundred two-column rows
 * for a PDF QPrinter. init builds the in-memory dataset, then the table, then the printer on the
 * table's requested page layout, then the preview, and shows it; ScriptedDialogs answers the file,
 * page-setup and print dialogs that the actions open and records each request. Tests run the
 * preview's actions by object name through trigger, then check page counts, the page label, and
 * the PDFs read back with PdfReader. ui::fittedSize is checked on its own against fixed sizes.
 */
#include "report/PrintPreview.h"
#include "ui/ScreenFit.h"
#include "report/TablePrinter.h"

#include "platform/PdfReader.h"
#include "support/PreviewScripts.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using dataset::Dataset;

// The preview of a hundred-row table, shown without blocking.
class TestPrintPreview : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test, so each test starts with new rows, table, printer, preview and an
    // empty temporary directory.
    void init();
    void cleanup();

    void showsThePagesOfTheLayout();
    void fitsItsScreen();
    void fittedSizes_data();
    void fittedSizes();
    void navigatesThePages();
    void savesThePagesAsPdf();
    void cancelledSaveWritesNothing();
    void printGoesOutOnThePageShown_data();
    void printGoesOutOnThePageShown();

private:
    void trigger(const char* action);
    QString pageLabel() const { return preview_->findChild<QLabel*>("PageLabel")->text(); }

    // preview_ is built from *table_ and *printer_, and table_ is given rows_.get(); declaring
    // them in this order destroys each before what it was built from.
    std::unique_ptr<Dataset> rows_;
    std::unique_ptr<report::TablePrinter> table_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<report::PrintPreview> preview_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestPrintPreview::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    rows_ = std::make_unique<Dataset>();
    // The display label 商品编码 becomes the column heading that the PDF checks look for.
    rows_->addColumn("SPBM", sql::FieldType::Text, 20).setDisplayLabel("商品编码");
    rows_->addColumn("SPMC", sql::FieldType::Text, 50).setDisplayLabel("商品名称");
    rows_->createInMemory();
    for (int i = 1; i <= 100; ++i) {
        rows_->append();
        // arg(i, 3, 10, '0') pads to three digits, so the codes run from P001 to P100.
        rows_->field("SPBM").setValue(QStringLiteral("P%1").arg(i, 3, 10, QChar('0')));
        rows_->field("SPMC").setValue(QStringLiteral("婚纱%1").arg(i));
        rows_->post();
    }
    table_ = std::make_unique<report::TablePrinter>();
    table_->setTitle("商品资料", Qt::AlignLeft);
    // [PAGE#] is replaced by the page number, so page 2 carries 第2页, which savesThePagesAsPdf
    // checks.
    table_->setPageFooter("第[PAGE#]页");
    table_->setDataSet(rows_.get());
    table_->readDataSet();
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    // The printer starts on the table's own layout, which the print test expects as 595 x 842
    // points, A4 portrait.
    printer_->setPageLayout(table_->requestedPageLayout());
    preview_ = std::make_unique<report::PrintPreview>(*table_, *printer_);
    dialogs_ = std::make_unique<ScriptedDialogs>();
    preview_->show();
    // The preview must be exposed before its actions and its page widget are used.
    QVERIFY(QTest::qWaitForWindowExposed(preview_.get()));
}

void TestPrintPreview::cleanup() {
    // preview_ goes before dialogs_; the other members are replaced by the next init.
    preview_.reset();
    dialogs_.reset();
}

// Finds an action by its object name; on a miss, QVERIFY2 fails the test with the name as its
// message but returns only from trigger, so the caller carries on.
void TestPrintPreview::trigger(const char* action) {
    QAction* found = preview_->findChild<QAction*>(action);
    QVERIFY2(found, action);
    found->trigger();
}

void TestPrintPreview::showsThePagesOfTheLayout() {
    // The table's own layout on the same printer gives the page count the preview must show; a
    // hundred rows need at least two pages.
    const int pages = table_->layOut(*printer_, false).pageCount();

    QVERIFY(pages >= 2);
    QCOMPARE(preview_->previewWidget()->pageCount(), pages);
    QCOMPARE(preview_->windowTitle(), QString("打印预览"));
    for (const char* action : {"ZoomIn", "ZoomOut", "FitWidth", "WholePage", "PageSetup", "Print", "SavePdf", "Close"})
        QVERIFY2(preview_->findChild<QAction*>(action), action);
}

// The preview, title bar and frame included, lies on the free area of its screen.
void TestPrintPreview::fitsItsScreen() {
    const QRect free = preview_->screen()->availableGeometry();
    const QRect framed(preview_->pos(), preview_->size() + ui::kFrameAllowance);
    QVERIFY2(free.contains(framed), qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(framed.width()).arg(framed.height())
                                                  .arg(free.width()).arg(free.height())));
}

void TestPrintPreview::fittedSizes_data() {
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("fitted");
    // The expected sizes leave 16 px across and 48 down: in the third row 1366 - 16 = 1350 and 728
    // - 48 = 680, and in the first the height becomes 768 - 48 = 720 while the width of 1000
    // already fits.
    QTest::newRow("preview on 1366 x 768") << QSize(1000, 760) << QSize(1366, 768) << QSize(1000, 720);
    QTest::newRow("fits as it is") << QSize(720, 480) << QSize(1366, 768) << QSize(720, 480);
    QTest::newRow("too wide and too tall") << QSize(1400, 900) << QSize(1366, 728) << QSize(1350, 680);
}

void TestPrintPreview::fittedSizes() {
    QFETCH(QSize, wanted);
    QFETCH(QSize, area);
    QFETCH(QSize, fitted);
    QCOMPARE(ui::fittedSize(wanted, area), fitted);
}

void TestPrintPreview::navigatesThePages() {
    const int pages = preview_->previewWidget()->pageCount();

    // The preview starts on page 1 and counts pages from 1, so NextPage shows page 2.
    trigger("NextPage");
    QCOMPARE(preview_->previewWidget()->currentPage(), 2);
    QCOMPARE(pageLabel(), QStringLiteral("第 2 / %1 页").arg(pages));
    trigger("LastPage");
    QCOMPARE(pageLabel(), QStringLiteral("第 %1 / %1 页").arg(pages));
    trigger("PriorPage");
    QCOMPARE(preview_->previewWidget()->currentPage(), pages - 1);
    trigger("FirstPage");
    QCOMPARE(pageLabel(), QStringLiteral("第 1 / %1 页").arg(pages));
    // Close only hides the preview; the object lives on until cleanup.
    trigger("Close");
    QVERIFY(!preview_->isVisible());
}

void TestPrintPreview::savesThePagesAsPdf() {
    const QString path = dir_->filePath("saved.pdf");
    // The scripted file dialog answers its next request with this path.
    dialogs_->chooseNext(path);

    trigger("SavePdf");

    QCOMPARE(dialogs_->fileRequests().size(), 1);
    QCOMPARE(dialogs_->fileRequests().first().caption, QString("保存为PDF"));
    // The proposed file name is the table's title.
    QCOMPARE(dialogs_->fileRequests().first().proposedName, QString("商品资料"));
    QVERIFY(dialogs_->messages().isEmpty());
    const PdfReader pdf(path);
    QCOMPARE(pdf.pageCount(), preview_->previewWidget()->pageCount());
    // Page 2 repeats the column heading and carries its own footer number.
    QVERIFY(pdf.text(2).contains("商品编码"));
    QVERIFY(pdf.text(2).contains("第2页"));
    QVERIFY(preview_->pagesWentOut());
}

void TestPrintPreview::cancelledSaveWritesNothing() {
    // No path is scripted here, so the save dialog is cancelled.
    trigger("SavePdf");

    QCOMPARE(dialogs_->fileRequests().size(), 1);
    QVERIFY(dialogs_->messages().isEmpty());
    // Nothing may be written to the directory, and the preview must not report any output.
    QVERIFY(QDir(dir_->path()).isEmpty());
    QVERIFY(!preview_->pagesWentOut());
}

// The print goes out on the page the preview shows, the table's A4 portrait or the page
// setup's A5 landscape, whatever paper the print dialog put on the printer.
void TestPrintPreview::printGoesOutOnThePageShown_data() {
    QTest::addColumn<bool>("pageSetup");
    QTest::addColumn<QString>("pageSize");
    // Page sizes are in points: 595 x 842 is A4 portrait and 595 x 420 is A5 landscape.
    QTest::newRow("the table's page") << false << "595 x 842";
    QTest::newRow("the page setup's page") << true << "595 x 420";
}

void TestPrintPreview::printGoesOutOnThePageShown() {
    QFETCH(bool, pageSetup);
    QFETCH(QString, pageSize);
    if (pageSetup) {
        // The scripted page setup is accepted with A5 landscape and 5 mm margins before Print, so
        // the preview's page changes first.
        previewscripts::acceptPageSetup(*dialogs_, QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                                               QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
        trigger("PageSetup");
    }
    const QString path = dir_->filePath("printed.pdf");
    // The scripted print dialog is accepted with output to this PDF file.
    previewscripts::acceptPrintDialog(*dialogs_, path);

    trigger("Print");

    // Modal windows are recorded in the order they opened; the page setup appears only when it was
    // triggered.
    QCOMPARE(dialogs_->modalWindows(),
             pageSetup ? QStringList({"PageSetupDialog", "PrintDialog"}) : QStringList({"PrintDialog"}));
    QVERIFY(dialogs_->messages().isEmpty());
    QVERIFY(preview_->pagesWentOut());
    const PdfReader pdf(path);
    // The PDF page must match the page the preview showed, whatever paper the print dialog left on
    // the printer.
    QCOMPARE(pdf.pageSize(), pageSize);
    QCOMPARE(pdf.pageCount(), preview_->previewWidget()->pageCount());
    QVERIFY(pdf.text(1).contains("商品编码"));
}

QTEST_MAIN(TestPrintPreview)
#include "test_printpreview.moc"
