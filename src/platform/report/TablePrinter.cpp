/*
 * Prints a TableText on Qt paint devices. DeviceMetrics measures text in the device's pixels with
 * each section's print font. layOut turns the device's page layout into a PageArea for
 * layOutTable, and render paints the resulting pages through paintPage and paintRow. readDataSet
 * must fill table_ first. showReport then either writes the PDF or lays the table out once to set
 * the printer's orientation and opens the preview, which calls back into paintPages and savePdf.
 * Layout and painting share the fonts and wrapText, so rows fit their drawn text.
 */
#include "report/TablePrinter.h"

#include "report/PrintPreview.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <array>

namespace report {
namespace {

// Dots per inch of the PDF device, so a layout unit in the PDF is 1/600 inch.
constexpr int kPdfResolution = 600;
constexpr double kMarginMillimetres = 5;
constexpr double kDesignDpi = 96;  // the section heights are pixels at this resolution

// Text sizes in a device's pixels, in the fonts the sections print with.
class DeviceMetrics : public TextMetrics {
public:
    // The metrics are bound to the device, so every length comes in its pixels. The initializer
    // order must follow TableSection's, because width and lineHeight index the array by the enum's
    // value, Title 0 to Body 4.
    explicit DeviceMetrics(QPaintDevice& device)
        : metrics_{QFontMetricsF(printFont(TableSection::Title), &device),
                   QFontMetricsF(printFont(TableSection::PageHeader), &device),
                   QFontMetricsF(printFont(TableSection::PageFooter), &device),
                   QFontMetricsF(printFont(TableSection::ColumnHeader), &device),
                   QFontMetricsF(printFont(TableSection::Body), &device)} {}

