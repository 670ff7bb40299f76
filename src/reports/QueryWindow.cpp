/*
 * Base for read-only list windows, driven by a QueryLayout that gives the columns, hidden columns,
 * sums, search columns, print format and optional fixed size. The constructor adds the columns to
 * ADOQuery1 and buildControls builds the toolbar, search row, grid and footer. Subclasses supply
 * statement() and resetInputs() and place their inputs through addFilterControls. Summarise runs
 * the statement, opens the dataset and writes the row count under the ID column. Typing filters
 * the loaded rows, a double click emits orderRequested, and print tries the template before the
 * plain table. DateRangeQuery adds two dates and three stage combos and passes them to a builder
 * function.
 */
#include "reports/QueryWindow.h"

#include "core/DataModule.h"
#include "core/ExportPrint.h"
#include "core/Rights.h"
#include "core/TemplatePrint.h"
#include "dataset/DatasetModel.h"
#include "orders/PrintFormatsWindow.h"
#include "report/PrintError.h"
#include "text/DateText.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/EnterAsTab.h"
#include "ui/FormParts.h"
#include "ui/GridFooter.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <algorithm>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QVBoxLayout>

namespace reports {

namespace {

constexpr char kMoney[] = "#0.00";
// ID has three roles: the footer caption and row count sit under it, the double click reads the
// order number from it, and its column is widened.
constexpr char kCountColumn[] = "ID";

// The window's width and height against the work area when it takes the area's size.
constexpr QSize kWorkAreaMargin(6, 4);

// How big a window starts before the work area sizes it, and when it stands alone.
constexpr QSize kStartSize(1200, 640);

// Twelve rows give "合计:(12条)". This replaces the "合计：" caption set in buildControls.
QString countText(int rows) {
    return QStringLiteral("合计:(%1条)").arg(rows);
}

} // namespace

// SSYJ has no label; the QueryWindow constructor sets a display label only when one is given.
const QList<QueryColumn>& orderColumns() {
    static const QList<QueryColumn> columns{
        {"ID", "单号"},           {"RQ", "日期"},           {"JBR", "经办人"},
        {"ZDR", "制单人"},        {"KHMC", "客户姓名"},     {"KHDZ", "客户地址"},
        {"KHDH", "客户电话"},     {"KHZJ", "证件号"},       {"KHBZR", "保证人"},
        {"KHQT", "其他资料"},     {"ZJRQ", "借出日期"},     {"GHRQ", "归还日期"},
        {"YSYJ", "应收押金", kMoney}, {"YSZJ", "应收租金", kMoney}, {"YS", "应收合计", kMoney},
        {"YYSK", "预约收款", kMoney}, {"YYSK_RQ", "预约收款日期"}, {"SSYJ", nullptr},
        {"SS", "出租收款", kMoney},   {"SS_RQ", "出租收款日期"},   {"QXSK", "归还收款", kMoney},
        {"QXSK_RQ", "归还收款日期"}, {"SSJE", "实收金额", kMoney}, {"WFJE", "未付金额", kMoney},
        {"BZ", "备注"},           {"YYSH", "预约审核"},     {"SH", "租借审核"},
        {"QX", "归还审核"},
    };
    return columns;
}

const QStringList& orderSums() {
    static const QStringList sums{"YSYJ", "YSZJ", "YS", "YYSK", "SS", "QXSK", "SSJE", "WFJE"};
    return sums;
}

QDateEdit* makeDateBox(QWidget* parent, const char* name) {
    auto* box = new QDateEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setDisplayFormat(QLatin1String(text::kShortDateFormat));
    box->setCalendarPopup(true);
    return box;
}

QLabel* makeCaption(QWidget* parent, const char* name, const char* text, QWidget* buddy) {
    QLabel* label = ui::makeLabel(parent, name, text);
    label->setBuddy(buddy);
    // The buddy's accessible name is the caption without its full-width colon, so "开单日期：" gives
    // "开单日期".
    buddy->setAccessibleName(label->text().remove(QStringLiteral("：")));
    return label;
}

// --- the list window

QueryWindow::QueryWindow(core::TDM_CS& dm, const QueryLayout& layout, QWidget* parent)
    : QWidget(parent), dm_(dm), layout_(layout) {
    setObjectName(QLatin1String(layout.formName));
    setWindowTitle(QString::fromUtf8(layout.caption));
    ADOQuery1.setObjectName(QStringLiteral("ADOQuery1"));
    ADOQuery1.setConnection(&dm.ADOConnection1);
    ADOQuery1.setReadOnly(true);
    // Columns are added in layout order. A null label or format leaves the dataset's default for
    // that column.
    for (const QueryColumn& column : layout.columns) {
        dataset::Column& added = ADOQuery1.addColumn(QLatin1String(column.name));
        if (column.label)
            added.setDisplayLabel(QString::fromUtf8(column.label));
        if (column.format)
            added.setDisplayFormat(QLatin1String(column.format));
    }
    buildControls();
    ui::EnterAsTab::install(this);
}

QueryWindow::~QueryWindow() = default;

void QueryWindow::buildControls() {
    SpeedButton1 = ui::makeToolbarButton(this, "SpeedButton1", "汇总[&H]");
    SpeedButton4 = ui::makeToolbarButton(this, "SpeedButton4", "导出[&O]");
    // SpeedButton5 is created only with a print format. The toolbar loop and connect below test it
    // before use.
    if (!layout_.printFormat.isEmpty()) {
        SpeedButton5 = ui::makeToolbarButton(this, "SpeedButton5", "设计[&J]");
        SpeedButton5->setEnabled(dm_.OperatorIsAdmin);  // the print formats are an admin's
    }
    SpeedButton3 = ui::makeToolbarButton(this, "SpeedButton3", "打印[&P]");
    SpeedButton2 = ui::makeToolbarButton(this, "SpeedButton2", "退出[&E]");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label5 = makeCaption(this, "Label5", "过滤：", Edit1);

    DBGridEh1 = new ui::DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setAccessibleName(windowTitle());
    DBGridEh1->setDataset(&ADOQuery1);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setToolTip(layout_.hint);
    dataset::DatasetModel* model = DBGridEh1->datasetModel();
    model->setReadOnly(true);
    for (const QString& column : layout_.gridHidden)
        model->hideColumn(column);
    if (!layout_.redColumn.isEmpty())
        model->setForeground(layout_.redColumn, Qt::red);
    // The ID footer shows a plain caption until the first successful summarise puts the row count
    // there.
    model->setFooter(QLatin1String(kCountColumn), dataset::Footer::fixedText(QStringLiteral("合计：")));
    for (const QString& column : layout_.sums)
        model->setFooter(column, dataset::Footer::sumOf(column));
    QHeaderView* header = DBGridEh1->horizontalHeader();
    // Each named column is moved to the visual place given by its index in gridOrder. For example,
    // gridOrder[0] "ID" goes to place 0.
    for (int place = 0; place < layout_.gridOrder.size(); ++place)
        header->moveSection(header->visualIndex(model->modelColumn(layout_.gridOrder[place])), place);
    // An order number is sixteen digits: its column shows it whole.
    const int numberWidth = DBGridEh1->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000000")) + 16;
    DBGridEh1->setColumnWidth(model->modelColumn(QLatin1String(kCountColumn)),
                              std::max(numberWidth, header->defaultSectionSize()));
    Footer = new ui::GridFooter(DBGridEh1, this);

    auto* toolbar = new QHBoxLayout;
    for (QToolButton* button : {SpeedButton1, SpeedButton4, SpeedButton5, SpeedButton3, SpeedButton2})
        if (button)
            toolbar->addWidget(button);
    toolbar->addStretch(1);
    filterRow_ = new QHBoxLayout;
    filterRow_->addWidget(Label5);
    filterRow_->addWidget(Edit1);
    filterRow_->addStretch(1);
    // Zero spacing keeps the footer row flush against the grid.
    auto* list = new QVBoxLayout;  // the footer row right under the grid
    list->setSpacing(0);
    list->addWidget(DBGridEh1, 1);
    list->addWidget(Footer);
    form_ = new QVBoxLayout(this);
    form_->addLayout(toolbar);
    form_->addLayout(filterRow_);
    form_->addLayout(list, 1);
    resize(layout_.fixedSize.isValid() ? layout_.fixedSize : kStartSize);

    connect(SpeedButton1, &QToolButton::clicked, this, &QueryWindow::SpeedButton1Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &QueryWindow::SpeedButton4Click);
    if (SpeedButton5)
        connect(SpeedButton5, &QToolButton::clicked, this, &QueryWindow::SpeedButton5Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &QueryWindow::SpeedButton3Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &QueryWindow::SpeedButton2Click);
    connect(Edit1, &QLineEdit::textChanged, this, &QueryWindow::Edit1Change);
    // The viewport, not the grid, receives the mouse events, so the filter sees double clicks on
    // rows and on the empty area below them.
    DBGridEh1->viewport()->installEventFilter(this);
}

// Controls go into the search row just before the 过滤 caption, or with RowBelow into a new row
// under it. That new row starts with only a stretch and is filled from index 0, so the stretch
// ends up last. With BeforeSearch a 12-pixel gap follows the inserted controls.
void QueryWindow::addFilterControls(const QList<QWidget*>& controls, FilterPlace place) {
    QHBoxLayout* row = filterRow_;
    int at = filterRow_->indexOf(Label5);
    if (place == FilterPlace::RowBelow) {
        row = new QHBoxLayout;
        form_->insertLayout(form_->indexOf(filterRow_) + 1, row);
        row->addStretch(1);
        at = 0;
    }
    for (QWidget* control : controls)
        row->insertWidget(at++, control);
    if (place == FilterPlace::BeforeSearch)
        row->insertSpacing(at, 12);
    // Enter and Tab go through the filter inputs in the order given, then to the search box.
    QList<QWidget*> chain = filterInputs_;
    for (QWidget* control : controls)
        if (control->focusPolicy() != Qt::NoFocus)
            chain << control;
    filterInputs_ = chain;
    chain.prepend(SpeedButton2);
    chain << Edit1 << DBGridEh1;
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

QString QueryWindow::footerText(const QString& column) const {
    return Footer->text(DBGridEh1->datasetModel()->modelColumn(column));
}

// --- showing and closing

void QueryWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only shows started by the program, not by the window system, run FormShow, and every such
    // show runs it again.
    if (!event->spontaneous())
        FormShow();
}

void QueryWindow::FormShow() {
    placeInWorkArea();
    resetInputs();
    // refreshOnShow makes the window summarise at once with the inputs resetInputs just set.
    if (layout_.refreshOnShow)
        SpeedButton1Click();
}

// At the work area's top left corner, at the window's fixed size or the area's less a margin.
void QueryWindow::placeInWorkArea() {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || !frame->mdiArea())
        return;
    const QSize area = frame->mdiArea()->viewport()->size();
    // A work area of 1000 by 600 gives 994 by 596 without a fixed size. A fixed 750 by 465 in an
    // area 700 wide gives 700 by 465.
    const QSize size = layout_.fixedSize.isValid() ? layout_.fixedSize.boundedTo(area) : area - kWorkAreaMargin;
    frame->setGeometry(QRect(QPoint(0, 0), size));
}

