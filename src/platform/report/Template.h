#pragma once

#include <QColor>
#include <QPageLayout>
#include <QRect>
#include <QString>
#include <Qt>
#include <vector>

// A banded report template as held in memory: the page, its bands and their objects.
// Every length is a whole number of tenths of a millimetre, so a template read, edited
// and written again never drifts.
namespace report {

// Tenths of a millimetre.
using Length = int;

// The bands of a report, in the order they stand on a page.
enum class BandKind {
    ReportTitle,   // once, at the top of the first page
    PageHeader,    // at the top of every page
    ColumnHeader,  // under the page header, on every page
    GroupHeader,   // before the first row of every group
    MasterData,    // once for every row of the data rows
    GroupFooter,   // after the last row of every group
    Summary,       // once, after the last row
    PageFooter,    // at the bottom of every page
};

enum class ObjectKind { Text, Line, Rectangle, Picture };

// Frame lines of a text object, side by side.
struct Frame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;

    bool any() const { return left || top || right || bottom; }
    bool operator==(const Frame&) const = default;
};

// An object of a band. Its box is relative to the band's top-left corner (x from the
// left margin). A line runs from the box's top-left to its bottom-right corner, so a
// horizontal line has height 0.
struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;  // unique in the template, e.g. "Text1"
    QRect box;     // x, y, width, height in tenths of a millimetre

    // text: literal text with expressions in brackets, e.g. "单号：[Header.ID]"
    QString text;
    QString fontFamily = QStringLiteral("宋体");  // the desktop face; printed with an installed family
    double fontSize = 10;                          // points
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    Frame frame;
    QColor fill;  // invalid: no fill

    // line, rectangle and text frame
    Length lineWidth = 2;  // 0.2 mm

    // picture: a file (relative to the template's folder) or a field holding an image
    QString pictureFile;
    QString pictureField;  // e.g. "TP" or "Company.LOGO"

    bool operator==(const ReportObject&) const = default;
};

struct Band {
    BandKind kind = BandKind::MasterData;
    Length height = 60;
    // Kept together: a band that does not fit on the rest of the page moves to the next
    // one. Otherwise a band taller than a whole page is cut at the page's end.
    bool keepTogether = true;
    // Group header and footer: the field of the data rows whose change starts a group.
    QString groupField;
    std::vector<ReportObject> objects;

    bool operator==(const Band&) const = default;
};

struct PageSetup {
    // The desktop printer's paper codes: 1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5; 0 custom
    // (width and height below).
    int paperCode = 9;
    Length width = 2100;   // custom paper only
    Length height = 2970;  // custom paper only
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    Length leftMargin = 100;
    Length topMargin = 100;
    Length rightMargin = 100;
    Length bottomMargin = 100;

    bool operator==(const PageSetup&) const = default;
};

struct Template {
    PageSetup page;
    // At most one band of each kind, except group headers and footers (one pair per
    // grouping field, outermost first).
    std::vector<Band> bands;

    bool operator==(const Template&) const = default;
};

} // namespace report
