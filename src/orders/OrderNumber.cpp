#include "orders/OrderNumber.h"

#include "sql/Connection.h"
#include "sql/Dialect.h"
#include "sql/Query.h"
#include "text/DateText.h"

#include <QRegularExpression>

namespace orders {

namespace {

constexpr int kLastRunningNumber = 99999;

} // namespace

QString orderNumberPrefix(const QDate& day, const QString& employeeCode) {
    return text::compactDateText(day) + employeeCode;
}

QString lastRunningNumber(sql::Connection& connection, const QString& prefix) {
    // A range of the text, not a pattern: every number of the prefix lies between its
    // lowest and highest running number, and the index finds them.
    sql::Query numbers(connection, QStringLiteral("select id from xsd_zb where id >= %1 and id <= %2")
                                       .arg(sql::quoted(prefix + QString(kRunningNumberDigits, QLatin1Char('0'))),
                                            sql::quoted(prefix + QString(kRunningNumberDigits, QLatin1Char('9')))));
    static const QRegularExpression fiveDigits(QStringLiteral("^[0-9]{%1}$").arg(kRunningNumberDigits));
    QString last = kNoLastNumber;
    while (numbers.next()) {
        const QString number = numbers.value(0).toString();
        const bool ofPrefix = number.size() == prefix.size() + kRunningNumberDigits
                           && number.startsWith(prefix, Qt::CaseInsensitive);
        const QString running = number.right(kRunningNumberDigits);
        // Kept with the prefix as given: a code stored in other letter case is the same code.
        if (ofPrefix && fiveDigits.match(running).hasMatch() && (last == kNoLastNumber || running > last.right(kRunningNumberDigits)))
            last = prefix + running;
    }
    return last;
}

QString nextOrderNumber(const QString& lastNumber, const QString& prefix) {
    const QString first = QString(kRunningNumberDigits, QLatin1Char('0'));
    if (lastNumber < prefix + first)
        return prefix + QString::number(1).rightJustified(kRunningNumberDigits, QLatin1Char('0'));
    // Taken from the end, so the running number is found whatever the code's length.
    const int running = lastNumber.right(kRunningNumberDigits).toInt() + 1;
    if (running > kLastRunningNumber)
        return QString();
    return prefix + QString::number(running).rightJustified(kRunningNumberDigits, QLatin1Char('0'));
}

} // namespace orders
