/*
 * Runs the full product picker window, a category tree beside an editable product list with a
 * filter, export and save. Choosing a category in TV_LB reloads Query_SP with that category and
 * its subcategories; edits, inserts and deletes mark list_, which save and the closing question
 * use. A pick writes any open row, emits picked() with the product code and closes, but only while
 * PickerCaller holds the order window's code, which showFor() sets. Key handling covers the whole
 * window through previewKeys, and closing closes both datasets so the next show rebuilds the tree
 * and list.
 */
#include "orders/ProductPicker.h"

#include "core/AppInfo.h"
#include "core/DataModule.h"
#include "core/ExportPrint.h"
#include "core/ProductList.h"
#include "dataset/DatasetModel.h"
#include "orders/OrderTexts.h"
#include "sql/Dialect.h"
#include "ui/DBNavigator.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/FormParts.h"
#include "ui/KeyPreview.h"
#include "ui/ScreenFit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace orders {
namespace {

// The products of a category and of every category whose code begins with its code.
QString categoryStatement(const QString& category) {
    // The trailing % makes LIKE a prefix match: category 01 lists products in 01, 0101 and 0102.
    return QStringLiteral("select * from bm_sp where  (LB like ") + sql::quoted(category + QLatin1Char('%'))
           + QStringLiteral(") order by BM");
}

void setUpColumns(dataset::Dataset& products) {
    struct Caption {
        const char* name;
        const char* label;
    };
    const Caption captions[] = {
        {"BM", "商品编码"}, {"MC", "商品名称"}, {"TXM", "条形码"},     {"DW", "单位"},  {"CBJ", "价格"}, {"YJ", "押金"},
        {"ZJ", "租金"},     {"KCSL", "库存数量"}, {"JCSL", "借出数量"}, {"JP", "简拼"}, {"LB", "类别"},
    };
    for (const Caption& caption : captions)
        products.addColumn(QLatin1String(caption.name)).setDisplayLabel(QString::fromUtf8(caption.label));
    // Money columns show two decimals, so 5 appears as 5.00.
    for (const char* money : {"CBJ", "YJ", "ZJ"})
        products.column(QLatin1String(money)).setDisplayFormat(QStringLiteral("#0.00"));
}

bool isInside(const QWidget* widget, const QWidget* area) {
    // True for the area itself or any widget inside it, such as an open cell editor of the grid.
    return widget == area || area->isAncestorOf(widget);
}

} // namespace

TXZSP::TXZSP(core::TDM_CS& dm, QWidget* parent) : QWidget(parent, Qt::Window), dm_(dm), list_(Query_SP) {
    setObjectName(QStringLiteral("TXZSP"));
    setWindowTitle(QStringLiteral("商品选择"));
    setWindowModality(Qt::ApplicationModal);
    Query_SP.setObjectName(QStringLiteral("Query_SP"));
    Query_LB.setObjectName(QStringLiteral("Query_LB"));
    for (dataset::Dataset* query : {&Query_SP, &Query_LB})
        query->setConnection(&dm_.ADOConnection1);
    setUpColumns(Query_SP);
    core::guardPrices(Query_SP, dm_.OperatorIsAdmin);

    // Edits and deletes mark the list unsaved; an insert is marked only once the new row has been
    // placed in a category.
    dataset::Dataset::Events& events = Query_SP.events();
    events.afterInsert = [this](dataset::Dataset& products) { Query_SPAfterInsert(products); };
    events.beforePost = &core::checkProductRow;
    events.alongWrite = [this](dataset::Dataset& products, bool inserted) {
        core::logPriceChanges(products, inserted, dm_.logOperator());
    };
    events.beforeEdit = [this](dataset::Dataset&) {
        list_.mark();
        return true;
    };
    events.afterDelete = [this](dataset::Dataset&) { list_.mark(); };

    buildControls();
    // Keys are seen before the focused child gets them, so Enter, + and Esc work in the grid and
    // in its editors as well.
    ui::previewKeys(this, [this](QWidget* target, QKeyEvent* event) { return FormKeyPress(target, event); });
    resize(1000, 600);
}

TXZSP::~TXZSP() = default;

TXZSP& TXZSP::instance(core::TDM_CS& dm) {
    return dm.window<TXZSP>();
}

