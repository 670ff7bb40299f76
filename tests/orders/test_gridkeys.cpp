#include "OrderWindowFixture.h"

#include "ui/DataGrid.h"
#include "orders/OrderTexts.h"
#include "orders/ProductPicker.h"

#include <QLineEdit>

namespace {

using Fixture = OrderWindowFixture;

// Clicks the cell as the operator does, types the text at once into whatever has the
// focus, key by key, and presses Enter.
void clickAndType(QAbstractItemView* grid, const QModelIndex& cell, const QString& text) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::keyClicks(static_cast<QWidget*>(nullptr), text);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    QCoreApplication::processEvents();
}

} // namespace

// Keys in the grids of the order window and of the full picker, sent as the operator
// types them: to whatever has the focus.
class TestGridKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A product code typed right after clicking the line's code cell keeps its first key:
    // "a001" finds the product A001 (codes are found without regard to case) and the
    // line stays.
    void codeTypedAfterAClickKeepsItsFirstKey_data() {
        QTest::addColumn<bool>("existingLine");
        QTest::addColumn<QString>("currentColumn");  // the cell current before the click
        QTest::newRow("new line, its code cell is current") << false << "SPBM";
        QTest::newRow("existing line, its code cell is current") << true << "SPBM";
        QTest::newRow("existing line, from its quantity cell") << true << "SL";
    }
    void codeTypedAfterAClickKeepsItsFirstKey() {
        QFETCH(bool, existingLine);
        QFETCH(QString, currentColumn);
        Fixture f;
        f.program.addProduct("A001", "旗袍", 20, 100, 3);
        f.newOrder();
        if (existingLine)
            f.addLineByCode("02");
        else
            f.window->DBNavigator1->click(ui::DBNavigator::Button::Insert);
        orders::OrderGrid* grid = f.window->DBGridEh1;
        grid->setFocus();
        grid->setCurrentIndex(f.model()->index(0, f.model()->modelColumn(currentColumn)));
        f.dialogs.clear();

        clickAndType(grid, f.model()->index(0, f.model()->modelColumn("SPBM")), "a001");
        QCOMPARE(f.dialogs.texts(), QStringList{});
        QCOMPARE(f.lines().recordCount(), 1);
        QCOMPARE(f.line(0, "SPBM").toUpper(), QStringLiteral("A001"));
        QCOMPARE(f.line(0, "SPMC"), QStringLiteral("旗袍"));
        QCOMPARE(f.line(0, "ZJ"), QStringLiteral("20"));
    }

    // In the full picker's grid, also in a cell's editor opened by a click on the selected
    // cell: Enter is swallowed and moves the focus on to the next control (the editor's
    // text is written), and "+" picks the row into the order's current line.
    void pickerKeysFromInsideTheGrid_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("inCellEditor");
        QTest::newRow("Enter on the grid") << "Enter" << false;
        QTest::newRow("Enter in a cell's editor") << "Enter" << true;
        QTest::newRow("+ on the grid") << "+" << false;
        QTest::newRow("+ in a cell's editor") << "+" << true;
    }
    void pickerKeysFromInsideTheGrid() {
        QFETCH(QString, key);
        QFETCH(bool, inCellEditor);
        Fixture f;
        f.newOrder();
        f.addLineByCode("01");
        orders::TXZSP& picker = orders::TXZSP::instance(f.program.dm());
        picker.showFor(f.window);
        QApplication::setActiveWindow(&picker);
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        ui::DataGrid* grid = picker.DBGridEh1;
        dataset::DatasetModel* model = grid->datasetModel();
        QVERIFY(picker.Query_SP.locate("BM", "03"));
        const QModelIndex name = model->index(picker.Query_SP.row(), model->modelColumn("MC"));
        grid->setFocus();
        grid->setCurrentIndex(name);
        const QPoint point = grid->visualRect(name).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
        QLineEdit* editor = nullptr;
        if (inCellEditor) {
            QTRY_VERIFY((editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())));
            QVERIFY(grid->isAncestorOf(editor));
            editor->setText(QStringLiteral("婚纱二号"));
        }
        QCOMPARE(QApplication::focusWidget() == grid, !inCellEditor);

        if (key == "Enter") {
            QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QVERIFY2(focus != grid && !grid->isAncestorOf(focus), qPrintable(focus->objectName()));
            QVERIFY(picker.isVisible());
            QCOMPARE(grid->currentIndex(), name);
            QCOMPARE(picker.Query_SP.field("MC").asString(),
                     inCellEditor ? QStringLiteral("婚纱二号") : QStringLiteral("婚纱"));
            QCOMPARE(f.lineCodes(), QStringList{"01"});
            f.dialogs.answerNext(ui::Button::No);  // the closing question after the edit
            picker.close();
        } else {
            QTest::keyClick(static_cast<QWidget*>(nullptr), '+');
            QVERIFY(!picker.isVisible());
            QCOMPARE(f.lineCodes(), QStringList{"03"});
        }
    }
};

QTEST_MAIN(TestGridKeys)
#include "test_gridkeys.moc"
