// The receipt ticket: the template file PrintFormat/xpjhl.piv (GBK settings file) read
// and filled by buildTicket, its lines by ConverString, and the widths by PadField.
// A template the ticket cannot be made from is refused with orders::TicketError.

#include "FuzzSupport.h"

#include "ini/IniFile.h"
#include "orders/Ticket.h"
#include "text/Decimal.h"

#include <QDateTime>

namespace {

using text::Decimal;

// An order of three lines whose texts mix one- and two-byte characters, so that
// every width cuts somewhere inside a character for some placeholder.
struct Order {
    dataset::Dataset header;
    dataset::Dataset lines;

    Order() {
        for (const char* column : {"ID", "KHMC", "QX"})
            header.addColumn(column, sql::FieldType::Text, 50);
        header.addColumn("SS", sql::FieldType::Decimal);
        header.createInMemory();
        header.append();
        header.field("ID").setValue(QStringLiteral("2026121100100001"));
        header.field("KHMC").setValue(QStringLiteral("A张三丰"));
        header.field("QX").setValue(QStringLiteral("是"));
        header.field("SS").setValue(Decimal::fromCents(-123456789));
        header.post();
        for (const char* column : {"SPBM", "SPMC", "BZ"})
            lines.addColumn(column, sql::FieldType::Text, 50);
        lines.addColumn("SL", sql::FieldType::Decimal);
        lines.createInMemory();
        addLine(QStringLiteral("编A1"), QStringLiteral("白色婚纱x礼服"), Decimal::fromInt(2));
        addLine(QStringLiteral("B2"), QStringLiteral("相机"), Decimal::fromCents(150));
        addLine(QStringLiteral("C3€"), QString(), Decimal::fromCents(-5));
    }

    void addLine(const QString& code, const QString& name, Decimal quantity) {
        lines.append();
        lines.field("SPBM").setValue(code);
        lines.field("SPMC").setValue(name);
        lines.field("BZ").setValue(name + code);
        lines.field("SL").setValue(quantity);
        lines.post();
    }
};

void checkPadField(const QByteArray& value, int width) {
    for (const QString& alignment : {QStringLiteral("L"), QStringLiteral("R")}) {
        const QByteArray filled = orders::PadField(value, width, alignment);
        if (width <= 0) {
            FUZZ_CHECK(filled == value);
            continue;
        }
        // Exactly the width; only the half character at the cut may have become a blank.
        FUZZ_CHECK(filled.size() == width);
        if (alignment == QLatin1String("L"))
            FUZZ_CHECK(filled.left(width - 1) == (value + QByteArray(width, ' ')).left(width - 1));
        else
            FUZZ_CHECK(filled.mid(1) == (QByteArray(width, ' ') + value).right(width - 1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApplication();
    static Order order;
    const QByteArray input = fuzz::bytes(data, size);
    const QDateTime now(QDate(2026, 12, 11), QTime(9, 5, 7));

    // The whole input as the template file; its first byte also picks the line under
    // the cursor (-1 and 3 are no line).
    const ini::IniFile ticketTemplate(fuzz::scratchFile(QStringLiteral("xpjhl.piv"), input), ini::IniFile::Encoding::Gbk);
    const int currentLine = size > 0 ? data[0] % 5 - 1 : 0;
    try {
        const QByteArray ticket = orders::buildTicket(ticketTemplate, order.header.currentRecord(), order.lines,
                                                      currentLine, QStringLiteral("001"), now);
        FUZZ_CHECK(ticket.startsWith("\x1C\x26") && ticket.endsWith("\x1C\x2E"));
        FUZZ_CHECK(ticket.size() <= orders::kMaxTicketBytes + 2);
    } catch (const orders::TicketError&) {
    }

    // The input, as UTF-8, as one template line.
    const orders::TicketValues values{order.header.currentRecord(), order.lines.record(0), QStringLiteral("001"), now};
    try {
        orders::ConverString(QString::fromUtf8(input), values);
    } catch (const orders::TicketError&) {
    }

    // The input as GBK bytes of a value, filled to the width its last byte gives.
    checkPadField(input, size > 0 ? data[size - 1] - 8 : 0);
    return 0;
}
