/*
 * Runs the order query, line query and reminder statement builders through a Dataset opened on the
 * fixture's connection, and compares the IDs that come back. It compares them in the engine's
 * order where the statement sets one, and sorted where it does not. One fixture, built in
 * initTestCase, serves the whole class, since every case only reads. Beside the statements it
 * checks how a stage box's text becomes a StageChoice and which characters the days box takes. It
 * also checks searchRows, which filters an opened dataset in memory, so that a later search starts
 * again from every loaded row.
 */
#include "QueryFixture.h"

#include "reports/OrderQueries.h"

#include <QtTest>

using reports::StageChoice;
using reports::StageChoices;

// Lets StageChoices be a QTest data column and come back through QFETCH.
Q_DECLARE_METATYPE(StageChoices)

// The statements of the order query, the line query and the reminders, run through the
// dialect translator on the small fixture of orders; and the in-memory search.
class TestOrderStatements : public QObject {
    Q_OBJECT

    QStringList ids(const QString& statement, const sql::Params& params = {}) {
        // The statement runs with its params on the fixture's connection. The ID column comes back
        // in row order, so the expected lists below also fix the order of the rows.
        dataset::Dataset rows;
        rows.setConnection(&fixture_->program.connection());
        rows.setCommandText(statement);
        rows.setParams(params);
        rows.open();
        return QueryFixture::column(rows, "ID");
    }

    std::unique_ptr<QueryFixture> fixture_;

private Q_SLOTS:
    // The statements only read: one account set for all cases.
    void initTestCase() { fixture_ = std::make_unique<QueryFixture>(); }
    void cleanupTestCase() { fixture_.reset(); }

