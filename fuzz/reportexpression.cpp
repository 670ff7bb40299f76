// The expressions of a report's text objects: any text of a template is parsed, and
// every value a dataset gives may be shown in the format written after the colon.

#include "FuzzSupport.h"

#include "report/Expression.h"
#include "text/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <cstring>

namespace {

// Eight bytes of the input (fewer: zeros) as a number.
qint64 numberAt(const uint8_t* data, size_t size) {
    qint64 number = 0;
    std::memcpy(&number, data, std::min(size, sizeof number));
    return number;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const qint64 number = numberAt(data, size);
    double real = 0;
    std::memcpy(&real, &number, sizeof real);
    // Every kind of value a dataset gives.
    const QVariant values[] = {
        QVariant(),
        QVariant(text),
        QVariant::fromValue(text::Decimal::fromCents(number)),
        QVariant(qlonglong(number)),
        QVariant(real),
        QVariant(QDate(2026, 12, 11)),
        QVariant(QDateTime(QDate(2026, 12, 11), QTime(9, 5, 7))),
    };

    const report::ParsedText pieces = report::parseText(text);
    qsizetype expressions = 0;
    for (const report::TextPiece& piece : pieces) {
        if (!piece.expression)
            continue;
        ++expressions;
        const report::Expression& expression = *piece.expression;
        FUZZ_CHECK(expression.marker().contains(expression.written));
        for (const QVariant& value : values) {
            const QString shown = report::formatValue(value, expression.format);
            FUZZ_CHECK(!value.isNull() || shown.isEmpty());
        }
    }
    // One expression for each pair of brackets at most.
    FUZZ_CHECK(expressions <= text.count(QLatin1Char('[')));
    // The whole input as a format too.
    for (const QVariant& value : values)
        report::formatValue(value, text);
    return 0;
}
