// Every statement the windows send, with their values filled in, run on a small
// account set: the rows they return or the change they make.
#include "shell/AccountSet.h"
#include "sql/Connection.h"
#include "sql/Dialect.h"
#include "sql/Error.h"
#include "sql/Query.h"
#include "text/DateText.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Order numbers of the fixture; their notes give each order's state and the day it refers to,
// relative to the reference day of the fixture.
const QString kOrderA = "2026121100100001";  // rented, due back 2026-12-11, three lines
const QString kOrderB = "2026121100100002";  // reserved, pick-up 2026-12-14
const QString kOrderC = "2026121000200001";  // reserved (rental flag null), pick-up 2026-12-15
const QString kOrderD = "2026120900100001";  // rented and returned
const QString kOrderE = "2026121200100001";  // rented, due back 2026-12-12
const QString kOrderF = "2026111100100001";  // reserved, pick-up a month ago

// Orders around the reference day 2026-12-11 and the lines, products and people they use.
const char* const kFixtureRows[] = {
    "insert into BM_YG(BM,MC,DLMC,MM) values ('002','张三','o''brien','1')",
    "insert into BM_SPLB(BM,MC) values ('01','婚纱'), ('0101','长婚纱'), ('02','相机')",
    "insert into BM_SP(BM,MC,TXM,DW,JP,LB,KCSL,JCSL) values"
    " ('01','婚纱A','TX01','件','HSA','0101',10,0),"
    " ('02','相机','CAM','台','XJ','02',5,0),"
    " ('03','婚纱B','TX03','件','HSB','01',3,1)",
    "insert into BM_JP(MC,JP) values ('鑫','X')",
    "insert into XSD_ZB(ID,RQ,KHMC,YYSH,SH,QX,ZJRQ,GHRQ,YYSK,YYSK_RQ,SS,SS_RQ,QXSK,QXSK_RQ,YSYJ) values"
    " ('2026121100100001',#2026-12-11#,'甲','T','T','F',#2026-12-10#,#2026-12-11#,100,#2026-12-10#,300,#2026-12-11#,null,null,300),"
    " ('2026121100100002',#2026-12-11#,'乙','T','F',null,#2026-12-14#,#2026-12-16#,50,#2026-12-11#,null,null,null,null,80),"
    " ('2026121000200001',#2026-12-10#,'丙','T',null,null,#2026-12-15#,#2026-12-16#,null,null,null,null,null,null,null),"
    " ('2026120900100001',#2026-12-09#,'丁',null,'T','T',#2026-12-09#,#2026-12-10#,null,null,250.5,#2026-12-09#,-200,#2026-12-10#,200),"
    " ('2026121200100001',#2026-12-12#,'戊',null,'T',null,#2026-12-12#,#2026-12-12#,null,null,null,null,null,null,60),"
    " ('2026111100100001',#2026-11-11#,'己','T','F',null,#2026-11-11#,#2026-11-12#,20,#2026-11-11#,null,null,null,null,null)",
    "insert into XSD_MX(ID,SPBM,SPMC,DW,SL,ZZJ) values"
    " ('2026121100100001','01','婚纱A','件',2,30),"
    " ('2026121100100001','01','婚纱A','件',3,20),"
    " ('2026121100100001','02','相机','台',1,50),"
    " ('2026121100100002','03','婚纱B','件',1,10),"
    " ('2026120900100001','01','婚纱A','件',1,50),"
    " ('2026121200100001','02','相机','台',1,25)",
};

// Values of one column over all rows, as text.
QStringList columnTexts(sql::Connection& connection, const QString& statement, const QString& column,
                        const sql::Params& params = {}) {
    // Runs the statement with its bound values and returns one column of every row as text, so a
    // stored 30 compares as "30"; rows name columns in either case, such as id and ID, and both
    // are found.
    sql::Query query(connection, statement, params);
    const int index = query.indexOf(column);
    // A misspelt column raises an error for that row instead of reading index -1.
    if (index < 0)
        throw sql::Error("no column " + column);
    QStringList texts;
    while (query.next())
        texts << query.value(index).toString();
    return texts;
}

QStringList columnNames(sql::Connection& connection, const QString& table) {
    return columnTexts(connection, QString("select name from pragma_table_info('%1')").arg(table), "name");
}

// kcsl and jcsl of one bm_sp row, read as doubles so the comparisons below can use products like
// direction * 5.0.
struct Stock {
    double kcsl;
    double jcsl;
};

