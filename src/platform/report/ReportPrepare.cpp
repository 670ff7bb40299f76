#include "report/Report.h"

#include "dataset/Dataset.h"
#include "report/PrintError.h"
#include "report/ReportValues.h"
#include "report/TablePrinter.h"

#include <QDir>
#include <QHash>
#include <algorithm>
#include <unordered_map>

namespace report {
namespace {

// The texts of a band's objects, parsed once for the whole report.
struct BandTexts {
    std::vector<ParsedText> texts;  // by object; empty for objects without text
    std::vector<bool> usesTotalPages;
};

// A grouping level: its header and footer (either may be missing) and the rows of the
// group being printed.
struct Group {
    QString field;
    int column = -1;
    const Band* header = nullptr;
    const Band* footer = nullptr;
    int firstRow = 0;
};

// A text that names the page count, evaluated again once the pages are all laid out.
struct PendingTotal {
    int page = 0;
    std::size_t item = 0;
    const ParsedText* text = nullptr;
    Scope scope;
};

QPageLayout pageLayoutOf(const PageSetup& setup) {
    const QPageSize size = setup.paperCode == 0
                               ? QPageSize(QSizeF(setup.width / 10.0, setup.height / 10.0), QPageSize::Millimeter,
                                           QString(), QPageSize::ExactMatch)
                               : pageSizeOfPaperCode(setup.paperCode);
    const QMarginsF margins(setup.leftMargin / 10.0, setup.topMargin / 10.0, setup.rightMargin / 10.0,
                            setup.bottomMargin / 10.0);
    return QPageLayout(size, setup.orientation, margins, QPageLayout::Millimeter);
}

// The paper's height in tenths of a millimetre, turned as the layout says.
Length paperHeightOf(const QPageLayout& layout) {
    return Length(qRound(layout.fullRect(QPageLayout::Millimeter).height() * 10));
}

// Walks the data rows and fills pages with the template's bands.
class Pager {
public:
    Pager(const Template& report, const DataSources& data)
        : report_(report), data_(data), values_(data), layout_(pageLayoutOf(report.page)) {
        findBands();
        rowCount_ = data.rows ? data.rows->recordCount() : 0;
        bottom_ = paperHeightOf(layout_) - report.page.bottomMargin - (pageFooter_ ? pageFooter_->height : 0);
    }

    PreparedReport run();

private:
    void findBands();
    const Band* bandOf(BandKind kind) const;
    Group& groupOn(const QString& field);
    void printRows();
    int firstChangedGroup(int row) const;
    void openGroups(int from, int row);
    void closeGroups(int from, int endRow);
    int endOfGroup(int level, int row) const;
    QString groupKey(int level, int row) const;

    void startPage();
    void finishPage();
    void placeFixed(const Band* band, const Scope& scope);
    void place(const Band* band, const Scope& scope);
    void placeCut(const Band& band, const Scope& scope);
    void emitBand(const Band& band, Length top, const Scope& scope, Length sliceTop, Length sliceEnd);
    PageItem itemOf(const ReportObject& object, const BandTexts& texts, std::size_t index, Length top,
                    const Scope& scope);
    QImage pictureOf(const ReportObject& object, const Scope& scope);
    QImage pictureFile(const QString& name);
    const BandTexts& textsOf(const Band& band);
    Scope allRows() const;
    void fillInTotalPages();

    const Template& report_;
    const DataSources& data_;
    ReportValues values_;
    PreparedReport prepared_;
    QPageLayout layout_;
    const Band* title_ = nullptr;
    const Band* pageHeader_ = nullptr;
    const Band* columnHeader_ = nullptr;
    const Band* masterData_ = nullptr;
    const Band* summary_ = nullptr;
    const Band* pageFooter_ = nullptr;
    std::vector<Group> groups_;
    std::unordered_map<const Band*, BandTexts> texts_;
    QHash<QString, QImage> pictures_;
    std::vector<PendingTotal> pendingTotals_;

