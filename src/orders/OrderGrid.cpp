/*
 * A DataGrid for editing order lines, with a footer widget and its own cell delegate. CellDelegate
 * adds an ellipsis action to the line editor of the column named by editButtonColumn(). Triggering
 * that action reverts and closes the editor, and the grid then emits editButtonClicked. The
 * delegate hands every editor it creates to editorOpened, and commitOpenEditor writes and closes a
 * still-open editor on request. Moving the current cell emits columnExited before the base class
 * handles the move.
 */
#include "orders/OrderGrid.h"

#include "dataset/DatasetModel.h"
#include "ui/GridFooter.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

namespace orders {

// Cells write back only what changed; the edit-button column's editor carries the ellipsis.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(OrderGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && isEditButtonColumn(index)) {
            QAction* ellipsis = line->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
            ellipsis->setObjectName(QStringLiteral("EditButton"));
            ellipsis->setText(QStringLiteral("…"));
            ellipsis->setToolTip(QStringLiteral("选择商品"));
            // The lambda captures the grid and this editor, so pressing the ellipsis closes the
            // very editor that carries it.
            QObject::connect(ellipsis, &QAction::triggered, grid_, [grid = grid_, line] { grid->editButtonPressed(line); });
        }
        grid_->editorOpened(editor);
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const auto* line = qobject_cast<QLineEdit*>(editor);
        // Leaving a line editor with its text unchanged writes nothing to the dataset.
        if (line && line->text() == index.data(Qt::EditRole).toString())
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    bool isEditButtonColumn(const QModelIndex& index) const {
        const dataset::DatasetModel* model = grid_->datasetModel();
        // Maps the view column to its dataset column, or −1 when there is no model. The column
        // name is then compared without regard to case.
        const int column = model ? model->datasetColumn(index.column()) : -1;
        return column >= 0 && !grid_->editButtonColumn().isEmpty()
               && model->dataset()->column(column).name().compare(grid_->editButtonColumn(), Qt::CaseInsensitive) == 0;
    }

    static QIcon ellipsisIcon() {
        QPixmap picture(16, 16);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("…"));
        return QIcon(picture);
    }

    OrderGrid* grid_;
};

OrderGrid::OrderGrid(QWidget* parent) : ui::DataGrid(parent), footer_(new ui::GridFooter(this, parent)) {
    setItemDelegate(new CellDelegate(this));
    // Editing starts on a click in an already selected cell, on the platform edit key, or on
    // typing.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
}

void OrderGrid::bind(dataset::Dataset* dataset) {
    setDataset(dataset);
    footer_->followModel();
}

OrderGrid::~OrderGrid() {
    delete footer_.data();
}

QWidget* OrderGrid::footer() const {
    return footer_;
}

QString OrderGrid::footerText(int modelColumn) const {
    return datasetModel() ? datasetModel()->footerText(modelColumn) : QString();
}

void OrderGrid::commitOpenEditor() {
    // Acts only while an editor is open and still visible; otherwise it does nothing.
    if (state() != QAbstractItemView::EditingState || !openEditor_ || !openEditor_->isVisible())
        return;
    QWidget* editor = openEditor_;
    // commitData goes through setModelData, which skips unchanged text. NoHint then closes the
    // editor without moving to another cell.
    commitData(editor);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void OrderGrid::editButtonPressed(QWidget* editor) {
    // RevertModelCache drops what was typed before the signal goes out.
    QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    emit editButtonClicked();
}

// Writing a cell may remove its line (an unknown product code): the view has then
// released the editor already.
void OrderGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (editor->isVisible())
        ui::DataGrid::closeEditor(editor, hint);
}

void OrderGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Emitted on every move away from a valid cell, including moves to another row.
    if (previous.isValid() && current != previous)
        emit columnExited();
    ui::DataGrid::currentChanged(current, previous);
}

void OrderGrid::scrollContentsBy(int dx, int dy) {
    ui::DataGrid::scrollContentsBy(dx, dy);
    if (dx != 0)
        footer_->update();  // scrolled by the view itself, without its scroll bar
}

} // namespace orders
