/*
 * Drives the products window TFormSP against a fresh account set. The category tree TV_LB selects
 * BM_SP rows into Query_SP by code prefix, and the filter edit narrows them by code, name or
 * initials. The navigator inserts, moves and deletes rows, while the speed buttons save,
 * regenerate initials, print and export. Every dialog goes to ScriptedDialogs, which records each
 * message and file request and answers with the next scripted button or file, or with the default.
 * That lets tests check what was asked as well as what was stored. init fills categories and
 * products, each test opens its own window through openWindow, and cleanup destroys the window,
 * dialogs and fixture in that order.
 */
#include "dataset/DatasetModel.h"
#include "masterdata/PictureWindow.h"
#include "ui/DBNavigator.h"
#include "ui/DataGrid.h"
#include "masterdata/ProductsWindow.h"
#include "ui/ListSaving.h"
#include "ui/PictureView.h"
#include "core/ProductList.h"
#include "platform/PdfReader.h"
#include "platform/XlsxReader.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using ui::DataGrid;
using masterdata::TFormSP;
using ui::Button;

// The products window on a fresh account set with categories 01 (婚纱), 1, 10, 11, 1A, 2
// and products: P1..P3 in 01, A in 1, B in 10, C in 11, D in 1A, E in 2, F without category.
class TestProductsWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void treeListsCategoriesUnderTheRoot();
    void categoryListsProductsByCodePrefix_data();
    void categoryListsProductsByCodePrefix();
    void gridShowsTheProductColumns();
    void filterMatchesCodeNameAndPinyin_data();
    void filterMatchesCodeNameAndPinyin();
    void filterStaysOnANewCategoryAndClears();
    void insertUnderACategoryTakesItsCode();
    void insertUnderTheRootAsksForACategory();
    void productWithoutCodeIsNeverStored();
    void deleteIsRefusedForAProductInAnOrder();
    void deleteCountsTheStoredCodeNotATypedOne();
    void deleteRemovesAnUnusedProductAtOnce();
    void saveWritesTheEditedRow();
    void saveFailsOnADuplicateCode();
    void closingQuestion_data();
    void closingQuestion();
    void browsingOnlyClosesWithoutAQuestion();
    void regenerationAsksFirst();
    void regenerationOverwritesEveryVisitedRow();
    void regenerationVisitsOnlyTheFilteredRows();
    void regenerationFailurePartWayKeepsTheRowsDone();
    void regenerationCutsOverlongInitialsAndGoesOn();
    void regenerationKeepsTheOperatorsPendingRow();
    void exportAsksWhereToSaveTheList();
    void exportAndPrintCarryTheColumnTheGridHides();
    void previewShowsTheRowsPicture();
    void doubleClickOpensThePictureWindowAndKeepsTheRow();
    void rowThatCannotBeWrittenStaysInEdit_data();
    void rowThatCannotBeWrittenStaysInEdit();
    void priceAndStockEditsAreLogged();
    void pricesAndStockAreTheAdminsToChange_data();
    void pricesAndStockAreTheAdminsToChange();

private:
    TFormSP& openWindow();
    QStringList listedCodes() const;
    void selectCategory(const QString& code);
    void clickNavigator(const char* button);
    void setCell(const QString& column, const QVariant& value);
    QString picture(const QString& name);

    // Reset in cleanup window first, then dialogs, then fixture, so the window goes before the
    // dialogs and connection it uses.
    std::unique_ptr<ProgramFixture> fixture_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<TFormSP> window_;
};

void TestProductsWindow::init() {
    fixture_ = std::make_unique<ProgramFixture>(true);
    dialogs_ = std::make_unique<ScriptedDialogs>();
    // Several codes share prefixes (1, 10, 11, 1A), so a LIKE '1%' listing takes four of them, and
    // 01 sorts before 1.
    for (const char* category : {"01", "1", "10", "11", "1A", "2"})
        fixture_->execute(QStringLiteral("insert into BM_SPLB(BM,MC) values ('%1','类%1')").arg(category));
    fixture_->execute("update BM_SPLB set MC='婚纱' where BM='01'");
    fixture_->addProduct("P1", "白色婚纱", 50, 500, 3, 0, "01");
    fixture_->addProduct("P2", "佳能EOS相机", 80, 2000, 2, 0, "01");
    fixture_->addProduct("P3", "鑫源礼服", 30, 300, 1, 0, "01");
    // X1, X10, X11, X1A and X2 each sit in the category their suffix names.
    for (const char* code : {"1", "10", "11", "1A", "2"})
        fixture_->addProduct(QStringLiteral("X%1").arg(code), QStringLiteral("商品%1").arg(code), 1, 1, 1, 0, code);
    fixture_->addProduct("F", "无类别", 1, 1, 1, 0, QString());
    // F gets LB null, so no category listing, not even the root's, contains it.
    fixture_->execute("update BM_SP set LB=null where BM='F'");
    // P1's JP is set to BSHS so the filter and regeneration tests have a known value to match and
    // compare.
    fixture_->execute("update BM_SP set JP='BSHS' where BM='P1'");
}

void TestProductsWindow::cleanup() {
    window_.reset();
    dialogs_.reset();
    fixture_.reset();
}

