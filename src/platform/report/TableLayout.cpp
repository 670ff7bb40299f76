/*
 * Lays out a table for printing from text measurements alone. columnWidths sizes each column from
 * its heading and widest cell. rowHeights counts the wrapped lines each row needs in those widths.
 * chooseOrientation picks the page and a shrink factor from the summed width, and paginate cuts
 * the rows into pages. layOutTable runs these steps in that order on one TableLayout, each step
 * reading fields the earlier ones filled. wrapText is the single line breaker: it counts lines
 * here and draws them in the painter.
 */
#include "report/TableLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace report {
namespace {

// Spacing as parts of a line height: a row is a line with room above and below, the
// title and the footer keep a little more distance from the table.
constexpr double kRowLines = 1.3;
constexpr double kBandLines = 1.6;
constexpr double kPaddingLines = 0.25;
// No column is wider than this part of the portrait width.
constexpr double kWidestColumnPart = 0.5;

// Only a cell's width is capped at widest; a heading's is not, so a heading can push its column
// past the cap. With padding 5 and widest 400, a cell text of 600 gives min(610, 400) = 400, and a
// heading of 450 then gives 460. Columns that a short row lacks contribute 0.
std::vector<double> columnWidths(const TableText& table, const TextMetrics& metrics, double padding, double widest) {
    std::vector<double> cells(table.columnCount(), 0.0);
    for (const QStringList& row : table.rows)
        for (int c = 0; c < table.columnCount() && c < row.size(); ++c)
            cells[c] = std::max(cells[c], metrics.width(TableSection::Body, row[c]));
    std::vector<double> widths(table.columnCount());
    for (int c = 0; c < table.columnCount(); ++c) {
        const double heading = metrics.width(TableSection::ColumnHeader, table.headings[c]) + 2 * padding;
        widths[c] = std::max(heading, std::min(cells[c] + 2 * padding, widest));
    }
    return widths;
}

// Each row is as tall as its cell with the most lines.
std::vector<double> rowHeights(const TableText& table, const TextMetrics& metrics, const TableLayout& layout) {
    const double line = metrics.lineHeight(TableSection::Body);
    std::vector<double> heights;
    heights.reserve(table.rows.size());
    for (const QStringList& row : table.rows) {
        qsizetype lines = 1;
        for (int c = 0; c < table.columnCount() && c < row.size(); ++c) {
            // The text gets the cell width less the padding on both sides, the same room paintRow
            // wraps in, so the counted lines match the painted ones.
            const double room = layout.columnWidths[c] - 2 * layout.padding;
            if (metrics.width(TableSection::Body, row[c]) > room)
                lines = std::max(lines, wrapText(metrics, TableSection::Body, row[c], room).size());
        }
        // Each extra line adds one body line height to the one-line row height: with line L, three
        // lines give 1.3 L + 2 L = 3.3 L.
        heights.push_back(layout.rowHeight + double(lines - 1) * line);
    }
    return heights;
}

// A page turns only when portrait was requested, mayTurn is set and the table exceeds the portrait
// width by more than kResizeThreshold. With portrait 1000 and landscape 1400, a width of 1150
// stays portrait at scale 1000/1150 ≈ 0.87. A width of 1300 turns at scale 1, and 1500 turns and
// shrinks to 1400/1500.
void chooseOrientation(TableLayout& layout, const PageArea& page) {
    const double width = layout.tableWidth();
    QPageLayout::Orientation orientation = page.requested;
    if (page.mayTurn && orientation == QPageLayout::Portrait
        && width > page.portrait.width() * (1 + TableLayout::kResizeThreshold))
        orientation = QPageLayout::Landscape;
    layout.orientation = orientation;
    layout.area = page.size(orientation);
    layout.scale = width > layout.area.width() ? layout.area.width() / width : 1;
}

// Headings and rows are scaled, while the page header, title and footer bands are not, which
// matches how paintPage draws them. The do-while leaves one page {0, 0} even when there are no
// rows.
void paginate(TableLayout& layout) {
    const int rowCount = int(layout.rowHeights.size());
    const double fixed = layout.pageHeaderHeight + layout.headingHeight * layout.scale + layout.footerHeight;
    int next = 0;
    do {
        const bool first = layout.pages.empty();
        // Only the first page gives up the title band's height.
        double room = layout.area.height() - fixed - (first ? layout.titleHeight : 0);
        int count = 0;
        while (next + count < rowCount) {
            // The tolerance in the test below keeps a row that exactly fills the rest of the page
            // on it despite rounding in the subtractions.
            const double row = layout.rowHeights[next + count] * layout.scale;
            // A page takes at least one row, however small the paper.
            if (count > 0 && row > room + 1e-9)
                break;
            room -= row;
            ++count;
        }
        layout.pages.push_back({next, count});
        next += count;
    } while (next < rowCount);
}

} // namespace

// Greedy, one character at a time. When the line would grow too wide, it is closed and the same
// character is tried again on an empty line. An empty line always takes its character, so a
// character wider than width still advances. Each '\n' piece yields at least one line, so "a\n\nb"
// gives three lines.
QStringList wrapText(const TextMetrics& metrics, TableSection section, const QString& text, double width) {
    QStringList lines;
    QString line;
    for (const QString& piece : text.split(QLatin1Char('\n'))) {
        line.clear();
        qsizetype i = 0;
        while (i < piece.size()) {
            // One character, or a surrogate pair, at a time.
            const qsizetype length = piece.at(i).isHighSurrogate() && i + 1 < piece.size() ? 2 : 1;
            const QString next = line + piece.mid(i, length);
            if (!line.isEmpty() && metrics.width(section, next) > width) {
                lines << line;
                line.clear();
                // i is not advanced: the rejected character starts the next line.
                continue;
            }
            line = next;
            i += length;
        }
        lines << line;
    }
    return lines;
}

double TableLayout::tableWidth() const {
    return std::accumulate(columnWidths.begin(), columnWidths.end(), 0.0);
}

// Padding and heights derive from the sections' line heights, so they follow whatever unit metrics
// measures in. The order matters: rowHeights wraps in the columnWidths just stored, and paginate
// needs the area and scale that chooseOrientation sets.
TableLayout layOutTable(const TableText& table, const PageArea& page, const TextMetrics& metrics) {
    TableLayout layout;
    layout.padding = metrics.lineHeight(TableSection::Body) * kPaddingLines;
    layout.rowHeight = metrics.lineHeight(TableSection::Body) * kRowLines;
    layout.headingHeight = metrics.lineHeight(TableSection::ColumnHeader) * kRowLines;
    layout.titleHeight = metrics.lineHeight(TableSection::Title) * kBandLines;
    layout.footerHeight = metrics.lineHeight(TableSection::PageFooter) * kBandLines;
    // Without text the height stays 0, which paginate and paintPage read as no page header band.
    if (!table.pageHeader.isEmpty())
        layout.pageHeaderHeight = metrics.lineHeight(TableSection::PageHeader) * kRowLines;
    layout.widestColumn = page.portrait.width() * kWidestColumnPart;
    layout.columnWidths = columnWidths(table, metrics, layout.padding, layout.widestColumn);
    layout.rowHeights = rowHeights(table, metrics, layout);
    chooseOrientation(layout, page);
    paginate(layout);
    return layout;
}

} // namespace report
