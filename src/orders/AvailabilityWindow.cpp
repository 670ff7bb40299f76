/*
 * Builds the window that shows, for one chosen product, a month calendar of free and owned units
 * and the orders holding that product. Choosing a product, either by typing into Edit1 or by
 * moving to a row of Query_SP, sets product_ and calls readMonth. Changing the month goes through
 * showMonth, which also ends in readMonth. readMonth reads bookings_ with a single productBookings
 * call, then refills the calendar, the month list and an empty day list from it. Clicking a day
 * only filters bookings_ in memory. The category tree is filled on the first show, not in the
 * constructor.
 */
#include "orders/AvailabilityWindow.h"

#include "core/CategoryTree.h"
#include "core/DataModule.h"
#include "core/ExportPrint.h"
#include "core/ProductList.h"
#include "dataset/DatasetModel.h"
#include "orders/OrderEntry.h"
#include "orders/OrderTexts.h"
#include "sql/Error.h"
#include "text/DateText.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/FormParts.h"

#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orders {

namespace {

const QStringList kWeekdays = {"一", "二", "三", "四", "五", "六", "日"};
constexpr int kCalendarRows = 6;  // a month spans at most six weeks
const QColor kShortBackground(255, 205, 205);
const QColor kShortText(190, 0, 0);
const QColor kBookedBackground(205, 205, 205);
const QColor kBookedText(90, 90, 90);
// Subtracted from the MDI area's viewport size on the first show, so the sub-window starts at the
// top left inside the visible area.
constexpr QSize kWorkAreaMargin(6, 4);

// The orders holding a product: number, customer, dates and the quantity held.
void setUpHoldingColumns(dataset::Dataset& table) {
    const std::pair<const char*, const char*> columns[] = {
        {"ID", "单号"}, {"KHMC", "客户"}, {"ZJRQ", "租借日期"}, {"GHRQ", "归还日期"}, {"SL", "数量"},
    };
    for (const auto& [name, label] : columns) {
        // ZJRQ and GHRQ become Date columns, SL becomes Float, and the rest are Text. fillHoldings
        // writes fields by these same names, so renaming a column means changing both places.
        const bool date = qstrcmp(name, "ZJRQ") == 0 || qstrcmp(name, "GHRQ") == 0;
        const bool count = qstrcmp(name, "SL") == 0;
        const sql::FieldType type = count ? sql::FieldType::Float : date ? sql::FieldType::Date : sql::FieldType::Text;
        table.addColumn(QLatin1String(name), type).setDisplayLabel(QString::fromUtf8(label));
    }
    // Created here once. fillHoldings closes and recreates it on each refill.
    table.createInMemory();
}

void fillHoldings(dataset::Dataset& table, const std::vector<Holding>& holdings) {
    const dataset::ControlsDisabled quiet(table);
    // Closing and recreating drops the previous rows, so an empty vector leaves the table empty.
    // readMonth relies on this to clear the day list.
    table.close();
    table.createInMemory();
    for (const Holding& holding : holdings) {
        table.append();
        table.field(QStringLiteral("ID")).setValue(holding.order);
        table.field(QStringLiteral("KHMC")).setValue(holding.customer);
        table.field(QStringLiteral("ZJRQ")).setValue(holding.pickUp);
        table.field(QStringLiteral("GHRQ")).setValue(holding.returnDate);
        // The column is Float, so the decimal quantity is stored as a double.
        table.field(QStringLiteral("SL")).setValue(holding.quantity.toDouble());
        table.post();
    }
    // Leaves the first holding as the current row. DBGrid_dayDblClick reads the ID of the current
    // row.
    table.first();
}

// Both the product list and the day list are read-only and select whole rows. No cell editor
// opens, whatever key or click.
ui::DataGrid* makeListGrid(QWidget* parent, const char* name, const char* accessibleName, dataset::Dataset& rows) {
    auto* grid = new ui::DataGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setAccessibleName(QString::fromUtf8(accessibleName));
    grid->setDataset(&rows);
    grid->datasetModel()->setReadOnly(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grid;
}

QString monthText(const QDate& day) {
    // The year, followed by the month number without a leading zero. Used in the title of exports
    // and printouts.
    return QStringLiteral("%1年%2月").arg(day.year()).arg(day.month());
}

} // namespace

// setUpLists must come before buildControls because the grids bind to Query_SP and Query_day.
// showMonth runs last; with product_ still empty it reads nothing and only shows the prompt.
Tdqcx::Tdqcx(core::TDM_CS& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("Tdqcx"));
    setWindowTitle(QStringLiteral("档期查询"));
    setUpLists();
    buildControls();
    showMonth(QDate::currentDate());
}

Tdqcx::~Tdqcx() = default;