TFormSP& TestProductsWindow::openWindow() {
    // Replaces any earlier window. show is needed because several tests check visibility and click
    // real widgets.
    window_ = std::make_unique<TFormSP>(fixture_->dm());
    window_->show();
    return *window_;
}

QStringList TestProductsWindow::listedCodes() const {
    // Reads BM from every row of Query_SP, the dataset under the grid, so the result reflects both
    // the category and the filter.
    QStringList codes;
    for (int row = 0; row < window_->Query_SP.recordCount(); ++row)
        codes << window_->Query_SP.record(row).text("BM");
    return codes;
}

void TestProductsWindow::selectCategory(const QString& code) {
    // Tree items read code.name, so the prefix code plus a dot keeps 1 from matching 10.类10.
    // MatchRecursive reaches the children under the root.
    const QList<QTreeWidgetItem*> nodes =
        window_->TV_LB->findItems(code + ".", Qt::MatchStartsWith | Qt::MatchRecursive);
    QVERIFY(!nodes.isEmpty());
    window_->TV_LB->setCurrentItem(nodes.first());
}

void TestProductsWindow::clickNavigator(const char* button) {
    // Finds a navigator tool button by object name, such as nbInsert, and fails the test if it is
    // missing or disabled instead of clicking nothing.
    auto* found = window_->DBNavigator1->findChild<QToolButton*>(QLatin1String(button));
    QVERIFY(found);
    QVERIFY(found->isEnabled());
    found->click();
}

void TestProductsWindow::setCell(const QString& column, const QVariant& value) {
    // Edits through the grid's model, the path a typed cell takes, on the current row of Query_SP.
    // The test fails if setData refuses the value.
    dataset::DatasetModel* model = window_->DBGridEh1->datasetModel();
    QVERIFY(model->setData(model->index(window_->Query_SP.row(), model->modelColumn(column)), value));
}

QString TestProductsWindow::picture(const QString& name) {
    // Writes a 40x30 PNG into the fixture's directory and returns its path, for TP values that
    // must name a real picture.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString file = fixture_->path(name);
    image.save(file, "PNG");
    return file;
}

void TestProductsWindow::treeListsCategoriesUnderTheRoot() {
    TFormSP& window = openWindow();
    QCOMPARE(window.windowTitle(), QString("商品资料"));
    // At open the root is the only top-level item, and it is expanded and current. currentCategory
    // is therefore %, and Edit2 counts the eight products that have a category. Children appear in
    // BM order, which puts 01 first and 1A after 11.
    QCOMPARE(window.TV_LB->topLevelItemCount(), 1);
    QTreeWidgetItem* root = window.TV_LB->topLevelItem(0);
    QCOMPARE(root->text(0), QString("商品类别"));
    QVERIFY(root->isExpanded());
    QCOMPARE(window.TV_LB->currentItem(), root);
    QStringList children;
    for (int i = 0; i < root->childCount(); ++i)
        children << root->child(i)->text(0);
    QCOMPARE(children, QStringList({"01.婚纱", "1.类1", "10.类10", "11.类11", "1A.类1A", "2.类2"}));
    QCOMPARE(window.currentCategory(), QString("%"));
    QCOMPARE(window.Edit2->text(), QString("8"));
    QVERIFY(!window.isMarked());
}

void TestProductsWindow::categoryListsProductsByCodePrefix_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("1 lists 10, 11 and 1A too") << "1" << QStringList({"X1", "X10", "X11", "X1A"});
    QTest::newRow("10 alone") << "10" << QStringList({"X10"});
    QTest::newRow("01 in code order") << "01" << QStringList({"P1", "P2", "P3"});
    QTest::newRow("2") << "2" << QStringList({"X2"});
}

void TestProductsWindow::categoryListsProductsByCodePrefix() {
    QFETCH(QString, category);
    QFETCH(QStringList, codes);
    TFormSP& window = openWindow();
    QCOMPARE(listedCodes(), QStringList({"P1", "P2", "P3", "X1", "X10", "X11", "X1A", "X2"}));  // F has no category
    selectCategory(category);
    QCOMPARE(window.currentCategory(), category);
    QCOMPARE(listedCodes(), codes);
    // Edit2 shows the number of rows the chosen category lists.
    QCOMPARE(window.Edit2->text(), QString::number(codes.size()));
    // productListStatement puts the category into a LIKE pattern with a trailing %, which is why
    // category 1 also lists 10, 11 and 1A.
    QCOMPARE(core::productListStatement(category),
             "select * from bm_sp\nwhere LB like '" + category + "%' order by BM");
}

void TestProductsWindow::gridShowsTheProductColumns() {
    TFormSP& window = openWindow();
    dataset::DatasetModel* model = window.DBGridEh1->datasetModel();
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    // Ten columns in this order. TXM is absent, as exportAndPrintCarryTheColumnTheGridHides shows.
    QCOMPARE(headers, QStringList({"商品编码", "商品名称", "单位", "价格", "押金", "租金", "库存数量", "租出数量",
                                   "简拼", "类别"}));
    // The model formats P1's ZJ with two decimals, so 50 reads as 50.00. JCSL is read-only, while
    // KCSL accepts typing.
    QCOMPARE(model->data(model->index(0, model->modelColumn("ZJ"))).toString(), QString("50.00"));
    QVERIFY(!(model->flags(model->index(0, model->modelColumn("JCSL"))) & Qt::ItemIsEditable));
    QVERIFY(model->flags(model->index(0, model->modelColumn("KCSL"))) & Qt::ItemIsEditable);
    // Label1 is the buddy of the filter edit and SpeedButton2 carries the J accelerator, so both
    // can be reached by keyboard.
    QCOMPARE(window.Label1->buddy(), window.Edit1);
    QCOMPARE(window.SpeedButton2->text(), QString("简拼[&J]"));
}

