/*
 * Turns a prepared report's pages into output: a PDF file, the default printer or a print preview.
 * PagePainter draws each page item, and its DeviceScale converts boxes measured in tenths of a
 * millimetre from the paper's corner into the device's pixels. pagesToPrint expands a page range
 * and copy count into a list of page indexes, and paintPages paints them one after another,
 * starting a new device page between them. A redirect path set with setPrinterRedirect makes
 * printOnDefaultPrinter write that list into a PDF instead of looking for a printer. printWith
 * brackets any painting with begin and end and raises PrintError when either fails.
 */
#include "report/Report.h"

#include "report/PreviewDocument.h"
#include "report/PrintError.h"
#include "report/PrintPreview.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {
namespace {

// DeviceScale reads this back through the writer's logical DPI, so a tenth of a millimetre becomes
// 600 / 254 ≈ 2.36 PDF pixels.
constexpr int kPdfResolution = 600;
constexpr double kTenthsPerInch = 254;
constexpr Length kTextPadding = 5;  // left and right of a text inside its box

// An empty path means no redirect; the function-local static is shared by every caller for the
// life of the process.
QString& redirect() {
    static QString path;
    return path;
}

QString fileNotWritten(const QString& path) {
    return QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(path));
}

// Why a print job failed: the file it prints into, or the printer's text with its name.
QString printJobFailure(const QPrinter& printer, const QString& printerText) {
    // A printer set to PDF output is writing a file, so the failure names that file instead of the
    // printer.
    return printer.outputFormat() == QPrinter::PdfFormat ? fileNotWritten(printer.outputFileName())
                                                         : printerText.arg(printer.printerName());
}

// Tenths of a millimetre from the paper's corner to the pixels of a device, whose
// origin may be the corner of its margins.
class DeviceScale {
public:
    // Pixels per tenth of a millimetre, for example 600 dpi / 254 ≈ 2.362, so a box 100 tenths (10
    // mm) from the left lands about 236 pixels in.
    explicit DeviceScale(const QPaintDevice& device)
        : x_(device.logicalDpiX() / kTenthsPerInch), y_(device.logicalDpiY() / kTenthsPerInch) {
        // A paged device paints from the corner of its margins, so origin_ is that corner negated;
        // a box at the paper's corner then lands at minus the margin. Other devices keep a zero
        // origin.
        if (const auto* paged = dynamic_cast<const QPagedPaintDevice*>(&device))
            origin_ = -QPointF(paged->pageLayout().paintRectPixels(device.logicalDpiX()).topLeft());
    }

    QRectF rect(const QRect& box) const {
        return QRectF(origin_.x() + box.x() * x_, origin_.y() + box.y() * y_, box.width() * x_, box.height() * y_);
    }
    // Uses only the horizontal factor, for pen widths and padding alike.
    double length(Length tenths) const { return tenths * x_; }

private:
    double x_;
    double y_;
    QPointF origin_;
};

QFont fontOf(const PageItem& item) {
    QFont font(item.fontFamily);
    font.setPointSizeF(item.fontSize);
    font.setBold(item.bold);
    font.setItalic(item.italic);
    // As the table printer: the PDF's text copies and searches as the characters printed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

bool sameFont(const PageItem& a, const PageItem& b) {
    return a.fontFamily == b.fontFamily && a.fontSize == b.fontSize && a.bold == b.bold && a.italic == b.italic;
}


// Paints the items of a page, setting a font only when it changes (a list has a few).
class PagePainter {
public:
    // The scale is read from the painter's device once, so the painter must already be active on
    // its device.
    explicit PagePainter(QPainter& painter) : painter_(painter), scale_(*painter.device()) {}

    void paint(const PageItem& item) {
        const QRectF box = scale_.rect(item.box);
        // The black pen gives both the line width and the colour that drawText uses.
        painter_.setPen(QPen(Qt::black, scale_.length(item.lineWidth)));
        switch (item.kind) {
        case ObjectKind::Text: paintText(item, box); break;
        case ObjectKind::Line: painter_.drawLine(box.topLeft(), box.bottomRight()); break;
        case ObjectKind::Rectangle:
            if (item.fill.isValid())
                painter_.fillRect(box, item.fill);
            painter_.drawRect(box);
            break;
        case ObjectKind::Picture: paintPicture(item.picture, box); break;
        }
    }

private:
    void paintText(const PageItem& item, const QRectF& box) {
        if (item.fill.isValid())
            painter_.fillRect(box, item.fill);
        if (item.frame.any())
            paintFrame(painter_, box, item.frame);
        if (item.text.isEmpty())
            return;
        // lastFont_ points into the page being painted, which stays alive because each PagePainter
        // serves one call of paintPage.
        if (!lastFont_ || !sameFont(*lastFont_, item))
            painter_.setFont(fontOf(item));
        lastFont_ = &item;
        // 5 tenths, or 0.5 mm, on each side; at 600 dpi that is about 11.8 pixels.
        const double padding = scale_.length(kTextPadding);
        const int flags = int(item.alignment) | (item.wordWrap ? Qt::TextWordWrap : 0);
        painter_.drawText(box.adjusted(padding, 0, -padding, 0), flags, item.text);
    }

    // Scaled into the box, keeping its proportions, centred.
    void paintPicture(const QImage& picture, const QRectF& box) {
        if (picture.isNull())
            return;
        // For example, a 200×100 picture in a 300×300 box scales to 300×150 and is centred,
        // leaving 75 above and below.
        QSizeF size = picture.size();
        size.scale(box.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(box.center());
        painter_.drawImage(target, picture);
    }

    QPainter& painter_;
    DeviceScale scale_;
    const PageItem* lastFont_ = nullptr;
};

std::vector<int> allPages(const PreparedReport& report) {
    std::vector<int> pages;
    for (int page = 0; page < report.pageCount(); ++page)
        pages.push_back(page);
    return pages;
}

// The pages a print puts out, in order: each copy of the range after the other when
// collated, each page's copies together when not.
std::vector<int> pagesToPrint(const PreparedReport& report, const PrintRange& range) {
    // A page of 0 or less means the first or last page of the report, so from is never below 1.
    const int from = range.fromPage > 0 ? range.fromPage : 1;
    const int to = range.toPage > 0 ? range.toPage : report.pageCount();
    // Rejects an inverted range and one past the last page before any page is painted.
    if (from > to || to > report.pageCount())
        throw PrintError(QStringLiteral("要打印的第%1页到第%2页不在报表的%3页之内。").arg(from).arg(to).arg(report.pageCount()));
    const int copies = std::max(range.copies, 1);
    std::vector<int> pages;
    // Indexes are 0-based. Pages 2–3 in two copies give 1,2,1,2 collated and 1,1,2,2 when not.
    for (int outer = 0; outer < (range.collate ? copies : to - from + 1); ++outer)
        for (int inner = 0; inner < (range.collate ? to - from + 1 : copies); ++inner)
            pages.push_back(from - 1 + (range.collate ? inner : outer));
    return pages;
}

void paintPages(QPainter& painter, QPagedPaintDevice& device, const PreparedReport& report,
                const std::vector<int>& pages) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The device already has its first page open after begin, so each later entry needs
        // newPage before it.
        if (i > 0)
            device.newPage();
        paintPage(painter, report, pages[i]);
    }
}

