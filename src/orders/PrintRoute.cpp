/*
 * Prints the receipt ticket of the open rental order: it loads the ticket template from the
 * program's PrintFormat folder as a GBK INI file, builds the ticket bytes from the order header
 * record and the current detail row, and writes them to the ticket port from the settings.
 */
#include "orders/PrintRoute.h"

#include "core/DataModule.h"
#include "ini/IniFile.h"
#include "orders/RentalOrder.h"
#include "orders/Ticket.h"

#include <QFileInfo>

namespace orders {

QString ticketTemplatePath(const core::TDM_CS& dm) {
    return dm.programPath(QStringLiteral("PrintFormat/xpjhl.piv"));
}

QString missingTicketTemplateText(const QString& path) {
    return QStringLiteral("打印格式文件") + path + QStringLiteral("不存在！");
}

void printTicket(core::TDM_CS& dm, const RentalOrder& order, const QDateTime& now) {
    const QString path = ticketTemplatePath(dm);
    // A missing file or a directory at that path stops before any parsing, with the operator's
    // warning text.
    if (!QFileInfo(path).isFile())
        throw TicketError(missingTicketTemplateText(path));
    const ini::IniFile ticketTemplate(path, ini::IniFile::Encoding::Gbk);
    // Passing the detail dataset together with its current row gives the builder the line under
    // the cursor.
    const QByteArray ticket = buildTicket(ticketTemplate, order.Query_ZB.currentRecord(), order.Query_MX,
                                          order.Query_MX.row(), dm.OperatorCode, now);
    writeTicket(ticketPortPath(dm.settings().ticketPort()), ticket);
}

} // namespace orders
