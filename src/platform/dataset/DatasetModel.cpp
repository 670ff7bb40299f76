/*
 * Presents a dataset as a Qt table model whose columns are the dataset's visible columns that this
 * grid does not hide, followed by computed columns. rows_ is kept in step with the dataset by
 * turning the dataset's before and after signals into the model's begin and end calls. Edits and
 * moves go through the dataset's moveTo() and edit(), and an sql::Error from them becomes
 * errorOccurred(). Footer texts are cached per model column, and valuesChanged() drops them
 * whenever rows or values change. followSelection() ties a selection model's current row to the
 * dataset's current row both ways, and syncing_ and removingRow_ keep one direction from feeding
 * back into the other.
 */
#include "dataset/DatasetModel.h"

#include <QItemSelectionModel>

namespace dataset {

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), dataset_(dataset) {
    rebuildColumns();
    rows_ = dataset->recordCount();
    // The reset opened here is closed in datasetReset(), which rebuilds the columns and the row
    // count only after the dataset has finished its reset.
    connect(dataset, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(dataset, &Dataset::reset, this, &DatasetModel::datasetReset);
    // A column change comes with no before signal, so the whole reset runs inside this one
    // handler.
    connect(dataset, &Dataset::columnsChanged, this, [this] {
        beginResetModel();
        rebuildColumns();
        endResetModel();
        valuesChanged();
    });
    connect(dataset, &Dataset::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(dataset, &Dataset::rowInserted, this, [this] {
        // rows_ grows only after the dataset holds the row, so rowCount() agrees with what
        // endInsertRows() announces.
        ++rows_;
        endInsertRows();
        valuesChanged();
    });
    // While a row goes, the view moves its current index off it; that move is the view's
    // own and must not move the dataset (which would post a new row being abandoned).
    connect(dataset, &Dataset::rowAboutToBeRemoved, this, [this](int row) {
        removingRow_ = true;
        beginRemoveRows({}, row, row);
    });
    connect(dataset, &Dataset::rowRemoved, this, [this] {
        --rows_;
        endRemoveRows();
        removingRow_ = false;
        valuesChanged();
    });
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        // The guard keeps index() from being asked for a row the views were never told of, or for
        // column -1 when no column is shown. columnCount() - 1 also covers the computed columns.
        if (row >= 0 && row < rows_ && !columns_.empty())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        valuesChanged();
    });
    connect(dataset, &Dataset::currentRowChanged, this, &DatasetModel::currentRowMoved);
    // dataset_ is a QPointer and reads as null from here on, so the views are reset to an empty
    // grid.
    connect(dataset, &QObject::destroyed, this, [this] {
        beginResetModel();
        columns_.clear();
        rows_ = 0;
        endResetModel();
    });
}

// Names are compared upper-case, so hiding ignores case. For example, with ID visible, NAME
// invisible, PRICE visible and hidden_ holding "ID", columns_ becomes {2}.
void DatasetModel::rebuildColumns() {
    columns_.clear();
    if (!dataset_)
        return;
    for (int c = 0; c < dataset_->columnCount(); ++c)
        if (dataset_->column(c).isVisible() && !hidden_.contains(dataset_->column(c).name().toUpper()))
            columns_.push_back(c);
}

// This must follow aboutToReset, whose handler opened the reset that endResetModel() closes here.
void DatasetModel::datasetReset() {
    rebuildColumns();
    rows_ = dataset_->recordCount();
    endResetModel();
    valuesChanged();
}

// Footers are recomputed lazily by the next footerText() call after this.
void DatasetModel::valuesChanged() {
    footerTexts_.clear();
    emit footersChanged();
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    // Dataset columns come first, then computed ones. For example, 3 shown columns and 2 computed
    // columns give 5, and model column 3 is computed_[0].
    return parent.isValid() ? 0 : int(columns_.size() + computed_.size());
}

int DatasetModel::datasetColumn(int modelColumn) const {
    return modelColumn >= 0 && modelColumn < int(columns_.size()) ? columns_[modelColumn] : -1;
}

int DatasetModel::computedColumn(int modelColumn) const {
    // With 3 shown columns, model column 4 gives 1, and model column 2 gives -1.
    const int computed = modelColumn - int(columns_.size());
    return computed >= 0 && computed < int(computed_.size()) ? computed : -1;
}

