// Kills the order logic in the middle of its writes and checks what the account set holds
// afterwards: a generated account set is copied for every trial, a worker process (this
// program with --worker) saves orders and runs the stage commands and deletion on it in
// a loop, and is killed with SIGKILL after a random delay. The file is then opened as the
// program opens it (the engine rolls back a transaction the kill interrupted) and checked:
// the engine's integrity check, every product still owns what it owned at the start
// (KCSL + JCSL), what is lent out (JCSL) is exactly the quantity on the lines of the
// stored rented and unreturned orders, and no line is left without its order.
//
//   bench_kill_test [--trials N] [--orders N] [--products N] [--seed N]
//
// Defaults: 200 trials on 2,000 orders of 3 lines over 50 products.
#include "AccountSetBench.h"
#include "orders/RentalOrder.h"
#include "sql/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <random>

#include <unistd.h>

namespace {

using namespace bench;

struct Options {
    int trials = 200;
    SetSize size{50, 2000, 3};
    unsigned seed = 20261211;
};

Options parseOptions(const QStringList& args) {
    Options options;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--trials") options.trials = args[i + 1].toInt();
        else if (args[i] == "--orders") options.size.orders = args[i + 1].toInt();
        else if (args[i] == "--products") options.size.products = args[i + 1].toInt();
        else if (args[i] == "--seed") options.seed = args[i + 1].toUInt();
    }
    return options;
}

// --- the worker: the order logic without a window, as the order window drives it

const QString kHandler = QStringLiteral("系统管理员");

// One byte to the parent; a worker whose parent stopped listening has nothing left to do.
void tellParent(char byte) {
    if (::write(STDOUT_FILENO, &byte, 1) != 1)
        _exit(3);
}

class Worker {
public:
    Worker(const QString& file, unsigned seed, int products)
        : random_(seed), products_(products), order_(session(), [] { return QDate(2027, 3, 1); }) {
        connection_.openFile(file);
    }

    // Runs operations until killed; one byte on stdout per finished operation.
    [[noreturn]] void run() {
        tellParent('R');
        for (;;) {
            step();
            tellParent('.');
        }
    }

private:
    orders::OrderSession session() {
        return {connection_, [] { return QStringLiteral("sa"); }, unsaved_, [] { return true; },
                [] { return core::LogOperator{QStringLiteral("001"), QStringLiteral("系统管理员")}; }};
    }

    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

    QString productCode() { return QString("SP%1").arg(pick(products_), 5, 10, QChar('0')); }

    orders::OrderForm form() {
        return {order_.orderNumber(), kHandler, order_.Query_ZB.field("KHMC").asString(), order_.Query_MX.recordCount()};
    }

    void addLines(int count) {
        for (int i = 0; i < count; ++i) {
            if (!order_.AddProductLine(productCode()))
                continue;
            order_.Query_MX.edit();
            order_.Query_MX.field("SL").setValue(text::Decimal::fromDouble(1 + pick(3)));
            order_.Query_MX.post();
        }
    }

    void newOrder() {
        const std::optional<QString> number = order_.NewOrderNumber();
        if (!number)
            return;
        order_.OpenOrder(*number);
        order_.Query_ZB.edit();
        order_.Query_ZB.field("KHMC").setValue(QStringLiteral("客户%1").arg(pick(100000)));
        addLines(1 + pick(3));
        if (order_.SaveCommand(form()))
            mine_.push_back(*number);
    }

    // One of the worker's own orders most of the time, so that orders go through every
    // stage; otherwise any stored order.
    QString someOrder() {
        if (!mine_.empty() && pick(4) != 0)
            return mine_[size_t(pick(int(mine_.size())))];
        return connection_.scalar("select id from xsd_zb order by random() limit 1").toString();
    }

    void stageCommand() {
        const QString number = someOrder();
        if (number.isEmpty())
            return;
        order_.OpenOrder(number);
        if (!order_.isOpen())
            return;
        switch (pick(9)) {
        case 0: order_.ConfirmReservation(form(), QString::number(pick(300))); break;
        case 1: case 2: order_.ConfirmRental(form(), QString::number(pick(800))); break;
        case 3: case 4: order_.ConfirmReturn(form(), QString::number(-pick(300))); break;
        case 5: order_.CancelReservation(form()); break;
        case 6: order_.CancelRental(form()); break;
        case 7: order_.CancelReturn(form()); break;
        case 8:
            addLines(1);
            order_.SaveCommand(form());
            break;
        }
    }

    void step() {
        const int what = pick(10);
        if (what < 3)
            newOrder();
        else if (what < 9)
            stageCommand();
        else if (const QString number = someOrder(); !number.isEmpty()) {
            order_.OpenOrder(number);
            if (order_.DeleteOrder(number))
                std::erase(mine_, number);
        }
    }

    std::mt19937 random_;
    int products_;
    sql::Connection connection_;
    bool unsaved_ = false;
    orders::RentalOrder order_;
    std::vector<QString> mine_;
};

// --- the checks

using Totals = QMap<QString, double>;

Totals productTotals(sql::Connection& connection) {
    Totals totals;
    sql::Query query(connection, "select bm, coalesce(kcsl,0)+coalesce(jcsl,0) from bm_sp");
    while (query.next())
        totals.insert(query.value(0).toString(), query.value(1).toDouble());
    return totals;
}

