/*
 * Edits a report Template through a QUndoStack. Each editing method hands edit a lambda that
 * changes a copy of the document. edit pushes a Step holding both whole templates, but only when
 * the copy differs, and pushing runs redo, which installs it. Object boxes are fitted by fittedBox
 * to their band and the printable width, moves snap to kGrid, and new bands are inserted at their
 * kind's place on the page. Refused requests throw EditRefused and push nothing.
 */
#include "report/TemplateEditor.h"

#include "report/TablePrinter.h"

#include <QUndoCommand>
#include <algorithm>
#include <cmath>

namespace report {

// One undo step: the whole template before and after the change.
class TemplateEditor::Step : public QUndoCommand {
public:
    // Whole snapshots turn undo and redo into plain assignments, whatever the change was.
    Step(TemplateEditor& editor, const QString& text, Template before, Template after)
        : QUndoCommand(text), editor_(editor), before_(std::move(before)), after_(std::move(after)) {}

    void undo() override { editor_.document_ = before_; }
    void redo() override { editor_.document_ = after_; }

private:
    TemplateEditor& editor_;
    Template before_;
    Template after_;
};

namespace {

bool isGroupBand(BandKind kind) {
    return kind == BandKind::GroupHeader || kind == BandKind::GroupFooter;
}

// Prefixes for freeName, which appends a number, as in Text1 or Rect2.
QString namePrefix(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Text: return QStringLiteral("Text");
    case ObjectKind::Line: return QStringLiteral("Line");
    case ObjectKind::Rectangle: return QStringLiteral("Rect");
    case ObjectKind::Picture: return QStringLiteral("Picture");
    }
    return {};
}

// In tenths of a millimetre: a text is 30 × 6 mm, and a line is 30 mm long and flat.
QSize defaultSize(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Text: return {300, 60};
    case ObjectKind::Line: return {300, 0};
    case ObjectKind::Rectangle: return {300, 100};
    case ObjectKind::Picture: return {300, 300};
    }
    return {};
}

// The lowest edge of a band's objects.
Length lowestObjectEdge(const Band& band) {
    Length lowest = 0;
    for (const ReportObject& object : band.objects)
        lowest = std::max(lowest, object.box.y() + object.box.height());
    return lowest;
}

// The nesting level of a group: the place of its header among the group headers (the
// outermost is 0). A field without header counts as the innermost group.
int groupLevel(const Template& t, const QString& field) {
    int level = 0;
    for (const Band& band : t.bands) {
        if (band.kind != BandKind::GroupHeader)
            continue;
        if (band.groupField == field)
            return level;
        ++level;
    }
    // With headers for A then B, A is 0, B is 1 and any other field is 2.
    return level;
}

// Where a new band stands: after the bands of the kinds above it. Group headers nest
// inwards towards the data; group footers mirror their headers, innermost first.
std::size_t bandPosition(const Template& t, BandKind kind, const QString& field) {
    // Kinds are ordered as they stand on a page, so a new band goes after every band whose kind is
    // not later than its own. A new group header thus lands after the existing ones and becomes
    // the innermost group.
    const auto after = [&](BandKind k) { return int(k) > int(kind); };
    std::size_t position = 0;
    while (position < t.bands.size() && !after(t.bands[position].kind)) {
        const Band& band = t.bands[position];
        // A new group footer stops before the first footer of an outer group. With headers A then
        // B and a footer for A, a footer for B (level 1) goes before A's footer (level 0).
        if (kind == BandKind::GroupFooter && band.kind == BandKind::GroupFooter
            && groupLevel(t, band.groupField) < groupLevel(t, field))
            break;
        ++position;
    }
    return position;
}

// Other kinds are unique by kind alone; group bands are unique by kind and field.
void refuseDuplicateBand(const Template& t, BandKind kind, const QString& field) {
    for (const Band& band : t.bands) {
        if (band.kind != kind)
            continue;
        if (!isGroupBand(kind))
            throw EditRefused(QStringLiteral("已经有%1带了！").arg(bandCaption(kind)));
        if (band.groupField == field)
            throw EditRefused(QStringLiteral("已经有按“%1”分组的%2带了！").arg(field, bandCaption(kind)));
    }
}

