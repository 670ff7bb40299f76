/*
 * Builds and runs the rental and return order window. It has a header of boxes bound to the
 * columns of order_.Query_ZB, a line grid on order_.Query_MX with a footer and an availability
 * column, money boxes, stage buttons and print options. The order logic sits in order_. Each
 * command passes it what the operator typed (form()) and then calls showStage to reset which
 * controls are enabled. The header boxes write back through writeHeader, and showingHeader_ stops
 * showHeader's own updates from being written back. Dataset signals schedule one availability
 * check per event-loop turn. Changing the number, starting a new order or closing asks about
 * unsaved work first, through askToSaveOrder.
 */
#include "orders/OrderWindow.h"

#include "core/AppInfo.h"
#include "core/DataModule.h"
#include "core/Rights.h"
#include "core/TemplatePrint.h"
#include "dataset/DatasetModel.h"
#include "sql/Error.h"
#include "orders/OrderArithmetic.h"
#include "orders/OrderEntry.h"
#include "orders/OrderGrid.h"
#include "orders/OrderTexts.h"
#include "orders/PrintFormatsWindow.h"
#include "orders/PrintRoute.h"
#include "orders/ProductPicker.h"
#include "orders/QuickList.h"
#include "orders/Ticket.h"
#include "ui/DBNavigator.h"
#include "ui/Dialogs.h"
#include "ui/FormParts.h"
#include "ui/KeyPreview.h"
#include "ui/ListSaving.h"
#include "ui/PictureView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDateEdit>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <tuple>
#include <QToolButton>
#include <QVBoxLayout>

namespace orders {

namespace {

// Two decimals with at least one integer digit; used for the money columns of the lines, for the
// header's money boxes and for the kept deposit.
const QString kMoneyFormat = QStringLiteral("#0.00");
// The remark's width when no order is open to tell it.
constexpr int kRemarkWidth = 50;
// A date box shows its lowest date as an empty box: the column is null.
const QDate kNoDate(1900, 1, 1);

// The box's text once the typed text replaced its selection at the cursor.
QString textAfterTyping(const QLineEdit& box, const QString& typed) {
    QString text = box.text();
    // With no selection the selected text is empty, so the typed text is inserted at the cursor
    // instead of replacing anything. For example, "12.3" with the cursor at the end and "4" typed
    // gives "12.34"; with "3" selected, typing "4" gives "12.4".
    const int start = box.hasSelectedText() ? box.selectionStart() : box.cursorPosition();
    return text.replace(start, box.selectedText().size(), typed);
}

// The first `width` characters (code points) of a text, as a text(n) column counts
// them; a width of 0 or less keeps the whole text.
QString leftCharacters(const QString& text, int width) {
    if (width <= 0)
        return text;
    qsizetype end = 0;
    // A high surrogate followed by a low surrogate counts as one character and moves end by two.
    // For example, width 2 over "a", a surrogate pair, then "b" stops with end at 3 and keeps "a"
    // and the pair. A lone surrogate counts as one unit.
    for (int characters = 0; end < text.size() && characters < width; ++characters)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate() ? 2 : 1;
    return text.left(end);
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QLatin1String(name));
    // Keeps the button from turning into a default button that Enter would press; Enter is handled
    // by FormKeyPress.
    button->setAutoDefault(false);
    return button;
}

// A label whose control is found by the label's text.
QLabel* makeLabel(QWidget* parent, const char* text, QWidget* buddy) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    // The buddy must already have its object name, because the label's name is derived from it.
    label->setObjectName(QStringLiteral("Label_") + buddy->objectName());
    label->setBuddy(buddy);
    // The accessible name is the label text without spaces or the full-width colon, so "单    号："
    // gives "单号".
    buddy->setAccessibleName(label->text().remove(QLatin1Char(' ')).remove(QStringLiteral("：")));
    return label;
}

template <typename Control>
Control* makeControl(QWidget* parent, const char* name) {
    auto* control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    return control;
}

// A box holding its minimum date shows the special text, a single space, so a box at kNoDate looks
// empty. New boxes start there, which means no date.
QDateEdit* makeDateBox(QWidget* parent, const char* name) {
    auto* box = makeControl<QDateEdit>(parent, name);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    box->setMinimumDate(kNoDate);
    box->setSpecialValueText(QStringLiteral(" "));
    box->setDate(kNoDate);
    return box;
}

// A disabled box that shows a money column of the header.
QLineEdit* makeMoneyBox(QWidget* parent, const char* name) {
    auto* box = makeControl<QLineEdit>(parent, name);
    // Disabled because these boxes only show money: bindHeader connects nothing for the Money
    // kind, so nothing typed here could reach the header.
    box->setEnabled(false);
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(110);
    return box;
}

void makeLarge(QWidget* widget) {
    QFont font = widget->font();
    font.setBold(true);
    // Bold, at 1.4 times the widget's current point size.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    widget->setFont(font);
}

bool isEditing(const dataset::Dataset& dataset) {
    return dataset.state() == dataset::Dataset::State::Edit || dataset.state() == dataset::Dataset::State::Insert;
}

} // namespace

// One box bound to a column of the order header.
struct Txsd::Binding {
    // Decides how showHeader fills the control and which of its signals, if any, writes back into
    // the header column.
    enum class Kind { Text, Money, Date, Handler, Remark };
    QWidget* control;
    QString column;
    Kind kind;
};

