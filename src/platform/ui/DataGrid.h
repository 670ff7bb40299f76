#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <QTimer>

class QStyledItemDelegate;

namespace dataset {
class Dataset;
class DatasetModel;
}

namespace ui {

// An editable grid over a dataset, as the master data windows use it: the grid's
// current row is the dataset's current row, Enter moves to the next cell (the next
// row's first cell after the last), and a row the data layer refuses to write is
// reported with the data layer's own text and stays in edit; so is a cell value it
// refuses, whose editor stays open holding what was typed, for correcting. Typing into
// a cell starts its editor with the first key, which the editor keeps, also right after
// a click.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setDataset(dataset::Dataset* dataset);
    dataset::DatasetModel* datasetModel() const { return model_; }

    // Moves to the next visible cell; false at the last cell.
    bool moveToNextCell();
    // Writes what the open cell editor holds and closes it, as leaving the cell does;
    // nothing when no editor is open.
    void finishEditing();
    // The width that shows every column side by side: row numbers, columns, frame and
    // the room of a vertical scroll bar.
    int widthForAllColumns() const;

    // Shows an ellipsis button at the right of every cell of the column (a model column),
    // always; a click on it, or Ctrl+Enter in the column, emits editButtonClicked instead
    // of editing. -1: no column.
    void setEditButtonColumn(int column);
    // The cells of the column (a model column) are edited by choosing one of the texts.
    void setChoiceColumn(int column, const QStringList& choices);
    // Where the button of a cell lies, in the grid's viewport.
    QRect editButtonRect(const QModelIndex& index) const;

    using QTableView::edit;

Q_SIGNALS:
    void editButtonClicked(const QModelIndex& index);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget* editor) override;

private:
    void clickedCellDue();
    void keepEditing(QWidget* editor);

    dataset::DatasetModel* model_ = nullptr;
    // A click on the selected cell opens its editor once no double click followed.
    QTimer clickEdit_;
    QPersistentModelIndex clickedCell_;
    bool pressedOnSelected_ = false;
    int editButtonColumn_ = -1;
    QStyledItemDelegate* editButtonDelegate_ = nullptr;
    EditTrigger lastTrigger_ = NoEditTriggers;
    // Values the data layer refused; the editor whose value it refused last.
    int refusals_ = 0;
    QPointer<QWidget> refusedEditor_;
    QWidget* committing_ = nullptr;
};

} // namespace ui