void TXZSP::buildControls() {
    SpeedButton5 = ui::makeToolbarButton(this, "SpeedButton5", "退出[&E]");
    SpeedButton4 = ui::makeToolbarButton(this, "SpeedButton4", "导出[&O]");
    SpeedButton1 = ui::makeToolbarButton(this, "SpeedButton1", "保存[&S]");
    Label1 = new QLabel(QStringLiteral("过滤："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("过滤"));
    Label1->setBuddy(Edit1);
    DBNavigator1 = new ui::DBNavigator(
        {ui::DBNavigator::Button::First, ui::DBNavigator::Button::Prior,
         ui::DBNavigator::Button::Next, ui::DBNavigator::Button::Last,
         ui::DBNavigator::Button::Insert, ui::DBNavigator::Button::Delete},
        this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataset(&Query_SP);

    TV_LB = new core::CategoryTree(Query_SP, this);

    DBGridEh1 = new ui::DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setAccessibleName(QStringLiteral("商品列表"));
    // A double click picks; typing edits.
    DBGridEh1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    DBGridEh1->setDataset(&Query_SP);
    DBGridEh1->datasetModel()->hideColumn(QStringLiteral("TXM"));  // exported all the same

    auto* toolbar = new QHBoxLayout;
    for (QToolButton* button : {SpeedButton5, SpeedButton4, SpeedButton1})
        toolbar->addWidget(button);
    toolbar->addSpacing(16);
    toolbar->addWidget(Label1);
    toolbar->addWidget(Edit1, 1);
    toolbar->addWidget(DBNavigator1);

    auto* body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(TV_LB);
    body->addWidget(DBGridEh1);
    body->setStretchFactor(1, 1);
    body->setSizes({200, 800});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(body, 1);

    connect(SpeedButton1, &QToolButton::clicked, this, &TXZSP::SpeedButton1Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TXZSP::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TXZSP::SpeedButton5Click);
    connect(Edit1, &QLineEdit::textChanged, this, &TXZSP::Edit1Change);
    connect(TV_LB, &core::CategoryTree::categoryChosen, this, &TXZSP::loadCategory);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TXZSP::DBGridEh1DblClick);
}

void TXZSP::showFor(QWidget* caller) {
    // The caller code is set on every show, since the pick is emitted only under it.
    PickerCaller = kOrderWindowCaller;
    if (caller) {
        move(caller->mapToGlobal(QPoint(0, 0)));
        // Moved to the caller's top-left corner, then sized to fit the screen.
        ui::fitOnScreen(this, caller->size());  // a top-level window with a frame of its own
    }
    show();
    raise();
    activateWindow();
}

void TXZSP::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

void TXZSP::FormShow() {
    // Clearing the filter can run Edit1Change on the previous list, before buildTree reloads it.
    Edit1->clear();
    buildTree();
    list_.clearMark();
}

void TXZSP::buildTree() {
    {
        // Blocking the tree's signals stops the fill from listing products item by item;
        // loadCategory then lists the chosen category once.
        const QSignalBlocker quiet(TV_LB);
        TV_LB->fillShowingFailure(Query_LB);
    }
    loadCategory();
}

void TXZSP::loadCategory() {
    TV_LB->listChosenCategory(&categoryStatement);
}

void TXZSP::Edit1Change(const QString& text) {
    if (Query_SP.isOpen())
        ui::runListCommand(this, [&] { core::filterProducts(Query_SP, text); });
}

void TXZSP::Query_SPAfterInsert(dataset::Dataset& products) {
    // With no category chosen, the operator is told and the list is left unmarked.
    if (!core::placeNewProduct(products, TV_LB->category())) {
        ui::notify(this, QStringLiteral("请选择类别！"), core::kApplicationTitle);
        return;
    }
    list_.mark();
}

void TXZSP::SpeedButton1Click() {
    try {
        list_.save();
    } catch (const sql::Error&) {
        ui::warn(this, ui::kSaveFailedText);
        return;
    }
    ui::notify(this, texts::kSaved, core::kApplicationTitle);
}

void TXZSP::SpeedButton4Click() {
    core::ExportDataSet(Query_SP, windowTitle(), QStringLiteral("黑体"), 18, this);
}

void TXZSP::SpeedButton5Click() {
    close();
}

// Only a stored product can be picked: the row being edited is written first.
void TXZSP::DBGridEh1DblClick() {
    if (!Query_SP.isOpen() || Query_SP.isEmpty())
        return;
    bool stored = false;
    // checkBrowseMode writes an open edit or insert; a failure or a false result leaves the picker
    // open on that row.
    if (!ui::runListCommand(this, [&] { stored = Query_SP.checkBrowseMode(); }) || !stored
        || Query_SP.isEmpty())
        return;
    const QString code = Query_SP.field(QStringLiteral("BM")).asString();
    if (PickerCaller != kOrderWindowCaller)
        return;
    // The pick is emitted before closing, while the picker is still visible.
    emit picked(code);
    close();
}

// Enter and "+" act alike on the grid and in a cell's editor: an open editor is left
// first, which writes the cell as leaving it with the mouse would.
bool TXZSP::FormKeyPress(QWidget* target, QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    const bool inGrid = isInside(target, DBGridEh1);
    if (ui::isEnterKey(event)) {
        // Leaving the editor first writes the cell, as the mouse would, before the focus moves.
        if (inGrid)
            DBGridEh1->finishEditing();
        (inGrid ? DBGridEh1 : target)->setFocus();
        // The focus is set on the grid or on the target first so that focusNextChild moves on from
        // that control.
        focusNextChild();
        return true;
    }
    // "+" picks, except while it is being typed into the filter.
    if (event->text() == QLatin1String("+") && target != Edit1) {
        if (inGrid)
            DBGridEh1->finishEditing();
        DBGridEh1DblClick();
        return true;
    }
    return false;
}

bool TXZSP::FormCloseQuery() {
    if (!list_.isMarked())
        return true;
    const auto save = [this] {
        try {
            list_.save();
            return true;
        } catch (const sql::Error&) {
            ui::inform(this, texts::kSaveFailed);
            return false;
        }
    };
    return ui::askToSaveOnClose(this, save, [this] {
        // An edit or insert still open is cancelled before the unsaved changes are dropped.
        if (Query_SP.isOpen() && Query_SP.state() != dataset::Dataset::State::Browse)
            Query_SP.cancel();
        list_.dropUnsaved();
    });
}

void TXZSP::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Both datasets close so the next show reloads the tree and the products.
    Query_SP.close();
    Query_LB.close();
    event->accept();
}

} // namespace orders
