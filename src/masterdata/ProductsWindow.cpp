/*
 * Implements the products window: a category tree beside the product grid and an optional picture
 * panel. Choosing a category loads its products into Query_SP and sets the row count. The count
 * then follows rows inserted and removed, and is read again when the window is activated or the
 * picture window stores a path. Edits raise list_'s unsaved mark, new rows are placed in the
 * chosen category, deletes are refused while the product is in use, and price changes are logged
 * with each write. Commands save, export, print, regenerate pinyin codes over the loaded rows, and
 * filter by the typed text.
 */
#include "masterdata/ProductsWindow.h"

#include "core/DataModule.h"
#include "core/ExportPrint.h"
#include "core/ProductList.h"
#include "dataset/DatasetModel.h"
#include "masterdata/PictureWindow.h"
#include "masterdata/Pinyin.h"
#include "masterdata/ProgressWindow.h"
#include "sql/Connection.h"
#include "ui/Activation.h"
#include "ui/BusyCursor.h"
#include "ui/DBNavigator.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/FormParts.h"
#include "ui/PictureView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace masterdata {
namespace {


} // namespace

TFormSP::TFormSP(core::TDM_CS& dm, QWidget* parent) : QWidget(parent), dm_(dm), list_(Query_SP) {
    setObjectName(QStringLiteral("FormSP"));
    setWindowTitle(QStringLiteral("商品资料"));
    Query_SP.setObjectName(QStringLiteral("Query_SP"));
    Query_splb.setObjectName(QStringLiteral("Query_splb"));
    query_ls.setObjectName(QStringLiteral("query_ls"));
    // The product list, the category query and the usage query all share the data module's
    // connection.
    for (dataset::Dataset* query : {&Query_SP, &Query_splb, &query_ls})
        query->setConnection(&dm_.ADOConnection1);
    // The column setup depends on whether the operator is an admin.
    core::setUpProductColumns(Query_SP, dm_.OperatorIsAdmin);

    dataset::Dataset::Events& events = Query_SP.events();
    events.afterInsert = [this](dataset::Dataset& products) { Query_SPAfterInsert(products); };
    // Each row is checked before it is posted; each write logs price changes with the inserted
    // flag and the operator.
    events.beforePost = &core::checkProductRow;
    events.alongWrite = [this](dataset::Dataset& products, bool inserted) {
        core::logPriceChanges(products, inserted, dm_.logOperator());
    };
    // Returning false from the handler refuses the delete.
    events.beforeDelete = [this](dataset::Dataset& products) { return Query_SPBeforeDelete(products); };
    events.afterDelete = [this](dataset::Dataset&) { list_.mark(); };
    events.fieldChanged = [this](dataset::Field) { list_.mark(); };

    buildControls();
    // The slot takes only the caller; Qt drops the signal's product code argument.
    connect(&TBM_TP::instance(dm_), &TBM_TP::pictureStored, this, &TFormSP::pictureStored);
    // The tree is filled after buildControls, which creates TV_LB.
    buildCategoryTree();
}

TFormSP::~TFormSP() = default;