void QueryWindow::closeEvent(QCloseEvent* event) {
    ADOQuery1.close();
    // The close is accepted directly after closing the dataset.
    event->accept();
}

// --- commands

void QueryWindow::SpeedButton1Click() {
    try {
        const std::optional<QueryStatement> query = statement();
        // The command text is set even when there is no statement, emptied in that case, before
        // returning.
        ADOQuery1.setCommandText(query ? query->text : QString());
        if (!query)
            return;
        ADOQuery1.setParams(query->params);
        ADOQuery1.open();
        // The count footer is updated only after open succeeds. An exception skips it, so the last
        // count stays.
        DBGridEh1->datasetModel()->setFooter(QLatin1String(kCountColumn),
                                             dataset::Footer::fixedText(countText(ADOQuery1.recordCount())));
    } catch (const sql::Error&) {
        // A refresh that fails shows an empty list and keeps the count, without a box:
        // the operator corrects the filter row and summarises again.
    }
}

void QueryWindow::Edit1Change(const QString& text) {
    try {
        searchRows(ADOQuery1, text, layout_.searchColumns);
    } catch (const sql::Error& error) {
        ui::fail(this, error.message());
    }
}

void QueryWindow::DBGridEh1DblClick() {
    // The number is empty when the dataset is closed or has no rows, and the signal is emitted in
    // either case.
    const QString number =
        ADOQuery1.isOpen() && !ADOQuery1.isEmpty() ? ADOQuery1.field(QLatin1String(kCountColumn)).asString() : QString();
    emit orderRequested(number);
}