void Tdqcx::setUpLists() {
    for (dataset::Dataset* query : {&Query_LB, &Query_SP})
        query->setConnection(&dm_.ADOConnection1);
    Query_SP.setReadOnly(true);
    // productRowChanged and showProduct read BM and MC.
    Query_SP.addColumn(QStringLiteral("BM")).setDisplayLabel(QStringLiteral("商品编码"));
    Query_SP.addColumn(QStringLiteral("MC")).setDisplayLabel(QStringLiteral("商品名称"));
    setUpHoldingColumns(Query_month);
    setUpHoldingColumns(Query_day);
}

void Tdqcx::buildControls() {
    SpeedButton1 = ui::makeToolbarButton(this, "SpeedButton1", "刷新[&R]");
    SpeedButton4 = ui::makeToolbarButton(this, "SpeedButton4", "导出[&O]");
    SpeedButton3 = ui::makeToolbarButton(this, "SpeedButton3", "打印[&P]");
    SpeedButton2 = ui::makeToolbarButton(this, "SpeedButton2", "退出[&E]");
    auto* toolbar = new QHBoxLayout;
    for (QToolButton* button : {SpeedButton1, SpeedButton4, SpeedButton3, SpeedButton2})
        toolbar->addWidget(button);
    toolbar->addStretch(1);

    auto* body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(buildChooser());
    body->addWidget(buildCalendar());
    body->setStretchFactor(1, 1);
    body->setSizes({300, 900});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(body, 1);

    connect(SpeedButton1, &QToolButton::clicked, this, &Tdqcx::SpeedButton1Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &Tdqcx::SpeedButton4Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &Tdqcx::SpeedButton3Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tdqcx::SpeedButton2Click);
}

QWidget* Tdqcx::buildChooser() {
    auto* chooser = new QWidget(this);
    Edit1 = new QLineEdit(chooser);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("商品"));
    Edit1->setPlaceholderText(QStringLiteral("编码、条码或简拼，回车"));
    auto* caption = ui::makeLabel(chooser, "Label1", "商品：");
    caption->setBuddy(Edit1);
    TV_LB = new core::CategoryTree(Query_SP, chooser);
    DBGrid_SP = makeListGrid(chooser, "DBGrid_SP", "商品列表", Query_SP);
    DBGrid_SP->setColumnWidth(0, 90);
    DBGrid_SP->horizontalHeader()->setStretchLastSection(true);

    auto* box = new QHBoxLayout;
    box->addWidget(caption);
    box->addWidget(Edit1, 1);
    auto* layout = new QVBoxLayout(chooser);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(box);
    layout->addWidget(TV_LB, 2);
    layout->addWidget(DBGrid_SP, 3);

    connect(Edit1, &QLineEdit::returnPressed, this, &Tdqcx::Edit1Enter);
    connect(TV_LB, &core::CategoryTree::categoryChosen, this, &Tdqcx::loadCategory);
    // Both row moves and resets reach productRowChanged. That method ignores a row whose code is
    // already shown, so reopening a list on the current product does not read again.
    connect(&Query_SP, &dataset::Dataset::currentRowChanged, this, &Tdqcx::productRowChanged);
    connect(&Query_SP, &dataset::Dataset::reset, this, &Tdqcx::productRowChanged);
    return chooser;
}

