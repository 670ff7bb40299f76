#pragma once

#include "report/PrintOutcome.h"
#include "report/Template.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;

namespace dataset {
class Dataset;
}

// Preparing a template against its data into pages of primitives, and the one page
// painter that the preview, the printer and PDF share.
namespace report {

// The data a report reads; none is owned. The rows are read from the first to the last
// in their current order, with their filter, without moving the cursor, so the grids
// bound to them stay as they are. The header and the company are read on their current
// record. A picture field holds the picture's file name.
struct DataSources {
    dataset::Dataset* rows = nullptr;     // [FIELD], [SUM(FIELD)], [COUNT], [LINE#]
    dataset::Dataset* header = nullptr;   // [Header.FIELD]
    dataset::Dataset* company = nullptr;  // [Company.FIELD]
    QDateTime now;                        // [DATE], [TIME]; the current time when invalid
    // The folder that picture files (an object's file, or the file name a picture field
    // holds) are relative to; usually the template's folder.
    QString pictureFolder;
};

// One thing painted on a prepared page; boxes are in tenths of a millimetre from the
// paper's top-left corner.
struct PageItem {
    ObjectKind kind = ObjectKind::Text;
    QRect box;
    QString text;  // text: the expressions replaced
    QString fontFamily;
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    Frame frame;
    QColor fill;
    Length lineWidth = 2;
    QImage picture;
};

struct PreparedPage {
    std::vector<PageItem> items;
};

struct PreparedReport {
    QPageLayout pageLayout;  // paper, orientation, margins
    std::vector<PreparedPage> pages;
    QString title;  // proposed file name of a PDF

    int pageCount() const { return int(pages.size()); }
    // The texts of a page, top to bottom then left to right (for tests and searching).
    QStringList pageTexts(int page) const;
};

// Lays out the template's bands over the data: the title on the first page, the page and
// column headers on every page, a group header and footer wherever the group field's
// value changes between rows, a data band per row, the summary after the last row and
// the page footer at the bottom of every page. [SUM(..)] and [COUNT] cover the group's
// rows in group bands, every row elsewhere. An empty rows source still gives one page.
// Throws PrintError (and sql::Error from the data) with a message for the operator.
PreparedReport prepareReport(const Template& report, const DataSources& data);

// The frame lines of a box, side by side, with the painter's pen.
void paintFrame(QPainter& painter, const QRectF& box, const Frame& frame);

// Paints one page (0-based) on a painter whose device is a page of the report's paper.
void paintPage(QPainter& painter, const PreparedReport& report, int page);

struct PrintRange {
    int fromPage = 0;  // 1-based; 0: from the first
    int toPage = 0;    // 1-based; 0: to the last
    int copies = 1;
    bool collate = true;
};

// Writes the report as a PDF. Throws PrintError naming the file.
void writePdf(const PreparedReport& report, const QString& path);
// Prints on the default printer without any dialog. Throws PrintError when no printer is
// installed or printing fails; nothing is then reported as printed.
void printOnDefaultPrinter(const PreparedReport& report, const PrintRange& range = {});
// The modal preview: zoom, page navigation, page setup, print with the system dialog,
// save as PDF. Run through ui::runModal. Printed when the operator printed the pages or
// saved them as a PDF from it, Closed when they closed it without.
PrintOutcome showPreview(const PreparedReport& report, QWidget* parent);
// One print job: paints on the printer (a device, or the PDF file it prints into) through
// paint and ends the job. Throws PrintError naming the printer or the file when the job
// cannot start or finish.
void printWith(QPrinter& printer, const std::function<void(QPainter&)>& paint);

// Where printOnDefaultPrinter sends its pages instead of a printer: a PDF file, when set
// (tests and machines without printers). Empty: the default printer.
void setPrinterRedirect(const QString& pdfPath);
QString printerRedirect();

} // namespace report
