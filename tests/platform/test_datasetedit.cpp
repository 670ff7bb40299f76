// The rules of editing a dataset row: conversions, states, read-only columns, widths.
#include "platform/DatasetFixture.h"

#include <QTest>

using dataset::Dataset;
using text::Decimal;

// Drives a Dataset, opened through the fixture on bm_sp or built in memory, and checks when an
// edit is accepted and when it is refused. Each slot seeds rows with addProduct, opens with openOn
// and puts the dataset into edit or append state before setting fields. The data-driven slots pair
// a _data table with a slot that replays each row. A refusal comes as dataset::Error, either when
// setValue is called or, for overlong text, only when post writes the row.
class TestDatasetEdit : public QObject, private DatasetFixture {
    Q_OBJECT

private slots:
    void init() { DatasetFixture::init(); }
    void cleanup() { DatasetFixture::cleanup(); }

    void setValueConvertsOrRefuses_data();
    void setValueConvertsOrRefuses();
    void refusesEditsOutsideEditState();
    void refusesTooLongTextAtPost_data();
    void refusesTooLongTextAtPost();
    void cutsInMemoryTextToGbkWidth();
};

// --- editing rules

void TestDatasetEdit::setValueConvertsOrRefuses_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("text");

    QTest::newRow("decimal from text") << "CBJ" << QVariant("12.34") << true << "12.34";
    // Typed money keeps its fen: a third place that would be rounded away is refused.
    QTest::newRow("decimal refuses a third place") << "CBJ" << QVariant("12.345") << false << "3";
    // A zero in the third place loses nothing, so it is accepted and shown without it as 12.34.
    QTest::newRow("decimal takes a third place of 0") << "CBJ" << QVariant("12.340") << true << "12.34";
    // A double goes through rounding rather than the third-place refusal: 1.005 is expected to
    // read back as 1.01.
    QTest::newRow("decimal from double") << "CBJ" << QVariant(1.005) << true << "1.01";
    // Whole numbers show with no places: 7, not 7.00.
    QTest::newRow("decimal from int") << "CBJ" << QVariant(7) << true << "7";
    QTest::newRow("decimal from Decimal") << "CBJ" << QVariant::fromValue(Decimal::fromCents(-5)) << true << "-0.05";
    // A blank string stores a null, which reads back as empty text.
    QTest::newRow("decimal blank is null") << "CBJ" << QVariant(" ") << true << "";
    // Every refused row expects 3, the seeded value that a refusal must leave in place.
    QTest::newRow("decimal refuses words") << "CBJ" << QVariant("abc") << false << "3";
    // Text columns keep leading and trailing blanks; only decimal columns treat a blank as null.
    QTest::newRow("text keeps blanks") << "MC" << QVariant(" x ") << true << " x ";
    // A Decimal of 1250 cents turns into text with its trailing zero dropped: 12.5.
    QTest::newRow("text from decimal") << "MC" << QVariant::fromValue(Decimal::fromCents(1250)) << true << "12.5";
}

void TestDatasetEdit::setValueConvertsOrRefuses() {
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(QString, text);

    // Both seeded values read as 3, so any column under test starts from a known text.
    addProduct("01", "3", 3);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));
    // setValue is refused outside edit or insert state, so the row must be put into edit first.
    ds.edit();
    if (accepted) {
        ds.field(column).setValue(value);
        QVERIFY(ds.isModified());
    } else {
        // The refusal throws before the row is marked modified, so the field keeps its old text.
        QVERIFY_THROWS_EXCEPTION(dataset::Error, ds.field(column).setValue(value));
        QVERIFY(!ds.isModified());
    }
    QCOMPARE(ds.field(column).asString(), text);
}

