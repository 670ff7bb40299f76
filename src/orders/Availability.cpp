/*
 * Works out whether a product's owned stock covers an order over its rental days. productBookings
 * reads the product's stock and the stored orders holding it within a range, and heldDays turns
 * pick-up and return dates into inclusive held days. shortageOf walks those days and compares the
 * held quantity plus the wanted quantity with what is owned. OrderAvailability caches bookings per
 * product for one order and day range, and clears the cache when either changes or on forget(). It
 * keeps each product's shortage for cells and the summary. monthCalendar gives the free count of
 * each day of a month.
 */
#include "orders/Availability.h"

#include "sql/Connection.h"
#include "sql/Query.h"
#include "text/DateText.h"

#include <algorithm>

namespace orders {

namespace {

// The product's counts, and beside them the stored orders that hold it on some day of
// [:first, :last] with their quantities of it summed; one row with empty order columns
// when none does. The held days are worked out in code from the two dates, so the rule
// lives in one place; the statement only narrows to the orders that may overlap.
const QString kBookingsStatement = QStringLiteral(
    "select coalesce(b.KCSL,0)+coalesce(b.JCSL,0) as OWNED, h.ID, h.KHMC, h.ZJRQ, h.GHRQ, h.SL from BM_SP b "
    "left join (select z.ID, z.KHMC, z.ZJRQ, z.GHRQ, sum(coalesce(x.SL,0)) as SL from XSD_MX x, XSD_ZB z "
    "where z.ID=x.ID and x.SPBM=:product and (z.YYSH='T' or z.SH='T') and (z.QX is null or z.QX<>'T') "
    "and z.ZJRQ is not null and z.GHRQ is not null and z.ZJRQ<=:last and (z.GHRQ>:first or z.ZJRQ>=:first) "
    "and z.ID<>:exceptOrder group by z.ID, z.KHMC, z.ZJRQ, z.GHRQ) h on 1=1 "
    "where b.BM=:product order by h.ZJRQ, h.ID");

// An empty or unparsable value gives an invalid date, which heldDays turns into no days.
QDate dateOf(const QVariant& value) {
    return text::parseDate(value.toString()).value_or(QDate());
}

} // namespace

// The return day itself is not held: pick-up on the 3rd with return on the 5th holds the 3rd and
// 4th. A return on or before the pick-up day holds only the pick-up day.
HeldDays heldDays(const QDate& pickUp, const QDate& returnDate) {
    if (!pickUp.isValid() || !returnDate.isValid())
        return {};
    return {pickUp, returnDate > pickUp ? returnDate.addDays(-1) : pickUp};
}

// The quantities of all holdings whose days include the day are added; the result is zero when
// there are none.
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
    // exceptOrder keeps the order being edited from counting against its own lines.
    const sql::Params params = {{QStringLiteral("product"), product},
                                {QStringLiteral("first"), text::shortDateText(first)},
                                {QStringLiteral("last"), text::shortDateText(last)},
                                {QStringLiteral("exceptOrder"), exceptOrder}};
    ProductBookings bookings;
    sql::Query rows(connection, kBookingsStatement, params);
    while (rows.next()) {
        // Every row of the left join carries the same owned count, so even the single row without
        // orders sets it.
        bookings.owned = text::Decimal::fromDouble(rows.value(0).toDouble());
        if (rows.value(1).isNull())
            continue;  // no order holds it
        Holding holding;
        holding.order = rows.value(1).toString();
        holding.customer = rows.value(2).toString();
        holding.pickUp = dateOf(rows.value(3));
        holding.returnDate = dateOf(rows.value(4));
        holding.quantity = text::Decimal::fromDouble(rows.value(5).toDouble());
        holding.days = heldDays(holding.pickUp, holding.returnDate);
        // The statement only narrows the orders; the exact test is on the held days, and orders
        // whose dates give no days are dropped.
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
    // For example, with 5 owned, 3 held on a day and 4 wanted, 2 are lacking. units keeps the
    // largest lack over all days, not their sum.
    for (QDate day = days.first; day <= days.last; day = day.addDays(1)) {
        const text::Decimal lacking = bookings.heldOn(day) + quantity - bookings.owned;
        if (lacking <= text::Decimal())
            continue;
        if (lacking > shortage.units)
            shortage.units = lacking;
        // An order holding on several short days is listed only once.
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
    // A lack of zero or less gives empty text, so the cell shows nothing.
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

HeldDays monthOf(const QDate& anyDay) {
    const QDate first(anyDay.year(), anyDay.month(), 1);
    // The last day is the first day of the next month minus one, so February 2024 ends on the
    // 29th.
    return {first, first.addMonths(1).addDays(-1)};
}

std::vector<CalendarDay> monthCalendar(const ProductBookings& bookings, const QDate& anyDay) {
    std::vector<CalendarDay> days;
    const HeldDays month = monthOf(anyDay);
    for (QDate date = month.first; date <= month.last; date = date.addDays(1)) {
        // free is owned minus held, without this order's own quantity. A negative count marks the
        // day Short, zero FullyBooked, and anything else leaves it Free.
        CalendarDay day{date, bookings.owned - bookings.heldOn(date), bookings.owned, DayLoad::Free};
        if (day.free < text::Decimal())
            day.load = DayLoad::Short;
        else if (day.free == text::Decimal())
            day.load = DayLoad::FullyBooked;
        days.push_back(day);
    }
    return days;
}

void OrderAvailability::update(const OrderDemand& demand) {
    // An order that holds nothing gets no days, and with them no shortages.
    const HeldDays days = demand.holdsNothing ? HeldDays{} : heldDays(demand.pickUp, demand.returnDate);
    // The cached rows were read for one order and one day range, so a change to either clears
    // them.
    if (demand.order != order_ || days.first != days_.first || days.last != days_.last)
        bookings_.clear();
    order_ = demand.order;
    days_ = days;
    // Missing dates are reported only for an order that should hold stock and has products, but
    // whose dates give no days.
    datesMissing_ = !demand.holdsNothing && days.isEmpty() && !demand.quantities.empty();
    std::map<QString, Shortage> shortages;
    if (!days.isEmpty()) {
        for (const auto& [product, quantity] : demand.quantities) {
            auto read = bookings_.find(product);
            if (read == bookings_.end())
                read = bookings_.emplace(product, productBookings(connection_, product, days.first, days.last, order_)).first;
            Shortage shortage = shortageOf(read->second, days, quantity);
            if (shortage.units > text::Decimal())
                shortages.emplace(product, std::move(shortage));
        }
    }
    shortages_ = std::move(shortages);
}

void OrderAvailability::forget() {
    bookings_.clear();
}

const Shortage& OrderAvailability::shortage(const QString& product) const {
    // A static empty Shortage lets the caller always get a reference, even for products without a
    // shortage.
    static const Shortage none;
    const auto found = shortages_.find(product);
    return found == shortages_.end() ? none : found->second;
}

QString OrderAvailability::summary() const {
    if (datesMissing_)
        return QStringLiteral("未填租借日期或归还日期：此单不占档期，也不查冲突。");
    if (shortages_.empty())
        return {};
    text::Decimal units;
    // The total adds up each product's peak lack.
    for (const auto& [product, shortage] : shortages_)
        units += shortage.units;
    return QStringLiteral("档期冲突：%1 种商品在租期内不够，共缺 %2 件，详见明细的“档期”列。")
        .arg(shortages_.size())
        .arg(units.toString());
}

int overdueDays(const QDate& returnDate, const QDate& today) {
    // For example, a return on the 10th checked on the 13th gives 3, while any day up to and
    // including the return day gives 0.
    if (!returnDate.isValid() || today <= returnDate)
        return 0;
    return int(returnDate.daysTo(today));
}

} // namespace orders