ReportObject makeObject(ObjectKind kind, const QString& name, QRect box) {
    ReportObject object;
    object.kind = kind;
    object.name = name;
    object.box = box;
    return object;
}

// The box moved and cut to fit the band: no smaller than the smallest object (a line may
// be flat, not a point), no larger than the band and the margins allow, and wholly
// inside them where it fits.
QRect fittedBox(const Template& t, int band, ObjectKind kind, QRect box) {
    // The limits are raised to kMinObjectSize so that std::clamp always gets lo ≤ hi, even when a
    // page or band is smaller than the smallest object.
    const Length maxWidth = std::max(printableWidth(t.page), kMinObjectSize);
    const Length maxHeight = std::max(t.bands[band].height, kMinObjectSize);
    Length width = std::clamp(box.width(), kind == ObjectKind::Line ? 0 : kMinObjectSize, maxWidth);
    Length height = std::clamp(box.height(), kind == ObjectKind::Line ? 0 : kMinObjectSize, maxHeight);
    // A line below the minimum both ways gets the minimum along its longer side, so it stays a
    // line and not a point.
    if (kind == ObjectKind::Line && width < kMinObjectSize && height < kMinObjectSize)
        (width >= height ? width : height) = kMinObjectSize;
    // The box is moved inside the band and the printable width, or to 0 if it fills them. With
    // printable width 1900, width 300 and x 1800, x becomes 1600.
    const Length x = std::clamp(box.x(), 0, std::max(0, printableWidth(t.page) - width));
    const Length y = std::clamp(box.y(), 0, std::max(0, t.bands[band].height - height));
    return QRect(x, y, width, height);
}

} // namespace

Length snapped(Length value) {
    // Rounds to the nearest multiple of kGrid; std::lround rounds halves away from zero, so 1.5
    // grids gives 2.
    return Length(std::lround(double(value) / kGrid)) * kGrid;
}

// Returns the grid line strictly beyond value in the direction. With grid g, 2.5g goes to 3g up
// and 2g down, and 3g goes to 4g up and 2g down. std::floor keeps this right for negative values.
Length nextGridLine(Length value, int direction) {
    const Length below = Length(std::floor(double(value) / kGrid)) * kGrid;
    if (direction > 0)
        return below + kGrid;
    return below == value ? value - kGrid : below;
}

QSize paperSize(const PageSetup& page) {
    QSize size(page.width, page.height);
    // A paper code overrides width and height, with millimetres turned into tenths; codes that
    // pageSizeOfPaperCode does not list give A4.
    if (page.paperCode != 0) {
        const QSizeF mm = pageSizeOfPaperCode(page.paperCode).size(QPageSize::Millimeter);
        size = QSize(qRound(mm.width() * 10), qRound(mm.height() * 10));
    }
    return page.orientation == QPageLayout::Landscape ? size.transposed() : size;
}

Length printableWidth(const PageSetup& page) {
    return paperSize(page).width() - page.leftMargin - page.rightMargin;
}

QString bandCaption(BandKind kind) {
    switch (kind) {
    case BandKind::ReportTitle: return QStringLiteral("报表标题");
    case BandKind::PageHeader: return QStringLiteral("页眉");
    case BandKind::ColumnHeader: return QStringLiteral("列标题");
    case BandKind::GroupHeader: return QStringLiteral("分组头");
    case BandKind::MasterData: return QStringLiteral("主数据");
    case BandKind::GroupFooter: return QStringLiteral("分组尾");
    case BandKind::Summary: return QStringLiteral("报表汇总");
    case BandKind::PageFooter: return QStringLiteral("页脚");
    }
    return {};
}

