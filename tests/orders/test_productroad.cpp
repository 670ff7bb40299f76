#include "OrderWindowFixture.h"

#include "ui/DataGrid.h"
#include "masterdata/ProductsWindow.h"
#include "orders/OrderTexts.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QTreeWidget>

using Fixture = OrderWindowFixture;

// The road of a product from the products window through one rental and its return,
// every value typed where the operator types it.
class TestProductRoad : public QObject {
    Q_OBJECT

private:
    // The products window on the category "01", with a new row whose cells are typed in.
    static std::unique_ptr<masterdata::TFormSP> productsWindow(OrderWindowFixture& f) {
        auto window = std::make_unique<masterdata::TFormSP>(f.program.dm());
        window->show();
        const QList<QTreeWidgetItem*> nodes = window->TV_LB->findItems("01.", Qt::MatchStartsWith | Qt::MatchRecursive);
        if (!nodes.isEmpty())
            window->TV_LB->setCurrentItem(nodes.first());
        return window;
    }
    static void typeCell(masterdata::TFormSP& window, const char* column, const QString& text) {
        dataset::DatasetModel* model = window.DBGridEh1->datasetModel();
        QVERIFY(model->setData(model->index(window.Query_SP.row(), model->modelColumn(QLatin1String(column))), text));
    }
    // What the products window shows in a column for the product, opened afresh.
    static QString shown(OrderWindowFixture& f, const QString& code, const char* column) {
        auto window = productsWindow(f);
        window->Query_SP.locate(QStringLiteral("BM"), code);
        dataset::DatasetModel* model = window->DBGridEh1->datasetModel();
        return model->index(window->Query_SP.row(), model->modelColumn(QLatin1String(column))).data().toString();
    }

private Q_SLOTS:
    // A dress made in the products window with three in stock: rented, it shows two in
    // stock and one lent out; returned, three and none.
    void dressMadeInTheProductsWindowIsRentedAndReturned() {
        OrderWindowFixture f;
        f.program.execute("insert into BM_SPLB(BM,MC) values ('01','婚纱')");
        {
            auto window = productsWindow(f);
            window->findChild<QToolButton*>("nbInsert")->click();
            typeCell(*window, "BM", "A001");
            typeCell(*window, "MC", "白色拖尾婚纱");
            typeCell(*window, "ZJ", "200");
            typeCell(*window, "YJ", "1000");
            typeCell(*window, "KCSL", "3");
            window->SpeedButton1->click();
            QCOMPARE(f.dialogs.lastText(), QStringLiteral("保存成功！"));
        }
        QCOMPARE(f.stock("A001"), QStringLiteral("3.00/0.00"));

        f.newOrder(QStringLiteral("王芳"));
        f.addLineByCode("a001");
        QCOMPARE(f.lineCodes(), QStringList{"A001"});
        Fixture::click(f.window->BitBtn_sh);
        QCOMPARE(f.dialogs.lastText(), orders::texts::kRented);
        QCOMPARE(shown(f, "A001", "KCSL"), QStringLiteral("2"));
        QCOMPARE(shown(f, "A001", "JCSL"), QStringLiteral("1"));

        Fixture::click(f.window->BitBtn_qx);
        QCOMPARE(f.dialogs.lastText(), orders::texts::kReturned);
        QCOMPARE(shown(f, "A001", "KCSL"), QStringLiteral("3"));
        QCOMPARE(shown(f, "A001", "JCSL"), QStringLiteral("0"));
    }

    // A new product row shows the counts its table begins with, and a row stored with
    // the stock left untouched keeps them.
    void newProductRowStartsWithZeroCounts() {
        OrderWindowFixture f;
        f.program.execute("insert into BM_SPLB(BM,MC) values ('01','婚纱')");
        auto window = productsWindow(f);
        window->findChild<QToolButton*>("nbInsert")->click();
        QCOMPARE(window->Query_SP.field("KCSL").asString(), QStringLiteral("0"));
        QCOMPARE(window->Query_SP.field("JCSL").asString(), QStringLiteral("0"));
        typeCell(*window, "BM", "B001");
        window->SpeedButton1->click();
        QCOMPARE(f.stock("B001"), QStringLiteral("0.00/0.00"));
    }