void TestProductsWindow::filterMatchesCodeNameAndPinyin_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    // Matching ignores case: bshs finds P1's BSHS and x1 finds the X1 family. % and a quote count
    // as literal text, so neither widens the list nor breaks the query.
    QTest::newRow("pinyin, lower case") << "bshs" << QStringList({"P1"});
    QTest::newRow("name") << "相机" << QStringList({"P2"});
    QTest::newRow("code") << "x1" << QStringList({"X1", "X10", "X11", "X1A"});
    QTest::newRow("nothing matches") << "zzz" << QStringList();
    QTest::newRow("wildcards are plain characters") << "%" << QStringList();
    QTest::newRow("a quote is plain text") << "'" << QStringList();
}

void TestProductsWindow::filterMatchesCodeNameAndPinyin() {
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    TFormSP& window = openWindow();
    window.Edit1->setText(text);
    QCOMPARE(listedCodes(), codes);
    QCOMPARE(window.Edit2->text(), QString("8"));  // the count of the whole category stays
}

void TestProductsWindow::filterStaysOnANewCategoryAndClears() {
    // The filter text survives category changes: X1 under 10 leaves X10 and under 2 leaves
    // nothing. Clearing the edit lists X2 again.
    TFormSP& window = openWindow();
    window.Edit1->setText("X1");
    selectCategory("10");
    QCOMPARE(listedCodes(), QStringList({"X10"}));
    selectCategory("2");
    QCOMPARE(listedCodes(), QStringList());
    QCOMPARE(window.Edit2->text(), QString("0"));
    window.Edit1->clear();
    QCOMPARE(listedCodes(), QStringList({"X2"}));
}

void TestProductsWindow::insertUnderACategoryTakesItsCode() {
    // Inserting under 01 appends at row 3, after P1..P3, even though the first row is current. The
    // new row gets LB 01 and a null BM, and the window is marked with no message shown.
    TFormSP& window = openWindow();
    selectCategory("01");
    window.Query_SP.first();
    clickNavigator("nbInsert");
    QCOMPARE(window.Query_SP.state(), dataset::Dataset::State::Insert);
    QCOMPARE(window.Query_SP.row(), 3);  // appended at the end, not before the current row
    QCOMPARE(window.Query_SP.field("LB").asString(), QString("01"));
    QVERIFY(window.Query_SP.field("BM").isNull());
    QVERIFY(window.isMarked());
    QVERIFY(dialogs_->messages().isEmpty());

    setCell("BM", "P4");
    setCell("MC", "红色旗袍");
    // SpeedButton1 saves the new row, shows the success text with no icon, stores LB 01 and clears
    // the mark.
    window.SpeedButton1->click();
    QCOMPARE(dialogs_->lastText(), QString("保存成功！"));
    QCOMPARE(dialogs_->messages().last().icon, ui::Icon::None);
    QCOMPARE(fixture_->scalar("select LB from BM_SP where BM='P4'").toString(), QString("01"));
    QVERIFY(!window.isMarked());
}

// "+" under a category fills in the category only: leaving the row, saving, or the
// closing question's Yes all refuse it with the reason, and nothing is stored.
void TestProductsWindow::productWithoutCodeIsNeverStored() {
    const QString refusal = QStringLiteral("商品编码不能为空，请输入商品编码，或按 Esc 放弃新增的商品！");
    TFormSP& window = openWindow();
    selectCategory("01");
    clickNavigator("nbInsert");
    setCell("MC", "无编码的婚纱");
    // Moving to the first row tries to post the pending row. The refusal keeps the dataset in
    // Insert.
    clickNavigator("nbFirst");
    QCOMPARE(dialogs_->lastText(), refusal);
    QCOMPARE(window.Query_SP.state(), dataset::Dataset::State::Insert);
    window.SpeedButton1->click();
    QCOMPARE(dialogs_->lastText(), refusal);
    // Yes to the closing question tries the same save. close returns false, so the window stays
    // open.
    dialogs_->answerNext(Button::Yes);
    QVERIFY(!window.close());
    QCOMPARE(dialogs_->lastText(), refusal);
    QCOMPARE(fixture_->scalar("select count(*) from BM_SP where BM is null or BM=''").toInt(), 0);

    // Once BM has a value, the same pending row saves and keeps the name typed before the
    // refusals.
    setCell("BM", "P8");
    window.SpeedButton1->click();
    QCOMPARE(dialogs_->lastText(), QString("保存成功！"));
    QCOMPARE(fixture_->scalar("select MC from BM_SP where BM='P8'").toString(), QString("无编码的婚纱"));
}