Txsd* Txsd::create(core::TDM_CS& dm, QWidget* parent) {
    auto* window = new Txsd(dm, parent);
    // The window deletes itself once a close is accepted in closeEvent.
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

namespace {

OrderSession sessionOf(core::TDM_CS& dm) {
    // The lambdas capture dm by reference and read the login, the admin flag and the operator each
    // time they are called, so later changes on dm are seen; dm must outlive the order.
    return {dm.ADOConnection1, [&dm] { return dm.settings().loginUser(); }, dm.UnsavedChanges,
            [&dm] { return dm.OperatorIsAdmin; }, [&dm] { return core::LogOperator{dm.OperatorCode, dm.OperatorName}; }};
}

} // namespace

Txsd::Txsd(core::TDM_CS& dm, QWidget* parent)
    : QWidget(parent), dm_(dm), order_(sessionOf(dm)), availability_(dm.ADOConnection1) {
    setObjectName(QStringLiteral("Txsd"));
    setWindowTitle(QStringLiteral("出租、归还单"));
    // Every notice the order logic raises shows as a dialog over this window.
    order_.setNoticeHandler([this](const OrderNotice& notice) { showOrderNotice(this, notice); });
    order_.Query_ZB.setObjectName(QStringLiteral("Query_ZB"));
    order_.Query_MX.setObjectName(QStringLiteral("Query_MX"));
    // The line columns must exist before buildControls, because buildLines binds the grid to
    // Query_MX and addresses its columns by name. bindHeader follows buildControls because its
    // bindings point at the boxes it creates.
    setUpLineColumns();
    buildControls();
    bindHeader();
    connectEvents();
    // Enter handling lives in FormKeyPress, which returns true for the keys it takes.
    ui::previewKeys(this, [this](QWidget* target, QKeyEvent* event) { return FormKeyPress(target, event); });
    // With no order open, the header shows empty boxes and the stage controls start disabled.
    showHeader();
    showStage();
    resize(1280, 700);
    FormCreate();
    // The pickers' picks land in this window's lines.
    connect(&TXZSP::instance(dm_), &TXZSP::picked, this, &Txsd::pickIntoCurrentLine);
    // Both pickers are shared instances; these connections end when this window is destroyed.
    connect(&Txspx::instance(dm_), &Txspx::picked, this, &Txsd::appendPickedLine);
}

Txsd::~Txsd() {
    // The order's datasets go before the widgets that show them.
    disconnect(&order_.Query_ZB, nullptr, this, nullptr);
    // Once the body ends, order_ is destroyed before the base class deletes the child widgets.
    // Cutting the datasets' signals here keeps them from reaching slots of a window that is half
    // torn down.
    disconnect(&order_.Query_MX, nullptr, this, nullptr);
}

void Txsd::openOrder(const QString& number) {
    // Loading happens in Edit_idChange through textChanged; a number equal to the box's text emits
    // nothing and reloads nothing.
    Edit_id->setText(number);
}

// --- building

void Txsd::setUpLineColumns() {
    struct LineColumn {
        const char* name;
        const char* label;
        bool visible;
        bool money;
    };
    // Hidden columns stay in the dataset but not in the grid; the money flag sets the two-decimal
    // display format.
    const LineColumn columns[] = {
        {"ID", "单号", false, false},        {"SPBM", "商品编码", true, false},   {"SPMC", "商品名称", true, false},
        {"TXM", "条形码", false, false},      {"DW", "单位", true, false},         {"CBJ", "物品价格", true, true},
        {"YJ", "押金", true, true},           {"ZJ", "租金", true, true},          {"KCSL", "库存数量", true, false},
        {"SL", "租赁数量", true, false},      {"TS", "时间（天）", true, false},   {"ZZJ", "租金合计", true, false},
        {"BZ", "备注", true, false},
    };
    dataset::Dataset& lines = order_.Query_MX;
    for (const LineColumn& column : columns) {
        // Columns are added in table order, which is the grid's column order before the computed
        // column is appended.
        dataset::Column& added = lines.addColumn(QLatin1String(column.name));
        added.setDisplayLabel(QString::fromUtf8(column.label)).setVisible(column.visible);
        if (column.money)
            added.setDisplayFormat(kMoneyFormat);
    }
}

void Txsd::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(buildToolbar());
    layout->addWidget(buildHead());
    layout->addWidget(buildCustomer());
    layout->addWidget(buildLineBar());
    // The stretch factor of 1 gives the lines area all the extra height.
    layout->addWidget(buildLines(), 1);
    layout->addWidget(buildMoney());
}

QWidget* Txsd::buildToolbar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // The "&" before a letter gives the button its Alt shortcut.
    SpeedButton2 = ui::makeToolbarButton(bar, "SpeedButton2", "新增[&A]");
    SpeedButton1 = ui::makeToolbarButton(bar, "SpeedButton1", "保存[&S]");
    SpeedButton3 = ui::makeToolbarButton(bar, "SpeedButton3", "删除[&D]");
    SpeedButton4 = ui::makeToolbarButton(bar, "SpeedButton4", "设计[&J]");
    SpeedButton6 = ui::makeToolbarButton(bar, "SpeedButton6", "打印[&P]");
    SpeedButton5 = ui::makeToolbarButton(bar, "SpeedButton5", "退出[&E]");
    for (QToolButton* button : {SpeedButton2, SpeedButton1, SpeedButton3, SpeedButton4, SpeedButton6, SpeedButton5})
        row->addWidget(button);
    row->addStretch(1);
    return bar;
}

QWidget* Txsd::buildHead() {
    auto* head = new QWidget(this);
    auto* grid = new QGridLayout(head);
    grid->setContentsMargins(0, 0, 0, 0);
    Edit_id = makeControl<QLineEdit>(head, "Edit_id");
    // Sixteen characters, the full length of an order number.
    Edit_id->setMaxLength(16);
    DBDateTimeEditEh2 = makeDateBox(head, "DBDateTimeEditEh2");
    JBR = makeControl<QComboBox>(head, "JBR");
    JBR->setEditable(true);
    // Typed names are not added to the list; the handler is written into the header as typed.
    JBR->setInsertPolicy(QComboBox::NoInsert);
    zdr = makeControl<QLineEdit>(head, "zdr");
    // Shows who made the order; only fillHandlers writes it.
    zdr->setReadOnly(true);
    zdr->setEnabled(false);
    DBMemo1 = makeControl<QPlainTextEdit>(head, "DBMemo1");
    // Tab leaves the remark instead of inserting a tab character; the height fits two lines plus
    // 12 pixels.
    DBMemo1->setTabChangesFocus(true);
    DBMemo1->setFixedHeight(DBMemo1->fontMetrics().lineSpacing() * 2 + 12);
    ComboBox1 = makeControl<QComboBox>(head, "ComboBox1");
    // The first entry is the no-discount choice. A choice reaches ApplyDiscount through
    // textActivated, which fires only on the operator's pick.
    ComboBox1->addItems({QString::fromUtf8(kNoDiscount), QStringLiteral("95折"), QStringLiteral("9折"),
                         QStringLiteral("8折"), QStringLiteral("7折"), QStringLiteral("6折")});

    grid->addWidget(makeLabel(head, "单    号：", Edit_id), 0, 0);
    grid->addWidget(Edit_id, 0, 1);
    grid->addWidget(makeLabel(head, "日期：", DBDateTimeEditEh2), 0, 2);
    grid->addWidget(DBDateTimeEditEh2, 0, 3);
    grid->addWidget(makeLabel(head, "经办人：", JBR), 0, 4);
    grid->addWidget(JBR, 0, 5);
    grid->addWidget(makeLabel(head, "制单人：", zdr), 0, 6);
    grid->addWidget(zdr, 0, 7);
    grid->addWidget(makeLabel(head, "选择折扣：", ComboBox1), 0, 8);
    grid->addWidget(ComboBox1, 0, 9);
    grid->addWidget(makeLabel(head, "备注：", DBMemo1), 1, 0, Qt::AlignTop);
    grid->addWidget(DBMemo1, 1, 1, 1, 9);
    // The number, handler and maker boxes take the spare width.
    for (int column : {1, 5, 7})
        grid->setColumnStretch(column, 1);
    // Wide enough for 18 zeros, so a 16-character number shows whole.
    Edit_id->setMinimumWidth(Edit_id->fontMetrics().horizontalAdvance(QString(18, QLatin1Char('0'))));
    return head;
}

