#pragma once

#include "dataset/Dataset.h"
#include "core/OperationLog.h"
#include "orders/Availability.h"
#include "orders/OrderArithmetic.h"
#include "orders/OrderNotice.h"
#include "orders/StageState.h"
#include "report/PrintOutcome.h"
#include "text/Decimal.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace sql {
class Connection;
class Error;
}

namespace orders {

// What the order logic works with besides its own datasets.
struct OrderSession {
    sql::Connection& connection;
    std::function<QString()> loginName;  // the operator's login name, read when an order is numbered
    bool& unsavedChanges;                // the program-wide mark of work not stored yet
    // Whether the operator may delete orders and cancel confirmed stages; none: may not.
    std::function<bool()> operatorIsAdmin;
    // Who the operation log names for the stages and deletions.
    std::function<core::LogOperator()> operatorForLog;
};

// What the order window's controls hold when it runs an order command.
struct OrderForm {
    QString orderNumber;   // the order-number box Edit_id
    QString handler;       // the handler box JBR
    QString customerName;  // the customer-name box KHMC
    int lineCount = 0;     // the lines shown in the grid
};

// What a stage command did.
struct StageOutcome {
    bool done = false;                   // the stage moved and is stored
    std::optional<QString> paymentText;  // the payment box's new text; none: leave it
};

// A rented order kept past its return date: the days over, and the rent of its lines for
// those days, which the operator may ask for. Nothing is charged by itself.
struct OverdueHint {
    int days = 0;  // 0: not overdue
    text::Decimal lateRent;
};

// What the save of the closing question did.
enum class StoreOutcome {
    Stored,
    Refused,  // a line cannot be stored as it is (told to the operator); nothing was written
    Failed,   // the engine refused the write; nothing was written
};

// The rental order being worked on, and every rule of it: numbering, loading, the
// save with its stock check, the three stages with their money and stock movements,
// deletion and the order arithmetic. The order window binds its grid and edit boxes
// to Query_ZB (the header) and Query_MX (the lines) and calls the commands below with
// the texts of its boxes; what the commands have to tell the operator goes, as it
// happens, to the notice handler the window installs.
//
// Both datasets hold their changes in memory (batch mode) until a save writes them
// in one transaction. The object owns these dataset events and the window must not
// replace them: Query_ZB beforeEdit; Query_MX beforeEdit, beforeInsert, beforeDelete,
// afterPost and fieldChanged. Setting a line's SPBM copies the product into the line,
// setting SL or TS recomputes its rent total, and storing a line adds up the order.
class RentalOrder {
public:
    using Clock = std::function<QDate()>;

    explicit RentalOrder(OrderSession session, Clock today = &QDate::currentDate);
    RentalOrder(const RentalOrder&) = delete;
    RentalOrder& operator=(const RentalOrder&) = delete;

    dataset::Dataset Query_ZB;  // the order header, one row of XSD_ZB
    dataset::Dataset Query_MX;  // the order lines, rows of XSD_MX

    // Where the notices go; without a handler they are dropped.
    void setNoticeHandler(NoticeHandler handler) { tell_ = std::move(handler); }
    // "Today" for new orders and the stage dates.
    void setClock(Clock today) { today_ = std::move(today); }

    // The number of the open order; empty when none is open.
    const QString& orderNumber() const { return number_; }
    bool isOpen() const { return Query_ZB.isOpen(); }

    // --- numbering, loading, saving

    // A new order number for today and the operator with the stored login name; empty
    // (after a message) when no employee has that login name, when the employee code
    // is not one to three characters, or when the day's numbers are used up.
    std::optional<QString> NewOrderNumber();
    // Loads the order with this number, or begins a new one dated today with return
    // tomorrow when none is stored; an empty number does nothing. Failures leave what
    // was loaded, without a message.
    void OpenOrder(const QString& number);
    // Checks every line's quantity against its stock snapshot, then stores the header
    // (with this number and handler) and the line changes in one transaction, together
    // with the stock movement of a stage change held in memory (one a failed stage
    // command left there): stored stage and stock never part.
    bool bc(const QString& number, const QString& handler);
    // The save button: customer name and lines required, then bc and "保存成功！".
    bool SaveCommand(const OrderForm& form);
    // The save of the closing question: the checks of the save button (customer name,
    // lines, quantities, stock), each refusal told with its message, then bc; a failed
    // write told with its reason.
    StoreOutcome StoreOnClose(const OrderForm& form);
    // What closing would lose: the program-wide mark, or a new order that is not stored
    // yet but already has a customer name or lines (adding records does not set the mark).
    bool hasUnsavedWork() const;
    // What moving to another order would lose: changes made to the open order since it
    // was loaded or stored (merely opening a stored order changes nothing).
    bool hasUnsavedEdits() const;
    // The order part of the print command: customer name and lines required, bc, then
    // printDocument, and "打印成功" when it printed. False when something stopped it or the
    // print failed (the operator has been told); a preview closed without printing is no
    // failure. Run by the rental confirm, it prints the order as held in memory and
    // leaves storing it to the confirm, which stores the payment together with the stage.
    bool PrintCommand(const OrderForm& form, const std::function<report::PrintOutcome()>& printDocument);

    // --- stages

