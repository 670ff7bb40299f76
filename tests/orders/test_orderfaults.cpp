// Every write of an order with the disk failing at each of its steps in turn: the file
// stays whole, a stage's flag, payment, date and stock move are stored together or not
// at all, no line outlives its order, the operator hears of the failure and never of a
// success, and what was in the window is stored by the next save.

#include "OrderFixture.h"

#include "orders/OrderTexts.h"
#include "support/FaultyStorage.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace {

const QStringList kSuccessTexts = {
    orders::texts::kSaved,    orders::texts::kReserved,         orders::texts::kReservationCancelled,
    orders::texts::kRented,   orders::texts::kRentalCancelled,  orders::texts::kReturned,
    orders::texts::kReturnCancelled, orders::texts::kDeleted,
};

// The fixture's storage fails on command; it is installed before the account set opens.
struct Faulty {
    FaultyStorage storage;
    OrderFixture f;
};

orders::StageOutcome runCommand(OrderFixture& f, const QString& command) {
    const orders::OrderForm form = f.form();
    if (command == "预约审核")
        return f.order.ConfirmReservation(form, "100");
    if (command == "取消预约")
        return f.order.CancelReservation(form);
    if (command == "出租审核")
        return f.order.ConfirmRental(form, "500");
    if (command == "取消出租")
        return f.order.CancelRental(form);
    if (command == "归还审核")
        return f.order.ConfirmReturn(form, "-300");
    if (command == "取消归还")
        return f.order.CancelReturn(form);
    if (command == "保存")
        return {f.order.SaveCommand(form), std::nullopt};
    if (command == "删除")
        return {f.order.DeleteOrder(f.order.orderNumber()), std::nullopt};
    qFatal("no such command");
}

// A stored order of 礼服 ×2 and 相机 ×1, taken through the given commands.
void orderThrough(OrderFixture& f, const QStringList& commands) {
    f.openNewOrder();
    f.addLine("01", 2);
    f.addLine("02", 1);
    QVERIFY(runCommand(f, "保存").done);
    for (const QString& command : commands)
        QVERIFY2(runCommand(f, command).done, qPrintable(command));
}

// What must hold after any failure: the file is whole, every product still owns what it
// owned, the items out are exactly those of the stored rented and unreturned orders, and
// no line is left without its order.
void verifyInvariants(OrderFixture& f) {
    QCOMPARE(f.program.scalar("pragma integrity_check").toString(), QStringLiteral("ok"));
    QCOMPARE(f.stored("bm_sp", "kcsl+jcsl", "bm='01'"), QStringLiteral("10.00"));
    QCOMPARE(f.stored("bm_sp", "kcsl+jcsl", "bm='02'"), QStringLiteral("4.00"));
    for (const char* code : {"01", "02"}) {
        const QString out = QStringLiteral(
            "select coalesce(sum(x.sl),0) from xsd_mx x join xsd_zb z on z.id=x.id "
            "where x.spbm='%1' and z.sh='T' and coalesce(z.qx,'F')<>'T'").arg(QLatin1String(code));
        QCOMPARE(f.stored("bm_sp", "jcsl", QStringLiteral("bm='%1'").arg(QLatin1String(code))),
                 text::Decimal::fromDouble(f.program.scalar(out).toDouble()).toFixed(2));
    }
    QCOMPARE(f.count("xsd_mx where id not in (select id from xsd_zb)"), 0);
}

// The stored header and lines of the order, to compare with what the window holds.
QString storedOrder(OrderFixture& f, const QString& number) {
    QStringList parts;
    for (const char* column : {"khmc", "yysh", "sh", "qx", "yysk", "ss", "qxsk", "ssje", "wfje"})
        parts << f.stored("xsd_zb", column, QStringLiteral("id='%1'").arg(number));
    parts << QString::number(f.count(QStringLiteral("xsd_mx where id='%1'").arg(number)));
    return parts.join('|');
}

