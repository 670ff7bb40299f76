// Generates a large account set through the program's own schema and prints, for a
// few everyday operations, the median time of the program's code path beside the
// same SQL run by the plain sqlite3 command, and the memory a large dataset takes.
//
//   bench_account_set [--products N] [--orders N] [--lines N] [--file PATH] [--profile-month N]
//
// Defaults: 5,000 products, 200,000 orders, 3 lines per order, a temporary file.
#include "AccountSetBench.h"
#include "dataset/Dataset.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

namespace {

using namespace bench;

// Adds to the set size the file to use and the profiling count; with profileMonth left at 0, main
// runs the full measurement instead of the profiling loop.
struct Options : SetSize {
    QString file;
    int profileMonth = 0;  // only load the month this many times (for a profiler)
};

// Reads arguments in flag/value pairs from index 1. An unknown flag still consumes the word after
// it, and a flag in last place without a value is ignored. A value that is not a number becomes 0
// through toInt.
Options parseOptions(const QStringList& args) {
    Options options;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--products") options.products = args[i + 1].toInt();
        else if (args[i] == "--orders") options.orders = args[i + 1].toInt();
        else if (args[i] == "--lines") options.linesPerOrder = args[i + 1].toInt();
        else if (args[i] == "--file") options.file = args[i + 1];
        else if (args[i] == "--profile-month") options.profileMonth = args[i + 1].toInt();
    }
    return options;
}

// The second field of /proc/self/statm is the resident size in pages, each counted here as 4 KB;
// 25,600 pages give 102,400 KB. If the field is missing, value(1) is empty and the result is 0.
long residentKb() {
    QFile statm("/proc/self/statm");
    statm.open(QIODevice::ReadOnly);
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLong() * 4;
}

// With the default size, 274 orders a day from 2025-01-01 fill days 0 to 729, up to 2026-12-31, so
// November 2026 holds about 30 × 274 = 8,220 headers. For the sqlite3 command the #date# literals
// go through sql::translate.
const QString kMonth = "select * from xsd_zb where rq between #2026-11-01# and #2026-11-30#\n"
                       " order by rq asc, id asc";

// medianMs times the whole loop of profileMonth loads, kRuns times over, and the median is divided
// by the count to give one load. Each Dataset is destroyed at the end of its iteration, so loads
// do not accumulate.
void profileMonth(const Options& options) {
    sql::Connection connection;
    connection.openFile(options.file);
    const double ms = medianMs([&] {
        for (int i = 0; i < options.profileMonth; ++i) {
            dataset::Dataset ds;
            ds.setConnection(&connection);
            ds.setCommandText(kMonth);
            ds.open();
        }
    });
    out << QString("month loaded %1 times: %2 ms each\n").arg(options.profileMonth).arg(ms / options.profileMonth, 0, 'f', 2);
}

void measure(const Options& options) {
    sql::Connection connection;
    connection.openFile(options.file);
    // By default order 100000 falls on day 364 with 274 a day, so its number is "20251231" + "001"
    // + "00265". Its first 8 characters are that order's day.
    const QString someOrder = orderNumber(options.orders / 2, ordersPerDay(options));
    const QString today = someOrder.left(8);

    // The like pattern picks that day's numbers containing "001" after the date, which matches
    // employee 001's orders.
    const QStringList numbering = {
        "select count(id) as iid from xsd_zb ",
        QString("select max(id) as tid From xsd_zb where id like \"%1001%\"").arg(today)};
    // The program runs each statement once per timed run. The sqlite3 figure is a per-repetition
    // average over 50 repetitions in one session.
    report("numbering: count(id), max(id)",
           medianMs([&] { for (const QString& s : numbering) connection.scalar(s); }),
           sqlite3Ms(options.file, numbering, 50));

    const QStringList oneOrder = {QString("select * from xsd_zb where id='%1'").arg(someOrder),
                                  QString("select * from xsd_mx where id='%1'").arg(someOrder)};
    report("one order by number (header + lines)", medianMs([&] {
               for (const QString& s : oneOrder) {
                   dataset::Dataset ds;
                   ds.setConnection(&connection);
                   ds.setCommandText(s);
                   ds.open();
               }
           }),
           sqlite3Ms(options.file, oneOrder, 500));

    const QString month = kMonth;
    // Set inside the timed lambda, so it holds the row count of the last run.
    int monthRows = 0;
    report("one month between, into a dataset", medianMs([&] {
               dataset::Dataset ds;
               ds.setConnection(&connection);
               ds.setCommandText(month);
               ds.open();
               monthRows = ds.recordCount();
           }),
           sqlite3Ms(options.file, {month}, 10));
    out << QString("    (%1 rows)\n").arg(monthRows);

    // The same month with the filter written into SQL, so that the sqlite3 command does work
    // equivalent to the in-memory filter timed below.
    const QString monthFiltered = "select * from xsd_zb where rq between #2026-11-01# and #2026-11-30#\n"
                                  " and (id like \"%张%\" or khmc like \"%张%\") order by rq asc, id asc";
    int filteredRows = 0;
    // Opened once outside the timer, so that only the filtering is measured and not the load.
    dataset::Dataset loaded;
    loaded.setConnection(&connection);
    loaded.setCommandText(month);
    loaded.open();
    // Turning the filter off after reading the count restores the full month, so every run starts
    // from the same state.
    report("filter typed on the loaded month (in memory)", medianMs([&] {
               loaded.setFilterText("张", {"ID", "KHMC"});
               loaded.setFiltered(true);
               filteredRows = loaded.recordCount();
               loaded.setFiltered(false);
           }),
           sqlite3Ms(options.file, {monthFiltered}, 10));
    out << QString("    (%1 rows)\n").arg(filteredRows);

    // glibc gives freed heap back to the system here, so that memory released by the earlier
    // datasets does not shrink the later difference.
    malloc_trim(0);
    const long before = residentKb();
    {
        dataset::Dataset ds;
        ds.setConnection(&connection);
        ds.setCommandText("select ID,RQ,JBR,ZDR,KHMC,KHDZ,KHDH,KHZJ,KHBZR,KHQT,ZJRQ,GHRQ,ZJTS,YYSK,YYSK_RQ,SSYJ,"
                          "SS,SS_RQ,QXSK,QXSK_RQ,BZ,YYSH,SH,QX,YSYJ,YS,YSZJ,SSJE from xsd_zb limit 100000");
        ds.open();
        // The growth in resident KB since the baseline, divided by 1024, is printed as MB.
        const long after = residentKb();
        out << QString("dataset memory: %1 rows x %2 columns = %3 MB\n")
                   .arg(ds.recordCount()).arg(ds.columnCount()).arg((after - before) / 1024.0, 0, 'f', 1);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Options options = parseOptions(app.arguments());
    // The temporary directory is removed when main returns; a file named with --file stays.
    QTemporaryDir dir;
    if (options.file.isEmpty())
        options.file = dir.filePath("data.mdb");
    // An existing file is reused as it is. measure still derives its sample order from
    // options.orders and the orders per day, so the sizes given should match that file.
    if (!QFile::exists(options.file)) {
        QElapsedTimer timer;
        timer.start();
        generate(options.file, options);
        out << QString("generated %1 products, %2 orders, %3 lines each in %4 s\n")
                   .arg(options.products).arg(options.orders).arg(options.linesPerOrder)
                   .arg(timer.elapsed() / 1000.0, 0, 'f', 1);
    }
    if (options.profileMonth > 0)
        profileMonth(options);
    else
        measure(options);
    return 0;
}