void TestDatasetEdit::refusesEditsOutsideEditState() {
    addProduct("01", "婚纱", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));
    // Only JCSL is made read-only; MC stays writable once the row is in edit.
    ds.column("JCSL").setReadOnly(true);

    // Still in browse state: even a writable column refuses a value.
    QVERIFY_THROWS_EXCEPTION(dataset::Error, ds.field("MC").setValue("x"));
    ds.edit();
    // In edit state the read-only column keeps refusing.
    QVERIFY_THROWS_EXCEPTION(dataset::Error, ds.field("JCSL").setValue(1));
    // Making the whole dataset read-only during an edit still lets cancel leave edit state;
    // afterwards canModify is false and append throws.
    ds.setReadOnly(true);
    ds.cancel();
    QVERIFY(!ds.canModify());
    QVERIFY_THROWS_EXCEPTION(dataset::Error, ds.append());
}

void TestDatasetEdit::refusesTooLongTextAtPost_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");

    // The limit of MC is 100, counted in characters: 100 wide characters fit.
    QTest::newRow("name fits") << "MC" << 100 << "";
    // The message names the column by the display label set in the slot.
    QTest::newRow("name too long") << "MC" << 101 << "字段“商品名称”的内容超过 100 个字符";
    // BM has no label, so the message falls back to the column name.
    QTest::newRow("code too long, no label") << "BM" << 51 << "字段“BM”的内容超过 50 个字符";
}

void TestDatasetEdit::refusesTooLongTextAtPost() {
    QFETCH(QString, column);
    QFETCH(int, length);
    QFETCH(QString, message);

    addProduct("01", "婚纱", 10);
    Dataset ds;
    openOn(ds, QStringLiteral("select * from bm_sp"));
    ds.column("MC").setDisplayLabel("商品名称");
    ds.edit();
    // The value is length copies of one wide character, so 100 fitting shows the limit counts
    // characters rather than bytes.
    const QString value(length, QChar(u'纱'));
    // setValue takes overlong text without complaint; the check comes only at post.
    ds.field(column).setValue(value);

    if (message.isEmpty()) {
        QVERIFY(ds.post());
        QCOMPARE(scalar(QStringLiteral("select %1 from bm_sp").arg(column)).toString(), value);
        return;
    }
    try {
        ds.post();
        QFAIL("the post went through");
    } catch (const dataset::Error& error) {
        QCOMPARE(error.message(), message);
    }
    // A refused post leaves the dataset in edit state.
    QCOMPARE(ds.state(), Dataset::State::Edit);
    // The table still holds the shorter seeded value, so nothing was written.
    QVERIFY(scalar(QStringLiteral("select %1 from bm_sp").arg(column)).toString().size() < length);
}

void TestDatasetEdit::cutsInMemoryTextToGbkWidth() {
    Dataset ds;
    // The width counts GBK bytes, two for each wide character here, so 20 bytes hold ten of them;
    // Cut trims the text instead of refusing it.
    ds.addColumn("SPMC", sql::FieldType::Text)
        .setWidth(20, dataset::WidthUnit::GbkBytes)
        .setOverlongText(dataset::OverlongText::Cut);
    // The dataset has no table behind it; its columns are the declared ones.
    ds.createInMemory();
    ds.append();
    // Twelve wide characters need 24 bytes, so the last two are cut, leaving 20.
    ds.field("SPMC").setValue(QStringLiteral("一二三四五六七八九十十一"));
    QCOMPARE(ds.field("SPMC").asString(), QStringLiteral("一二三四五六七八九十"));
    // abc takes 3 bytes, leaving 17: eight wide characters make 19, and a ninth would make 21, so
    // it is dropped.
    ds.field("SPMC").setValue(QStringLiteral("abc一二三四五六七八九十"));
    QCOMPARE(ds.field("SPMC").asString(), QStringLiteral("abc一二三四五六七八"));
    // Text already cut to width posts without the refusal seen in refusesTooLongTextAtPost.
    QVERIFY(ds.post());
}

QTEST_GUILESS_MAIN(TestDatasetEdit)
#include "test_datasetedit.moc"
