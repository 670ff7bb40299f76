/*
 * Renders the two-page product list to a PDF, to the default printer through a redirect into a PDF
 * file, and into the print preview, then reads the files back with PdfReader to check pages, texts
 * and positions. init prepares the report for each test from fresh products and checks it has two
 * pages, which the page-number checks rest on. cleanup sets an empty redirect, so one test's
 * redirect never reaches the next. printedPageNumbers reads the number from each page's header, so
 * the order and repeats of printed pages show up as a list.
 */
#include "report/PrintError.h"
#include "report/PrintPreview.h"
#include "report/Report.h"

#include "platform/PdfReader.h"
#include "platform/ReportFixture.h"
#include "support/PreviewScripts.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>

// The product list of ReportFixture.h (two pages) written as PDF, printed through the
// printer redirect and shown in the preview.
class TestReportOutput : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pdfReadsBackAsPrinted();
    void unwritablePdfNamesTheFile();
    void printGoesToTheRedirect_data();
    void printGoesToTheRedirect();
    void rangeOutsideTheReportIsRefused();
    void withoutPrinterNothingIsPrinted();
    void previewShowsThePagesAndSavesThem();
    void previewTellsWhetherThePagesWentOut_data();
    void previewTellsWhetherThePagesWentOut();

private:
    // The page number of every page of a PDF, from the page header "第n页/共m页".
    static QList<int> printedPageNumbers(const PdfReader& pdf);

    // Remade in init, so every test starts from an empty directory; the preview test relies on
    // that to check nothing was written.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<dataset::Dataset> products_;
    report::PreparedReport list_;
};

void TestReportOutput::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    products_ = fixture::products();
    report::DataSources sources;
    sources.rows = products_.get();
    list_ = report::prepareReport(fixture::productList(), sources);
    QCOMPARE(list_.pageCount(), 2);
}

void TestReportOutput::cleanup() {
    report::setPrinterRedirect(QString());
}

QList<int> TestReportOutput::printedPageNumbers(const PdfReader& pdf) {
    // Captures the page number; a page without the header gives an empty capture and so 0.
    static const QRegularExpression header(QStringLiteral("第(\\d+)页/共\\d+页"));
    QList<int> numbers;
    // PdfReader counts pages from 1.
    for (int page = 1; page <= pdf.pageCount(); ++page)
        numbers << header.match(pdf.text(page)).captured(1).toInt();
    return numbers;
}

void TestReportOutput::pdfReadsBackAsPrinted() {
    const QString path = dir_->filePath("list.pdf");

    report::writePdf(list_, path);

    const PdfReader pdf(path);
    QCOMPARE(pdf.pageCount(), 2);
    // 595 by 842 points is A4 portrait.
    QCOMPARE(pdf.pageSize(), QString("595 x 842"));
    QCOMPARE(printedPageNumbers(pdf), QList<int>({1, 2}));
    const QString first = pdf.text(1);
    for (const char* printed : {"商品清单", "第1页/共2页", "名称", "1. 婚纱1", "5. 婚纱5", "页脚"})
        QVERIFY2(first.contains(QString::fromUtf8(printed)), printed);
    QVERIFY(pdf.text(2).contains("合计：3.60 8行"));
    // At its place on the paper: 10 mm margin and 0.5 mm padding from the left (in
    // points), within the 10 mm high band under the 10 mm top margin.
    const QRectF title = pdf.wordBox(1, "商品清单");
    // 10.5 mm is about 29.8 points; within one point.
    QVERIFY2(qAbs(title.left() - 10.5 / 25.4 * 72) < 1, qPrintable(QString::number(title.left())));
    // Between 10 and 20 mm from the top, about 28.3 to 56.7 points.
    QVERIFY2(title.top() > 10 / 25.4 * 72 && title.bottom() < 20 / 25.4 * 72, qPrintable(QString::number(title.top())));
}

void TestReportOutput::unwritablePdfNamesTheFile() {
    // The directory missing does not exist, so the write fails and the error has to name the file.
    const QString path = dir_->filePath("missing/list.pdf");
    try {
        report::writePdf(list_, path);
        QFAIL("no error");
    } catch (const report::PrintError& error) {
        QVERIFY2(error.message().contains("list.pdf"), qPrintable(error.message()));
    }
}

void TestReportOutput::printGoesToTheRedirect_data() {
    QTest::addColumn<int>("fromPage");
    QTest::addColumn<int>("toPage");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QList<int>>("pages");

    // A page number of 0 leaves that end of the range open: 2 and 0 print from the second page to
    // the last.
    QTest::newRow("every page") << 0 << 0 << 1 << true << QList<int>{1, 2};
    QTest::newRow("from the second") << 2 << 0 << 1 << true << QList<int>{2};
    QTest::newRow("to the first") << 0 << 1 << 1 << true << QList<int>{1};
    // Collated copies repeat the whole range; uncollated copies repeat each page in turn.
    QTest::newRow("two copies collated") << 0 << 0 << 2 << true << QList<int>{1, 2, 1, 2};
    QTest::newRow("two copies not collated") << 1 << 2 << 2 << false << QList<int>{1, 1, 2, 2};
}

void TestReportOutput::printGoesToTheRedirect() {
    QFETCH(int, fromPage);
    QFETCH(int, toPage);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QList<int>, pages);
    const QString path = dir_->filePath("printed.pdf");
    report::setPrinterRedirect(path);

    report::printOnDefaultPrinter(list_, {fromPage, toPage, copies, collate});

    QCOMPARE(printedPageNumbers(PdfReader(path)), pages);
}

