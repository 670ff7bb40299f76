#include "dataset/DatasetModel.h"
#include "masterdata/PictureWindow.h"
#include "ui/DataGrid.h"
#include "masterdata/ProductsWindow.h"
#include "masterdata/CategoriesWindow.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Clicks the cell as the operator does, types the text at once into whatever has the
// focus, key by key, and presses Enter.
void clickAndType(ui::DataGrid* grid, const QModelIndex& cell, const QString& text) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::keyClicks(static_cast<QWidget*>(nullptr), text);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    QCoreApplication::processEvents();
}

void activate(QWidget* window) {
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

// The editable grids of the master data windows start a cell's editor with the first
// key typed and keep that key, also right after a click on the cell.
class TestGridTyping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstKeyAfterAClickIsKept_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("clickTheCurrentCell");
        QTest::newRow("products, another cell") << "products" << false;
        QTest::newRow("products, the current cell") << "products" << true;
        QTest::newRow("categories, another cell") << "categories" << false;
        QTest::newRow("categories, the current cell") << "categories" << true;
    }
    void firstKeyAfterAClickIsKept() {
        QFETCH(QString, window);
        QFETCH(bool, clickTheCurrentCell);
        ProgramFixture fixture;
        ScriptedDialogs dialogs;
        fixture.execute("insert into BM_SPLB(BM,MC) values ('01','婚纱')");
        fixture.execute("insert into BM_SPLB(BM,MC) values ('02','相机')");
        fixture.addProduct("P1", "白色婚纱", 50, 500, 3);
        fixture.addProduct("P2", "佳能相机", 80, 2000, 2);

        std::unique_ptr<QWidget> form;
        ui::DataGrid* grid = nullptr;
        dataset::Dataset* list = nullptr;
        if (window == "products") {
            auto* products = new masterdata::TFormSP(fixture.dm());
            form.reset(products);
            grid = products->DBGridEh1;
            list = &products->Query_SP;
        } else {
            auto* categories = new masterdata::TBM_SPLB(fixture.dm());
            form.reset(categories);
            grid = categories->DBGridEh1;
            list = &categories->Query_SPLB;
        }
        activate(form.get());
        dataset::DatasetModel* model = grid->datasetModel();
        const QModelIndex name = model->index(1, model->modelColumn("MC"));
        grid->setFocus();
        grid->setCurrentIndex(clickTheCurrentCell ? name : model->index(0, model->modelColumn("BM")));

        clickAndType(grid, name, "a001");
        QCOMPARE(list->record(1).text("MC"), QStringLiteral("a001"));
        QCOMPARE(dialogs.texts(), QStringList{});

        // Once more, after Enter moved on to the next cell.
        clickAndType(grid, name, "b2");
        QCOMPARE(list->record(1).text("MC"), QStringLiteral("b2"));
    }

    // A click on the selected cell still opens its editor, once no second click came; a
    // double click opens none (in the products window it opens the picture window).
    void clickOnTheSelectedCellStillEdits() {
        ProgramFixture fixture;
        ScriptedDialogs dialogs;
        fixture.execute("insert into BM_SPLB(BM,MC) values ('01','婚纱')");
        fixture.addProduct("P1", "白色婚纱", 50, 500, 3);
        masterdata::TFormSP products(fixture.dm());
        activate(&products);
        ui::DataGrid* grid = products.DBGridEh1;
        const QModelIndex name = grid->model()->index(0, grid->datasetModel()->modelColumn("MC"));
        const QPoint point = grid->visualRect(name).center();
        grid->setFocus();
        grid->setCurrentIndex(name);
        const auto editor = [grid] {
            const QList<QLineEdit*> editors = grid->viewport()->findChildren<QLineEdit*>();
            return std::any_of(editors.begin(), editors.end(), [](QLineEdit* e) { return e->isVisible(); });
        };

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
        QVERIFY(!editor());
        QTRY_VERIFY(editor());
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
        QVERIFY(!editor());

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, point);
        QTest::qWait(2 * QApplication::doubleClickInterval());
        QVERIFY(!editor());
        QVERIFY(masterdata::TBM_TP::instance(fixture.dm()).isVisible());
        masterdata::TBM_TP::instance(fixture.dm()).close();
    }
};

QTEST_MAIN(TestGridTyping)
#include "test_gridtyping.moc"
