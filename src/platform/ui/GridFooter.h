#pragma once

#include <QPointer>
#include <QWidget>

namespace ui {

class DataGrid;

// The footer row of a grid: under each grid column the footer its model computes
// (dataset::DatasetModel::setFooter), lined up, scrolled and sized with the columns.
// The window lays it out right under the grid.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    // Follows the grid's model as it is when made; followModel() after a later
    // DataGrid::setDataset.
    explicit GridFooter(DataGrid* grid, QWidget* parent = nullptr);
    void followModel();

    // The text under a grid column, as shown.
    QString text(int modelColumn) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<DataGrid> grid_;
};

} // namespace ui
