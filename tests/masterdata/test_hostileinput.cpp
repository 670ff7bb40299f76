// Hostile texts typed and pasted into the products window, the company window and the
// SQL tool through the real widgets: stored exactly as the box holds them or refused
// with a Chinese message that leaves them in the box; no statement changes its
// structure; nothing crashes.

#include "dataset/DatasetModel.h"
#include "masterdata/CompanyWindow.h"
#include "masterdata/ProductsWindow.h"
#include "masterdata/SqlToolWindow.h"
#include "support/HostileTexts.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"
#include "ui/DBNavigator.h"
#include "ui/DataGrid.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

int count(ProgramFixture& program, const char* table) {
    return program.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
}

// Opens the editor of a cell of the grid's current row, puts the text in and presses Enter.
void fillCell(ui::DataGrid* grid, int row, const char* column, const QString& text, bool paste) {
    dataset::DatasetModel* model = grid->datasetModel();
    const QModelIndex cell = model->index(row, model->modelColumn(QLatin1String(column)));
    grid->setFocus();
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QLineEdit* editor = nullptr;
    for (QLineEdit* candidate : grid->viewport()->findChildren<QLineEdit*>())
        if (candidate->isVisible())
            editor = candidate;
    QVERIFY2(editor, column);
    if (paste)
        hostile::pasteOver(editor, text);
    else
        hostile::typeOver(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

} // namespace

class TestHostileMasterInput : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> fixture_;
    std::unique_ptr<ScriptedDialogs> dialogs_;

    // Products 50%, a_b, O'Neil and decoys a pattern would also match, in category 01.
    void addProducts() {
        fixture_->execute("insert into BM_SPLB(BM,MC) values ('01','婚纱')");
        for (const char* code : {"50%", "500", "a_b", "axb", "O'Neil", "O", "\"VIP\"", "C:\\新建\\", "笑😀脸"})
            fixture_->addProduct(QString::fromUtf8(code), QStringLiteral("品") + QString::fromUtf8(code), 1, 1, 1);
    }

private Q_SLOTS:
    void init() {
        fixture_ = std::make_unique<ProgramFixture>(true);
        dialogs_ = std::make_unique<ScriptedDialogs>();
    }
    void cleanup() {
        dialogs_.reset();
        fixture_.reset();
    }

    // The products window's search box: the text is matched as it is, never as a pattern.
    void productSearchMatchesTheTextItself_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("percent") << "%" << QStringList{"50%"};
        QTest::newRow("underscore") << "_" << QStringList{"a_b"};
        QTest::newRow("single quote") << "'" << QStringList{"O'Neil"};
        QTest::newRow("double quote") << "\"" << QStringList{"\"VIP\""};
        QTest::newRow("backslash") << "\\" << QStringList{"C:\\新建\\"};
        QTest::newRow("emoji") << "😀" << QStringList{"笑😀脸"};
        QTest::newRow("control character") << "\u0001" << QStringList{};
        QTest::newRow("10,000 characters") << hostile::longText() << QStringList{};
    }
    void productSearchMatchesTheTextItself() {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        addProducts();
        masterdata::TFormSP window(fixture_->dm());
        window.show();
        if (typed.size() > 100 || !typed.at(0).isPrint())
            hostile::pasteOver(window.Edit1, typed);
        else
            hostile::typeOver(window.Edit1, typed);
        QCOMPARE(window.Edit1->text(), typed);
        QStringList codes;
        for (int row = 0; row < window.Query_SP.recordCount(); ++row)
            codes << window.Query_SP.record(row).text("BM");
        codes.sort();
        listed.sort();
        QCOMPARE(codes, listed);
        QCOMPARE(dialogs_->texts(), QStringList());
    }

    // A product's code and name typed into the grid are stored as typed, or refused with
    // the width sentence while the row stays in the grid for correcting.
    void productCodeAndNameAreStoredAsTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("refusal");  // empty: stored
        for (const hostile::Sample& sample : hostile::dataTexts())
            QTest::newRow(sample.name) << sample.text << false << QString();
        for (const hostile::Sample& sample : hostile::pastedTexts())
            QTest::newRow(sample.name) << sample.text << true << QString();
        QTest::newRow("50 emoji fit 50 characters") << QString(QStringLiteral("😀")).repeated(50) << true << QString();
        QTest::newRow("10,000 characters") << hostile::longText() << true << QStringLiteral("的内容超过 50 个字符");
    }
    void productCodeAndNameAreStoredAsTyped() {
        QFETCH(QString, text);
        QFETCH(bool, paste);
        QFETCH(QString, refusal);
        fixture_->execute("insert into BM_SPLB(BM,MC) values ('01','婚纱')");
        fixture_->addProduct("P1", "白色婚纱", 50, 500, 3);
        masterdata::TFormSP window(fixture_->dm());
        window.show();
        const QList<QTreeWidgetItem*> nodes = window.TV_LB->findItems("01.", Qt::MatchStartsWith | Qt::MatchRecursive);
        QVERIFY(!nodes.isEmpty());
        window.TV_LB->setCurrentItem(nodes.first());
        window.DBNavigator1->click(ui::DBNavigator::Button::Insert);
        const int row = window.Query_SP.row();
        fillCell(window.DBGridEh1, row, "BM", text, paste);
        fillCell(window.DBGridEh1, row, "MC", text, paste);
        window.SpeedButton1->click();
        if (refusal.isEmpty()) {
            QCOMPARE(dialogs_->texts(), QStringList{QStringLiteral("保存成功！")});
            QCOMPARE(count(*fixture_, "bm_sp"), 2);
            const sql::Params exact{{"t", text}};
            QCOMPARE(fixture_->connection().scalar("select count(*) from bm_sp where bm=:t and mc=:t", exact).toInt(), 1);
            QCOMPARE(window.Query_SP.record(row).text("BM"), text);
        } else {
            QVERIFY(!dialogs_->messages().isEmpty());
            QVERIFY2(dialogs_->lastText().contains(refusal), qPrintable(dialogs_->lastText()));
            QCOMPARE(count(*fixture_, "bm_sp"), 1);
            QCOMPARE(window.Query_SP.recordCount(), 2);  // the row is still there to correct
        }
    }

    // The company's boxes are stored as typed; a text too long for its column is refused
    // with a sentence naming the column and stays in the box, and is stored once shortened.
    void companyFieldsAreStoredAsTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<bool>("fits");
        for (const hostile::Sample& sample : hostile::dataTexts())
            QTest::newRow(sample.name) << sample.text << false << true;
        for (const hostile::Sample& sample : hostile::pastedTexts())
            QTest::newRow(sample.name) << sample.text << true << true;
        QTest::newRow("10,000 characters") << hostile::longText() << true << false;
    }
    void companyFieldsAreStoredAsTyped() {
        QFETCH(QString, text);
        QFETCH(bool, paste);
        QFETCH(bool, fits);
        masterdata::TBM_GSXX window(fixture_->dm());
        window.show();
        const std::pair<QLineEdit*, const char*> boxes[] = {
            {window.GSMC, "GSMC"}, {window.DH, "DH"}, {window.DZ, "DZ"}, {window.Edit1, "LOG"}, {window.Edit2, "BF"}};
        for (const auto& [box, column] : boxes) {
            if (paste)
                hostile::pasteOver(box, text);
            else
                hostile::typeOver(box, text);
        }
        QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
        const auto stored = [&](const char* column) {
            return fixture_->scalar(QStringLiteral("select %1 from BM_GSXX").arg(QLatin1String(column))).toString();
        };
        if (fits) {
            QCOMPARE(dialogs_->texts(), QStringList{QStringLiteral("保存成功！    ")});
            for (const auto& [box, column] : boxes) {
                QCOMPARE(box->text(), text);
                QCOMPARE(stored(column), text);
            }
            QCOMPARE(count(*fixture_, "BM_GSXX"), 1);
            return;
        }
        QCOMPARE(dialogs_->messages().size(), 1);
        QVERIFY2(dialogs_->lastText().contains(QStringLiteral("的内容超过")), qPrintable(dialogs_->lastText()));
        for (const auto& [box, column] : boxes) {
            QCOMPARE(box->text(), text);
            QVERIFY(stored(column) != text);
        }
        // Shortened, every box is stored by the next save.
        for (const auto& [box, column] : boxes)
            hostile::pasteOver(box, text.left(100));
        dialogs_->clear();
        QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
        QCOMPARE(dialogs_->texts(), QStringList{QStringLiteral("保存成功！    ")});
        QCOMPARE(stored("GSMC"), text.left(100));
        QCOMPARE(stored("DZ"), text.left(100));
        QCOMPARE(count(*fixture_, "BM_GSXX"), 1);
    }

    // The SQL tool runs what is typed; broken text is refused by the engine with a
    // message in the result pane or a box, and never runs half of itself.
    void sqlToolSurvivesBrokenStatements_data() {
        QTest::addColumn<QString>("statement");
        QTest::newRow("unclosed single quote") << "select * from bm_sp where bm='O";
        QTest::newRow("unclosed double quote") << "select * from bm_sp where bm=\"O";
        QTest::newRow("second statement after a query") << "select * from bm_sp; delete from bm_sp";
        QTest::newRow("second statement after a command") << "update bm_sp set mc=mc where 1=0; delete from bm_sp";
        QTest::newRow("emoji") << "😀";
        QTest::newRow("control characters") << "select\u0001 1\t";
        QTest::newRow("huge number") << "select 1e308*10";
        QTest::newRow("far date") << "select #9999-12-31# - #0001-01-01#";
        QTest::newRow("10,000 characters") << hostile::longText();
        QTest::newRow("deep nesting") << QStringLiteral("select ") + QString(5000, '(') + "1" + QString(5000, ')');
    }
    void sqlToolSurvivesBrokenStatements() {
        QFETCH(QString, statement);
        addProducts();
        auto& tool = masterdata::TSQL_YJ::instance(fixture_->dm());
        tool.show();
        tool.Memo1->clear();
        hostile::pasteOver(tool.Memo1, statement);
        tool.BitBtn3->click();
        QCOMPARE(tool.Memo1->toPlainText(), statement);  // the statement stays for correcting
        QCOMPARE(count(*fixture_, "bm_sp"), 9);
        tool.hide();
    }
};

QTEST_MAIN(TestHostileMasterInput)
#include "test_hostileinput.moc"
