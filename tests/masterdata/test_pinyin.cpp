/*
 * Tests the pinyin-initial helpers. initialOfLevel1Code maps a two-byte GBK code in the level-1
 * block to an upper-case letter by ranges. PinyinInitialOf, PinyinInitials and PinyinInitialsOfGbk
 * fall back to the BM_JP table for characters outside those ranges. Each test gets a fresh
 * ProgramFixture from init and loses it in cleanup, so BM_JP rows that one test deletes, inserts
 * or drops never reach the next. Lookups are counted through an SQLite trace hook, and database
 * errors must be thrown through to the caller.
 */
#include "masterdata/Pinyin.h"
#include "support/ProgramFixture.h"
#include "text/Gbk.h"

#include <QTest>
#include <sqlite3.h>

using masterdata::PinyinInitialOf;
using masterdata::PinyinInitials;
using masterdata::PinyinInitialsOfGbk;

// Pinyin initials over a fresh account set that holds the shipped BM_JP rows.
class TestPinyin : public QObject {
    Q_OBJECT

private slots:
    // A new fixture for each test function keeps the BM_JP edits of lookupFollowsTheRowsOfBmJp and
    // the table drop in lookupErrorsReachTheCaller inside their own test.
    void init() { fixture_ = std::make_unique<ProgramFixture>(true); }
    void cleanup() { fixture_.reset(); }

    // Each _data slot fills a QTest table, and the slot of the same name then runs once per row,
    // with QFETCH reading that row's columns.
    void level1Ranges_data();
    void level1Ranges();
    void everyLetterFromItsFirstToItsLastCode_data();
    void everyLetterFromItsFirstToItsLastCode();
    void initialsOfText_data();
    void initialsOfText();
    void initialsOfGbkBytes_data();
    void initialsOfGbkBytes();
    void examplesHaveTheirGbkCodes();
    void lookupFollowsTheRowsOfBmJp();
    void lookupQuotesTheCharacter();
    void oneLookupPerCharacterOutsideTheRanges();
    void lookupErrorsReachTheCaller();

private:
    std::unique_ptr<ProgramFixture> fixture_;
};

void TestPinyin::level1Ranges_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<char>("letter");
    QTest::newRow("below A") << 0xB0A0 << char(0);
    QTest::newRow("first A") << 0xB0A1 << 'A';
    QTest::newRow("last A") << 0xB0C4 << 'A';
    QTest::newRow("first B") << 0xB0C5 << 'B';
    QTest::newRow("last H") << 0xBBF6 << 'H';
    QTest::newRow("first J, no I") << 0xBBF7 << 'J';
    QTest::newRow("first O") << 0xC5B6 << 'O';
    QTest::newRow("last O") << 0xC5BD << 'O';
    QTest::newRow("last T") << 0xCDD9 << 'T';
    QTest::newRow("first W, no U or V") << 0xCDDA << 'W';
    QTest::newRow("last X") << 0xD1B8 << 'X';
    QTest::newRow("first Y") << 0xD1B9 << 'Y';
    QTest::newRow("last Z") << 0xD7F9 << 'Z';
    QTest::newRow("above Z") << 0xD7FA << char(0);
    QTest::newRow("extension byte inside B") << 0xB140 << 'B';
}

void TestPinyin::level1Ranges() {
    QFETCH(int, code);
    QFETCH(char, letter);
    QCOMPARE(masterdata::initialOfLevel1Code(code), letter);
}

// The first and the last code of every letter's range, as the GB2312 order gives them.
void TestPinyin::everyLetterFromItsFirstToItsLastCode_data() {
    QTest::addColumn<char>("letter");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // The ranges are contiguous: each first code is the previous letter's last code plus one. For
    // example, A ends at 0xB0C4 and B starts at 0xB0C5.
    const struct {
        char letter;
        int first;
        int last;
    } ranges[] = {
        {'A', 0xB0A1, 0xB0C4}, {'B', 0xB0C5, 0xB2C0}, {'C', 0xB2C1, 0xB4ED}, {'D', 0xB4EE, 0xB6E9},
        {'E', 0xB6EA, 0xB7A1}, {'F', 0xB7A2, 0xB8C0}, {'G', 0xB8C1, 0xB9FD}, {'H', 0xB9FE, 0xBBF6},
        {'J', 0xBBF7, 0xBFA5}, {'K', 0xBFA6, 0xC0AB}, {'L', 0xC0AC, 0xC2E7}, {'M', 0xC2E8, 0xC4C2},
        {'N', 0xC4C3, 0xC5B5}, {'O', 0xC5B6, 0xC5BD}, {'P', 0xC5BE, 0xC6D9}, {'Q', 0xC6DA, 0xC8BA},
        {'R', 0xC8BB, 0xC8F5}, {'S', 0xC8F6, 0xCBF9}, {'T', 0xCBFA, 0xCDD9}, {'W', 0xCDDA, 0xCEF3},
        {'X', 0xCEF4, 0xD1B8}, {'Y', 0xD1B9, 0xD4D0}, {'Z', 0xD4D1, 0xD7F9},
    };
    // addRow names each row by its letter, so a failure reports which letter's edge is off.
    for (const auto& range : ranges)
        QTest::addRow("%c", range.letter) << range.letter << range.first << range.last;
}