    // Only the three exact item texts pick a stage. A part of one, a trailing blank or an empty
    // text all give Any.
    void comboTextsChooseStages_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("choice");
        QTest::newRow("全部") << "全部" << int(StageChoice::Any);
        QTest::newRow("未审核") << "未审核" << int(StageChoice::NotConfirmed);
        QTest::newRow("已审核") << "已审核" << int(StageChoice::Confirmed);
        QTest::newRow("typed other text") << "审核" << int(StageChoice::Any);
        QTest::newRow("with a blank") << "已审核 " << int(StageChoice::Any);
        QTest::newRow("empty") << "" << int(StageChoice::Any);
    }
    void comboTextsChooseStages() {
        QFETCH(QString, text);
        QFETCH(int, choice);
        QCOMPARE(int(reports::stageChoice(text)), choice);
    }

    // first and last are day offsets from QueryFixture::today(). By the row names, the three
    // choices act on the reservation, rental and return stages, and a default StageChoices leaves
    // all three open.
    void orderQueryListsByDateThenNumber_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<StageChoices>("stages");
        QTest::addColumn<QStringList>("expected");
        const StageChoices all;
        // Rows come by date, then number. N02 and N05 come from two days back, then N01, N03 and
        // N04 from yesterday (as the next row shows), then N10 to N16 from today.
        QTest::newRow("three days") << -2 << 0 << all
                                    << QStringList{"N02", "N05", "N01", "N03", "N04", "N10", "N11", "N12", "N13",
                                                   "N14", "N15", "N16"};
        QTest::newRow("first and last the same day") << -1 << -1 << all << QStringList{"N01", "N03", "N04"};
        // A range whose first day follows its last gives no rows, not an error.
        QTest::newRow("first after last") << 0 << -2 << all << QStringList{};
        QTest::newRow("reserved, not rented out")
            << -2 << 0 << StageChoices{StageChoice::Confirmed, StageChoice::NotConfirmed, StageChoice::Any}
            << QStringList{"N05", "N10", "N11", "N12", "N13", "N14"};
        // NotConfirmed takes both a stored F and a flag never set, so N03 and N15 both come back.
        QTest::newRow("reservation unconfirmed: F or never set")
            << -2 << 0 << StageChoices{StageChoice::NotConfirmed, StageChoice::Any, StageChoice::Any}
            << QStringList{"N03", "N15"};
        QTest::newRow("rented out, not returned")
            << -2 << 0 << StageChoices{StageChoice::Any, StageChoice::Confirmed, StageChoice::NotConfirmed}
            << QStringList{"N02", "N03", "N04", "N16"};
        QTest::newRow("returned") << -2 << 0
                                  << StageChoices{StageChoice::Any, StageChoice::Any, StageChoice::Confirmed}
                                  << QStringList{"N01"};
    }
    void orderQueryListsByDateThenNumber() {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(StageChoices, stages);
        QFETCH(QStringList, expected);
        const QDate today = QueryFixture::today();
        QCOMPARE(ids(reports::orderQueryStatement(today.addDays(first), today.addDays(last), stages)), expected);
    }

    // Every line of an order in the range, the stages acting on the order: all its
    // lines are in or out together.
    void lineQueryTakesEveryLineOfTheOrdersChosen_data() {
        QTest::addColumn<StageChoices>("stages");
        QTest::addColumn<QStringList>("expected");
        // Over the three days only N02, N03 and N05 have lines: one each for the first two and
        // three for N05.
        QTest::newRow("all") << StageChoices{} << QStringList{"N02:01", "N03:02", "N05:01", "N05:02", "N05:03"};
        QTest::newRow("rented out") << StageChoices{StageChoice::Any, StageChoice::Confirmed, StageChoice::Any}
                                    << QStringList{"N02:01", "N03:02"};
        // N05 is not rented out, so its three lines are taken together.
        QTest::newRow("not rented out") << StageChoices{StageChoice::Any, StageChoice::NotConfirmed, StageChoice::Any}
                                        << QStringList{"N05:01", "N05:02", "N05:03"};
        QTest::newRow("reservation unconfirmed")
            << StageChoices{StageChoice::NotConfirmed, StageChoice::Any, StageChoice::Any} << QStringList{"N03:02"};
    }
    void lineQueryTakesEveryLineOfTheOrdersChosen() {
        QFETCH(StageChoices, stages);
        QFETCH(QStringList, expected);
        const QDate today = QueryFixture::today();
        dataset::Dataset lines;
        lines.setConnection(&fixture_->program.connection());
        lines.setCommandText(reports::orderLineQueryStatement(today.addDays(-2), today, stages));
        lines.open();
        QStringList found;
        for (int row = 0; row < lines.recordCount(); ++row)
            found << lines.record(row).text("ID") + ':' + lines.record(row).text("SPBM");
        found.sort();  // no order is asked of the engine
        QCOMPARE(found, expected);
    }

    // A one-day range keeps only yesterday's N03, and a range turned around finds nothing.
    void lineQueryRangeLeavesOtherDaysOut() {
        const QDate today = QueryFixture::today();
        const QString yesterday = reports::orderLineQueryStatement(today.addDays(-1), today.addDays(-1), {});
        QCOMPARE(ids(yesterday), QStringList{"N03"});
        QCOMPARE(ids(reports::orderLineQueryStatement(today, today.addDays(-2), {})), QStringList{});
    }

    // reference is a day offset from today. Today lists N02 and N03, a week ahead adds N04, and
    // ten days back lists nothing.
    void dueReturnReminder_data() {
        QTest::addColumn<int>("reference");
        QTest::addColumn<QStringList>("expected");
        // Returned (N01), not rented out (N05) and without a return date (N16): never.
        QTest::newRow("today: due today and overdue") << 0 << QStringList{"N02", "N03"};
        QTest::newRow("a week ahead adds tomorrow's") << 7 << QStringList{"N02", "N03", "N04"};
        QTest::newRow("ten days back") << -10 << QStringList{};
    }
    void dueReturnReminder() {
        QFETCH(int, reference);
        QFETCH(QStringList, expected);
        QCOMPARE(ids(reports::dueReturnStatement(QueryFixture::today().addDays(reference))), expected);
    }

    // The days text may be fractional. 0 and .5 give N10 and N14, 1.5 adds N12, 3 adds N05 and
    // N13, and "4." with its trailing point adds N11.
    void reservationReminder_data() {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QStringList>("expected");
        // Not reserved (N15) and rented out (N02, N16): never; a month overdue (N10): always.
        QTest::newRow("3: in 3 days, not 4") << "3" << QStringList{"N05", "N10", "N12", "N13", "N14"};
        QTest::newRow("0: today and earlier") << "0" << QStringList{"N10", "N14"};
        QTest::newRow("1.5 days") << "1.5" << QStringList{"N10", "N12", "N14"};
        QTest::newRow(".5 days") << ".5" << QStringList{"N10", "N14"};
        QTest::newRow("4.") << "4." << QStringList{"N05", "N10", "N11", "N12", "N13", "N14"};
    }
    void reservationReminder() {
        QFETCH(QString, days);
        QFETCH(QStringList, expected);
        // The builder gives nothing for a text that is no number, so the result is checked before
        // use. Its text and its params both go to the query.
        const auto statement = reports::reservationStatement(QueryFixture::today(), days);
        QVERIFY(statement);
        QCOMPARE(ids(statement->text, statement->params), expected);
    }

    // What is no number never becomes statement text.
    void reservationDaysMustBeANumber_data() {
        QTest::addColumn<QString>("days");
        // Nine texts, among them an empty one, a lone point, signed and exponent forms, a leading
        // blank and a full-width digit. Each must give no statement.
        for (const char* text : {"", ".", "1..2", "1.2.3", "3 or 1=1", "-1", "1e3", " 3", "３"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void reservationDaysMustBeANumber() {
        QFETCH(QString, days);
        QVERIFY(!reports::reservationStatement(QueryFixture::today(), days));
    }

    // Digits and the point are the only days characters. Minus, plus, e, blank, comma, a letter, a
    // quote, backspace and a full-width digit are refused, and QVERIFY2 names whichever one
    // passed.
    void daysBoxTakesDigitsAndPoint() {
        for (QChar c : QStringLiteral("0123456789."))
            QVERIFY(reports::isDaysCharacter(c));
        for (QChar c : QStringLiteral("-+e ,a'\b３"))
            QVERIFY2(!reports::isDaysCharacter(c), qPrintable(QString(c)));
    }

    // The search over the loaded month: literal, without regard to case, in memory.
    void searchFindsTheTextLiterally_data() {
        // "n1" finds N10 to N16 through the ID in the other case, and "vip" finds N04 through its
        // remark alone. An empty text shows every loaded row in the statement's order.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("customer") << "李四" << QStringList{"N02"};
        QTest::newRow("only in the remark, other case") << "vip" << QStringList{"N04"};
        QTest::newRow("number, other case") << "n1" << QStringList{"N10", "N11", "N12", "N13", "N14", "N15", "N16"};
        QTest::newRow("a quote") << "O'N" << QStringList{"N12"};
        QTest::newRow("a double quote") << "\"" << QStringList{};
        QTest::newRow("percent is a character") << "%" << QStringList{"N13"};
        QTest::newRow("50%") << "50%" << QStringList{"N13"};
        QTest::newRow("underscore is a character") << "_" << QStringList{};
        QTest::newRow("empty shows every row") << "" << QStringList{"N02", "N05", "N01", "N03", "N04", "N10", "N11",
                                                                     "N12", "N13", "N14", "N15", "N16"};
    }
    void searchFindsTheTextLiterally() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        const QDate today = QueryFixture::today();
        dataset::Dataset orders;
        orders.setConnection(&fixture_->program.connection());
        orders.setCommandText(reports::orderQueryStatement(today.addDays(-2), today, {}));
        orders.open();
        // The first search narrows the rows. The second must start again from every loaded row, or
        // the rows the first one left out could never come back.
        reports::searchRows(orders, QStringLiteral("赵"), reports::orderSearchColumns());  // an earlier search
        reports::searchRows(orders, text, reports::orderSearchColumns());
        QCOMPARE(QueryFixture::column(orders, "ID"), expected);
    }

    void lineSearchLooksAtNumberCodeAndName_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("product code") << "01" << QStringList{"N02:01", "N05:01"};
        QTest::newRow("product name") << "相机" << QStringList{"N03:02", "N05:02"};
        QTest::newRow("order number") << "n05" << QStringList{"N05:01", "N05:02", "N05:03"};
        QTest::newRow("not the feature") << "6901" << QStringList{};
    }
    void lineSearchLooksAtNumberCodeAndName() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        const QDate today = QueryFixture::today();
        dataset::Dataset lines;
        lines.setConnection(&fixture_->program.connection());
        lines.setCommandText(reports::orderLineQueryStatement(today.addDays(-2), today, {}));
        lines.open();
        reports::searchRows(lines, text, reports::lineSearchColumns());
        QStringList found;
        for (int row = 0; row < lines.recordCount(); ++row)
            found << lines.record(row).text("ID") + ':' + lines.record(row).text("SPBM");
        found.sort();
        QCOMPARE(found, expected);
    }
};

// No window is shown, so the test runs under QTEST_GUILESS_MAIN.
QTEST_GUILESS_MAIN(TestOrderStatements)
#include "test_orderstatements.moc"