    double width(TableSection section, const QString& text) const override {
        return metrics_[size_t(section)].horizontalAdvance(text);
    }
    double lineHeight(TableSection section) const override { return metrics_[size_t(section)].height(); }

private:
    std::array<QFontMetricsF, 5> metrics_;
};

// The page layout is taken by value, so turning it leaves the caller's alone. paintRect is the
// area inside the margins, and inches times dpi gives device pixels: A4 portrait less 5 mm margins
// is 200 mm ≈ 7.87 in, about 4724 pixels at 600 dpi.
QSizeF areaOf(QPageLayout page, QPageLayout::Orientation orientation, int dpi) {
    page.setOrientation(orientation);
    return page.paintRect(QPageLayout::Inch).size() * dpi;
}

} // namespace

QPageSize pageSizeOfPaperCode(int code) {
    switch (code) {
    case 1: return QPageSize(QPageSize::Letter);
    case 5: return QPageSize(QPageSize::Legal);
    case 8: return QPageSize(QPageSize::A3);
    case 11: return QPageSize(QPageSize::A5);
    default: return QPageSize(QPageSize::A4);
    }
}

SectionFont sectionFont(TableSection section) {
    switch (section) {
    case TableSection::Title: return {"黑体", 20, true, false};
    case TableSection::PageHeader: return {"宋体", 14, false, false};
    case TableSection::PageFooter: return {"Arial", 13, false, false};
    case TableSection::ColumnHeader:
    case TableSection::Body: break;
    }
    // Column headings and body cells both print in this face and size.
    return {"宋体", 14, false, false};
}

QString installedFamily(const QString& face) {
    if (face == QStringLiteral("宋体"))
        return QStringLiteral("AR PL UMing CN");
    return QStringLiteral("WenQuanYi Zen Hei");
}

QFont printFont(TableSection section) {
    const SectionFont design = sectionFont(section);
    QFont font(installedFamily(QString::fromUtf8(design.face)));
    // Design pixels at 96 dpi become points: 14 px gives 14 × 72 / 96 = 10.5 pt, and 20 px gives
    // 15 pt.
    font.setPointSizeF(design.pixels * 72.0 / kDesignDpi);
    font.setBold(design.bold);
    font.setItalic(design.italic);
    // Unshaped glyphs are the font's own for each character, so the text of a saved PDF
    // can be searched and copied (shaping swaps the CJK fonts' digits for variants).
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

TablePrinter::TablePrinter(QObject* parent) : QObject(parent) {}

void TablePrinter::setTitle(const QString& text, Qt::Alignment alignment) {
    title_ = text;
    titleAlignment_ = alignment;
}

void TablePrinter::setPageHeader(const QString& text, Qt::Alignment alignment) {
    pageHeader_ = text;
    pageHeaderAlignment_ = alignment;
}

void TablePrinter::setPageFooter(const QString& text) {
    pageFooter_ = text;
}

QString TablePrinter::pageFooterText(int page) const {
    // The copy keeps the stored footer's placeholder for later pages, and every occurrence is
    // replaced, so "第[PAGE#]页" for page 3 gives "第3页".
    QString text = pageFooter_;
    return text.replace(QLatin1String(kPageNumber), QString::number(page));
}

void TablePrinter::showReport(QWidget* parent) {
    // The table is read once here, and both the preview and the PDF paint this snapshot.
    readDataSet();
    if (!pdfTarget_.isEmpty()) {
        writePdf(pdfTarget_, requestedPageLayout(), true);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(requestedPageLayout());
    // This layout serves only to set the printer's orientation before the preview opens. The
    // preview repaints through paintPages, which never turns, so its page stays as set here or as
    // the user changes it.
    printer.setPageOrientation(layOut(printer, true).orientation);
    PrintPreview preview(*this, printer, parent);
    ui::runModal(preview);
}

void TablePrinter::readDataSet() {
    // The table is reset on each read, and title and page header are copied even when there is no
    // dataset.
    table_ = TableText{};
    table_.title = title_;
    table_.pageHeader = pageHeader_;
    if (!dataset_)
        return;
    dataset::Dataset& dataset = *dataset_;
    const dataset::ControlsDisabled quiet(dataset);
    std::vector<int> fields;
    for (int c = 0; c < dataset.columnCount(); ++c) {
        const dataset::Column& column = dataset.column(c);
        if (!column.isVisible())
            continue;
        // fields maps each printed column to its dataset column, so headings, alignments and row
        // texts share one index and hidden columns are skipped everywhere.
        fields.push_back(c);
        table_.headings << column.displayLabel();
        table_.alignments.push_back(column.alignment());
    }
    dataset.first();
    table_.rows.reserve(dataset.recordCount());
    for (int row = 0; row < dataset.recordCount(); ++row) {
        const dataset::Record record = dataset.record(row);
        QStringList texts;
        texts.reserve(qsizetype(fields.size()));
        for (const int field : fields)
            texts << record.displayText(field);
        table_.rows.push_back(std::move(texts));
    }
    dataset.first();
}

QPageLayout TablePrinter::requestedPageLayout() const {
    const QMarginsF margins(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres);
    return QPageLayout(pageSize_, orientation_, margins, QPageLayout::Millimeter);
}

TableLayout TablePrinter::layOut(QPagedPaintDevice& device, bool mayTurn) const {
    const QPageLayout page = device.pageLayout();
    const int dpi = device.logicalDpiX();
    PageArea area;
    area.portrait = areaOf(page, QPageLayout::Portrait, dpi);
    area.landscape = areaOf(page, QPageLayout::Landscape, dpi);
    area.requested = page.orientation();
    area.mayTurn = mayTurn;
    // The metrics object lives only for this call; the returned layout holds plain numbers.
    return layOutTable(table_, area, DeviceMetrics(device));
}

void TablePrinter::render(QPainter& painter, QPagedPaintDevice& device, const TableLayout& layout) const {
    // One design pixel in device pixels: at 600 dpi a frame line is 600 / 96 = 6.25 pixels wide.
    const double lineWidth = device.logicalDpiX() / kDesignDpi;  // one pixel of the design
    for (int page = 0; page < layout.pageCount(); ++page) {
        if (page > 0)
            device.newPage();
        paintPage(painter, layout, page, lineWidth);
    }
}

void TablePrinter::paintPages(QPainter& painter, QPrinter& printer) const {
    // mayTurn is false: the preview's printer already has its orientation, so the table only
    // shrinks to fit it.
    render(painter, printer, layOut(printer, false));
}

void TablePrinter::writePdf(const QString& path, const QPageLayout& page, bool mayTurn) const {
    QPdfWriter writer(path);
    writer.setResolution(kPdfResolution);
    writer.setTitle(table_.title);
    // layOut reads the page from the writer, so the page is set first. The orientation the layout
    // chose is set before the painter begins, so the first page already has it.
    writer.setPageLayout(page);
    const TableLayout layout = layOut(writer, mayTurn);
    writer.setPageOrientation(layout.orientation);
    QPainter painter;
    // begin fails when the writer cannot open its file; the error names the path in native form.
    if (!painter.begin(&writer))
        throw PrintError(QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(path)));
    render(painter, writer, layout);
    painter.end();
}

// Stacks the page header (on every page when present), the title (first page only), the scaled
// table and the footer. The bands above the table are full size and y sums their heights, matching
// the fixed height paginate subtracts.
void TablePrinter::paintPage(QPainter& painter, const TableLayout& layout, int page, double lineWidth) const {
    const double width = layout.area.width();
    double y = 0;
    painter.setPen(QPen(Qt::black, lineWidth));
    if (layout.pageHeaderHeight > 0) {
        painter.setFont(printFont(TableSection::PageHeader));
        painter.drawText(QRectF(0, y, width, layout.pageHeaderHeight), int(pageHeaderAlignment_ | Qt::AlignVCenter),
                         table_.pageHeader);
        y += layout.pageHeaderHeight;
    }
    if (page == 0) {
        painter.setFont(printFont(TableSection::Title));
        painter.drawText(QRectF(0, y, width, layout.titleHeight), int(titleAlignment_ | Qt::AlignVCenter), table_.title);
        y += layout.titleHeight;
    }

    painter.save();
    // Translate, then scale, so the full-size widths and heights of the layout shrink together
    // from the table's top-left corner.
    painter.translate(0, y);
    painter.scale(layout.scale, layout.scale);
    painter.setPen(QPen(Qt::black, lineWidth / layout.scale));  // frames keep their width when shrunk
    // Measured on the painter's device, the one the layout measured on, so wrapping breaks where
    // rowHeights counted.
    const DeviceMetrics metrics(*painter.device());
    painter.setFont(printFont(TableSection::ColumnHeader));
    double rowTop = paintRow(painter, layout, metrics, table_.headings, 0, layout.headingHeight, TableSection::ColumnHeader);
    painter.setFont(printFont(TableSection::Body));
    const TableLayout::Page& rows = layout.pages[page];
    for (int row = rows.firstRow; row < rows.firstRow + rows.rowCount; ++row)
        rowTop = paintRow(painter, layout, metrics, table_.rows[row], rowTop, layout.rowHeights[row], TableSection::Body);
    painter.restore();

    painter.setFont(printFont(TableSection::PageFooter));
    // The footer is anchored to the bottom of the page area, not below the last row, and its page
    // number is 1-based.
    painter.drawText(QRectF(0, layout.area.height() - layout.footerHeight, width, layout.footerHeight),
                     Qt::AlignHCenter | Qt::AlignVCenter, pageFooterText(page + 1));
}

// Paints one framed row of cells; returns the top of the next row.
double TablePrinter::paintRow(QPainter& painter, const TableLayout& layout, const TextMetrics& metrics,
                              const QStringList& texts, double y, double height, TableSection section) const {
    // Every column is drawn; texts.value gives an empty string for a column the row lacks.
    double x = 0;
    for (int c = 0; c < int(layout.columnWidths.size()); ++c) {
        const double width = layout.columnWidths[c];
        const QRectF cell(x, y, width, height);
        painter.drawRect(cell);
        const QRectF textRect = cell.adjusted(layout.padding, 0, -layout.padding, 0);
        QString text = texts.value(c);
        // Only text wider than its room is wrapped. Headings never are, as columnWidths makes each
        // column at least its heading plus padding.
        if (metrics.width(section, text) > textRect.width())
            text = wrapText(metrics, section, text, textRect.width()).join(QLatin1Char('\n'));
        // Headings are centred both ways. Body cells take the column's horizontal alignment and
        // are centred vertically, so alignments needs an entry per column, as readDataSet gives.
        const Qt::Alignment alignment = section == TableSection::ColumnHeader
                                            ? Qt::Alignment(Qt::AlignCenter)
                                            : (table_.alignments[c] & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        // TextDontClip lets a single character wider than its cell, which wrapText still places on
        // a line, draw past the cell's edge.
        painter.drawText(textRect, int(alignment | Qt::TextDontClip), text);
        x += width;
    }
    return y + height;
}

} // namespace report