// The code goes through sql::quoted, and a product that does not exist raises an error instead of
// returning zeros.
Stock stockOf(sql::Connection& connection, const QString& code) {
    sql::Query query(connection, QString("select kcsl, jcsl from bm_sp where bm=%1").arg(sql::quoted(code)));
    if (!query.next())
        throw sql::Error("no product " + code);
    return {query.value(0).toDouble(), query.value(1).toDouble()};
}

} // namespace

// Each test function and each data row gets its own freshly created account set with the fixture
// rows added.
class TestStatements : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void queries_data();
    void queries();
    void stockStatementsMoveEveryLine_data();
    void stockStatementsMoveEveryLine();
    void stockStatementOfOtherOrderChangesNothing();
    void reservationReminder_data();
    void reservationReminder();
    void orderNumberStatements();
    void summarySums_data();
    void summarySums();
    void ranking_data();
    void ranking();
    void passwordUpdate_data();
    void passwordUpdate();
    void initialisationDeletes();
    void sqlToolStatements();
    void desktopFunctions_data();
    void desktopFunctions();
    void nowAndDateAreLocalTexts();
    void unparsableDateRefusedWithItsText();
    void tooLongTextRefusedWithEngineMessage();
    void failingMultiColumnAlterAddsNothing();
    void upgradeListOnOlderLayout();

private:
    QTemporaryDir dir_;
    // Opened in init and closed in cleanup, so no connection carries over from one row to the
    // next.
    sql::Connection connection_;
};

void TestStatements::init() {
    QVERIFY(dir_.isValid());
    // The file is named after the test function, so every data row of one function reuses the same
    // name.
    const QString path = dir_.filePath(QString("%1.mdb").arg(QTest::currentTestFunction()));
    // The file left by the previous row of the same function is removed first, so each row starts
    // from fresh data.
    QFile::remove(path);
    // The account set brings its own rows, such as employee 001 with login sa, the gg_dj print
    // formats and the company row. The queries and counts below rely on them along with the
    // fixture.
    shell::createAccountSet(path, false);
    connection_.openFile(path);
    for (const char* statement : kFixtureRows)
        connection_.execute(QString::fromUtf8(statement));
}

void TestStatements::cleanup() {
    connection_.close();
}

