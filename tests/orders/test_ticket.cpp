#include "orders/Ticket.h"
#include "text/Decimal.h"
#include "text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

using text::Decimal;

struct OrderData {
    dataset::Dataset header;
    dataset::Dataset lines;

    OrderData() {
        for (const char* column : {"ID", "KHMC", "QX"})
            header.addColumn(column, sql::FieldType::Text, 50);
        for (const char* column : {"SS", "YS", "WFJE"})
            header.addColumn(column, sql::FieldType::Decimal);
        header.createInMemory();
        header.append();
        header.field("ID").setValue("2026121100100001");
        header.field("KHMC").setValue("张三");
        header.field("SS").setValue(Decimal::fromCents(1250));
        header.post();
        for (const char* column : {"SPBM", "SPMC", "BZ"})
            lines.addColumn(column, sql::FieldType::Text, 50);
        for (const char* column : {"SL", "ZJ", "ZZJ"})
            lines.addColumn(column, sql::FieldType::Decimal);
        lines.createInMemory();
    }

    void addLine(const QString& code, const QString& name, Decimal quantity) {
        lines.append();
        lines.field("SPBM").setValue(code);
        lines.field("SPMC").setValue(name);
        lines.field("SL").setValue(quantity);
        lines.post();
    }

    orders::TicketValues values() {
        return {header.currentRecord(), lines.isEmpty() ? std::nullopt : std::optional(lines.currentRecord()),
                QStringLiteral("001"), QDateTime(QDate(2026, 12, 11), QTime(9, 5))};
    }
};

void writeTemplate(const QString& path, const QString& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text::toGbk(content));
}

} // namespace

