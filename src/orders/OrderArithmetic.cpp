/*
 * Computes order sums on text::Decimal values held in hundredths. Intermediate products are
 * widened to 128 bits so that multiplying three cent values cannot overflow before the single
 * rounding step.
 */
#include "orders/OrderArithmetic.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orders {

namespace {

using Wide = __int128;

const std::array<std::pair<const char*, qint64>, 5> kDiscounts{{
    {"95折", 95},
    {"9折", 90},
    {"8折", 80},
    {"7折", 70},
    {"6折", 60},
}};

// numerator / denominator (denominator > 0) as a whole number, half away from zero.
Wide divideRounded(Wide numerator, Wide denominator) {
    const bool negative = numerator < 0;
    const Wide magnitude = negative ? -numerator : numerator;
    // Rounds half away from zero. With denominator 10, magnitude 15 gives (30+10)/20 = 2, while 14
    // gives 38/20 = 1.
    const Wide rounded = (2 * magnitude + denominator) / (2 * denominator);
    return negative ? -rounded : rounded;
}

} // namespace

text::Decimal rentalDays(const QDate& rentalDate, const QDate& returnDate) {
    return text::Decimal::fromInt(rentalDate.daysTo(returnDate));
}

text::Decimal lineRent(text::Decimal quantity, text::Decimal rentPerDay, text::Decimal days) {
    // Three values in hundredths multiply to millionths of hundredths.
    const Wide product = Wide(quantity.cents()) * Wide(rentPerDay.cents()) * Wide(days.cents());
    // Example: quantity 2.00 (200), rent 15.50 (1550) and days 3.00 (300) multiply to 93,000,000.
    // Dividing by 10000 gives 9300, which is 93.00.
    return text::Decimal::fromCents(static_cast<qint64>(divideRounded(product, 10000)));
}

std::optional<text::Decimal> discountFactor(const QString& choice) {
    for (const auto& [name, percent] : kDiscounts)
        if (choice == QString::fromUtf8(name))
            return text::Decimal::fromCents(percent);
    return std::nullopt;
}

bool isDiscountChoice(const QString& choice) {
    return choice == QString::fromUtf8(kNoDiscount) || discountFactor(choice).has_value();
}

Settlement settle(const OrderMoney& money) {
    Settlement settlement;
    settlement.received = money.reservation + money.rental + money.settlement;
    if (!money.returned) {
        settlement.unpaid = money.receivable - settlement.received;
        return settlement;
    }
    const text::Decimal owed = money.rent - settlement.received;
    settlement.unpaid = std::max(owed, text::Decimal());
    // Example: rent 300 and received 500 give owed −200, so unpaid is 0 and kept is 200.
    settlement.keptDeposit = std::max(-owed, text::Decimal());
    return settlement;
}

} // namespace orders