void TestReportOutput::rangeOutsideTheReportIsRefused() {
    const QString path = dir_->filePath("printed.pdf");
    report::setPrinterRedirect(path);
    // A range past the second page and a reversed range are both refused before any file is
    // written.
    QVERIFY_THROWS_EXCEPTION(report::PrintError, report::printOnDefaultPrinter(list_, {2, 3, 1, true}));
    QVERIFY_THROWS_EXCEPTION(report::PrintError, report::printOnDefaultPrinter(list_, {2, 1, 1, true}));
    QVERIFY(!QFile::exists(path));
}

void TestReportOutput::withoutPrinterNothingIsPrinted() {
    // The redirect was cleared by cleanup, so this call looks for the machine's real default
    // printer.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("this machine has a printer");
    try {
        report::printOnDefaultPrinter(list_);
        QFAIL("no error");
    } catch (const report::PrintError& error) {
        QCOMPARE(error.message(), QString("没有安装打印机，无法打印！"));
    }
}

void TestReportOutput::previewShowsThePagesAndSavesThem() {
    ScriptedDialogs dialogs;
    const QString saved = dir_->filePath("saved.pdf");
    dialogs.chooseNext(saved);
    int shownPages = 0;
    // Runs in place of the preview's modal loop: shows it, reads its page count, triggers SavePdf,
    // which takes the file queued above, and accepts.
    dialogs.runNextModal([&](QDialog& dialog) {
        auto& preview = dynamic_cast<report::PrintPreview&>(dialog);
        preview.show();
        if (!QTest::qWaitForWindowExposed(&preview))
            return int(QDialog::Rejected);
        shownPages = preview.previewWidget()->pageCount();
        preview.findChild<QAction*>("SavePdf")->trigger();
        return int(QDialog::Accepted);
    });

    report::showPreview(list_, nullptr);

    QCOMPARE(dialogs.modalWindows(), QStringList({"PrintPreview"}));
    QCOMPARE(shownPages, 2);
    QCOMPARE(dialogs.fileRequests().size(), 1);
    // The proposed file name is the report's title.
    QCOMPARE(dialogs.fileRequests().first().proposedName, QString("商品清单"));
    QVERIFY(dialogs.messages().isEmpty());
    const PdfReader pdf(saved);
    QCOMPARE(printedPageNumbers(pdf), QList<int>({1, 2}));
    QVERIFY(pdf.text(2).contains("合计：3.60 8行"));
}

// Lets QFETCH carry a PrintOutcome as test data.
Q_DECLARE_METATYPE(report::PrintOutcome)

// What the operator does in the preview before closing it; only a print or a PDF save
// that wrote its pages counts as printed. A print goes out on the report's paper (A4
// portrait), not on the one the print dialog's printer would take (Letter).
void TestReportOutput::previewTellsWhetherThePagesWentOut_data() {
    QTest::addColumn<QString>("action");  // the preview's action, none: just closed
    QTest::addColumn<QString>("target");  // the file printed or saved into, none: cancelled
    QTest::addColumn<report::PrintOutcome>("outcome");
    QTest::addColumn<QString>("message");  // a part of the one message, none: no message

    using report::PrintOutcome;
    QTest::newRow("closed") << "" << "" << PrintOutcome::Closed << "";
    QTest::newRow("print dialog cancelled") << "Print" << "" << PrintOutcome::Closed << "";
    QTest::newRow("printed") << "Print" << "printed.pdf" << PrintOutcome::Printed << "";
    // The print into a file that cannot be written gives one message naming it and counts as not
    // printed.
    QTest::newRow("printed into an unwritable file")
        << "Print" << "missing/printed.pdf" << PrintOutcome::Closed << "missing/printed.pdf";
    QTest::newRow("save cancelled") << "SavePdf" << "" << PrintOutcome::Closed << "";
    QTest::newRow("saved as PDF") << "SavePdf" << "saved.pdf" << PrintOutcome::Printed << "";
}

void TestReportOutput::previewTellsWhetherThePagesWentOut() {
    QFETCH(QString, action);
    QFETCH(QString, target);
    QFETCH(report::PrintOutcome, outcome);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    const QString path = target.isEmpty() ? QString() : dir_->filePath(target);
    if (!action.isEmpty())
        previewscripts::triggerInPreview(dialogs, action);
    if (action == "Print" && !path.isEmpty())
        previewscripts::acceptPrintDialog(dialogs, path);
    if (action == "SavePdf" && !path.isEmpty())
        dialogs.chooseNext(path);

    QCOMPARE(report::showPreview(list_, nullptr), outcome);

    // The preview is always the first modal window, even when nothing is done in it.
    QCOMPARE(dialogs.modalWindows().first(), QString("PrintPreview"));
    if (message.isEmpty()) {
        // No message text of any kind was shown.
        QCOMPARE(dialogs.texts(), QStringList());
    } else {
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.lastText().contains(message), qPrintable(dialogs.lastText()));
    }
    // A print or save that went out must hold both pages on A4 portrait.
    if (outcome == report::PrintOutcome::Printed) {
        const PdfReader pdf(path);
        QCOMPARE(printedPageNumbers(pdf), QList<int>({1, 2}));
        QCOMPARE(pdf.pageSize(), QString("595 x 842"));
    } else {
        // Nothing at all was written when the pages did not go out.
        QVERIFY(QDir(dir_->path()).isEmpty());
    }
}

QTEST_MAIN(TestReportOutput)
#include "test_reportoutput.moc"
