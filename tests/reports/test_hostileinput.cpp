// Hostile texts typed and pasted into the query windows' search box, their date ranges
// and the reservation reminder's days box: the search matches the text itself (a quote
// or a pattern character matches only itself), no statement changes its structure,
// nothing crashes and no box comes up.

#include "QueryFixture.h"

#include "reports/OrderQueryWindows.h"
#include "reports/ReminderWindows.h"
#include "support/HostileTexts.h"
#include "support/ScriptedDialogs.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// Each case gets a new QueryFixture and a new ScriptedDialogs from init and loses them in cleanup,
// so neither rows nor recorded dialog texts carry over from one data row to the next.
class TestHostileQueryInput : public QObject {
    Q_OBJECT

    std::unique_ptr<QueryFixture> fixture_;
    std::unique_ptr<ScriptedDialogs> dialogs_;

private Q_SLOTS:
    void init() {
        fixture_ = std::make_unique<QueryFixture>();
        dialogs_ = std::make_unique<ScriptedDialogs>();
    }
    void cleanup() {
        dialogs_.reset();
        fixture_.reset();
    }

    // Each row names the window class, the text put into its search box and the IDs left after the
    // search, with duplicates removed. A pattern character matches only itself: "%" leaves only
    // N13, whose own text holds a percent sign, and "_" leaves nothing, where a wildcard would
    // keep every row.
    void searchMatchesTheTextItself_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("orders, single quote") << "Tbbxsd" << "'" << QStringList{"N12"};
        QTest::newRow("orders, quoted name") << "Tbbxsd" << "O'Neil" << QStringList{"N12"};
        QTest::newRow("orders, percent") << "Tbbxsd" << "%" << QStringList{"N13"};
        QTest::newRow("orders, percent after digits") << "Tbbxsd" << "50%" << QStringList{"N13"};
        QTest::newRow("orders, underscore") << "Tbbxsd" << "_" << QStringList{};
        QTest::newRow("orders, double quote") << "Tbbxsd" << "\"" << QStringList{};
        QTest::newRow("orders, backslash") << "Tbbxsd" << "\\" << QStringList{};
        QTest::newRow("orders, emoji") << "Tbbxsd" << "😀" << QStringList{};
        QTest::newRow("orders, control character") << "Tbbxsd" << "\u0001" << QStringList{};
        // This text is longer than 100 characters, so the test pastes it instead of typing it.
        QTest::newRow("orders, 10,000 characters") << "Tbbxsd" << hostile::longText() << QStringList{};
        QTest::newRow("lines, single quote") << "Tbbxsdmx" << "'" << QStringList{};
        QTest::newRow("lines, percent") << "Tbbxsdmx" << "%" << QStringList{};
        QTest::newRow("lines, underscore") << "Tbbxsdmx" << "_" << QStringList{};
        QTest::newRow("due, single quote") << "Tbbxsdbj" << "'" << QStringList{};
        QTest::newRow("reservations, single quote") << "Tbbxsdyy" << "'" << QStringList{"N12"};
        QTest::newRow("reservations, percent") << "Tbbxsdyy" << "%" << QStringList{"N13"};
    }
    void searchMatchesTheTextItself() {
        QFETCH(QString, window);
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        core::TDM_CS& dm = fixture_->program.dm();
        std::unique_ptr<reports::QueryWindow> query;
        // Any name other than the first three builds a Tbbxsdyy.
        if (window == "Tbbxsd")
            query = std::make_unique<reports::Tbbxsd>(dm);
        else if (window == "Tbbxsdmx")
            query = std::make_unique<reports::Tbbxsdmx>(dm);
        else if (window == "Tbbxsdbj")
            query = std::make_unique<reports::Tbbxsdbj>(dm);
        else
            query = std::make_unique<reports::Tbbxsdyy>(dm);
        query->show();
        // Only the date-range windows are widened to the fixture's three days and refreshed
        // through SpeedButton1. The reminder windows keep what they loaded when shown.
        if (auto* range = dynamic_cast<reports::DateRangeQuery*>(query.get())) {
            range->DateTimePicker1->setDate(QueryFixture::today().addDays(-2));
            QTest::mouseClick(query->SpeedButton1, Qt::LeftButton);
        }
        // The list must hold rows before the search, or an empty result below would prove nothing
        // about matching.
        QVERIFY(query->ADOQuery1.recordCount() > 0);
        if (typed.size() > 100 || !typed.at(0).isPrint())
            hostile::pasteOver(query->Edit1, typed);
        else
            hostile::typeOver(query->Edit1, typed);
        // The box must hold the text unchanged, so the search ran on exactly the hostile text.
        QCOMPARE(query->Edit1->text(), typed);
        // A window that lists order lines can give an order's ID once per line, so duplicates are
        // removed before the comparison.
        QStringList ids = QueryFixture::column(query->ADOQuery1, "ID");
        ids.removeDuplicates();
        QCOMPARE(ids, shown);
        // Any box shown during the search would put its text here.
        QCOMPARE(dialogs_->texts(), QStringList());
    }

    // Date ranges at the ends of what the date boxes take run without a box.
    void farDateRanges_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("rows");
        // Both date-range windows get the same four ranges. The whole span finds 12 orders in the
        // order query but 5 lines in the line query. The far past, the far future and a range
        // whose start follows its end each find none.
        for (const char* window : {"Tbbxsd", "Tbbxsdmx"}) {
            const bool orders = QByteArray(window) == "Tbbxsd";
            QTest::newRow(QByteArray(window) + " all time") << window << QDate(1900, 1, 1) << QDate(9999, 12, 31)
                                                            << (orders ? 12 : 5);
            QTest::newRow(QByteArray(window) + " far past") << window << QDate(1900, 1, 1) << QDate(1900, 1, 2) << 0;
            QTest::newRow(QByteArray(window) + " far future") << window << QDate(9999, 12, 30) << QDate(9999, 12, 31)
                                                              << 0;
            QTest::newRow(QByteArray(window) + " backwards") << window << QDate(9999, 12, 31) << QDate(1900, 1, 1)
                                                             << 0;
        }
    }
    void farDateRanges() {
        QFETCH(QString, window);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, rows);
        core::TDM_CS& dm = fixture_->program.dm();
        std::unique_ptr<reports::DateRangeQuery> query;
        if (window == "Tbbxsd")
            query = std::make_unique<reports::Tbbxsd>(dm);
        else
            query = std::make_unique<reports::Tbbxsdmx>(dm);
        query->show();
        query->DateTimePicker1->setDate(from);
        query->DateTimePicker2->setDate(to);
        // The date boxes must take the extreme dates as given, or the refresh would run on other
        // dates than the row names.
        QCOMPARE(query->DateTimePicker1->date(), from);
        QCOMPARE(query->DateTimePicker2->date(), to);
        QTest::mouseClick(query->SpeedButton1, Qt::LeftButton);
        QCOMPARE(query->ADOQuery1.recordCount(), rows);
        QCOMPARE(dialogs_->texts(), QStringList());
    }

    // The days box: typing keeps digits and the point only; a pasted text that is no
    // number of days empties the list without a box; a number of any size is a number.
    void reminderDaysBox_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("shown");
        // Every reservation the reminder can list, which any large enough day count brings.
        const QStringList all{"N05", "N10", "N11", "N12", "N13", "N14"};
        // Typing drops the "e", so the box holds 1308 and every reservation falls inside that many
        // days.
        QTest::newRow("typed exponent") << "1e308" << false << "1308" << all;
        // Every typed character is refused, so the box keeps its default 3 and the list is the one
        // for three days.
        QTest::newRow("typed quote and minus") << "'-\"%_" << false << "3"
                                                << QStringList{"N05", "N10", "N12", "N13", "N14"};
        QTest::newRow("typed twenty digits") << "99999999999999999999" << false << "99999999999999999999" << all;
        QTest::newRow("typed zero") << "0" << false << "0" << QStringList{"N10", "N14"};
        // Pasting goes around the key filter, so the box keeps the text as it is and the refresh
        // leaves the list empty.
        QTest::newRow("pasted exponent") << "1e308" << true << "1e308" << QStringList{};
        QTest::newRow("pasted negative") << "-1" << true << "-1" << QStringList{};
        QTest::newRow("pasted two points") << "1.2.3" << true << "1.2.3" << QStringList{};
        QTest::newRow("pasted statement") << "1 or 1=1" << true << "1 or 1=1" << QStringList{};
        QTest::newRow("pasted full-width digits") << "３" << true << "３" << QStringList{};
        // Ten thousand nines pasted still count as a number of days and bring every reservation.
        QTest::newRow("pasted 10,000 digits") << QString(10000, '9') << true << QString(10000, '9') << all;
    }
    void reminderDaysBox() {
        QFETCH(QString, text);
        QFETCH(bool, paste);
        QFETCH(QString, box);
        QFETCH(QStringList, shown);
        reports::Tbbxsdyy reminder(fixture_->program.dm());
        reminder.show();
        if (paste)
            hostile::pasteOver(reminder.Edit2, text);
        else
            hostile::typeOver(reminder.Edit2, text);
        QCOMPARE(reminder.Edit2->text(), box);
        // The list is filled only on this click, after the box holds its final text.
        QTest::mouseClick(reminder.SpeedButton1, Qt::LeftButton);
        QCOMPARE(QueryFixture::column(reminder.ADOQuery1, "ID"), shown);
        QCOMPARE(dialogs_->texts(), QStringList());
        // xsd_zb still holding 12 rows shows that no pasted text, such as "1 or 1=1", changed or
        // removed a row.
        QCOMPARE(fixture_->program.scalar("select count(*) from xsd_zb").toInt(), 12);
    }
};

QTEST_MAIN(TestHostileQueryInput)
#include "test_hostileinput.moc"