bool QueryWindow::eventFilter(QObject* watched, QEvent* event) {
    // Anywhere on the grid, on a row or below the last one, as the desktop grid did.
    if (watched == DBGridEh1->viewport() && event->type() == QEvent::MouseButtonDblClick)
        DBGridEh1DblClick();
    // The event is passed on unchanged, so the grid still handles the double click itself.
    return QWidget::eventFilter(watched, event);
}

void QueryWindow::SpeedButton4Click() {
    core::ExportDataSet(ADOQuery1, windowTitle(), QStringLiteral("黑体"), 18, this);
}

void QueryWindow::SpeedButton3Click() {
    // The plain table is printed when there is no print format or when printThroughFormat returns
    // false.
    if (!layout_.printFormat.isEmpty() && printThroughFormat())
        return;
    core::PrintDataSet(dm_, windowTitle(), QString(), QString(), ADOQuery1, 9, 1, 0, 0, this);
}

// The document's template in the preview, and "打印成功" when the operator printed or
// saved its pages from there. False when the document has no format, its file is missing
// or unreadable, or its data cannot be read: the caller prints the plain table instead,
// without a message.
bool QueryWindow::printThroughFormat() {
    report::PrintOutcome outcome = report::PrintOutcome::Closed;
    try {
        // The template file is looked up once and reused by later prints while the lookup result
        // is non-empty.
        if (templateFile_.isEmpty())
            templateFile_ = core::printFormatFile(dm_, layout_.printFormat);
        outcome = core::printDocument(dm_, core::printFormatPath(dm_, templateFile_), {&ADOQuery1, nullptr},
                                      core::DocumentOutput::Preview, this);
    } catch (const report::PrintError&) {
        return false;
    } catch (const sql::Error&) {
        return false;
    }
    // Any outcome other than Printed still returns true, so closing the preview prints nothing
    // more.
    if (outcome == report::PrintOutcome::Printed)
        ui::notify(this, QStringLiteral("打印成功"));
    return true;
}