QString orderInMemory(OrderFixture& f) {
    QStringList parts;
    for (const char* column : {"KHMC", "YYSH", "SH", "QX", "YYSK", "SS", "QXSK", "SSJE", "WFJE"})
        parts << f.memory(column);
    parts << QString::number(f.order.Query_MX.recordCount());
    return parts.join('|');
}

} // namespace

class OrderFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void everyStepOfEveryWriteMayFail_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("fault");
        const auto add = [](const char* name, const QStringList& before, const char* command) {
            for (const auto& [suffix, fault] : {std::pair{" (I/O error)", FaultyStorage::Fault::IoError},
                                                std::pair{" (disk full)", FaultyStorage::Fault::DiskFull}})
                QTest::newRow((QByteArray(name) + suffix).constData()) << before << QString::fromUtf8(command)
                                                                        << int(fault);
        };
        add("save a new order", {}, "保存");
        add("confirm the reservation", {}, "预约审核");
        add("cancel the reservation", {"预约审核"}, "取消预约");
        add("confirm the rental", {"预约审核"}, "出租审核");
        add("cancel the rental", {"出租审核"}, "取消出租");
        add("confirm the return", {"出租审核"}, "归还审核");
        add("cancel the return", {"出租审核", "归还审核"}, "取消归还");
        add("delete the order", {"预约审核"}, "删除");
    }
    void everyStepOfEveryWriteMayFail() {
        QFETCH(QStringList, before);
        QFETCH(QString, command);
        QFETCH(int, fault);
        int failures = 0;
        for (int nth = 1;; ++nth) {
            QVERIFY2(nth < 200, "the write never completes");
            auto run = std::make_unique<Faulty>();
            OrderFixture& f = run->f;
            if (command == "保存") {
                f.openNewOrder(QStringLiteral("王五"));
                f.addLine("01", 2);
                f.addLine("02", 1);
            } else {
                orderThrough(f, before);
            }
            const QString number = f.order.orderNumber();
            const QString beforeCommand = orderInMemory(f);
            const int entriesBefore = f.count("GG_RZ");
            f.dialogs.clear();

            run->storage.arm(nth, FaultyStorage::Fault(fault));
            const bool done = runCommand(f, command).done;
            const bool struck = run->storage.struck();
            run->storage.disarm();
            // A stage or deletion that is stored has its log entry; one that failed has none.
            const int logged = f.count("GG_RZ");
            if (!struck) {
                QVERIFY2(done, qPrintable(f.dialogs.texts().join(" / ")));
                QCOMPARE(logged, entriesBefore + (command == "保存" ? 0 : 1));
                break;  // the write needs fewer steps than nth: every step has failed once
            }
            QCOMPARE(logged, entriesBefore);
            ++failures;
            const QString where = QStringLiteral("failing step %1").arg(nth);
            QVERIFY2(!done, qPrintable(where));
            QVERIFY2(!f.dialogs.messages().isEmpty(), qPrintable(where));
            for (const QString& text : f.dialogs.texts())
                QVERIFY2(!kSuccessTexts.contains(text), qPrintable(where + ": " + text));
            verifyInvariants(f);
            // A stopped command leaves the order in memory as it found it: no stage, no
            // payment that did not happen.
            QCOMPARE(orderInMemory(f), beforeCommand);

            // The window still holds the order; the next save stores it as it stands.
            if (command == "删除") {
                QVERIFY(f.order.isOpen());
                QVERIFY(runCommand(f, "删除").done);
                QCOMPARE(f.count("xsd_zb"), 0);
                QCOMPARE(f.count("xsd_mx"), 0);
            } else {
                const QString inMemory = orderInMemory(f);
                QVERIFY2(runCommand(f, "保存").done, qPrintable(where + ": " + f.dialogs.lastText()));
                QCOMPARE(storedOrder(f, number), inMemory);
            }
            verifyInvariants(f);
        }
        QVERIFY(failures > 0);
    }
};

QTEST_MAIN(OrderFaultsTest)
#include "test_orderfaults.moc"
