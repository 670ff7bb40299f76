/*
 * Runs the product sales ranking window. Two date pickers choose the range, and the summary button
 * ranks the products of that range into the in-memory ClientDataSet1. A read-only grid on the
 * first tab shows that table, and the chart on the second tab draws the same rows as bars. Export
 * and print work on ClientDataSet1 directly. The ranking table is defined in the constructor
 * before the controls bind the grid to it; the window sizes its MDI frame on its first showing
 * only, and closing it closes the table.
 */
#include "reports/SalesRankingWindow.h"

#include "core/DataModule.h"
#include "core/ExportPrint.h"
#include "dataset/DatasetModel.h"
#include "reports/RankingChart.h"
#include "reports/SalesRanking.h"
#include "text/DateText.h"
#include "ui/BusyCursor.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/FormParts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace reports {

namespace {

const QString kChartTitle = QStringLiteral("商品销售统计表");

QDateEdit* makeDatePicker(QWidget* parent, const char* name) {
    // Each picker starts at today, so a fresh window ranks only today's orders.
    auto* picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy年M月d日"));  // the long date form
    return picker;
}

} // namespace

Tbbxsdmxtj::Tbbxsdmxtj(core::TDM_CS& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("Tbbxsdmxtj"));
    setWindowTitle(QStringLiteral("商品销售排行"));
    ClientDataSet1.setObjectName(QStringLiteral("ClientDataSet1"));
    // The table's columns must exist before buildControls hands the table to the grid.
    createRankingTable(ClientDataSet1);
    buildControls();
}

Tbbxsdmxtj::~Tbbxsdmxtj() = default;

void Tbbxsdmxtj::buildControls() {
    SpeedButton1 = ui::makeToolbarButton(this, "SpeedButton1", "汇总[&H]");
    SpeedButton4 = ui::makeToolbarButton(this, "SpeedButton4", "导出[&O]");
    SpeedButton3 = ui::makeToolbarButton(this, "SpeedButton3", "打印[&P]");
    SpeedButton2 = ui::makeToolbarButton(this, "SpeedButton2", "退出[&E]");
    Label1 = ui::makeLabel(this, "Label1", "日期范围：");
    DateTimePicker1 = makeDatePicker(this, "DateTimePicker1");
    Label2 = ui::makeLabel(this, "Label2", "至");
    DateTimePicker2 = makeDatePicker(this, "DateTimePicker2");
    Label1->setBuddy(DateTimePicker1);
    Label2->setBuddy(DateTimePicker2);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tbbxsdmxtj::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tbbxsdmxtj::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &Tbbxsdmxtj::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &Tbbxsdmxtj::SpeedButton4Click);
    auto* toolbar = new QHBoxLayout;
    for (QToolButton* button : {SpeedButton1, SpeedButton4, SpeedButton3, SpeedButton2})
        toolbar->addWidget(button);
    toolbar->addSpacing(16);
    toolbar->addWidget(Label1);
    toolbar->addWidget(DateTimePicker1);
    toolbar->addWidget(Label2);
    toolbar->addWidget(DateTimePicker2);
    toolbar->addStretch();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("表格统计"));
    PageControl1->addTab(TabSheet2, QStringLiteral("图表统计"));

    DBGridEh1 = new ui::DataGrid(TabSheet1);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setAccessibleName(QStringLiteral("表格统计"));
    DBGridEh1->setDataset(&ClientDataSet1);
    // The grid only shows the ranking; the table is written only through rankProducts.
    DBGridEh1->datasetModel()->setReadOnly(true);
    auto* tableLayout = new QVBoxLayout(TabSheet1);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(DBGridEh1);

    DBChart1 = new RankingChart(TabSheet2);
    DBChart1->setAccessibleName(QStringLiteral("图表统计"));
    auto* chartLayout = new QVBoxLayout(TabSheet2);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(DBChart1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(toolbar);
    layout->addWidget(PageControl1);
}

// Ranks the products of the range into the table (rank 1 first) and shows them as bars.
// An engine error is reported; the table keeps what was done, and a chart shown before
// follows it.
void Tbbxsdmxtj::SpeedButton1Click() {
    // The range is kept in D1 and D2 as short date texts, the form the statement's parameters
    // take.
    D1 = text::shortDateText(DateTimePicker1->date());
    D2 = text::shortDateText(DateTimePicker2->date());
    bool ranked = false;
    try {
        const ui::BusyCursor wait;
        rankProducts(ClientDataSet1, dm_.SQL_1, D1, D2);
        ranked = true;
    } catch (const sql::Error& error) {
        ui::fail(this, error.message());
    }
    // The chart stays empty until a first ranking succeeds. From then on every click redraws it, a
    // failed click included, using whatever rows the table was left with.
    chartBound_ = chartBound_ || ranked;
    if (chartBound_)
        DBChart1->showBars(kChartTitle, rankingBars(ClientDataSet1));
}

void Tbbxsdmxtj::SpeedButton2Click() {
    ui::closeForm(this);
}

// A4 landscape, the caption centred, today's date before the page number.
void Tbbxsdmxtj::SpeedButton3Click() {
    // The date is taken at print time, not at ranking time.
    core::PrintDataSet(dm_, windowTitle(), QString(), text::shortDateText(QDate::currentDate()), ClientDataSet1, 9, 1,
                       1, 0, this);
}

void Tbbxsdmxtj::SpeedButton4Click() {
    // Works on the table rather than the grid, so the export holds the last ranking even while the
    // chart tab is shown.
    core::ExportDataSet(ClientDataSet1, windowTitle(), QStringLiteral("黑体"), 18, this);
}

// At the top left of the main window's work area, as large as its background less 4
// pixels each way.
void Tbbxsdmxtj::FormShow() {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    // Outside an MDI area, as when the window is shown on its own, the window keeps the size it
    // already has.
    if (!area)
        return;
    const QSize work = area->viewport()->size();
    // Example: a 1000 by 700 viewport gives a frame of 996 by 696 at the area's top left.
    frame->setGeometry(0, 0, work.width() - 4, work.height() - 4);
}

void Tbbxsdmxtj::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing places the frame, so a size the user gives it survives hiding and
    // showing again.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tbbxsdmxtj::closeEvent(QCloseEvent* event) {
    // Closing the table drops its rows; the next summary builds the table again through
    // rankProducts.
    ClientDataSet1.close();
    QWidget::closeEvent(event);
}

} // namespace reports