int DatasetModel::modelColumn(const QString& name) const {
    const int column = dataset_ ? dataset_->indexOf(name) : -1;
    // columns_ holds only non-negative indexes, but the column < 0 test still returns -1 for an
    // unknown name without relying on that.
    const auto found = std::find(columns_.begin(), columns_.end(), column);
    return column < 0 || found == columns_.end() ? -1 : int(found - columns_.begin());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    // Computed cells are checked first and bounded by rows_, because the dataset holds nothing for
    // them.
    if (const int computed = computedColumn(index.column()); computed >= 0)
        return index.row() >= 0 && index.row() < rows_ ? computed_[computed].value(index.row(), role) : QVariant();
    const int column = datasetColumn(index.column());
    // While the dataset's controls are disabled the views keep the old row count.
    if (!dataset_ || column < 0 || index.row() < 0 || index.row() >= dataset_->recordCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return dataset_->record(index.row()).displayText(column);
    case Qt::EditRole:
        return dataset_->record(index.row()).text(column);
    case Qt::TextAlignmentRole:
        // The column's horizontal alignment is always combined with vertical centring.
        return int(dataset_->column(column).alignment() | Qt::AlignVCenter);
    case Qt::ForegroundRole: {
        // This early exit skips upper-casing the column name for every cell when no colour has
        // been set.
        if (foregrounds_.isEmpty())
            return {};
        const auto colour = foregrounds_.constFind(dataset_->column(column).name().toUpper());
        return colour == foregrounds_.constEnd() ? QVariant() : QVariant(*colour);
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const int column = datasetColumn(section);
    // Only horizontal display headers come from the dataset or the computed titles. Every other
    // header, such as row numbers, falls back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && column >= 0)
        return dataset_->column(column).displayLabel();
    if (const int computed = computedColumn(section);
        orientation == Qt::Horizontal && role == Qt::DisplayRole && computed >= 0)
        return computed_[computed].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool DatasetModel::isEditable(int modelColumn) const {
    const int column = datasetColumn(modelColumn);
    // Computed columns map to -1 here, so they are never editable. A column must pass the grid's
    // read-only flag, the dataset's canModify(), its own read-only flag and notEditable_.
    if (readOnly_ || column < 0 || !dataset_->canModify())
        return false;
    const Column& c = dataset_->column(column);
    return !c.isReadOnly() && !notEditable_.contains(c.name().toUpper());
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && isEditable(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !isEditable(index.column()))
        return false;
    try {
        // Moving first may post the row being edited. If that post fails, moveTo() returns false
        // or throws, and the new value is not set. The edited row is posted later, when the cursor
        // leaves it.
        if (!dataset_->moveTo(index.row()) || !dataset_->edit())
            return false;
        dataset_->field(datasetColumn(index.column())).setValue(value);
        return true;
    } catch (const sql::Error& error) {
        emit errorOccurred(error.message());
        return false;
    }
}

void DatasetModel::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
}

void DatasetModel::setColumnEditable(const QString& column, bool editable) {
    // No signal is sent, so views see the change when they next ask flags().
    if (editable)
        notEditable_.remove(column.toUpper());
    else
        notEditable_.insert(column.toUpper());
}

void DatasetModel::hideColumn(const QString& column) {
    // A reset is needed because hiding a column shifts the model column numbers of every column
    // after it, including computed ones.
    beginResetModel();
    hidden_.insert(column.toUpper());
    rebuildColumns();
    endResetModel();
}

void DatasetModel::setForeground(const QString& column, const QColor& color) {
    foregrounds_.insert(column.toUpper(), color);
    // Only the dataset columns are refreshed, since computed columns answer ForegroundRole
    // themselves.
    if (rows_ > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1), {Qt::ForegroundRole});
}

void DatasetModel::addComputedColumn(const QString& title, ComputedValue value) {
    // The new column goes after every existing column, so its model index is the current count.
    const int column = columnCount();
    beginInsertColumns({}, column, column);
    computed_.push_back({title, std::move(value)});
    endInsertColumns();
}

void DatasetModel::refreshComputedColumns() {
    // The range runs from the first computed column, at columns_.size(), to the last column.
    if (rows_ > 0 && !computed_.empty())
        emit dataChanged(index(0, int(columns_.size())), index(rows_ - 1, columnCount() - 1));
}

void DatasetModel::setFooter(const QString& column, const Footer& footer) {
    footers_.insert(column.toUpper(), footer);
    valuesChanged();
}

QString DatasetModel::footerText(int modelColumn) const {
    // Computed columns map to -1, so they never have a footer.
    const int column = datasetColumn(modelColumn);
    if (column < 0)
        return QString();
    const auto cached = footerTexts_.constFind(modelColumn);
    if (cached != footerTexts_.constEnd())
        return *cached;
    // A column with no footer gets a default Footer of kind None, and its empty text is cached
    // like any other.
    const Footer footer = footers_.value(dataset_->column(column).name().toUpper());
    QString text;
    switch (footer.kind) {
    case Footer::Kind::None:
        break;
    case Footer::Kind::Text:
        text = footer.text;
        break;
    case Footer::Kind::Count:
        // This counts the dataset's records, not rows_.
        text = QString::number(dataset_->recordCount());
        break;
    case Footer::Kind::Sum:
        text = sumText(footer);
        break;
    }
    footerTexts_.insert(modelColumn, text);
    return text;
}

// Adds what reads as a number; a cell that holds words adds nothing.
QString DatasetModel::sumText(const Footer& footer) const {
    // The summed column is looked up by name and may differ from the column the footer stands
    // under. An unknown name gives an empty text.
    const int column = dataset_->indexOf(footer.column);
    if (column < 0)
        return QString();
    text::Decimal sum;
    // A number column adds its values as they are held, without a round trip through text.
    const bool numeric = dataset_->column(column).isNumeric();
    for (int row = 0; row < dataset_->recordCount(); ++row) {
        const Record record = dataset_->record(row);
        if (numeric)
            sum += record.decimal(column);
        else if (const auto value = text::Decimal::parse(record.text(column)))
            sum += *value;
    }
    // For example, the texts "12.5", "abc" and "3" in a text column sum to 15.5, shown through the
    // display format when the column has one.
    const QString& format = dataset_->column(column).displayFormat();
    return format.isEmpty() ? sum.toString() : sum.format(format);
}

QModelIndex DatasetModel::currentIndex(int modelColumn) const {
    // Comparing against rows_ keeps the index within the rows the views know.
    if (!dataset_ || dataset_->row() < 0 || dataset_->row() >= rows_)
        return {};
    return index(dataset_->row(), modelColumn);
}

bool DatasetModel::setCurrentIndex(const QModelIndex& index) {
    if (!index.isValid() || !dataset_)
        return false;
    try {
        return dataset_->moveTo(index.row());
    } catch (const sql::Error& error) {
        emit errorOccurred(error.message());
        return false;
    }
}

void DatasetModel::followSelection(QItemSelectionModel* selection) {
    // Only one selection model is followed at a time. Connecting a new one drops the old one's
    // connections, and the view is then placed on the dataset's row at once.
    if (selection_)
        disconnect(selection_, nullptr, this, nullptr);
    selection_ = selection;
    connect(selection, &QItemSelectionModel::currentChanged, this, &DatasetModel::viewCurrentChanged);
    currentRowMoved(dataset_ ? dataset_->row() : -1);
}

void DatasetModel::viewCurrentChanged(const QModelIndex& current) {
    // syncing_ means the change came from currentRowMoved() itself. A current index on the row the
    // dataset is already on needs no move.
    if (syncing_ || removingRow_ || !current.isValid() || !dataset_ || current.row() == dataset_->row())
        return;
    if (!setCurrentIndex(current))
        currentRowMoved(dataset_->row());  // the view goes back to the row that could not be left
}

void DatasetModel::currentRowMoved(int row) {
    if (syncing_ || !selection_)
        return;
    // syncing_ stops the view's currentChanged, which setCurrentIndex() triggers, from moving the
    // dataset back.
    syncing_ = true;
    const QModelIndex viewCurrent = selection_->currentIndex();
    // The view keeps its column. For example, with the view at (2, 3) and the dataset moving to
    // row 5, the view goes to (5, 3) with the whole row selected.
    const int column = viewCurrent.isValid() ? viewCurrent.column() : 0;
    // With no current dataset row, or nothing shown, the view has no current index.
    if (row < 0 || row >= rows_ || columns_.empty())
        selection_->clearCurrentIndex();
    else if (viewCurrent.row() != row)
        selection_->setCurrentIndex(index(row, column),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_ = false;
}

} // namespace dataset
