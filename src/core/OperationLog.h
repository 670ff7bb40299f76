#pragma once

#include <QDateTime>
#include <QString>

namespace sql {
class Connection;
}

// The operation log GG_RZ: who took or gave back money, moved stock or changed rights,
// when and at which computer. Each entry is written in the transaction of the action it
// records, so a stored action always has its entry and a failed one has none. The
// program only ever adds entries.
namespace core {

inline const QString kOperationLogTable = QStringLiteral("GG_RZ");

// Who acts: the operator's employee code and name.
struct LogOperator {
    QString code;
    QString name;
};

struct LogEntry {
    QString action;  // "出租审核", "删除单据", …
    QString object;  // the order number, product code or employee code
    QString before;  // the values before, as "name value" pairs
    QString after;   // the values after
};

// Adds the entry, stamped with the time and this computer's name. Throws sql::Error.
void writeLog(sql::Connection& connection, const LogOperator& who, const LogEntry& entry,
              const QDateTime& when = QDateTime::currentDateTime());

// This computer's name, as entries carry it.
QString computerName();

} // namespace core