QWidget* Tdqcx::buildCalendar() {
    auto* area = new QWidget(this);
    Button_prior = ui::makeSpeedButton(area, "Button_prior", "◀ 上月");
    Button_next = ui::makeSpeedButton(area, "Button_next", "下月 ▶");
    DateTimePicker1 = new QDateEdit(area);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setAccessibleName(QStringLiteral("月份"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy年M月"));
    DateTimePicker1->setCalendarPopup(true);
    Label_product = ui::makeLabel(area, "Label_product", "请选择商品");
    auto* monthRow = new QHBoxLayout;
    monthRow->addWidget(ui::makeLabel(area, "Label2", "月份："));
    monthRow->addWidget(Button_prior);
    monthRow->addWidget(DateTimePicker1);
    monthRow->addWidget(Button_next);
    monthRow->addSpacing(16);
    monthRow->addWidget(Label_product, 1);

    // Six rows by seven weekday columns with Monday first, which fits any month. The worst case is
    // a 31-day month starting on Sunday: lead 6 puts day 31 in cell 36, which is row 5.
    Calendar = new QTableWidget(kCalendarRows, int(kWeekdays.size()), area);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setAccessibleName(QStringLiteral("档期日历"));
    Calendar->setHorizontalHeaderLabels(kWeekdays);
    Calendar->verticalHeader()->hide();
    Calendar->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Calendar->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Calendar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Calendar->setSelectionMode(QAbstractItemView::SingleSelection);
    Calendar->setMinimumHeight(220);
    auto* legend = ui::makeLabel(area, "Label_legend", "每格：日期，空闲 / 共有；红色：不够，灰色：已订满。未填日期的单据不占档期。");

    Label_day = ui::makeLabel(area, "Label_day", "点击日期，列出当天占用此商品的单据；双击单据打开。");
    DBGrid_day = makeListGrid(area, "DBGrid_day", "当天的单据", Query_day);
    DBGrid_day->setColumnWidth(0, 150);
    DBGrid_day->setColumnWidth(1, 160);
    DBGrid_day->setMinimumHeight(110);

    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(monthRow);
    layout->addWidget(Calendar, 3);
    layout->addWidget(legend);
    layout->addWidget(Label_day);
    layout->addWidget(DBGrid_day, 2);

    // month() is always the first of a month, so addMonths never has to clip the day.
    connect(Button_prior, &QToolButton::clicked, this, [this] { showMonth(month().addMonths(-1)); });
    connect(Button_next, &QToolButton::clicked, this, [this] { showMonth(month().addMonths(1)); });
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        // showMonth sets the picker with its signal blocked, so only user edits reach this point.
        // Picking another day of the same month reads nothing.
        if (monthOf(day).first != month())
            showMonth(day);
    });
    connect(Calendar, &QTableWidget::currentItemChanged, this, [this](QTableWidgetItem* item) {
        // Only filled cells carry a date in UserRole. The blank lead and trail cells have no item.
        if (item && item->data(Qt::UserRole).toDate().isValid())
            showDay(item->data(Qt::UserRole).toDate());
    });
    // Double clicks arrive at the grid's viewport, not at the grid itself. eventFilter picks them
    // up there.
    DBGrid_day->viewport()->installEventFilter(this);
    return area;
}

QDate Tdqcx::month() const {
    // The first day of the picker's month. All month arithmetic in this class is keyed off this
    // value.
    return monthOf(DateTimePicker1->date()).first;
}

void Tdqcx::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // showEvent fires on every show. The tree is filled and the frame sized only the first time.
    if (treeFilled_)
        return;
    treeFilled_ = true;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->mdiArea())
        frame->setGeometry(QRect(QPoint(0, 0), frame->mdiArea()->viewport()->size() - kWorkAreaMargin));
    {
        // The tree's signals are blocked while it fills, so no category is listed partway through.
        // loadCategory then lists the chosen category once.
        const QSignalBlocker quiet(TV_LB);
        TV_LB->fillShowingFailure(Query_LB);
    }
    loadCategory();
}

// --- choosing the product

void Tdqcx::loadCategory() {
    TV_LB->listChosenCategory(&core::productListStatement);
}

void Tdqcx::Edit1Enter() {
    const QString typed = Edit1->text().trimmed();
    // Empty input is ignored and the list is left as it was.
    if (typed.isEmpty())
        return;
    try {
        const QuickMatches matches = findQuickMatches(dm_.ADOConnection1, typed);
        if (matches.count == 0) {
            // No match shows a message and leaves the current list and product untouched.
            ui::inform(this, texts::kProductUnknown);
            return;
        }
        // The matches replace the list, sorted by code.
        Query_SP.setCommandText(matches.listStatement + QStringLiteral(" order by BM"));
        Query_SP.open();
    } catch (const sql::Error& error) {
        // On an SQL error the message is shown, and the previous list and product stay.
        ui::fail(this, error.message());
    }
}

void Tdqcx::productRowChanged() {
    // A closed or empty list keeps the product that is already shown.
    if (!Query_SP.isOpen() || Query_SP.isEmpty())
        return;
    const QString code = Query_SP.field(QStringLiteral("BM")).asString();
    if (code != product_)
        showProduct(code);
}

void Tdqcx::showProduct(const QString& code) {
    // product_ is set before locate. Any row change that locate causes then reaches
    // productRowChanged with an equal code, and nothing runs again. When the code is not found,
    // the name stays empty.
    product_ = code;
    productName_.clear();
    if (Query_SP.isOpen() && Query_SP.locate(QStringLiteral("BM"), code))
        productName_ = Query_SP.field(QStringLiteral("MC")).asString();
    readMonth();
}

// --- the month

void Tdqcx::showMonth(const QDate& anyDay) {
    {
        // The signal is blocked so the picker's dateChanged handler does not call showMonth a
        // second time.
        const QSignalBlocker quiet(DateTimePicker1);
        DateTimePicker1->setDate(monthOf(anyDay).first);
    }
    readMonth();
}

