/*
 * Five sum queries over xsd_zb for a date range are built, run, and combined into the window's
 * figures. cashSumStatement picks the summed column and the filter for each CashSum. runCashSums
 * reuses one query for each sum in kCashSums order. CashPosition holds the results, indexed by
 * CashSum, and derives the total cash and the remaining deposits.
 */
#include "reports/AccountsSummary.h"

#include "dataset/Dataset.h"
#include "text/DateText.h"

namespace reports {

QString cashSumStatement(CashSum sum, const QDate& first, const QDate& last) {
    QString summed;
    QString condition;
    // Each condition ends with the date column, so the "between" of the statement applies to that
    // date.
    switch (sum) {
    case CashSum::Reservation:
        summed = QStringLiteral("yysk");
        condition = QStringLiteral("yysh=\"T\" and yysk_rq");
        break;
    case CashSum::Rental:
        summed = QStringLiteral("ss");
        condition = QStringLiteral("sh=\"T\" and ss_rq");
        break;
    case CashSum::Return:
        summed = QStringLiteral("qxsk");
        condition = QStringLiteral("qx=\"T\" and qxsk_rq");
        break;
    case CashSum::Deposits:
        summed = QStringLiteral("ysyj");
        condition = QStringLiteral("(yysh=\"T\" or sh=\"T\") and rq");
        break;
    case CashSum::SettledDeposits:
        summed = QStringLiteral("ysyj");
        condition = QStringLiteral("qx=\"T\" and rq");
        break;
    }
    // Both dates go between # delimiters, as shortDateText writes them. Rental, for example, gives
    // "select sum(ss) as thj from xsd_zb where sh="T" and ss_rq between #first# and #last#".
    return QStringLiteral("select sum(%1) as thj from xsd_zb where %2 between #%3# and #%4#")
        .arg(summed, condition, text::shortDateText(first), text::shortDateText(last));
}

void runCashSums(dataset::Dataset& query, const QDate& first, const QDate& last,
                 const std::function<void(CashSum, text::Decimal)>& summed) {
    for (const CashSum sum : kCashSums) {
        // The query is closed before its command text changes and opened again for each sum.
        query.close();
        query.setCommandText(cashSumStatement(sum, first, last));
        query.open();
        const dataset::Field thj = query.field(QStringLiteral("thj"));
        // A null sum (no matching order) is handed over as a default-built text::Decimal.
        summed(sum, thj.isNull() ? text::Decimal() : thj.asDecimal());
    }
}

text::Decimal CashPosition::totalCash() const {
    return sum(CashSum::Reservation) + sum(CashSum::Rental) + sum(CashSum::Return);
}

text::Decimal CashPosition::remainingDeposits() const {
    return sum(CashSum::Deposits) - sum(CashSum::SettledDeposits);
}

std::array<text::Decimal, 7> CashPosition::figures() const {
    // sums[0] to sums[4] follow the CashSum order, between the total cash and the remaining
    // deposits.
    return {totalCash(), sums[0], sums[1], sums[2], sums[3], sums[4], remainingDeposits()};
}

QString figureText(text::Decimal value) {
    return value.format(QStringLiteral("0.00"));
}

} // namespace reports