void TestPinyin::everyLetterFromItsFirstToItsLastCode() {
    QFETCH(char, letter);
    QFETCH(int, first);
    QFETCH(int, last);
    QCOMPARE(masterdata::initialOfLevel1Code(first), letter);
    QCOMPARE(masterdata::initialOfLevel1Code(last), letter);
    // The neighbours one below first and one above last must map elsewhere, which pins both edges.
    // For A and Z these neighbours, 0xB0A0 and 0xD7FA, give char(0).
    QVERIFY(masterdata::initialOfLevel1Code(first - 1) != letter);
    QVERIFY(masterdata::initialOfLevel1Code(last + 1) != letter);
}

void TestPinyin::initialsOfText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initials");
    // Characters inside the ranges convert directly. 鑫 (0xF6CE) and the full-width bracket lie
    // outside, so they need BM_JP. ASCII passes through in its own case. A character with no GBK
    // code, or with no BM_JP row, adds nothing.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("婚纱") << "婚纱" << "HS";
    QTest::newRow("相机") << "相机" << "XJ";
    QTest::newRow("letters kept") << "佳能EOS" << "JNEOS";
    QTest::newRow("digits kept") << "白色婚纱2号" << "BSHS2H";
    QTest::newRow("迅 at the end of X") << "迅" << "X";
    QTest::newRow("寻") << "寻" << "X";
    QTest::newRow("压 at the start of Y") << "压" << "Y";
    QTest::newRow("lower-case ASCII unchanged") << "canon 5d mark ii" << "canon 5d mark ii";
    QTest::newRow("ASCII punctuation kept") << "A-1 (x)" << "A-1 (x)";
    QTest::newRow("鑫 through BM_JP") << "鑫源婚纱" << "XYHS";
    QTest::newRow("full-width bracket without a row") << "（特价）礼服" << "TJLF";
    QTest::newRow("no GBK code leaves no trace") << "婚😀纱" << "HS";
}

void TestPinyin::initialsOfText() {
    QFETCH(QString, text);
    QFETCH(QString, initials);
    QCOMPARE(PinyinInitials(fixture_->dm(), text), initials);
}

void TestPinyin::initialsOfGbkBytes_data() {
    QTest::addColumn<QByteArray>("gbk");
    QTest::addColumn<QByteArray>("initials");
    // A trailing lead byte is read as if paired with 0, so 0xB1 alone gives 0xB100, inside B's
    // range. 0xA3 alone falls below the block and adds nothing. A NUL byte is paired with the 'A'
    // after it, leaving only '1'.
    QTest::newRow("lone lead byte 0xB1 pairs with 0") << QByteArray("\xB1") << QByteArray("B");
    QTest::newRow("lone lead byte after a character") << text::toGbk("婚") + "\xB1" << QByteArray("HB");
    QTest::newRow("lone lead byte outside the ranges") << QByteArray("A\xA3") << QByteArray("A");
    QTest::newRow("NUL byte takes the next byte along") << QByteArray("\0A1", 3) << QByteArray("1");
}

void TestPinyin::initialsOfGbkBytes() {
    QFETCH(QByteArray, gbk);
    QFETCH(QByteArray, initials);
    QCOMPARE(PinyinInitialsOfGbk(fixture_->dm(), gbk), initials);
}

