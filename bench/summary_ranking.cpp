// Times the cash position and the product ranking windows over one year of the generated
// account set, beside the plain sqlite3 command running the same statements.
//
//   bench_summary_ranking [--products N] [--orders N] [--lines N]
//
// Defaults: 5,000 products, 200,000 orders over two years, 3 lines per order.
#include "AccountSetBench.h"

#include "core/DataModule.h"
#include "reports/AccountsSummary.h"
#include "reports/AccountsSummaryWindow.h"
#include "reports/RankingChart.h"
#include "reports/SalesRanking.h"
#include "reports/SalesRankingWindow.h"
#include "sql/Dialect.h"
#include "text/DateText.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace bench;

namespace {

// Reads the arguments in pairs; an unknown flag skips its value, a trailing flag without one is
// ignored, and a lone stray word shifts every later pair.
SetSize parseSize(const QStringList& args) {
    SetSize size;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--products") size.products = args[i + 1].toInt();
        else if (args[i] == "--orders") size.orders = args[i + 1].toInt();
        else if (args[i] == "--lines") size.linesPerOrder = args[i + 1].toInt();
    }
    return size;
}

const QDate kFirst(2025, 1, 1);
const QDate kLast(2025, 12, 31);

// Times the window's whole Summarise, then prints the seven figure boxes it filled so the run can
// be checked by eye.
void cashPosition(core::TDM_CS& dm) {
    reports::Tbblr window(dm);
    window.show();
    window.DateTimePicker1->setDate(kFirst);
    window.DateTimePicker2->setDate(kLast);
    const double programMs = medianMs([&] { window.SpeedButton1Click(); });
    QStringList statements;
    // The sqlite3 command runs one statement for each cash sum the window computes, over the same
    // dates.
    for (const reports::CashSum sum : reports::kCashSums)
        statements << reports::cashSumStatement(sum, kFirst, kLast);
    bench::report("cash position of a year: Summarise (5 sums)", programMs, sqlite3Ms(dm.accountSetPath(), statements, 3));
    QStringList figures;
    for (const QLineEdit* box : {window.CZ_Edit01, window.CZ_Edit02, window.CZ_Edit03, window.CZ_Edit04,
                                 window.CZ_Edit05, window.CZ_Edit06, window.CZ_Edit07})
        figures << box->text();
    out << "    (" << figures.join(" / ") << ")\n";
}

void ranking(core::TDM_CS& dm) {
    reports::Tbbxsdmxtj window(dm);
    window.resize(1362, 680);
    window.show();
    window.PageControl1->setCurrentIndex(1);
    window.DateTimePicker1->setDate(kFirst);
    window.DateTimePicker2->setDate(kLast);
    // The sqlite3 command receives plain text, so the :rq1 and :rq2 placeholders are replaced by
    // the dates as quoted short date text.
    QString grouping = reports::rankingStatement();
    grouping.replace(":rq1", sql::quoted(text::shortDateText(kFirst)))
        .replace(":rq2", sql::quoted(text::shortDateText(kLast)));
    const double sqliteMs = sqlite3Ms(dm.accountSetPath(), {grouping}, 3);

    // The ranking table is built once outside the timing, so only the ranking pass is measured,
    // without the window.
    dataset::Dataset table;
    reports::createRankingTable(table);
    const double tableMs = medianMs([&] {
        reports::rankProducts(table, dm.SQL_1, text::shortDateText(kFirst), text::shortDateText(kLast));
    });
    bench::report("ranking of a year: table and ranks", tableMs, sqliteMs);

    // All three ranking figures are set beside the same sqlite3 time; the second adds the window's
    // own work, the third also forces the chart to lay out and paint.
    const double windowMs = medianMs([&] { window.SpeedButton1Click(); });
    bench::report("ranking of a year: Summarise with its chart", windowMs, sqliteMs);
    // The chart laid out and painted as the operator sees it.
    const double shownMs = medianMs([&] {
        window.SpeedButton1Click();
        window.DBChart1->view()->grab();
    });
    bench::report("ranking of a year: Summarise, chart painted", shownMs, sqliteMs);
    out << QString("    (%1 products ranked, %2 bars in view)\n")
                      .arg(window.ClientDataSet1.recordCount())
                      .arg(window.DBChart1->barsInView());
}

} // namespace

int main(int argc, char* argv[]) {
    // The offscreen platform lets the windows run without a display unless a platform is already
    // chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const SetSize size = parseSize(app.arguments());
    // The account set is generated afresh on every run and removed with the temporary folder when
    // main returns.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("data");
    QElapsedTimer timer;
    timer.start();
    generate(dir.filePath("data/data.mdb"), size);
    out << QString("generated %1 products, %2 orders, %3 lines each in %4 s\n")
                      .arg(size.products).arg(size.orders).arg(size.linesPerOrder)
                      .arg(timer.elapsed() / 1000.0, 0, 'f', 1);
    core::TDM_CS dm(dir.path());
    dm.openAccountSet();
    cashPosition(dm);
    ranking(dm);
    // Flushes the output before returning.
    out.flush();
    return 0;
}
