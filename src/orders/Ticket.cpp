/*
 * Turns a ticket template into GBK bytes and sends them to the printer port. buildTicket first
 * checks each section's Count, then adds the Title, Data and Footer lines through appendSection.
 * Each line goes through ConverString, which swaps every bracketed placeholder for its
 * replacement, a value from placeholderValue padded by PadField. Limits on width, count and total
 * size throw TicketError before any byte leaves this file. ticketPortPath picks the device, and
 * writeTicket writes only to a port that already exists.
 */
#include "orders/Ticket.h"

#include "text/DateText.h"
#include "text/Gbk.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace orders {
namespace {

const QByteArray kChineseModeOn("\x1C\x26");
const QByteArray kChineseModeOff("\x1C\x2E");
const QByteArray kLineEnd("\r\n");

// rightAligned picks PadField's alignment: true gives "R", blanks first; false gives "L", value
// first.
struct Placeholder {
    QString text;
    bool rightAligned = false;
};

// Any byte from 0x81 up starts a two-byte character, so the scans below step over two bytes at a
// time from it.
bool isLeadByte(char byte) {
    return static_cast<unsigned char>(byte) >= 0x81;
}

// Where each character of GBK bytes starts.
QList<bool> characterStarts(const QByteArray& bytes) {
    QList<bool> starts(bytes.size(), false);
    // The loop jumps over the second byte of each pair, so that byte stays false; a lead byte in
    // last place just ends the loop.
    for (qsizetype i = 0; i < bytes.size(); i += isLeadByte(bytes[i]) ? 2 : 1)
        starts[i] = true;
    return starts;
}

// An order with no lines, or a currentLine out of range, gives an empty text for every line
// placeholder.
QString lineText(const TicketValues& values, const char* column) {
    return values.line ? values.line->text(QLatin1String(column)) : QString();
}

QString amount(const std::optional<dataset::Record>& record, const char* column) {
    return (record ? record->decimal(QLatin1String(column)) : text::Decimal()).toFixed(2);
}


const QStringList kReservedNames = {QStringLiteral("khbm"), QStringLiteral("dj"), QStringLiteral("je"),
                                    QStringLiteral("zje"), QStringLiteral("QK")};

// The placeholder table. The five reserved names stand for columns the order tables
// do not have: they print an empty text.
std::optional<Placeholder> placeholderValue(const QString& name, const TicketValues& values) {
    const std::optional<dataset::Record> header = values.header;
    // Names match case-sensitively, so "[ID]" is not "[id]": it finds no entry and prints as the
    // name itself.
    if (name == QLatin1String("id")) return Placeholder{values.header.text(QStringLiteral("ID"))};
    if (name == QLatin1String("now")) return Placeholder{text::dateTimeText(values.now)};
    if (name == QLatin1String("czybm")) return Placeholder{values.operatorCode};
    if (name == QLatin1String("khmc")) return Placeholder{values.header.text(QStringLiteral("KHMC"))};
    if (name == QLatin1String("spbm")) return Placeholder{lineText(values, "SPBM")};
    if (name == QLatin1String("spmc")) return Placeholder{lineText(values, "SPMC")};
    if (name == QLatin1String("bz")) return Placeholder{lineText(values, "BZ")};
    if (name == QLatin1String("qx")) return Placeholder{values.header.text(QStringLiteral("QX"))};
    // A quantity from a missing line prints a default Decimal; quantity and payment are
    // right-aligned so their digits line up in a padded column.
    if (name == QLatin1String("sl"))
        return Placeholder{(values.line ? values.line->decimal(QStringLiteral("SL")) : text::Decimal()).toString(), true};
    if (name == QLatin1String("ss")) return Placeholder{amount(header, "SS"), true};
    // Reserved names give an empty Placeholder, which pads to blanks; a name found nowhere returns
    // nullopt instead.
    if (kReservedNames.contains(name)) return Placeholder{};
    return std::nullopt;
}

QString trimmedOfControls(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    // Anything up to and including a space is cut from both ends, so tabs and other control
    // characters go too.
    while (first < last && text[first] <= QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] <= QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// The value of an ASCII digit in the base; -1 when it is none.
int digitValue(QChar c, int base) {
    // Lowering the case lets "A"–"F" count in hexadecimal; a letter worth at least the base, such
    // as "g" in base 16, gives -1.
    const char16_t code = c.toLower().unicode();
    int digit = -1;
    if (code >= u'0' && code <= u'9')
        digit = code - u'0';
    else if (code >= u'a' && code <= u'z')
        digit = code - u'a' + 10;
    return digit < base ? digit : -1;
}

// Whether the text is a whole number above the limit, however many digits it has: plain
// digits, or hexadecimal digits after "0x" where hexadecimal is allowed, with or without
// a plus sign. Any other text (a minus sign, a fraction, letters) is not.
bool wholeNumberAbove(QString text, int limit, bool hexadecimal) {
    text = text.trimmed();
    int base = 10;
    if (hexadecimal && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text = text.mid(2);
    }
    if (text.startsWith(QLatin1Char('+')))
        text = text.mid(1);
    if (text.isEmpty())
        return false;
    qint64 value = 0;
    for (const QChar c : text) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            return false;
        // The clamp at limit+1 keeps any digit count from overflowing: "99999999999" against 255
        // stops at 256, which is still above the limit.
        value = std::min<qint64>(value * base + digit, qint64(limit) + 1);
    }
    return value > limit;
}

// A width that is no whole number leaves the value unpadded.
QByteArray replacement(const QString& placeholderText, const TicketValues& values) {
    const QString inner = trimmedOfControls(placeholderText);
    const qsizetype comma = inner.indexOf(QLatin1Char(','));
    const QString name = comma < 0 ? inner : inner.left(comma).trimmed();
    const QString widthText = comma < 0 ? QString() : inner.mid(comma + 1).trimmed();
    // toInt gives 0 for a width past int's range, so wholeNumberAbove also checks the text; a
    // negative width such as "-5" passes and stays unpadded.
    const int width = widthText.toInt();
    if (width > kMaxTicketFieldWidth || wholeNumberAbove(widthText, kMaxTicketFieldWidth, false))
        throw TicketError(QStringLiteral("打印格式文件中“[%1]”的宽度超过 %2 字节，小票没有打印。")
                              .arg(inner)
                              .arg(kMaxTicketFieldWidth));
    const std::optional<Placeholder> value = placeholderValue(name, values);
    if (!value)
        return text::toGbk(name);
    return PadField(text::toGbk(value->text), width,
                    value->rightAligned ? QStringLiteral("R") : QStringLiteral("L"));
}

const QString kCountKey = QStringLiteral("Count");

void checkSectionCounts(const ini::IniFile& ticketTemplate, const QStringList& sections) {
    for (const QString& section : sections) {
        // Count is checked both as integer() reads it and as text, in decimal or after "0x", so a
        // huge count is refused whichever way it is written.
        const QString count = ticketTemplate.value(section, kCountKey);
        if (ticketTemplate.integer(section, kCountKey) > kMaxTicketSectionLines
            || wholeNumberAbove(count, kMaxTicketSectionLines, true))
            throw TicketError(QStringLiteral("打印格式文件中 [%1] 节的行数 %2 超过 %3 行，小票没有打印。")
                                  .arg(section, count)
                                  .arg(kMaxTicketSectionLines));
    }
}

void appendSection(QByteArray& ticket, const ini::IniFile& ticketTemplate, const QString& section,
                   QChar keyLetter, const TicketValues& values) {
    // Keys are the letter plus an index from 0, such as T0, T1 and so on; a Count of 0 or less
    // adds no lines.
    const int count = ticketTemplate.integer(section, kCountKey);
    for (int i = 0; i < count; ++i) {
        ticket += ConverString(ticketTemplate.value(section, keyLetter + QString::number(i)), values);
        ticket += kLineEnd;
        // The size is checked after every line, so a runaway template stops near the limit rather
        // than after all its lines.
        if (ticket.size() > kMaxTicketBytes)
            throw TicketError(QStringLiteral("小票超过 %1 字节，没有打印，请检查打印格式文件。").arg(kMaxTicketBytes));
    }
}

// A port that cannot be written: why, then how to go on with or without the printer.
TicketError portFailure(const QString& failure) {
    return TicketError(failure
                       + QStringLiteral("\n没有接小票打印机时，请在出租、归还单中取消“使用小票打印格式”；接了小票打印机时，"
                                        "请在 Default.ini 的 [xsd] 一节中把 port 设为它的设备（见使用手册“小票打印机”一节）。"));
}

} // namespace