// Statements are written as the windows send them: # date literals, double-quoted strings and
// mixed-case names.
void TestStatements::queries_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("expected");

    // between includes both ends; sorting by rq and then id puts the two orders of one day in id
    // order, A before B.
    const QString orderRange = "select * from xsd_zb where rq between #%1# and #%2#";
    const QString orderTail = "\n order by rq asc, id asc";
    QTest::newRow("orders of one day, both ends included")
        << orderRange.arg("2026-12-11", "2026-12-11") + orderTail << "ID" << QStringList{kOrderA, kOrderB};
    QTest::newRow("orders of three days")
        << orderRange.arg("2026-12-09", "2026-12-11") + orderTail << "id"
        << QStringList{kOrderD, kOrderC, kOrderA, kOrderB};
    // A range whose first day is after its last day returns no rows and raises no error.
    QTest::newRow("orders, first date after the last")
        << orderRange.arg("2026-12-12", "2026-12-11") + orderTail << "ID" << QStringList{};
    // Order C has a null rental flag, so without "or sh is null" it would drop out of the reserved
    // list.
    QTest::newRow("orders reserved, not rented")
        << orderRange.arg("2026-11-01", "2026-12-31") + "\nand yysh=\"T\"\nand (sh=\"F\" or sh is null)" + orderTail
        << "ID" << QStringList{kOrderF, kOrderC, kOrderB};
    QTest::newRow("orders not reserved")
        << orderRange.arg("2026-11-01", "2026-12-31") + "\nand (yysh=\"F\" or yysh is null)" + orderTail << "ID"
        << QStringList{kOrderD, kOrderE};
    QTest::newRow("orders rented, not returned")
        << orderRange.arg("2026-11-01", "2026-12-31") + "\nand sh=\"T\"\nand (qx=\"F\" or qx is null)" + orderTail
        << "ID" << QStringList{kOrderA, kOrderE};
    QTest::newRow("orders returned") << orderRange.arg("2026-11-01", "2026-12-31") + "\nand qx=\"T\"" + orderTail
                                     << "KHMC" << QStringList{"丁"};

    // Of the reference day's orders only A is rented, so the result is A's three lines.
    QTest::newRow("lines of the day's rented orders")
        << "select * from xsd_mx where id in (select ID from xsd_zb where rq between #2026-12-11# and #2026-12-11#"
           "\nand sh=\"T\"\n)"
        << "ZZJ" << QStringList{"30", "20", "50"};
    // C and F have no lines, so the reserved orders A, B, C and F give only A's lines (01, 01, 02)
    // and B's line (03).
    QTest::newRow("lines of reserved orders")
        << "select * from xsd_mx where id in (select ID from xsd_zb where rq between #2026-11-01# and #2026-12-31#"
           "\nand yysh=\"T\"\n)"
        << "SPBM" << QStringList{"01", "01", "02", "03"};

    // ghrq <= is inclusive: A is due on the reference day itself; E, due one day later, appears
    // only in the week-long window. D is excluded because it is returned.
    QTest::newRow("due back by the day")
        << "select * from xsd_zb where sh=\"T\" and (qx=\"F\" or qx is null) and ghrq<=#2026-12-11# \n"
           "order by rq asc, id asc"
        << "ID" << QStringList{kOrderA};
    QTest::newRow("due back within a week")
        << "select * from xsd_zb where sh=\"T\" and (qx=\"F\" or qx is null) and ghrq<=#2026-12-18# \n"
           "order by rq asc, id asc"
        << "ID" << QStringList{kOrderA, kOrderE};

    // A doubled single quote inside the literal stands for one quote character in the stored login
    // name.
    QTest::newRow("login name with an embedded quote") << "select * from BM_YG where DLMC='o''brien'" << "BM"
                                                       << QStringList{"002"};
    // Both rows read rows of the account set itself, not of the fixture.
    QTest::newRow("operator by stored login name") << "select * from bm_yg where dlmc=\"sa\"" << "MC"
                                                   << QStringList{"系统管理员"};
    QTest::newRow("employees in code order") << "select * from bm_yg  order by bm asc" << "BM"
                                             << QStringList{"001", "002"};
    QTest::newRow("role") << "select JS from BM_YG where BM='001'" << "JS" << QStringList{"管理员"};
    QTest::newRow("pinyin of one character") << "select jp from BM_JP where mc='鑫'" << "jp" << QStringList{"X"};

    // Pattern hs matches JP values HSA and HSB, so like ignores case here; "bm like" has no
    // wildcards and matches only an exact code.
    QTest::newRow("quick selection count by pinyin")
        << "select count(BM) as cts from bm_sp where ( jp like \"%hs%\" or bm like \"hs\" or txm like \"%hs%\" )"
        << "cts" << QStringList{"2"};
    // No JP or TXM value contains 02, so only the exact code match on product 02 counts, giving 1.
    QTest::newRow("quick selection count by code")
        << "select count(BM) as cts from bm_sp where ( jp like \"%02%\" or bm like \"02\" or txm like \"%02%\" )"
        << "cts" << QStringList{"1"};
    QTest::newRow("quick selection row by barcode")
        << "select * from bm_sp where ( jp like \"%CAM%\" or bm like \"CAM\" or txm like \"%CAM%\")" << "MC"
        << QStringList{"相机"};
    QTest::newRow("product by code") << "select * from bm_sp where ( bm =\"03\")" << "MC" << QStringList{"婚纱B"};
    QTest::newRow("product by quoted code") << "select * from bm_sp where bm=" + sql::quoted("02") << "DW"
                                            << QStringList{"台"};
    QTest::newRow("categories in code order") << "select BM,MC from BM_SPLB order by BM" << "BM"
                                              << QStringList{"01", "0101", "02"};
    // Pattern 01% matches categories 01 and 0101, so products 01 (in 0101) and 03 (in 01) are
    // found; 02 is not.
    QTest::newRow("products of a category and below")
        << "select * from bm_sp where  (LB like '01%') order by BM" << "BM" << QStringList{"01", "03"};
    QTest::newRow("products of the root category") << "select * from bm_sp\nwhere LB like '%%' order by BM" << "BM"
                                                    << QStringList{"01", "02", "03"};
    QTest::newRow("products in code order") << "select * from bm_sp  order by bm asc" << "BM"
                                            << QStringList{"01", "02", "03"};
    // An unnamed count(*) column is found under its expression text.
    QTest::newRow("lines of a product") << "select count(*) from XSD_MX where SPBM='01'" << "count(*)"
                                        << QStringList{"3"};
    QTest::newRow("lines of an order") << "select * from xsd_mx where id='" + kOrderB + "'" << "SPMC"
                                       << QStringList{"婚纱B"};
    // Amounts keep their sign; D's refund reads back as "-200".
    QTest::newRow("header of an order") << "select * from xsd_zb where id='" + kOrderD + "'" << "QXSK"
                                        << QStringList{"-200"};
    // The print format rows come from the account set; the two rows check both quote styles and
    // both cases of the column name.
    QTest::newRow("print format, single quotes") << "select * from gg_dj where dm='bb_xsd'" << "dz"
                                                 << QStringList{"bb_xsd.frf"};
    QTest::newRow("print format, double quotes") << "select * from gg_dj where dm=\"bb_xsdmx\"" << "DZ"
                                                 << QStringList{"bb_xsdmx.frf"};
    QTest::newRow("company row") << "select * from bm_GSXX" << "GSMC" << QStringList{"禾岚影楼"};
}