void writePdfPages(const PreparedReport& report, const QString& path, const QPageLayout& layout,
                   const std::vector<int>& pages) {
    QPdfWriter writer(path);
    writer.setResolution(kPdfResolution);
    writer.setTitle(report.title);
    writer.setPageLayout(layout);
    QPainter painter;
    // A failed begin means the file could not be opened for writing.
    if (!painter.begin(&writer))
        throw PrintError(fileNotWritten(path));
    paintPages(painter, writer, report, pages);
    painter.end();
}

void printOn(const QPrinterInfo& info, const PreparedReport& report, const std::vector<int>& pages) {
    // The printer takes the report's own page layout, not the printer's default.
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout);
    printer.setDocName(report.title);
    // printWith raises PrintError when the job cannot start or finish.
    printWith(printer, [&](QPainter& painter) { paintPages(painter, printer, report, pages); });
}

// A prepared report in the print preview.
class ReportDocument : public PreviewDocument {
public:
    // Keeps only a reference, so the report must outlive the document, as it does inside
    // showPreview.
    explicit ReportDocument(const PreparedReport& report) : report_(report) {}

    QString documentTitle() const override { return report_.title; }
    void paintPages(QPainter& painter, QPrinter& printer) const override {
        // The preview always covers every page; it takes no PrintRange.
        report::paintPages(painter, printer, report_, allPages(report_));
    }
    void savePdf(const QString& path, const QPageLayout& page) const override {
        writePdfPages(report_, path, page, allPages(report_));
    }

private:
    const PreparedReport& report_;
};

} // namespace

// Each side is drawn on its own with the painter's current pen, so sides that are off leave gaps
// at the corners.
void paintFrame(QPainter& painter, const QRectF& box, const Frame& frame) {
    if (frame.left)
        painter.drawLine(box.topLeft(), box.bottomLeft());
    if (frame.top)
        painter.drawLine(box.topLeft(), box.topRight());
    if (frame.right)
        painter.drawLine(box.topRight(), box.bottomRight());
    if (frame.bottom)
        painter.drawLine(box.bottomLeft(), box.bottomRight());
}

// A new PagePainter per page starts with no remembered font; at() throws for a page outside the
// report.
void paintPage(QPainter& painter, const PreparedReport& report, int page) {
    PagePainter pagePainter(painter);
    for (const PageItem& item : report.pages.at(page).items)
        pagePainter.paint(item);
}

void writePdf(const PreparedReport& report, const QString& path) {
    writePdfPages(report, path, report.pageLayout, allPages(report));
}

void printOnDefaultPrinter(const PreparedReport& report, const PrintRange& range) {
    const std::vector<int> pages = pagesToPrint(report, range);
    // With a redirect the range and copies still apply, but they go into the PDF and no printer is
    // needed.
    if (!redirect().isEmpty()) {
        writePdfPages(report, redirect(), report.pageLayout, pages);
        return;
    }
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    // A null QPrinterInfo means the system reports no default printer.
    if (printer.isNull())
        throw PrintError(QStringLiteral("没有安装打印机，无法打印！"));
    printOn(printer, report, pages);
}

PrintOutcome showPreview(const PreparedReport& report, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout);
    const ReportDocument document(report);
    PrintPreview preview(document, printer, parent);
    ui::runModal(preview);
    // Printed only when the preview says its pages were sent out; otherwise the dialog was just
    // closed.
    return preview.pagesWentOut() ? PrintOutcome::Printed : PrintOutcome::Closed;
}

void printWith(QPrinter& printer, const std::function<void(QPainter&)>& paint) {
    QPainter painter;
    if (!painter.begin(&printer))
        throw PrintError(printJobFailure(printer, QStringLiteral("打印机“%1”无法打印，请检查打印机。")));
    paint(painter);
    // end can still fail after all pages were painted, so its result is checked too.
    if (!painter.end())
        throw PrintError(printJobFailure(printer, QStringLiteral("打印机“%1”打印失败，请检查打印机。")));
}

// Passing an empty path turns the redirect off.
void setPrinterRedirect(const QString& pdfPath) {
    redirect() = pdfPath;
}

QString printerRedirect() {
    return redirect();
}

} // namespace report
