/*
 * Gives every list window the same export and print. ExportDataSet asks for a path through the
 * dialogs service, then writeWorkbook fills a TCovExcel from the dataset under a busy cursor with
 * its controls disabled, returning any failure as text. PrintDataSet sets the shared table printer
 * from the call's codes, opens the dataset when needed and shows the preview; settings a call does
 * not set stay from the previous print.
 */
#include "core/ExportPrint.h"

#include "core/DataModule.h"
#include "report/TablePrinter.h"
#include "ui/BusyCursor.h"
#include "ui/Dialogs.h"
#include "xlsx/CovExcel.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace core {
namespace {


ui::FileRequest saveRequest(QWidget* parent, const QString& title) {
    // The filter pairs a label and its pattern with '|'; "xlsx" is the default suffix and the
    // title the proposed name.
    return ui::saveFileRequest(parent, QStringLiteral("另存为"), QStringLiteral("Excel files (*.xlsx)|*.xlsx"),
                               QStringLiteral("xlsx"), title);
}

// Writes the workbook; returns the failure to show, empty on success. The grids and the
// cursor are back to normal when it returns, so the message does not wait on them.
QString writeWorkbook(dataset::Dataset& dataSet, const QString& path, const QString& title, const QString& fontName,
                      int fontSize) {
    // Both guards end before the function returns, so the caller's failure message appears with
    // the cursor and grids already back to normal.
    const ui::BusyCursor wait;
    try {
        xlsx::TCovExcel excel;
        const dataset::ControlsDisabled quiet(dataSet);
        if (!dataSet.isOpen())
            dataSet.open();
        excel.FileName = path;
        excel.DataSet = &dataSet;
        excel.Title = title;
        excel.TitleFont = QFont(fontName);
        excel.TitleFont.setPointSize(fontSize);
        excel.Export();
    } catch (const xlsx::ExportError& error) {
        return error.message();
    } catch (const sql::Error& error) {
        return error.message();
    }
    return {};
}

} // namespace

void ExportDataSet(dataset::Dataset& dataSet, const QString& title, const QString& fontName, int fontSize,
                   QWidget* parent) {
    const QString path = ui::dialogs().chooseFile(saveRequest(parent, title));
    if (path.isEmpty())
        return;
    QCoreApplication::processEvents();  // let the screen repaint where the dialog was
    const QString failure = writeWorkbook(dataSet, path, title, fontName, fontSize);
    if (!failure.isEmpty())
        ui::fail(parent, failure);
}

Qt::Alignment alignmentOfCode(int code) {
    // Code 2 or -1 both fall to the default and give right alignment.
    switch (code) {
    case 0: return Qt::AlignLeft;
    case 1: return Qt::AlignHCenter;
    default: return Qt::AlignRight;
    }
}

QString pageFooterWith(const QString& footerText) {
    const QString pageText = QStringLiteral("第%1页").arg(QLatin1String(report::TablePrinter::kPageNumber));
    // An empty footer text gives the page text alone, with no leading blanks.
    return footerText.isEmpty() ? pageText : footerText + QStringLiteral("    ") + pageText;
}

void PrintDataSet(TDM_CS& dm, const QString& title, const QString& pageHeader, const QString& pageFooter,
                  dataset::Dataset& dataSet, int paperCode, int orientation, int titleAlign, int headerAlign,
                  QWidget* parent) {
    report::TablePrinter& printer = dm.frPrintTable_Public;
    printer.setTitle(title, alignmentOfCode(titleAlign));
    // An empty header leaves the shared printer's previous header in place.
    if (!pageHeader.isEmpty())
        printer.setPageHeader(pageHeader, alignmentOfCode(headerAlign));
    printer.setPageFooter(pageFooterWith(pageFooter));
    printer.setDataSet(&dataSet);
    printer.setPageSize(report::pageSizeOfPaperCode(paperCode));
    printer.setOrientation(orientation == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
    try {
        if (!dataSet.isOpen())
            dataSet.open();
        // The first record is made current before the preview and again after it, so the dataset
        // ends there whatever the printing moved.
        dataSet.first();
        printer.showReport(parent);
        dataSet.first();
    } catch (const report::PrintError& error) {
        ui::fail(parent, error.message());
    } catch (const sql::Error& error) {
        ui::fail(parent, error.message());
    }
}

} // namespace core
