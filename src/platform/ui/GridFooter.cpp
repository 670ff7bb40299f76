/*
 * A bold strip painted under a DataGrid with the footer text of each visible column. The
 * constructor repaints when header sections are resized or moved, when the header's geometry
 * changes, and when the grid scrolls sideways. followModel adds a repaint on the model's
 * footersChanged. paintEvent reads the model afresh each time, so a grid without a model, or a
 * grid that is gone (the QPointer is null), paints only the background and the top line.
 */
#include "ui/GridFooter.h"

#include "dataset/DatasetModel.h"
#include "ui/DataGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

namespace ui {

GridFooter::GridFooter(DataGrid* grid, QWidget* parent) : QWidget(parent), grid_(grid) {
    setObjectName(QStringLiteral("Footer"));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // One line of the bold font plus 8 pixels of padding.
    setFixedHeight(fontMetrics().height() + 8);
    const auto repaint = qOverload<>(&QWidget::update);
    QHeaderView* header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    followModel();
}

void GridFooter::followModel() {
    // Qt::UniqueConnection keeps repeated calls from connecting the same model twice.
    if (dataset::DatasetModel* model = grid_ ? grid_->datasetModel() : nullptr)
        connect(model, &dataset::DatasetModel::footersChanged, this, qOverload<>(&QWidget::update),
                Qt::UniqueConnection);
    update();
}

QString GridFooter::text(int modelColumn) const {
    const dataset::DatasetModel* model = grid_ ? grid_->datasetModel() : nullptr;
    return model ? model->footerText(modelColumn) : QString();
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().mid().color());
    painter.drawLine(0, 0, width(), 0);
    const dataset::DatasetModel* model = grid_ ? grid_->datasetModel() : nullptr;
    if (!model)
        return;
    painter.setPen(palette().windowText().color());
    const QHeaderView* header = grid_->horizontalHeader();
    // The cells line up with the grid's viewport, wherever the footer lies.
    const int offset = grid_->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    // The clip keeps the text of a partly scrolled-off column inside the viewport's width.
    painter.setClipRect(offset, 0, grid_->viewport()->width(), height());
    for (int column = 0; column < model->columnCount(); ++column) {
        if (header->isSectionHidden(column) || model->datasetColumn(column) < 0)
            continue;  // hidden, or a computed column without a footer
        // sectionViewportPosition already accounts for scrolling and moved sections. A section at
        // 100 with size 80 gives a cell 72 wide from offset+104, inset 4 pixels on each side.
        const QRect cell(offset + header->sectionViewportPosition(column) + 4, 0, header->sectionSize(column) - 8,
                         height());
        // Footers take the alignment of their dataset column, so they line up with the data above.
        const Qt::Alignment alignment = model->dataset()->column(model->datasetColumn(column)).alignment();
        painter.drawText(cell, int(alignment | Qt::AlignVCenter), model->footerText(column));
    }
}

} // namespace ui
