// The six stage commands of a rental order: reservation, rental and return, each
// confirmed and cancelled, with the money taken and the stock moved.

#include "orders/RentalOrder.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <utility>

namespace orders {

namespace {

const QString kConfirmed = QStringLiteral("T");
const QString kNotConfirmed = QStringLiteral("F");

} // namespace

StageOutcome RentalOrder::ConfirmReservation(const OrderForm& form, const QString& payment) {
    return runStage(StageCommand::ConfirmReservation, OrderMessage::ReserveFailed, [&](StageOutcome& outcome) {
        const std::optional<text::Decimal> amount = saveAndReadPayment(form, payment, outcome);
        if (!amount)
            return;
        takePayment(QStringLiteral("YYSK"), *amount);
        outcome.paymentText = QString();
        if (!hasCustomerAndLines(form))
            return;
        setFlag(QStringLiteral("YYSH"), kConfirmed);
        stampToday(QStringLiteral("YYSK_RQ"));
        stageLog_ = stageLogEntry(QStringLiteral("预约审核"), QStringLiteral("YYSH"), QStringLiteral("YYSK"));
        storeStage(form, OrderMessage::ReserveFailed, OrderMessage::Reserved, outcome);
    });
}

StageOutcome RentalOrder::ConfirmRental(const OrderForm& form, const QString& payment,
                                        const std::function<bool()>& printFirst) {
    return runStage(StageCommand::ConfirmRental, OrderMessage::RentFailed, [&](StageOutcome& outcome) {
        const std::optional<text::Decimal> amount = saveAndReadPayment(form, payment, outcome);
        if (!amount)
            return;
        takePayment(QStringLiteral("SS"), *amount);
        outcome.paymentText = QString();
        // Checked before printing, so a refused confirm prints nothing and says why once.
        if (!hasCustomerAndLines(form))
            return;
        if (printFirst) {
            printingForRentalConfirm_ = true;
            const auto printed = qScopeGuard([this] { printingForRentalConfirm_ = false; });
            if (!printFirst())
                return;
        }
        setFlag(QStringLiteral("SH"), kConfirmed);
        stampToday(QStringLiteral("SS_RQ"));
        stageLog_ = stageLogEntry(QStringLiteral("出租审核"), QStringLiteral("SH"), QStringLiteral("SS"));
        storeStage(form, OrderMessage::RentFailed, OrderMessage::Rented, outcome);
    });
}

StageOutcome RentalOrder::ConfirmReturn(const OrderForm& form, const QString& payment) {
    return runStage(StageCommand::ConfirmReturn, OrderMessage::ReturnFailed, [&](StageOutcome& outcome) {
        const std::optional<text::Decimal> amount = saveAndReadPayment(form, payment, outcome);
        if (!amount)
            return;
        takePayment(QStringLiteral("QXSK"), *amount);
        outcome.paymentText = QString();
        setFlag(QStringLiteral("QX"), kConfirmed);
        stampToday(QStringLiteral("QXSK_RQ"));
        stageLog_ = stageLogEntry(QStringLiteral("归还审核"), QStringLiteral("QX"), QStringLiteral("QXSK"));
        storeStage(form, OrderMessage::ReturnFailed, OrderMessage::Returned, outcome);
    });
}

StageOutcome RentalOrder::CancelReservation(const OrderForm& form) {
    if (!mayUndo(QStringLiteral("取消预约")))
        return {};
    return runStage(StageCommand::CancelReservation, OrderMessage::ReservationCancelFailed, [&](StageOutcome& outcome) {
        if (!bc(form.orderNumber, form.handler))
            return;
        setFlag(QStringLiteral("YYSH"), kNotConfirmed);
        stampToday(QStringLiteral("YYSK_RQ"));
        outcome.paymentText = takePaymentBack(QStringLiteral("YYSK")).toString();
        stageLog_ = stageLogEntry(QStringLiteral("取消预约"), QStringLiteral("YYSH"), QStringLiteral("YYSK"));
        storeStage(form, OrderMessage::ReservationCancelFailed, OrderMessage::ReservationCancelled, outcome);
    });
}

StageOutcome RentalOrder::CancelRental(const OrderForm& form) {
    if (!mayUndo(QStringLiteral("取消出租")))
        return {};
    return runStage(StageCommand::CancelRental, OrderMessage::RentalCancelFailed, [&](StageOutcome& outcome) {
        setFlag(QStringLiteral("SH"), kNotConfirmed);
        outcome.paymentText = takePaymentBack(QStringLiteral("SS")).toString();
        stageLog_ = stageLogEntry(QStringLiteral("取消出租"), QStringLiteral("SH"), QStringLiteral("SS"));
        storeStage(form, OrderMessage::RentalCancelFailed, OrderMessage::RentalCancelled, outcome);
    });
}

StageOutcome RentalOrder::CancelReturn(const OrderForm& form) {
    if (!mayUndo(QStringLiteral("取消归还")))
        return {};
    return runStage(StageCommand::CancelReturn, OrderMessage::ReturnCancelFailed, [&](StageOutcome& outcome) {
        setFlag(QStringLiteral("QX"), kNotConfirmed);
        outcome.paymentText = takePaymentBack(QStringLiteral("QXSK")).toString();
        stageLog_ = stageLogEntry(QStringLiteral("取消归还"), QStringLiteral("QX"), QStringLiteral("QXSK"));
        storeStage(form, OrderMessage::ReturnCancelFailed, OrderMessage::ReturnCancelled, outcome);
    });
}

// --- common steps

// Deleting an order and cancelling a confirmed stage give money back: only an admin.
bool RentalOrder::mayUndo(const QString& command) const {
    if (!isOpen() || operatorMayUndo())
        return true;
    tell(OrderMessage::AdminOnly, command);
    return false;
}

StageOutcome RentalOrder::runStage(StageCommand command, OrderMessage failure,
                                   const std::function<void(StageOutcome&)>& steps) {
    StageOutcome outcome;
    if (!isOpen() || !isCommandEnabled(command))
        return outcome;
    stageStart_.reset();
    {
        // The views show the header once the command is over: a box the command shows
        // meanwhile (a failed print) stands over the figures as they were.
        dataset::ControlsDisabled quiet(Query_ZB);
        const QScopedValueRollback<bool> holding(holdingNotices_, true);
        try {
            steps(outcome);
        } catch (const sql::Error& error) {
            tell(failure, storageFailureText(error));
        }
        if (!outcome.done && stageStart_) {
            // A stage that did not complete leaves no trace: the header shows what it held
            // before the stage began, and the payment stays typed for the next try.
            restoreStageStart();
            outcome.paymentText.reset();
        }
        stageStart_.reset();
        stageLog_.reset();
    }
    // What the command has to say, said over the figures it leaves.
    const std::vector<OrderNotice> notices = std::exchange(heldNotices_, {});
    for (const OrderNotice& notice : notices)
        tell(notice.message, notice.detail);
    return outcome;
}

// The stage's flag and payment before the command and now, for the operation log.
core::LogEntry RentalOrder::stageLogEntry(const QString& command, const QString& flagColumn,
                                          const QString& paymentColumn) const {
    const auto describe = [](const QVariant& flag, const QVariant& payment) {
        const QString state = flag.toString() == QLatin1String("T") ? QStringLiteral("已审核") : QStringLiteral("未审核");
        const text::Decimal amount = payment.value<text::Decimal>();  // a null payment: 0
        return QStringLiteral("%1，收款 %2").arg(state, amount.toFixed(2));
    };
    const dataset::Record now = Query_ZB.currentRecord();
    const int flag = Query_ZB.indexOf(flagColumn);
    const int payment = Query_ZB.indexOf(paymentColumn);
    const QString before = stageStart_ ? describe(stageStart_->values[flag], stageStart_->values[payment]) : QString();
    return {command, number_, before, describe(now.value(flag), now.value(payment))};
}

void RentalOrder::writeLog(const core::LogEntry& entry) {
    const core::LogOperator who = session_.operatorForLog ? session_.operatorForLog() : core::LogOperator{};
    core::writeLog(session_.connection, who, entry, QDateTime(today_(), QTime::currentTime()));
}

// Called before the first change a stage makes to the header.
void RentalOrder::rememberStageStart() {
    if (stageStart_)
        return;
    StageStart start;
    const bool editedRow = Query_ZB.state() != dataset::Dataset::State::Browse && Query_ZB.isModified();
    start.asStored = !editedRow && !Query_ZB.hasPendingUpdates();
    const dataset::Record header = Query_ZB.currentRecord();
    for (int column = 0; column < Query_ZB.columnCount(); ++column)
        start.values.push_back(header.value(column));
    start.unsavedChanges = session_.unsavedChanges;
    stageStart_ = std::move(start);
}

void RentalOrder::restoreStageStart() {
    try {
        if (stageStart_->asStored) {
            // Nothing but the stage had changed the header: it goes back to the stored row.
            if (Query_ZB.state() != dataset::Dataset::State::Browse)
                Query_ZB.cancel();
            Query_ZB.cancelUpdates();
        } else {
            // The operator's own changes stay, to be stored by the next save.
            Query_ZB.edit();
            const dataset::Record header = Query_ZB.currentRecord();
            for (int column = 0; column < int(stageStart_->values.size()); ++column)
                if (header.value(column) != stageStart_->values[column])
                    Query_ZB.field(column).setValue(stageStart_->values[column]);
        }
        session_.unsavedChanges = stageStart_->unsavedChanges;
        RefreshStageButtons(number_);
    } catch (const sql::Error& error) {
        tell(OrderMessage::EngineError, error.message());
    }
}

// The first steps of every confirm: an empty payment counts as 0, the order is saved,
// and the payment must be a number.
std::optional<text::Decimal> RentalOrder::saveAndReadPayment(const OrderForm& form, const QString& payment,
                                                             StageOutcome& outcome) {
    const QString paymentText = payment.isEmpty() ? QStringLiteral("0") : payment;
    outcome.paymentText = paymentText;
    if (!bc(form.orderNumber, form.handler))
        return std::nullopt;
    const std::optional<text::Decimal> amount = text::Decimal::parse(paymentText);
    if (!amount) {
        tell(OrderMessage::PaymentNotANumber, paymentText);
        return std::nullopt;
    }
    if (text::Decimal::hasMoreThanTwoPlaces(paymentText)) {
        tell(OrderMessage::PaymentTooPrecise, paymentText);
        return std::nullopt;
    }
    return amount;
}

bool RentalOrder::hasCustomerAndLines(const OrderForm& form) const {
    if (form.customerName.isEmpty()) {
        tell(OrderMessage::EnterCustomer);
        return false;
    }
    if (form.lineCount < 1) {
        tell(OrderMessage::ChooseProducts);
        return false;
    }
    return true;
}

// A confirm replaces its stage's payment; received and unpaid follow.
void RentalOrder::takePayment(const QString& column, text::Decimal amount) {
    rememberStageStart();
    Query_ZB.edit();
    Query_ZB.field(column).setValue(amount);
    settleMoney();
}

// A cancel takes its stage's payment back out of what was received.
text::Decimal RentalOrder::takePaymentBack(const QString& column) {
    rememberStageStart();
    Query_ZB.edit();
    const text::Decimal amount = Query_ZB.field(column).asDecimal();
    Query_ZB.field(column).setValue(text::Decimal());
    settleMoney();
    return amount;
}

// The return flag decides whether the deposit is still owed: unpaid follows it.
void RentalOrder::setFlag(const QString& flagColumn, const QString& flag) {
    rememberStageStart();
    Query_ZB.edit();
    Query_ZB.field(flagColumn).setValue(flag);
    settleMoney();
}

void RentalOrder::stampToday(const QString& dateColumn) {
    rememberStageStart();
    Query_ZB.edit();
    Query_ZB.field(dateColumn).setValue(today_());
}

// Stores the order with its new stage, payment and date, and moves the stock, all in
// one transaction; a failed stock statement is the command's failure.
void RentalOrder::storeStage(const OrderForm& form, OrderMessage failure, OrderMessage success,
                             StageOutcome& outcome) {
    if (!save(form.orderNumber, form.handler, failure))
        return;
    outcome.done = true;
    RefreshStageButtons(form.orderNumber);
    tell(success);
}

} // namespace orders