QWidget* Txsd::buildCustomer() {
    GroupBox1 = makeControl<QGroupBox>(this, "GroupBox1");
    GroupBox1->setTitle(QStringLiteral("客户资料"));
    auto* grid = new QGridLayout(GroupBox1);
    grid->setContentsMargins(6, 4, 6, 4);
    KHMC = makeControl<QLineEdit>(GroupBox1, "KHMC");
    DBEditEh2 = makeControl<QLineEdit>(GroupBox1, "DBEditEh2");
    DBEditEh3 = makeControl<QLineEdit>(GroupBox1, "DBEditEh3");
    DBEditEh4 = makeControl<QLineEdit>(GroupBox1, "DBEditEh4");
    DBEditEh5 = makeControl<QLineEdit>(GroupBox1, "DBEditEh5");
    DBDateTimeEditEh3 = makeDateBox(GroupBox1, "DBDateTimeEditEh3");
    DBDateTimeEditEh1 = makeDateBox(GroupBox1, "DBDateTimeEditEh1");
    DBEditEh6 = makeControl<QLineEdit>(GroupBox1, "DBEditEh6");
    const std::pair<const char*, QWidget*> boxes[] = {
        {"姓名：", KHMC},      {"电话：", DBEditEh2},         {"身份证：", DBEditEh3},       {"地址：", DBEditEh4},
        {"保证人：", DBEditEh5}, {"租借日期：", DBDateTimeEditEh3}, {"归还日期：", DBDateTimeEditEh1}, {"其    他：", DBEditEh6},
    };
    // Eight label-box pairs in two rows of four. For example, i = 5 gives row 1, column 2 for the
    // label and column 3 for the box.
    for (int i = 0; i < 8; ++i) {
        const int row = i / 4;
        const int column = (i % 4) * 2;
        grid->addWidget(makeLabel(GroupBox1, boxes[i].first, boxes[i].second), row, column);
        grid->addWidget(boxes[i].second, row, column + 1);
        grid->setColumnStretch(column + 1, 1);
    }
    return GroupBox1;
}

QWidget* Txsd::buildLineBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    DBNavigator1 = new ui::DBNavigator(
        {ui::DBNavigator::Button::First, ui::DBNavigator::Button::Prior,
         ui::DBNavigator::Button::Next, ui::DBNavigator::Button::Last,
         ui::DBNavigator::Button::Insert, ui::DBNavigator::Button::Delete},
        bar);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    // The navigator moves through, inserts and deletes the lines of Query_MX.
    DBNavigator1->setDataset(&order_.Query_MX);
    TXMXZ = makeControl<QLineEdit>(bar, "TXMXZ");
    TXMXZ->setMinimumWidth(180);
    BitBtn1 = makeButton(bar, "BitBtn1", "选择商品");
    Label_hint = new QLabel(QStringLiteral("可直接输入编码、条码、简拼进行方便选择！"), bar);
    Label_hint->setObjectName(QStringLiteral("Label_hint"));
    CheckBox3 = new QCheckBox(QStringLiteral("显示预览图"), bar);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    row->addWidget(DBNavigator1);
    row->addSpacing(12);
    row->addWidget(makeLabel(bar, "快捷选择：", TXMXZ));
    row->addWidget(TXMXZ);
    row->addWidget(BitBtn1);
    row->addWidget(Label_hint);
    row->addStretch(1);
    row->addWidget(CheckBox3);
    return bar;
}

QWidget* Txsd::buildLines() {
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new OrderGrid(area);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setAccessibleName(QStringLiteral("商品明细"));
    DBGridEh1->bind(&order_.Query_MX);
    // The ellipsis button in product-code cells opens the product picker through
    // DBGridEh1Columns1EditButtonClick.
    DBGridEh1->setEditButtonColumn(QStringLiteral("SPBM"));
    DBGridEh1->setMinimumHeight(140);
    dataset::DatasetModel* model = DBGridEh1->datasetModel();
    // These values come from the product and are not typed into the line.
    for (const char* fixed : {"SPMC", "TXM", "DW", "CBJ", "KCSL"})
        model->setColumnEditable(QLatin1String(fixed), false);
    model->setFooter(QStringLiteral("SPBM"), dataset::Footer::fixedText(QStringLiteral("合 计：")));
    model->setFooter(QStringLiteral("YJ"), dataset::Footer::sumOf(QStringLiteral("YJ")));
    // Under the stock column: the quantity rented, not a stock total.
    model->setFooter(QStringLiteral("KCSL"), dataset::Footer::sumOf(QStringLiteral("SL")));
    model->setFooter(QStringLiteral("ZZJ"), dataset::Footer::sumOf(QStringLiteral("ZZJ")));
    const std::pair<const char*, int> widths[] = {
        {"SPBM", 110}, {"SPMC", 200}, {"DW", 50}, {"CBJ", 80}, {"YJ", 80}, {"ZJ", 70},
        {"KCSL", 70},  {"SL", 70},    {"TS", 70}, {"ZZJ", 80},
    };
    for (const auto& [column, width] : widths)
        DBGridEh1->setColumnWidth(model->modelColumn(QLatin1String(column)), width);
    // The computed column is appended after all dataset columns, so right after adding it its
    // model column is columnCount() - 1.
    model->addComputedColumn(QStringLiteral("档期"),
                             [this](int row, int role) { return availabilityCell(row, role); });
    const int availabilityColumn = model->columnCount() - 1;
    DBGridEh1->setColumnWidth(availabilityColumn, 64);
    DBGridEh1->horizontalHeader()->setSectionResizeMode(model->modelColumn(QStringLiteral("BZ")),
                                                         QHeaderView::Stretch);  // the remark takes the rest

    Panel5 = makeControl<QFrame>(area, "Panel5");
    Panel5->setFrameShape(QFrame::StyledPanel);
    Panel5->setFixedWidth(260);
    Image1 = new ui::PictureView(Panel5);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("预览图"));
    auto* panelLayout = new QVBoxLayout(Panel5);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(Image1);
    // Hidden until the preview check box is ticked.
    Panel5->setVisible(false);

    auto* gridWithFooter = new QVBoxLayout;
    gridWithFooter->setSpacing(0);
    gridWithFooter->addWidget(DBGridEh1, 1);
    // The footer sits directly under the grid in a layout with no spacing, so it lines up with the
    // grid's columns.
    gridWithFooter->addWidget(DBGridEh1->footer());
    Label_conflicts = makeControl<QLabel>(area, "Label_conflicts");
    Label_conflicts->setStyleSheet(QStringLiteral("color: red;"));
    // Shown only when showAvailability has a summary to show.
    Label_conflicts->setVisible(false);
    gridWithFooter->addWidget(Label_conflicts);
    row->addLayout(gridWithFooter, 1);
    row->addWidget(Panel5);
    return area;
}