QByteArray PadField(const QByteArray& value, int width, const QString& alignment) {
    if (width <= 0)
        return value;
    const QByteArray blanks(width, ' ');
    if (alignment == QLatin1String("L")) {
        // The blanks make filled at least width long, and the character starts are found before
        // the cut. Example: "A" and a two-byte character at width 2 gives starts [T,T,F,…], and
        // starts[2] is false, so the kept lead byte becomes a blank: "A ".
        QByteArray filled = (value + blanks);
        const QList<bool> starts = characterStarts(filled);
        filled.truncate(width);
        if (!starts.value(width, true))  // the last kept byte is the first half of a character
            filled[width - 1] = ' ';
        return filled;
    }
    // A value longer than width loses bytes on the left. Example: a two-byte character then "B" at
    // width 2 gives from = 3, the second half of that character, which is not a start, so the
    // result is " B".
    const QByteArray filled = blanks + value;
    const qsizetype from = filled.size() - width;
    QByteArray kept = filled.mid(from);
    if (!characterStarts(filled)[from])  // the first kept byte is the second half of a character
        kept[0] = ' ';
    return kept;
}

QByteArray ConverString(const QString& line, const TicketValues& values) {
    QByteArray result;
    qsizetype position = 0;
    while (position < line.size()) {
        const qsizetype open = line.indexOf(QLatin1Char('['), position);
        // A "]" that comes before the next "[" is plain text. The search for "]" begins after "[",
        // so "[]" gives an empty name.
        const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            break;
        result += text::toGbk(line.mid(position, open - position));
        result += replacement(line.mid(open + 1, close - open - 1), values);
        // The scan goes on after the "]", so text that a replacement brings in is never read for
        // placeholders.
        position = close + 1;
    }
    result += text::toGbk(line.mid(position));
    return result;
}

