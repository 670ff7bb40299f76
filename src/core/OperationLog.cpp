/*
 * Adds one row to GG_RZ per call. The formatted time, the operator's code and name, this machine's
 * host name and the four entry texts are bound as named parameters on the caller's connection, so
 * the insert belongs to whatever transaction that connection has open.
 */
#include "core/OperationLog.h"

#include "sql/Connection.h"
#include "text/DateText.h"

#include <QSysInfo>

namespace core {

QString computerName() {
    return QSysInfo::machineHostName();
}

void writeLog(sql::Connection& connection, const LogOperator& who, const LogEntry& entry, const QDateTime& when) {
    connection.execute(QStringLiteral("insert into GG_RZ(RQ,CZYBM,CZYMC,JSJ,DZ,DX,QZ,HZ) "
                                      "values (:rq,:bm,:mc,:jsj,:dz,:dx,:qz,:hz)"),
                       {{QStringLiteral("rq"), text::dateTimeText(when)},
                        {QStringLiteral("bm"), who.code},
                        {QStringLiteral("mc"), who.name},
                        {QStringLiteral("jsj"), computerName()},
                        {QStringLiteral("dz"), entry.action},
                        {QStringLiteral("dx"), entry.object},
                        {QStringLiteral("qz"), entry.before},
                        {QStringLiteral("hz"), entry.after}});
}

} // namespace core