void TFormSP::buildControls() {
    SpeedButton1 = ui::makeSpeedButton(this, "SpeedButton1", "保存[&S]");
    SpeedButton4 = ui::makeSpeedButton(this, "SpeedButton4", "导出[&O]");
    SpeedButton2 = ui::makeSpeedButton(this, "SpeedButton2", "简拼[&J]");
    SpeedButton3 = ui::makeSpeedButton(this, "SpeedButton3", "打印[&P]");
    SpeedButton5 = ui::makeSpeedButton(this, "SpeedButton5", "退出[&E]");

    Label1 = ui::makeLabel(this, "Label1", "过滤：");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1->setBuddy(Edit1);
    DBNavigator1 = new ui::DBNavigator({ui::DBNavigator::Button::First, ui::DBNavigator::Button::Prior, ui::DBNavigator::Button::Next,
                                    ui::DBNavigator::Button::Last, ui::DBNavigator::Button::Insert, ui::DBNavigator::Button::Delete},
                                   this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataset(&Query_SP);
    Label2 = ui::makeLabel(this, "Label2", "共有");
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    Edit2->setMaximumWidth(80);
    Label2->setBuddy(Edit2);
    Label3 = ui::makeLabel(this, "Label3", "行商品");
    CheckBox1 = new QCheckBox(QStringLiteral("显示预览图"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    TV_LB = new core::CategoryTree(Query_SP, this);

    DBGridEh1 = new ui::DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setAccessibleName(windowTitle());
    // Double-click is left out of the edit triggers because a double-click opens the picture
    // window.
    DBGridEh1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    DBGridEh1->setDataset(&Query_SP);
    // JCSL is shown but cannot be typed in the grid.
    DBGridEh1->datasetModel()->setColumnEditable(QStringLiteral("JCSL"), false);
    DBGridEh1->datasetModel()->hideColumn(QStringLiteral("TXM"));  // exported and printed all the same

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::StyledPanel);
    Image1 = new ui::PictureView(Panel4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(CheckBox1->text());
    auto* panelLayout = new QVBoxLayout(Panel4);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(Image1);
    // The panel stays hidden until the check box is ticked; pictures load on a cell click.
    Panel4->setVisible(false);

    auto* buttons = new QHBoxLayout;
    for (QToolButton* button : {SpeedButton1, SpeedButton4, SpeedButton2, SpeedButton3, SpeedButton5})
        buttons->addWidget(button);
    buttons->addSpacing(16);
    buttons->addWidget(Label1);
    buttons->addWidget(Edit1, 1);
    buttons->addWidget(DBNavigator1);
    buttons->addWidget(Label2);
    buttons->addWidget(Edit2);
    buttons->addWidget(Label3);
    buttons->addWidget(CheckBox1);

    constexpr int kTreeWidth = 180;
    auto* body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(TV_LB);
    body->addWidget(DBGridEh1);
    body->addWidget(Panel4);
    body->setStretchFactor(1, 1);
    // With stretch factor 1, the grid takes any width beyond these starting sizes.
    body->setSizes({kTreeWidth, 600, 240});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(body, 1);
    // Wide enough for the tree and every column of the list; the work area bounds it.
    const QMargins margins = layout->contentsMargins();
    const int listWidth = kTreeWidth + body->handleWidth() + DBGridEh1->widthForAllColumns();
    // For example, a tree of 180, a handle of 5 and columns of 1200 give 1385; with margins of 9
    // and 9 that is 1403. Anything under 1000 is raised to 1000.
    resize(std::max(1000, listWidth + margins.left() + margins.right()), 600);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormSP::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormSP::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFormSP::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFormSP::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TFormSP::SpeedButton5Click);
    connect(Edit1, &QLineEdit::textChanged, this, &TFormSP::Edit1Change);
    connect(CheckBox1, &QCheckBox::toggled, this, &TFormSP::CheckBox1Click);
    connect(TV_LB, &core::CategoryTree::categoryChosen, this, &TFormSP::loadCategory);
    connect(DBGridEh1, &QAbstractItemView::clicked, this, &TFormSP::DBGridEh1CellClick);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TFormSP::DBGridEh1DblClick);
    // The count of the category's rows as loaded follows the rows added and deleted.
    connect(&Query_SP, &dataset::Dataset::rowInserted, this, [this] { countRows(1); });
    connect(&Query_SP, &dataset::Dataset::rowRemoved, this, [this] { countRows(-1); });
    // Given this window and showStoredCounts as the handler to run on activation.
    new ui::ActivationWatch(this, [this] { showStoredCounts(); });
}

void TFormSP::showRowCount() {
    // Sets the count from the loaded rows; countRows then adjusts it.
    Edit2->setText(QString::number(Query_SP.recordCount()));
}

void TFormSP::countRows(int change) {
    // The count shown is adjusted in place: for example, "12" with +1 becomes 13, and an empty box
    // counts as 0.
    Edit2->setText(QString::number(Edit2->text().toInt() + change));
}

// Orders move stock while the window stands open: coming back to it shows the stored
// counts, unless a row is being edited, whose typing would be lost.
void TFormSP::showStoredCounts() {
    if (Query_SP.isOpen() && Query_SP.state() == dataset::Dataset::State::Browse)
        readAgainAtTheSameRow();
}

void TFormSP::readAgainAtTheSameRow() {
    // recordNo is 1-based and moveTo is 0-based. For example, position 8 with 5 rows after the
    // refresh moves to index 4, the last row; position 0 leaves the row where the refresh put it.
    const int position = Query_SP.recordNo();
    try {
        Query_SP.refresh();
    } catch (const sql::Error& error) {
        ui::fail(this, error.message());
        return;
    }
    showRowCount();
    if (position > 0 && !Query_SP.isEmpty())
        Query_SP.moveTo(std::min(position, Query_SP.recordCount()) - 1);
}

void TFormSP::buildCategoryTree() {
    // A failure while filling the tree from Query_splb is shown by the tree itself.
    TV_LB->fillShowingFailure(Query_splb);
}

void TFormSP::loadCategory() {
    // The tree builds the chosen category's statement through productListStatement and loads it
    // into Query_SP.
    TV_LB->listChosenCategory(&core::productListStatement);
    showRowCount();
}

void TFormSP::Edit1Change(const QString& text) {
    // Typing before a category is loaded does nothing; a filter failure is reported through
    // runListCommand.
    if (Query_SP.isOpen())
        ui::runListCommand(this, [&] { core::filterProducts(Query_SP, text); });
}

void TFormSP::CheckBox1Click(bool checked) {
    Panel4->setVisible(checked);
}

void TFormSP::Query_SPAfterInsert(dataset::Dataset& products) {
    // When placeNewProduct refuses, the message asks for a category and the unsaved mark is not
    // raised.
    if (!core::placeNewProduct(products, TV_LB->category())) {
        ui::notify(this, QStringLiteral("请选择类别！"));
        return;
    }
    list_.mark();
}

// Lines name the product by the code stored, not by a code typed over it but not yet written.
bool TFormSP::Query_SPBeforeDelete(dataset::Dataset& products) {
    // The value before editing is used, so a code typed over the stored one but not yet written
    // does not hide its use.
    const QString storedCode = products.field(QStringLiteral("BM")).valueBeforeEditing().toString();
    // Any use in lines refuses the delete, with a warning.
    if (core::productUseCount(query_ls, storedCode) > 0) {
        ui::warn(this, core::kProductInUseText, QStringLiteral("提示："));
        return false;
    }
    return true;
}

void TFormSP::SpeedButton1Click() {
    ui::saveWithMessages(this, list_);
}

void TFormSP::SpeedButton2Click() {
    if (!Query_SP.isOpen() || Query_SP.isEmpty())
        return;
    // No is the default, so pressing Enter leaves the codes alone.
    if (ui::ask(this, QStringLiteral("提示"), QStringLiteral("您确定要重新生成简拼吗？"), ui::Icon::Question,
                ui::Button::Yes | ui::Button::No, ui::Button::No)
        != ui::Button::Yes)
        return;
    // The failure is shown only after the block ends, so the busy cursor, the progress window and
    // the disabled controls are gone first.
    QString failure;
    {
        ui::BusyCursor busy;
        Tformspzx progress(this);
        // The range 1 to recordCount matches the 1-based row number that regeneratePinyin passes
        // to visited.
        progress.setLowest(1);
        progress.setHighest(Query_SP.recordCount());
        progress.show();
        // Held for the run's scope only, and released before any message.
        dataset::ControlsDisabled quiet(Query_SP);
        try {
            regeneratePinyin(dm_, Query_SP, [&progress](int row) { progress.setPosition(row); });
        } catch (const sql::Error& error) {
            failure = dm_.ADOConnection1.failureText(error);
        }
    }
    if (!failure.isEmpty())
        ui::fail(this, failure);
}

void TFormSP::SpeedButton3Click() {
    core::PrintDataSet(dm_, windowTitle(), QString(), QString(), Query_SP, 9, 0, 0, 0, this);
}

void TFormSP::SpeedButton4Click() {
    core::ExportDataSet(Query_SP, windowTitle(), QStringLiteral("黑体"), 18, this);
}

void TFormSP::SpeedButton5Click() {
    ui::closeForm(this);
}

void TFormSP::DBGridEh1CellClick(const QModelIndex& index) {
    // A click past the loaded rows, or on no cell, is ignored.
    if (!index.isValid() || index.row() >= Query_SP.recordCount())
        return;
    // The TP text is read from the clicked row's record by its index.
    const QString picture = Query_SP.record(index.row()).text(QStringLiteral("TP"));
    // An empty path, a missing file or a failed load each clear the view, so no earlier product's
    // picture stays.
    if (picture.isEmpty() || !QFileInfo(picture).isFile() || !Image1->load(picture))
        Image1->clear();
}

// The picture window stores the path by the product's code: the row is written first.
void TFormSP::DBGridEh1DblClick(const QModelIndex& index) {
    if (!index.isValid())
        return;
    ui::runListCommand(this, [&] {
        // A failed move, or a row that cannot be written, leaves the picture window closed.
        if (!Query_SP.moveTo(index.row()) || !Query_SP.checkBrowseMode())
            return;
        // The caller "SP" makes pictureStored come back to this window's refresh.
        TBM_TP::instance(dm_).showFor(Query_SP.field(QStringLiteral("BM")).asString(), kPictureCallerProducts);
    });
}

// After the picture window stored a path: read the list again and come back to the
// same row position.
void TFormSP::pictureStored(const QString& caller) {
    // Requests from other callers, such as the rental order window with its empty caller, are
    // ignored.
    if (caller == kPictureCallerProducts && Query_SP.isOpen())
        readAgainAtTheSameRow();
}

void TFormSP::showEvent(QShowEvent* event) {
    // Only a show made by the program clears the unsaved mark.
    if (!event->spontaneous())
        list_.clearMark();
    QWidget::showEvent(event);
}

void TFormSP::closeEvent(QCloseEvent* event) {
    // confirmClose over list_ decides whether unsaved edits let the window close.
    if (ui::confirmClose(this, list_))
        event->accept();
    else
        event->ignore();
}

} // namespace masterdata