QByteArray buildTicket(const ini::IniFile& ticketTemplate, const dataset::Record& header,
                       const dataset::Dataset& lines, int currentLine, const QString& operatorCode,
                       const QDateTime& now) {
    const auto lineAt = [&](int row) -> std::optional<dataset::Record> {
        if (row < 0 || row >= lines.recordCount())
            return std::nullopt;
        return lines.record(row);
    };
    const QString title = QStringLiteral("Title");
    const QString data = QStringLiteral("Data");
    const QString footer = QStringLiteral("Footer");
    // All counts are checked before any line is built, so a bad Count in Footer throws before
    // Title is expanded.
    checkSectionCounts(ticketTemplate, {title, data, footer});
    TicketValues values{header, lineAt(currentLine), operatorCode, now};
    QByteArray ticket = kChineseModeOn;
    appendSection(ticket, ticketTemplate, title, QLatin1Char('T'), values);
    for (int row = 0; row < lines.recordCount(); ++row) {
        values.line = lineAt(row);
        appendSection(ticket, ticketTemplate, data, QLatin1Char('D'), values);
    }
    // Footer lines read the first order line whatever currentLine is.
    values.line = lineAt(0);
    appendSection(ticket, ticketTemplate, footer, QLatin1Char('F'), values);
    ticket += kChineseModeOff;
    return ticket;
}

QString ticketPortPath(const QString& portSetting) {
    // Only "LPT1", in any case, is mapped; every other setting, empty included, is used as a path
    // as it stands.
    if (portSetting.compare(QLatin1String("LPT1"), Qt::CaseInsensitive) != 0)
        return portSetting;
    const QString usbPrinter = QStringLiteral("/dev/usb/lp0");
    return QFile::exists(usbPrinter) ? usbPrinter : QStringLiteral("/dev/lp0");
}

void writeTicket(const QString& portPath, const QByteArray& ticket) {
    // Only a port that is there: a printer device, or a file standing in for one. A missing
    // port must not become a new file that swallows the ticket, and a pipe nobody reads
    // would hold the window.
    std::error_code failure;
    // The error_code form does not throw: if the path cannot be read, status gives a kind for
    // which exists is false, and the port is reported missing.
    const std::filesystem::file_status kind = std::filesystem::status(portPath.toStdString(), failure);
    if (!std::filesystem::exists(kind))
        throw portFailure(QStringLiteral("无法打开打印端口 %1：端口不存在").arg(portPath));
    if (!std::filesystem::is_character_file(kind) && !std::filesystem::is_regular_file(kind))
        throw portFailure(QStringLiteral("无法打开打印端口 %1：它不是打印设备").arg(portPath));
    QFile port(portPath);
    // ExistingOnly stops the open from creating the path if it vanished after the status check.
    if (!port.open(QIODevice::WriteOnly | QIODevice::ExistingOnly))
        throw portFailure(QStringLiteral("无法打开打印端口 %1：%2").arg(portPath, port.errorString()));
    // A short write counts as a failure just like a failed flush, so no part of a ticket is taken
    // as printed.
    if (port.write(ticket) != ticket.size() || !port.flush())
        throw portFailure(QStringLiteral("写入打印端口 %1 失败：%2").arg(portPath, port.errorString()));
}

} // namespace orders
