// Hostile texts typed and pasted into the order window and the product picker through
// the real widgets: each is stored exactly as it stands in the box, or refused with a
// Chinese message that leaves it in the box; no statement changes its structure (other
// tables keep their rows, a pattern character matches only itself).

#include "OrderWindowFixture.h"

#include "orders/OrderTexts.h"
#include "orders/ProductPicker.h"
#include "support/HostileTexts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>

namespace {

using Fixture = OrderWindowFixture;

// Marker for the "stored" column of quantityAndDaysCells. It means the cell takes the text but the
// save refuses the line. The test compares against it by equality and then clears it, so the final
// count expects no detail row.
const QString kByTheSave = QStringLiteral("refused by the save");

// Chooses how put delivers a text. It travels as a data column, which is why it gets
// Q_DECLARE_METATYPE further down.
enum class Way { Typed, Pasted };

// Sends the text key by key for Typed and as one paste for Pasted. This lets the same sample run
// through both routes into a box.
void put(QWidget* box, const QString& text, Way way) {
    if (way == Way::Typed)
        hostile::typeOver(box, text);
    else
        hostile::pasteOver(box, text);
}

// Products whose codes a pattern or a broken literal would also match.
void addDecoys(ProgramFixture& program) {
    // Adds six decoys named 诱饵. Their codes would come back if a typed code were read as a pattern
    // or spliced into a broken literal. The fixture's five products plus these six give the 11
    // that unknownCodeIsRefused expects, and one more sample product gives 12.
    for (const char* code : {"500", "axb", "x", "C:新建", "O'Neil2", "1"})
        program.addProduct(QString::fromUtf8(code), QStringLiteral("诱饵"), 1, 1, 1);
    program.execute("update bm_sp set txm='' where bm='04'");  // its barcode "50%OFF" holds "50%"
}

// Counts the rows of a table so the tests can show that no statement added or removed rows outside
// what they meant to store.
int count(ProgramFixture& program, const char* table) {
    return program.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
}

} // namespace

// Lets QTest::addColumn<Way> and QFETCH carry the enum as test data.
Q_DECLARE_METATYPE(Way)

class TestHostileOrderInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The customer's boxes and the remark, saved and read back from the account set.
    void headerTextsAreStoredAsTheBoxShowsThem_data() {
        // Every data sample is typed and every pasted sample is pasted. Both expect the box and
        // the account set to hold the text unchanged.
        QTest::addColumn<QString>("text");
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("kept");  // what the box and the account set hold
        for (const hostile::Sample& sample : hostile::dataTexts())
            QTest::newRow(sample.name) << sample.text << Way::Typed << sample.text;
        for (const hostile::Sample& sample : hostile::pastedTexts())
            QTest::newRow(sample.name) << sample.text << Way::Pasted << sample.text;
        // Takes "a" plus 30 emoji, each two UTF-16 halves: 1 + 60 = 61 halves but 31 characters.
        // It fits whole, so it is kept whole.
        const QString emoji = QStringLiteral("a") + QString(QStringLiteral("😀")).repeated(30);
        QTest::newRow("31 characters, 61 halves") << emoji << Way::Pasted << emoji;
        // Takes "a" plus 60 emoji, 121 halves. Only 50 characters are kept: "a" plus 49 emoji, 1 +
        // 49 * 2 = 99 halves, so no surrogate pair is split.
        const QString overlong = QStringLiteral("a") + QString(QStringLiteral("😀")).repeated(60);
        QTest::newRow("longer than the column, cut between characters")
            << overlong << Way::Pasted << overlong.left(1 + 49 * 2);
        // The same 50-character limit cuts the long text to its first 50 characters.
        QTest::newRow("10,000 characters") << hostile::longText() << Way::Pasted << hostile::longText().left(50);
    }
    void headerTextsAreStoredAsTheBoxShowsThem() {
        QFETCH(QString, text);
        QFETCH(Way, way);
        QFETCH(QString, kept);
        Fixture f;
        Fixture::click(f.window->SpeedButton2);
        // Pairs each of the seven boxes with the lower-case header column that f.header reads it
        // back from.
        const std::pair<QWidget*, const char*> boxes[] = {
            {f.window->KHMC, "khmc"},      {f.window->DBEditEh2, "khdh"}, {f.window->DBEditEh3, "khzj"},
            {f.window->DBEditEh4, "khdz"}, {f.window->DBEditEh5, "khbzr"}, {f.window->DBEditEh6, "khqt"},
            {f.window->DBMemo1, "bz"},
        };
        // Every box gets the same text, so one row checks all seven columns at once.
        for (const auto& [box, column] : boxes)
            put(box, text, way);
        // Gives the order a line with code 01 before it is saved.
        f.addLineByCode("01");
        Fixture::click(f.window->SpeedButton1);
        // Exactly one message, the saved sentence, must appear for every row, even the cut ones.
        QCOMPARE(f.dialogs.texts(), QStringList{orders::texts::kSaved});
        // Both the widget and the stored column must equal kept. For the overlong rows this means
        // the box itself shows the cut text, not only the stored value.
        for (const auto& [box, column] : boxes) {
            QCOMPARE(hostile::textOf(box), kept);
            QCOMPARE(f.header(QLatin1String(column)), kept);
        }
        // Exactly one header row and the fixture's five products show that the texts changed no
        // other table.
        QCOMPARE(count(f.program, "xsd_zb"), 1);
        QCOMPARE(count(f.program, "bm_sp"), 5);
    }

    // A code typed into the line's code cell finds the product of exactly that code.
    void codeCellFindsOnlyTheTypedCode_data() {
        QTest::addColumn<QString>("code");
        for (const hostile::Sample& sample : hostile::dataTexts())
            QTest::newRow(sample.name) << sample.text;
    }
    void codeCellFindsOnlyTheTypedCode() {
        QFETCH(QString, code);
        Fixture f;
        addDecoys(f.program);
        // Registers the sample itself as a product named 样品. A decoy coming back instead would
        // show up as a different name.
        f.program.addProduct(code, QStringLiteral("样品"), 7, 0, 3);
        f.newOrder();
        f.window->DBNavigator1->click(ui::DBNavigator::Button::Insert);
        QLineEdit* editor = f.openCell(0, "SPBM");
        QVERIFY(editor);
        // Selects all of the editor's text first, so the typed keys replace whatever it held.
        editor->selectAll();
        hostile::typeKeys(editor, code);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // There must be no message and one line, with the code exactly as typed and the name 样品
        // rather than 诱饵.
        QCOMPARE(f.dialogs.texts(), QStringList());
        QCOMPARE(f.lines().recordCount(), 1);
        QCOMPARE(f.line(0, "SPBM"), code);
        QCOMPARE(f.line(0, "SPMC"), QStringLiteral("样品"));
        Fixture::click(f.window->SpeedButton1);
        // After the save, the stored detail code still equals the typed text. The 12 products are
        // 5 from the fixture, 6 decoys and the sample.
        QCOMPARE(f.stored(QStringLiteral("select spbm from xsd_mx")), code);
        QCOMPARE(count(f.program, "bm_sp"), 12);
    }

    // A code no product has is refused with the program's sentence; nothing else changes.
    void unknownCodeIsRefused_data() {
        QTest::addColumn<QString>("code");
        // Each row would match decoys if it were read as a LIKE pattern or if it closed the quoted
        // literal of a statement.
        QTest::newRow("pattern of every code") << QStringLiteral("%");
        QTest::newRow("pattern of one character") << QStringLiteral("_");
        QTest::newRow("literal broken open") << QStringLiteral("' or bm like '%");
        QTest::newRow("double-quoted literal broken open") << QStringLiteral("\" or bm like \"%");
        QTest::newRow("10,000 characters") << hostile::longText();
    }
    void unknownCodeIsRefused() {
        QFETCH(QString, code);
        Fixture f;
        addDecoys(f.program);
        f.newOrder();
        f.window->DBNavigator1->click(ui::DBNavigator::Button::Insert);
        QLineEdit* editor = f.openCell(0, "SPBM");
        QVERIFY(editor);
        // Pasted, so the 10,000-character row arrives in one step.
        hostile::pasteOver(editor, code);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // Only the program's unknown-code sentence may appear.
        QCOMPARE(f.dialogs.texts(), QStringList{orders::texts::kCodeUnknown});
        // The inserted blank line may remain, but no line may have picked up a product name.
        for (int row = 0; row < f.lines().recordCount(); ++row)
            QVERIFY(f.line(row, "SPMC").isEmpty());
        // 11 products (5 + 6 decoys) and no detail row show that nothing was found or stored.
        QCOMPARE(count(f.program, "bm_sp"), 11);
        QCOMPARE(count(f.program, "xsd_mx"), 0);
    }

    // The quick selection takes a scanned text as data: one product of that code is put in.
    void quickSelectionTakesTheTextAsData_data() {
        QTest::addColumn<QString>("code");
        for (const hostile::Sample& sample : hostile::dataTexts())
            QTest::newRow(sample.name) << sample.text;
    }
    void quickSelectionTakesTheTextAsData() {
        QFETCH(QString, code);
        Fixture f;
        addDecoys(f.program);
        f.program.addProduct(code, QStringLiteral("样品"), 7, 0, 3);
        f.newOrder();
        f.window->TXMXZ->clear();
        // The quick selection box is cleared and then typed into. Enter must put in exactly one
        // line of the typed code.
        hostile::typeOver(f.window->TXMXZ, code);
        QTest::keyClick(f.window->TXMXZ, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(f.dialogs.texts(), QStringList());
        QCOMPARE(f.lineCodes(), QStringList{code});
        QCOMPARE(count(f.program, "bm_sp"), 12);
    }

    // Quantity and days: a number is taken, anything else refused with a sentence and
    // the line left as it was.
    void quantityAndDaysCells_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // empty: refused by the cell; kByTheSave: by the save
        // Builds each row for both SL and TS, with the column name leading the row name, such as
        // "SL zero".
        for (const char* column : {"SL", "TS"}) {
            const QByteArray c(column);
            QTest::newRow(c + " two points") << column << "1.2.3" << "";
            QTest::newRow(c + " exponent") << column << "1e308" << "";
            // A line of no quantity lends nothing out: the save refuses it.
            const QString zero = c == "SL" ? kByTheSave : QStringLiteral("0.00");
            QTest::newRow(c + " minus zero") << column << "-0" << zero;
            QTest::newRow(c + " zero") << column << "0" << zero;
            QTest::newRow(c + " twenty digits") << column << "99999999999999999999" << "";
            QTest::newRow(c + " letters") << column << "abc" << "";
            QTest::newRow(c + " quote") << column << "2'" << "";
            QTest::newRow(c + " full-width digits") << column << "１２" << "";
            // A third decimal place is refused unless it is 0: "1.005" is refused, while "1.250"
            // is stored as "1.25".
            QTest::newRow(c + " three places") << column << "1.005" << "";
            QTest::newRow(c + " third place 0") << column << "1.250" << "1.25";
        }
    }
    void quantityAndDaysCells() {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Fixture f;
        f.newOrder();
        f.addLineByCode("01");
        QCOMPARE(f.lineCodes(), QStringList{"01"});
        // Records the cell's value before editing, so a refusal can be shown to leave the line as
        // it was.
        const QString before = f.line(0, qPrintable(column));
        // Clears earlier messages so the count below sees only the cell's own refusal.
        f.dialogs.clear();
        QLineEdit* editor = f.openCell(0, qPrintable(column));
        QVERIFY(editor);
        hostile::pasteOver(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        if (stored.isEmpty()) {
            // There must be exactly one message, and it must quote the refused text.
            QCOMPARE(f.dialogs.messages().size(), 1);
            QVERIFY2(f.dialogs.lastText().contains(typed), qPrintable(f.dialogs.lastText()));
            QCOMPARE(f.line(0, qPrintable(column)), before);
            // The refused text waits in the cell's editor for correcting.
            QLineEdit* open = nullptr;
            // Scans the grid's viewport for a visible line editor. The last visible one found is
            // taken as the open cell editor.
            for (QLineEdit* candidate : f.window->DBGridEh1->viewport()->findChildren<QLineEdit*>())
                if (candidate->isVisible())
                    open = candidate;
            QVERIFY(open);
            QCOMPARE(open->text(), typed);
        } else if (stored == kByTheSave) {
            QCOMPARE(f.dialogs.texts(), QStringList());
            Fixture::click(f.window->SpeedButton1);
            QCOMPARE(f.dialogs.texts(), QStringList{orders::texts::kQuantityInvalid});
            stored.clear();
        } else {
            QCOMPARE(f.dialogs.texts(), QStringList());
            Fixture::click(f.window->SpeedButton1);
            // The saved value reads back in its formatted form, such as "1.25" or "0.00".
            QCOMPARE(f.stored(QStringLiteral("select %1 from xsd_mx").arg(column)), stored);
        }
        // A detail row exists only when a value was expected to be stored.
        QCOMPARE(count(f.program, "xsd_mx"), stored.isEmpty() ? 0 : 1);
    }

    // The payment box: a key filter for typing; a pasted non-number is refused by the
    // command with the program's sentence and stays in the box.
    void paymentBox_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("stored");  // empty: refused with the refusal
        QTest::addColumn<QString>("refusal");
        const QString notANumber = orders::texts::kPaymentNotANumber;
        QTest::newRow("letters") << "abc" << "" << notANumber;
        QTest::newRow("two points") << "1.2.3" << "" << notANumber;
        QTest::newRow("exponent") << "1e308" << "" << notANumber;
        QTest::newRow("twenty digits") << "99999999999999999999" << "" << notANumber;
        QTest::newRow("quote") << "100'" << "" << notANumber;
        QTest::newRow("emoji") << "😀" << "" << notANumber;
        // Money is kept to the fen: a third place would be rounded away unseen.
        QTest::newRow("three places") << "0.005" << "" << orders::texts::kPaymentTooPrecise;
        QTest::newRow("three places, negative") << "-12.345" << "" << orders::texts::kPaymentTooPrecise;
        // Accepted payments read back with two places: "12.340" as 12.34, "-0" as 0.00, and " 20 "
        // trimmed to 20.00.
        QTest::newRow("third place 0") << "12.340" << "12.34" << "";
        QTest::newRow("minus zero") << "-0" << "0.00" << "";
        QTest::newRow("negative") << "-50" << "-50.00" << "";
        QTest::newRow("blanks around") << " 20 " << "20.00" << "";
    }
    void paymentBox() {
        QFETCH(QString, pasted);
        QFETCH(QString, stored);
        QFETCH(QString, refusal);
        Fixture f;
        f.newOrder();
        f.addLineByCode("01");
        // Saves the order first and then clears messages, so only the payment command's sentences
        // are checked.
        Fixture::click(f.window->SpeedButton1);
        f.dialogs.clear();
        // Pasting goes past the box's key filter, leaving the refusal to the command itself.
        hostile::pasteOver(f.window->Edit1, pasted);
        Fixture::click(f.window->BitBtn_YY);
        if (stored.isEmpty()) {
            // The refusal sentence takes the pasted text as its argument, so the operator sees
            // what was refused.
            QCOMPARE(f.dialogs.texts(), QStringList{refusal.arg(pasted)});
            QCOMPARE(f.window->Edit1->text(), pasted);
            // On refusal, yysh reads back as null, so no reservation flag was written.
            QCOMPARE(f.header("yysh"), QStringLiteral("null"));
        } else {
            QCOMPARE(f.dialogs.texts(), QStringList{orders::texts::kReserved});
            // On success, the payment is stored to the fen in yysk.
            QCOMPARE(f.header("yysk"), stored);
        }
    }

    // The discount list takes no typed text: typing leaves one of its choices.
    void discountListKeepsItsChoices() {
        Fixture f;
        f.newOrder();
        f.addLineByCode("01");
        // Captures the list's items before typing, so the check compares against the choices as
        // they were.
        const QStringList choices = [&] {
            QStringList all;
            for (int i = 0; i < f.window->ComboBox1->count(); ++i)
                all << f.window->ComboBox1->itemText(i);
            return all;
        }();
        f.window->ComboBox1->setFocus();
        // The typed keys mix both quotes, percent, underscore, an emoji and a backslash.
        hostile::typeKeys(f.window->ComboBox1, QStringLiteral("'\"%_😀\\"));
        // Whatever typing did, the current text must still be one of the original items.
        QVERIFY(choices.contains(f.window->ComboBox1->currentText()));
        QCOMPARE(f.dialogs.texts(), QStringList());
    }

    // Dates at the ends of what the date boxes take are stored and read back.
    void farDatesAreStored_data() {
        QTest::addColumn<QDate>("pickUp");
        QTest::addColumn<QDate>("back");
        // These rows probe the ends of the date range: 1900-01-02 and 9999-12-31, alone and
        // together.
        QTest::newRow("far past") << QDate(1900, 1, 2) << QDate(1900, 1, 3);
        QTest::newRow("far future") << QDate(9999, 12, 30) << QDate(9999, 12, 31);
        QTest::newRow("whole range") << QDate(1900, 1, 2) << QDate(9999, 12, 31);
    }
    void farDatesAreStored() {
        QFETCH(QDate, pickUp);
        QFETCH(QDate, back);
        Fixture f;
        f.newOrder();
        f.addLineByCode("01");
        f.window->DBDateTimeEditEh3->setDate(pickUp);
        f.window->DBDateTimeEditEh1->setDate(back);
        // Calls the return date's exit handler directly, because setDate moves no focus and so
        // triggers no leave.
        f.window->DBDateTimeEditEh1Exit();
        Fixture::click(f.window->SpeedButton1);
        QCOMPARE(f.dialogs.texts(), QStringList{orders::texts::kSaved});
        // Both dates must read back unchanged from the header row.
        QCOMPARE(f.program.scalar(QStringLiteral("select zjrq from xsd_zb")).toDate(), pickUp);
        QCOMPARE(f.program.scalar(QStringLiteral("select ghrq from xsd_zb")).toDate(), back);
    }

    // The product picker's filter takes the text as data: a pattern character matches itself.
    void pickerFilterMatchesTheTextItself_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        // Each character lists only the codes that contain it literally. "%" finds 50% but not the
        // decoy 500, and "_" finds a_b but not axb.
        QTest::newRow("percent") << "%" << QStringList{"50%"};
        QTest::newRow("underscore") << "_" << QStringList{"a_b"};
        // A single quote lists both O'Neil and the decoy O'Neil2, since each really contains it.
        QTest::newRow("single quote") << "'" << QStringList{"O'Neil", "O'Neil2"};
        QTest::newRow("double quote") << "\"" << QStringList{"\"VIP\"客户"};
        QTest::newRow("backslash") << "\\" << QStringList{"C:\\新建\\"};
        QTest::newRow("emoji") << "😀" << QStringList{"笑😀脸"};
        // The long text is contained in no code, so the list must be empty.
        QTest::newRow("10,000 characters") << hostile::longText() << QStringList{};
    }
    void pickerFilterMatchesTheTextItself() {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        Fixture f;
        addDecoys(f.program);
        for (const char* code : {"50%", "a_b", "O'Neil", "\"VIP\"客户", "C:\\新建\\", "笑😀脸"})
            f.program.addProduct(QString::fromUtf8(code), QStringLiteral("样品"), 1, 1, 1);
        // Gives every product the same lb value, so only the typed text separates the rows.
        f.program.execute("update bm_sp set lb='01'");
        f.newOrder();
        orders::TXZSP& picker = orders::TXZSP::instance(f.program.dm());
        picker.showFor(f.window);
        // Texts over 100 characters are pasted and shorter ones typed key by key. This spares
        // 10,000 separate key events.
        if (typed.size() > 100)
            hostile::pasteOver(picker.Edit1, typed);
        else
            hostile::typeOver(picker.Edit1, typed);
        // The box must hold the text exactly, with nothing dropped or escaped.
        QCOMPARE(picker.Edit1->text(), typed);
        QStringList codes;
        for (int row = 0; row < picker.Query_SP.recordCount(); ++row)
            codes << picker.Query_SP.record(row).text("BM");
        // Sorts both lists, because only which codes appear matters, not their order.
        codes.sort();
        listed.sort();
        QCOMPARE(codes, listed);
        QCOMPARE(f.dialogs.texts(), QStringList());
        picker.hide();
    }
};

// Builds the application and runs each private slot, once per row of its _data function where one
// exists.
QTEST_MAIN(TestHostileOrderInput)
#include "test_hostileinput.moc"