void TestStatements::queries() {
    QFETCH(QString, statement);
    QFETCH(QString, column);
    QFETCH(QStringList, expected);
    QCOMPARE(columnTexts(connection_, statement, column), expected);
}

// Each statement ends just after x.id=" so the test appends the order number and the closing
// quote.
void TestStatements::stockStatementsMoveEveryLine_data() {
    QTest::addColumn<QString>("statement");
    // Confirming a rental and cancelling a return both move stock out; the other two move it back.
    QTest::addColumn<int>("direction");  // -1: out to the customer, +1: back on the shelf
    QTest::newRow("confirm rental")
        << "update xsd_mx x,bm_sp b set b.kcsl=b.kcsl-x.sl, b.jcsl=b.jcsl+x.sl where b.bm=x.spbm and x.id=\"" << -1;
    QTest::newRow("cancel rental")
        << "update xsd_mx x,bm_sp b set b.kcsl=b.kcsl+x.sl, b.jcsl=b.jcsl-x.sl  where b.bm=x.spbm and x.id=\"" << 1;
    QTest::newRow("confirm return")
        << "update xsd_mx x,bm_sp b set  b.kcsl=b.kcsl+x.sl, b.jcsl=b.jcsl-x.sl  where b.bm=x.spbm and x.id=\"" << 1;
    QTest::newRow("cancel return")
        << "update xsd_mx x,bm_sp b set  b.kcsl=b.kcsl-x.sl, b.jcsl=b.jcsl+x.sl  where b.bm=x.spbm and x.id=\"" << -1;
}

void TestStatements::stockStatementsMoveEveryLine() {
    QFETCH(QString, statement);
    QFETCH(int, direction);
    // Order A has two lines of product 01 (2 and 3) and one of product 02 (1).
    QCOMPARE(connection_.execute(statement + kOrderA + "\""), 2);
    // The count is of bm_sp rows changed, 2, not of lines, yet both lines of product 01 apply: 2 +
    // 3 = 5, so kcsl goes from 10 to 5 when moving out and to 15 when moving back.
    const Stock first = stockOf(connection_, "01");
    QCOMPARE(first.kcsl, 10 + direction * 5.0);
    QCOMPARE(first.jcsl, 0 - direction * 5.0);
    const Stock second = stockOf(connection_, "02");
    QCOMPARE(second.kcsl, 5 + direction * 1.0);
    QCOMPARE(second.jcsl, 0 - direction * 1.0);
    // Product 03 appears only in order B, so its 3 and 1 stay as they were.
    const Stock untouched = stockOf(connection_, "03");
    QCOMPARE(untouched.kcsl, 3.0);
    QCOMPARE(untouched.jcsl, 1.0);
}

void TestStatements::stockStatementOfOtherOrderChangesNothing() {
    // A line whose product code has no bm_sp row.
    connection_.execute(R"(insert into XSD_MX(ID,SPBM,SL) values ("2026121100100009","99",4))");
    // The join finds no product, so the update reports 0 rows and leaves all stock as it was.
    QCOMPARE(connection_.execute("update xsd_mx x,bm_sp b set b.kcsl=b.kcsl-x.sl, b.jcsl=b.jcsl+x.sl "
                                 "where b.bm=x.spbm and x.id=\"2026121100100009\""),
             0);
    QCOMPARE(stockOf(connection_, "01").kcsl, 10.0);
}

