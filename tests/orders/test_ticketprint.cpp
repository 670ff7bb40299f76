#include "OrderWindowFixture.h"

#include "orders/OrderTexts.h"
#include "orders/Ticket.h"

#include <QDir>
#include <QFileInfo>

namespace {

using Fixture = OrderWindowFixture;
namespace texts = orders::texts;

const QString kPortHint = QStringLiteral(
    "没有接小票打印机时，请在出租、归还单中取消“使用小票打印格式”；接了小票打印机时，请在 Default.ini 的 [xsd] "
    "一节中把 port 设为它的设备（见使用手册“小票打印机”一节）。");

// A saved order with one line, ready for the print button.
void orderWithALine(Fixture& f) {
    f.newOrder();
    f.addLineByCode("01");
    f.dialogs.clear();
}

} // namespace

// The print button of the order window on the ticket route when the ticket cannot be
// printed: the operator reads why, nothing reaches the port, and the window goes on.
class TestTicketPrint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A template beyond the ticket's bounds is a template error: its message, no
    // "打印成功", not a byte at the port, and the window keeps working.
    void templateBeyondTheBounds_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("width of a billion") << "[Title]\nCount=1\nT0=No.[id,1000000000]\n" << "[id,1000000000]";
        QTest::newRow("largest width a number holds") << "[Title]\nCount=1\nT0=[id,2147483647]\n" << "[id,2147483647]";
        QTest::newRow("largest count a number holds") << "[Data]\nCount=2147483647\nD0=[spmc]\n" << "[Data]";
    }
    void templateBeyondTheBounds() {
        QFETCH(QString, content);
        QFETCH(QString, refusal);
        Fixture f;
        f.writeTicketTemplate(content);
        orderWithALine(f);
        Fixture::click(f.window->SpeedButton6);
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY2(f.dialogs.lastText().contains(refusal), qPrintable(f.dialogs.lastText()));
        QVERIFY(f.dialogs.lastText().contains("打印格式文件"));
        QVERIFY(f.portBytes().isEmpty());

        // Still running: a fixed template prints.
        f.writeTicketTemplate("[Title]\nCount=1\nT0=No.[id]\n");
        f.dialogs.clear();
        Fixture::click(f.window->SpeedButton6);
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kPrinted});
        QCOMPARE(f.portBytes(), "\x1C\x26No." + f.window->Edit_id->text().toLatin1() + "\r\n\x1C\x2E");
    }

    // A port that cannot be opened or written: the reason naming the port, then on a
    // second paragraph how to go on with or without a receipt printer; no "打印成功".
    void unusablePortSaysHowToGoOn_data() {
        QTest::addColumn<QString>("port");  // a relative path lies in the test's port folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "no/such/folder/lp0" << "无法打开打印端口 %1：端口不存在";
        QTest::newRow("folder") << "folder" << "无法打开打印端口 %1：它不是打印设备";
        QTest::newRow("device that takes nothing") << "/dev/full" << "写入打印端口 %1 失败：";
    }
    void unusablePortSaysHowToGoOn() {
        QFETCH(QString, port);
        QFETCH(QString, reason);
        Fixture f;
        QVERIFY(QDir(f.portDir.path()).mkdir("folder"));
        const QString path = QDir(f.portDir.path()).filePath(port);
        f.program.dm().settings().setText("xsd", "port", path);
        orderWithALine(f);
        Fixture::click(f.window->SpeedButton6);
        QCOMPARE(f.dialogs.messages().size(), 1);
        const QStringList paragraphs = f.dialogs.lastText().split('\n');
        QCOMPARE(paragraphs.size(), 2);
        QVERIFY2(paragraphs[0].startsWith(reason.arg(path)), qPrintable(paragraphs[0]));
        QCOMPARE(paragraphs[1], kPortHint);
    }

    // A port that is not there: the input/output error, no "打印成功", and no file made
    // in its place; the same order prints once the port is there.
    void missingPortIsNotCreated() {
        Fixture f;
        const QString missing = f.portDir.filePath("lp1");
        f.program.dm().settings().setText("xsd", "port", missing);
        orderWithALine(f);
        Fixture::click(f.window->SpeedButton6);
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY2(f.dialogs.lastText().contains(missing), qPrintable(f.dialogs.lastText()));
        QVERIFY(f.dialogs.lastText().contains("端口不存在"));
        QVERIFY(!QFileInfo::exists(missing));

        f.program.dm().settings().setText("xsd", "port", f.portPath());
        f.dialogs.clear();
        Fixture::click(f.window->SpeedButton6);
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kPrinted});
        QVERIFY(f.portBytes().startsWith("\x1C\x26No."));
    }
};

QTEST_MAIN(TestTicketPrint)
#include "test_ticketprint.moc"