QWidget* Txsd::buildMoney() {
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    YS = makeMoneyBox(area, "YS");
    YSYJ = makeMoneyBox(area, "YSYJ");
    YSZJ = makeMoneyBox(area, "YSZJ");
    YYSK = makeMoneyBox(area, "YYSK");
    SS = makeMoneyBox(area, "SS");
    QXSK = makeMoneyBox(area, "QXSK");
    DB_SSJE = makeMoneyBox(area, "DB_SSJE");
    DB_WFJE = makeMoneyBox(area, "DB_WFJE");
    Edit1 = makeControl<QLineEdit>(area, "Edit1");
    Edit1->setAlignment(Qt::AlignRight);
    Edit1->setMaximumWidth(160);
    // Keys are filtered (Edit1KeyPress); pasted text stays in the box as pasted, and a
    // confirm refuses a payment that is no number with its own sentence.

    QLabel* totalLabel = makeLabel(area, "应收合计：", YS);
    // The total due, its label, the payment box and its label are set larger than the rest.
    makeLarge(totalLabel);
    makeLarge(YS);
    auto* totals = new QHBoxLayout;
    totals->addWidget(totalLabel);
    totals->addWidget(YS);
    totals->addSpacing(16);
    totals->addWidget(makeLabel(area, "其中包括：押金", YSYJ));
    totals->addWidget(YSYJ);
    totals->addWidget(makeLabel(area, "元、租金", YSZJ));
    totals->addWidget(YSZJ);
    // These override the names makeLabel derived from the labels, which would be "其中包括押金" and
    // "元、租金".
    YSYJ->setAccessibleName(QStringLiteral("押金"));
    YSZJ->setAccessibleName(QStringLiteral("租金"));
    totals->addWidget(new QLabel(QStringLiteral("元"), area));
    totals->addStretch(1);
    grid->addLayout(totals, 0, 0, 1, 2);

    auto* received = new QHBoxLayout;
    const std::pair<const char*, QLineEdit*> amounts[] = {
        {"预约收款：", YYSK}, {"出租收款：", SS}, {"归还结款：", QXSK}, {"已收：", DB_SSJE}, {"未付：", DB_WFJE},
    };
    for (const auto& [label, box] : amounts) {
        received->addWidget(makeLabel(area, label, box));
        received->addWidget(box);
        received->addSpacing(8);
    }
    Label_kept = new QLabel(area);
    Label_kept->setObjectName(QStringLiteral("Label_kept"));
    Label_kept->setStyleSheet(QStringLiteral("color: red;"));
    // Hidden until showKeptDeposit finds deposit kept.
    Label_kept->hide();
    received->addWidget(Label_kept);
    received->addStretch(1);
    grid->addLayout(received, 1, 0, 1, 2);

    auto* payment = new QHBoxLayout;
    QLabel* paymentLabel = makeLabel(area, "收款：", Edit1);
    makeLarge(paymentLabel);
    makeLarge(Edit1);
    // Money is refunded by typing a negative amount into the payment box.
    Label_refund = new QLabel(QStringLiteral("注：商品归还时如需退还押金请在 [收款] 内填写负数！"), area);
    Label_refund->setObjectName(QStringLiteral("Label_refund"));
    Label_refund->setStyleSheet(QStringLiteral("color: red;"));
    Label_overdue = new QLabel(area);
    Label_overdue->setObjectName(QStringLiteral("Label_overdue"));
    Label_overdue->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    payment->addWidget(paymentLabel);
    payment->addWidget(Edit1);
    payment->addSpacing(12);
    payment->addWidget(Label_overdue);
    payment->addSpacing(12);
    payment->addWidget(Label_refund);
    payment->addStretch(1);
    grid->addLayout(payment, 2, 0, 1, 2);

    auto* stages = new QHBoxLayout;
    BitBtn_YY = makeButton(area, "BitBtn_YY", "预约审核");
    BitBtn_FYY = makeButton(area, "BitBtn_FYY", "取消预约");
    BitBtn_sh = makeButton(area, "BitBtn_sh", "出租审核");
    BitBtn_fsh = makeButton(area, "BitBtn_fsh", "取消出租");
    BitBtn_qx = makeButton(area, "BitBtn_qx", "归还审核");
    BitBtn_fqx = makeButton(area, "BitBtn_fqx", "取消归还");
    for (QPushButton* button : {BitBtn_YY, BitBtn_FYY, BitBtn_sh, BitBtn_fsh, BitBtn_qx, BitBtn_fqx})
        stages->addWidget(button);
    stages->addStretch(1);
    CheckBox1 = new QCheckBox(QStringLiteral("不预览直接打印"), area);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // When ticked, BitBtn_shClick prints the order as part of confirming the rental.
    CheckBox2 = new QCheckBox(QStringLiteral("收款确认后打印"), area);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox_XP = new QCheckBox(QStringLiteral("使用小票打印格式"), area);
    CheckBox_XP->setObjectName(QStringLiteral("CheckBox_XP"));
    for (QCheckBox* option : {CheckBox1, CheckBox2, CheckBox_XP})
        stages->addWidget(option);
    grid->addLayout(stages, 3, 0, 1, 2);
    return area;
}

void Txsd::connectEvents() {
    connect(SpeedButton1, &QToolButton::clicked, this, &Txsd::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &Txsd::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &Txsd::SpeedButton3Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &Txsd::SpeedButton5Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &Txsd::SpeedButton4Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &Txsd::SpeedButton6Click);
    connect(Edit_id, &QLineEdit::textChanged, this, &Txsd::Edit_idChange);
    connect(DBGridEh1, &OrderGrid::columnExited, this, &Txsd::DBGridEh1ColExit);
    connect(DBGridEh1, &QAbstractItemView::clicked, this, &Txsd::DBGridEh1CellClick);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &Txsd::DBGridEh1DblClick);
    connect(DBGridEh1, &OrderGrid::editButtonClicked, this, &Txsd::DBGridEh1Columns1EditButtonClick);
    connect(BitBtn1, &QPushButton::clicked, this, &Txsd::BitBtn1Click);
    connect(Edit1, &QLineEdit::editingFinished, this, &Txsd::Edit1Exit);
    // Each key press in the payment box passes through eventFilter, which may drop it.
    Edit1->installEventFilter(this);
    connect(BitBtn_YY, &QPushButton::clicked, this, &Txsd::BitBtn_YYClick);
    connect(BitBtn_FYY, &QPushButton::clicked, this, &Txsd::BitBtn_FYYClick);
    connect(BitBtn_sh, &QPushButton::clicked, this, &Txsd::BitBtn_shClick);
    connect(BitBtn_fsh, &QPushButton::clicked, this, &Txsd::BitBtn_fshClick);
    connect(BitBtn_qx, &QPushButton::clicked, this, &Txsd::BitBtn_qxClick);
    connect(BitBtn_fqx, &QPushButton::clicked, this, &Txsd::BitBtn_fqxClick);
    connect(ComboBox1, &QComboBox::textActivated, this, &Txsd::ComboBox1Select);
    // Leaving either date box recomputes the rental days of an open order.
    connect(DBDateTimeEditEh1, &QDateEdit::editingFinished, this, &Txsd::DBDateTimeEditEh1Exit);
    connect(DBDateTimeEditEh3, &QDateEdit::editingFinished, this, &Txsd::DBDateTimeEditEh3Exit);
    connect(CheckBox3, &QCheckBox::toggled, this, &Txsd::CheckBox3Click);
    connect(CheckBox_XP, &QCheckBox::toggled, this, &Txsd::CheckBox_XPClick);
}

