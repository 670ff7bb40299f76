/*
 * Checks how an order's header and lines are opened, filled, priced, discounted, settled and
 * stored. Each test builds a fresh OrderFixture and works on the header dataset Query_ZB and the
 * line dataset Query_MX of its order. Results are read back from memory through lineValue and
 * f.memory, from the database through f.stored, f.count and f.header, and from the dialog texts
 * that f.dialogs captured. The arithmetic helpers lineRent, rentalDays and settle are checked
 * directly from data tables, without a fixture.
 */
#include "OrderFixture.h"
#include "orders/OrderEntry.h"
#include "orders/OrderArithmetic.h"
#include "orders/OrderTexts.h"

#include <QtTest>

using text::Decimal;

namespace {

// Reads one column of the line at the given row as text, giving the word "null" for a null value,
// so an empty field and a stored zero compare differently.
QString lineValue(OrderFixture& f, int row, const char* column) {
    const dataset::Record line = f.order.Query_MX.record(row);
    return line.isNull(QString::fromLatin1(column)) ? QStringLiteral("null") : line.text(QString::fromLatin1(column));
}

} // namespace

class TestOrderLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A new order starts dated today with GHRQ one day later, so a line entered right away gets TS
    // 1. It stays in insert state and is not stored until the first save.
    void newOrderIsDatedToday() {
        OrderFixture f;
        f.order.OpenOrder("2026121100100001");
        QCOMPARE(f.order.Query_ZB.field("RQ").asDate(), OrderFixture::kToday);
        QCOMPARE(f.order.Query_ZB.field("ZJRQ").asDate(), OrderFixture::kToday);
        QCOMPARE(f.order.Query_ZB.field("GHRQ").asDate(), OrderFixture::kToday.addDays(1));
        QCOMPARE(f.memory("SH"), QStringLiteral("F"));
        QCOMPARE(f.memory("YYSH"), QStringLiteral("null"));
        QCOMPARE(f.memory("QX"), QStringLiteral("null"));
        QCOMPARE(f.order.Query_ZB.state(), dataset::Dataset::State::Insert);
        QCOMPARE(f.order.stageControls().stage, orders::Stage::Entered);
        QCOMPARE(f.count("xsd_zb"), 0);  // stored by the first save
    }

    // A stored order keeps what was stored, also when it has no lines yet.
    void storedOrderLoadsAsStored() {
        OrderFixture f;
        f.program.execute("insert into xsd_zb(id,rq,zjrq,ghrq,khmc,sh) values "
                          "('2026120100100001',#2026-12-01#,#2026-12-02#,#2026-12-05#,'李四','F')");
        f.order.OpenOrder("2026120100100001");
        QCOMPARE(f.memory("KHMC"), QStringLiteral("李四"));
        QCOMPARE(f.order.Query_ZB.field("GHRQ").asDate(), QDate(2026, 12, 5));
        QCOMPARE(f.order.Query_MX.recordCount(), 0);
        // Opening a stored order sets UnsavedChanges at once, even though nothing was typed yet.
        QVERIFY(f.program.dm().UnsavedChanges);  // opening puts the header into editing
    }

    // An order number with a quote is data, not part of the statement.
    void quotedNumbersAreData() {
        // The number x' or id<>' must be taken literally. OpenOrder finds no header (KHMC null)
        // instead of the stored order A, the save writes one line under that exact id, and the
        // delete removes only it, leaving A alone.
        OrderFixture f;
        f.program.execute("insert into xsd_zb(id,khmc,sh) values ('A','甲','F')");
        const QString number = QStringLiteral("x' or id<>'");
        f.order.OpenOrder(number);
        QCOMPARE(f.memory("KHMC"), QStringLiteral("null"));
        f.order.Query_ZB.field("KHMC").setValue("乙");
        f.addLine("01");
        QVERIFY(f.order.bc(number, OrderFixture::kHandler));
        QCOMPARE(f.stored("xsd_zb", "khmc", "id='A'"), QStringLiteral("甲"));
        // The quotes are doubled inside the SQL literal so that the count looks for the exact id
        // that was saved.
        QCOMPARE(f.program.scalar("select count(*) from xsd_mx where id='x'' or id<>'''").toInt(), 1);
        QVERIFY(f.order.DeleteOrder(number));
        QCOMPARE(f.count("xsd_zb"), 1);
    }

    void productEntryCopiesTheProduct() {
        OrderFixture f;
        f.program.execute("update bm_sp set txm='6901', cbj=1200, dw='套' where bm='01'");
        const QString number = f.openNewOrder();
        // AddProductLine copies the product's barcode, unit, CBJ, stock, YJ and ZJ into the line,
        // with SL and TS both 1, so ZZJ is 1 × 50 × 1 = 50. YS is then YSYJ 200 plus YSZJ 50.
        QVERIFY(f.order.AddProductLine("01"));
        QCOMPARE(f.order.Query_MX.recordCount(), 1);
        const QStringList expected{number, "01", "礼服", "6901", "套", "1200", "10", "1", "1", "200", "50", "50"};
        QStringList actual;
        for (const char* column : {"ID", "SPBM", "SPMC", "TXM", "DW", "CBJ", "KCSL", "SL", "TS", "YJ", "ZJ", "ZZJ"})
            actual << lineValue(f, 0, column);
        QCOMPARE(actual, expected);
        QCOMPARE(f.memory("YSYJ"), QStringLiteral("200.00"));
        QCOMPARE(f.memory("YSZJ"), QStringLiteral("50.00"));
        QCOMPARE(f.memory("YS"), QStringLiteral("250.00"));
    }

    // The product entered in the grid: days from the dates, rent for those days.
    void codeTypedIntoALine() {
        // GHRQ is set four days after today, so typing code 02 gives TS 4 and ZZJ 1 × 30 × 4 =
        // 120. KCSL takes 02's stock of 4.
        OrderFixture f;
        f.openNewOrder();
        f.order.Query_ZB.field("GHRQ").setValue(OrderFixture::kToday.addDays(4));
        f.order.Query_MX.append();
        f.order.Query_MX.field("SPBM").setValue("02");
        QCOMPARE(f.order.Query_MX.field("TS").asDecimal(), Decimal::fromInt(4));
        QCOMPARE(f.order.Query_MX.field("ZZJ").asDecimal(), Decimal::fromInt(120));
        QCOMPARE(f.order.Query_MX.field("KCSL").asDecimal(), Decimal::fromInt(4));
        QVERIFY(f.order.Query_MX.field("TXM").isNull());  // only the quick selection copies the barcode
        QVERIFY(f.dialogs.messages().isEmpty());
    }

    void unknownCodeRemovesTheLine_data() {
        QTest::addColumn<QString>("code");
        // Each code must match a whole product code. A bare prefix such as "0", or one padded with
        // quote tricks, is rejected and does not add a line.
        QTest::newRow("unknown") << "zz";
        QTest::newRow("quote") << "01\" or \"1\"=\"1";
        QTest::newRow("single quote") << "01' or '1'='1";
        QTest::newRow("prefix only") << "0";
    }
    void unknownCodeRemovesTheLine() {
        QFETCH(QString, code);
        OrderFixture f;
        f.openNewOrder();
        f.addLine("02");
        // The refused code adds nothing, so only the 02 line remains, and the message is shown as
        // information.
        QVERIFY(!f.order.AddProductLine(code));
        QCOMPARE(f.order.Query_MX.recordCount(), 1);
        QCOMPARE(f.dialogs.texts(), QStringList{"您输入的编码不存在！"});
        QCOMPARE(f.dialogs.messages().first().icon, ui::Icon::Information);
    }

    void productWithAQuoteInItsCode() {
        OrderFixture f;
        // A code holding both quote kinds is looked up as plain data and still finds its product.
        f.program.addProduct("A'1\"", "镜头", 20, 100, 3);
        f.openNewOrder();
        QVERIFY(f.order.AddProductLine("A'1\""));
        QCOMPARE(lineValue(f, 0, "SPMC"), QStringLiteral("镜头"));
    }

    // A product name wider than the line's column is cut to fit.
    void longProductNameIsCutToTheLine() {
        OrderFixture f;
        // The 60 characters are cut to the first 50, and the save then succeeds with the shortened
        // name.
        const QString name = QString(60, QChar(0x88D9));  // 60 × 裙
        f.program.addProduct("09", name, 10, 10, 5);
        f.openNewOrder();
        QVERIFY(f.order.AddProductLine("09"));
        QCOMPARE(lineValue(f, 0, "SPMC"), name.left(50));
        QVERIFY(f.order.bc(f.order.orderNumber(), OrderFixture::kHandler));
    }

    // A product without price, deposit or rent gives zeros on a quickly added line.
    void missingPricesBecomeZero() {
        OrderFixture f;
        // Product 07 is inserted with only code, name and stock, so CBJ, YJ, ZJ and ZZJ on its
        // line are 0 rather than null.
        f.program.execute("insert into bm_sp(bm,mc,kcsl) values ('07','相框',2)");
        f.openNewOrder();
        QVERIFY(f.order.AddProductLine("07"));
        for (const char* column : {"CBJ", "YJ", "ZJ", "ZZJ"})
            QCOMPARE(lineValue(f, 0, column), QStringLiteral("0"));
    }

    void lineRent_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("rent");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("total");
        QTest::newRow("whole") << "2" << "50" << "3" << "300.00";
        // 1.5 × 3.33 × 3 = 14.985 is rounded once, giving 14.99. Rounding 1.5 × 3.33 first would
        // give 5.00 and then 15.00.
        QTest::newRow("rounded once, not per factor") << "1.5" << "3.33" << "3" << "14.99";
        // 0.5 × 0.01 × 1 = 0.005 rounds half up to 0.01, and the negative case below rounds -0.005
        // away from zero to -0.01.
        QTest::newRow("half a cent up") << "0.5" << "0.01" << "1" << "0.01";
        QTest::newRow("negative days") << "2" << "50" << "-1" << "-100.00";
        QTest::newRow("negative half away from zero") << "0.5" << "0.01" << "-1" << "-0.01";
        QTest::newRow("no days") << "2" << "50" << "0" << "0.00";
    }
    void lineRent() {
        QFETCH(QString, quantity);
        QFETCH(QString, rent);
        QFETCH(QString, days);
        QFETCH(QString, total);
        // Decimal::parse returns an optional-like value, and every input in the table parses, so
        // the dereference is safe here.
        const Decimal result = orders::lineRent(*Decimal::parse(quantity), *Decimal::parse(rent), *Decimal::parse(days));
        QCOMPARE(result.toFixed(2), total);
    }

    void rentalDays_data() {
        QTest::addColumn<QDate>("rental");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<int>("days");
        // Days are the plain calendar difference due minus rental. 2028 is a leap year, so 27
        // February to 1 March is 3 days, and a return date before the rental date gives a negative
        // count.
        QTest::newRow("next day") << QDate(2026, 12, 11) << QDate(2026, 12, 12) << 1;
        QTest::newRow("same day") << QDate(2026, 12, 11) << QDate(2026, 12, 11) << 0;
        QTest::newRow("over the year") << QDate(2026, 12, 30) << QDate(2027, 1, 2) << 3;
        QTest::newRow("over february") << QDate(2028, 2, 27) << QDate(2028, 3, 1) << 3;
        QTest::newRow("return before rental") << QDate(2026, 12, 11) << QDate(2026, 12, 9) << -2;
    }
    void rentalDays() {
        QFETCH(QDate, rental);
        QFETCH(QDate, due);
        QFETCH(int, days);
        QCOMPARE(orders::rentalDays(rental, due), Decimal::fromInt(days));
    }

    // SL and TS recompute the rent total, ZJ alone does not.
    void quantityAndDaysRecomputeTheRent_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("total");
        // Product 01 has ZJ 50 on a one-day line. SL 3 gives 3 × 50 × 1 = 150 and TS 2.5 gives
        // 125, but ZJ 80 alone leaves ZZJ at its old 50.
        QTest::newRow("quantity") << "SL" << "3" << "150";
        QTest::newRow("days") << "TS" << "2.5" << "125";
        QTest::newRow("rent per day") << "ZJ" << "80" << "50";
    }
    void quantityAndDaysRecomputeTheRent() {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, total);
        OrderFixture f;
        f.openNewOrder();
        f.addLine("01");
        f.order.Query_MX.edit();
        f.order.Query_MX.field(column).setValue(value);
        // ZZJ changes while the line is still being edited, but YSZJ only follows once post stores
        // the line.
        QCOMPARE(f.order.Query_MX.field("ZZJ").asString(), total);
        f.order.Query_MX.post();
        QCOMPARE(f.memory("YSZJ"), Decimal::parse(total)->toFixed(2));
    }

    void dateChangeRecomputesEveryLine() {
        OrderFixture f;
        f.openNewOrder();
        f.addLine("01", 2);
        f.addLine("02", 1);
        // Changing GHRQ alone does not touch the lines. RecomputeDays is what walks every line and
        // leaves the cursor past the last one, as the eof check shows.
        f.order.Query_ZB.field("GHRQ").setValue(OrderFixture::kToday.addDays(3));
        QVERIFY(f.order.RecomputeDays());
        // With three days, 01 × 2 at ZJ 50 gives 300 and 02 × 1 at ZJ 30 gives 90. YSZJ is 390,
        // and YS is YSYJ 700 plus 390, which is 1090.
        QCOMPARE(lineValue(f, 0, "TS") + ' ' + lineValue(f, 0, "ZZJ"), QStringLiteral("3 300"));
        QCOMPARE(lineValue(f, 1, "TS") + ' ' + lineValue(f, 1, "ZZJ"), QStringLiteral("3 90"));
        QVERIFY(f.order.Query_MX.eof());
        QCOMPARE(f.memory("YSZJ"), QStringLiteral("390.00"));
        QCOMPARE(f.memory("YS"), QStringLiteral("1090.00"));
    }

    void missingDateIsReported() {
        OrderFixture f;
        f.openNewOrder();
        f.addLine("01");
        // Without ZJRQ no days can be derived. RecomputeDays refuses with its own message and
        // leaves TS at 1.
        f.order.Query_ZB.field("ZJRQ").clear();
        QVERIFY(!f.order.RecomputeDays());
        QCOMPARE(f.dialogs.texts(), QStringList{"请先输入租借日期和归还日期！"});
        QCOMPARE(lineValue(f, 0, "TS"), QStringLiteral("1"));
        // Entering a product needs the days too: the line is refused.
        QVERIFY(!f.order.AddProductLine("02"));
        QCOMPARE(f.dialogs.lastText(), QStringLiteral("您输入的编码不存在！"));
        QCOMPARE(f.order.Query_MX.recordCount(), 1);
    }

    // Totals follow a stored line; removing a line leaves them until the next one is stored.
    void totalsFollowStoredLines() {
        OrderFixture f;
        f.openNewOrder();
        f.addLine("01", 2);
        f.addLine("02", 1);
        QCOMPARE(f.memory("YSYJ") + ' ' + f.memory("YSZJ") + ' ' + f.memory("YS"),
                 QStringLiteral("700.00 130.00 830.00"));
        f.order.Query_MX.first();
        // Deleting the first line leaves the totals unchanged. They update only when the edit of
        // the remaining 02 line is posted, giving YSYJ 500 and YSZJ 30.
        QVERIFY(f.order.Query_MX.deleteRecord());
        QCOMPARE(f.memory("YS"), QStringLiteral("830.00"));
        f.order.Query_MX.edit();
        f.order.Query_MX.field("BZ").setValue("备注");
        f.order.Query_MX.post();
        QCOMPARE(f.memory("YSYJ") + ' ' + f.memory("YSZJ") + ' ' + f.memory("YS"),
                 QStringLiteral("500.00 30.00 530.00"));
    }

    // Each line's rent total starts at 100 (2 × 25 × 2 days).
    void discounts_data() {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("total");
        QTest::newRow("no discount") << QStringList{"不打折"} << "100.00";
        // The percentages follow from the table: 95折 multiplies ZZJ by 0.95, 9折 by 0.9, and 8折, 7折
        // and 6折 by 0.8, 0.7 and 0.6.
        QTest::newRow("95折") << QStringList{"95折"} << "95.00";
        QTest::newRow("9折") << QStringList{"9折"} << "90.00";
        QTest::newRow("8折") << QStringList{"8折"} << "80.00";
        QTest::newRow("7折") << QStringList{"7折"} << "70.00";
        QTest::newRow("6折") << QStringList{"6折"} << "60.00";
        // Discounts compound from the current ZZJ: 100 × 0.9 × 0.9 = 81. With 95折 three times, 95
        // becomes 90.25 and then 85.7375, which rounds to 85.74.
        QTest::newRow("9折 twice compounds") << QStringList{"9折", "9折"} << "81.00";
        QTest::newRow("95折 twice rounds half up") << QStringList{"95折", "95折"} << "90.25";
        QTest::newRow("95折 three times") << QStringList{"95折", "95折", "95折"} << "85.74";
        // 不打折 brings ZZJ back to the undiscounted 100, however many discounts came before.
        QTest::newRow("no discount restores") << QStringList{"9折", "9折", "不打折"} << "100.00";
        // 5折 is not a recognised choice, so ApplyDiscount returns false, as isDiscountChoice does,
        // and leaves ZZJ at 100.
        QTest::newRow("unknown choice changes nothing") << QStringList{"5折"} << "100.00";
    }
    void discounts() {
        QFETCH(QStringList, choices);
        QFETCH(QString, total);
        OrderFixture f;
        // Product 05 has ZJ 25. Two lines of 2 over two days give ZZJ 100 each, so each discount
        // is seen on both lines and in YSZJ.
        f.program.addProduct("05", "头纱", 25, 10, 5);
        f.openNewOrder();
        f.order.Query_ZB.field("GHRQ").setValue(OrderFixture::kToday.addDays(2));
        f.addLine("05", 2);
        f.addLine("05", 2);
        QCOMPARE(lineValue(f, 0, "ZZJ"), QStringLiteral("100"));
        for (const QString& choice : choices)
            QCOMPARE(f.order.ApplyDiscount(choice), orders::isDiscountChoice(choice));
        QCOMPARE(f.order.Query_MX.record(0).decimal("ZZJ").toFixed(2), total);
        QCOMPARE(f.order.Query_MX.record(1).decimal("ZZJ").toFixed(2), total);
        const Decimal each = *Decimal::parse(total);
        QCOMPARE(f.memory("YSZJ"), (each + each).toFixed(2));
        QVERIFY(f.order.bc(f.order.orderNumber(), OrderFixture::kHandler));
        // The discounted totals are also what the save writes to the database.
        QCOMPARE(f.stored("xsd_mx", "sum(zzj)", "spbm='05'"), (each + each).toFixed(2));
    }

    // Products: 01 礼服 (LF, 6901), 02 相机 (XJ, 6902), 03 婚纱 (HS, no barcode). The window's
    // quick selection: find the matches, add the one product found as a new line.
    void quickSelection_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("addedCode");
        // Matching ignores letter case and accepts any part of the initials, the code or the
        // barcode. "690" is in both barcodes, so it gives two matches and nothing is added.
        QTest::newRow("pinyin initials") << "lf" << 1 << "01";
        QTest::newRow("part of the initials") << "J" << 1 << "02";
        QTest::newRow("code") << "03" << 1 << "03";
        QTest::newRow("barcode part") << "902" << 1 << "02";
        QTest::newRow("several") << "690" << 2 << "";
        QTest::newRow("nothing") << "zz" << 0 << "";
        // Quotes and a % sign match no product, so the typed text is not read as SQL or as a
        // wildcard.
        QTest::newRow("quote is data") << "\" or \"\"=\"" << 0 << "";
        QTest::newRow("single quote is data") << "' or ''='" << 0 << "";
        QTest::newRow("percent is data") << "%" << 0 << "";
    }
    void quickSelection() {
        QFETCH(QString, typed);
        QFETCH(int, count);
        QFETCH(QString, addedCode);
        OrderFixture f;
        f.program.addProduct("03", "婚纱", 80, 1000, 2);
        f.program.execute("update bm_sp set jp='LF', txm='6901' where bm='01'");
        f.program.execute("update bm_sp set jp='XJ', txm='6902' where bm='02'");
        f.program.execute("update bm_sp set jp='HS' where bm='03'");
        f.openNewOrder();
        const orders::QuickMatches matches = orders::findQuickMatches(f.program.connection(), typed);
        QCOMPARE(matches.count, count);
        if (count == 1)
            QVERIFY(f.order.AddProductLine(matches.firstCode));
        QVERIFY(f.dialogs.texts().isEmpty());
        if (!addedCode.isEmpty()) {
            QCOMPARE(f.order.Query_MX.recordCount(), 1);
            QCOMPARE(lineValue(f, 0, "SPBM"), addedCode);
            QCOMPARE(f.order.Query_MX.state(), dataset::Dataset::State::Browse);
            QCOMPARE(lineValue(f, 0, "TXM"), f.stored("bm_sp", "txm", QStringLiteral("bm='%1'").arg(addedCode)));
        } else {
            QCOMPARE(f.order.Query_MX.recordCount(), 0);
        }
        // For several matches, listStatement must open to exactly the same number of rows that
        // findQuickMatches counted.
        if (count > 1) {
            dataset::Dataset list;
            list.setConnection(&f.program.connection());
            list.setCommandText(matches.listStatement);
            list.open();
            QCOMPARE(list.recordCount(), count);
        }
    }

    // A code typed in other letter case finds the product, and the line keeps the
    // product's own code, by every path a code enters a line.
    void lineKeepsTheProductsOwnCode() {
        OrderFixture f;
        f.program.addProduct("A001", "白纱", 40, 100, 3);
        f.openNewOrder();
        // Code a001 finds A001, whether it is added through AddProductLine or typed into a line,
        // and both lines keep A001 with the product's name.
        QVERIFY(f.order.AddProductLine("a001"));
        f.order.Query_MX.append();
        f.order.Query_MX.field("SPBM").setValue(QStringLiteral("a001"));
        f.order.Query_MX.post();
        QCOMPARE(lineValue(f, 0, "SPBM"), QStringLiteral("A001"));
        QCOMPARE(lineValue(f, 1, "SPBM"), QStringLiteral("A001"));
        QCOMPARE(lineValue(f, 1, "SPMC"), QStringLiteral("白纱"));
        QVERIFY(f.order.bc(f.order.orderNumber(), OrderFixture::kHandler));
        // The collate binary filter counts only lines whose code has exactly the case A001, which
        // proves the code was corrected before being stored.
        QCOMPARE(f.stored("xsd_mx", "count(*)", "spbm='A001' collate binary"), QStringLiteral("2.00"));
    }

    void addingALineNeedsAnOpenOrder() {
        OrderFixture f;
        // With no order open, the line is refused silently, and no dialog is shown.
        QVERIFY(!f.order.AddProductLine("01"));
        QVERIFY(f.dialogs.messages().isEmpty());
    }

    // Set by editing a stored header or line, not by adding to a new order; cleared by a save.
    void unsavedChanges() {
        OrderFixture f;
        f.openNewOrder();
        QVERIFY(f.order.AddProductLine("01"));
        // Adding to an order that is not yet stored does not set UnsavedChanges. Editing a stored
        // line sets it, and a successful save clears it again.
        QVERIFY(!f.program.dm().UnsavedChanges);
        QVERIFY(f.order.bc(f.order.orderNumber(), OrderFixture::kHandler));
        QVERIFY(!f.program.dm().UnsavedChanges);
        f.order.Query_MX.first();
        f.order.Query_MX.edit();
        QVERIFY(f.program.dm().UnsavedChanges);
        f.order.Query_MX.cancel();
        QVERIFY(f.order.bc(f.order.orderNumber(), OrderFixture::kHandler));
        QVERIFY(!f.program.dm().UnsavedChanges);
        // A line added to a stored order adds up into the stored header.
        QVERIFY(f.order.AddProductLine("02"));
        QVERIFY(f.program.dm().UnsavedChanges);
        QVERIFY(f.order.bc(f.order.orderNumber(), OrderFixture::kHandler));
        // Reopening the stored order sets UnsavedChanges again, just as the stored-order test
        // shows.
        f.order.OpenOrder(f.order.orderNumber());
        QVERIFY(f.program.dm().UnsavedChanges);
    }

    // The closing question's Yes stores only what the save button would store: each of its
    // refusals is told and leaves nothing stored; an order that passes is stored quietly.
    // Received and unpaid: before the return the deposit and the rent are owed; after it
    // the rent only, and what came in beyond the rent is deposit kept, never a debt.
    void settlement_data() {
        QTest::addColumn<bool>("returned");
        QTest::addColumn<QString>("payments");  // reservation, rental, return
        QTest::addColumn<QString>("settled");   // received, unpaid, deposit kept
        // Deposit 800, rent 280.50.
        QTest::newRow("reserved") << false << "200 0 0" << "200.00 880.50 0.00";
        // Receivable is deposit 800 plus rent 280.50, which is 1080.50. Before the return, unpaid
        // is 1080.50 minus what was received, so 200 + 900 = 1100 leaves -19.50.
        QTest::newRow("rented, all paid") << false << "200 880.5 0" << "1080.50 0.00 0.00";
        QTest::newRow("overpaid before the return") << false << "200 900 0" << "1100.00 -19.50 0.00";
        // After the return, received is the sum of all three payments and unpaid is rent minus
        // received, but never below zero. For 200 + 880.5 - 700 = 380.50, the 100 above the rent
        // is kept deposit.
        QTest::newRow("returned, deposit paid back") << true << "200 880.5 -800" << "280.50 0.00 0.00";
        QTest::newRow("returned, 100 of the deposit kept") << true << "200 880.5 -700" << "380.50 0.00 100.00";
        // 0 + 500 - 300 = 200 received against 280.50 of rent leaves 80.50 unpaid and no kept
        // deposit.
        QTest::newRow("returned, rent short") << true << "0 500 -300" << "200.00 80.50 0.00";
        QTest::newRow("returned, nothing paid") << true << "0 0 0" << "0.00 280.50 0.00";
    }
    void settlement() {
        QFETCH(bool, returned);
        QFETCH(QString, payments);
        QFETCH(QString, settled);
        const QStringList paid = payments.split(' ');
        orders::OrderMoney money;
        money.deposit = *text::Decimal::parse("800");
        money.rent = *text::Decimal::parse("280.50");
        money.receivable = money.deposit + money.rent;
        money.reservation = *text::Decimal::parse(paid[0]);
        money.rental = *text::Decimal::parse(paid[1]);
        money.settlement = *text::Decimal::parse(paid[2]);
        money.returned = returned;
        const orders::Settlement result = orders::settle(money);
        QCOMPARE(QStringList({result.received.toFixed(2), result.unpaid.toFixed(2), result.keptDeposit.toFixed(2)}).join(' '),
                 settled);
    }

    void storeOnCloseChecksAsTheSaveButton_data() {
        QTest::addColumn<QString>("customer");
        // A quantity of 0 adds no line. A quantity of 9 is more than product 02 has in stock.
        QTest::addColumn<double>("quantity");  // 0: no line
        QTest::addColumn<QString>("refusal");
        QTest::newRow("stored") << "张三" << 2.0 << QString();
        QTest::newRow("no customer") << "" << 2.0 << orders::texts::kEnterCustomerName;
        QTest::newRow("no lines") << "张三" << 0.0 << orders::texts::kChooseProducts;
        QTest::newRow("more than in stock") << "张三" << 9.0 << orders::texts::kStockTooLow;
    }
    void storeOnCloseChecksAsTheSaveButton() {
        QFETCH(QString, customer);
        QFETCH(double, quantity);
        QFETCH(QString, refusal);
        OrderFixture f;
        const QString number = f.openNewOrder(customer);
        if (quantity > 0)
            f.addLine("02", quantity);
        // JBR is typed into the header before closing, but StoreOnClose stores the handler box
        // value, which is checked below.
        f.order.Query_ZB.edit();
        f.order.Query_ZB.field("JBR").setValue("王芳");
        f.dialogs.clear();
        const orders::StoreOutcome outcome = f.order.StoreOnClose(f.form());
        // Each refusal shows exactly one text and writes neither the header nor any line.
        if (!refusal.isEmpty()) {
            QCOMPARE(outcome, orders::StoreOutcome::Refused);
            QCOMPARE(f.dialogs.texts(), QStringList{refusal});
            QCOMPARE(f.count("xsd_zb"), 0);
            QCOMPARE(f.count("xsd_mx"), 0);
            return;
        }
        QCOMPARE(outcome, orders::StoreOutcome::Stored);
        QVERIFY(f.dialogs.messages().isEmpty());
        QCOMPARE(f.header("jbr"), OrderFixture::kHandler);  // the handler box, as the save button stores it
        QCOMPARE(f.stored("xsd_mx", "sl", QStringLiteral("id='%1'").arg(number)), QStringLiteral("2.00"));
        QVERIFY(!f.program.dm().UnsavedChanges);
    }

    void saveCommandStoresHandlerAndNumber() {
        OrderFixture f;
        const QString number = f.openNewOrder();
        f.addLine("01");
        orders::OrderForm form = f.form();
        // SaveCommand stores the handler taken from the form, not the header's own JBR.
        form.handler = QStringLiteral("王芳");
        QVERIFY(f.order.SaveCommand(form));
        QCOMPARE(f.dialogs.texts(), QStringList{"保存成功！"});
        QCOMPARE(f.header("jbr"), QStringLiteral("王芳"));
        QCOMPARE(f.header("id"), number);
        QCOMPARE(f.header("sh"), QStringLiteral("F"));
        QCOMPARE(f.header("yysh"), QStringLiteral("null"));
        // The stored RQ and GHRQ show that today is 2026-12-11, which these assertions rely on.
        QCOMPARE(f.header("rq"), QStringLiteral("2026-12-11"));
        QCOMPARE(f.header("ghrq"), QStringLiteral("2026-12-12"));
        // After the save, the line cursor is left past the last line.
        QVERIFY(f.order.Query_MX.eof());
    }
};

QTEST_MAIN(TestOrderLines)
#include "test_orderlines.moc"