void TestProductsWindow::insertUnderTheRootAsksForACategory() {
    // Under the root there is no category to fill. The row is still appended at 8, after all
    // listed products, with LB null; a prompt asks for a category and the window stays unmarked.
    TFormSP& window = openWindow();
    clickNavigator("nbInsert");
    QCOMPARE(dialogs_->lastText(), QString("请选择类别！"));
    QCOMPARE(window.Query_SP.state(), dataset::Dataset::State::Insert);
    QCOMPARE(window.Query_SP.row(), 8);
    QVERIFY(window.Query_SP.field("LB").isNull());
    QVERIFY(!window.isMarked());
}

void TestProductsWindow::deleteIsRefusedForAProductInAnOrder() {
    // A sales line whose SPBM is P2 puts P2 in use. Delete then shows a single warning and leaves
    // both the dataset row and the stored product, unmarked.
    fixture_->execute("insert into XSD_MX(ID,SPBM,SL) values ('2025010100100001','P2',1)");
    TFormSP& window = openWindow();
    QVERIFY(window.Query_SP.locate("BM", "P2"));
    clickNavigator("nbDelete");
    QCOMPARE(dialogs_->messages().size(), 1);
    const ui::MessageRequest& box = dialogs_->messages().first();
    QCOMPARE(box.text, QString("当前商品在出租、归还单使用过，无法删除！"));
    QCOMPARE(box.caption, QString("提示："));
    QCOMPARE(box.icon, ui::Icon::Warning);
    QCOMPARE(window.Query_SP.field("BM").asString(), QString("P2"));
    QCOMPARE(fixture_->scalar("select count(*) from BM_SP where BM='P2'").toInt(), 1);
    QVERIFY(!window.isMarked());
}

// A used product's code typed over but not yet stored still names the lines of its
// orders: the product stays.
void TestProductsWindow::deleteCountsTheStoredCodeNotATypedOne() {
    fixture_->execute("insert into XSD_MX(ID,SPBM,SL) values ('2025010100100001','P2',1)");
    TFormSP& window = openWindow();
    QVERIFY(window.Query_SP.locate("BM", "P2"));
    // The new BM is only in the dataset, which is in Edit when delete runs.
    setCell("BM", "P9");
    QCOMPARE(window.Query_SP.state(), dataset::Dataset::State::Edit);
    clickNavigator("nbDelete");
    QCOMPARE(dialogs_->lastText(), QString("当前商品在出租、归还单使用过，无法删除！"));
    QCOMPARE(fixture_->scalar("select count(*) from BM_SP where BM='P2'").toInt(), 1);
}

void TestProductsWindow::deleteRemovesAnUnusedProductAtOnce() {
    // No sales line names P3, so delete removes it from BM_SP and from the list with no
    // confirmation, and marks the window.
    TFormSP& window = openWindow();
    QVERIFY(window.Query_SP.locate("BM", "P3"));
    clickNavigator("nbDelete");
    QVERIFY(dialogs_->messages().isEmpty());  // deletes without asking
    QCOMPARE(fixture_->scalar("select count(*) from BM_SP where BM='P3'").toInt(), 0);
    QVERIFY(!listedCodes().contains("P3"));
    QVERIFY(window.isMarked());
}

void TestProductsWindow::saveWritesTheEditedRow() {
    TFormSP& window = openWindow();
    QVERIFY(window.Query_SP.locate("BM", "P1"));
    // setCell changes only the dataset: the stored ZJ stays 50 until SpeedButton1 runs. The save
    // leaves no transaction open.
    setCell("ZJ", "66.5");
    QVERIFY(window.isMarked());
    QCOMPARE(fixture_->scalar("select ZJ from BM_SP where BM='P1'").toDouble(), 50.0);
    window.SpeedButton1->click();
    QCOMPARE(fixture_->scalar("select ZJ from BM_SP where BM='P1'").toDouble(), 66.5);
    QVERIFY(!fixture_->connection().inTransaction());
}

void TestProductsWindow::saveFailsOnADuplicateCode() {
    // A new row reusing P1 fails on save with its own warning. The row stays in Insert and the
    // window stays marked, only the original P1 is stored, and the failed write leaves no
    // transaction open.
    TFormSP& window = openWindow();
    selectCategory("01");
    clickNavigator("nbInsert");
    setCell("BM", "P1");
    setCell("MC", "重复");
    window.SpeedButton1->click();
    const ui::MessageRequest& box = dialogs_->messages().last();
    QCOMPARE(box.text, QString("编码存在重复无法保存，请删除重复后重试"));
    QCOMPARE(box.caption, QString("提示"));
    QCOMPARE(box.icon, ui::Icon::Warning);
    QVERIFY(window.isMarked());
    QCOMPARE(window.Query_SP.state(), dataset::Dataset::State::Insert);
    QCOMPARE(fixture_->scalar("select count(*) from BM_SP where BM='P1'").toInt(), 1);
    QVERIFY(!fixture_->connection().inTransaction());
}

