#pragma once

#include "report/Expression.h"
#include "report/Report.h"
#include "text/Decimal.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <map>
#include <tuple>

// The values of text expressions over a report's data sources, for the engine that
// prepares its pages.
namespace report {

// Where a band stands when its texts are evaluated.
struct Scope {
    int row = -1;       // the current row of the data rows; -1 when there is none
    int firstRow = 0;   // the rows [firstRow, endRow) that SUM and COUNT cover
    int endRow = 0;
    int page = 1;       // 1-based
};

class ReportValues {
public:
    explicit ReportValues(const DataSources& data);

    // The text with its expressions replaced; totalPages is only read by [TOTALPAGES#].
    QString text(const ParsedText& pieces, const Scope& scope, int totalPages);
    static bool usesTotalPages(const ParsedText& pieces);
    // The plain text of a field of the rows or another source (a picture's file name);
    // empty when there is no such field.
    QString fieldText(FieldSource source, const QString& field, const Scope& scope);
    // The column of a field in its source; -1 when the source is not given or lacks it.
    int columnOf(FieldSource source, const QString& field);

private:
    QString value(const Expression& expression, const Scope& scope, int totalPages);
    QString fieldValue(const Expression& expression, const Scope& scope);
    QString sumValue(const Expression& expression, const Scope& scope);
    text::Decimal sum(int column, int firstRow, int endRow);
    dataset::Dataset* datasetOf(FieldSource source) const;

    const DataSources& data_;
    QDateTime now_;
    QHash<QString, int> columns_[3];  // by source, the upper-case name
    std::map<std::tuple<int, int, int>, text::Decimal> sums_;  // column, first and end row
};

} // namespace report
