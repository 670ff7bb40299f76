// The order query, the order line query and the two reminders on the large generated
// account set (200,000 orders, 600,000 lines): each timed from its summarise button to
// the filled grid with its footers, beside the sqlite3 command running the same
// translated statement; and one keystroke in the search box over a month of orders.
//
//   bench_query_windows [--orders N] [--lines N] [--dir PATH]
//
// The orders span 2025-01-01 to 2026-12-31; the month is November 2026, the due
// reminder's reference date 2026-12-13, and the reservation reminder counts from today.
#include "AccountSetBench.h"
#include "core/DataModule.h"
#include "reports/OrderQueryWindows.h"
#include "reports/ReminderWindows.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using namespace bench;

const QDate kMonthStart(2026, 11, 1);
const QDate kMonthEnd(2026, 11, 30);
const QDate kReference(2026, 12, 13);

// The list as the operator gets it: every footer computed and the window painted.
void showFilled(reports::QueryWindow& window) {
    for (const char* column : {"ID", "YSYJ", "YSZJ", "YS", "YYSK", "SS", "QXSK", "SSJE", "WFJE", "YJ", "ZJ"})
        window.footerText(QLatin1String(column));
    window.repaint();
}

double summariseMs(reports::QueryWindow& window) {
    return medianMs([&] {
        window.SpeedButton1->click();
        showFilled(window);
    });
}

void measure(core::TDM_CS& dm, const QString& file) {
    reports::Tbbxsd orders(dm);
    orders.resize(1300, 700);
    orders.show();
    orders.DateTimePicker1->setDate(kMonthStart);
    orders.DateTimePicker2->setDate(kMonthEnd);
    const double ordersMs = summariseMs(orders);
    bench::report("order query, one month", ordersMs,
           sqlite3Ms(file, {reports::orderQueryStatement(kMonthStart, kMonthEnd, {})}, 10));
    out << QString("    (%1 orders, %2)\n").arg(orders.ADOQuery1.recordCount()).arg(orders.footerText("ID"));

    // One keystroke: the first character typed into the empty search box.
    int found = 0;
    std::vector<double> keystrokes;
    for (int run = 0; run < kRuns; ++run) {
        orders.Edit1->clear();
        QElapsedTimer timer;
        timer.start();
        orders.Edit1->insert(QStringLiteral("张"));
        showFilled(orders);
        keystrokes.push_back(timer.nsecsElapsed() / 1e6);
        found = orders.ADOQuery1.recordCount();
    }
    out << QString("%1  program %2 ms\n").arg("search keystroke over the month (in memory)", -44).arg(median(keystrokes), 9, 'f', 2);
    out << QString("    (%1 of %2 orders shown)\n").arg(found).arg(orders.footerText("ID"));
    orders.Edit1->clear();
    orders.close();

    reports::Tbbxsdmx lines(dm);
    lines.show();
    lines.DateTimePicker1->setDate(kMonthStart);
    lines.DateTimePicker2->setDate(kMonthEnd);
    bench::report("line query, one month", summariseMs(lines),
           sqlite3Ms(file, {reports::orderLineQueryStatement(kMonthStart, kMonthEnd, {})}, 10));
    out << QString("    (%1 lines)\n").arg(lines.ADOQuery1.recordCount());
    lines.close();

    reports::Tbbxsdbj due(dm);
    due.show();
    due.DateTimePicker3->setDate(kReference);
    bench::report("due-return reminder", summariseMs(due), sqlite3Ms(file, {reports::dueReturnStatement(kReference)}, 3));
    out << QString("    (%1 orders)\n").arg(due.ADOQuery1.recordCount());
    due.close();

    reports::Tbbxsdyy reservations(dm);
    reservations.show();
    const auto statement = reports::reservationStatement(QDate::currentDate(), reservations.Edit2->text());
    bench::report("reservation reminder", summariseMs(reservations),
           sqlite3Ms(file, {statement->text}, 10, statement->params));
    out << QString("    (%1 orders)\n").arg(reservations.ADOQuery1.recordCount());
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetSize size;
    QString dir;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--orders") size.orders = args[i + 1].toInt();
        else if (args[i] == "--lines") size.linesPerOrder = args[i + 1].toInt();
        else if (args[i] == "--dir") dir = args[i + 1];
    }
    QTemporaryDir temporary;
    if (dir.isEmpty())
        dir = temporary.path();
    QDir(dir).mkpath("data");
    const QString file = QDir(dir).filePath("data/data.mdb");
    if (!QFile::exists(file)) {
        QElapsedTimer timer;
        timer.start();
        generate(file, size);
        out << QString("generated %1 orders, %2 lines each in %3 s\n")
                   .arg(size.orders).arg(size.linesPerOrder).arg(timer.elapsed() / 1000.0, 0, 'f', 1);
    }
    core::TDM_CS dm(dir);
    dm.openAccountSet();
    measure(dm, file);
    return 0;
}