void TestProductsWindow::closingQuestion_data() {
    // Rows pair the answer to the closing question with its outcome. duplicate changes BM to P2,
    // so the save behind Yes fails, the save-failed text follows the question and the window stays
    // open. No closes and drops the edit, and Cancel keeps both the window and the edit.
    QTest::addColumn<ui::Button>("answer");
    QTest::addColumn<bool>("duplicate");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QStringList>("texts");
    const QString question = ui::kSaveQuestion;
    const QString failed = ui::kSaveFailedText;
    QTest::newRow("Yes saves and closes") << Button::Yes << false << true << "改名" << QStringList{question};
    QTest::newRow("No drops the edit") << Button::No << false << true << "白色婚纱" << QStringList{question};
    QTest::newRow("Cancel stays") << Button::Cancel << false << false << "白色婚纱" << QStringList{question};
    QTest::newRow("Yes failing stays with its edits")
        << Button::Yes << true << false << "白色婚纱" << QStringList{question, failed};
}

void TestProductsWindow::closingQuestion() {
    QFETCH(ui::Button, answer);
    QFETCH(bool, duplicate);
    QFETCH(bool, closed);
    QFETCH(QString, storedName);
    QFETCH(QStringList, texts);
    TFormSP& window = openWindow();
    QVERIFY(window.Query_SP.locate("BM", "P1"));
    setCell("MC", "改名");
    if (duplicate)
        setCell("BM", "P2");

    dialogs_->answerNext(answer);
    QCOMPARE(window.close(), closed);
    QCOMPARE(dialogs_->texts(), texts);
    // In every row the first recorded message is the question, offering Yes, No and Cancel.
    const ui::MessageRequest& question = dialogs_->messages().first();
    QCOMPARE(question.caption, QString("提示"));
    QCOMPARE(question.icon, ui::Icon::Information);
    QCOMPARE(question.buttons, Button::Yes | Button::No | Button::Cancel);
    QCOMPARE(fixture_->scalar("select MC from BM_SP where BM='P1'").toString(), storedName);
    // When the window stays open, the renamed row is still pending in the dataset and the window
    // is still marked.
    if (!closed) {
        QVERIFY(window.isMarked());
        QCOMPARE(window.Query_SP.field("MC").asString(), QString("改名"));
    }
}

void TestProductsWindow::browsingOnlyClosesWithoutAQuestion() {
    // Changing category, moving rows and typing a filter change no data, so close asks nothing.
    TFormSP& window = openWindow();
    selectCategory("1");
    clickNavigator("nbLast");
    window.Edit1->setText("X");
    QVERIFY(window.close());
    QVERIFY(dialogs_->messages().isEmpty());
}

void TestProductsWindow::regenerationAsksFirst() {
    // The regeneration question defaults to No, so P1 keeps BSHS and the window stays unmarked.
    TFormSP& window = openWindow();
    window.SpeedButton2->click();  // unscripted: the default button No
    const ui::MessageRequest& box = dialogs_->messages().last();
    QCOMPARE(box.text, QString("您确定要重新生成简拼吗？"));
    QCOMPARE(box.caption, QString("提示"));
    QCOMPARE(box.icon, ui::Icon::Question);
    QCOMPARE(box.buttons, Button::Yes | Button::No);
    QCOMPARE(box.defaultButton, Button::No);
    QCOMPARE(fixture_->scalar("select JP from BM_SP where BM='P1'").toString(), QString("BSHS"));
    QVERIFY(!window.isMarked());

    // With a filter that lists no rows, the button returns before asking.
    window.Edit1->setText("nothing like this");
    dialogs_->clear();
    window.SpeedButton2->click();
    QVERIFY(dialogs_->messages().isEmpty());  // an empty list asks nothing
}

void TestProductsWindow::regenerationOverwritesEveryVisitedRow() {
    // Yes writes new initials for each row listed under 01. P2's typed TYPED becomes JNEOSXJ from
    // 佳能EOS相机, P3 gets XYLF with 鑫 taken from BM_JP, and X1 in another category keeps its empty
    // JP.
    TFormSP& window = openWindow();
    selectCategory("01");
    QVERIFY(window.Query_SP.locate("BM", "P2"));
    setCell("JP", "TYPED");
    dialogs_->answerNext(Button::Yes);
    window.SpeedButton2->click();
    QCOMPARE(dialogs_->messages().size(), 1);  // no closing message
    QCOMPARE(fixture_->scalar("select JP from BM_SP where BM='P1'").toString(), QString("BSHS"));
    QCOMPARE(fixture_->scalar("select JP from BM_SP where BM='P2'").toString(), QString("JNEOSXJ"));
    QCOMPARE(fixture_->scalar("select JP from BM_SP where BM='P3'").toString(), QString("XYLF"));
    QCOMPARE(fixture_->scalar("select JP from BM_SP where BM='X1'").toString(), QString());  // other category
    // Afterwards the dataset is on row 0 in Browse with controls enabled and no open transaction.
    // The window is marked, and the progress widget formspzx is gone or hidden.
    QCOMPARE(window.Query_SP.row(), 0);
    QCOMPARE(window.Query_SP.state(), dataset::Dataset::State::Browse);
    QVERIFY(!window.Query_SP.controlsDisabled());
    QVERIFY(window.isMarked());
    QVERIFY(!fixture_->connection().inTransaction());
    auto* progress = window.findChild<QWidget*>("formspzx");
    QVERIFY(!progress || !progress->isVisible());
}