// The header's boxes show its columns and write what the operator types into them.
void Txsd::bindHeader() {
    using Kind = Binding::Kind;
    // Money boxes are only shown; every other kind is written back by its connection below.
    bindings_ = {
        {DBDateTimeEditEh2, QStringLiteral("RQ"), Kind::Date},   {JBR, QStringLiteral("JBR"), Kind::Handler},
        {zdr, QStringLiteral("ZDR"), Kind::Text},                {DBMemo1, QStringLiteral("BZ"), Kind::Remark},
        {KHMC, QStringLiteral("KHMC"), Kind::Text},              {DBEditEh2, QStringLiteral("KHDH"), Kind::Text},
        {DBEditEh3, QStringLiteral("KHZJ"), Kind::Text},         {DBEditEh4, QStringLiteral("KHDZ"), Kind::Text},
        {DBEditEh5, QStringLiteral("KHBZR"), Kind::Text},        {DBDateTimeEditEh3, QStringLiteral("ZJRQ"), Kind::Date},
        {DBDateTimeEditEh1, QStringLiteral("GHRQ"), Kind::Date}, {DBEditEh6, QStringLiteral("KHQT"), Kind::Text},
        {YS, QStringLiteral("YS"), Kind::Money},                 {YSYJ, QStringLiteral("YSYJ"), Kind::Money},
        {YSZJ, QStringLiteral("YSZJ"), Kind::Money},             {YYSK, QStringLiteral("YYSK"), Kind::Money},
        {SS, QStringLiteral("SS"), Kind::Money},                 {QXSK, QStringLiteral("QXSK"), Kind::Money},
        {DB_SSJE, QStringLiteral("SSJE"), Kind::Money},          {DB_WFJE, QStringLiteral("WFJE"), Kind::Money},
    };
    for (const Binding& binding : bindings_) {
        const QString column = binding.column;
        switch (binding.kind) {
        case Kind::Text: {
            auto* box = static_cast<QLineEdit*>(binding.control);
            // textEdited fires only for the operator's edits, not for setText, so showHeader's
            // updates never come back here.
            connect(box, &QLineEdit::textEdited, this, [this, box, column](const QString& edited) {
                // The box keeps the characters its column holds; a character outside the
                // basic plane is never split.
                const QString text = leftCharacters(edited, order_.isOpen() ? order_.Query_ZB.column(column).width() : 0);
                if (text != edited) {
                    // The cursor is kept where it was, clamped to the shortened text.
                    const int cursor = std::min(box->cursorPosition(), int(text.size()));
                    box->setText(text);
                    box->setCursorPosition(cursor);
                }
                writeHeader(column, text);
            });
            break;
        }
        case Kind::Date:
            connect(static_cast<QDateEdit*>(binding.control), &QDateEdit::dateChanged, this,
                    [this, column](const QDate& date) { writeHeader(column, date == kNoDate ? QVariant() : QVariant(date)); });
            break;
        case Kind::Handler:
            // This signal also fires when the text is set by the program; writeHeader's guard and
            // fillHandlers' quiet block keep those changes from being written.
            connect(JBR, &QComboBox::editTextChanged, this, [this, column](const QString& text) { writeHeader(column, text); });
            break;
        case Kind::Remark:
            connect(DBMemo1, &QPlainTextEdit::textChanged, this, [this, column] {
                // setPlainText from showHeader also emits textChanged, so those changes are
                // ignored here.
                if (showingHeader_)
                    return;
                // The remark keeps what fits its column.
                const int width = order_.isOpen() ? order_.Query_ZB.column(column).width() : kRemarkWidth;
                const QString typed = DBMemo1->toPlainText();
                const QString text = leftCharacters(typed, width);
                if (text != typed) {
                    // Setting the cut text would re-enter this handler; the quiet flag makes it
                    // return at once, and only the single write below is made.
                    const QScopedValueRollback<bool> quiet(showingHeader_, true);
                    DBMemo1->setPlainText(text);
                    DBMemo1->moveCursor(QTextCursor::End);
                }
                writeHeader(column, text);
            });
            break;
        case Kind::Money:
            break;
        }
    }
    dataset::Dataset& header = order_.Query_ZB;
    // A reset, such as another order opened, refreshes every box.
    connect(&header, &dataset::Dataset::reset, this, &Txsd::showHeader);
    // The shelf is looked at again once the change of the moment is done: a changed date,
    // quantity or product, a line added or removed, another order opened.
    connect(&header, &dataset::Dataset::reset, this, [this] {
        // The cached availability belongs to the previous order and is dropped before the new
        // check is scheduled.
        availability_.forget();
        availabilityChanged();
    });
    connect(&header, &dataset::Dataset::rowChanged, this, &Txsd::availabilityChanged);
    dataset::Dataset& lines = order_.Query_MX;
    connect(&lines, &dataset::Dataset::reset, this, &Txsd::availabilityChanged);
    connect(&lines, &dataset::Dataset::rowInserted, this, &Txsd::availabilityChanged);
    connect(&lines, &dataset::Dataset::rowRemoved, this, &Txsd::availabilityChanged);
    connect(&lines, &dataset::Dataset::rowChanged, this, &Txsd::availabilityChanged);
    // Each edit of the header re-shows the boxes. Unchanged texts are left as they are, so the box
    // being typed in keeps its cursor.
    connect(&header, &dataset::Dataset::rowChanged, this, &Txsd::showHeader);
    connect(&header, &dataset::Dataset::currentRowChanged, this, &Txsd::showHeader);
    connect(&header, &dataset::Dataset::stateChanged, this, &Txsd::showHeader);
}

void Txsd::FormCreate() {
    core::Settings& settings = dm_.settings();
    // The print options saved by FormCloseQuery are restored on opening.
    CheckBox1->setChecked(settings.printWithoutPreview());
    CheckBox2->setChecked(settings.printAfterPayment());
    CheckBox_XP->setChecked(settings.useTicketFormat());  // checks the ticket template
}

void Txsd::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Placed on the first show only; later shows keep where the operator moved the window.
    if (!placed_) {
        placed_ = true;
        placeInFrame();
    }
}

// In the main window: at the top left of its work area, a little smaller than it.
void Txsd::placeInFrame() {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    // Only a window inside an MDI area is placed; any other parent is left alone.
    if (!area)
        return;
    const QSize work = area->viewport()->size();
    // Fills the work area less 6 pixels of width and 4 of height.
    frame->setGeometry(0, 0, work.width() - 6, work.height() - 4);
}

// --- the order on screen

void Txsd::showHeader() {
    // The flag stays set until the method returns, so the signals raised by setting the boxes
    // write nothing back.
    const QScopedValueRollback<bool> quiet(showingHeader_, true);
    dataset::Dataset& header = order_.Query_ZB;
    // A closed order, or an open one without a header row, shows every box empty.
    const bool open = order_.isOpen() && !header.isEmpty();
    auto textOf = [&](const QString& column) { return open ? header.field(column).asString() : QString(); };
    using Kind = Binding::Kind;
    for (const Binding& binding : bindings_) {
        switch (binding.kind) {
        case Kind::Text: {
            auto* box = static_cast<QLineEdit*>(binding.control);
            // The text is set only when it differs: this method runs after each written keystroke,
            // and setting equal text would still move the cursor.
            if (const QString text = textOf(binding.column); box->text() != text)
                box->setText(text);
            break;
        }
        case Kind::Money: {
            // A null amount shows an empty box rather than 0.00.
            const bool shown = open && !header.field(binding.column).isNull();
            static_cast<QLineEdit*>(binding.control)
                ->setText(shown ? header.field(binding.column).asDecimal().format(kMoneyFormat) : QString());
            break;
        }
        case Kind::Date: {
            auto* box = static_cast<QDateEdit*>(binding.control);
            const QDate stored = open ? header.field(binding.column).asDate() : QDate();
            // A null or invalid stored date shows as kNoDate, that is an empty box.
            const QDate date = stored.isValid() ? stored : kNoDate;
            if (box->date() != date)
                box->setDate(date);
            break;
        }
        case Kind::Handler:
            if (const QString text = textOf(binding.column); JBR->currentText() != text)
                JBR->setEditText(text);
            break;
        case Kind::Remark:
            if (const QString text = textOf(binding.column); DBMemo1->toPlainText() != text)
                DBMemo1->setPlainText(text);
            break;
        }
    }
    showKeptDeposit();
}