    int rowCount_ = 0;
    Length bottom_ = 0;     // where the page footer begins
    Length y_ = 0;          // the top of the next band on the current page
    Length freshTop_ = 0;   // the top of the first band after the page's headers
    Scope current_;         // all rows, at the row being printed: for the page's headers and footer
};

PreparedReport Pager::run() {
    prepared_.pageLayout = layout_;
    current_ = allRows();
    current_.row = rowCount_ > 0 ? 0 : -1;
    startPage();
    printRows();
    if (summary_) {
        Scope scope = allRows();
        scope.row = rowCount_ - 1;
        place(summary_, scope);
    }
    finishPage();
    fillInTotalPages();
    return std::move(prepared_);
}

void Pager::findBands() {
    title_ = bandOf(BandKind::ReportTitle);
    pageHeader_ = bandOf(BandKind::PageHeader);
    columnHeader_ = bandOf(BandKind::ColumnHeader);
    masterData_ = bandOf(BandKind::MasterData);
    summary_ = bandOf(BandKind::Summary);
    pageFooter_ = bandOf(BandKind::PageFooter);
    for (const Band& band : report_.bands) {
        if (band.kind == BandKind::GroupHeader)
            groupOn(band.groupField).header = &band;
        else if (band.kind == BandKind::GroupFooter)
            groupOn(band.groupField).footer = &band;
    }
}

const Band* Pager::bandOf(BandKind kind) const {
    const auto found =
        std::find_if(report_.bands.begin(), report_.bands.end(), [kind](const Band& band) { return band.kind == kind; });
    return found == report_.bands.end() ? nullptr : &*found;
}

// The group of a field, added after the others (inner) when it is new.
Group& Pager::groupOn(const QString& field) {
    for (Group& group : groups_)
        if (group.field.compare(field, Qt::CaseInsensitive) == 0)
            return group;
    Group group;
    group.field = field;
    group.column = values_.columnOf(FieldSource::Rows, field);
    if (group.column < 0 && data_.rows)
        throw PrintError(QStringLiteral("报表按“%1”分组，数据中却没有这个字段。").arg(field));
    groups_.push_back(group);
    return groups_.back();
}

Scope Pager::allRows() const {
    Scope scope;
    scope.endRow = rowCount_;
    return scope;
}

void Pager::printRows() {
    for (int row = 0; row < rowCount_; ++row) {
        const int changed = firstChangedGroup(row);
        if (row > 0)
            closeGroups(changed, row);
        current_.row = row;
        openGroups(changed, row);
        place(masterData_, current_);
    }
    if (rowCount_ > 0)
        closeGroups(0, rowCount_);
}

// The outermost group whose value changes at the row; the group count when none does.
int Pager::firstChangedGroup(int row) const {
    if (row == 0)
        return 0;
    for (int level = 0; level < int(groups_.size()); ++level)
        if (groupKey(level, row) != groupKey(level, row - 1))
            return level;
    return int(groups_.size());
}

QString Pager::groupKey(int level, int row) const {
    return data_.rows->record(row).text(groups_[level].column);
}

int Pager::endOfGroup(int level, int row) const {
    int end = row + 1;
    while (end < rowCount_ && firstChangedGroup(end) > level)
        ++end;
    return end;
}

void Pager::openGroups(int from, int row) {
    for (int level = from; level < int(groups_.size()); ++level) {
        Group& group = groups_[level];
        group.firstRow = row;
        Scope scope;
        scope.row = row;
        scope.firstRow = row;
        scope.endRow = endOfGroup(level, row);
        place(group.header, scope);
    }
}

// Group footers from the innermost group out to the level, over the rows before endRow.
void Pager::closeGroups(int from, int endRow) {
    for (int level = int(groups_.size()) - 1; level >= from; --level) {
        Scope scope;
        scope.row = endRow - 1;
        scope.firstRow = groups_[level].firstRow;
        scope.endRow = endRow;
        place(groups_[level].footer, scope);
    }
}

void Pager::startPage() {
    prepared_.pages.emplace_back();
    y_ = report_.page.topMargin;
    if (prepared_.pages.size() == 1)
        placeFixed(title_, current_);
    placeFixed(pageHeader_, current_);
    placeFixed(columnHeader_, current_);
    freshTop_ = y_;
    if (freshTop_ >= bottom_)
        throw PrintError(QStringLiteral("报表的页眉和页脚占满了整页，没有地方打印数据。"));
}

void Pager::finishPage() {
    if (pageFooter_)
        emitBand(*pageFooter_, bottom_, current_, 0, pageFooter_->height);
}

// A band of the page's head, at its place whatever its height.
void Pager::placeFixed(const Band* band, const Scope& scope) {
    if (!band)
        return;
    emitBand(*band, y_, scope, 0, band->height);
    y_ += band->height;
}

void Pager::place(const Band* band, const Scope& scope) {
    if (!band)
        return;
    const bool fitsHere = y_ + band->height <= bottom_;
    const bool fitsOnAFreshPage = freshTop_ + band->height <= bottom_;
    if (!fitsHere && band->keepTogether && y_ > freshTop_ && fitsOnAFreshPage) {
        finishPage();
        startPage();
    }
    if (y_ + band->height <= bottom_) {
        emitBand(*band, y_, scope, 0, band->height);
        y_ += band->height;
        return;
    }
    placeCut(*band, scope);
}

// Cuts the band at the end of the page and goes on on the next ones. An object goes on
// the page where its top is.
void Pager::placeCut(const Band& band, const Scope& scope) {
    Length done = 0;
    while (done < band.height) {
        if (y_ >= bottom_) {
            finishPage();
            startPage();
        }
        const Length slice = std::min(bottom_ - y_, band.height - done);
        emitBand(band, y_ - done, scope, done, done + slice);
        y_ += slice;
        done += slice;
    }
}

// Puts the band's objects whose top lies in [sliceTop, sliceEnd) on the current page,
// the band's top at the given place; the first slice also takes objects above the band,
// the last one objects below it.
void Pager::emitBand(const Band& band, Length top, const Scope& scope, Length sliceTop, Length sliceEnd) {
    const BandTexts& texts = textsOf(band);
    Scope onPage = scope;
    onPage.page = int(prepared_.pages.size());
    PreparedPage& page = prepared_.pages.back();
    for (std::size_t i = 0; i < band.objects.size(); ++i) {
        const ReportObject& object = band.objects[i];
        const Length objectTop = object.box.y();
        if ((sliceTop > 0 && objectTop < sliceTop) || (sliceEnd < band.height && objectTop >= sliceEnd))
            continue;
        page.items.push_back(itemOf(object, texts, i, top, onPage));
        if (texts.usesTotalPages[i])
            pendingTotals_.push_back({onPage.page - 1, page.items.size() - 1, &texts.texts[i], onPage});
        if (band.kind == BandKind::ReportTitle && object.kind == ObjectKind::Text && prepared_.title.isEmpty())
            prepared_.title = page.items.back().text;
    }
}

PageItem Pager::itemOf(const ReportObject& object, const BandTexts& texts, std::size_t index, Length top,
                       const Scope& scope) {
    PageItem item;
    item.kind = object.kind;
    item.box = object.box.translated(report_.page.leftMargin, top);
    item.lineWidth = object.lineWidth;
    item.fill = object.fill;
    switch (object.kind) {
    case ObjectKind::Text:
        item.text = values_.text(texts.texts[index], scope, 0);
        item.fontFamily = installedFamily(object.fontFamily);
        item.fontSize = object.fontSize;
        item.bold = object.bold;
        item.italic = object.italic;
        item.alignment = object.alignment;
        item.wordWrap = object.wordWrap;
        item.frame = object.frame;
        break;
    case ObjectKind::Picture:
        item.picture = pictureOf(object, scope);
        break;
    case ObjectKind::Line:
    case ObjectKind::Rectangle:
        break;
    }
    return item;
}

// A picture field holds the picture's file name.
QImage Pager::pictureOf(const ReportObject& object, const Scope& scope) {
    if (object.pictureField.isEmpty())
        return pictureFile(object.pictureFile);
    const Expression field = parseExpression(object.pictureField);
    if (field.kind != Expression::Kind::Field)
        return QImage();
    return pictureFile(values_.fieldText(field.source, field.field, scope));
}

QImage Pager::pictureFile(const QString& name) {
    if (name.trimmed().isEmpty())
        return QImage();
    const QString path = QDir(data_.pictureFolder).absoluteFilePath(name.trimmed());
    const auto found = pictures_.constFind(path);
    if (found != pictures_.constEnd())
        return *found;
    const QImage picture(path);
    pictures_.insert(path, picture);
    return picture;
}

const BandTexts& Pager::textsOf(const Band& band) {
    const auto found = texts_.find(&band);
    if (found != texts_.end())
        return found->second;
    BandTexts texts;
    for (const ReportObject& object : band.objects) {
        const bool isText = object.kind == ObjectKind::Text;
        texts.texts.push_back(isText ? parseText(object.text) : ParsedText{});
        texts.usesTotalPages.push_back(ReportValues::usesTotalPages(texts.texts.back()));
    }
    return texts_.emplace(&band, std::move(texts)).first->second;
}

void Pager::fillInTotalPages() {
    const int total = prepared_.pageCount();
    for (const PendingTotal& pending : pendingTotals_)
        prepared_.pages[pending.page].items[pending.item].text = values_.text(*pending.text, pending.scope, total);
}

} // namespace

PreparedReport prepareReport(const Template& report, const DataSources& data) {
    return Pager(report, data).run();
}

QStringList PreparedReport::pageTexts(int page) const {
    std::vector<const PageItem*> texts;
    for (const PageItem& item : pages.at(page).items)
        if (item.kind == ObjectKind::Text)
            texts.push_back(&item);
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) {
        return std::pair(a->box.top(), a->box.left()) < std::pair(b->box.top(), b->box.left());
    });
    QStringList result;
    for (const PageItem* item : texts)
        result << item->text;
    return result;
}

} // namespace report
