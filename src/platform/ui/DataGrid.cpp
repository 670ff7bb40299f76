#include "ui/DataGrid.h"

#include "dataset/DatasetModel.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace ui {

namespace {

// The button's width; the cell's text keeps the rest.
int editButtonWidth(const QRect& cell) {
    return std::min(cell.height() + 4, cell.width() / 2);
}

QRect buttonRectIn(const QRect& cell) {
    const int width = editButtonWidth(cell);
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

// Paints a cell with its ellipsis button; the button's click is the grid's business.
class EditButtonDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem textPart = option;
        textPart.rect.setRight(option.rect.right() - editButtonWidth(option.rect));
        QStyledItemDelegate::paint(painter, textPart, index);
        QStyleOptionButton button;
        button.rect = buttonRectIn(option.rect);
        button.text = QStringLiteral("…");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
    }
};

// A cell that takes one of a few texts: the editor is a list of them.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(QStringList choices, QObject* parent) : QStyledItemDelegate(parent), choices_(std::move(choices)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* list = new QComboBox(parent);
        list->addItems(choices_);
        return list;
    }

private:
    QStringList choices_;
};

} // namespace

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    clickEdit_.setSingleShot(true);
    connect(&clickEdit_, &QTimer::timeout, this, &DataGrid::clickedCellDue);
}

void DataGrid::setDataset(dataset::Dataset* dataset) {
    delete model_;
    model_ = new dataset::DatasetModel(dataset, this);
    setModel(model_);
    model_->followSelection(selectionModel());
    connect(model_, &dataset::DatasetModel::errorOccurred, this,
            [this](const QString& message) {
                ++refusals_;
                ui::fail(this, message);
            });
}

bool DataGrid::moveToNextCell() {
    if (!model_)
        return false;
    const QModelIndex current = currentIndex();
    int row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() + 1 : 0;
    for (; row < model_->rowCount(); ++row, column = 0) {
        for (; column < model_->columnCount(); ++column) {
            // A computed column holds nothing to type into.
            if (!isColumnHidden(column) && model_->datasetColumn(column) >= 0) {
                setCurrentIndex(model_->index(row, column));
                return true;
            }
        }
    }
    return false;
}

void DataGrid::finishEditing() {
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// The view itself waits out a possible double click before it edits a clicked cell,
// and while it waits it opens no editor for a key: the first keys typed right after the
// click were lost. The wait is kept here instead, and a key or a double click ends it.
bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const EditTrigger previous = lastTrigger_;
    lastTrigger_ = trigger;
    clickEdit_.stop();
    if (trigger != SelectedClicked)
        return QTableView::edit(index, trigger, event);
    // The release that ends a double click is no click of its own.
    const bool waits = editTriggers().testFlag(SelectedClicked) && pressedOnSelected_ && previous != DoubleClicked
                       && index.isValid() && (index.flags() & Qt::ItemIsEditable)
                       && state() != QAbstractItemView::EditingState;
    if (!waits)
        return false;
    clickedCell_ = index;
    clickEdit_.start(QApplication::doubleClickInterval());
    return true;
}

void DataGrid::clickedCellDue() {
    if (clickedCell_.isValid() && clickedCell_ == currentIndex() && state() != QAbstractItemView::EditingState)
        edit(clickedCell_);
}

void DataGrid::setEditButtonColumn(int column) {
    if (!editButtonDelegate_)
        editButtonDelegate_ = new EditButtonDelegate(this);
    if (editButtonColumn_ >= 0)
        setItemDelegateForColumn(editButtonColumn_, nullptr);
    editButtonColumn_ = column;
    if (column >= 0)
        setItemDelegateForColumn(column, editButtonDelegate_);
}

void DataGrid::setChoiceColumn(int column, const QStringList& choices) {
    setItemDelegateForColumn(column, new ChoiceDelegate(choices, this));
}

QRect DataGrid::editButtonRect(const QModelIndex& index) const {
    return buttonRectIn(visualRect(index));
}

void DataGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex pressed = indexAt(event->position().toPoint());
    if (pressed.isValid() && pressed.column() == editButtonColumn_ && event->button() == Qt::LeftButton
        && editButtonRect(pressed).contains(event->position().toPoint())) {
        clickEdit_.stop();
        setCurrentIndex(pressed);
        emit editButtonClicked(pressed);
        return;
    }
    pressedOnSelected_ = pressed.isValid() && selectionModel() && selectionModel()->isSelected(pressed);
    clickEdit_.stop();
    QTableView::mousePressEvent(event);
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers().testFlag(Qt::ControlModifier) && currentIndex().column() == editButtonColumn_
        && state() != QAbstractItemView::EditingState) {
        emit editButtonClicked(currentIndex());
        return;
    }
    if (enter && state() != QAbstractItemView::EditingState) {
        moveToNextCell();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::commitData(QWidget* editor) {
    const bool inCurrentCell = indexWidget(currentIndex()) == editor;
    const int refusalsBefore = refusals_;
    {
        const QScopedValueRollback<QWidget*> committing(committing_, editor);
        QTableView::commitData(editor);
    }
    refusedEditor_ = inCurrentCell && refusals_ != refusalsBefore ? editor : nullptr;
}

void DataGrid::keepEditing(QWidget* editor) {
    editor->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
}

// Enter in a cell editor ends the edit and goes on to the next cell. An editor whose
// value was refused stays open in its cell; the message box of the refusal takes the
// focus while the value is written, which is no leaving of the cell either.
void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (editor == committing_)
        return;
    if (editor == refusedEditor_ && indexWidget(currentIndex()) == editor) {
        refusedEditor_ = nullptr;
        keepEditing(editor);
        return;
    }
    if (hint != QAbstractItemDelegate::SubmitModelCache) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    moveToNextCell();
}

int DataGrid::widthForAllColumns() const {
    return verticalHeader()->sizeHint().width() + horizontalHeader()->length() + 2 * frameWidth()
           + verticalScrollBar()->sizeHint().width();
}

} // namespace ui
