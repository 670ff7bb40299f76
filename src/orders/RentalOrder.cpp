// The current rental order: numbering, loading, saving and deletion.

#include "orders/RentalOrder.h"

#include "orders/Availability.h"
#include "orders/OrderArithmetic.h"
#include "orders/OrderNumber.h"
#include "sql/Dialect.h"
#include "sql/Query.h"
#include "sql/Transaction.h"

namespace orders {

namespace {

const QString kNotConfirmed = QStringLiteral("F");

} // namespace

RentalOrder::RentalOrder(OrderSession session, Clock today)
    : session_(std::move(session)), today_(std::move(today)) {
    for (dataset::Dataset* ds : {&Query_ZB, &Query_MX}) {
        ds->setConnection(&session_.connection);
        ds->setUpdateMode(dataset::Dataset::UpdateMode::Batch);
    }
    installEvents();
}

void RentalOrder::tell(OrderMessage message, const QString& detail) const {
    if (holdingNotices_)
        heldNotices_.push_back({message, detail});
    else if (tell_)
        tell_({message, detail});
}

QString RentalOrder::storageFailureText(const sql::Error& error) const {
    return sql::storageFailureText(error, session_.connection.filePath());
}

// --- numbering

std::optional<QString> RentalOrder::NewOrderNumber() {
    const QString login = session_.loginName();
    try {
        sql::Query employee(session_.connection, QStringLiteral("select * from bm_yg where dlmc=") + sql::quoted(login));
        if (!employee.next()) {
            tell(OrderMessage::LoginWithoutEmployee, login);
            return std::nullopt;
        }
        const QString code = employee.value(employee.indexOf(QStringLiteral("BM"))).toString();
        if (!core::isOrderNumberingCode(code)) {
            tell(OrderMessage::EmployeeCodeLength, code);
            return std::nullopt;
        }
        // Only numbers of exactly this prefix and five digits belong to the employee: with
        // codes of different lengths, "01" must not see the numbers of "011", and a number
        // typed by hand with letters at its end is no running number.
        const QString prefix = orderNumberPrefix(today_(), code);
        const QString last = lastRunningNumber(session_.connection, prefix);
        const QString number = nextOrderNumber(last, prefix);
        if (number.isEmpty()) {
            tell(OrderMessage::NumbersUsedUp);
            return std::nullopt;
        }
        return number;
    } catch (const sql::Error& error) {
        tell(OrderMessage::EngineError, error.message());
        return std::nullopt;
    }
}

// --- loading

void RentalOrder::OpenOrder(const QString& number) {
    if (number.isEmpty())
        return;
    number_ = number;
    try {
        Query_MX.setCommandText(QStringLiteral("select * from xsd_mx where id=") + sql::quoted(number));
        Query_MX.open();
        // A product's name and unit are twice as wide as the line's copies: the copy keeps
        // what fits.
        for (const char* copied : {"SPMC", "DW"})
            Query_MX.column(QLatin1String(copied)).setOverlongText(dataset::OverlongText::Cut);
        Query_ZB.setCommandText(QStringLiteral("select * from xsd_zb where id=") + sql::quoted(number));
        Query_ZB.open();
        const bool stored = !Query_ZB.isEmpty();
        Query_ZB.edit();  // an empty header begins a new row
        if (!stored)
            beginFreshHeader();
        RefreshStageButtons(number);
    } catch (const sql::Error&) {
        // A number that cannot be loaded leaves what was read; the window goes on showing it.
        if (!isOpen())
            applyStageControls(noOrderControls());
    }
}

void RentalOrder::beginFreshHeader() {
    const QDate today = today_();
    Query_ZB.field(QStringLiteral("RQ")).setValue(today);
    Query_ZB.field(QStringLiteral("ZJRQ")).setValue(today);
    Query_ZB.field(QStringLiteral("GHRQ")).setValue(today.addDays(1));
    Query_ZB.field(QStringLiteral("SH")).setValue(QStringLiteral("F"));
    // A new order owes nothing yet, and shows it.
    for (const char* sum : {"YSYJ", "YSZJ", "YS"})
        Query_ZB.field(QLatin1String(sum)).setValue(text::Decimal());
    settleMoney();
}

// --- saving

bool RentalOrder::bc(const QString& number, const QString& handler) {
    return save(number, handler);
}

bool RentalOrder::save(const QString& number, const QString& handler, std::optional<OrderMessage> stockFailure) {
    try {
        if (!quantitiesValid())
            return false;
        if (!linesWithinStock()) {
            tell(OrderMessage::StockTooLow);
            return false;
        }
        Query_ZB.edit();
        Query_ZB.field(QStringLiteral("ID")).setValue(number);
        Query_ZB.field(QStringLiteral("JBR")).setValue(handler);
        settleMoney();
        Query_ZB.post();
    } catch (const sql::Error& error) {
        tell(OrderMessage::SaveFailed, storageFailureText(error));
        return false;
    }

    bool movingStock = false;
    try {
        writeOrder(number, movingStock);
    } catch (const sql::Error& error) {
        tell(movingStock && stockFailure ? *stockFailure : OrderMessage::SaveFailed, storageFailureText(error));
        return false;
    }
    return true;
}

// Header, lines and the stock movement that goes with a change of the stage are
// stored together or not at all. The datasets forget their pending changes only after
// the commit, so a failed write leaves them pending in memory, and whichever write
// stores the new stage later moves the stock with it.
void RentalOrder::writeOrder(const QString& number, bool& movingStock) {
    sql::Connection& connection = session_.connection;
    {
        sql::Transaction transaction(connection);
        const StageFlags stored = storedFlags(number);
        Query_ZB.writeUpdates();
        Query_MX.writeUpdates();
        const StageFlags now = flagsInMemory();
        const QString statement = stockStatementFor(stored.sh, stored.qx, now.sh, now.qx);
        if (!statement.isEmpty()) {
            movingStock = true;
            connection.execute(statement + sql::quoted(number));
            movingStock = false;
        }
        if (stageLog_)
            writeLog(*stageLog_);
        transaction.commit();
    }
    Query_ZB.commitUpdates();
    Query_MX.commitUpdates();
    session_.unsavedChanges = false;
    // What was stored may be a stage a failed command left in memory: the commands and
    // the line lock follow the stored stage.
    RefreshStageButtons(number);
}

// A quantity left empty, 0 or below zero would lend nothing out while charging the
// line's deposit, move stock the wrong way, or empty the product's counters: the line is
// refused before anything is stored, and the cursor stays on it.
bool RentalOrder::quantitiesValid() {
    dataset::ControlsDisabled quiet(Query_MX);
    for (Query_MX.first(); !Query_MX.eof(); Query_MX.next()) {
        const dataset::Field quantity = Query_MX.field(QStringLiteral("SL"));
        if (quantity.isNull() || quantity.asDecimal() <= text::Decimal()) {
            tell(OrderMessage::QuantityInvalid);
            return false;
        }
    }
    return true;
}

// Leaves the cursor on the first line whose quantity exceeds its stock snapshot, or
// after the last line.
bool RentalOrder::linesWithinStock() {
    dataset::ControlsDisabled quiet(Query_MX);
    for (Query_MX.first(); !Query_MX.eof(); Query_MX.next()) {
        if (Query_MX.field(QStringLiteral("SL")).asDecimal() > Query_MX.field(QStringLiteral("KCSL")).asDecimal())
            return false;
    }
    return true;
}

bool RentalOrder::SaveCommand(const OrderForm& form) {
    if (!hasNameAndLines(form))
        return false;
    if (!bc(form.orderNumber, form.handler))
        return false;
    tell(OrderMessage::Saved);
    return true;
}

bool RentalOrder::hasNameAndLines(const OrderForm& form) const {
    if (form.customerName.isEmpty()) {
        tell(OrderMessage::EnterCustomerName);
        return false;
    }
    if (form.lineCount < 1) {
        tell(OrderMessage::ChooseProducts);
        return false;
    }
    return true;
}

bool RentalOrder::hasUnsavedWork() const {
    return session_.unsavedChanges || hasUnsavedEdits();
}

bool RentalOrder::hasUnsavedEdits() const {
    if (!isOpen())
        return false;
    using State = dataset::Dataset::State;
    // A new header holds the dates it was begun with: it counts once a customer is typed.
    const bool newHeader = Query_ZB.state() == State::Insert;
    const bool typedCustomer = !Query_ZB.currentRecord().text(QStringLiteral("KHMC")).isEmpty();
    const bool headerChanged = Query_ZB.state() == State::Edit && Query_ZB.isModified();
    const bool lineInEdit = Query_MX.isOpen() && Query_MX.state() != State::Browse && Query_MX.isModified();
    return Query_MX.hasPendingUpdates() || lineInEdit || headerChanged || (newHeader && typedCustomer);
}

StoreOutcome RentalOrder::StoreOnClose(const OrderForm& form) {
    if (!isOpen())
        return StoreOutcome::Failed;
    // The answer Yes stores only what the save button would store.
    if (!hasNameAndLines(form) || !quantitiesValid())
        return StoreOutcome::Refused;
    if (!linesWithinStock()) {
        tell(OrderMessage::StockTooLow);
        return StoreOutcome::Refused;
    }
    return bc(form.orderNumber, form.handler) ? StoreOutcome::Stored : StoreOutcome::Failed;
}

bool RentalOrder::PrintCommand(const OrderForm& form, const std::function<report::PrintOutcome()>& printDocument) {
    if (!hasCustomerAndLines(form))
        return false;
    if (!printingForRentalConfirm_ && !bc(form.orderNumber, form.handler))
        return false;
    const report::PrintOutcome outcome = printDocument();
    if (outcome == report::PrintOutcome::Failed)
        return false;
    if (outcome == report::PrintOutcome::Printed)
        tell(OrderMessage::Printed);
    return true;
}

// --- deletion

core::LogEntry RentalOrder::deletionLogEntry(const QString& number) const {
    const dataset::Record header = Query_ZB.currentRecord();
    const Settlement money = settlement();
    return {QStringLiteral("删除单据"), number,
            QStringLiteral("客户 %1，应收 %2，已收 %3，%4 行明细")
                .arg(header.text(QStringLiteral("KHMC")), header.decimal(QStringLiteral("YS")).toFixed(2),
                     money.received.toFixed(2))
                .arg(Query_MX.recordCount()),
            QString()};
}

bool RentalOrder::DeleteOrder(const QString& number) {
    if (!isOpen() || !mayUndo(QStringLiteral("删除单据")))
        return false;
    // The stored stage counts too: a rental cancelled in memory but not stored still
    // has its items out.
    const bool itemsOut = Query_ZB.field(QStringLiteral("SH")).asString() == QLatin1String("T")
                       || controls_.stage == Stage::Rented || controls_.stage == Stage::Returned;
    if (itemsOut) {
        tell(OrderMessage::CannotDelete);
        return false;
    }
    sql::Connection& connection = session_.connection;
    try {
        sql::Transaction transaction(connection);
        connection.execute(QStringLiteral("delete from xsd_zb where id=") + sql::quoted(number));
        connection.execute(QStringLiteral("delete from xsd_mx where id=") + sql::quoted(number));
        writeLog(deletionLogEntry(number));
        transaction.commit();
    } catch (const sql::Error& error) {
        const QString storage = storageFailureText(error);
        tell(OrderMessage::EngineError, storage.isEmpty() ? error.message() : storage);
        return false;
    }
    tell(OrderMessage::Deleted);
    Query_ZB.close();
    Query_MX.close();
    number_.clear();
    session_.unsavedChanges = false;  // nothing is left to save
    applyStageControls(noOrderControls());
    return true;
}

// --- overdue

OverdueHint RentalOrder::overdue() const {
    OverdueHint hint;
    if (!isOpen() || controls_.stage != Stage::Rented)
        return hint;
    hint.days = overdueDays(Query_ZB.currentRecord().value(QStringLiteral("GHRQ")).toDate(), today_());
    if (hint.days == 0)
        return hint;
    const text::Decimal days = text::Decimal::fromInt(hint.days);
    for (int row = 0; row < Query_MX.recordCount(); ++row) {
        const dataset::Record line = Query_MX.record(row);
        hint.lateRent += lineRent(line.decimal(QStringLiteral("SL")), line.decimal(QStringLiteral("ZJ")), days);
    }
    return hint;
}

OrderDemand RentalOrder::demand() const {
    OrderDemand demand;
    if (!isOpen())
        return demand;
    const dataset::Record header = Query_ZB.currentRecord();
    demand.order = number_;
    demand.pickUp = header.value(QStringLiteral("ZJRQ")).toDate();
    demand.returnDate = header.value(QStringLiteral("GHRQ")).toDate();
    demand.holdsNothing = controls_.stage == Stage::Returned;
    for (int row = 0; row < Query_MX.recordCount(); ++row) {
        const dataset::Record line = Query_MX.record(row);
        const QString product = line.text(QStringLiteral("SPBM"));
        if (!product.isEmpty())
            demand.quantities[product] += line.decimal(QStringLiteral("SL"));
    }
    return demand;
}

// --- stage controls

StageControls RentalOrder::RefreshStageButtons(const QString& number) {
    const StageFlags stored = storedFlags(number);
    applyStageControls(stageControlsFor(stored.yysh, stored.sh, stored.qx));
    return controls_;
}

// The flags as stored; null ones (and those of an order not stored) read as "F" and
// are not written back.
RentalOrder::StageFlags RentalOrder::storedFlags(const QString& number) {
    sql::Query stored(session_.connection, QStringLiteral("select * from xsd_zb where id=") + sql::quoted(number));
    const bool found = stored.next();
    auto flag = [&](const char* column) {
        const QVariant value = found ? stored.value(stored.indexOf(QLatin1String(column))) : QVariant();
        return value.isNull() ? kNotConfirmed : value.toString();
    };
    return {flag("YYSH"), flag("SH"), flag("QX")};
}

RentalOrder::StageFlags RentalOrder::flagsInMemory() {
    auto flag = [&](const char* column) {
        const dataset::Field field = Query_ZB.field(QLatin1String(column));
        return field.isNull() ? kNotConfirmed : field.asString();
    };
    return {flag("YYSH"), flag("SH"), flag("QX")};
}

void RentalOrder::applyStageControls(const StageControls& controls) {
    controls_ = controls;
    for (int i = 0; i < kStageCommandCount; ++i)
        if (controls.commands[i] != Switch::Unchanged)
            enabled_[i] = controls.commands[i] == Switch::On;
}

} // namespace orders
