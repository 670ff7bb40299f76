// The events of a dataset and the signals its views follow.
#include "platform/DatasetFixture.h"

#include <QSignalSpy>
#include <QTest>

using dataset::Dataset;

// Checks the callbacks held in events() and the Qt signals a dataset emits for its views.
// Before-callbacks return bool and can veto a step; after-callbacks and fieldChanged only observe.
// The tests log callback names to pin down the order in which open, append, edit, post, delete and
// scrolling fire them. The view signals rowChanged, currentRowChanged and reset are watched with
// QSignalSpy while controls are disabled, either through disableControls and enableControls or
// through a ControlsDisabled guard, and these nest.
class TestDatasetEvents : public QObject, private DatasetFixture {
    Q_OBJECT

private slots:
    void init() { DatasetFixture::init(); }
    void cleanup() { DatasetFixture::cleanup(); }

    void eventsComeInOrder();
    void beforeEventsCanCancel();
    void disabledControlsSilenceViewSignals();
};

// --- events and views

void TestDatasetEvents::eventsComeInOrder() {
    addProduct("01", "婚纱", 10);
    Dataset ds;
    QStringList log;
    // allow builds a before-callback that logs its name and returns true so the step goes on; note
    // builds an after-callback that only logs.
    auto allow = [&log](const char* name) {
        return [&log, name](Dataset&) {
            log << name;
            return true;
        };
    };
    auto note = [&log](const char* name) { return [&log, name](Dataset&) { log << name; }; };
    ds.events().beforeEdit = allow("beforeEdit");
    ds.events().beforeInsert = allow("beforeInsert");
    ds.events().beforePost = allow("beforePost");
    ds.events().beforeDelete = allow("beforeDelete");
    ds.events().afterInsert = note("afterInsert");
    ds.events().afterPost = note("afterPost");
    ds.events().afterDelete = note("afterDelete");
    ds.events().afterScroll = note("afterScroll");
    ds.events().fieldChanged = [&log](dataset::Field field) {
        log << "changed " + field.name() + "=" + field.asString();
    };
    // Opening logs only afterScroll, for landing on the first row.
    openOn(ds, QStringLiteral("select * from bm_sp"));
    QCOMPARE(log, QStringList({"afterScroll"}));

    log.clear();
    ds.append();
    // The name is given in lower case but logged as BM, the column's own spelling.
    ds.field("bm").setValue("02");
    // Moving off the appended row posts it first; since it is the last row, stepping past it adds
    // no afterScroll.
    ds.next();
    QCOMPARE(log, QStringList({"beforeInsert", "afterInsert", "afterScroll", "changed BM=02", "beforePost", "afterPost"}));

    log.clear();
    // first() logs afterScroll, and edit() logs only beforeEdit here.
    ds.first();
    ds.edit();
    ds.field("MC").setValue("x");
    ds.post();
    // After afterDelete comes afterScroll, for the row the cursor lands on.
    ds.deleteRecord();
    QCOMPARE(log, QStringList({"afterScroll", "beforeEdit", "changed MC=x", "beforePost", "afterPost", "beforeDelete",
                               "afterDelete", "afterScroll"}));
}

void TestDatasetEvents::beforeEventsCanCancel() {
    addProduct("01", "婚纱", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));
    // A false return vetoes the step: deleteRecord returns false and the row stays both in memory
    // and in the table.
    ds.events().beforeDelete = [](Dataset&) { return false; };
    // Post is vetoed only while MC is empty.
    ds.events().beforePost = [](Dataset& d) { return !d.field("MC").asString().isEmpty(); };

    QVERIFY(!ds.deleteRecord());
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from bm_sp")).toInt(), 1);

    ds.edit();
    ds.field("MC").setValue("");
    // A vetoed post returns false without throwing and leaves the dataset in edit.
    QVERIFY(!ds.post());
    QCOMPARE(ds.state(), Dataset::State::Edit);
    ds.next();  // leaving needs the post, which is refused: the cursor stays
    QCOMPARE(ds.state(), Dataset::State::Edit);
    // The table still holds the seeded name because no post got through.
    QCOMPARE(scalar(QStringLiteral("select mc from bm_sp")).toString(), QStringLiteral("婚纱"));
}

void TestDatasetEvents::disabledControlsSilenceViewSignals() {
    Dataset ds;
    // Three in-memory rows whose NAME values are a, b and c.
    fillNames(ds, {"a", "b", "c"});
    QSignalSpy changed(&ds, &Dataset::rowChanged);
    QSignalSpy moved(&ds, &Dataset::currentRowChanged);
    QSignalSpy resets(&ds, &Dataset::reset);
    QStringList scrolls;
    // afterScroll runs on each move, before that row is upper-cased, so it records the lower-case
    // names.
    ds.events().afterScroll = [&scrolls](Dataset& d) { scrolls << d.field("NAME").asString(); };

    {
        // The guard and disableControls nest, so the single enableControls below only undoes one
        // level and controls stay off until the guard leaves scope.
        dataset::ControlsDisabled outer(ds);
        ds.disableControls();
        for (ds.first(); !ds.eof(); ds.next()) {
            ds.edit();
            ds.field("NAME").setValue(ds.field("NAME").asString().toUpper());
            ds.post();
        }
        ds.enableControls();
        QVERIFY(ds.controlsDisabled());
        // While disabled, edits and moves emit no view signals at all.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(moved.count(), 0);
        QCOMPARE(resets.count(), 0);
    }
    QVERIFY(!ds.controlsDisabled());
    // Re-enabling after changes emits one reset in place of the row signals held back.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(scrolls, QStringList({"a", "b", "c"}));  // the window's own events still run

    ds.first();
    QCOMPARE(moved.count(), 2);  // once on resume, once for first()
    {
        // A guard with no changes in between.
        dataset::ControlsDisabled quiet(ds);
    }
    QCOMPARE(resets.count(), 1);  // nothing happened, nothing to bring up to date
}

QTEST_GUILESS_MAIN(TestDatasetEvents)
#include "test_datasetevents.moc"
