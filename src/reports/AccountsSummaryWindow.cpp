/*
 * Shows the cash position for a range of order dates: a toolbar with the summarise and exit
 * buttons and two date pickers, then seven read-only figure boxes in two columns. ADOQuery1 runs
 * on the data module's connection, and runCashSums drives it. Each sum the callback reports is
 * stored in a CashPosition and shown at once. After that, CashPosition::figures() supplies all
 * seven values, which figureText writes into the boxes. The first show places the MDI frame and
 * sets both dates to today, and closing the window closes the query.
 */
#include "reports/AccountsSummaryWindow.h"

#include "core/DataModule.h"
#include "report/TablePrinter.h"
#include "reports/AccountsSummary.h"
#include "ui/Dialogs.h"
#include "ui/EnterAsTab.h"
#include "ui/FormParts.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace reports {

namespace {

// Used twice: the constructor resizes the widget to it, and FormShow gives the MDI frame the same
// size.
constexpr QSize kWindowSize{700, 236};

// The figures' face: 隶书 20 pixels bold, drawn by the installed face that stands in for
// it, so every Chinese character shows.
QFont figureFont() {
    QFont font(report::installedFamily(QStringLiteral("隶书")));
    font.setPixelSize(20);
    font.setBold(true);
    return font;
}

// Each date box gets its object name, a calendar popup and a four-digit year, month and day
// display.
QDateEdit* makeDatePicker(QWidget* parent, const char* name) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return picker;
}

} // namespace

// The query is bound to the connection before the controls exist. Enter-as-Tab is installed after
// buildControls has created every control.
Tbblr::Tbblr(core::TDM_CS& dm, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Tbblr"));
    setWindowTitle(QStringLiteral("现金情况查询"));
    ADOQuery1.setObjectName(QStringLiteral("ADOQuery1"));
    ADOQuery1.setConnection(&dm.ADOConnection1);
    buildControls();
    ui::EnterAsTab::install(this);
    resize(kWindowSize);
}

Tbblr::~Tbblr() = default;

void Tbblr::buildControls() {
    auto* toolbar = new QHBoxLayout;
    SpeedButton1 = ui::makeToolbarButton(this, "SpeedButton1", "汇总[&H]");
    SpeedButton2 = ui::makeToolbarButton(this, "SpeedButton2", "退出[&E]");
    Label1 = ui::makeLabel(this, "Label1", "开单日期：");
    DateTimePicker1 = makeDatePicker(this, "DateTimePicker1");
    Label2 = ui::makeLabel(this, "Label2", "至");
    DateTimePicker2 = makeDatePicker(this, "DateTimePicker2");
    Label1->setBuddy(DateTimePicker1);
    Label2->setBuddy(DateTimePicker2);
    toolbar->addWidget(SpeedButton1);
    toolbar->addWidget(SpeedButton2);
    toolbar->addSpacing(16);
    toolbar->addWidget(Label1);
    toolbar->addWidget(DateTimePicker1);
    toolbar->addWidget(Label2);
    toolbar->addWidget(DateTimePicker2);
    toolbar->addStretch();
    connect(SpeedButton1, &QToolButton::clicked, this, &Tbblr::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tbblr::SpeedButton2Click);

    // box is a reference to the member pointer itself, so assigning figure.box in the loop sets
    // CZ_Edit01 to CZ_Edit07 directly.
    struct Figure {
        QLineEdit*& box;
        const char* name;
        const char* labelName;
        const char* label;
    };
    const Figure figures[] = {
        {CZ_Edit01, "CZ_Edit01", "Label3", "共收现金："}, {CZ_Edit02, "CZ_Edit02", "Label4", "预约收款："},
        {CZ_Edit03, "CZ_Edit03", "Label5", "出租收款："}, {CZ_Edit04, "CZ_Edit04", "Label6", "归还收款："},
        {CZ_Edit05, "CZ_Edit05", "Label7", "押金合计："}, {CZ_Edit06, "CZ_Edit06", "Label8", "已结押金："},
        {CZ_Edit07, "CZ_Edit07", "Label9", "剩余押金："},
    };
    // Cash in the left column, deposits in the right one.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    // Column 2 stays empty as a gap of at least 24 pixels between the cash pair of columns (0, 1)
    // and the deposit pair (3, 4).
    grid->setColumnMinimumWidth(2, 24);
    const QFont font = figureFont();
    int index = 0;
    for (const Figure& figure : figures) {
        QLabel* label = ui::makeLabel(this, figure.labelName, figure.label);
        label->setFont(font);
        figure.box = new QLineEdit(this);
        figure.box->setObjectName(QLatin1String(figure.name));
        figure.box->setFont(font);
        figure.box->setReadOnly(true);
        figure.box->setAlignment(Qt::AlignRight);
        label->setBuddy(figure.box);
        // The first four figures go in column 0, rows 0 to 3, and the last three in column 3, rows
        // 0 to 2. For example, index 5 (CZ_Edit06) lands at row 1, with its label in column 3 and
        // its box in column 4.
        const int column = index < 4 ? 0 : 3;
        const int row = index < 4 ? index : index - 4;
        grid->addWidget(label, row, column);
        grid->addWidget(figure.box, row, column + 1);
        ++index;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(toolbar);
    layout->addLayout(grid);
    layout->addStretch();
}

// The order must match both CashPosition::figures() and the callback's offset: index 0 is total
// cash, and the sums follow from index 1.
std::array<QLineEdit*, 7> Tbblr::boxes() const {
    return {CZ_Edit01, CZ_Edit02, CZ_Edit03, CZ_Edit04, CZ_Edit05, CZ_Edit06, CZ_Edit07};
}

// The five sums in order, each shown as soon as it is read; then the total cash and the
// remaining deposits, and every box in the form "0.00". A failing sum is reported and
// stops the summary; the boxes filled before it keep their values.
void Tbblr::SpeedButton1Click() {
    const std::array<QLineEdit*, 7> shown = boxes();
    CashPosition position;
    try {
        runCashSums(ADOQuery1, DateTimePicker1->date(), DateTimePicker2->date(),
                    [&](CashSum sum, text::Decimal value) {
                        // Box 0 is kept for the total, which is only known at the end, so sum n
                        // fills box n + 1. For example, the first CashSum fills CZ_Edit02. These
                        // interim texts use Decimal::toString rather than figureText.
                        position.sums[std::size_t(sum)] = value;
                        shown[std::size_t(sum) + 1]->setText(value.toString());
                    });
    } catch (const sql::Error& error) {
        // The early return skips figures(), so a failed run leaves earlier boxes with their
        // interim text and later boxes unchanged.
        ui::fail(this, error.message());
        return;
    }
    // This second pass overwrites every box, the five already filled included, so that all seven
    // share figureText's format.
    const std::array<text::Decimal, 7> figures = position.figures();
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i]->setText(figureText(figures[i]));
}

void Tbblr::SpeedButton2Click() {
    ui::closeForm(this);
}

// At the top left of the main window's work area, 700 by 236 with its frame; both dates
// today.
void Tbblr::FormShow() {
    // The frame is moved only when the window is hosted in a QMdiSubWindow. Standing alone, it
    // keeps the size set in the constructor.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->setGeometry(QRect(QPoint(0, 0), kWindowSize));
    const QDate today = QDate::currentDate();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
}

void Tbblr::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // showEvent fires on every show. The flag limits FormShow to the first one, so dates the
    // operator chose survive hiding and showing again.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tbblr::closeEvent(QCloseEvent* event) {
    // The dataset is closed before the default close handling runs.
    ADOQuery1.close();
    QWidget::closeEvent(event);
}

} // namespace reports
