#pragma once

#include "dataset/Dataset.h"
#include "ini/IniFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>

// The receipt ticket: plain text lines from the template PrintFormat/xpjhl.piv (GBK),
// with placeholders filled from the order, framed by the printer's Chinese-mode
// commands and written straight to the receipt printer's port.
namespace orders {

class TicketError : public std::runtime_error {
public:
    explicit TicketError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A ticket line is a few dozen bytes wide and a ticket a few hundred lines long. A
// template that asks for more is a mistake in the template: it is refused with a
// TicketError before anything is written to the port.
inline constexpr int kMaxTicketFieldWidth = 255;        // bytes a placeholder is filled to
inline constexpr int kMaxTicketSectionLines = 1000;     // "Count" of one section
inline constexpr int kMaxTicketBytes = 1024 * 1024;     // the whole ticket

// What the placeholders of one template line read: the order header, the order line
// in question (none when the order has no lines), the operator and the moment of printing.
struct TicketValues {
    dataset::Record header;
    std::optional<dataset::Record> line;
    QString operatorCode;
    QDateTime now;
};

// Fills GBK bytes to a width: alignment "L" puts the value first and cuts at the right,
// any other puts blanks first and cuts at the left. Width 0 (or less) leaves the value
// unchanged. A cut that falls inside a two-byte character blanks that half character.
QByteArray PadField(const QByteArray& value, int width, const QString& alignment);

// One template line with every "[name]" or "[name,width]" replaced, as GBK bytes.
// Replaced values are never scanned again; a "[" without a later "]" leaves the rest
// of the line as it stands; a width that is no whole number leaves the value unpadded.
// Throws TicketError for a width above kMaxTicketFieldWidth.
QByteArray ConverString(const QString& line, const TicketValues& values);

// The whole ticket: FS &, the Title lines (line placeholders from the line at
// currentLine), the Data lines once per order line, the Footer lines (from the
// first line), FS . — every template line ending in CR LF. Throws TicketError, having
// built nothing for the port, when a section's Count is above kMaxTicketSectionLines, a
// width above kMaxTicketFieldWidth or the ticket longer than kMaxTicketBytes.
QByteArray buildTicket(const ini::IniFile& ticketTemplate, const dataset::Record& header,
                       const dataset::Dataset& lines, int currentLine, const QString& operatorCode,
                       const QDateTime& now);

// The device or file of the port setting: "LPT1" is the first USB printer
// (/dev/usb/lp0) when there is one, else the first parallel port (/dev/lp0); any
// other value is a device or file path.
QString ticketPortPath(const QString& portSetting);

// Writes the ticket in one piece to a port that exists: a character device or a regular
// file. Throws TicketError naming the port when it is missing, is something else, or
// cannot be opened or written, with a second paragraph on how to go on: untick the
// ticket option without a receipt printer, or set [xsd] port to its device; a missing
// port is never created.
void writeTicket(const QString& portPath, const QByteArray& ticket);

} // namespace orders