Template newTemplate() {
    Template t;
    // The default page setup: A4 portrait less 10 mm margins, the width the title and footer span.
    const Length width = printableWidth(t.page);
    ReportObject title = makeObject(ObjectKind::Text, QStringLiteral("Text1"), QRect(0, 50, width, 100));
    title.text = QStringLiteral("报表标题");
    title.fontFamily = QStringLiteral("黑体");
    title.fontSize = 16;
    title.bold = true;
    title.alignment = Qt::AlignCenter;
    ReportObject footer = makeObject(ObjectKind::Text, QStringLiteral("Text2"), QRect(0, 0, width, 60));
    footer.text = QStringLiteral("第[PAGE#]页，共[TOTALPAGES#]页");
    footer.alignment = Qt::AlignCenter;

    const auto band = [](BandKind kind, Length height, std::vector<ReportObject> objects = {}) {
        Band b;
        b.kind = kind;
        b.height = height;
        b.objects = std::move(objects);
        return b;
    };
    // Bands are listed in page order, the order bandPosition relies on.
    t.bands = {band(BandKind::ReportTitle, 200, {title}), band(BandKind::ColumnHeader, 60),
               band(BandKind::MasterData, 60), band(BandKind::Summary, 60),
               band(BandKind::PageFooter, 60, {footer})};
    return t;
}

TemplateEditor::TemplateEditor(Template document) : document_(std::move(document)) {}

// The change works on a copy, so a change that throws leaves document_ untouched, and a change
// that alters nothing adds no undo step.
void TemplateEditor::edit(const QString& text, const std::function<void(Template&)>& change) {
    Template changed = document_;
    change(changed);
    if (changed == document_)
        return;
    // push calls the Step's redo, which installs the changed template.
    undoStack_.push(new Step(*this, text, document_, std::move(changed)));
}

ObjectPlace TemplateEditor::find(const QString& name) const {
    for (std::size_t b = 0; b < document_.bands.size(); ++b) {
        const std::vector<ReportObject>& objects = document_.bands[b].objects;
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (objects[i].name == name)
                return {int(b), int(i)};
    }
    // A default ObjectPlace is returned when no object in any band has the name.
    return {};
}

const ReportObject& TemplateEditor::object(const QString& name) const {
    const ObjectPlace place = find(name);
    if (!place.found())
        throw EditRefused(QStringLiteral("没有对象“%1”！").arg(name));
    return document_.bands[place.band].objects[place.index];
}

// The place is found in document_ but used in t. This holds only while t still has document_'s
// bands and objects, as at the start of each edit lambda.
ReportObject& TemplateEditor::objectIn(Template& t, const QString& name) const {
    const ObjectPlace place = find(name);
    if (!place.found())
        throw EditRefused(QStringLiteral("没有对象“%1”！").arg(name));
    return t.bands[place.band].objects[place.index];
}

void TemplateEditor::checkBand(int band) const {
    if (band < 0 || band >= int(document_.bands.size()))
        throw EditRefused(QStringLiteral("请先添加报表带！"));
}

// Returns the lowest number not used in any band: with Text1 and Text3 taken, Text2.
QString TemplateEditor::freeName(ObjectKind kind) const {
    const QString prefix = namePrefix(kind);
    for (int number = 1;; ++number) {
        const QString name = prefix + QString::number(number);
        if (!find(name).found())
            return name;
    }
}

// Puts a new object on the band's top row, right of the objects whose top lies within the first
// two grid lines. nextGridLine(right - 1, +1) is the first grid line at or after right, and 0 for
// an empty row. An object that would pass the printable width starts at 0.
QPoint TemplateEditor::freePlace(int band, QSize size) const {
    Length right = 0;
    for (const ReportObject& object : document_.bands[band].objects)
        if (object.box.y() < kGrid * 2)
            right = std::max(right, object.box.x() + object.box.width());
    const Length x = nextGridLine(right - 1, +1);
    return QPoint(x + size.width() <= printableWidth(document_.page) ? x : 0, 0);
}

