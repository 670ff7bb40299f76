#pragma once

#include "text/Decimal.h"

#include <QDate>
#include <QString>
#include <optional>

// The sums of a rental order: days, line rent, discounts. Every result has two places,
// rounded half away from zero.
namespace orders {

// Days from the rental date to the return date; negative when the return date lies
// before. Both dates must be valid.
text::Decimal rentalDays(const QDate& rentalDate, const QDate& returnDate);

// The undiscounted rent of a line: quantity × rent per day × days, rounded once.
text::Decimal lineRent(text::Decimal quantity, text::Decimal rentPerDay, text::Decimal days);

// The discount list of the order window: "不打折", "95折", "9折", "8折", "7折", "6折".
inline constexpr const char* kNoDiscount = "不打折";

// The factor a discount choice applies to a line's current rent total; empty for
// "不打折" (which restores the undiscounted rent) and for a text that is no choice.
std::optional<text::Decimal> discountFactor(const QString& choice);
bool isDiscountChoice(const QString& choice);

// The money of an order's stages, as its header holds it.
struct OrderMoney {
    text::Decimal deposit;        // YSYJ
    text::Decimal rent;           // YSZJ
    text::Decimal receivable;     // YS: deposit and rent
    text::Decimal reservation;    // YYSK
    text::Decimal rental;         // SS
    text::Decimal settlement;     // QXSK, negative when deposit went back
    bool returned = false;        // QX confirmed
};

// Received (SSJE) and unpaid (WFJE) of an order. Before the return the customer owes
// the deposit and the rent: unpaid is the receivable less what was received. Once the
// return is confirmed the deposit is no longer owed: the customer owes the rent, and
// what was received beyond the rent is deposit the shop kept (damage, a late fee),
// never a debt, so unpaid does not go below 0.
struct Settlement {
    text::Decimal received;
    text::Decimal unpaid;
    text::Decimal keptDeposit;  // 0 before the return
};
Settlement settle(const OrderMoney& money);

} // namespace orders