// After the return, what was received beyond the rent is deposit the shop kept, not
// money the customer is owed or owes.
void Txsd::showKeptDeposit() {
    const text::Decimal kept = order_.settlement().keptDeposit;
    // Shown only when above zero; zero or a negative amount hides the label.
    const bool shown = kept > text::Decimal();
    Label_kept->setText(shown ? QStringLiteral("扣留押金：%1 元").arg(kept.format(kMoneyFormat)) : QString());
    Label_kept->setVisible(shown);
}

void Txsd::writeHeader(const QString& column, const QVariant& value) {
    // Values written while the boxes are being shown, or with no order open, are dropped.
    if (showingHeader_ || !order_.isOpen())
        return;
    try {
        // The header goes into edit state before the field is set.
        order_.Query_ZB.edit();
        order_.Query_ZB.field(column).setValue(value);
    } catch (const sql::Error& error) {
        ui::fail(this, error.message());
        // After a failed write the boxes show the stored values again, so no box keeps text that
        // was never written.
        showHeader();
    }
}

// The enabled state of the commands and of the controls that change the order.
void Txsd::showStage() {
    const StageControls& controls = order_.stageControls();
    const bool open = order_.isOpen();
    // Cancelling a confirmed stage and deleting give money back: an admin's commands.
    const bool admin = order_.operatorMayUndo();
    // Each stage button is enabled only with an order open, the operator allowed (cancels need an
    // admin) and the order reporting the command enabled.
    const std::tuple<QPushButton*, StageCommand, bool> commands[] = {
        {BitBtn_YY, StageCommand::ConfirmReservation, true}, {BitBtn_FYY, StageCommand::CancelReservation, admin},
        {BitBtn_sh, StageCommand::ConfirmRental, true},      {BitBtn_fsh, StageCommand::CancelRental, admin},
        {BitBtn_qx, StageCommand::ConfirmReturn, true},      {BitBtn_fqx, StageCommand::CancelReturn, admin},
    };
    for (const auto& [button, command, allowed] : commands)
        button->setEnabled(open && allowed && order_.isCommandEnabled(command));
    // Unchanged keeps the last setting; SpeedButton2Click turns it on again for a new order.
    if (controls.customerName != Switch::Unchanged)
        customerNameOn_ = controls.customerName == Switch::On;
    // Locked lines make the grid read-only and disable every control whose command changes lines:
    // quick selection, the product picker, the discount and both rental dates.
    const bool linesOpen = open && !linesLocked(controls);
    DBGridEh1->datasetModel()->setReadOnly(!linesOpen);
    for (QWidget* lineChanging : std::initializer_list<QWidget*>{TXMXZ, BitBtn1, ComboBox1, DBDateTimeEditEh3, DBDateTimeEditEh1})
        lineChanging->setEnabled(linesOpen);
    for (QWidget* headerBox : std::initializer_list<QWidget*>{DBDateTimeEditEh2, JBR, DBMemo1, DBEditEh2, DBEditEh3, DBEditEh4, DBEditEh5, DBEditEh6})
        headerBox->setEnabled(open);
    KHMC->setEnabled(open && customerNameOn_);
    for (QToolButton* command : {SpeedButton1, SpeedButton6})
        command->setEnabled(open);
    // Deleting needs an open order and an admin; the print-format design needs an admin even when
    // no order is open.
    SpeedButton3->setEnabled(open && admin);
    SpeedButton4->setEnabled(dm_.OperatorIsAdmin);
    showOverdue();
}

// A hint only: the operator decides what to take and types it into 收款.
void Txsd::showOverdue() {
    const OverdueHint hint = order_.overdue();
    // For example, 3 days and a late rent of 45 show "逾期 3 天，逾期租金 45.00 元"; when there are no
    // overdue days the label is hidden.
    Label_overdue->setText(hint.days > 0 ? QStringLiteral("逾期 %1 天，逾期租金 %2 元")
                                               .arg(hint.days)
                                               .arg(hint.lateRent.toFixed(2))
                                         : QString());
    Label_overdue->setVisible(hint.days > 0);
}

void Txsd::availabilityChanged() {
    // Many signals in one turn, such as a header reset followed by a lines reset, schedule a
    // single check.
    if (availabilityDue_)
        return;
    availabilityDue_ = true;
    QTimer::singleShot(0, this, &Txsd::showAvailability);
}

// Only shows: no stage is ever refused for a conflict, the operator decides.
void Txsd::showAvailability() {
    // Cleared first, so a change made during the check schedules another one.
    availabilityDue_ = false;
    QString summary;
    try {
        availability_.update(order_.demand());
        summary = availability_.summary();
    } catch (const sql::Error& error) {
        // A failed query shows its message in the label instead of a summary.
        summary = QStringLiteral("查不到档期：") + error.message();
    }
    Label_conflicts->setText(summary);
    Label_conflicts->setVisible(!summary.isEmpty());
    // The availability cells read the new result only after this refresh.
    DBGridEh1->datasetModel()->refreshComputedColumns();
}

