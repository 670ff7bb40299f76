/*
 * Wraps prepared SQLite statements in the order callers use them: prepareSingle compiles one
 * statement, bindParams fills its named parameters, checkAllParamsUsed rejects values no statement
 * took, and stepStatement advances it. Each engine failure becomes an sql::Error with the engine's
 * message and extended code, which Error.cpp can classify.
 */
#include "sql/Statement.h"

#include "text/DateText.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <sqlite3.h>

namespace sql {
namespace {

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is freed on return.
// The explicit byte length keeps any embedded NUL.
int bindText(sqlite3_stmt* statement, int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Returns the engine's result code. A null variant binds NULL whatever its type.
int bindValue(sqlite3_stmt* statement, int index, const QVariant& value) {
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QDate:  // dates are bound in their stored form, so they compare with stored dates
        return bindText(statement, index, text::shortDateText(value.toDate()));
    case QMetaType::QDateTime:
        return bindText(statement, index, text::storedDateText(value.toDateTime()));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    default:  // text is data: bound exactly as given, even when it looks like a date
        return bindText(statement, index, value.toString());
    }
}

} // namespace

QString engineMessage(sqlite3* db) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
}

// A null handle gives code 0, which storageFailureOf treats as no storage failure.
Error engineError(sqlite3* db) {
    return Error(engineMessage(db), db ? sqlite3_extended_errcode(db) : 0);
}

// The caller owns the returned statement and must finalize it. It is finalized here only when
// extra text is refused.
sqlite3_stmt* prepareSingle(sqlite3* db, const QString& sqliteText) {
    const QByteArray utf8 = sqliteText.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &statement, &tail) != SQLITE_OK)
        throw engineError(db);
    // The engine reports success without a statement when the text holds no statement at all.
    if (!statement)
        throw Error(QStringLiteral("语句为空"));
    const QString rest = QString::fromUtf8(tail, utf8.constData() + utf8.size() - tail).trimmed();
    // Text after the first statement must be blank or a lone ";", so "SELECT 1; SELECT 2" is
    // refused.
    if (!rest.isEmpty() && rest != QLatin1String(";")) {
        sqlite3_finalize(statement);
        throw Error(QStringLiteral("一次只能执行一条语句：%1").arg(rest));
    }
    return statement;
}

// Parameter indexes start at 1. A repeated name shares one index, so it is bound once.
QSet<QString> bindParams(sqlite3* db, sqlite3_stmt* statement, const Params& params) {
    QSet<QString> used;
    const int count = sqlite3_bind_parameter_count(statement);
    for (int index = 1; index <= count; ++index) {
        const char* rawName = sqlite3_bind_parameter_name(statement, index);
        // The engine's name keeps its prefix, and mid(1) drops it: ":amount" becomes "amount". A
        // positional "?" has no name, so it fails as a missing value.
        const QString name = rawName ? QString::fromUtf8(rawName).mid(1) : QString();
        // When several given names match, the first one in params wins.
        const auto given = std::find_if(params.cbegin(), params.cend(), [&](const auto& param) {
            return param.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (name.isEmpty() || given == params.cend())
            throw Error(QStringLiteral("参数 :%1 没有给出值").arg(name));
        if (bindValue(statement, index, given->second) != SQLITE_OK)
            throw engineError(db);
        used.insert(name.toLower());
    }
    return used;
}

// Compared in lower case against the names bindParams returned, which a caller may gather over
// several statements.
void checkAllParamsUsed(const Params& params, const QSet<QString>& used) {
    for (const auto& param : params) {
        if (!used.contains(param.first.toLower()))
            throw Error(QStringLiteral("语句中没有参数 :%1").arg(param.first));
    }
}

// Busy, constraint and storage failures all leave as an sql::Error.
bool stepStatement(sqlite3* db, sqlite3_stmt* statement) {
    switch (sqlite3_step(statement)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        throw engineError(db);
    }
}

} // namespace sql
