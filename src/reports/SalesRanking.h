#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace dataset {
class Dataset;
}

// The rental ranking: the rent earned per product over the orders of a date range,
// ranked by that amount, kept in an in-memory table.
namespace reports {

// The grouping statement, run with the named parameters rq1 and rq2 (the first and last
// order date as short date texts): one row per product code, name and unit with the
// rent totals of the lines of rented orders (SH = "T", returned ones included) as T_JE.
QString rankingStatement();

// Defines the ranking table's columns SPBM, SPMC, DW, SXJE, MC with their captions and
// widths (texts in GBK bytes, a longer text cut to the width without splitting a
// character) and opens it empty, ordered by SPBM.
void createRankingTable(dataset::Dataset& table);

// Replaces the rows of the ranking table with those of the range from first to last
// (short date texts), read through the query, and ranks them: rank 1 for the largest
// amount; equal amounts in the order of product code, name and unit. The table ends
// ordered by rank. Engine errors are thrown; the table then keeps what was done.
void rankProducts(dataset::Dataset& table, dataset::Dataset& query, const QString& first, const QString& last);

// What the bar chart shows of the table, in the table's order: the names and amounts.
struct RankingBars {
    QStringList names;
    QList<double> amounts;
};
RankingBars rankingBars(const dataset::Dataset& table);

// The names as bar labels, which must differ from each other: a name met before gets
// as many zero-width spaces after it as it was met, so it still reads the same.
QStringList distinctBarLabels(const QStringList& names);

} // namespace reports
