#pragma once

#include "text/Decimal.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>

namespace dataset {
class Dataset;
}

// The cash position of a date range: what the counter took at each stage of the rental
// orders and the deposits it holds, read from XSD_ZB.
namespace reports {

// The five sums, in the order they run.
enum class CashSum { Reservation, Rental, Return, Deposits, SettledDeposits };
inline constexpr std::array<CashSum, 5> kCashSums = {CashSum::Reservation, CashSum::Rental, CashSum::Return,
                                                     CashSum::Deposits, CashSum::SettledDeposits};

// The dialect statement of a sum over the dates first to last, both included: one row
// with one column "thj", null when no order matches. Receipts count on the date they
// were taken, deposits on the order date.
QString cashSumStatement(CashSum sum, const QDate& first, const QDate& last);

// Runs the five sums in order through the query (closed, given the statement, opened)
// and hands each value over as soon as it is read: null as 0, rounded half away from
// zero to two places. A failing statement throws sql::Error; the sums before it have
// been handed over.
void runCashSums(dataset::Dataset& query, const QDate& first, const QDate& last,
                 const std::function<void(CashSum, text::Decimal)>& summed);

// The seven figures of the window, from the five sums.
struct CashPosition {
    std::array<text::Decimal, 5> sums;  // by CashSum

    text::Decimal sum(CashSum which) const { return sums[std::size_t(which)]; }
    // Reservation + rental + return receipts.
    text::Decimal totalCash() const;
    // Deposits total less the settled deposits.
    text::Decimal remainingDeposits() const;
    // Total cash, the five sums, remaining deposits: the order of the boxes.
    std::array<text::Decimal, 7> figures() const;
};

// A figure as the boxes show it in the end: "0.00" (two places, no grouping, "-" before
// a negative value).
QString figureText(text::Decimal value);

} // namespace reports
