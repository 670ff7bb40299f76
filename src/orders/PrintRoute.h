#pragma once

#include <QDateTime>
#include <QString>

namespace core {
class TDM_CS;
}

// The receipt ticket of the order window, written to the ticket printer's port; the page
// report goes through the print formats (core/TemplatePrint.h).
namespace orders {

class RentalOrder;

// The document code of the rental order in the print formats.
inline const QString kOrderDocument = QStringLiteral("xsd");

// PrintFormat/xpjhl.piv below the program directory.
QString ticketTemplatePath(const core::TDM_CS& dm);
// The warning when the ticket option is ticked without the template file.
QString missingTicketTemplateText(const QString& path);

// The ticket of the open order, from the template file (GBK), written to the port of
// the settings ([xsd] port, "LPT1" by default). Title lines read the line under the
// cursor. Throws TicketError with the operator's message when the template is missing,
// a width is no whole number or the port cannot be written.
void printTicket(core::TDM_CS& dm, const RentalOrder& order, const QDateTime& now);

} // namespace orders
