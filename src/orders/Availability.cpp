#include "orders/Availability.h"

#include "sql/Connection.h"
#include "sql/Query.h"
#include "text/DateText.h"

#include <algorithm>

namespace orders {

namespace {

// Stored orders that hold the product on some day of [:first, :last], their quantities
// of it summed. The held days are worked out in code from the two dates, so the rule
// lives in one place; the statement only narrows to the orders that may overlap.
const QString kHoldingsStatement = QStringLiteral(
    "select z.ID, z.KHMC, z.ZJRQ, z.GHRQ, sum(coalesce(x.SL,0)) as SL from XSD_MX x, XSD_ZB z "
    "where z.ID=x.ID and x.SPBM=:product and (z.YYSH='T' or z.SH='T') and (z.QX is null or z.QX<>'T') "
    "and z.ZJRQ is not null and z.GHRQ is not null and z.ZJRQ<=:last and (z.GHRQ>:first or z.ZJRQ>=:first) "
    "and z.ID<>:exceptOrder "
    "group by z.ID, z.KHMC, z.ZJRQ, z.GHRQ order by z.ZJRQ, z.ID");

const QString kOwnedStatement =
    QStringLiteral("select coalesce(KCSL,0)+coalesce(JCSL,0) from BM_SP where BM=:product");

QDate dateOf(const QVariant& value) {
    return text::parseDate(value.toString()).value_or(QDate());
}

} // namespace

HeldDays heldDays(const QDate& pickUp, const QDate& returnDate) {
    if (!pickUp.isValid() || !returnDate.isValid())
        return {};
    return {pickUp, returnDate > pickUp ? returnDate.addDays(-1) : pickUp};
}

text::Decimal ProductBookings::heldOn(const QDate& day) const {
    text::Decimal held;
    for (const Holding& holding : holdings)
        if (holding.days.contains(day))
            held = held + holding.quantity;
    return held;
}

std::vector<Holding> ProductBookings::holdingsOn(const QDate& day) const {
    std::vector<Holding> on;
    std::copy_if(holdings.begin(), holdings.end(), std::back_inserter(on),
                 [&](const Holding& holding) { return holding.days.contains(day); });
    return on;
}

ProductBookings productBookings(sql::Connection& connection, const QString& product, const QDate& first,
                                const QDate& last, const QString& exceptOrder) {
    ProductBookings bookings;
    {
        sql::Query owned(connection, kOwnedStatement, {{QStringLiteral("product"), product}});
        if (owned.next())
            bookings.owned = text::Decimal::fromDouble(owned.value(0).toDouble());
    }
    const sql::Params params = {{QStringLiteral("product"), product},
                                {QStringLiteral("first"), text::shortDateText(first)},
                                {QStringLiteral("last"), text::shortDateText(last)},
                                {QStringLiteral("exceptOrder"), exceptOrder}};
    sql::Query holdings(connection, kHoldingsStatement, params);
    while (holdings.next()) {
        Holding holding;
        holding.order = holdings.value(0).toString();
        holding.customer = holdings.value(1).toString();
        holding.pickUp = dateOf(holdings.value(2));
        holding.returnDate = dateOf(holdings.value(3));
        holding.quantity = text::Decimal::fromDouble(holdings.value(4).toDouble());
        holding.days = heldDays(holding.pickUp, holding.returnDate);
        const bool overlaps = !holding.days.isEmpty() && holding.days.first <= last && holding.days.last >= first;
        if (overlaps)
            bookings.holdings.push_back(holding);
    }
    return bookings;
}

Shortage shortageOf(const ProductBookings& bookings, const HeldDays& days, text::Decimal quantity) {
    Shortage shortage;
    if (days.isEmpty())
        return shortage;
    for (QDate day = days.first; day <= days.last; day = day.addDays(1)) {
        const text::Decimal lacking = bookings.heldOn(day) + quantity - bookings.owned;
        if (lacking <= text::Decimal())
            continue;
        if (lacking > shortage.units)
            shortage.units = lacking;
        for (const Holding& holding : bookings.holdingsOn(day)) {
            const bool named = std::any_of(shortage.holdings.begin(), shortage.holdings.end(),
                                           [&](const Holding& h) { return h.order == holding.order; });
            if (!named)
                shortage.holdings.push_back(holding);
        }
    }
    return shortage;
}

QString shortageText(const Shortage& shortage) {
    if (shortage.units <= text::Decimal())
        return {};
    return QStringLiteral("冲突 ") + shortage.units.toString();
}

QString shortageTooltip(const Shortage& shortage) {
    QStringList lines;
    for (const Holding& holding : shortage.holdings)
        lines << QStringLiteral("%1 %2 %3 至 %4 （%5）")
                     .arg(holding.order, holding.customer, text::shortDateText(holding.pickUp),
                          text::shortDateText(holding.returnDate), holding.quantity.toString());
    return lines.join(QLatin1Char('\n'));
}

int overdueDays(const QDate& returnDate, const QDate& today) {
    if (!returnDate.isValid() || today <= returnDate)
        return 0;
    return int(returnDate.daysTo(today));
}

} // namespace orders