// Subtracting a date from a date gives days: B's pick-up is 3 days after the reference day, C's 4
// days after, and F's about a month before, so F's is negative and always included.
void TestStatements::reservationReminder_data() {
    QTest::addColumn<QString>("days");
    QTest::addColumn<QStringList>("expected");
    // From 2026-12-11: B is picked up in 3 days, C in 4, F was due a month ago.
    QTest::newRow("3 days") << "3" << QStringList{kOrderF, kOrderB};
    QTest::newRow("4 days") << "4" << QStringList{kOrderF, kOrderC, kOrderB};
    QTest::newRow("1.5 days") << "1.5" << QStringList{kOrderF};
    // With 0, 1.5 or 2.99 days only F qualifies, because B's 3 days exceed each of them; 3 itself
    // is included because the test is <=.
    QTest::newRow("0 days") << "0" << QStringList{kOrderF};
    QTest::newRow("2.99 days") << "2.99" << QStringList{kOrderF};
}

void TestStatements::reservationReminder() {
    QFETCH(QString, days);
    QFETCH(QStringList, expected);
    // The day count is pasted into the statement as text, so fractional counts reach the engine
    // unchanged.
    const QString statement = "select * from xsd_zb where yysh=\"T\" and (sh=\"F\" or sh is null) and zjrq-#"
                              + QString("2026-12-11") + "# <=" + days + "\norder by rq asc, id asc";
    QCOMPARE(columnTexts(connection_, statement, "ID"), expected);
}

void TestStatements::orderNumberStatements() {
    // Six orders are inserted by the fixture.
    sql::Query count(connection_, "select count(id) as iid from xsd_zb ");
    QVERIFY(count.next());
    QCOMPARE(count.value(count.indexOf("iid")).toInt(), 6);

    // A and B share this prefix and B's number is larger; a prefix no order has gives null, not 0
    // or an empty text.
    QCOMPARE(connection_.scalar("select max(id) as tid From xsd_zb where id like \"20261211001%\""),
             QVariant(kOrderB));
    QVERIFY(connection_.scalar("select max(id) as tid From xsd_zb where id like \"20261211003%\"").isNull());

    connection_.execute("delete from xsd_zb");
    QCOMPARE(connection_.scalar("select count(id) as iid from xsd_zb ").toInt(), 0);
}

// Each sum filters on its own state flag and its own date column, which the test closes with a
// range.
void TestStatements::summarySums_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariant>("thj");
    const QString december = "between #2026-12-01# and #2026-12-31#";
    const QString january = "between #2027-01-01# and #2027-01-31#";
    const QString sums[] = {
        "select sum(yysk) as thj from xsd_zb where yysh=\"T\" and yysk_rq ",
        "select sum(ss) as thj from xsd_zb where sh=\"T\" and ss_rq ",
        "select sum(qxsk) as thj from xsd_zb where qx=\"T\" and qxsk_rq ",
        "select sum(ysyj) as thj from xsd_zb where (yysh=\"T\" or sh=\"T\") and rq ",
        "select sum(ysyj) as thj from xsd_zb where qx=\"T\" and rq ",
    };
    // Worked totals: 100 + 50 (F's receipt falls in November) = 150; 300 + 250.5 = 550.5; D's
    // -200; 300 + 80 + 200 + 60 (C's null adds nothing) = 640; and D's 200.
    const QVariant inDecember[] = {150.0, 550.5, -200.0, 640.0, 200.0};
    for (int i = 0; i < 5; ++i) {
        QTest::addRow("sum %d, december", i + 1) << sums[i] + december << inDecember[i];
        // A range with no rows sums to null, which the test keeps apart from zero.
        QTest::addRow("sum %d, no orders", i + 1) << sums[i] + january << QVariant();
    }
    // A's receipt is dated the 10th, the last day of the range, so it counts; B's falls on the
    // 11th and does not.
    QTest::newRow("receipts on the last day count") << sums[0] + "between #2026-12-01# and #2026-12-10#"
                                                    << QVariant(100.0);
}

void TestStatements::summarySums() {
    QFETCH(QString, statement);
    QFETCH(QVariant, thj);
    sql::Query query(connection_, statement);
    QCOMPARE(query.columns().at(0).name, QString("thj"));
    QVERIFY(query.next());
    const QVariant value = query.value(0);
    // Null and non-null are compared first; values are then compared as doubles so integer and
    // real results match.
    QCOMPARE(value.isNull(), thj.isNull());
    if (!thj.isNull())
        QCOMPARE(value.toDouble(), thj.toDouble());
}