QString TemplateEditor::addObject(int band, ObjectKind kind) {
    checkBand(band);
    const QSize size = defaultSize(kind);
    // Name and size are fixed before the edit, so the returned name is the one the object gets.
    const QString name = freeName(kind);
    edit(QStringLiteral("添加对象"), [&](Template& t) {
        ReportObject object = makeObject(kind, name, QRect(freePlace(band, size), size));
        object.box = fittedBox(t, band, object.kind, object.box);
        if (kind == ObjectKind::Text)
            object.text = QStringLiteral("文本");
        t.bands[band].objects.push_back(object);
    });
    return name;
}

QString TemplateEditor::addText(int band, const QString& text) {
    checkBand(band);
    const QSize size = defaultSize(ObjectKind::Text);
    const QString name = freeName(ObjectKind::Text);
    edit(QStringLiteral("插入字段"), [&](Template& t) {
        ReportObject object = makeObject(ObjectKind::Text, name, QRect(freePlace(band, size), size));
        object.box = fittedBox(t, band, object.kind, object.box);
        object.text = text;
        t.bands[band].objects.push_back(object);
    });
    return name;
}

void TemplateEditor::deleteObject(const QString& name) {
    const ObjectPlace place = find(name);
    // An unknown name is ignored rather than refused.
    if (!place.found())
        return;
    edit(QStringLiteral("删除对象"), [&](Template& t) {
        std::vector<ReportObject>& objects = t.bands[place.band].objects;
        objects.erase(objects.begin() + place.index);
    });
}

void TemplateEditor::moveObject(const QString& name, int band, QPoint topLeft) {
    checkBand(band);
    const ObjectPlace from = find(name);
    // object throws EditRefused for an unknown name before any edit starts.
    ReportObject moved = object(name);
    // Only the top-left corner snaps; fittedBox then fits the kept size to the target band.
    moved.box.moveTopLeft(QPoint(snapped(topLeft.x()), snapped(topLeft.y())));
    edit(QStringLiteral("移动对象"), [&](Template& t) {
        moved.box = fittedBox(t, band, moved.kind, moved.box);
        if (from.band == band) {
            // Within its band the object keeps its index and so its place in the band's order;
            // moved to another band, it goes last.
            t.bands[band].objects[from.index] = moved;
            return;
        }
        std::vector<ReportObject>& source = t.bands[from.band].objects;
        source.erase(source.begin() + from.index);
        t.bands[band].objects.push_back(moved);
    });
}

void TemplateEditor::stepObject(const QString& name, int dx, int dy) {
    const int band = find(name).band;
    edit(QStringLiteral("移动对象"), [&](Template& t) {
        ReportObject& moved = objectIn(t, name);
        QRect box = moved.box;
        // One grid line per call, whatever dx's magnitude; an off-grid position first reaches the
        // nearest grid line in that direction.
        if (dx != 0)
            box.moveLeft(nextGridLine(box.x(), dx));
        if (dy != 0)
            box.moveTop(nextGridLine(box.y(), dy));
        moved.box = fittedBox(t, band, moved.kind, box);
    });
}

void TemplateEditor::stepObjectSize(const QString& name, int dx, int dy) {
    const int band = find(name).band;
    edit(QStringLiteral("改变大小"), [&](Template& t) {
        ReportObject& resized = objectIn(t, name);
        QRect box = resized.box;
        // Not below 0 here; fittedBox then raises anything but a line to kMinObjectSize.
        if (dx != 0)
            box.setWidth(std::max(nextGridLine(box.width(), dx), 0));
        if (dy != 0)
            box.setHeight(std::max(nextGridLine(box.height(), dy), 0));
        resized.box = fittedBox(t, band, resized.kind, box);
    });
}

void TemplateEditor::setObjectBox(const QString& name, QRect box) {
    const int band = find(name).band;
    const Length left = snapped(box.x());
    const Length top = snapped(box.y());
    // All four edges snap, not the size, so the right and bottom edges also land on grid lines.
    const QRect onGrid(left, top, snapped(box.x() + box.width()) - left, snapped(box.y() + box.height()) - top);
    edit(QStringLiteral("改变大小"), [&](Template& t) {
        ReportObject& resized = objectIn(t, name);
        resized.box = fittedBox(t, band, resized.kind, onGrid);
    });
}