void TestProductsWindow::regenerationVisitsOnlyTheFilteredRows() {
    // With the filter 婚纱 only P1 is listed, so only P1 is rewritten: eight of the nine products
    // keep OLD and the filter still applies afterwards.
    fixture_->execute("update BM_SP set JP='OLD'");
    TFormSP& window = openWindow();
    window.Edit1->setText("婚纱");
    dialogs_->answerNext(Button::Yes);
    window.SpeedButton2->click();
    QCOMPARE(fixture_->scalar("select count(*) from BM_SP where JP='OLD'").toInt(), 8);
    QCOMPARE(fixture_->scalar("select JP from BM_SP where BM='P1'").toString(), QString("BSHS"));
    QCOMPARE(listedCodes(), QStringList({"P1"}));
}

void TestProductsWindow::regenerationFailurePartWayKeepsTheRowsDone() {
    fixture_->addProduct("P1B", QStringLiteral("拒绝"), 1, 1, 1, 0, "01");
    fixture_->execute("update BM_SP set JP='OLD' where LB='01'");
    // The trigger aborts the JP update of P1B with the text given to RAISE. executeNative runs the
    // statement as written.
    fixture_->connection().executeNative("CREATE TRIGGER refuse_p1b BEFORE UPDATE OF JP ON BM_SP WHEN new.BM='P1B' "
                                         "BEGIN SELECT RAISE(ABORT, '字段“简拼”的内容超过 50 个字符'); END");
    TFormSP& window = openWindow();
    selectCategory("01");
    // P1B sorts second under 01, so P1 is already written when the trigger fires. P1B and the
    // later P2 keep OLD.
    QCOMPARE(listedCodes(), QStringList({"P1", "P1B", "P2", "P3"}));
    dialogs_->answerNext(Button::Yes);
    window.SpeedButton2->click();

    QCOMPARE(dialogs_->messages().size(), 2);
    // The abort text is shown after the question. The dataset shows row 0's new value and row 1's
    // old one, and the dataset, connection and grid return to their normal state.
    QCOMPARE(dialogs_->lastText(), QString("字段“简拼”的内容超过 50 个字符"));
    QCOMPARE(fixture_->scalar("select JP from BM_SP where BM='P1'").toString(), QString("BSHS"));
    QCOMPARE(fixture_->scalar("select JP from BM_SP where BM='P1B'").toString(), QString("OLD"));
    QCOMPARE(fixture_->scalar("select JP from BM_SP where BM='P2'").toString(), QString("OLD"));
    QCOMPARE(window.Query_SP.record(0).text("JP"), QString("BSHS"));
    QCOMPARE(window.Query_SP.record(1).text("JP"), QString("OLD"));
    QCOMPARE(window.Query_SP.state(), dataset::Dataset::State::Browse);
    QVERIFY(!window.Query_SP.controlsDisabled());
    QVERIFY(!fixture_->connection().inTransaction());
    QVERIFY(window.isMarked());
    QCOMPARE(window.DBGridEh1->model()->rowCount(), 4);  // the grid follows the dataset again
}

// Initials longer than the 50 characters of the column keep their first 50, and every
// product after them gets its initials too.
void TestProductsWindow::regenerationCutsOverlongInitialsAndGoesOn() {
    // A name of 60 ASCII a's gives 60 initials, because ASCII passes through. The stored JP keeps
    // the first 50 and no error is shown.
    fixture_->addProduct("P1B", QString(60, QLatin1Char('a')), 1, 1, 1, 0, "01");
    fixture_->execute("update BM_SP set JP='OLD' where LB='01'");
    TFormSP& window = openWindow();
    selectCategory("01");
    dialogs_->answerNext(Button::Yes);
    window.SpeedButton2->click();
    QCOMPARE(dialogs_->messages().size(), 1);  // the question only
    QCOMPARE(fixture_->scalar("select JP from BM_SP where BM='P1B'").toString(), QString(50, QLatin1Char('a')));
    QCOMPARE(fixture_->scalar("select JP from BM_SP where BM='P3'").toString(), QString("XYLF"));
}

// The operator's new row that cannot be written stays in edit with what was typed when
// the regeneration stops on it.
void TestProductsWindow::regenerationKeepsTheOperatorsPendingRow() {
    TFormSP& window = openWindow();
    selectCategory("01");
    clickNavigator("nbInsert");
    // Regeneration reaches this pending row and its write fails. The second message is that
    // failure, the typed name stays in Insert, and no second P2 is stored.
    setCell("BM", "P2");  // a code that is taken
    setCell("MC", "重复的编码");
    dialogs_->answerNext(Button::Yes);
    window.SpeedButton2->click();
    QCOMPARE(dialogs_->messages().size(), 2);
    QCOMPARE(window.Query_SP.state(), dataset::Dataset::State::Insert);
    QCOMPARE(window.Query_SP.field("MC").asString(), QString("重复的编码"));
    QCOMPARE(fixture_->scalar("select count(*) from BM_SP where BM='P2'").toInt(), 1);
}

void TestProductsWindow::exportAsksWhereToSaveTheList() {
    TFormSP& window = openWindow();
    // With no file scripted, one Save request is recorded with a name starting with the window
    // title. No message follows.
    window.SpeedButton4->click();  // cancelled
    QCOMPARE(dialogs_->fileRequests().size(), 1);
    QCOMPARE(dialogs_->fileRequests().first().kind, ui::FileRequest::Kind::Save);
    QVERIFY(dialogs_->fileRequests().first().proposedName.startsWith("商品资料"));
    QVERIFY(dialogs_->messages().isEmpty());
}