// What is wrong with the account set; empty when every invariant holds.
QStringList violations(sql::Connection& connection, const Totals& start) {
    QStringList found;
    const QString integrity = connection.scalar("pragma integrity_check").toString();
    if (integrity != "ok")
        found << "integrity_check: " + integrity;
    const Totals now = productTotals(connection);
    for (auto it = start.cbegin(); it != start.cend(); ++it)
        if (!qFuzzyCompare(1 + now.value(it.key(), -1), 1 + it.value()))
            found << QString("product %1 owns %2 instead of %3 (KCSL+JCSL)").arg(it.key()).arg(now.value(it.key())).arg(it.value());
    sql::Query lent(connection,
                    "select p.bm, coalesce(p.jcsl,0), (select coalesce(sum(x.sl),0) from xsd_mx x join xsd_zb z on z.id=x.id "
                    "where x.spbm=p.bm and z.sh='T' and coalesce(z.qx,'F')<>'T') from bm_sp p");
    while (lent.next())
        if (!qFuzzyCompare(1 + lent.value(1).toDouble(), 1 + lent.value(2).toDouble()))
            found << QString("product %1 lent out %2 but the rented, unreturned lines hold %3")
                         .arg(lent.value(0).toString()).arg(lent.value(1).toDouble()).arg(lent.value(2).toDouble());
    const int orphans = connection.scalar("select count(*) from xsd_mx where id not in (select id from xsd_zb)").toInt();
    if (orphans > 0)
        found << QString("%1 XSD_MX lines without their XSD_ZB header").arg(orphans);
    return found;
}

int runTrials(const Options& options) {
    QTemporaryDir dir;
    const QString fresh = dir.filePath("fresh.mdb");
    const QString trial = dir.filePath("trial.mdb");
    out << QString("generating %1 orders of %2 lines over %3 products...\n")
               .arg(options.size.orders).arg(options.size.linesPerOrder).arg(options.size.products);
    out.flush();
    generate(fresh, options.size);
    Totals start;
    {
        sql::Connection connection;
        connection.openFile(fresh);
        start = productTotals(connection);
        if (const QStringList wrong = violations(connection, {}); !wrong.isEmpty()) {
            out << "the generated account set is inconsistent:\n  " << wrong.join("\n  ") << "\n";
            return 1;
        }
    }

    std::mt19937 random(options.seed);
    int violated = 0;
    int journalsLeft = 0;
    int endedAlone = 0;
    qint64 operations = 0;
    double slowestRecoveryMs = 0;
    QStringList reports;
    for (int t = 0; t < options.trials; ++t) {
        QFile::remove(trial);
        QFile::remove(trial + "-journal");
        if (!QFile::copy(fresh, trial)) {
            out << "cannot copy the account set\n";
            return 1;
        }
        const unsigned seed = random();
        const int delayMs = std::uniform_int_distribution<int>(5, 300)(random);
        QProcess worker;
        worker.setProcessChannelMode(QProcess::SeparateChannels);
        worker.start(QCoreApplication::applicationFilePath(), {"--worker", trial, QString::number(seed),
                                                              QString::number(options.size.products)});
        // The delay counts from the worker's first operation, not from its start-up.
        bool ready = false;
        while (!ready && worker.waitForReadyRead(10000))
            ready = worker.peek(1) == "R";
        if (!ready) {
            out << "the worker did not start: " << worker.readAllStandardError() << "\n";
            return 1;
        }
        QThread::msleep(ulong(delayMs));
        const bool running = worker.state() == QProcess::Running;
        worker.kill();  // SIGKILL
        worker.waitForFinished(-1);
        if (!running) {
            ++endedAlone;
            reports << QString("trial %1: the worker ended by itself (%2)").arg(t).arg(QString(worker.readAllStandardError()));
        }
        operations += worker.readAllStandardOutput().count('.');
        if (QFile::exists(trial + "-journal"))
            ++journalsLeft;

        QElapsedTimer recovery;
        recovery.start();
        QStringList wrong;
        try {
            sql::Connection connection;
            connection.openFile(trial);
            const QString integrity = connection.scalar("pragma integrity_check").toString();
            slowestRecoveryMs = std::max(slowestRecoveryMs, recovery.nsecsElapsed() / 1e6);
            if (integrity == "ok")
                wrong = violations(connection, start);
            else
                wrong << "integrity_check: " + integrity;
        } catch (const sql::Error& error) {
            wrong << "cannot open: " + error.message();
        }
        if (!wrong.isEmpty()) {
            ++violated;
            reports << QString("trial %1 (seed %2, killed after %3 ms):\n    %4")
                           .arg(t).arg(seed).arg(delayMs).arg(wrong.mid(0, 5).join("\n    "));
        }
    }

    out << QString("trials                      %1\n").arg(options.trials);
    out << QString("violations                  %1\n").arg(violated);
    out << QString("workers that ended alone    %1\n").arg(endedAlone);
    out << QString("kills inside a transaction  %1 (a journal was left to roll back)\n").arg(journalsLeft);
    out << QString("operations finished         %1 (%2 per trial)\n")
               .arg(operations).arg(double(operations) / std::max(1, options.trials), 0, 'f', 1);
    out << QString("slowest recovery            %1 ms (open + integrity check)\n").arg(slowestRecoveryMs, 0, 'f', 2);
    for (const QString& report : reports)
        out << report << "\n";
    out.flush();
    return violated == 0 && endedAlone == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == "--worker") {
        try {
            Worker(args[2], args[3].toUInt(), args.value(4, "50").toInt()).run();
        } catch (const sql::Error& error) {
            QTextStream(stderr) << error.message() << "\n";
            return 2;
        }
    }
    return runTrials(parseOptions(args));
}