void Tdqcx::readMonth() {
    // Reset first, so that with no product or a failed read the window shows 0 owned and empty
    // lists rather than the previous product's.
    bookings_ = {};
    if (!product_.isEmpty()) {
        const HeldDays days = monthOf(month());
        try {
            bookings_ = productBookings(dm_.ADOConnection1, product_, days.first, days.last);
        } catch (const sql::Error& error) {
            ui::fail(this, error.message());
        }
    }
    Label_product->setText(product_.isEmpty() ? QStringLiteral("请选择商品")
                                              : QStringLiteral("%1 %2：共有 %3 件")
                                                    .arg(product_, productName_, bookings_.owned.toString()));
    fillCalendar();
    fillMonthList();
    // The chosen day no longer applies after a new read, so the day list and its caption return to
    // the prompt.
    fillHoldings(Query_day, {});
    Label_day->setText(QStringLiteral("点击日期，列出当天占用此商品的单据；双击单据打开。"));
}

void Tdqcx::fillCalendar() {
    Calendar->clearContents();
    if (product_.isEmpty())
        return;
    const std::vector<CalendarDay> days = monthCalendar(bookings_, month());
    // dayOfWeek counts Monday as 1. If the month starts on a Wednesday (3), lead is 2, so day 1
    // falls in cell 2 (row 0, column 2) and day 31 in cell 32 (row 4, column 4).
    const int lead = month().dayOfWeek() - 1;  // Monday first
    for (const CalendarDay& day : days) {
        const int cell = lead + day.date.day() - 1;
        auto* item = new QTableWidgetItem(QStringLiteral("%1\n%2 / %3")
                                              .arg(day.date.day())
                                              .arg(day.free.toString(), day.owned.toString()));
        item->setData(Qt::UserRole, day.date);
        item->setTextAlignment(Qt::AlignCenter);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (day.date == QDate::currentDate()) {
            QFont bold = Calendar->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        if (day.load == DayLoad::Short) {
            item->setBackground(kShortBackground);
            item->setForeground(kShortText);
            // free is negative on a short day. For example, free −2 gives the deficit 0 − (−2) = 2
            // units.
            item->setToolTip(QStringLiteral("不够 %1 件").arg((text::Decimal() - day.free).toString()));
        } else if (day.load == DayLoad::FullyBooked) {
            item->setBackground(kBookedBackground);
            item->setForeground(kBookedText);
            item->setToolTip(QStringLiteral("已订满"));
        }
        Calendar->setItem(cell / 7, cell % 7, item);
    }
}

const QTableWidgetItem* Tdqcx::dayCell(const QDate& day) const {
    if (monthOf(day).first != month())
        return nullptr;
    // Uses the same cell formula as fillCalendar. It returns null for days outside the shown month
    // and for cells left empty.
    const int cell = month().dayOfWeek() - 1 + day.day() - 1;
    return Calendar->item(cell / 7, cell % 7);
}

void Tdqcx::fillMonthList() {
    fillHoldings(Query_month, bookings_.holdings);
}

void Tdqcx::showDay(const QDate& day) {
    // Filters the bookings already read for the month, so clicking a day costs no statement.
    fillHoldings(Query_day, bookings_.holdingsOn(day));
    Label_day->setText(QStringLiteral("%1 占用此商品的单据（%2 张）：")
                           .arg(text::shortDateText(day))
                           .arg(Query_day.recordCount()));
}

// --- commands

void Tdqcx::SpeedButton1Click() {
    // Reads the same product and month again and clears the chosen day.
    readMonth();
}

QString Tdqcx::listTitle() const {
    return QStringLiteral("档期查询 %1 %2 %3").arg(product_, productName_, monthText(month()));
}

void Tdqcx::SpeedButton4Click() {
    // Export and print both take Query_month, the whole month's holdings, not the day list.
    core::ExportDataSet(Query_month, listTitle(), QStringLiteral("黑体"), 18, this);
}

void Tdqcx::SpeedButton3Click() {
    core::PrintDataSet(dm_, listTitle(), Label_product->text(), QString(), Query_month, 9, 0, 0, 0, this);
}

void Tdqcx::SpeedButton2Click() {
    ui::closeForm(this);
}

bool Tdqcx::eventFilter(QObject* watched, QEvent* event) {
    // The event is passed on, so the grid still handles the double click itself.
    if (watched == DBGrid_day->viewport() && event->type() == QEvent::MouseButtonDblClick)
        DBGrid_dayDblClick();
    return QWidget::eventFilter(watched, event);
}

void Tdqcx::DBGrid_dayDblClick() {
    // On an empty day list nothing is emitted. Otherwise the signal carries the current row's
    // order number.
    if (!Query_day.isEmpty())
        emit orderRequested(Query_day.field(QStringLiteral("ID")).asString());
}

} // namespace orders