QVariant Txsd::availabilityCell(int row, int role) const {
    // A row past the records, such as one asked for during a reset, gets no data.
    if (row >= order_.Query_MX.recordCount())
        return {};
    // The shortage is looked up by the product code of that row.
    const Shortage& shortage = availability_.shortage(order_.Query_MX.record(row).text(QStringLiteral("SPBM")));
    switch (role) {
    case Qt::DisplayRole:
        return shortageText(shortage);
    case Qt::ToolTipRole: {
        const QString holders = shortageTooltip(shortage);
        // The tooltip lists the orders holding the product, and is given only when there are some.
        return holders.isEmpty() ? QVariant() : QVariant(QStringLiteral("这些日子占用此商品的单据：\n") + holders);
    }
    case Qt::ForegroundRole:
        return QColor(Qt::red);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

void Txsd::limitTextsToColumns() {
    if (!order_.isOpen())
        return;
    for (const Binding& binding : bindings_) {
        const int width = order_.Query_ZB.column(binding.column).width();
        if (binding.kind == Binding::Kind::Text && width > 0)
            static_cast<QLineEdit*>(binding.control)->setMaxLength(2 * width);  // cut to characters on edit
    }
    if (const int width = order_.Query_ZB.column(QStringLiteral("JBR")).width(); width > 0)
        JBR->lineEdit()->setMaxLength(width);
}

OrderForm Txsd::form() const {
    const dataset::Dataset& lines = order_.Query_MX;
    // A closed lines dataset counts as no lines.
    return {Edit_id->text(), JBR->currentText(), KHMC->text(), lines.isOpen() ? lines.recordCount() : 0};
}

// The open order's form while the number box may already hold the number moved to.
OrderForm Txsd::leavingForm() const {
    OrderForm leaving = form();
    // Used while Edit_idChange runs with the number box already showing the number the operator is
    // moving to.
    leaving.orderNumber = order_.orderNumber();
    return leaving;
}

// A command takes what the operator typed into a cell as typed.
void Txsd::finishGridEdit() {
    // Writes the open cell editor first, so the command sees what the operator typed into a cell.
    DBGridEh1->commitOpenEditor();
}

// --- toolbar

void Txsd::SpeedButton1Click() {
    finishGridEdit();
    order_.SaveCommand(form());
    // The save may change the order's stage, so the enabled states are worked out again.
    showStage();
}

void Txsd::SpeedButton2Click() {
    finishGridEdit();
    // Unsaved edits are asked about first; Cancel keeps the current order.
    if (order_.hasUnsavedEdits() && !askToSaveOrder())
        return;
    // Set until the method returns, so the Edit_idChange triggered below does not ask a second
    // time.
    const QScopedValueRollback<bool> answered(leavingAnswered_, true);
    customerNameOn_ = true;
    const std::optional<QString> number = order_.NewOrderNumber();
    // No number could be made; the order has already shown its notice.
    if (!number) {
        showStage();
        return;
    }
    if (Edit_id->text() == *number)
        Edit_idChange(*number);  // the same unsaved number: begin it afresh
    else
        Edit_id->setText(*number);
    KHMC->setFocus();
    fillHandlers();
}

// The handler list, and the operator as handler and maker of the new order.
void Txsd::fillHandlers() {
    QStringList names;
    QString operatorName;
    try {
        names = employeeNames(dm_.ADOConnection1);
        operatorName = employeeNameForLogin(dm_.ADOConnection1, dm_.settings().loginUser());
    } catch (const sql::Error&) {
        // A failed query leaves the list empty, and the same notice as for an empty staff list is
        // shown.
        names.clear();  // told below, like an empty employee list
    }
    {
        // Replacing the list changes the combo's edit text; the quiet flag keeps those changes out
        // of the header.
        const QScopedValueRollback<bool> quiet(showingHeader_, true);
        JBR->clear();
        JBR->addItems(names);
    }
    // Without names or without an employee for the login, no handler or maker is written.
    if (names.isEmpty() || operatorName.isEmpty()) {
        showHeader();
        ui::notify(this, QStringLiteral("请在“基础资料-员工资料”中输入至少一个有姓名的员工"), core::kApplicationTitle);
        return;
    }
    writeHeader(QStringLiteral("JBR"), operatorName);
    writeHeader(QStringLiteral("ZDR"), operatorName);
    showHeader();
}

void Txsd::SpeedButton3Click() {
    finishGridEdit();
    if (order_.DeleteOrder(Edit_id->text())) {
        // Clearing the box is blocked from reaching Edit_idChange.
        const QSignalBlocker quiet(Edit_id);
        Edit_id->clear();
    }
    showHeader();
    showStage();
}

void Txsd::SpeedButton5Click() {
    // Closing goes through closeEvent, which may still keep the window open.
    ui::closeForm(this);
}

void Txsd::SpeedButton6Click() {
    finishGridEdit();
    // The order decides whether to print; when it does, it calls printDocument.
    order_.PrintCommand(form(), [this] { return printDocument(); });
    showStage();
}

report::PrintOutcome Txsd::printDocument() {
    return CheckBox_XP->isChecked() ? PrintXP() : PrintReport();
}

// The page report of the order: its lines under its header, from the template that the
// print formats name for "xsd", at once on the default printer or in the preview.
report::PrintOutcome Txsd::PrintReport() {
    try {
        if (reportFile_.isEmpty())
            reportFile_ = core::printFormatFile(dm_, kOrderDocument);
        // The first check box prints straight to the default printer; otherwise the preview opens.
        const auto output = CheckBox1->isChecked() ? core::DocumentOutput::DefaultPrinter : core::DocumentOutput::Preview;
        return core::printDocument(dm_, core::printFormatPath(dm_, reportFile_), orderDocument(), output, this);
    } catch (const report::PrintError& error) {
        ui::fail(this, error.message());
    } catch (const sql::Error& error) {
        ui::fail(this, error.message());
    }
    // Reached after either caught error has been shown.
    return report::PrintOutcome::Failed;
}

core::DocumentData Txsd::orderDocument() {
    // The lines come first and the header second.
    return {&order_.Query_MX, &order_.Query_ZB};
}

void Txsd::SpeedButton4Click() {
    finishGridEdit();
    if (!core::allowAdminTask(this, dm_, QStringLiteral("打印格式设置")))
        return;
    // The shared print-format window gets this order's data for its design.
    TGG_DJ& formats = dm_.window<TGG_DJ>();
    formats.setDocument(kOrderDocument, orderDocument());
    ui::runModal(formats);
}

report::PrintOutcome Txsd::PrintXP() {
    try {
        // The ticket is stamped with the current time.
        printTicket(dm_, order_, QDateTime::currentDateTime());
        return report::PrintOutcome::Printed;
    } catch (const TicketError& error) {
        ui::fail(this, error.message());
        return report::PrintOutcome::Failed;
    }
}

// --- loading

void Txsd::Edit_idChange(const QString& number) {
    // An empty box, such as after a delete, loads nothing.
    if (number.isEmpty())
        return;
    // Another number would drop the open order's changes: they are asked about first,
    // and Cancel keeps the order with its number.
    if (!leavingAnswered_ && number != order_.orderNumber() && order_.hasUnsavedEdits() && !askToSaveOrder()) {
        const QSignalBlocker quiet(Edit_id);
        // Cancel puts the open order's number back without signals, so nothing reloads.
        Edit_id->setText(order_.orderNumber());
        return;
    }
    order_.OpenOrder(number);
    // The length limits depend on the opened header's column widths, so they are set after it
    // opens.
    limitTextsToColumns();
    showHeader();
    showStage();
}

// --- lines

void Txsd::DBGridEh1ColExit() {
    dataset::Dataset& lines = order_.Query_MX;
    // Nothing is written unless a line is being edited and was changed, so merely passing through
    // cells writes nothing.
    if (!lines.isOpen() || !isEditing(lines) || !lines.isModified())
        return;
    try {
        lines.post();  // the order's sums follow the line
    } catch (const sql::Error& error) {
        ui::fail(this, error.message());
    }
}

void Txsd::DBGridEh1CellClick(const QModelIndex& index) {
    const dataset::Dataset& lines = order_.Query_MX;
    if (!index.isValid() || !lines.isOpen() || index.row() >= lines.recordCount())
        return;
    QString picture;
    try {
        // The picture path is read through the SQL_LS connection by the row's product code.
        picture = productPicture(dm_.SQL_LS, lines.record(index.row()).text(QStringLiteral("SPBM")));
    } catch (const sql::Error&) {
        picture.clear();  // a product that cannot be read shows no picture
    }
    // An empty path or a file that fails to load clears the preview.
    if (picture.isEmpty() || !Image1->load(picture))
        Image1->clear();
}

void Txsd::DBGridEh1DblClick(const QModelIndex& index) {
    const dataset::Dataset& lines = order_.Query_MX;
    if (!index.isValid() || !lines.isOpen() || index.row() >= lines.recordCount())
        return;
    // Asks for the picture window of the row's product.
    emit pictureWindowRequested(lines.record(index.row()).text(QStringLiteral("SPBM")));
}

void Txsd::DBGridEh1Columns1EditButtonClick() {
    if (!order_.isOpen())
        return;
    // The shared picker's pick comes back through pickIntoCurrentLine.
    TXZSP::instance(dm_).showFor(this);
}

void Txsd::pickIntoCurrentLine(const QString& code) {
    orders::pickIntoCurrentLine(order_, code, this);
}

void Txsd::appendPickedLine(const QString& code) {
    order_.AddProductLine(code);
    TXMXZ->clear();
    // The list window had the focus, so this window is activated again and the focus returns to
    // the box for the next code.
    activateWindow();
    TXMXZ->setFocus();
}

void Txsd::BitBtn1Click() {
    // An Enter in the empty box (a scanner's second Enter, a slip) adds nothing.
    if (!order_.isOpen() || TXMXZ->text().trimmed().isEmpty())
        return;
    if (linesLocked(order_.stageControls())) {
        showOrderNotice(this, {OrderMessage::LinesLocked, {}});
        return;
    }
    finishGridEdit();
    // Finds the products matching the typed code, barcode or short spelling.
    QuickMatches matches;
    try {
        matches = findQuickMatches(dm_.ADOConnection1, TXMXZ->text());
    } catch (const sql::Error&) {
        showOrderNotice(this, {OrderMessage::QuickSelectionFailed, {}});
        return;
    }
    // No match gives a notice, and the box keeps its text so it can be corrected.
    if (matches.count == 0) {
        showOrderNotice(this, {OrderMessage::ProductUnknown, {}});
        return;
    }
    if (matches.count > 1) {
        // Kept so closeEvent can close the list; a pick from the list comes back through
        // appendPickedLine.
        quickList_ = &Txspx::instance(dm_);
        quickList_->showList(matches.listStatement, this);
        return;
    }
    // The box is cleared only when the line was added.
    if (order_.AddProductLine(matches.firstCode)) {
        TXMXZ->clear();
        TXMXZ->setFocus();
    }
}

void Txsd::ComboBox1Select(const QString& choice) {
    // A grid edit still open is written before the discount changes the lines.
    finishGridEdit();
    order_.ApplyDiscount(choice);
}

void Txsd::DBDateTimeEditEh1Exit() {
    // Ignored with no order open.
    if (order_.isOpen())
        order_.RecomputeDays();
}

void Txsd::DBDateTimeEditEh3Exit() {
    if (order_.isOpen())
        order_.RecomputeDays();
}

void Txsd::CheckBox3Click(bool checked) {
    Panel5->setVisible(checked);
}

void Txsd::CheckBox_XPClick(bool checked) {
    // Only ticking the box checks the template; unticking needs nothing.
    if (!checked)
        return;
    const QString path = ticketTemplatePath(dm_);
    if (QFileInfo(path).isFile())
        return;
    {
        // Unticked with signals blocked, so this slot is not run again, then the operator is told
        // which path is missing.
        const QSignalBlocker quiet(CheckBox_XP);
        CheckBox_XP->setChecked(false);
    }
    ui::warn(this, missingTicketTemplateText(path), QStringLiteral("提示："));
}

// --- payment and stages

bool Txsd::Edit1KeyPress(QChar key) {
    // isPaymentKey decides which characters the payment box takes.
    return isPaymentKey(key);
}

void Txsd::Edit1Exit() {
    // The typed payment is rewritten by paymentTextOnLeaving when the box loses focus or Enter is
    // pressed.
    Edit1->setText(paymentTextOnLeaving(Edit1->text()));
}

void Txsd::runStage(const std::function<StageOutcome()>& command) {
    finishGridEdit();
    const StageOutcome outcome = command();
    // A command that returns a payment text, such as a cleared or normalized amount, replaces the
    // box's text.
    if (outcome.paymentText)
        Edit1->setText(*outcome.paymentText);
    showStage();
}

void Txsd::BitBtn_YYClick() {
    runStage([this] { return order_.ConfirmReservation(form(), Edit1->text()); });
}

void Txsd::BitBtn_FYYClick() {
    runStage([this] { return order_.CancelReservation(form()); });
}

void Txsd::BitBtn_shClick() {
    std::function<bool()> printFirst;
    // With the option ticked, ConfirmRental gets a print step; without it, it gets an empty
    // function.
    if (CheckBox2->isChecked()) {
        printFirst = [this] { return order_.PrintCommand(form(), [this] { return printDocument(); }); };
    }
    // printFirst is captured by reference; runStage calls the command before returning, so the
    // local is still alive when it is used.
    runStage([this, &printFirst] { return order_.ConfirmRental(form(), Edit1->text(), printFirst); });
}

void Txsd::BitBtn_fshClick() {
    runStage([this] { return order_.CancelRental(form()); });
}

void Txsd::BitBtn_qxClick() {
    runStage([this] { return order_.ConfirmReturn(form(), Edit1->text()); });
}

void Txsd::BitBtn_fqxClick() {
    runStage([this] { return order_.CancelReturn(form()); });
}

// --- keys

bool Txsd::FormKeyPress(QWidget* target, QKeyEvent* event) {
    // Every key other than Enter goes on to its target.
    if (!ui::isEnterKey(event))
        return false;
    if (target == TXMXZ) {
        BitBtn1Click();  // a scanner's Enter after the code adds the line
        return true;
    }
    if (target == DBGridEh1 || DBGridEh1->isAncestorOf(target))
        return false;  // Enter moves between the cells
    target->setFocus();
    // Moves the focus from the key's target to the next widget in tab order, as Tab would.
    focusNextChild();
    return true;
}

bool Txsd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // A printable key is dropped when it is not a payment key, or when the text after typing
        // it would have more than two decimals. For example, "12.34" with "5" typed at the end
        // would give "12.345", so the key is dropped. Keys without printable text, such as
        // Backspace, pass.
        if (!text.isEmpty() && text.at(0).isPrint()
            && (!Edit1KeyPress(text.at(0)) || text::Decimal::hasMoreThanTwoPlaces(textAfterTyping(*Edit1, text))))
            return true;  // dropped
    }
    return QWidget::eventFilter(watched, event);
}

