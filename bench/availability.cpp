// The availability of products by date on the large generated account set (200,000
// orders, 600,000 lines): one product over one month, and the shortages of an order of
// five lines over its days, each beside the sqlite3 command running the same statements.
//
//   bench_availability [--orders N] [--lines N]
#include "AccountSetBench.h"
#include "orders/Availability.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace bench;

// The statement of orders::productBookings, for the sqlite3 command.
const QString kBookings = QStringLiteral(
    "select coalesce(b.KCSL,0)+coalesce(b.JCSL,0) as OWNED, h.ID, h.KHMC, h.ZJRQ, h.GHRQ, h.SL from BM_SP b "
    "left join (select z.ID, z.KHMC, z.ZJRQ, z.GHRQ, sum(coalesce(x.SL,0)) as SL from XSD_MX x, XSD_ZB z "
    "where z.ID=x.ID and x.SPBM=:product and (z.YYSH='T' or z.SH='T') and (z.QX is null or z.QX<>'T') "
    "and z.ZJRQ is not null and z.GHRQ is not null and z.ZJRQ<=:last and (z.GHRQ>:first or z.ZJRQ>=:first) "
    "and z.ID<>:exceptOrder group by z.ID, z.KHMC, z.ZJRQ, z.GHRQ) h on 1=1 "
    "where b.BM=:product order by h.ZJRQ, h.ID");

sql::Params paramsFor(const QString& product, const QDate& first, const QDate& last) {
    return {{"product", "'" + product + "'"},
            {"first", "'" + first.toString("yyyy-MM-dd") + "'"},
            {"last", "'" + last.toString("yyyy-MM-dd") + "'"},
            {"exceptOrder", "''"}};
}

void measure(sql::Connection& connection, const QString& file) {
    const QDate first(2026, 11, 1);
    const QDate last(2026, 11, 30);
    int holdings = 0;
    const double monthMs = medianMs([&] {
        const orders::ProductBookings bookings = orders::productBookings(connection, "SP00042", first, last);
        holdings = int(bookings.holdings.size());
        orders::monthCalendar(bookings, first);  // what the availability window draws
    });
    report("one product over one month", monthMs,
           sqlite3Ms(file, {kBookings}, 20, paramsFor("SP00042", first, last)));
    out << QString("    (%1 orders hold it in the month)\n").arg(holdings);

    // An order of five products from the 18th to the 21st, as the order window opens it:
    // nothing read yet, every line's shortage worked out.
    const orders::HeldDays days = orders::heldDays(QDate(2026, 11, 18), QDate(2026, 11, 21));
    const QStringList products = {"SP00042", "SP00100", "SP01000", "SP02500", "SP04999"};
    orders::OrderDemand demand{"NEW", QDate(2026, 11, 18), QDate(2026, 11, 21), false, {}};
    for (const QString& product : products)
        demand.quantities[product] = text::Decimal::fromInt(1);
    const double orderMs = medianMs([&] {
        orders::OrderAvailability availability(connection);
        availability.update(demand);
    });
    // The sqlite3 command reads the same five products, each named in its statement.
    QStringList statements;
    for (const QString& product : products)
        statements << QString(kBookings).replace(":product", "'" + product + "'");
    report("shortages of a five-line order", orderMs,
           sqlite3Ms(file, statements, 20, {{"first", "'" + days.first.toString("yyyy-MM-dd") + "'"},
                                            {"last", "'" + days.last.toString("yyyy-MM-dd") + "'"},
                                            {"exceptOrder", "''"}}));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    SetSize size;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--orders") size.orders = args[i + 1].toInt();
        else if (args[i] == "--lines") size.linesPerOrder = args[i + 1].toInt();
    }
    QTemporaryDir temporary;
    const QString file = QDir(temporary.path()).filePath("data.mdb");
    QElapsedTimer timer;
    timer.start();
    generate(file, size);
    out << QString("generated %1 orders, %2 lines each in %3 s\n")
               .arg(size.orders).arg(size.linesPerOrder).arg(timer.elapsed() / 1000.0, 0, 'f', 1);
    sql::Connection connection;
    connection.openFile(file);
    measure(connection, file);
    return 0;
}
