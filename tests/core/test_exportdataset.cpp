/*
 * Tests core::ExportDataSet. It asks for a save path through the scripted dialog double, writes an
 * xlsx headed by the given title in the given font, and leaves the dataset, controls and cursor
 * usable again. init builds a fixture with three bm_sp products, an empty out folder and an open
 * products query. Each test either lets the dialog answer cancel or scripts a path through
 * export_, then checks the file request, the sheet, the record position and any message. cleanup
 * frees the dataset before the fixture whose connection it uses.
 */
#include "core/ExportPrint.h"

#include "dataset/DatasetModel.h"
#include "platform/XlsxReader.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using dataset::Dataset;

// The products query of the products window on a fresh account set with three products,
// exported through the save dialog double into the fixture's folder.
class TestExportDataSet : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void asksWhereToSaveUnderTheTitle();
    void cancellingDoesNothing();
    void writesTheChosenFileWithoutAMessage();
    void opensAClosedDatasetFirst();
    void failureNamesThePathAndResumesTheGrids();
    void datasetThatCannotOpenReportsTheEngine();

private:
    // chooseNext scripts the save dialog's next answer. Tests that call ExportDataSet without it
    // expect the dialog to come back cancelled.
    void export_(const QString& path);
    // Hidden entries count too, so a leftover temporary file also fails the empty-folder checks.
    QStringList folderEntries() const {
        return QDir(fixture_->path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<ProgramFixture> fixture_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<Dataset> products_;
};

void TestExportDataSet::init() {
    fixture_ = std::make_unique<ProgramFixture>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    fixture_->addProduct("0001", "婚纱A", 12.5, 100, 3);
    fixture_->addProduct("0002", "相机B", 30, 500, 1);
    fixture_->addProduct("0003", "礼服C", 8, 50, 2);
    // Only out exists. The failure test aims at a missing subfolder of it, so the write there
    // fails.
    QVERIFY(QDir(fixture_->programDir()).mkdir("out"));
    products_ = std::make_unique<Dataset>();
    products_->setConnection(&fixture_->connection());
    products_->setCommandText("select * from bm_sp  order by bm asc");
    products_->open();
}

void TestExportDataSet::cleanup() {
    products_.reset();
    dialogs_.reset();
    fixture_.reset();
}

void TestExportDataSet::export_(const QString& path) {
    dialogs_->chooseNext(path);
    core::ExportDataSet(*products_, "商品资料", "黑体", 18);
}

void TestExportDataSet::asksWhereToSaveUnderTheTitle() {
    core::ExportDataSet(*products_, "商品资料", "黑体", 18);

    QCOMPARE(dialogs_->fileRequests().size(), 1);
    const ui::FileRequest& request = dialogs_->fileRequests().first();
    QCOMPARE(request.kind, ui::FileRequest::Kind::Save);
    QCOMPARE(request.caption, QString("另存为"));
    QCOMPARE(request.filter, QString("Excel files (*.xlsx)|*.xlsx"));
    QCOMPARE(request.defaultSuffix, QString("xlsx"));
    QCOMPARE(request.proposedName, QString("商品资料"));
}

void TestExportDataSet::cancellingDoesNothing() {
    products_->last();
    // Counting Dataset::reset shows that a cancelled export never resets the views attached to the
    // dataset.
    QSignalSpy views(products_.get(), &Dataset::reset);

    core::ExportDataSet(*products_, "商品资料", "黑体", 18);

    QVERIFY(dialogs_->messages().isEmpty());
    QVERIFY(folderEntries().isEmpty());
    // 3 is the last of the three products, where the test left the cursor.
    QCOMPARE(products_->recordNo(), 3);  // not even moved
    QCOMPARE(views.count(), 0);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestExportDataSet::writesTheChosenFileWithoutAMessage() {
    const QString path = fixture_->path("out/商品资料.xlsx");
    products_->last();

    export_(path);

    QVERIFY(dialogs_->messages().isEmpty());
    QCOMPARE(folderEntries(), QStringList{"商品资料.xlsx"});
    const XlsxReader sheet(path);
    QVERIFY(sheet.isValid());
    QCOMPARE(sheet.value("A1"), QString("商品资料"));
    QCOMPARE(sheet.style("A1").font.name, QString("黑体"));
    QCOMPARE(sheet.style("A1").font.size, 18.0);
    // The title is in row 1 and the data begins in row 3, as the two-row export shows with A3 and
    // A4, so three products end in row 5.
    QCOMPARE(sheet.lastRow(), 5);
    // The export leaves the dataset on its first record, not on the record it started from.
    QCOMPARE(products_->recordNo(), 1);
    QVERIFY(!products_->controlsDisabled());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestExportDataSet::opensAClosedDatasetFirst() {
    products_->close();
    // With two columns the title merges across A1:B1, and leaving out 0002 leaves two data rows, 3
    // and 4.
    products_->setCommandText("select bm, mc from bm_sp where bm <> \"0002\" order by bm");
    const QString path = fixture_->path("out/list.xlsx");

    export_(path);

    QVERIFY(products_->isOpen());
    const XlsxReader sheet(path);
    QCOMPARE(sheet.merges(), QStringList{"A1:B1"});
    QCOMPARE(QStringList({sheet.value("A3"), sheet.value("A4")}), QStringList({"0001", "0003"}));
    QCOMPARE(sheet.lastRow(), 4);
}

void TestExportDataSet::failureNamesThePathAndResumesTheGrids() {
    // The grid is attached before the failed export. Afterwards one append must reach it as
    // exactly one rowsInserted, proving the grid is connected to the dataset again.
    dataset::DatasetModel grid(products_.get());
    const QString path = fixture_->path("out/missing/商品资料.xlsx");

    export_(path);

    QCOMPARE(dialogs_->messages().size(), 1);
    const ui::MessageRequest& message = dialogs_->messages().first();
    QCOMPARE(message.icon, ui::Icon::Critical);
    // The message must show the path with native separators.
    QVERIFY2(message.text.contains(QDir::toNativeSeparators(path)), qPrintable(message.text));
    QVERIFY(folderEntries().isEmpty());
    QVERIFY(!products_->controlsDisabled());
    QVERIFY(!QGuiApplication::overrideCursor());
    // The grid follows the dataset again.
    QSignalSpy inserted(&grid, &QAbstractItemModel::rowsInserted);
    products_->append();
    QCOMPARE(inserted.count(), 1);
    // Cancel drops the appended row before cleanup frees the dataset.
    products_->cancel();
}

void TestExportDataSet::datasetThatCannotOpenReportsTheEngine() {
    products_->close();
    // The dataset cannot open, so the export stops early. Its one message must carry the
    // database's own error, which names the table.
    products_->setCommandText("select * from no_such_table");

    export_(fixture_->path("out/x.xlsx"));

    QCOMPARE(dialogs_->messages().size(), 1);
    QVERIFY2(dialogs_->lastText().contains("no_such_table"), qPrintable(dialogs_->lastText()));
    QVERIFY(folderEntries().isEmpty());
    QVERIFY(!products_->controlsDisabled());
}

QTEST_MAIN(TestExportDataSet)
#include "test_exportdataset.moc"