void TestStatements::ranking_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QStringList>("expected");  // code=amount, in code order
    // Rented orders A, D and E fall in December: product 01 gets 30 + 20 from A and 50 from D,
    // which is 100; product 02 gets 50 from A and 25 from E, which is 75.
    QTest::newRow("december") << "2026-12-01" << "2026-12-31" << QStringList{"01=100", "02=75"};
    // Slashes and dots are read by text::parseDate as the same days, so the totals are unchanged.
    QTest::newRow("other date forms") << "2026/12/1" << "2026.12.31" << QStringList{"01=100", "02=75"};
    // Only A's order date lies on the 10th or 11th (D is on the 9th, E on the 12th), giving 50 for
    // each product.
    QTest::newRow("two days") << "2026-12-10" << "2026-12-11" << QStringList{"01=50", "02=50"};
    QTest::newRow("first after last") << "2026-12-12" << "2026-12-01" << QStringList{};
}

void TestStatements::ranking() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QStringList, expected);
    const QString statement = "select M.SPBM,M.SPMC,M.DW,sum(M.ZZJ) as T_JE from XSD_ZB Z,XSD_MX M\n"
                              "where Z.ID=M.ID and Z.SH='T'\n"
                              " and Z.RQ>=:rq1 and Z.RQ<=:rq2 \n"
                              "group by M.SPBM,M.SPMC,M.DW";
    // The window binds the dates of its two date pickers.
    sql::Query query(connection_, statement, {{"rq1", *text::parseDate(first)}, {"rq2", *text::parseDate(last)}});
    QCOMPARE(query.columns().at(0).declaredType, QString("text(50)"));
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString() + "=" + QString::number(query.value(query.indexOf("T_JE")).toDouble());
    // Rows are sorted because the group by sets no output order.
    rows.sort();
    QCOMPARE(rows, expected);
}

void TestStatements::passwordUpdate_data() {
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << "abc123";
    QTest::newRow("with a single quote") << "a'b";
    QTest::newRow("with a double quote") << "a\"b";
}

void TestStatements::passwordUpdate() {
    QFETCH(QString, password);
    // sql::quoted has to carry either quote character into the value; exactly one row changes.
    QCOMPARE(connection_.execute("update BM_YG set MM=" + sql::quoted(password) + " where BM=" + sql::quoted("001")), 1);
    QCOMPARE(connection_.scalar("select MM from BM_YG where BM='001'").toString(), password);
    // The other employee's password stays "1", which shows the where clause limited the update.
    QCOMPARE(connection_.scalar("select MM from BM_YG where BM='002'").toString(), QString("1"));
}

void TestStatements::initialisationDeletes() {
    // Deleting orders and lines does not put stock back: product 03 keeps its jcsl of 1.
    connection_.execute("delete from xsd_zb");
    connection_.execute("delete from xsd_mx");
    QCOMPARE(connection_.scalar("select count(*) from xsd_zb").toInt(), 0);
    QCOMPARE(connection_.scalar("select count(*) from xsd_mx").toInt(), 0);
    QCOMPARE(stockOf(connection_, "03").jcsl, 1.0);

    connection_.execute("delete from BM_SP");
    connection_.execute("delete from BM_SPLB");
    QCOMPARE(connection_.scalar("select count(*) from bm_sp").toInt(), 0);
    QCOMPARE(connection_.scalar("select count(*) from bm_splb").toInt(), 0);
    // Employees, print formats and the company row survive: the account set's employee plus the
    // fixture's makes 2.
    QCOMPARE(connection_.scalar("select count(*) from bm_yg").toInt(), 2);
    QCOMPARE(connection_.scalar("select count(*) from gg_dj").toInt(), 3);
    QCOMPARE(connection_.scalar("select count(*) from bm_gsxx").toInt(), 1);
}

void TestStatements::sqlToolStatements() {
    // Integer arithmetic comes back as qlonglong with an Integer field type.
    sql::Query sum(connection_, "select 1+1");
    QVERIFY(sum.next());
    QCOMPARE(sum.value(0), QVariant(qlonglong(2)));
    QCOMPARE(sum.columns().at(0).type, sql::FieldType::Integer);
    QCOMPARE(connection_.scalar("select count(*) from bm_sp"), QVariant(qlonglong(3)));
    // A query run as a command changes nothing and does not fail.
    QCOMPARE(connection_.execute("select * from bm_sp where mc like '%DELETE%'"), 0);
    QCOMPARE(connection_.scalar("select count(*) from bm_sp").toInt(), 3);
    // Text that is not a valid query raises sql::Error instead of returning a value.
    QVERIFY_THROWS_EXCEPTION(sql::Error, connection_.scalar("select create table t (a int)"));
}