class TestTicket : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twoLineOrderGivesTheExactByteStream() {
        QTemporaryDir dir;
        const QString path = dir.filePath("xpjhl.piv");
        writeTemplate(path, "[Title]\nCount=1\nT0=No.[id]\n[Data]\nCount=1\nD0=[spmc,10][sl,4]\n[Footer]\nCount=0\n");
        OrderData order;
        order.addLine("A1", "婚纱", Decimal::fromInt(2));
        order.addLine("B2", "camera", Decimal::fromCents(150));
        const ini::IniFile ticketTemplate(path, ini::IniFile::Encoding::Gbk);
        const QByteArray ticket = orders::buildTicket(ticketTemplate, order.header.currentRecord(), order.lines, 1,
                                                      "001", QDateTime::currentDateTime());
        const QByteArray expected = QByteArray("\x1C\x26") + "No.2026121100100001\r\n"
                                    + text::toGbk("婚纱") + "      " + "   2\r\n"
                                    + "camera    " + " 1.5\r\n" + QByteArray("\x1C\x2E");
        QCOMPARE(ticket, expected);
    }

    void sectionsAndCounts() {
        QTemporaryDir dir;
        const QString path = dir.filePath("xpjhl.piv");
        // Title placeholders read the line under the cursor, the footer the first line.
        writeTemplate(path, "[Title]\nCount=2\nT0=[spbm]\n[Data]\nCount=0\nD0=never\n[Footer]\nCount=1\nF0=[spbm]\n");
        OrderData order;
        order.addLine("A1", "婚纱", Decimal::fromInt(1));
        order.addLine("B2", "相机", Decimal::fromInt(1));
        const ini::IniFile ticketTemplate(path, ini::IniFile::Encoding::Gbk);
        const QByteArray ticket = orders::buildTicket(ticketTemplate, order.header.currentRecord(), order.lines, 1,
                                                      "001", QDateTime::currentDateTime());
        // T1 is missing: an empty line. Data Count=0: no line text, the frame stays.
        QCOMPARE(ticket, QByteArray("\x1C\x26" "B2\r\n\r\nA1\r\n" "\x1C\x2E"));
    }

    void placeholders_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("unknown name prints itself") << "[abc]" << QByteArray("abc");
        QTest::newRow("names keep their case") << "[ID]" << QByteArray("ID");
        QTest::newRow("unknown name loses its width") << "x[abc,5]y" << QByteArray("xabcy");
        QTest::newRow("payment with two decimals, right") << "[ss,8]" << QByteArray("   12.50");
        QTest::newRow("quantity shortest form") << "[sl]" << QByteArray("2");
        QTest::newRow("customer left in 6 bytes") << "[khmc,6]" << text::toGbk("张三") + "  ";
        QTest::newRow("blanks inside brackets") << "[ khmc ]" << text::toGbk("张三");
        QTest::newRow("width with blanks") << "[sl, 3]" << QByteArray("  2");
        QTest::newRow("no bracket") << "谢谢惠顾" << text::toGbk("谢谢惠顾");
        QTest::newRow("empty line") << "" << QByteArray();
        QTest::newRow("operator and time") << "[czybm] [now]" << QByteArray("001 2026-12-11 09:05:00");
        QTest::newRow("null flag") << "[qx]" << QByteArray();
        QTest::newRow("reserved customer code") << "[khbm]|" << QByteArray("|");
        QTest::newRow("reserved unit price") << "[dj]|" << QByteArray("|");
        QTest::newRow("reserved line amount") << "[je]|" << QByteArray("|");
        QTest::newRow("reserved total, filled") << "[zje,4]|" << QByteArray("    |");
        QTest::newRow("reserved debt") << "[QK]|" << QByteArray("|");
        QTest::newRow("width no whole number") << "[sl,x]|[khmc,2.5]|" << QByteArray("2|") + text::toGbk("张三") + "|";
        QTest::newRow("open bracket without close") << "a[id b" << QByteArray("a[id b");
        QTest::newRow("close before open") << "a]b[sl]" << QByteArray("a]b2");
        QTest::newRow("wide name cut inside a character") << "[spmc,5]|" << text::toGbk("白色") + " |";
        QTest::newRow("code cut inside a character") << "[spbm,3]|" << text::toGbk("编") + " |";
    }
    void placeholders() {
        QFETCH(QString, line);
        QFETCH(QByteArray, expected);
        OrderData order;
        order.addLine("编码", "白色婚纱", Decimal::fromInt(2));
        QCOMPARE(orders::ConverString(line, order.values()), expected);
    }

    // A customer name typed with brackets is printed as typed, never filled again.
    void replacedValuesAreNotScannedAgain() {
        OrderData order;
        order.header.edit();
        order.header.field("KHMC").setValue("[id]");
        order.header.post();
        QCOMPARE(orders::ConverString("[khmc][sl]", order.values()), QByteArray("[id]0"));
    }

    void nullNumbersReadZero() {
        OrderData order;
        order.header.edit();
        order.header.field("SS").clear();
        order.header.post();
        QCOMPARE(orders::ConverString("[ss,6]|[sl]", order.values()), QByteArray("  0.00|0"));
    }

    void padField_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("width 0") << QByteArray("abc") << 0 << "L" << QByteArray("abc");
        QTest::newRow("left fill") << QByteArray("ab") << 4 << "L" << QByteArray("ab  ");
        QTest::newRow("left cut") << QByteArray("abcdef") << 4 << "L" << QByteArray("abcd");
        QTest::newRow("right fill") << QByteArray("2") << 5 << "R" << QByteArray("    2");
        QTest::newRow("right cut keeps the end") << QByteArray("123456") << 4 << "R" << QByteArray("3456");
        QTest::newRow("any other code is right") << QByteArray("7") << 2 << "x" << QByteArray(" 7");
        QTest::newRow("left cut in a character") << text::toGbk("婚纱") << 3 << "L" << text::toGbk("婚") + " ";
        QTest::newRow("right cut in a character") << text::toGbk("婚纱") << 3 << "R" << " " + text::toGbk("纱");
    }
    void padField() {
        QFETCH(QByteArray, value);
        QFETCH(int, width);
        QFETCH(QString, alignment);
        QFETCH(QByteArray, expected);
        QCOMPARE(orders::PadField(value, width, alignment), expected);
    }

    // A ticket is a few dozen bytes wide and a few hundred lines long: a template that
    // asks for more is refused with a message naming the bound, and nothing is built.
    void templateBounds_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("refusal");  // a part of the message; empty: printed
        const QString width = QString::number(orders::kMaxTicketFieldWidth);
        const QString lines = QString::number(orders::kMaxTicketSectionLines);
        const auto title = [](const QString& line) { return "[Title]\nCount=1\nT0=" + line + "\n"; };
        QTest::newRow("width at the bound") << title("[id,255]") << "";
        QTest::newRow("width one above") << title("[id,256]") << "“[id,256]”的宽度超过 " + width + " 字节";
        QTest::newRow("width of a billion") << title("[id,1000000000]") << width + " 字节";
        QTest::newRow("largest width a number holds") << title("[id,2147483647]") << width + " 字节";
        QTest::newRow("width beyond any number") << title("[sl,99999999999]") << width + " 字节";
        QTest::newRow("width with a plus sign") << title("[ss,+300]") << width + " 字节";
        QTest::newRow("width on an unknown name") << title("[abc,100000]") << width + " 字节";
        QTest::newRow("count at the bound") << "[Data]\nCount=" + lines + "\nD0=[spbm]\n" << "";
        QTest::newRow("count one above") << "[Title]\nCount=1001\n" << "[Title] 节的行数 1001 超过 " + lines + " 行";
        QTest::newRow("largest count a number holds") << "[Data]\nCount=2147483647\n" << "[Data] 节";
        QTest::newRow("count in hexadecimal") << "[Footer]\nCount=0x7FFFFFFF\n" << "[Footer] 节";
        QTest::newRow("count beyond any number") << "[footer]\nCount=99999999999\n" << "[Footer] 节";
        QTest::newRow("count with a plus sign") << "[Data]\nCount=+5000\n" << "[Data] 节";
        QTest::newRow("negative count prints nothing") << "[Data]\nCount=-2147483647\n" << "";
        QString wide = "[Data]\nCount=1000\n";
        for (int i = 0; i < 1000; ++i)
            wide += QStringLiteral("D%1=[id,255][id,255][id,255][id,255][id,255]\n").arg(i);
        QTest::newRow("ticket above a megabyte") << wide << "小票超过 " + QString::number(orders::kMaxTicketBytes) + " 字节";
    }
    void templateBounds() {
        QFETCH(QString, content);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString path = dir.filePath("xpjhl.piv");
        writeTemplate(path, content);
        OrderData order;
        order.addLine("A1", "婚纱", Decimal::fromInt(1));
        const ini::IniFile ticketTemplate(path, ini::IniFile::Encoding::Gbk);
        QString message;
        QByteArray ticket;
        try {
            ticket = orders::buildTicket(ticketTemplate, order.header.currentRecord(), order.lines, 0, "001",
                                         QDateTime::currentDateTime());
        } catch (const orders::TicketError& error) {
            message = error.message();
        }
        if (refusal.isEmpty()) {
            QCOMPARE(message, QString());
            QVERIFY(ticket.startsWith("\x1C\x26") && ticket.endsWith("\x1C\x2E"));
        } else {
            QVERIFY2(message.contains(refusal), qPrintable(message));
            QVERIFY(message.contains("打印格式文件"));
            QVERIFY(ticket.isEmpty());
        }
    }

    void portSettingAndWriting() {
        QCOMPARE(orders::ticketPortPath("/tmp/ticket.bin"), QStringLiteral("/tmp/ticket.bin"));
        const QString lpt = orders::ticketPortPath("LPT1");
        QVERIFY(lpt == "/dev/usb/lp0" || lpt == "/dev/lp0");
        QTemporaryDir dir;
        const QString port = dir.filePath("port.bin");
        QFile standIn(port);  // a file standing in for the printer
        QVERIFY(standIn.open(QIODevice::WriteOnly));
        standIn.close();
        orders::writeTicket(port, "\x1C\x26" "abc");
        QFile written(port);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("\x1C\x26" "abc"));
        QVERIFY_THROWS_EXCEPTION(orders::TicketError, orders::writeTicket(dir.filePath("no/such/port"), "x"));
    }

    // Only a port that is there is written: a device or a file standing in for one. A
    // missing port is reported and never created; a folder or a pipe is no port.
    void portMustExist_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");  // a part of the message; empty: written
        QTest::newRow("missing") << "missing" << "端口不存在";
        QTest::newRow("regular file") << "file" << "";
        QTest::newRow("character device") << "device" << "";
        QTest::newRow("folder") << "folder" << "不是打印设备";
        QTest::newRow("pipe") << "pipe" << "不是打印设备";
    }
    void portMustExist() {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        QString port = dir.filePath("lp0");
        if (kind == "file") {
            QFile file(port);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == "device") {
            port = "/dev/null";
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("lp0"));
        } else if (kind == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(port).constData(), 0600), 0);
        }
        QString message;
        try {
            orders::writeTicket(port, "\x1C\x26" "abc\r\n");
        } catch (const orders::TicketError& error) {
            message = error.message();
        }
        if (refusal.isEmpty()) {
            QCOMPARE(message, QString());
        } else {
            QVERIFY2(message.contains(refusal), qPrintable(message));
            QVERIFY(message.contains(port));
        }
        if (kind == "missing")
            QVERIFY(!QFileInfo::exists(port));
        if (kind == "file") {
            QFile written(port);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), QByteArray("\x1C\x26" "abc\r\n"));
        }
    }
};

QTEST_GUILESS_MAIN(TestTicket)
#include "test_ticket.moc"
