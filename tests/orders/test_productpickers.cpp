/*
 * Tests for the order window's two product pickers: the full picker with its category tree and
 * editable product grid, and the quick list opened from the quick-selection box. Each test builds
 * a PickerFixture, which adds a category tree to the order window's fixture, leaves one product
 * without a category and opens a new order. The test then shows the picker for that window and
 * drives it by clicks, keys or direct slot calls. Results are read back from the picker's dataset,
 * from the dialogs the fixture records, from the order's lines and from the database. Each
 * data-driven test runs its body once for each row of its matching `_data` slot.
 */
#include "OrderWindowFixture.h"

#include "ui/DataGrid.h"
#include "orders/OrderTexts.h"
#include "orders/ProductPicker.h"
#include "orders/QuickList.h"
#include "core/AppInfo.h"
#include "ui/ScreenFit.h"

#include <QLabel>
#include <QTreeWidget>

namespace {

using Fixture = OrderWindowFixture;

// The order window's fixture with a category tree: 01 婚纱, 02 相机, 0201 单反 (inside
// 02), 03 花束, 04 饰品. Products 01 and 05 are in 01, 02 in 02, 04 in 0201, 03 in 03;
// product 06 has no category.
struct PickerFixture : Fixture {
    // Categories go in through bound parameters before the products are moved into them. newOrder
    // runs last, so an order is open in the window before any test shows a picker for it.
    PickerFixture() {
        const std::pair<const char*, const char*> categories[] = {
            {"01", "婚纱"}, {"02", "相机"}, {"0201", "单反"}, {"03", "花束"}, {"04", "饰品"}};
        for (const auto& [code, name] : categories)
            program.connection().execute("insert into bm_splb(bm,mc) values (:bm,:mc)", {{"bm", code}, {"mc", name}});
        // Products 01 and 05 are not touched here and keep the category they already have. 02
        // moves to 02, 03 to 03, and 04 into the nested 0201.
        program.execute("update bm_sp set lb='02' where bm='02'");
        program.execute("update bm_sp set lb='03' where bm='03'");
        program.execute("update bm_sp set lb='0201' where bm='04'");
        program.addProduct("06", "相框", 5, 0, 1, 0, QString());
        // Whatever category addProduct gave 06 is cleared to null. This keeps 06 out of every
        // node, the root included, which is why the root's list stops at 05.
        program.execute("update bm_sp set lb=null where bm='06'");
        newOrder();
    }

    // The tests rely on each call returning the same picker. fullPickerEscAndOtherCallers shows it
    // a second time and still checks it through the reference it took first.
    orders::TXZSP& picker() { return orders::TXZSP::instance(program.dm()); }
    orders::Txspx& quickList() { return orders::Txspx::instance(program.dm()); }

    orders::TXZSP& showPicker() {
        picker().showFor(window);
        return picker();
    }
    // The tree node of a category ("%" for the root).
    QTreeWidgetItem* node(const QString& code) {
        // Only the root's direct children are searched. 0201 sits beside 01 to 04 rather than
        // under 02 (see the labels checked in fullPickerTreeAndCategories), so the flat loop finds
        // it. A code with no node yields nullptr.
        QTreeWidgetItem* root = picker().TV_LB->topLevelItem(0);
        if (code == QLatin1String("%"))
            return root;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->data(0, Qt::UserRole).toString() == code)
                return root->child(i);
        return nullptr;
    }
    void chooseCategory(const QString& code) { picker().TV_LB->setCurrentItem(node(code)); }
    // Codes are read in the dataset's own order, so every comparison also checks the picker's row
    // order.
    QStringList listed() {
        QStringList codes;
        const dataset::Dataset& products = picker().Query_SP;
        for (int row = 0; row < products.recordCount(); ++row)
            codes << products.record(row).text("BM");
        return codes;
    }
    // Types into a cell of the picker's list and presses Enter.
    void typeIntoPickerCell(int row, const char* column, const QString& text) {
        // The cell is made current and opened for editing, and the editor is found as the last
        // visible QLineEdit in the viewport. QVERIFY only returns from this helper if there is
        // none, so the failure is recorded but the calling test keeps running.
        ui::DataGrid* grid = picker().DBGridEh1;
        const QModelIndex cell = grid->datasetModel()->index(row, grid->datasetModel()->modelColumn(QLatin1String(column)));
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QLineEdit* editor = nullptr;
        for (QLineEdit* candidate : grid->viewport()->findChildren<QLineEdit*>())
            if (candidate->isVisible())
                editor = candidate;
        QVERIFY(editor);
        editor->selectAll();
        typeKeys(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets the work queued by the Enter key finish before the caller checks the dataset or the
        // dialogs.
        QCoreApplication::processEvents();
    }
};

} // namespace