// --- closing

bool Txsd::FormCloseQuery() {
    // The print options are saved even when closing is then cancelled.
    dm_.settings().setPrintOptions(CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox_XP->isChecked());
    finishGridEdit();
    // With no unsaved work the window closes without asking.
    return !order_.hasUnsavedWork() || askToSaveOrder();
}

// The closing question. Yes stores the order without the stock check, No lets its
// changes go, Cancel stays; true when the operator may go on.
bool Txsd::askToSaveOrder() {
    const auto save = [this] {
        // With no order open there is nothing to store, and the operator may go on.
        if (!order_.isOpen())
            return true;
        // The number box may already hold the number being moved to.
        const StoreOutcome outcome = order_.StoreOnClose(leavingForm());
        showStage();
        // True only when the order was actually stored; any other outcome keeps the window.
        return outcome == StoreOutcome::Stored;
    };
    // No clears the data module's unsaved flag, so the changes are dropped.
    return ui::askToSaveOnClose(this, save, [this] { dm_.UnsavedChanges = false; });  // No: the changes go
}

void Txsd::closeEvent(QCloseEvent* event) {
    // A refused close leaves the window open.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // quickList_ points at the shared list window, which is closed with this window.
    if (quickList_)
        quickList_->close();
    event->accept();
}

} // namespace orders