// Functions the windows use inside statements. Strings are counted in characters and Mid starts at
// 1, so Mid of abcdef from 2 for 3 gives bcd.
void TestStatements::desktopFunctions_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("Year") << "Year(#2026-12-11#)" << QVariant(qlonglong(2026));
    QTest::newRow("Month") << "Month(#2026-12-11#)" << QVariant(qlonglong(12));
    QTest::newRow("Day of a column") << "Day(rq) from xsd_zb where id=\"" + kOrderD + "\"" << QVariant(qlonglong(9));
    QTest::newRow("Year of null") << "Year(null)" << QVariant();
    QTest::newRow("Len") << "Len(\"婚纱\")" << QVariant(qlonglong(2));
    QTest::newRow("Mid with length") << "Mid(\"abcdef\",2,3)" << QVariant("bcd");
    QTest::newRow("Mid to the end") << "Mid(\"婚纱摄影\",3)" << QVariant("摄影");
    // Starting past the end gives an empty text, not null.
    QTest::newRow("Mid past the end") << "Mid(\"ab\",5,2)" << QVariant("");
    QTest::newRow("Left") << "Left(\"abc\",2)" << QVariant("ab");
    QTest::newRow("Right") << "Right(\"婚纱摄影\",2)" << QVariant("摄影");
    QTest::newRow("UCase") << "UCase(\"aBc\")" << QVariant("ABC");
    QTest::newRow("LCase") << "LCase(\"AbC\")" << QVariant("abc");
    QTest::newRow("IIf true") << "IIf(2>1,\"y\",\"n\")" << QVariant("y");
    QTest::newRow("IIf false") << "IIf(1>2,\"y\",\"n\")" << QVariant("n");
    // A null condition takes the false branch.
    QTest::newRow("IIf null") << "IIf(null,1,0)" << QVariant(qlonglong(0));
    QTest::newRow("Nz of null with default") << "Nz(null,5)" << QVariant(qlonglong(5));
    // Nz without a default turns null into an empty text.
    QTest::newRow("Nz of null") << "Nz(null)" << QVariant("");
    QTest::newRow("Nz of a value") << "Nz(3,5)" << QVariant(qlonglong(3));
    QTest::newRow("ampersand") << "\"a\" & \"b\"" << QVariant("ab");
    QTest::newRow("True") << "True" << QVariant(qlonglong(1));
    // Date minus date is a real number of days, 10.0.
    QTest::newRow("days between dates") << "#2026-12-11# - #2026-12-01#" << QVariant(10.0);
    QTest::newRow("days of a column") << "zjrq - #2026-12-11# from xsd_zb where id=\"" + kOrderB + "\""
                                      << QVariant(3.0);
}

void TestStatements::desktopFunctions() {
    QFETCH(QString, expression);
    QFETCH(QVariant, value);
    // The expression is prefixed with select, so some rows include their own from clause.
    QCOMPARE(connection_.scalar("select " + expression), value);
}

void TestStatements::nowAndDateAreLocalTexts() {
    // One second of slack on each side of the two calls.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString now = connection_.scalar("select Now()").toString();
    const QString today = connection_.scalar("select Date()").toString();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    const auto parsedNow = text::parseDateTime(now);
    // Now() returns 19 characters, so it carries whole seconds only.
    QVERIFY2(parsedNow && now.size() == 19, qPrintable(now));
    // before is cut to the whole second, so a Now() truncated to its second is still not earlier
    // than it.
    QVERIFY(*parsedNow >= before.addMSecs(-before.time().msec()) && *parsedNow <= after);
    // Either day is accepted, so a call made across midnight still passes.
    QVERIFY(today == text::shortDateText(before.date()) || today == text::shortDateText(after.date()));
}

void TestStatements::unparsableDateRefusedWithItsText() {
    try {
        connection_.scalar("select * from xsd_zb where rq between #2026-02-30# and #2026-12-31#");
        QFAIL("an impossible date was accepted");
    } catch (const sql::Error& error) {
        // The message quotes the refused literal with its # marks.
        QVERIFY2(error.message().contains("#2026-02-30#"), qPrintable(error.message()));
    }
}

void TestStatements::tooLongTextRefusedWithEngineMessage() {
    try {
        // Seventeen characters, one more than the limit the message names.
        connection_.execute(R"(insert into xsd_zb(id) values ("20261211001000011"))");
        QFAIL("a 17-character order number was stored");
    } catch (const sql::Error& error) {
        QVERIFY2(error.message().contains("字段 XSD_ZB.ID 的内容超过 16 个字符"), qPrintable(error.message()));
    }
    // Exactly 16 characters is accepted.
    QCOMPARE(connection_.execute(R"(insert into xsd_zb(id) values ("2026121100100003"))"), 1);
    // A product name of 101 characters is refused as well.
    QVERIFY_THROWS_EXCEPTION(sql::Error, connection_.execute("update BM_SP set MC=\"" + QString(101, u'长') + "\""));
}

