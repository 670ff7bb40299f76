/*
 * Evaluates the pieces of a parsed report text. Literals are copied, and expressions become a
 * field's value, a sum or count over the scope's rows, the page or page count, the line number, or
 * the date or time. Column lookups are cached for each source by upper-case name, and sums by
 * column and row range, so the same expression evaluated again for a later band reuses them. The
 * clock is read once when the object is built, so every text of one report shows the same date and
 * time. Unknown expressions and fields that are not found come back as the expression's marker.
 */
#include "report/ReportValues.h"

#include "dataset/Dataset.h"

namespace report {
namespace {

// The record a field reads: the scope's row of the data rows, the current record of
// the header and the company.
dataset::Record recordOf(const dataset::Dataset& dataset, FieldSource source, const Scope& scope) {
    // Header and company fields always read their dataset's current record; only the rows follow
    // the scope's row.
    if (source != FieldSource::Rows)
        return dataset.currentRecord();
    return scope.row < 0 ? dataset.currentRecord() : dataset.record(scope.row);
}

} // namespace

ReportValues::ReportValues(const DataSources& data)
    : data_(data), now_(data.now.isValid() ? data.now : QDateTime::currentDateTime()) {}

QString ReportValues::text(const ParsedText& pieces, const Scope& scope, int totalPages) {
    QString result;
    for (const TextPiece& piece : pieces)
        result += piece.expression ? value(*piece.expression, scope, totalPages) : piece.literal;
    return result;
}

bool ReportValues::usesTotalPages(const ParsedText& pieces) {
    for (const TextPiece& piece : pieces)
        if (piece.expression && piece.expression->kind == Expression::Kind::TotalPages)
            return true;
    return false;
}

QString ReportValues::value(const Expression& expression, const Scope& scope, int totalPages) {
    switch (expression.kind) {
    case Expression::Kind::Field: return fieldValue(expression, scope);
    case Expression::Kind::Sum: return sumValue(expression, scope);
    case Expression::Kind::Page: return formatValue(qlonglong(scope.page), expression.format);
    case Expression::Kind::TotalPages: return formatValue(qlonglong(totalPages), expression.format);
    // The rows the scope covers, for example firstRow 4 and endRow 7 give 3.
    case Expression::Kind::Count: return formatValue(qlonglong(scope.endRow - scope.firstRow), expression.format);
    case Expression::Kind::Line:
        // Rows are 0-based, so row 0 prints as 1; with no current row the line is empty.
        return scope.row < 0 ? QString() : formatValue(qlonglong(scope.row + 1), expression.format);
    case Expression::Kind::Date:
        return now_.date().toString(expression.format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : expression.format);
    case Expression::Kind::Time:
        return now_.time().toString(expression.format.isEmpty() ? QStringLiteral("HH:mm:ss") : expression.format);
    case Expression::Kind::Unknown: break;
    }
    // Unknown kinds print their marker, so an unrecognised expression stays visible in the output.
    return expression.marker();
}

dataset::Dataset* ReportValues::datasetOf(FieldSource source) const {
    switch (source) {
    case FieldSource::Rows: return data_.rows;
    case FieldSource::Header: return data_.header;
    case FieldSource::Company: return data_.company;
    }
    return nullptr;
}

int ReportValues::columnOf(FieldSource source, const QString& field) {
    const dataset::Dataset* dataset = datasetOf(source);
    // A source that was not given returns -1 and adds nothing to the cache.
    if (!dataset)
        return -1;
    QHash<QString, int>& known = columns_[int(source)];
    // Names that differ only in case share one cache entry, so whichever spelling is looked up
    // first decides the column.
    const QString key = field.toUpper();
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return *found;
    const int column = dataset->indexOf(field);
    // A miss is cached as -1 too, so a missing field is looked up only once.
    known.insert(key, column);
    return column;
}

QString ReportValues::fieldText(FieldSource source, const QString& field, const Scope& scope) {
    const int column = columnOf(source, field);
    if (column < 0)
        return QString();
    // A column of 0 or more means the source exists, so datasetOf is not null here.
    return recordOf(*datasetOf(source), source, scope).text(column);
}

QString ReportValues::fieldValue(const Expression& expression, const Scope& scope) {
    const int column = columnOf(expression.source, expression.field);
    if (column < 0)
        return expression.marker();
    const dataset::Record record = recordOf(*datasetOf(expression.source), expression.source, scope);
    if (expression.format.isEmpty())
        return record.displayText(column);
    return formatValue(record.value(column), expression.format);
}

QString ReportValues::sumValue(const Expression& expression, const Scope& scope) {
    const int column = columnOf(FieldSource::Rows, expression.field);
    if (column < 0)
        return expression.marker();
    const text::Decimal total = sum(column, scope.firstRow, scope.endRow);
    // Without its own format the sum uses the column's display format.
    const QString& format =
        expression.format.isEmpty() ? data_.rows->column(column).displayFormat() : expression.format;
    return total.format(format);
}

// Texts that are no number (a word in a number column) add nothing.
text::Decimal ReportValues::sum(int column, int firstRow, int endRow) {
    // Footers over the same rows share a sum; a different range, even with the same column, is
    // summed anew.
    const auto key = std::make_tuple(column, firstRow, endRow);
    const auto found = sums_.find(key);
    if (found != sums_.end())
        return found->second;
    text::Decimal total;
    for (int row = firstRow; row < endRow; ++row) {
        const dataset::Record record = data_.rows->record(row);
        // Null cells are skipped, and texts that Decimal::parse rejects add nothing.
        if (record.isNull(column))
            continue;
        if (const std::optional<text::Decimal> value = text::Decimal::parse(record.text(column)))
            total += *value;
    }
    sums_.emplace(key, total);
    return total;
}

} // namespace report
