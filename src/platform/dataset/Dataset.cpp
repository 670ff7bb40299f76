/*
 * Loads the rows of a statement, or builds an in-memory table, into per-column stores indexed by
 * slot, and keeps a cursor, a filter, a sort order and editing over them. Loading runs
 * statementWithRowid, setUpColumns, readRows and install in turn. The stores and slots_ grow
 * together, one slot per row. order_ lists the live slots in statement and insertion order, and
 * rows_ is order_ after filter and sort, so a row number reaches its slot through rows_. Editing
 * changes the current slot's cells in place, with editBefore_ keeping the values to restore, and
 * post() hands the row to the write-back methods. View signals pass through notifyViews, so
 * disableControls() can hold them back.
 */
#include "dataset/Dataset.h"

#include "sql/Query.h"
#include "sql/Transaction.h"
#include "text/Gbk.h"

#include <QRegularExpression>
#include <algorithm>
#include <numeric>

namespace dataset {

using detail::Cell;
using detail::StoreKind;

namespace {

// "select * from T ..." over one table gets the rowid read alongside, as its first
// column, so that every row can be written back by identity. (A union would get it in
// its first part only.)
std::optional<QString> statementWithRowid(const QString& statement) {
    // The tail after the table name must be a where, an order, a semicolon or the end of the text.
    // Joins, group by and comma lists of tables therefore get no rowid.
    static const QRegularExpression singleTableSelect(
        QStringLiteral(R"(\A(\s*select\s+)\*(\s+from\s+[A-Za-z_][A-Za-z0-9_]*\s*(?:where\b|order\b|;|\z)))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression unionWord(QStringLiteral(R"(\bunion\b)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = singleTableSelect.match(statement);
    // No match means the statement runs unchanged. The rows then carry rowid 0, and updateTable
    // stays empty.
    if (!match.hasMatch() || unionWord.match(statement).hasMatch())
        return std::nullopt;
    // The '*' is dropped and put back after the rowid: "select * from bm_sp where x" gives "select
    // " + "_rowid_, *" + " from bm_sp where x".
    return match.captured(1) + QStringLiteral("_rowid_, *") + statement.mid(match.capturedEnd(1) + 1);
}

// Counts a surrogate pair once by skipping its low half: "a😀" holds three UTF-16 units and counts
// 2.
int codePointCount(const QString& text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate())
            ++count;
    return count;
}

// Steps over a high surrogate and its partner together, so a cut never splits a pair.
// leftCodePoints("ab😀c", 3) ends after the emoji, at 4 units.
QString leftCodePoints(const QString& text, int count) {
    qsizetype end = 0;
    for (int taken = 0; end < text.size() && taken < count; ++taken)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    return text.left(end);
}

} // namespace

// Carried from setUpColumns through readRows, which may still settle or widen types, to install,
// which applies it. info, positions and types have one entry per dataset column.
struct Dataset::ColumnSetup {
    bool followsResult = false;                    // no columns set up in code
    std::vector<std::unique_ptr<Column>> created;  // the new columns when they follow the result
    std::vector<sql::ColumnInfo> info;             // per dataset column: its result column
    std::vector<int> positions;                    // per dataset column: position in the result
    std::vector<sql::FieldType> types;             // per dataset column: type after loading
};

// stores holds one store per dataset column, each with one entry per slot. slotMeta holds one
// entry per slot. updateTable stays empty unless every column is a plain column of the single
// table.
struct Dataset::LoadedRows {
    std::vector<std::unique_ptr<detail::ColumnStore>> stores;
    std::vector<SlotMeta> slotMeta;
    QString updateTable;
};

Dataset::Dataset(QObject* parent) : QObject(parent) {}

Dataset::~Dataset() = default;

// --- where the rows come from

void Dataset::setConnection(sql::Connection* connection) {
    close();
    connection_ = connection;
}

void Dataset::setCommandText(const QString& statement) {
    close();
    commandText_ = statement;
    params_.clear();
}

// Does not close or rerun. The parameters take effect at the next open() or refresh().
void Dataset::setParams(const sql::Params& params) {
    params_ = params;
}

void Dataset::open() {
    if (isOpen())
        return;
    runStatement();
}

void Dataset::refresh() {
    requireOpen();
    // False only when a beforePost handler refused the row being edited. The rows are then left as
    // they are.
    if (!checkBrowseMode())
        return;
    if (inMemory_)
        refilter(false);
    else
        runStatement();
}

// The order matters: the rowid rewrite decides firstColumn, which setUpColumns and readRows use to
// skip result column 0. Defaults are read only after install, because they depend on updateTable_
// and the final column kinds.
void Dataset::runStatement() {
    if (!connection_)
        throw Error(QStringLiteral("数据集没有连接帐套"));
    const std::optional<QString> withRowid = statementWithRowid(commandText_);
    const int firstColumn = withRowid ? 1 : 0;
    sql::Query query(*connection_, withRowid.value_or(commandText_), params_);
    const bool hasRow = query.next();  // a computed column's type is settled by the first row
    ColumnSetup setup = setUpColumns(query.columns(), firstColumn);
    LoadedRows rows = readRows(query, hasRow, firstColumn, setup);
    install(setup, rows);
    readNewRowDefaults();
}

// A new row starts with the defaults its table declares (a stock count of 0), as the
// row the table itself would make; the operator sees them and may change them.
void Dataset::readNewRowDefaults() {
    // Sized to the columns even when nothing is found, so insertRow can walk it by column index.
    newRowDefaults_.assign(columns_.size(), std::nullopt);
    if (!writesToTable())
        return;
    // Only a table that rows are written to has declared defaults. In-memory tables and read-only
    // results keep every entry empty.
    sql::Query declared(*connection_, QStringLiteral("select name, dflt_value from pragma_table_info(:t)"),
                        {{QStringLiteral("t"), updateTable_}});
    while (declared.next()) {
        const QVariant expression = declared.value(1);
        if (expression.isNull())
            continue;
        // Matches by origin name without regard to case. The default expression is evaluated by
        // selecting it, and a null result leaves no default.
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            if (columns_[c]->originName().compare(declared.value(0).toString(), Qt::CaseInsensitive) != 0)
                continue;
            sql::Query value(*connection_, QStringLiteral("select ") + expression.toString());
            if (value.next() && !value.value(0).isNull())
                newRowDefaults_[c] = detail::cellFromStored(kindOf(int(c)), value.value(0));
        }
    }
}

// Builds the mapping from dataset columns to result columns. Because addColumn drops
// result-following columns before adding one, columns_ is either all declared or none, so the
// front column decides the case.
Dataset::ColumnSetup Dataset::setUpColumns(const QList<sql::ColumnInfo>& result, int firstColumn) {
    auto resultPosition = [&](const QString& name) {
        for (int i = firstColumn; i < result.size(); ++i)
            if (result[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    ColumnSetup setup;
    const bool declared = !columns_.empty() && columns_.front()->declared_;
    setup.followsResult = !declared;
    if (declared) {
        for (const auto& column : columns_) {
            // The search starts at firstColumn, so the hidden rowid column can never satisfy a
            // declared column.
            const int position = resultPosition(column->name());
            if (position < 0)
                throw Error(QStringLiteral("查询结果中没有字段“%1”").arg(column->name()));
            setup.positions.push_back(position);
        }
    } else {
        // columns_ still holds the previous result's columns here (install replaces them later),
        // so a new column can take over the settings of an old one with the same name.
        for (int i = firstColumn; i < result.size(); ++i) {
            const sql::ColumnInfo& info = result[i];
            setup.created.emplace_back(new Column(this, int(setup.created.size()), info.name, info.type, info.width));
            if (const int previous = indexOf(info.name); previous >= 0)
                setup.created.back()->copySettingsFrom(*columns_[previous]);
            setup.positions.push_back(i);
        }
    }
    for (std::size_t c = 0; c < setup.positions.size(); ++c) {
        const sql::ColumnInfo& info = result[setup.positions[c]];
        setup.info.push_back(info);
        // A declared type wins. Unknown, from addColumn's default, takes the result's type, which
        // may itself be Unknown for a computed column.
        const sql::FieldType declaredType = declared ? columns_[c]->type_ : sql::FieldType::Unknown;
        setup.types.push_back(declaredType != sql::FieldType::Unknown ? declaredType : info.type);
    }
    return setup;
}

// Fills the stores slot by slot. setup.types may change here, which is why setup is taken by
// reference.
Dataset::LoadedRows Dataset::readRows(sql::Query& query, bool hasRow, int firstColumn, ColumnSetup& setup) const {
    const int count = int(setup.positions.size());
    LoadedRows rows;
    std::vector<bool> undecided(count);  // computed columns without a type yet take their first value's
    for (int c = 0; c < count; ++c) {
        // An Unknown type gets whatever store kindForType gives it until the first non-null value
        // converts the store.
        rows.stores.push_back(detail::makeStore(detail::kindForType(setup.types[c])));
        undecided[c] = setup.types[c] == sql::FieldType::Unknown;
    }
    for (bool more = hasRow; more; more = query.next()) {
        const int slot = int(rows.slotMeta.size());
        // With a rowid column, the slot remembers its rowid. Otherwise 0 marks it as not in the
        // table.
        rows.slotMeta.push_back(SlotMeta{firstColumn ? query.value(0).toLongLong() : 0, false});
        for (int c = 0; c < count; ++c) {
            auto& store = rows.stores[c];
            // Each store grows on every row, null or not, so all stores keep one entry per slot.
            store->appendNull();
            const QVariant stored = query.value(setup.positions[c]);
            if (stored.isNull())
                continue;
            if (undecided[c]) {
                undecided[c] = false;
                // A computed column takes the kind of its first non-null value: a first value of 3
                // makes it an integer column.
                store = detail::convertStore(*store, detail::kindOfStoredValue(stored));
            }
            std::optional<Cell> cell = detail::cellFromStored(store->kind(), stored);
            if (!cell) {
                // A value the column's kind cannot hold: a whole-number column widens to
                // doubles, any other keeps its values as text.
                const bool widen = store->kind() == StoreKind::Integer && stored.typeId() == QMetaType::Double;
                // If a later value then reads 2.5, the store is converted to Float, and values
                // already stored are carried over by convertStore.
                store = detail::convertStore(*store, widen ? StoreKind::Float : StoreKind::Text);
                cell = detail::cellFromStored(store->kind(), stored);
                // Only a column with no source table changes its reported type. A table column
                // keeps its type while its store changes kind.
                if (setup.info[c].table.isEmpty())
                    setup.types[c] = widen ? sql::FieldType::Float : sql::FieldType::Text;
            }
            store->set(slot, *cell);
        }
    }
    for (int c = 0; c < count; ++c) {
        // A column that stayed Unknown, because it had no rows or only nulls, reports the kind its
        // store ended with.
        if (setup.types[c] == sql::FieldType::Unknown) {
            const StoreKind kind = rows.stores[c]->kind();
            setup.types[c] = kind == StoreKind::Integer ? sql::FieldType::Integer
                           : kind == StoreKind::Float   ? sql::FieldType::Float
                                                        : sql::FieldType::Text;
        }
    }
    if (firstColumn) {
        // Written back only when every column is a plain column of the one table.
        const QString table = query.columns().value(0).table;
        const bool plain = std::all_of(setup.info.begin(), setup.info.end(), [&](const sql::ColumnInfo& info) {
            return !table.isEmpty() && info.table.compare(table, Qt::CaseInsensitive) == 0 && !info.originName.isEmpty();
        });
        if (plain)
            rows.updateTable = table;
    }
    return rows;
}

// Applies a finished load. Columns are replaced only when they follow the result, and a width set
// in code (non-zero) is kept over the result's.
void Dataset::install(ColumnSetup& setup, LoadedRows& rows) {
    beginReset();
    if (setup.followsResult)
        columns_ = std::move(setup.created);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        Column& column = *columns_[c];
        const sql::ColumnInfo& info = setup.info[c];
        column.type_ = setup.types[c];
        if (column.width_ == 0)
            column.width_ = info.width;
        column.table_ = info.table;
        column.originName_ = info.originName;
    }
    // Clears before the moves, so stale pending changes, written rowids and edit state never
    // outlive the rows they belonged to.
    clearRows();
    stores_ = std::move(rows.stores);
    slots_ = std::move(rows.slotMeta);
    updateTable_ = rows.updateTable;
    inMemory_ = false;
    // order_ starts as the statement order, slot n for the nth row read.
    order_.resize(slots_.size());
    std::iota(order_.begin(), order_.end(), 0);
    state_ = State::Browse;
    rebuildRows();
    // The cursor lands on the first shown row after filter and sort. On an empty result it is -1
    // with bof and eof set.
    placeCursor(isEmpty() ? -1 : 0, true, isEmpty());
    endReset();
    notifyViews([&] {
        emit currentRowChanged(current_);
        emit stateChanged(state_);
    });
    // Runs after endReset, so an afterScroll handler sees views already reset.
    scrolled();
}

void Dataset::createInMemory() {
    // Closing keeps columns_, which this needs: the in-memory table is built from the columns
    // added in code.
    close();
    if (columns_.empty())
        throw Error(QStringLiteral("内存表没有字段"));
    beginReset();
    for (auto& column : columns_)
        if (column->type_ == sql::FieldType::Unknown)
            column->type_ = sql::FieldType::Text;
    clearRows();
    for (const auto& column : columns_)
        stores_.push_back(detail::makeStore(detail::kindForType(column->type_)));
    inMemory_ = true;
    // Clearing updateTable_ means posts and deletes only change memory.
    updateTable_.clear();
    state_ = State::Browse;
    endReset();
    notifyViews([&] {
        emit currentRowChanged(current_);
        emit stateChanged(state_);
    });
}

void Dataset::close() {
    // Columns stay, so a later open keeps their settings.
    if (!isOpen())
        return;
    beginReset();
    state_ = State::Inactive;
    clearRows();
    endReset();
    notifyViews([&] {
        emit currentRowChanged(current_);
        emit stateChanged(state_);
    });
}

// Resets every piece of row state together, and moves the cursor without signals; callers send
// those after endReset.
void Dataset::clearRows() {
    stores_.clear();
    newRowDefaults_.clear();
    slots_.clear();
    order_.clear();
    rows_.clear();
    pending_.clear();
    writtenRowids_.clear();
    editBefore_.clear();
    modified_ = false;
    placeCursor(-1, true, true);
}

// A new slot always goes to the end, and dropped slots are never reused, so a slot number stays
// valid until the rows are read again.
int Dataset::appendSlot() {
    for (auto& store : stores_)
        store->appendNull();
    slots_.push_back(SlotMeta{});
    return int(slots_.size()) - 1;
}

// --- columns

Column& Dataset::addColumn(const QString& name, sql::FieldType type, int width) {
    // Columns are fixed while open, because the stores are built per column at open or
    // createInMemory.
    if (isOpen())
        throw Error(QStringLiteral("数据集已打开，不能再增加字段“%1”").arg(name));
    // Names are compared without regard to case, so "spbm" and "SPBM" count as the same column.
    if (indexOf(name) >= 0)
        throw Error(QStringLiteral("字段“%1”已经存在").arg(name));
    if (!columns_.empty() && !columns_.front()->declared_)
        columns_.clear();  // columns of an earlier result give way to columns set up in code
    columns_.emplace_back(new Column(this, int(columns_.size()), name, type, width));
    columns_.back()->declared_ = true;
    notifyViews([&] { emit columnsChanged(); });
    return *columns_.back();
}

int Dataset::indexOf(const QString& name) const {
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c]->name().compare(name, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

int Dataset::requireIndex(const QString& name) const {
    const int index = indexOf(name);
    if (index < 0)
        throw Error(QStringLiteral("数据集中没有字段“%1”").arg(name));
    return index;
}

void Dataset::columnSettingsChanged() {
    notifyViews([&] { emit columnsChanged(); });
}

void Dataset::requireOpen() const {
    if (!isOpen())
        throw Error(QStringLiteral("数据集没有打开"));
}

// --- rows and cursor

Record Dataset::record(int row) const {
    // rows_.at throws std::out_of_range for a row outside the shown rows.
    return Record(this, rows_.at(row));
}

Record Dataset::currentRecord() const {
    // On an empty dataset the slot is -1.
    return Record(this, currentSlot());
}

void Dataset::placeCursor(int row, bool bof, bool eof) {
    current_ = row;
    bof_ = bof;
    eof_ = eof;
}

bool Dataset::setCurrent(int row, bool bof, bool eof) {
    // Signals even when the row is unchanged. The return value only tells the caller whether it
    // moved.
    const bool moved = row != current_;
    placeCursor(row, bof, eof);
    notifyViews([&] { emit currentRowChanged(row); });
    return moved;
}

void Dataset::scrolled() {
    if (events_.afterScroll)
        events_.afterScroll(*this);
}

// Browse and Inactive pass at once. An error thrown by post() reaches the caller, and the cursor
// stays.
bool Dataset::checkBrowseMode() {
    if (state_ != State::Edit && state_ != State::Insert)
        return true;
    if (modified_)
        return post();
    cancel();
    return true;
}

void Dataset::first() {
    requireOpen();
    if (!checkBrowseMode())
        return;
    setCurrent(isEmpty() ? -1 : 0, true, isEmpty());
    scrolled();
}

void Dataset::last() {
    requireOpen();
    if (!checkBrowseMode())
        return;
    // On an empty dataset this places the cursor at -1 with bof and eof both set.
    setCurrent(recordCount() - 1, isEmpty(), true);
    scrolled();
}

void Dataset::next() {
    requireOpen();
    if (!checkBrowseMode() || eof_)
        return;
    if (current_ + 1 < recordCount()) {
        setCurrent(current_ + 1, false, false);
        scrolled();
    } else {
        bof_ = false;
        eof_ = true;
    }
}

void Dataset::prior() {
    requireOpen();
    if (!checkBrowseMode() || bof_)
        return;
    if (current_ > 0) {
        setCurrent(current_ - 1, false, false);
        scrolled();
    } else {
        // On the first row, prior() only sets bof. eof stays set only for an empty dataset.
        bof_ = true;
        eof_ = isEmpty();
    }
}

bool Dataset::moveTo(int row) {
    requireOpen();
    if (row < 0 || row >= recordCount())
        return false;
    // Returns at once for the current row, so an edit in progress is neither posted nor cancelled.
    if (row == current_)
        return true;
    // The slot is kept because rows_ may change below, and the same slot must be found again at
    // its new place.
    const int target = rows_[row];
    if (!checkBrowseMode())
        return false;
    // Leaving the row may have moved rows (a cancelled new row, a posted row taking its sort place).
    const auto found = std::find(rows_.begin(), rows_.end(), target);
    if (found == rows_.end())
        return false;
    setCurrent(int(found - rows_.begin()), false, false);
    scrolled();
    return true;
}

bool Dataset::locate(const QString& column, const QVariant& value) {
    requireOpen();
    const int c = requireIndex(column);
    // The value is converted to the column's kind first. A value that cannot be converted matches
    // nothing.
    const std::optional<Cell> wanted = detail::cellFromInput(kindOf(c), value);
    if (!wanted)
        return false;
    // Scans the shown rows in their filtered and sorted order, so the first match in view order
    // wins.
    for (int row = 0; row < recordCount(); ++row)
        if (stores_[c]->get(rows_[row]) == *wanted)
            return moveTo(row);
    return false;
}

// --- filter and sort

void Dataset::setFilterText(const QString& text, const QStringList& columns) {
    // Every name is checked before anything changes, so an unknown column throws and leaves the
    // old filter in place.
    for (const QString& column : columns)
        requireIndex(column);
    filterText_ = text;
    filterColumns_ = columns;
    filter_ = nullptr;
    if (filtered_)
        refilter(false);
}

void Dataset::setFilter(RowFilter filter) {
    filter_ = std::move(filter);
    filterText_.clear();
    filterColumns_.clear();
    if (filtered_)
        refilter(false);
}

void Dataset::setFiltered(bool filtered) {
    if (filtered == filtered_)
        return;
    filtered_ = filtered;
    refilter(false);
}

void Dataset::setIndexFieldNames(const QString& names) {
    // sortColumns throws on an unknown name. The old order is then put back, and the rows are
    // never rebuilt with the bad order.
    const QString previous = indexFieldNames_;
    indexFieldNames_ = names;
    try {
        sortColumns();
    } catch (const Error&) {
        indexFieldNames_ = previous;
        throw;
    }
    refilter(true);
}

// keepCurrentRow keeps the current slot current when it still passes the filter. Otherwise, or
// when false, the cursor goes to the first row.
void Dataset::refilter(bool keepCurrentRow) {
    if (!isOpen() || !checkBrowseMode())
        return;
    const int slot = currentSlot();
    beginReset();
    rebuildRows();
    int row = isEmpty() ? -1 : 0;
    if (keepCurrentRow && slot >= 0) {
        const auto found = std::find(rows_.begin(), rows_.end(), slot);
        if (found != rows_.end())
            row = int(found - rows_.begin());
    }
    // bof is set for row 0 and for -1 (empty); eof only when empty.
    placeCursor(row, row <= 0, isEmpty());
    endReset();
    notifyViews([&] { emit currentRowChanged(current_); });
    scrolled();
}

void Dataset::rebuildRows() {
    rows_.clear();
    rows_.reserve(order_.size());
    std::vector<int> textColumns;
    for (const QString& name : filterColumns_)
        textColumns.push_back(requireIndex(name));
    // A code filter takes precedence over the text filter. With neither set, switching filtering
    // on keeps every row.
    const bool filtering = filtered_ && (filter_ || !textColumns.empty());
    for (const int slot : order_) {
        // Slots of deleted rows stay in the stores but never show.
        if (slots_[slot].deleted)
            continue;
        if (filtering) {
            const bool keep = filter_ ? filter_(Record(this, slot))
                                      : std::any_of(textColumns.begin(), textColumns.end(), [&](int c) {
                                            return stores_[c]->containsText(slot, filterText_);
                                        });
            if (!keep)
                continue;
        }
        rows_.push_back(slot);
    }
    if (!indexFieldNames_.isEmpty()) {
        const std::vector<int> keys = sortColumns();
        // The stable sort keeps rows with equal keys in order_ order. With "SPBM;SPMC", SPMC
        // decides only between rows with the same SPBM.
        std::stable_sort(rows_.begin(), rows_.end(), [&](int a, int b) {
            for (const int c : keys)
                if (const int order = stores_[c]->compare(a, b))
                    return order < 0;
            return false;
        });
    }
}

std::vector<int> Dataset::sortColumns() const {
    std::vector<int> keys;
    // Empty parts and spaces are dropped: "SPBM; SPMC;" gives two keys.
    for (const QString& name : indexFieldNames_.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keys.push_back(requireIndex(name.trimmed()));
    return keys;
}

bool Dataset::slotLess(int slotA, int slotB) const {
    for (const int c : sortColumns())
        if (const int order = stores_[c]->compare(slotA, slotB))
            return order < 0;
    return false;
}

// Moves the posted row to its key's place among the other rows, which are still sorted.
void Dataset::placeSortedRow() {
    const int slot = currentSlot();
    std::vector<int> others = rows_;
    others.erase(others.begin() + current_);
    // upper_bound puts the row after rows with an equal key. With other keys 1, 3, 3, 5 and a
    // posted key of 3, the row goes to position 3.
    const auto place = std::upper_bound(others.begin(), others.end(), slot,
                                        [&](int a, int b) { return slotLess(a, b); });
    const int row = int(place - others.begin());
    // A row already in its place needs no reset.
    if (row == current_)
        return;
    beginReset();
    others.insert(others.begin() + row, slot);
    rows_ = std::move(others);
    placeCursor(row, false, false);
    endReset();
    notifyViews([&] { emit currentRowChanged(current_); });
}

// --- editing

bool Dataset::canModify() const {
    return isOpen() && !readOnly_ && (inMemory_ || writesToTable());
}

void Dataset::requireModifiable() const {
    if (!canModify())
        throw Error(QStringLiteral("数据集是只读的，不能修改"));
}

void Dataset::requireEditing() const {
    if (state_ != State::Edit && state_ != State::Insert)
        throw Error(QStringLiteral("数据集不在编辑或插入状态"));
}

void Dataset::enterState(State state) {
    state_ = state;
    notifyViews([&] { emit stateChanged(state); });
}

bool Dataset::edit() {
    requireOpen();
    if (state_ == State::Edit || state_ == State::Insert)
        return true;
    // edit() on an empty dataset becomes insert(), so a form can start typing into an empty list.
    if (isEmpty())
        return insert();
    requireModifiable();
    if (events_.beforeEdit && !events_.beforeEdit(*this))
        return false;
    // The values kept here serve cancel() and changedColumns(), which decides the columns of an
    // UPDATE.
    editBefore_ = cellsOf(currentSlot());
    modified_ = false;
    enterState(State::Edit);
    return true;
}

bool Dataset::insert() {
    return insertRow(false);
}

bool Dataset::append() {
    return insertRow(true);
}

bool Dataset::insertRow(bool atEnd) {
    requireOpen();
    requireModifiable();
    if (!checkBrowseMode())
        return false;
    if (events_.beforeInsert && !events_.beforeInsert(*this))
        return false;
    // insert() with no current row (empty dataset) behaves like append().
    const bool atCursor = !atEnd && current_ >= 0;
    const int row = atCursor ? current_ : recordCount();
    const int slot = appendSlot();
    // The table's defaults are set before any view learns of the row, so the new row shows them
    // from the start.
    for (std::size_t c = 0; c < newRowDefaults_.size(); ++c)
        if (newRowDefaults_[c])
            stores_[c]->set(slot, *newRowDefaults_[c]);
    if (atCursor)
        order_.insert(std::find(order_.begin(), order_.end(), rows_[current_]), slot);
    else
        order_.push_back(slot);
    // Remembered so that cancel() can return the cursor to where it was.
    rowBeforeInsert_ = current_;
    notifyViews([&] { emit rowAboutToBeInserted(row); });
    // The row goes straight into rows_, bypassing filter and sort, until a post or a refilter
    // places it.
    rows_.insert(rows_.begin() + row, slot);
    notifyViews([&] { emit rowInserted(row); });
    editBefore_.clear();
    modified_ = false;
    enterState(State::Insert);
    setCurrent(row, false, false);
    if (events_.afterInsert)
        events_.afterInsert(*this);
    scrolled();
    return true;
}

Cell Dataset::inputCell(int column, const QVariant& input) const {
    const StoreKind kind = kindOf(column);
    // Money, quantities and days keep two places: a typed third place would be rounded
    // away without a word.
    if (kind == StoreKind::Decimal && input.typeId() == QMetaType::QString
        && text::Decimal::hasMoreThanTwoPlaces(input.toString()))
        throw Error(QStringLiteral("字段“%1”的值“%2”超过两位小数，请输入精确到 0.01 的数值")
                        .arg(columns_[column]->displayLabel(), input.toString()));
    if (const std::optional<Cell> cell = detail::cellFromInput(kind, input))
        return cutToWidth(column, *cell);
    // A failed conversion of a non-decimal kind names "date" for temporal columns and "number" for
    // every other kind.
    const QString what = kind == StoreKind::Temporal ? QStringLiteral("日期") : QStringLiteral("数值");
    throw Error(QStringLiteral("字段“%1”的值“%2”不是有效的%3")
                    .arg(columns_[column]->displayLabel(), input.toString(), what));
}

Cell Dataset::cutToWidth(int column, const Cell& cell) const {
    const Column& c = *columns_[column];
    // Only text cells of a column whose overlong setting is Cut and whose width is positive are
    // shortened.
    if (c.overlongText() != OverlongText::Cut || c.width() <= 0 || !std::holds_alternative<QString>(cell))
        return cell;
    const QString& text = std::get<QString>(cell);
    // The width counts GBK bytes or code points as the column says. With a width of 3 in code
    // points, "ab😀c" becomes "ab😀".
    return c.widthUnit() == WidthUnit::GbkBytes ? text::cutToGbkWidth(text, c.width())
                                                : leftCodePoints(text, c.width());
}

void Dataset::setFieldValue(int column, const QVariant& value) {
    requireOpen();
    requireEditing();
    if (columns_.at(column)->isReadOnly())
        throw Error(QStringLiteral("字段“%1”是只读的，不能修改").arg(columns_[column]->displayLabel()));
    // The value is converted (and possibly cut or refused) before the store changes, so a refused
    // value leaves the cell as it was.
    stores_[column]->set(currentSlot(), inputCell(column, value));
    modified_ = true;
    notifyViews([&] { emit rowChanged(current_); });
    if (events_.fieldChanged)
        events_.fieldChanged(Field(this, column));
}

// Used at post time for columns set to Refuse, so an overlong value can be typed and is stopped
// only when the row is stored. The first overlong column throws.
void Dataset::checkWidths() const {
    const int slot = currentSlot();
    for (const auto& column : columns_) {
        if (column->width() <= 0 || column->overlongText() != OverlongText::Refuse)
            continue;
        const detail::ColumnStore& store = *stores_[column->index()];
        if (store.kind() != StoreKind::Text || store.isNull(slot))
            continue;
        const QString value = store.text(slot);
        const bool bytes = column->widthUnit() == WidthUnit::GbkBytes;
        const int length = bytes ? text::gbkByteLength(value) : codePointCount(value);
        if (length > column->width())
            throw Error(QStringLiteral("字段“%1”的内容超过 %2 个%3")
                            .arg(column->displayLabel())
                            .arg(column->width())
                            .arg(bytes ? QStringLiteral("字节") : QStringLiteral("字符")));
    }
}

std::vector<Cell> Dataset::cellsOf(int slot) const {
    std::vector<Cell> cells;
    cells.reserve(stores_.size());
    for (const auto& store : stores_)
        cells.push_back(store->get(slot));
    return cells;
}

void Dataset::restoreCells(int slot, const std::vector<Cell>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c)
        stores_[c]->set(slot, cells[c]);
}

std::vector<bool> Dataset::changedColumns(int slot) const {
    std::vector<bool> changed(stores_.size(), false);
    for (std::size_t c = 0; c < stores_.size(); ++c)
        changed[c] = editBefore_.empty() || stores_[c]->get(slot) != editBefore_[c];
    return changed;
}

bool Dataset::post() {
    requireOpen();
    if (state_ != State::Edit && state_ != State::Insert)
        return true;
    if (events_.beforePost && !events_.beforePost(*this))
        return false;
    // Checked before anything is written, so a too-long text stops the post with nothing stored
    // and the row still in edit.
    checkWidths();
    const int slot = currentSlot();
    // The state is kept because leaveEditing below sets it to Browse.
    const State posted = state_;
    if (writesToTable()) {
        if (updateMode_ == UpdateMode::Batch)
            recordPendingPost(posted);
        else
            writeImmediately(slot, posted);
    }
    // Reached only when the write did not throw. A refused row stays in Edit or Insert with its
    // values.
    leaveEditing();
    if (!indexFieldNames_.isEmpty())
        placeSortedRow();
    if (events_.afterPost)
        events_.afterPost(*this);
    return true;
}

void Dataset::writeImmediately(int slot, State posted) {
    // The write and alongWrite share this transaction, so what alongWrite writes is committed
    // together with the row.
    sql::Transaction together(*connection_);
    qint64 rowid = slots_[slot].rowid;
    if (posted == State::Insert)
        rowid = writeInsert(slot);
    else
        writeUpdate(slot, changedColumns(slot));
    if (events_.alongWrite)
        events_.alongWrite(*this, posted == State::Insert);
    together.commit();
    // The rowid is recorded only after the commit. A row whose insert failed keeps rowid 0, so its
    // next post inserts it again.
    slots_[slot].rowid = rowid;  // only a row that is stored has its place in the table
}

void Dataset::cancel() {
    if (state_ == State::Edit) {
        restoreCells(currentSlot(), editBefore_);
        notifyViews([&] { emit rowChanged(current_); });
        leaveEditing();
        return;
    }
    if (state_ != State::Insert)
        return;
    // The insert ends before its row goes: a view that reacts to the removal (a grid
    // moving its current cell and storing what it edits) meets a browsing dataset and
    // cannot post the row being thrown away.
    const int slot = currentSlot();
    const int row = current_;
    leaveEditing();
    removeRow(row);
    dropSlot(slot);
    // Returns to the row that was current before the insert. If that row is now past the end, the
    // last row is used, or -1 when empty.
    setCurrent(std::min(rowBeforeInsert_, recordCount() - 1), isEmpty(), isEmpty());
    scrolled();
}

void Dataset::leaveEditing() {
    modified_ = false;
    editBefore_.clear();
    enterState(State::Browse);
}

bool Dataset::deleteRecord() {
    requireOpen();
    if (state_ == State::Insert) {
        cancel();
        return true;
    }
    if (isEmpty())
        throw Error(QStringLiteral("数据集是空的，没有可删除的行"));
    requireModifiable();
    if (events_.beforeDelete && !events_.beforeDelete(*this))
        return false;
    const int slot = currentSlot();
    // An edit in progress is undone first, so the batch record keeps the row's original values.
    if (state_ == State::Edit) {
        restoreCells(slot, editBefore_);
        leaveEditing();
    }
    // In immediate mode the delete is written before the row leaves the list. A refused delete
    // throws with the row still shown.
    if (writesToTable() && updateMode_ == UpdateMode::Immediate)
        writeDelete(slot);
    const int row = current_;
    removeRow(row);
    // In batch mode the slot stays alive for cancelUpdates() to bring back. Otherwise it is
    // dropped for good.
    if (writesToTable() && updateMode_ == UpdateMode::Batch)
        recordPendingDelete(slot);
    else
        dropSlot(slot);
    // The cursor stays on the same row number, or moves to the new last row when the deleted row
    // was last.
    setCurrent(std::min(row, recordCount() - 1), isEmpty(), isEmpty());
    if (events_.afterDelete)
        events_.afterDelete(*this);
    scrolled();
    return true;
}

void Dataset::removeRow(int row) {
    // Brackets the change with signals so a view can update just that row.
    notifyViews([&] { emit rowAboutToBeRemoved(row); });
    rows_.erase(rows_.begin() + row);
    notifyViews([&] { emit rowRemoved(row); });
}

// The slot leaves the dataset for good; its cells stay unused until the rows are read again.
void Dataset::dropSlot(int slot) {
    slots_[slot].deleted = true;
    order_.erase(std::find(order_.begin(), order_.end(), slot));
    // Any pending batch change for the slot goes with it.
    pending_.remove(slot);
}

// --- views

void Dataset::notifyViews(const std::function<void()>& notify) {
    // While controls are disabled, the signal is only recorded as missed. enableControls() later
    // sends one full reset instead.
    if (disabledCount_ > 0)
        viewsStale_ = true;
    else
        notify();
}

void Dataset::beginReset() {
    notifyViews([&] { emit aboutToReset(); });
}

void Dataset::endReset() {
    notifyViews([&] { emit reset(); });
}

void Dataset::disableControls() {
    ++disabledCount_;
}

void Dataset::enableControls() {
    // Ignores unmatched calls. Only the last enable, and only when something was missed, brings
    // the views up to date.
    if (disabledCount_ == 0 || --disabledCount_ > 0 || !viewsStale_)
        return;
    viewsStale_ = false;
    // Emits directly, because the count is already 0, with a reset followed by the cursor and the
    // state.
    emit aboutToReset();
    emit reset();
    emit currentRowChanged(current_);
    emit stateChanged(state_);
}

} // namespace dataset
