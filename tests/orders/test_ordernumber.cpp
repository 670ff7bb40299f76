/*
 * Tests how the order window's number generator builds a new order number from the date, the
 * operator's employee code and a five-digit running number. They also test when it refuses to
 * build one. Each data-driven test creates a fresh OrderFixture, which sets today to 2026-12-11.
 * The test then writes the operator's code into bm_yg, stores existing numbers in xsd_zb and calls
 * NewOrderNumber, comparing either the number returned or the single information box shown. The
 * last test drives orders::nextOrderNumber directly with a previous number and a prefix.
 */
#include "OrderFixture.h"
#include "orders/OrderNumber.h"

#include <QtTest>

class TestOrderNumber : public QObject {
    Q_OBJECT

private:
    // Inserts each string as an xsd_zb id with sh 'F', so NewOrderNumber finds them as numbers
    // already taken. The id is a bound parameter, so quotes, "%" and "_" go in as plain text.
    static void storeHeaders(OrderFixture& f, const QStringList& numbers) {
        for (const QString& number : numbers)
            f.program.connection().execute(QStringLiteral("insert into xsd_zb(id,sh) values (:id,'F')"), {{"id", number}});
    }
    // Sets bm on the bm_yg row whose dlmc is 'sa'. This is the code that the numbers of the
    // default operator carry.
    static void setOperatorCode(OrderFixture& f, const QString& code) {
        f.program.connection().execute(QStringLiteral("update bm_yg set bm=:bm where dlmc='sa'"), {{"bm", code}});
    }

private Q_SLOTS:
    // The operator "sa" writes on 2026-12-11 with the employee code given.
    void numbering_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        // The expected number splits as date 20261211, code 001 and running part 00001. With no
        // number of that prefix stored, the series starts at 1.
        QTest::newRow("empty table") << "001" << QStringList{} << "2026121100100001";
        QTest::newRow("other days only") << "001" << QStringList{"2026121000100007", "2026121200100003"}
                                         << "2026121100100001";
        QTest::newRow("next of the day") << "001" << QStringList{"2026121100100001", "2026121100100002"}
                                         << "2026121100100003";
        // The running part keeps five digits with leading zeros: 00009 + 1 gives 00010, not a
        // shorter or longer string.
        QTest::newRow("00009 to 00010") << "001" << QStringList{"2026121100100009"} << "2026121100100010";
        QTest::newRow("00099 to 00100") << "001" << QStringList{"2026121100100099"} << "2026121100100100";
        // 2026121100200005 has the prefix 20261211002, not 20261211001, so it does not count for
        // code 001.
        QTest::newRow("other operator's numbers") << "001" << QStringList{"2026121100200005"} << "2026121100100001";
        // A one-character code gives a 14-character number: 8 date digits, 1 code character and 5
        // running digits.
        QTest::newRow("one-character code") << "7" << QStringList{"20261211700003"} << "20261211700004";
        QTest::newRow("two-character code") << "01" << QStringList{"202612110100002"} << "202612110100003";
        // "011" begins with "01": its numbers are one character longer and do not count for "01".
        QTest::newRow("two-character code beside a longer one")
            << "01" << QStringList{"202612110100002", "2026121101100009"} << "202612110100003";
        // For code 011 the prefix is 20261211011, while the stored number reads 20261211010 at
        // that point. So nothing counts, and the series starts at 00001.
        QTest::newRow("three-character code beside a shorter one")
            << "011" << QStringList{"202612110100002"} << "2026121101100001";
        // The code is compared as text: "%" and "_" match only themselves.
        QTest::newRow("percent code beside other operators")
            << "%" << QStringList{"2026121100100005", "20261211%00006"} << "20261211%00007";
        QTest::newRow("underscore code beside other operators")
            << "_" << QStringList{"2026121100100005", "20261211_00006"} << "20261211_00007";
        // A number typed by hand with letters at its end is no running number.
        QTest::newRow("letters at the end of a stored number")
            << "001" << QStringList{"2026121100100001", "202612110010000x", "20261211001abcde"} << "2026121100100002";
        // The stored AB00004 counts for the operator's code ab. The new number carries the code in
        // the case the employee row has it.
        QTest::newRow("code stored in other letter case")
            << "ab" << QStringList{"20261211AB00004"} << "20261211ab00005";
    }
    void numbering() {
        QFETCH(QString, code);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        OrderFixture f;
        setOperatorCode(f, code);
        storeHeaders(f, existing);
        // value_or("refused") turns a refusal into a string, so a failure shows in the comparison
        // output. The empty message list checks that a successful number shows no box.
        QCOMPARE(f.order.NewOrderNumber().value_or("refused"), expected);
        QVERIFY(f.dialogs.messages().isEmpty());
    }

    void refusals_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("message");
        // Codes of four characters and empty codes are both outside one to three characters. The
        // message quotes the code as stored.
        QTest::newRow("four-character code") << "0001" << "sa" << QStringList{}
                                             << "员工编码“0001”不是一到三个字符，不能生成单号！";
        QTest::newRow("empty code") << "" << "sa" << QStringList{} << "员工编码“”不是一到三个字符，不能生成单号！";
        QTest::newRow("unknown login") << "001" << "nobody" << QStringList{}
                                       << "员工资料中没有登录名称为“nobody”的员工，不能生成单号！";
        // The login is taken as plain text: its quotes appear unchanged in the message and do not
        // break the employee lookup.
        QTest::newRow("login with a quote") << "001" << "a\"b'c" << QStringList{}
                                            << "员工资料中没有登录名称为“a\"b'c”的员工，不能生成单号！";
        // 99999 is the highest five-digit running number, so one stored number with it uses the
        // day up for this code.
        QTest::newRow("numbers used up") << "001" << "sa" << QStringList{"2026121100199999"}
                                         << "今天的单号已经用完，不能再生成单号！";
    }
    void refusals() {
        QFETCH(QString, code);
        QFETCH(QString, login);
        QFETCH(QStringList, existing);
        QFETCH(QString, message);
        OrderFixture f;
        setOperatorCode(f, code);
        storeHeaders(f, existing);
        // The login is set in the dl/user setting after the code is written. For the unknown-login
        // rows, no bm_yg row then has that dlmc.
        f.program.dm().settings().setText("dl", "user", login);
        // A refusal gives no number and exactly one box, captioned 提示, with the information icon.
        QCOMPARE(f.order.NewOrderNumber(), std::nullopt);
        QCOMPARE(f.dialogs.messages().size(), 1);
        const ui::MessageRequest& box = f.dialogs.messages().first();
        QCOMPARE(box.text, message);
        QCOMPARE(box.caption, QStringLiteral("提示"));
        QCOMPARE(box.icon, ui::Icon::Information);
    }

    // Saved orders count: each operator has his own running numbers, each day starts again.
    void numbersAcrossOperatorsAndDays() {
        OrderFixture f;
        f.program.addEmployee("002", "王芳", "wf");
        // Each call takes a new number, opens an order under it and saves it with bc. Unlike in
        // the data tests, the numbers below come from orders actually stored. A failed save
        // returns "not saved", so the comparison shows it.
        auto newSavedOrder = [&] {
            const QString number = f.order.NewOrderNumber().value_or(QString());
            f.order.OpenOrder(number);
            if (!f.order.bc(number, OrderFixture::kHandler))
                return QStringLiteral("not saved");
            return number;
        };
        QCOMPARE(newSavedOrder(), QStringLiteral("2026121100100001"));
        QCOMPARE(newSavedOrder(), QStringLiteral("2026121100100002"));
        // Logging in as wf switches to employee 002, whose own series starts at 00001 on the same
        // day.
        f.program.dm().settings().setText("dl", "user", "wf");
        QCOMPARE(newSavedOrder(), QStringLiteral("2026121100200001"));
        f.program.dm().settings().setText("dl", "user", "sa");
        // Back as sa, the series continues from the two orders saved earlier, at 00003.
        QCOMPARE(newSavedOrder(), QStringLiteral("2026121100100003"));
        // Moving the fixture's today by one day changes the date part, so the series for 001
        // restarts at 00001.
        f.today = OrderFixture::kToday.addDays(1);
        QCOMPARE(newSavedOrder(), QStringLiteral("2026121200100001"));
        // Five calls stored five headers: none of the saves was refused.
        QCOMPARE(f.count("xsd_zb"), 5);
    }

    void nextNumberFromTheLastFiveCharacters_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("expected");
        // kNoLastNumber as the previous number gives the first number of the prefix.
        QTest::newRow("none yet") << orders::kNoLastNumber << "20261211001" << "2026121100100001";
        // A previous number of another day has a different prefix and also restarts the series at
        // 00001.
        QTest::newRow("earlier day") << "2026121000100044" << "20261211001" << "2026121100100001";
        QTest::newRow("same prefix") << "2026121100100044" << "20261211001" << "2026121100100045";
        // With a one-character code the prefix is 9 characters. The last five characters 00009
        // still give 00010.
        QTest::newRow("short code") << "20261211900009" << "202612119" << "20261211900010";
        QTest::newRow("last one") << "2026121100199998" << "20261211001" << "2026121100199999";
        // An empty string means the day's numbers are used up. The refusal test above shows the
        // caller then refusing with a message.
        QTest::newRow("none left") << "2026121100199999" << "20261211001" << "";
    }
    void nextNumberFromTheLastFiveCharacters() {
        QFETCH(QString, last);
        QFETCH(QString, prefix);
        QFETCH(QString, expected);
        QCOMPARE(orders::nextOrderNumber(last, prefix), expected);
    }
};

// QTEST_MAIN supplies main() and runs every private slot of TestOrderNumber, each _data slot
// feeding the slot of the same name.
QTEST_MAIN(TestOrderNumber)
#include "test_ordernumber.moc"
