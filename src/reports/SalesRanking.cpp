/*
 * Fills the in-memory rental ranking. A grouping query sums the rent per product over the rented
 * orders of a date range, and rankProducts copies each result row into the table with its amount
 * rounded to cents. assignRanks then numbers the rows by amount, and the table is ordered by rank.
 * rankingBars reads the names and amounts in that order for the chart, and distinctBarLabels makes
 * repeated names unique as bar labels. createRankingTable must have defined the table's columns
 * before rankProducts runs.
 */
#include "reports/SalesRanking.h"

#include "dataset/Dataset.h"
#include "text/Decimal.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace reports {

QString rankingStatement() {
    // The sum is named T_JE, but rankProducts reads the result by position, so the alias never has
    // to match the table's SXJE column.
    return QStringLiteral("select M.SPBM,M.SPMC,M.DW,sum(M.ZZJ) as T_JE from XSD_ZB Z,XSD_MX M\n"
                          "where Z.ID=M.ID and Z.SH='T'\n"
                          " and Z.RQ>=:rq1 and Z.RQ<=:rq2 \n"
                          "group by M.SPBM,M.SPMC,M.DW");
}

void createRankingTable(dataset::Dataset& table) {
    using dataset::OverlongText;
    using dataset::WidthUnit;
    table.addColumn(QStringLiteral("SPBM"), sql::FieldType::Text, 10)
        .setWidth(10, WidthUnit::GbkBytes)
        .setOverlongText(OverlongText::Cut)
        .setDisplayLabel(QStringLiteral("商品编码"));
    table.addColumn(QStringLiteral("SPMC"), sql::FieldType::Text, 20)
        .setWidth(20, WidthUnit::GbkBytes)
        .setOverlongText(OverlongText::Cut)
        .setDisplayLabel(QStringLiteral("商品名称"))
        .setDisplayWidth(15);
    table.addColumn(QStringLiteral("DW"), sql::FieldType::Text, 10)
        .setWidth(10, WidthUnit::GbkBytes)
        .setOverlongText(OverlongText::Cut)
        .setDisplayLabel(QStringLiteral("单位"));
    table.addColumn(QStringLiteral("SXJE"), sql::FieldType::Float).setDisplayLabel(QStringLiteral("出租金额"));
    table.addColumn(QStringLiteral("MC"), sql::FieldType::Integer).setDisplayLabel(QStringLiteral("名次"));
    table.setIndexFieldNames(QStringLiteral("SPBM"));
    table.createInMemory();
}

namespace {

struct Ranked {
    int row;
    double amount;
    QString code;
    QString name;
    QString unit;
};

// Largest amount first; equal amounts by code, name and unit, so every run ranks alike.
bool ranksBefore(const Ranked& a, const Ranked& b) {
    if (a.amount != b.amount)
        return a.amount > b.amount;
    if (a.code != b.code)
        return a.code < b.code;
    if (a.name != b.name)
        return a.name < b.name;
    return a.unit < b.unit;
}

void assignRanks(dataset::Dataset& table) {
    std::vector<Ranked> rows;
    rows.reserve(std::size_t(table.recordCount()));
    // Each row's position is kept with its sort keys, because the ranks are written back through
    // those positions.
    for (int row = 0; row < table.recordCount(); ++row) {
        const dataset::Record record = table.record(row);
        rows.push_back({row, record.toDouble(QStringLiteral("SXJE")), record.text(QStringLiteral("SPBM")),
                        record.text(QStringLiteral("SPMC")), record.text(QStringLiteral("DW"))});
    }
    // Example: amounts 80 (A), 50 (C) and 50 (B) sort to A, B, C and get ranks 1, 2 and 3; equal
    // amounts still get different ranks.
    std::sort(rows.begin(), rows.end(), ranksBefore);
    // Without an order, a row posted with its rank stays where it is, so the row numbers
    // read above stay true (rows of one code would change places under SPBM).
    table.setIndexFieldNames(QString());
    for (std::size_t rank = 0; rank < rows.size(); ++rank) {
        table.moveTo(rows[rank].row);
        table.edit();
        // Ranks count from 1 and are written as a 64-bit integer into the Integer column MC.
        table.field(QStringLiteral("MC")).setValue(QVariant(qlonglong(rank + 1)));
        table.post();
    }
}

} // namespace

void rankProducts(dataset::Dataset& table, dataset::Dataset& query, const QString& first, const QString& last) {
    const dataset::ControlsDisabled quiet(table);
    // Closing and creating the table again empties it while keeping the columns that
    // createRankingTable defined.
    table.close();
    table.setIndexFieldNames(QStringLiteral("SPBM"));
    table.createInMemory();

    query.close();
    query.setCommandText(rankingStatement());
    query.setParams({{QStringLiteral("rq1"), first}, {QStringLiteral("rq2"), last}});
    query.open();
    // An empty result leaves the table empty, and assignRanks then has nothing to number.
    for (int row = 0; row < query.recordCount(); ++row) {
        const dataset::Record result = query.record(row);
        table.append();
        table.field(QStringLiteral("SPBM")).setValue(result.text(0));
        table.field(QStringLiteral("SPMC")).setValue(result.text(1));
        table.field(QStringLiteral("DW")).setValue(result.text(2));
        // The lines' money has two places; rounding the sum to them keeps float noise
        // from parting equal amounts.
        table.field(QStringLiteral("SXJE")).setValue(QVariant(text::Decimal::fromDouble(result.toDouble(3)).toDouble()));
        table.post();
    }

    assignRanks(table);
    // Ordered by rank, so the grid and rankingBars both list rank 1 first.
    table.setIndexFieldNames(QStringLiteral("MC"));
    table.first();
}

RankingBars rankingBars(const dataset::Dataset& table) {
    RankingBars bars;
    for (int row = 0; row < table.recordCount(); ++row) {
        const dataset::Record record = table.record(row);
        bars.names << record.text(QStringLiteral("SPMC"));
        bars.amounts << record.toDouble(QStringLiteral("SXJE"));
    }
    return bars;
}

QStringList distinctBarLabels(const QStringList& names) {
    QHash<QString, int> seen;
    QStringList labels;
    labels.reserve(names.size());
    for (const QString& name : names)
        labels << name + QString(seen[name]++, QChar(0x200B));
    return labels;
}

} // namespace reports