    // Reads the stored flags of the order and sets the controls from them.
    StageControls RefreshStageButtons(const QString& number);
    const StageControls& stageControls() const { return controls_; }
    // Whether the window's button of the command is on (the Unchanged switches resolved).
    bool isCommandEnabled(StageCommand command) const { return enabled_[static_cast<int>(command)]; }

    // The six stage commands. Each does nothing while its command is off. A stage's
    // payment, flag, date and stock movement are stored in one transaction. A command
    // that stops (a refusal, a failed print, a failed write) stores nothing of them and
    // leaves the header in memory as the command found it; the payment box keeps its text.
    // printFirst, when given, prints the order before the rental is confirmed; when it
    // returns false (the print failed and told the operator) the rental is not confirmed.
    StageOutcome ConfirmReservation(const OrderForm& form, const QString& payment);
    StageOutcome ConfirmRental(const OrderForm& form, const QString& payment,
                               const std::function<bool()>& printFirst = {});
    StageOutcome ConfirmReturn(const OrderForm& form, const QString& payment);
    StageOutcome CancelReservation(const OrderForm& form);
    StageOutcome CancelRental(const OrderForm& form);
    StageOutcome CancelReturn(const OrderForm& form);

    // Received, unpaid and the deposit kept of the open order, as held in memory.
    Settlement settlement() const;

    // Whether the open order is rented out and past its return date today.
    OverdueHint overdue() const;
    // What the open order, as held in memory, asks of the shelf on its dates.
    OrderDemand demand() const;

    // Whether the operator may delete orders and cancel confirmed stages (an admin).
    bool operatorMayUndo() const { return session_.operatorIsAdmin && session_.operatorIsAdmin(); }

    // Deletes the order's header and lines unless it is rented or returned; no question.
    // Only an admin: a clerk is told so.
    // True when deleted: the order is then closed and the window empties its number box.
    bool DeleteOrder(const QString& number);

    // --- lines

    // Appends a line for the product with this code (code, barcode, prices and stock
    // copied, quantity 1, days of the order) and stores it into the order.
    bool AddProductLine(const QString& code);
    // After a date box was left: every line gets the days between the rental and the
    // return date, and its rent total with them. False (after a message) when a date is
    // missing.
    bool RecomputeDays();
    // Applies a choice of the discount list to every line; false for an unknown choice.
    bool ApplyDiscount(const QString& choice);

private:
    void tell(OrderMessage message, const QString& detail = {}) const;
    // What a failure of the file under the engine means for the operator; empty for others.
    QString storageFailureText(const sql::Error& error) const;

    // saving
    struct StageFlags {
        QString yysh;
        QString sh;
        QString qx;
    };
    bool save(const QString& number, const QString& handler,
              std::optional<OrderMessage> stockFailure = std::nullopt);
    void writeOrder(const QString& number, bool& movingStock);
    StageFlags storedFlags(const QString& number);
    StageFlags flagsInMemory();
    bool linesWithinStock();
    bool quantitiesValid();
    void beginFreshHeader();
    void applyStageControls(const StageControls& controls);

    // stages
    StageOutcome runStage(StageCommand command, OrderMessage failure,
                          const std::function<void(StageOutcome&)>& steps);
    std::optional<text::Decimal> saveAndReadPayment(const OrderForm& form, const QString& payment,
                                                    StageOutcome& outcome);
    bool hasCustomerAndLines(const OrderForm& form) const;
    bool mayUndo(const QString& command) const;
    bool hasNameAndLines(const OrderForm& form) const;
    void takePayment(const QString& column, text::Decimal amount);
    text::Decimal takePaymentBack(const QString& column);
    void setFlag(const QString& flagColumn, const QString& flag);
    void stampToday(const QString& dateColumn);
    void storeStage(const OrderForm& form, OrderMessage failure, OrderMessage success, StageOutcome& outcome);
    void rememberStageStart();
    core::LogEntry deletionLogEntry(const QString& number) const;
    core::LogEntry stageLogEntry(const QString& command, const QString& flagColumn, const QString& paymentColumn) const;
    void writeLog(const core::LogEntry& entry);
    void restoreStageStart();
    void settleMoney();

    // lines
    void installEvents();
    bool allowLineCountChange() const;
    void lineFieldChanged(const dataset::Field& field);
    void productCodeEntered();
    void rejectProductCode();
    void recomputeLineRent();
    void addUpOrder();
    std::optional<text::Decimal> orderDays();
    bool appendProductLine(const QString& code);
    void dropNewLine();

    OrderSession session_;
    Clock today_;
    NoticeHandler tell_;
    QString number_;
    StageControls controls_ = noOrderControls();
    std::array<bool, kStageCommandCount> enabled_{};
    // The header as a stage command found it, kept until the command ends.
    struct StageStart {
        std::vector<QVariant> values;
        bool asStored = false;  // nothing but the stage changed the header since it was stored
        bool unsavedChanges = false;
    };
    std::optional<StageStart> stageStart_;
    // The log entry of the stage being stored, written in its transaction.
    std::optional<core::LogEntry> stageLog_;
    // While a stage command runs its notices wait, to be told once the header is final.
    bool holdingNotices_ = false;
    mutable std::vector<OrderNotice> heldNotices_;
    bool printingForRentalConfirm_ = false;
    bool adoptingProductCode_ = false;
};

} // namespace orders
