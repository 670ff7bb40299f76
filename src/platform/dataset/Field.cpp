/*
 * Reads and writes cells of a dataset row. `Record` looks up the cell at its slot in the dataset's
 * per-column stores and converts it according to the column's store kind. `Field` pairs a dataset
 * with a column index and reads through the dataset's current record, so it always follows the row
 * the dataset is on. Writes all go to the dataset's `setFieldValue`. Each reader checks for null
 * first, and any cell that cannot be read as the requested kind throws the `Error` built by
 * `notA`.
 */
#include "dataset/Field.h"

#include "dataset/Dataset.h"
#include "text/DateText.h"

#include <cmath>

namespace dataset {

using detail::Cell;
using detail::StoreKind;

namespace {

// Builds the `Error` thrown whenever a cell cannot be read as the asked kind, naming the column's
// display label, the offending text and the kind wanted.
Error notA(const Column& column, const QString& text, const char* what) {
    return Error(QStringLiteral("字段“%1”的值“%2”不是有效的%3")
                     .arg(column.displayLabel(), text, QString::fromUtf8(what)));
}

} // namespace

// --- Record

int Record::indexOf(const QString& column) const {
    return dataset_->requireIndex(column);
}

bool Record::isNull(int column) const {
    // A negative slot means no row, and the short-circuit keeps the store from being indexed with
    // -1.
    return slot_ < 0 || dataset_->stores_.at(column)->isNull(slot_);
}

QString Record::text(int column) const {
    if (isNull(column))
        return QString();
    return dataset_->stores_[column]->text(slot_);
}

QString Record::displayText(int column) const {
    const Column& c = dataset_->column(column);
    // Nulls, columns without a display format and non-numeric columns all show their plain text.
    if (isNull(column) || c.displayFormat().isEmpty() || !c.isNumeric())
        return text(column);
    // Unlike `decimal()`, unparseable words in a numeric text column are shown as they are instead
    // of throwing.
    if (dataset_->kindOf(column) == StoreKind::Text) {
        // A number column holding words keeps them.
        const auto parsed = text::Decimal::parse(text(column));
        return parsed ? parsed->format(c.displayFormat()) : text(column);
    }
    return decimal(column).format(c.displayFormat());
}

text::Decimal Record::decimal(int column) const {
    if (isNull(column))
        return text::Decimal();
    const Cell cell = dataset_->stores_[column]->get(slot_);
    switch (dataset_->kindOf(column)) {
    // Decimal stores hold cents, so 1250 reads as 12.50.
    case StoreKind::Decimal:
        return text::Decimal::fromCents(std::get<qint64>(cell));
    case StoreKind::Integer:
        return text::Decimal::fromInt(std::get<qint64>(cell));
    case StoreKind::Float:
        return text::Decimal::fromDouble(std::get<double>(cell));
    case StoreKind::Text: {
        const QString value = std::get<QString>(cell).trimmed();
        // Blank text reads as an empty `Decimal`, not as an error.
        if (value.isEmpty())
            return text::Decimal();
        if (const auto parsed = text::Decimal::parse(value))
            return *parsed;
        break;
    }
    case StoreKind::Temporal:
        break;
    }
    // Reached for temporal cells and for text that does not parse as a number.
    throw notA(dataset_->column(column), text(column), "数值");
}

double Record::toDouble(int column) const {
    if (isNull(column))
        return 0;
    const Cell cell = dataset_->stores_[column]->get(slot_);
    switch (dataset_->kindOf(column)) {
    case StoreKind::Float:
        return std::get<double>(cell);
    case StoreKind::Integer:
        return double(std::get<qint64>(cell));
    case StoreKind::Text: {
        const QString value = std::get<QString>(cell).trimmed();
        // `ok` starts true only for blank text, which then reads as 0 without parsing: "  " gives
        // 0, while "abc" throws.
        bool ok = value.isEmpty();
        const double number = ok ? 0 : value.toDouble(&ok);
        if (ok)
            return number;
        throw notA(dataset_->column(column), value, "数值");
    }
    // Decimal cells convert through `decimal()`, and temporal cells end in its throw.
    default:
        return decimal(column).toDouble();
    }
}

qint64 Record::toInteger(int column) const {
    if (isNull(column))
        return 0;
    const Cell cell = dataset_->stores_[column]->get(slot_);
    switch (dataset_->kindOf(column)) {
    case StoreKind::Integer:
        return std::get<qint64>(cell);
    case StoreKind::Float:
        // `llround` rounds half away from zero: 2.5 gives 3, -2.5 gives -3.
        return std::llround(std::get<double>(cell));
    case StoreKind::Text: {
        const QString value = std::get<QString>(cell).trimmed();
        bool ok = value.isEmpty();
        // Text must be a whole number: "1.5" fails `toLongLong` and throws instead of rounding.
        const qint64 number = ok ? 0 : value.toLongLong(&ok);
        if (ok)
            return number;
        throw notA(dataset_->column(column), value, "整数");
    }
    default:
        return std::llround(decimal(column).toDouble());
    }
}

QDateTime Record::dateTime(int column) const {
    if (isNull(column))
        return QDateTime();
    const Cell cell = dataset_->stores_[column]->get(slot_);
    switch (dataset_->kindOf(column)) {
    case StoreKind::Temporal:
        // Temporal cells hold a count of seconds.
        return detail::dateTimeOfSeconds(std::get<qint64>(cell));
    case StoreKind::Text:
        if (const auto parsed = text::parseDateTime(std::get<QString>(cell)))
            return *parsed;
        break;
    // Numeric kinds cannot be read as dates and fall through to the throw.
    default:
        break;
    }
    throw notA(dataset_->column(column), text(column), "日期");
}

QDate Record::date(int column) const {
    // A null cell gives an invalid date, and unreadable text throws through `dateTime()`.
    return dateTime(column).date();
}

namespace {

// Shared by `value()` and `valueBeforeEditing()`; an empty cell maps to a null `QVariant`.
QVariant valueOfCell(StoreKind kind, const Cell& cell) {
    if (std::holds_alternative<std::monostate>(cell))
        return QVariant();
    switch (kind) {
    case StoreKind::Text:
        return std::get<QString>(cell);
    case StoreKind::Decimal:
        return QVariant::fromValue(text::Decimal::fromCents(std::get<qint64>(cell)));
    case StoreKind::Integer:
        return std::get<qint64>(cell);
    case StoreKind::Float:
        return std::get<double>(cell);
    case StoreKind::Temporal: {
        const qint64 seconds = std::get<qint64>(cell);
        // A whole number of days is returned as a `QDate`: 2460000 × 86400 seconds gives Julian
        // day 2460000.
        if (seconds % 86400 == 0)
            return QDate::fromJulianDay(seconds / 86400);  // no QDateTime: no time-zone lookup per value
        return detail::dateTimeOfSeconds(seconds);
    }
    }
    return QVariant();
}

} // namespace

QVariant Record::value(int column) const {
    if (isNull(column))
        return QVariant();
    return valueOfCell(dataset_->kindOf(column), dataset_->stores_[column]->get(slot_));
}

// --- Field

const Column& Field::column() const {
    return dataset_->column(column_);
}

const QString& Field::name() const {
    return column().name();
}

Record Field::record() const {
    // Every reading accessor below passes through here, so each checks the dataset is open before
    // taking its current record.
    dataset_->requireOpen();
    return dataset_->currentRecord();
}

bool Field::isNull() const { return record().isNull(column_); }
QString Field::asString() const { return record().text(column_); }
text::Decimal Field::asDecimal() const { return record().decimal(column_); }
double Field::asFloat() const { return record().toDouble(column_); }
qint64 Field::asInteger() const { return record().toInteger(column_); }
QDate Field::asDate() const { return record().date(column_); }
QDateTime Field::asDateTime() const { return record().dateTime(column_); }
QVariant Field::value() const { return record().value(column_); }

QVariant Field::valueBeforeEditing() const {
    // Outside edit state, or when no row was captured on entering edit, an inserted row gives null
    // and any other state gives the current value.
    if (dataset_->state() != Dataset::State::Edit || dataset_->editBefore_.empty())
        return dataset_->state() == Dataset::State::Insert ? QVariant() : value();
    // Reads the cell saved for this column when editing began, not the live record.
    return valueOfCell(dataset_->kindOf(column_), dataset_->editBefore_[column_]);
}
QString Field::displayText() const { return record().displayText(column_); }

// Every `setValue` overload and `clear()` end in `setFieldValue`, which does the state checks and
// the conversion.
void Field::setValue(const QVariant& value) {
    dataset_->setFieldValue(column_, value);
}

void Field::setValue(const QString& text) {
    setValue(QVariant(text));
}

void Field::setValue(text::Decimal value) {
    setValue(QVariant::fromValue(value));
}

void Field::setValue(const QDate& date) {
    setValue(QVariant(date));
}

void Field::clear() {
    dataset_->setFieldValue(column_, QVariant());
}

} // namespace dataset