void TestStatements::failingMultiColumnAlterAddsNothing() {
    // KCSL exists already: the second column fails, so the first is not added either.
    QVERIFY_THROWS_EXCEPTION(sql::Error, connection_.execute("alter table BM_SP add NEWA numeric,KCSL numeric"));
    QVERIFY(!columnNames(connection_, "BM_SP").contains("NEWA"));
    QVERIFY(!connection_.inTransaction());
    // Once it succeeds, text(5) limits NEWB, so six characters are refused.
    connection_.execute("alter table BM_SP add NEWA numeric,NEWB text(5)");
    QVERIFY(columnNames(connection_, "BM_SP").contains("NEWB"));
    QVERIFY_THROWS_EXCEPTION(sql::Error, connection_.execute("update BM_SP set NEWB=\"123456\""));
}

void TestStatements::upgradeListOnOlderLayout() {
    const QString path = dir_.filePath("older.mdb");
    QFile::remove(path);
    sql::Connection older;
    // The older tables are created with native statements, so the upgrade runs on a layout the
    // account set would not build.
    older.openFile(path, true);
    older.executeNative(
        "CREATE TABLE BM_SP (BM text(50), MC text(100), TXM text(50), DW text(100), CBJ decimal(18,2),"
        " YJ decimal(18,2), ZJ decimal(18,2), JP text(50), LB text(50));"
        "CREATE TABLE XSD_MX (ID text(16), SPBM text(50), SPMC text(50), TXM text(50), DW text(50),"
        " CBJ decimal(18,2), SL decimal(18,2), YJ decimal(18,2), ZJ decimal(18,2), BZ text(50));"
        "CREATE INDEX XSD_MX_SPBM ON XSD_MX(SPBM);"
        "INSERT INTO BM_SP(BM,MC) VALUES ('01','婚纱'),('02','相机');"
        "INSERT INTO XSD_MX(ID,SPBM,SL) VALUES ('2026121100100001','01',2);");

    // The windows' upgrade list; empty entries are skipped instead of being sent.
    const QStringList upgrade = {
        "alter table BM_SP add TP varchar(255)",
        "",
        "ALTER TABLE XSD_MX DROP COLUMN SL",
        "alter table BM_SP add KCSL numeric,JCSL numeric",
        "alter table XSD_MX add KCSL numeric,ZZJ numeric,TS numeric,SL numeric",
        "update BM_SP set kcsl=1-1 where kcsl is null",
        "update BM_SP set jcsl=1-1 where jcsl is null",
    };
    for (const QString& statement : upgrade) {
        if (!statement.isEmpty())
            older.execute(statement);
    }

    QCOMPARE(columnNames(older, "BM_SP"),
             QStringList({"BM", "MC", "TXM", "DW", "CBJ", "YJ", "ZJ", "JP", "LB", "TP", "KCSL", "JCSL"}));
    QCOMPARE(columnNames(older, "XSD_MX"),
             QStringList({"ID", "SPBM", "SPMC", "TXM", "DW", "CBJ", "YJ", "ZJ", "BZ", "KCSL", "ZZJ", "TS", "SL"}));
    sql::Query types(older, "select TP, KCSL, JCSL from BM_SP order by BM");
    // The declared text is kept, and its width of 255 is read from it.
    QCOMPARE(types.columns().at(0).declaredType, QString("varchar(255)"));
    QCOMPARE(types.columns().at(0).width, 255);
    QCOMPARE(types.columns().at(1).type, sql::FieldType::Decimal);
    int products = 0;
    while (types.next()) {
        ++products;
        QVERIFY(types.value(0).isNull());
        // numeric columns report a Decimal type, yet hold 0 as an integer.
        QCOMPARE(types.value(1), QVariant(qlonglong(0)));
        QCOMPARE(types.value(2), QVariant(qlonglong(0)));
    }
    QCOMPARE(products, 2);
    // A 256-character value exceeds varchar(255) and is refused.
    QVERIFY_THROWS_EXCEPTION(sql::Error, older.execute("update BM_SP set TP=\"" + QString(256, u'x') + "\""));
}

QTEST_GUILESS_MAIN(TestStatements)
#include "test_statements.moc"