    // A count emptied in the grid is stored as 0, as a new row's is, never as empty; the
    // product is then rented by the order window like any other once stock is typed in.
    void emptiedStockCountIsStoredAsZero() {
        OrderWindowFixture f;
        f.program.execute("insert into BM_SPLB(BM,MC) values ('01','婚纱')");
        {
            auto window = productsWindow(f);
            window->findChild<QToolButton*>("nbInsert")->click();
            typeCell(*window, "BM", "C001");
            typeCell(*window, "ZJ", "100");
            typeCell(*window, "KCSL", "3");
            typeCell(*window, "KCSL", "");
            window->SpeedButton1->click();
            QCOMPARE(f.dialogs.lastText(), QStringLiteral("保存成功！"));
        }
        QVERIFY(!f.program.scalar("select kcsl from bm_sp where bm='C001'").isNull());
        QCOMPARE(f.stock("C001"), QStringLiteral("0.00/0.00"));
        {
            auto window = productsWindow(f);
            QVERIFY(window->Query_SP.locate(QStringLiteral("BM"), QStringLiteral("C001")));
            typeCell(*window, "KCSL", "1");
            window->SpeedButton1->click();
        }
        f.newOrder(QStringLiteral("王芳"));
        f.addLineByCode("C001");
        Fixture::click(f.window->BitBtn_sh);
        QCOMPARE(f.dialogs.lastText(), orders::texts::kRented);
        QCOMPARE(f.stock("C001"), QStringLiteral("0.00/1.00"));
    }

    // The products window left open beside the order window: coming back to it after a
    // rental shows the stored counts, and its row count follows rows added and deleted.
    void openProductsWindowFollowsTheCounter() {
        OrderWindowFixture f;
        f.program.execute("insert into BM_SPLB(BM,MC) values ('01','婚纱')");
        f.program.execute("update bm_sp set lb='01'");
        shell::Tform1 frame(f.program.dm(), [](core::TDM_CS&, QWidget*) { return true; });
        f.moveIntoFrame(frame);
        frame.runCommand("JC_SP");
        auto* products = qobject_cast<masterdata::TFormSP*>(frame.childWindow("JC_SP"));
        QVERIFY(products);
        const QList<QTreeWidgetItem*> nodes = products->TV_LB->findItems("01.", Qt::MatchStartsWith | Qt::MatchRecursive);
        products->TV_LB->setCurrentItem(nodes.first());
        QCOMPARE(products->Edit2->text(), QStringLiteral("5"));
        const auto shownStock = [&]() -> QString {
            if (!products->Query_SP.locate(QStringLiteral("BM"), QStringLiteral("03")))
                return QStringLiteral("not listed");
            return products->Query_SP.field("KCSL").asString() + '/' + products->Query_SP.field("JCSL").asString();
        };
        QCOMPARE(shownStock(), QStringLiteral("2/0"));

        auto* productsFrame = qobject_cast<QMdiSubWindow*>(products->parentWidget());
        QMdiArea* area = productsFrame->mdiArea();
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(f.window->parentWidget()));
        f.newOrder(QStringLiteral("王芳"));
        f.addLineByCode("03");
        Fixture::click(f.window->BitBtn_sh);
        QCOMPARE(f.dialogs.lastText(), orders::texts::kRented);
        area->setActiveSubWindow(productsFrame);
        QCOMPARE(shownStock(), QStringLiteral("1/1"));

        products->findChild<QToolButton*>("nbInsert")->click();
        QCOMPARE(products->Edit2->text(), QStringLiteral("6"));
        typeCell(*products, "BM", "06");
        products->SpeedButton1->click();
        QCOMPARE(products->Edit2->text(), QStringLiteral("6"));
        products->findChild<QToolButton*>("nbDelete")->click();
        QCOMPARE(f.program.scalar("select count(*) from bm_sp where bm='06'").toInt(), 0);
        QCOMPARE(products->Edit2->text(), QStringLiteral("5"));
    }
};

QTEST_MAIN(TestProductRoad)
#include "test_productroad.moc"
