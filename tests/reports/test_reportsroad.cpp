// The operator's road: orders made and confirmed in the order window, then summed by
// the cash position and ranked by the product ranking, both opened from the main
// window's commands.
#include "orders/OrderWindowFixture.h"

#include "orders/OrderTexts.h"
#include "reports/AccountsSummaryWindow.h"
#include "reports/RankingChart.h"
#include "reports/SalesRankingWindow.h"
#include "shell/MainWindow.h"
#include "ui/DataGrid.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QMdiArea>
#include <QMdiSubWindow>

using Fixture = OrderWindowFixture;
namespace texts = orders::texts;

class TestReportsRoad : public QObject {
    Q_OBJECT

private:
    static bool alreadyLoggedIn(core::TDM_CS&, QWidget*) { return true; }

    // Takes the payment typed into the payment box with a stage button.
    static void pay(Fixture& f, const QString& amount, QPushButton* stage, const QString& confirmed) {
        f.dialogs.clear();
        Fixture::typeInto(f.window->Edit1, amount);
        Fixture::click(stage);
        QCOMPARE(f.dialogs.lastText(), confirmed);
    }

    static QRect frameIn(const QWidget* window) { return window->parentWidget()->geometry(); }

private slots:
    void ordersOfTheDayAreSummedAndRanked() {
        Fixture f;
        // Reserved with 100 and rented with 300: a dress (rent 50) and a camera (rent 30),
        // deposits 200 + 500.
        f.newOrder(QStringLiteral("王芳"));
        f.addLineByCode("01");
        f.addLineByCode("02");
        pay(f, "100", f.window->BitBtn_YY, texts::kReserved);
        pay(f, "300", f.window->BitBtn_sh, texts::kRented);
        // Rented with 50 and returned with 20 paid back: a camera, deposit 500.
        f.newOrder(QStringLiteral("李四"));
        f.addLineByCode("02");
        pay(f, "50", f.window->BitBtn_sh, texts::kRented);
        pay(f, "-20", f.window->BitBtn_qx, texts::kReturned);
        // Only reserved, with 10: a wedding gown (rent 80), deposit 1000; not rented, so
        // not ranked.
        f.newOrder(QStringLiteral("赵六"));
        f.addLineByCode("03");
        pay(f, "10", f.window->BitBtn_YY, texts::kReserved);

        shell::Tform1 frame(f.program.dm(), alreadyLoggedIn);
        shell::registerWorkingWindows(frame);
        frame.resize(1366, 740);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QRect area(QPoint(0, 0), frame.MDIClient->viewport()->size());
        f.dialogs.clear();

        // The cash position of today, at the top left of the work area.
        frame.runCommand("CWCX");
        auto* summary = qobject_cast<reports::Tbblr*>(frame.childWindow("CWCX"));
        QVERIFY(summary);
        QCOMPARE(frameIn(summary), QRect(0, 0, 700, 236));
        for (const QLineEdit* box : {summary->CZ_Edit01, summary->CZ_Edit02, summary->CZ_Edit03, summary->CZ_Edit04,
                                     summary->CZ_Edit05, summary->CZ_Edit06, summary->CZ_Edit07}) {
            const QRect shown(box->mapTo(summary, QPoint()), box->size());
            QVERIFY2(summary->rect().contains(shown), qPrintable(box->objectName()));
        }
        Fixture::click(summary->SpeedButton1);
        QCOMPARE((QStringList{summary->CZ_Edit01->text(), summary->CZ_Edit02->text(), summary->CZ_Edit03->text(),
                              summary->CZ_Edit04->text(), summary->CZ_Edit05->text(), summary->CZ_Edit06->text(),
                              summary->CZ_Edit07->text()}),
                 (QStringList{"440.00", "110.00", "350.00", "-20.00", "2200.00", "500.00", "1700.00"}));
        frame.runCommand("CWCX");
        QCOMPARE(frame.childWindow("CWCX"), static_cast<QWidget*>(summary));

        // The ranking of today: the camera twice before the dress, over the whole work area.
        frame.runCommand("CZTB");
        auto* ranking = qobject_cast<reports::Tbbxsdmxtj*>(frame.childWindow("CZTB"));
        QVERIFY(ranking);
        QCOMPARE(frameIn(ranking), QRect(0, 0, area.width() - 4, area.height() - 4));
        Fixture::click(ranking->SpeedButton1);
        dataset::Dataset& table = ranking->ClientDataSet1;
        QCOMPARE(table.recordCount(), 2);
        QCOMPARE(table.record(0).text("SPBM") + table.record(0).text("SPMC") + table.record(0).text("SXJE"),
                 QStringLiteral("02相机60"));
        QCOMPARE(table.record(1).text("SPBM") + table.record(1).text("SPMC") + table.record(1).text("SXJE"),
                 QStringLiteral("01礼服50"));
        ranking->PageControl1->setCurrentIndex(1);  // the operator turns to the chart
        QCOMPARE(ranking->DBChart1->categoryAxis()->categories(), (QStringList{"相机", "礼服"}));
        const QBarSet* bars = ranking->DBChart1->series()->barSets().first();
        QCOMPARE(bars->at(0), 60.0);
        QCOMPARE(bars->at(1), 50.0);
        QVERIFY(f.dialogs.messages().isEmpty());
        frame.runCommand("CZTB");
        QCOMPARE(frame.childWindow("CZTB"), static_cast<QWidget*>(ranking));

        // Exit closes each window and its command opens a new one.
        Fixture::click(summary->SpeedButton2);
        QTRY_VERIFY(!frame.childWindow("CWCX"));
        Fixture::click(ranking->SpeedButton2);
        QTRY_VERIFY(!frame.childWindow("CZTB"));
    }
};

QTEST_MAIN(TestReportsRoad)
#include "test_reportsroad.moc"