// 附加特性 (TXM) is hidden in the grid only: the exported sheet and the printed list carry it.
void TestProductsWindow::exportAndPrintCarryTheColumnTheGridHides() {
    fixture_->execute("update BM_SP set TXM='6901XYZ' where BM='P1'");
    TFormSP& window = openWindow();
    // modelColumn gives -1, so the grid's model has no TXM column at all.
    QCOMPARE(window.DBGridEh1->datasetModel()->modelColumn("TXM"), -1);

    const QString sheet = fixture_->path("products.xlsx");
    // The scripted file answers the save dialog, so SpeedButton4 writes the workbook. The header
    // and the value are searched in columns A to M of the first four rows.
    dialogs_->chooseNext(sheet);
    window.SpeedButton4->click();
    const XlsxReader workbook(sheet);
    QVERIFY(workbook.isValid());
    QStringList cells;
    for (const char column : QByteArray("ABCDEFGHIJKLM"))
        for (int row = 1; row <= 4; ++row)
            cells << workbook.value(QStringLiteral("%1%2").arg(QLatin1Char(column)).arg(row));
    QVERIFY(cells.contains("附加特性"));
    QVERIFY(cells.contains("6901XYZ"));

    const QString pdf = fixture_->path("products.pdf");
    // setPdfTarget sends SpeedButton3's print to a PDF, and its first page must hold the same
    // header and value. On failure, the first 300 characters of the page are printed.
    fixture_->dm().frPrintTable_Public.setPdfTarget(pdf);
    window.SpeedButton3->click();
    const QString printed = PdfReader(pdf).text(1);
    QVERIFY2(printed.contains("附加特性") && printed.contains("6901XYZ"), qPrintable(printed.left(300)));
}

void TestProductsWindow::previewShowsTheRowsPicture() {
    const QString file = picture("p1.png");
    // P1 points at a real PNG and P2 at a file that does not exist. The preview panel starts
    // hidden with CheckBox1 unchecked, yet a cell click still loads the row's picture.
    fixture_->execute(QStringLiteral("update BM_SP set TP='%1' where BM='P1'").arg(file));
    fixture_->execute(QStringLiteral("update BM_SP set TP='%1' where BM='P2'").arg(fixture_->path("missing.png")));
    TFormSP& window = openWindow();
    QVERIFY(!window.Panel4->isVisibleTo(&window));
    QVERIFY(!window.CheckBox1->isChecked());

    dataset::DatasetModel* model = window.DBGridEh1->datasetModel();
    window.DBGridEh1CellClick(model->index(0, 0));
    QCOMPARE(window.Image1->fileName(), file);  // loaded while the panel is hidden
    window.CheckBox1->click();
    QVERIFY(window.Panel4->isVisibleTo(&window));
    // After CheckBox1 shows the panel, P2's missing file leaves the image empty. Returning to row
    // 0 before row 2 shows that P3's null TP clears a loaded picture rather than keeping it.
    window.DBGridEh1CellClick(model->index(1, 1));
    QVERIFY(window.Image1->isEmpty());
    window.DBGridEh1CellClick(model->index(0, 2));
    window.DBGridEh1CellClick(model->index(2, 0));  // no picture at all
    QVERIFY(window.Image1->isEmpty());
}

void TestProductsWindow::doubleClickOpensThePictureWindowAndKeepsTheRow() {
    TFormSP& window = openWindow();
    masterdata::TBM_TP& pictures = masterdata::TBM_TP::instance(fixture_->dm());
    dataset::DatasetModel* model = window.DBGridEh1->datasetModel();
    // The dataset is on row 1 while the grid is on row 2. The double click opens TBM_TP for P3,
    // the grid's row, with caller SP.
    QVERIFY(window.Query_SP.moveTo(1));
    window.DBGridEh1->setCurrentIndex(model->index(2, 1));
    window.DBGridEh1DblClick(model->index(2, 1));
    QVERIFY(pictures.isVisible());
    QCOMPARE(pictures.PictureProductCode, QString("P3"));
    QCOMPARE(pictures.PictureCaller, QString("SP"));

    const QString file = picture("p3.png");
    // BitBtn1Click stores the scripted file as P3's TP. After the picture window closes, the list
    // has been read again, the dataset sits on P3 with the new TP, and the grid is still on row 2.
    dialogs_->chooseNext(file);
    pictures.BitBtn1Click();
    QVERIFY(pictures.close());
    QCOMPARE(fixture_->scalar("select TP from BM_SP where BM='P3'").toString(), file);
    QCOMPARE(window.Query_SP.recordNo(), 3);
    QCOMPARE(window.Query_SP.field("TP").asString(), file);  // the list was read again
    QCOMPARE(window.DBGridEh1->currentIndex().row(), 2);
}

void TestProductsWindow::rowThatCannotBeWrittenStaysInEdit_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("typing in the filter") << "filter";
    QTest::newRow("double click on another row") << "double click";
}

