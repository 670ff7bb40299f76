#pragma once

#include "text/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace sql {
class Connection;
}

// Whether a product is free on the days of an order. An order that is reserved or
// rented and not returned holds its lines' quantities from its pick-up date up to the
// day before its return date (a dress back in the morning goes out again in the
// afternoon), and on the pick-up day alone when the return is not after it. An order
// without either date holds nothing. Owned = shelf + lent out; free = owned − held.
namespace orders {

// The days an order with these dates holds its products; none when a date is missing.
struct HeldDays {
    QDate first;
    QDate last;  // inclusive

    bool isEmpty() const { return !first.isValid(); }
    bool contains(const QDate& day) const { return !isEmpty() && day >= first && day <= last; }
};
HeldDays heldDays(const QDate& pickUp, const QDate& returnDate);

// Another order that holds the product on some of the days asked about.
struct Holding {
    QString order;
    QString customer;
    QDate pickUp;
    QDate returnDate;
    text::Decimal quantity;  // of the product, all its lines together
    HeldDays days;
};

struct ProductBookings {
    text::Decimal owned;
    std::vector<Holding> holdings;

    // The quantity the holdings hold on a day.
    text::Decimal heldOn(const QDate& day) const;
    // The holdings that hold the product on a day.
    std::vector<Holding> holdingsOn(const QDate& day) const;
};

// The product's owned count and the stored orders that hold it on any day from first to
// last, without the order named by exceptOrder (the one being edited counts with what
// its window holds, never against itself). One statement. Throws sql::Error.
ProductBookings productBookings(sql::Connection& connection, const QString& product, const QDate& first,
                                const QDate& last, const QString& exceptOrder = {});

// What the order being edited lacks of one product: the most units short on any of its
// days, and the other orders holding the product on those days.
struct Shortage {
    text::Decimal units;  // 0: free every day
    std::vector<Holding> holdings;
};
// The order needs `quantity` of the product on its held days.
Shortage shortageOf(const ProductBookings& bookings, const HeldDays& days, text::Decimal quantity);

// The text of a line's availability column: empty when free, "冲突 n" otherwise; and its
// tooltip naming the other orders.
QString shortageText(const Shortage& shortage);
QString shortageTooltip(const Shortage& shortage);

// How a day of the calendar looks: free units left, none left, or more held than owned.
enum class DayLoad { Free, FullyBooked, Short };

struct CalendarDay {
    QDate date;
    text::Decimal free;  // owned − held; negative when short
    text::Decimal owned;
    DayLoad load = DayLoad::Free;
};

// Every day of the month of `anyDay`, from the bookings read for that month.
std::vector<CalendarDay> monthCalendar(const ProductBookings& bookings, const QDate& anyDay);
// The first and last day of the month of a day.
HeldDays monthOf(const QDate& anyDay);

// What an order being edited asks of the shelf, as its window holds it.
struct OrderDemand {
    QString order;  // its number: its stored bookings never count against it
    QDate pickUp;
    QDate returnDate;
    bool holdsNothing = false;  // returned: whatever its dates, it needs nothing any more
    std::map<QString, text::Decimal> quantities;  // by product code, all its lines of it together
};

// The shortages of the order being edited, product by product, for its line grid. The
// other orders' bookings are read once for an order number and a range of days and
// reused while both stay, so a changed quantity or a new line of a product already
// read costs no statement.
class OrderAvailability {
public:
    explicit OrderAvailability(sql::Connection& connection) : connection_(connection) {}

    // Works the shortages out again. Throws sql::Error; what was known before stays.
    void update(const OrderDemand& demand);
    // Forgets the bookings read, so the next update reads them again (after a save or
    // when another order is opened).
    void forget();

    // The shortage of a product; none when it is free or not in the order.
    const Shortage& shortage(const QString& product) const;
    // The line under the grid: the products short and the units lacking, or that an
    // order without both dates books nothing; empty when there is nothing to say.
    QString summary() const;

private:
    sql::Connection& connection_;
    QString order_;
    HeldDays days_;
    std::map<QString, ProductBookings> bookings_;  // read for order_ and days_
    std::map<QString, Shortage> shortages_;        // only products that are short
    bool datesMissing_ = false;
};

// How many days an order is overdue on a day: the days after its return date; 0 when
// not overdue or without a return date.
int overdueDays(const QDate& returnDate, const QDate& today);

} // namespace orders