void TemplateEditor::changeObject(const QString& name, const ReportObject& changed) {
    const ObjectPlace place = find(name);
    // The name is trimmed, must not be empty and must not belong to another object.
    const QString newName = changed.name.trimmed();
    if (newName.isEmpty())
        throw EditRefused(QStringLiteral("对象名称不能为空！"));
    if (newName != name && find(newName).found())
        throw EditRefused(QStringLiteral("对象名称“%1”已经存在！").arg(newName));
    edit(QStringLiteral("修改属性"), [&](Template& t) {
        ReportObject& target = objectIn(t, name);
        const ObjectKind kind = target.kind;
        target = changed;
        // changed may carry any kind, but the object keeps its own.
        target.kind = kind;
        target.name = newName;
        target.box = fittedBox(t, place.band, kind, changed.box);
    });
}

void TemplateEditor::setPage(const PageSetup& page) {
    // Refuses margins that leave less printable width than the smallest object or less height than
    // the lowest band.
    if (printableWidth(page) < kMinObjectSize
        || paperSize(page).height() - page.topMargin - page.bottomMargin < kMinBandHeight)
        throw EditRefused(QStringLiteral("页边距太宽，纸上没有可打印的地方！"));
    edit(QStringLiteral("页面设置"), [&](Template& t) { t.page = page; });
}

int TemplateEditor::addBand(BandKind kind, const QString& groupField) {
    // Only group bands keep a field, trimmed; other kinds ignore groupField.
    const QString field = isGroupBand(kind) ? groupField.trimmed() : QString();
    if (isGroupBand(kind) && field.isEmpty())
        throw EditRefused(QStringLiteral("%1带需要分组字段！").arg(bandCaption(kind)));
    refuseDuplicateBand(document_, kind, field);
    // The position is computed on document_, which the lambda's copy equals, and it is also the
    // returned band index.
    const std::size_t position = bandPosition(document_, kind, field);
    edit(QStringLiteral("添加报表带"), [&](Template& t) {
        Band band;
        band.kind = kind;
        band.groupField = field;
        t.bands.insert(t.bands.begin() + position, band);
    });
    return int(position);
}

void TemplateEditor::removeBand(int band) {
    checkBand(band);
    edit(QStringLiteral("删除报表带"), [&](Template& t) { t.bands.erase(t.bands.begin() + band); });
}

void TemplateEditor::setBandHeight(int band, Length height) {
    checkBand(band);
    // The height never drops below kMinBandHeight or the lowest object edge, so no object sticks
    // out of its band. With an object reaching 180 and a lower kMinBandHeight, asking for 100
    // gives 180.
    const Length lowest = std::max(kMinBandHeight, lowestObjectEdge(document_.bands[band]));
    edit(QStringLiteral("改变报表带高度"), [&](Template& t) { t.bands[band].height = std::max(height, lowest); });
}

void TemplateEditor::setBandKeepTogether(int band, bool keepTogether) {
    checkBand(band);
    edit(QStringLiteral("修改报表带"), [&](Template& t) { t.bands[band].keepTogether = keepTogether; });
}

void TemplateEditor::setBandGroupField(int band, const QString& field) {
    checkBand(band);
    const BandKind kind = document_.bands[band].kind;
    // Other bands have no group field, so the call does nothing for them.
    if (!isGroupBand(kind))
        return;
    const QString trimmed = field.trimmed();
    if (trimmed.isEmpty())
        throw EditRefused(QStringLiteral("%1带需要分组字段！").arg(bandCaption(kind)));
    // Checked only when the field changes, since otherwise the band would find itself as a
    // duplicate.
    if (trimmed != document_.bands[band].groupField)
        refuseDuplicateBand(document_, kind, trimmed);
    edit(QStringLiteral("修改报表带"), [&](Template& t) { t.bands[band].groupField = trimmed; });
}

} // namespace report