// A new row with a code that is taken cannot be written: typing in the filter or a
// double click shows the data layer's message and the row stays in edit; once the code
// is free, the same command writes the row and goes on.
void TestProductsWindow::rowThatCannotBeWrittenStaysInEdit() {
    QFETCH(QString, command);
    TFormSP& window = openWindow();
    masterdata::TBM_TP& pictures = masterdata::TBM_TP::instance(fixture_->dm());
    selectCategory("01");
    clickNavigator("nbInsert");
    setCell("BM", "P1");
    setCell("MC", "重复");
    dialogs_->clear();
    // run performs the command: typing into the filter, or a real mouse sequence on row 0, column
    // 1 of the grid.
    const auto run = [&](const QString& typed) {
        if (command == "filter") {
            QTest::keyClicks(window.Edit1, typed);
        } else {
            DataGrid* grid = window.DBGridEh1;
            // A double click as the platform delivers it: press, release, double click, release.
            const QPoint first = grid->visualRect(grid->model()->index(0, 1)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, first);
            QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, first);
        }
    };
    run("P");

    // Posting directly yields the data layer's own text for the duplicate code. Each message the
    // command showed must match it exactly.
    QString engineMessage;
    try {
        window.Query_SP.post();
    } catch (const sql::Error& error) {
        engineMessage = error.message();
    }
    QVERIFY(!engineMessage.isEmpty());
    QVERIFY(!dialogs_->messages().isEmpty());
    for (const ui::MessageRequest& box : dialogs_->messages())
        QCOMPARE(box.text, engineMessage);
    QCOMPARE(window.Query_SP.state(), dataset::Dataset::State::Insert);
    QCOMPARE(window.Query_SP.field("BM").asString(), QString("P1"));
    // While the row cannot be written, the double click does not open the picture window.
    QVERIFY(!pictures.isVisible());

    // With P4 free, the same command writes the row with no message. Typing 4 makes the filter P4,
    // which lists only the new row, while the double click opens the picture window for P1, the
    // row under the mouse.
    setCell("BM", "P4");
    dialogs_->clear();
    run("4");
    QCOMPARE(dialogs_->texts(), QStringList());
    QCOMPARE(fixture_->scalar("select MC from BM_SP where BM='P4'").toString(), QString("重复"));
    if (command == "filter") {
        QCOMPARE(listedCodes(), QStringList({"P4"}));
    } else {
        QVERIFY(pictures.isVisible());
        QCOMPARE(pictures.PictureProductCode, QString("P1"));
        pictures.close();
    }
}

// A price or stock edit goes into the operation log with the values before and after;
// an edit of the name alone does not.
void TestProductsWindow::priceAndStockEditsAreLogged() {
    TFormSP& window = openWindow();
    selectCategory("01");
    QVERIFY(window.Query_SP.locate("BM", "P1"));
    // Changing ZJ and KCSL of P1 and saving adds one GG_RZ row. DZ, DX, QZ and HZ, joined with |,
    // hold the action, the code, and the four values before and after, each with two decimals.
    setCell("ZJ", "60");
    setCell("KCSL", "4");
    window.SpeedButton1->click();
    QCOMPARE(dialogs_->lastText(), QString("保存成功！"));
    QCOMPARE(fixture_->scalar("select count(*) from GG_RZ").toInt(), 1);
    QCOMPARE(fixture_->scalar("select DZ||'|'||DX||'|'||QZ||'|'||HZ from GG_RZ").toString(),
             QString("修改价格或库存|P1|价格 0.00，押金 500.00，租金 50.00，库存 3.00|价格 0.00，押金 500.00，租金 60.00，库存 4.00"));
    QVERIFY(window.Query_SP.locate("BM", "P2"));
    // A save that changes only the name adds no log row.
    setCell("MC", "佳能相机");
    window.SpeedButton1->click();
    QCOMPARE(fixture_->scalar("select count(*) from GG_RZ").toInt(), 1);
}

// A clerk reads prices and stock but cannot change them; names and the rest stay open.
void TestProductsWindow::pricesAndStockAreTheAdminsToChange_data() {
    QTest::addColumn<bool>("admin");
    QTest::newRow("admin") << true;
    QTest::newRow("clerk") << false;
}

void TestProductsWindow::pricesAndStockAreTheAdminsToChange() {
    QFETCH(bool, admin);
    // OperatorIsAdmin is set before the window opens. CBJ, YJ, ZJ and KCSL must be editable only
    // for an admin, and MC for both roles.
    fixture_->dm().OperatorIsAdmin = admin;
    TFormSP& window = openWindow();
    selectCategory("01");
    dataset::DatasetModel* model = window.DBGridEh1->datasetModel();
    const auto editable = [&](const char* column) {
        return bool(model->flags(model->index(0, model->modelColumn(column))) & Qt::ItemIsEditable);
    };
    for (const char* guarded : {"CBJ", "YJ", "ZJ", "KCSL"})
        QVERIFY2(editable(guarded) == admin, guarded);
    QVERIFY(editable("MC"));
    // Passes when setData on ZJ is refused or the operator is an admin. Nothing is posted, so the
    // stored ZJ stays 50 in both rows.
    QVERIFY(!model->setData(model->index(0, model->modelColumn("ZJ")), "1") || admin);
    QCOMPARE(fixture_->scalar("select ZJ from BM_SP where BM='P1'").toDouble(), 50.0);
}

QTEST_MAIN(TestProductsWindow)
#include "test_productswindow.moc"