void QueryWindow::SpeedButton5Click() {
    // The design step runs only once allowAdminTask lets the operator through; the button is
    // already disabled for non-admins.
    if (!core::allowAdminTask(this, dm_, QStringLiteral("打印格式设置")))
        return;
    try {
        orders::TGG_DJ& formats = dm_.window<orders::TGG_DJ>();
        // The print format window gets this list's format name and dataset, and then runs modally.
        formats.setDocument(layout_.printFormat, {&ADOQuery1, nullptr});
        ui::runModal(formats);
    } catch (const sql::Error& error) {
        ui::fail(this, error.message());
    }
}

void QueryWindow::SpeedButton2Click() {
    ui::closeForm(this);
}

// --- the date range lists

DateRangeQuery::DateRangeQuery(core::TDM_CS& dm, const QueryLayout& layout, StatementBuilder builder,
                               QWidget* parent)
    : QueryWindow(dm, layout, parent), builder_(builder) {
    // The builder is stored for statement(), which is all a subclass has to supply.
    DateTimePicker1 = makeDateBox(this, "DateTimePicker1");
    DateTimePicker2 = makeDateBox(this, "DateTimePicker2");
    Label1 = makeCaption(this, "Label1", "开单日期：", DateTimePicker1);
    Label2 = makeCaption(this, "Label2", "至", DateTimePicker2);
    DateTimePicker2->setAccessibleName(QStringLiteral("开单日期至"));
    const QStringList choices{QStringLiteral("全部"), QStringLiteral("未审核"), QStringLiteral("已审核")};
    QComboBox* boxes[3];
    const char* names[] = {"ComboBox1", "ComboBox2", "ComboBox3"};
    for (int i = 0; i < 3; ++i) {
        boxes[i] = new QComboBox(this);
        boxes[i]->setObjectName(QLatin1String(names[i]));
        boxes[i]->setEditable(true);  // a typed text other than the two states restricts nothing
        boxes[i]->setInsertPolicy(QComboBox::NoInsert);
        boxes[i]->addItems(choices);
    }
    ComboBox1 = boxes[0];
    ComboBox2 = boxes[1];
    ComboBox3 = boxes[2];
    Label3 = makeCaption(this, "Label3", "预约状态：", ComboBox1);
    Label4 = makeCaption(this, "Label4", "租借状态：", ComboBox2);
    Label6 = makeCaption(this, "Label6", "归还状态：", ComboBox3);
    // The dates share the search row, and the stage combos get a row of their own below it.
    // Calling in this order puts the dates before the combos in the Enter and Tab chain.
    addFilterControls({Label1, DateTimePicker1, Label2, DateTimePicker2});
    addFilterControls({Label3, ComboBox1, Label4, ComboBox2, Label6, ComboBox3}, FilterPlace::RowBelow);
    // Both dates start at today as soon as the window is built, before any show.
    resetInputs();
}

std::optional<QueryStatement> DateRangeQuery::statement() const {
    const StageChoices stages{stageChoice(ComboBox1->currentText()), stageChoice(ComboBox2->currentText()),
                              stageChoice(ComboBox3->currentText())};
    // No parameters are bound, because the builders write the dates into the text as literals.
    return QueryStatement{builder_(DateTimePicker1->date(), DateTimePicker2->date(), stages), {}};
}

void DateRangeQuery::resetInputs() {
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
}

} // namespace reports
