#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace orders {

// What the order logic tells the operator while it works: refusals, failures and
// successes of its commands, and the line rules it enforces while the grid edits.
enum class OrderMessage {
    // numbering
    LoginWithoutEmployee,  // detail: the login name
    EmployeeCodeLength,    // detail: the employee code
    NumbersUsedUp,
    // saving and the commands' checks
    EngineError,  // detail: the engine's message
    StockTooLow,
    QuantityInvalid,
    SaveFailed,
    Saved,
    EnterCustomerName,
    EnterCustomer,
    ChooseProducts,
    PaymentNotANumber,  // detail: the payment as typed
    PaymentTooPrecise,  // detail: the payment as typed
    Printed,
    CannotDelete,
    AdminOnly,  // detail: the command
    Deleted,
    // lines
    LinesLocked,
    CodeUnknown,
    ProductUnknown,
    QuickSelectionFailed,
    DatesMissing,
    // stages
    Reserved,
    ReserveFailed,
    ReservationCancelled,
    ReservationCancelFailed,
    Rented,
    RentFailed,
    RentalCancelled,
    RentalCancelFailed,
    Returned,
    ReturnFailed,
    ReturnCancelled,
    ReturnCancelFailed,
};

struct OrderNotice {
    OrderMessage message;
    // What the text names, where it names something; for the failures of a save or a
    // stage, what went wrong with the account set's file and what to do (may be empty).
    QString detail;
};

using NoticeHandler = std::function<void(const OrderNotice&)>;

// Shows a notice in its box: its text, caption and icon.
void showOrderNotice(QWidget* parent, const OrderNotice& notice);

} // namespace orders
