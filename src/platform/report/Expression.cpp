/*
 * Parses the bracketed expressions of report texts and turns dataset values into display text.
 * parseText splits a text into literal pieces and bracket pieces, and hands each bracket's content
 * to parseExpression. parseExpression splits off the format at the first colon. It then tries, in
 * order, a built-in name, SUM(field), a Source.field name and a bare field name; anything else
 * stays Kind::Unknown. formatValue later prints a value with an expression's format, using
 * isNumberFormat to choose between decimal formatting, date formatting and plain text.
 */
#include "report/Expression.h"

#include "text/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace report {
namespace {

const QRegularExpression& fieldName() {
    // A field name is one or more word characters, '#' or '$' and nothing else, so "ZJ" matches
    // and "A B" or "A.B" do not. The Unicode option lets \w match non-ASCII letters such as
    // Chinese field names.
    static const QRegularExpression name(QStringLiteral("^[\\w#$]+$"), QRegularExpression::UseUnicodePropertiesOption);
    return name;
}

const QRegularExpression& sumOfField() {
    // Any case and spacing match, e.g. "sum( ZJ )", and capture 1 is "ZJ". A dot cannot appear in
    // the capture, so SUM only covers fields of the rows.
    static const QRegularExpression sum(QStringLiteral("^SUM\\s*\\(\\s*([\\w#$]+)\\s*\\)$"),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::UseUnicodePropertiesOption);
    return sum;
}

std::optional<Expression::Kind> builtIn(const QString& name) {
    static const std::pair<const char*, Expression::Kind> names[] = {
        {"PAGE#", Expression::Kind::Page}, {"TOTALPAGES#", Expression::Kind::TotalPages},
        {"DATE", Expression::Kind::Date},  {"TIME", Expression::Kind::Time},
        {"COUNT", Expression::Kind::Count}, {"LINE#", Expression::Kind::Line},
    };
    // The comparison ignores case, so "page#" and "Date" are built-ins too.
    for (const auto& [text, kind] : names)
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

std::optional<FieldSource> sourceNamed(const QString& name) {
    if (name.compare(QLatin1String("Header"), Qt::CaseInsensitive) == 0)
        return FieldSource::Header;
    if (name.compare(QLatin1String("Company"), Qt::CaseInsensitive) == 0)
        return FieldSource::Company;
    return std::nullopt;
}

// "Header.ID" and "Company.MC": a field of another source.
void readSourceField(Expression& expression, const QString& name) {
    // This runs only for names containing a dot and splits at the first one. "Header.A.B" gives
    // field "A.B", which fails the field pattern. Any source other than Header or Company fails as
    // well. Both failures leave the expression Unknown with source Rows.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const std::optional<FieldSource> source = sourceNamed(name.left(dot));
    const QString field = name.mid(dot + 1);
    if (!source || !fieldName().match(field).hasMatch())
        return;
    expression.kind = Expression::Kind::Field;
    expression.source = *source;
    expression.field = field;
}

// Only integers, doubles, strings and stored text::Decimal values count as numbers. Any other
// type, such as a date, gives nullopt, so the caller prints it as plain text.
std::optional<text::Decimal> decimalOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return text::Decimal::fromInt(value.toLongLong());
    case QMetaType::Double:
        return text::Decimal::fromDouble(value.toDouble());
    case QMetaType::QString:
        return text::Decimal::parse(value.toString());
    default:
        if (value.metaType() == QMetaType::fromType<text::Decimal>())
            return value.value<text::Decimal>();
        return std::nullopt;
    }
}

// The text used when no format applies: dates as ISO text, date-times with seconds, decimals
// through their own toString, and anything else through QVariant::toString.
QString plainText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        if (value.metaType() == QMetaType::fromType<text::Decimal>())
            return value.value<text::Decimal>().toString();
        return value.toString();
    }
}

} // namespace

// Example: "SUM(ZJ):#,##0.00" splits at the colon into written "SUM(ZJ)" and format "#,##0.00",
// giving kind Sum and field "ZJ". Only the first colon splits, so "RQ:HH:mm" keeps the format
// "HH:mm".
Expression parseExpression(const QString& inner) {
    const qsizetype colon = inner.indexOf(QLatin1Char(':'));
    Expression expression;
    expression.written = (colon < 0 ? inner : inner.left(colon)).trimmed();
    expression.format = colon < 0 ? QString() : inner.mid(colon + 1).trimmed();
    const QString& name = expression.written;
    // Built-ins are tried first because "DATE", "COUNT" and "PAGE#" also match the field pattern.
    // A rows field with such a name can never be read as a field.
    if (const std::optional<Expression::Kind> kind = builtIn(name)) {
        expression.kind = *kind;
    } else if (const QRegularExpressionMatch sum = sumOfField().match(name); sum.hasMatch()) {
        expression.kind = Expression::Kind::Sum;
        expression.field = sum.captured(1);
    } else if (name.contains(QLatin1Char('.'))) {
        readSourceField(expression, name);
    } else if (fieldName().match(name).hasMatch()) {
        expression.kind = Expression::Kind::Field;
        expression.field = name;
    }
    return expression;
}

// Example: "第[PAGE#]页" gives the literal "第", then PAGE#, then the literal "页" once no further "["
// is found. An unclosed "[" leaves the rest of the text as a literal. An empty text gives no
// pieces at all.
ParsedText parseText(const QString& text) {
    ParsedText pieces;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0) {
            pieces.push_back({text.mid(from), std::nullopt});
            break;
        }
        if (open > from)
            pieces.push_back({text.mid(from, open - from), std::nullopt});
        // Expression pieces carry an empty literal. "[]" gives an Unknown expression whose written
        // text is empty.
        pieces.push_back({QString(), parseExpression(text.mid(open + 1, close - open - 1))});
        from = close + 1;
    }
    return pieces;
}

bool isNumberFormat(const QString& format) {
    // At least one digit place, then at most one point followed by zeros only.
    static const QRegularExpression number(QStringLiteral("^(?=.*[#0])[#,]*0*(\\.0*)?$"));
    // "#,##0.00" and "0" pass; "yyyy年M月d日" and "0.0#" fail and are treated as date formats.
    return number.match(format).hasMatch();
}

// Null values print empty whatever the format. With a number format, any non-number is printed as
// plain text. Any other format applies only to QDate and QDateTime, so a string given "yyyy" also
// prints as plain text.
QString formatValue(const QVariant& value, const QString& format) {
    if (value.isNull())
        return QString();
    if (format.isEmpty())
        return plainText(value);
    if (isNumberFormat(format)) {
        const std::optional<text::Decimal> number = decimalOf(value);
        return number ? number->format(format) : plainText(value);
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(format);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(format);
    default:
        return plainText(value);
    }
}

} // namespace report
