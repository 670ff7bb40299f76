// The boxes of the order notices.

#include "orders/OrderNotice.h"

#include "core/Rights.h"

#include "core/AppInfo.h"
#include "orders/OrderTexts.h"
#include "ui/Dialogs.h"

namespace orders {

namespace {

// Chooses the dialog that shows a notice: Information goes to ui::inform, while Plain and Titled
// both go to ui::notify, and Titled also passes the application title as caption.
enum class Box {
    Information,  // 提示, information icon
    Plain,        // 提示, no icon
    Titled,       // the application title, no icon
};

// Keeps the wording apart from the dialog choice, so showOrderNotice only switches on the box and
// each message's text and box sit on one line in textOf.
struct NoticeText {
    QString text;
    Box box;
};

using texts::withReason;

// Maps each message to its text and box. Messages that name something fill the text's %1 with the
// detail through arg. The failures of a save or a stage go through withReason, which adds the
// detail on a second line only when it is non-empty. For example, SaveFailed with the detail "disk
// full" shows kSaveFailed, a line break and "disk full"; with an empty detail it shows kSaveFailed
// alone.
NoticeText textOf(const OrderNotice& notice) {
    using M = OrderMessage;
    switch (notice.message) {
    case M::LoginWithoutEmployee: return {texts::kLoginWithoutEmployee.arg(notice.detail), Box::Information};
    case M::EmployeeCodeLength: return {texts::kEmployeeCodeLength.arg(notice.detail), Box::Information};
    case M::NumbersUsedUp: return {texts::kNumbersUsedUp, Box::Information};
    // The engine's message is shown exactly as the engine gave it, with no fixed text around it.
    case M::EngineError: return {notice.detail, Box::Information};
    case M::StockTooLow: return {texts::kStockTooLow, Box::Titled};
    case M::QuantityInvalid: return {texts::kQuantityInvalid, Box::Information};
    case M::SaveFailed: return {withReason(texts::kSaveFailed, notice.detail), Box::Information};
    case M::Saved: return {texts::kSaved, Box::Plain};
    case M::EnterCustomerName: return {texts::kEnterCustomerName, Box::Information};
    case M::EnterCustomer: return {texts::kEnterCustomer, Box::Information};
    case M::ChooseProducts: return {texts::kChooseProducts, Box::Information};
    case M::PaymentNotANumber: return {texts::kPaymentNotANumber.arg(notice.detail), Box::Information};
    case M::PaymentTooPrecise: return {texts::kPaymentTooPrecise.arg(notice.detail), Box::Information};
    case M::Printed: return {texts::kPrinted, Box::Titled};
    case M::CannotDelete: return {texts::kCannotDelete, Box::Titled};
    // The refusal's wording is built by core::adminOnlyText from the command named in the detail.
    case M::AdminOnly: return {core::adminOnlyText(notice.detail), Box::Information};
    case M::Deleted: return {texts::kDeleted, Box::Plain};
    case M::LinesLocked: return {texts::kLinesLocked, Box::Information};
    case M::CodeUnknown: return {texts::kCodeUnknown, Box::Information};
    case M::ProductUnknown: return {texts::kProductUnknown, Box::Information};
    case M::QuickSelectionFailed: return {texts::kQuickSelectionFailed, Box::Information};
    case M::DatesMissing: return {texts::kDatesMissing, Box::Information};
    case M::Reserved: return {texts::kReserved, Box::Plain};
    case M::ReserveFailed: return {withReason(texts::kReserveFailed, notice.detail), Box::Information};
    case M::ReservationCancelled: return {texts::kReservationCancelled, Box::Plain};
    case M::ReservationCancelFailed: return {withReason(texts::kReservationCancelFailed, notice.detail), Box::Information};
    case M::Rented: return {texts::kRented, Box::Plain};
    case M::RentFailed: return {withReason(texts::kRentFailed, notice.detail), Box::Information};
    case M::RentalCancelled: return {texts::kRentalCancelled, Box::Plain};
    case M::RentalCancelFailed: return {withReason(texts::kRentalCancelFailed, notice.detail), Box::Information};
    case M::Returned: return {texts::kReturned, Box::Plain};
    case M::ReturnFailed: return {withReason(texts::kReturnFailed, notice.detail), Box::Information};
    case M::ReturnCancelled: return {texts::kReturnCancelled, Box::Plain};
    case M::ReturnCancelFailed: return {withReason(texts::kReturnCancelFailed, notice.detail), Box::Information};
    }
    // Every enumerator returns inside the switch, so this is reached only for a value outside
    // them, for example one cast from an integer; the detail alone is then shown in an information
    // box.
    return {notice.detail, Box::Information};
}

} // namespace

// Works out the text and the box first, then shows it with the given parent as the owner of the
// dialog.
void showOrderNotice(QWidget* parent, const OrderNotice& notice) {
    const NoticeText shown = textOf(notice);
    switch (shown.box) {
    case Box::Information: ui::inform(parent, shown.text); break;
    case Box::Plain: ui::notify(parent, shown.text); break;
    case Box::Titled: ui::notify(parent, shown.text, core::kApplicationTitle); break;
    }
}

} // namespace orders