// Pins the codes the other rows rely on: 迅 is the last X code, 压 the first Y code, and 鑫 and （ lie
// outside the block. The trailing text after 0xD1B9 shows that PinyinInitialOf reads only the
// first two bytes.
void TestPinyin::examplesHaveTheirGbkCodes() {
    QCOMPARE(text::toGbk("迅"), QByteArray("\xD1\xB8"));
    QCOMPARE(text::toGbk("寻"), QByteArray("\xD1\xB0"));
    QCOMPARE(text::toGbk("压"), QByteArray("\xD1\xB9"));
    QCOMPARE(text::toGbk("鑫"), QByteArray("\xF6\xCE"));
    QCOMPARE(text::toGbk("（"), QByteArray("\xA3\xA8"));
    QCOMPARE(PinyinInitialOf(fixture_->dm(), QByteArray("\xD1\xB8")), 'X');
    QCOMPARE(PinyinInitialOf(fixture_->dm(), QByteArray("\xD1\xB9 trailing bytes are not read")), 'Y');
}

// Deleting the 鑫 row turns its initial into char(0), and PinyinInitials then drops the character,
// leaving only the Y of 源.
void TestPinyin::lookupFollowsTheRowsOfBmJp() {
    core::TDM_CS& dm = fixture_->dm();
    QCOMPARE(PinyinInitialOf(dm, text::toGbk("鑫")), 'X');
    fixture_->execute("delete from BM_JP where mc='鑫'");
    QCOMPARE(PinyinInitialOf(dm, text::toGbk("鑫")), char(0));
    QCOMPARE(PinyinInitials(dm, "鑫源"), QString("Y"));

    QCOMPARE(PinyinInitialOf(dm, text::toGbk("（")), char(0));
    // The initial is the first character of JP, here k from kuo. An empty or null JP gives
    // char(0), so （1） keeps only the digit.
    fixture_->execute("insert into BM_JP(MC,JP) values ('（','kuo')");
    QCOMPARE(PinyinInitialOf(dm, text::toGbk("（")), 'k');  // taken as stored, not upper-cased
    fixture_->execute("update BM_JP set JP='' where MC='（'");
    QCOMPARE(PinyinInitialOf(dm, text::toGbk("（")), char(0));
    fixture_->execute("update BM_JP set JP=null where MC='（'");
    QCOMPARE(PinyinInitials(dm, "（1）"), QString("1"));
}

void TestPinyin::lookupQuotesTheCharacter() {
    // The MC value is a lone quote, written '''' in the SQL literal. Finding that row shows that
    // the lookup's own statement copes with the quote.
    fixture_->execute("insert into BM_JP(MC,JP) values ('''','Q')");
    QCOMPARE(PinyinInitialOf(fixture_->dm(), QByteArray("'")), 'Q');
}

namespace {

// Callback for SQLITE_TRACE_STMT, where the fourth argument is the statement's SQL text. Each
// statement that names BM_JP, in any case, adds one to the int behind context. sqlite3_trace_v2
// expects the callback to return 0.
int traceBmJp(unsigned, void* context, void*, void* sqlText) {
    if (QByteArray(static_cast<const char*>(sqlText)).toUpper().contains("BM_JP"))
        ++*static_cast<int*>(context);
    return 0;
}

} // namespace

// Text made only of in-range characters and ASCII runs no lookups. In the second string the three
// 鑫 and the two brackets need one lookup each, 5 in all, while 婚 needs none.
void TestPinyin::oneLookupPerCharacterOutsideTheRanges() {
    int lookups = 0;
    sqlite3_trace_v2(fixture_->connection().handle(), SQLITE_TRACE_STMT, traceBmJp, &lookups);

    QCOMPARE(PinyinInitials(fixture_->dm(), "白色婚纱2号EOS"), QString("BSHS2HEOS"));
    QCOMPARE(lookups, 0);
    QCOMPARE(PinyinInitials(fixture_->dm(), "鑫鑫（婚）鑫"), QString("XXHX"));
    QCOMPARE(lookups, 5);
    QCOMPARE(PinyinInitials(fixture_->dm(), "鑫"), QString("X"));
    QCOMPARE(lookups, 6);  // looked up again, nothing is remembered

    // The hook is cleared before the counter leaves scope, because the callback holds a pointer to
    // this local.
    sqlite3_trace_v2(fixture_->connection().handle(), 0, nullptr, nullptr);
}

// With BM_JP dropped, in-range text still converts without touching the table. 鑫 needs a lookup,
// so the sql::Error from the missing table leaves PinyinInitials.
void TestPinyin::lookupErrorsReachTheCaller() {
    fixture_->execute("drop table BM_JP");
    QCOMPARE(PinyinInitials(fixture_->dm(), "婚纱"), QString("HS"));
    QVERIFY_THROWS_EXCEPTION(sql::Error, PinyinInitials(fixture_->dm(), "鑫"));
}

QTEST_GUILESS_MAIN(TestPinyin)
#include "test_pinyin.moc"