class TestProductPickers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The root lists every product that has a category; a category lists its own and
    // those of the categories inside it.
    void fullPickerTreeAndCategories() {
        PickerFixture f;
        orders::TXZSP& picker = f.showPicker();
        QVERIFY(picker.isVisible());
        QCOMPARE(picker.windowTitle(), QStringLiteral("商品选择"));
        QTreeWidgetItem* root = picker.TV_LB->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("商品类别"));
        QStringList labels;
        for (int i = 0; i < root->childCount(); ++i)
            labels << root->child(i)->text(0);
        QCOMPARE(labels, (QStringList{"01.婚纱", "02.相机", "0201.单反", "03.花束", "04.饰品"}));
        // The picker opens on the root, so its list holds the five products with a category and
        // leaves out 06.
        QCOMPARE(picker.TV_LB->currentItem(), root);
        QCOMPARE(f.listed(), (QStringList{"01", "02", "03", "04", "05"}));
        // 02 lists 02 and also 04, whose category 0201 lies inside 02. 0201 alone lists 04, and 04
        // has no products, so its list is empty.
        f.chooseCategory("02");
        QCOMPARE(f.listed(), (QStringList{"02", "04"}));
        f.chooseCategory("0201");
        QCOMPARE(f.listed(), QStringList{"04"});
        f.chooseCategory("04");
        QCOMPARE(f.listed(), QStringList{});

        QStringList titles;
        for (int column = 0; column < picker.DBGridEh1->model()->columnCount(); ++column)
            titles << picker.DBGridEh1->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"商品编码", "商品名称", "单位", "价格", "押金", "租金", "库存数量", "借出数量",
                                      "简拼", "类别"}));
    }

    // The picker takes the order window's place, but its own frame too stays on the screen.
    void fullPickerFitsTheScreen() {
        PickerFixture f;
        // The window is resized before the picker is shown, so the picker takes this size. The
        // check widens the picker by ui::kFrameAllowance and requires the result to lie within the
        // screen's available area.
        f.window->resize(1360, 700);
        orders::TXZSP& picker = f.showPicker();
        const QRect free = picker.screen()->availableGeometry();
        QVERIFY(free.contains(QRect(picker.pos(), picker.size() + ui::kFrameAllowance)));
    }

    // The filter keeps the rows whose code, name or pinyin contains the text, taken literally.
    void fullPickerFilter_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        // "hs" matches 03 and 04 only through their pinyin. No product holds % or _, so an empty
        // list for these rows shows that neither character acts as a wildcard.
        QTest::newRow("pinyin letters") << "hs" << QStringList{"03", "04"};
        QTest::newRow("part of a name") << "礼服" << QStringList{"01", "05"};
        QTest::newRow("code") << "05" << QStringList{"05"};
        QTest::newRow("percent sign is text") << "%" << QStringList{};
        QTest::newRow("underscore is text") << "_" << QStringList{};
    }
    void fullPickerFilter() {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        PickerFixture f;
        orders::TXZSP& picker = f.showPicker();
        Fixture::typeInto(picker.Edit1, typed);
        QCOMPARE(f.listed(), codes);
        // Clearing the filter brings the root's full list back before the category part of the
        // test.
        picker.Edit1->clear();
        QCOMPARE(f.listed(), (QStringList{"01", "02", "03", "04", "05"}));
        f.chooseCategory("02");
        Fixture::typeInto(picker.Edit1, "j");  // the filter works on the chosen category
        QCOMPARE(f.listed(), QStringList{"02"});
    }

    // A new row takes the chosen category; under the root the operator is told to choose one.
    void fullPickerInsertNeedsACategory() {
        PickerFixture f;
        orders::TXZSP& picker = f.showPicker();
        // Under the root, Insert is refused with a message that has no icon. It leaves no row in
        // insert with a category and does not mark the picker as changed.
        picker.DBNavigator1->click(ui::DBNavigator::Button::Insert);
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("请选择类别！")});
        QCOMPARE(f.dialogs.messages().first().caption, core::kApplicationTitle);
        QCOMPARE(f.dialogs.messages().first().icon, ui::Icon::None);
        QVERIFY(picker.Query_SP.field("LB").isNull());
        QVERIFY(!picker.isMarked());

        f.chooseCategory("03");
        // Under 03 the new row's LB is filled with the chosen code, and the picker becomes marked.
        picker.DBNavigator1->click(ui::DBNavigator::Button::Insert);
        QCOMPARE(picker.Query_SP.field("LB").asString(), QStringLiteral("03"));
        QVERIFY(picker.isMarked());
    }

    // Save writes the edits; a failed save on closing keeps the picker open with its edits.
    void fullPickerSavesAndAsksOnClose() {
        PickerFixture f;
        orders::TXZSP& picker = f.showPicker();
        f.chooseCategory("03");
        f.typeIntoPickerCell(0, "MC", "花束套装");
        QVERIFY(picker.isMarked());
        f.dialogs.clear();
        // Saving shows the saved text under the application title, writes the new name to bm_sp
        // and clears the mark.
        QTest::mouseClick(picker.SpeedButton1, Qt::LeftButton);
        QCOMPARE(f.dialogs.texts(), QStringList{orders::texts::kSaved});
        QCOMPARE(f.dialogs.messages().first().caption, core::kApplicationTitle);
        QCOMPARE(f.stored("select mc from bm_sp where bm='03'"), QStringLiteral("花束套装"));
        QVERIFY(!picker.isMarked());

        // Row 0 of category 03 is product 03. Giving it the code 01, which another product already
        // holds, makes the next save fail.
        f.typeIntoPickerCell(0, "BM", "01");  // a code that is taken
        f.dialogs.clear();
        // Yes to the save question makes close() try the save. The failure adds a second message,
        // and close() returns false with the picker still showing the typed code.
        f.dialogs.answerNext(ui::Button::Yes);
        QVERIFY(!picker.close());
        QCOMPARE(f.dialogs.texts(), (QStringList{QStringLiteral("当前还没有保存，是否现在保存？"),
                                                 orders::texts::kSaveFailed}));
        QVERIFY(picker.isVisible());
        QCOMPARE(picker.Query_SP.field("BM").asString(), QStringLiteral("01"));

        // No closes without saving. The dataset is closed, and product 03 is still stored exactly
        // once, shown by the fixture as "1.00".
        f.dialogs.answerNext(ui::Button::No);
        QVERIFY(picker.close());
        QVERIFY(!picker.Query_SP.isOpen());
        QCOMPARE(f.stored("select count(*) from bm_sp where bm='03'"), QStringLiteral("1.00"));
    }

    // The pick becomes the product of the current line, or the first line of an order without lines.
    void fullPickerPicksIntoTheCurrentLine_data() {
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<bool>("byPlusKey");
        QTest::newRow("first line, double click") << false << false;
        QTest::newRow("current line replaced, + key") << true << true;
    }
    void fullPickerPicksIntoTheCurrentLine() {
        QFETCH(bool, withLine);
        QFETCH(bool, byPlusKey);
        PickerFixture f;
        if (withLine) {
            f.addLineByCode("01");
            f.typeIntoCell(0, "SL", "3");
        }
        orders::TXZSP& picker = f.showPicker();
        // locate makes 03 the current row, which both the double click and the + key act on.
        QVERIFY(picker.Query_SP.locate("BM", "03"));
        if (byPlusKey)
            QTest::keyClick(picker.DBGridEh1, '+');
        else
            emit picker.DBGridEh1->doubleClicked(picker.DBGridEh1->currentIndex());
        QVERIFY(!picker.isVisible());
        // With a line, the pick replaces it rather than adding one, and its quantity goes from 3
        // back to 1. With no line, the pick becomes the first line. Neither path shows a dialog.
        QCOMPARE(f.lineCodes(), QStringList{"03"});
        QCOMPARE(f.line(0, "SPMC"), QStringLiteral("婚纱"));
        QCOMPARE(f.line(0, "SL"), QStringLiteral("1"));
        QCOMPARE(f.window->YS->text(), QStringLiteral("1080.00"));
        QCOMPARE(f.dialogs.texts(), QStringList{});
    }

    // Esc closes without a pick; a pick for another caller does nothing.
    void fullPickerEscAndOtherCallers() {
        PickerFixture f;
        orders::TXZSP& picker = f.showPicker();
        QTest::keyClick(picker.DBGridEh1, Qt::Key_Escape);
        QVERIFY(!picker.isVisible());

        f.showPicker();
        // The picker is shown again, then PickerCaller is set to another caller and the
        // double-click slot is called directly. It neither closes the picker nor touches the
        // order.
        picker.PickerCaller = QStringLiteral("other");
        picker.DBGridEh1DblClick();
        QVERIFY(picker.isVisible());
        QCOMPARE(f.lineCodes(), QStringList{});
        picker.close();
    }

    // A new row with a code that is taken cannot be written: the filter, a double click,
    // "+" and a category change show the data layer's message, pick nothing and keep the
    // row in edit; once the code is free, the same command writes the row and goes on.
    void fullPickerRowThatCannotBeWritten_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("typing in the filter") << "filter";
        QTest::newRow("double click on another row") << "double click";
        QTest::newRow("+ key") << "+";
        QTest::newRow("category change") << "category";
    }
    void fullPickerRowThatCannotBeWritten() {
        QFETCH(QString, command);
        PickerFixture f;
        orders::TXZSP& picker = f.showPicker();
        f.chooseCategory("03");
        picker.DBNavigator1->click(ui::DBNavigator::Button::Insert);
        dataset::DatasetModel* model = picker.DBGridEh1->datasetModel();
        const auto setCell = [&](const char* column, const QString& value) {
            // Cells are set through the model, not an editor, so nothing is committed before the
            // command under test runs.
            QVERIFY(model->setData(model->index(picker.Query_SP.row(), model->modelColumn(column)), value));
        };
        setCell("BM", "01");
        setCell("MC", "花束二");
        f.dialogs.clear();
        // For the filter the text is typed key by key: "0" while the code is taken, "7" once it is
        // free.
        const auto run = [&](const QString& typed) {
            ui::DataGrid* grid = picker.DBGridEh1;
            if (command == "filter") {
                QTest::keyClicks(picker.Edit1, typed);
            } else if (command == "double click") {
                // A double click as the platform delivers it: press, release, double click, release.
                const QPoint first = grid->visualRect(grid->model()->index(0, 1)).center();
                // The first click makes row 0 current, as a real user's first press would before
                // the double click.
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first);
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, first);
                QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, first);
            } else if (command == "+") {
                QTest::keyClick(grid, '+');
            } else {
                f.chooseCategory("02");
            }
        };
        run("0");

        QString engineMessage;
        // The row is posted here directly to capture the data layer's own message. Each recorded
        // dialog must match it exactly, so the test does not depend on the wording.
        try {
            picker.Query_SP.post();
        } catch (const sql::Error& error) {
            engineMessage = error.message();
        }
        QVERIFY(!engineMessage.isEmpty());
        QVERIFY(!f.dialogs.messages().isEmpty());
        for (const ui::MessageRequest& box : f.dialogs.messages())
            QCOMPARE(box.text, engineMessage);
        QVERIFY(picker.isVisible());
        QCOMPARE(picker.Query_SP.state(), dataset::Dataset::State::Insert);
        QCOMPARE(picker.Query_SP.field("BM").asString(), QStringLiteral("01"));
        QCOMPARE(f.lineCodes(), QStringList{});

        // 07 is free, so the same command can now write the row.
        setCell("BM", "07");
        f.dialogs.clear();
        run("7");
        const bool picks = command == "double click" || command == "+";
        // A pick closes the picker, which asks about the unsaved edit.
        QCOMPARE(f.dialogs.texts(), picks ? QStringList{ui::kSaveQuestion} : QStringList{});
        QCOMPARE(f.stored("select mc from bm_sp where bm='07'"), QStringLiteral("花束二"));
        // A double click lands on row 0, which in category 03 is product 03. The + key picks the
        // current row, the new 07. A category change lists 02's products, and the filter "7"
        // leaves only 07.
        if (command == "double click")
            QCOMPARE(f.lineCodes(), QStringList{"03"});
        else if (command == "+")
            QCOMPARE(f.lineCodes(), QStringList{"07"});
        else if (command == "category")
            QCOMPARE(f.listed(), (QStringList{"02", "04"}));
        else
            QCOMPARE(f.listed(), QStringList{"07"});
        QCOMPARE(picker.isVisible(), !picks);
        picker.close();
    }

    // Export raises one save-file request whose proposed name is the picker's title.
    void fullPickerExportsItsList() {
        PickerFixture f;
        orders::TXZSP& picker = f.showPicker();
        QVERIFY(picker.SpeedButton4->isEnabled());
        QTest::mouseClick(picker.SpeedButton4, Qt::LeftButton);
        QCOMPARE(f.dialogs.fileRequests().size(), 1);
        QCOMPARE(f.dialogs.fileRequests().first().kind, ui::FileRequest::Kind::Save);
        QCOMPARE(f.dialogs.fileRequests().first().proposedName, QStringLiteral("商品选择"));
    }

    // The quick list appends its pick as a new line and gives the focus back to the
    // quick-selection box, by double click, "+" or Enter.
    void quickListPicks_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("double click") << 0;
        QTest::newRow("+ key") << 1;
        QTest::newRow("Enter") << 2;
    }
    void quickListPicks() {
        QFETCH(int, how);
        PickerFixture f;
        f.addLineByCode("01");
        f.quickSelect("hs");
        orders::Txspx& list = f.quickList();
        QVERIFY(list.isVisible());
        // "hs" opens the quick list on top of the other windows. locate then makes 04 the row the
        // pick takes, whichever way it is made.
        QVERIFY(list.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(list.Label1->text(), QStringLiteral("双击或输入+ 可以直接选择商品"));
        QVERIFY(list.query_sp.locate("BM", "04"));
        switch (how) {
        case 0: emit list.DBGridEh1->doubleClicked(list.DBGridEh1->currentIndex()); break;
        case 1: QTest::keyClick(list.DBGridEh1, '+'); break;
        default: QTest::keyClick(list.DBGridEh1, Qt::Key_Return); break;
        }
        QVERIFY(!list.isVisible());
        QCOMPARE(f.lineCodes(), (QStringList{"01", "04"}));
        // After the pick the quick-selection box is emptied and holds the focus, ready for the
        // next code.
        QCOMPARE(f.window->TXMXZ->text(), QString());
        QVERIFY(f.window->TXMXZ->hasFocus());
    }

    void quickListEscPicksNothing() {
        PickerFixture f;
        f.quickSelect("hs");
        orders::Txspx& list = f.quickList();
        QTest::keyClick(list.DBGridEh1, Qt::Key_Escape);
        QVERIFY(!list.isVisible());
        QCOMPARE(f.lineCodes(), QStringList{});
        // Esc adds no line and leaves the typed text in the box.
        QCOMPARE(f.window->TXMXZ->text(), QStringLiteral("hs"));
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, feeding it the rows of
// its matching _data slot.
QTEST_MAIN(TestProductPickers)
#include "test_productpickers.moc"
