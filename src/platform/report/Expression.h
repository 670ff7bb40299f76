#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// The expressions of a report's text objects: literal text with expressions in
// brackets, each with an optional display format after a colon:
//   "单号：[Header.ID]"  "[SUM(ZJ):#,##0.00]"  "第[PAGE#]页/共[TOTALPAGES#]页"  "[RQ:yyyy年M月d日]"
// A "[" without a later "]" is plain text.
namespace report {

// The dataset a field expression reads.
enum class FieldSource { Rows, Header, Company };

struct Expression {
    enum class Kind { Field, Page, TotalPages, Date, Time, Sum, Count, Line, Unknown };

    Kind kind = Kind::Unknown;
    FieldSource source = FieldSource::Rows;
    QString field;    // Field and Sum
    QString format;   // after the colon; empty: the value as the dataset shows it
    QString written;  // between the brackets, without the format

    // What is printed for a name nobody knows, so the operator sees it on the page.
    QString marker() const { return QStringLiteral("[?%1]").arg(written); }
};

// A piece of a text: literal text, or an expression.
struct TextPiece {
    QString literal;
    std::optional<Expression> expression;
};
using ParsedText = std::vector<TextPiece>;

ParsedText parseText(const QString& text);
// The expression between one pair of brackets.
Expression parseExpression(const QString& inner);

// A number format of the grids: "#0.00", "#,##0.00", "0".
bool isNumberFormat(const QString& format);
// A value of a dataset (null, QString, text::Decimal, qlonglong, double, QDate, QDateTime)
// in a display format: numbers in a number format, dates in a date format
// ("yyyy年M月d日"). A null prints empty; a format that does not suit the value leaves
// the value's plain text.
QString formatValue(const QVariant& value, const QString& format);

} // namespace report
