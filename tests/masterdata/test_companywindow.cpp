/*
 * Drives the company window TBM_GSXX over a ProgramFixture database and ScriptedDialogs, which
 * record each message box and file request and answer them from a script. Every test opens a new
 * window through openWindow, works its edits and buttons, and then checks the edit texts, the
 * single BM_GSXX row, the recorded dialogs or the signals the window emits when it closes. cleanup
 * destroys the window first, then the dialogs, then the fixture it was created over.
 */
#include "masterdata/CompanyInfo.h"
#include "masterdata/CompanyWindow.h"
#include "masterdata/SqlToolWindow.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using masterdata::TBM_GSXX;

// The company window over the one row of BM_GSXX.
class TestCompanyWindow : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before every test function and every data row, so each gets its own fixture
    // and scripted dialogs.
    void init();
    // Runs after every test function and data row, freeing the objects in the reverse order of
    // their creation.
    void cleanup();

    void fillStopsAtTheFirstNullColumn_data();
    void fillStopsAtTheFirstNullColumn();
    void saveWritesTheRowOrCreatesIt_data();
    void saveWritesTheRowOrCreatesIt();
    void saveFailureShowsTheDataLayersText();
    void pictureChoiceKeepsTheFileNameOnly();
    void backupFolderGetsItsSeparator_data();
    void backupFolderGetsItsSeparator();
    void folderChoiceAsksForTheStorageLocation();
    void closingAppliesTheStoredPictureAndName();
    void closingWithABadPictureFallsBackToImageJpg_data();
    void closingWithABadPictureFallsBackToImageJpg();
    void closingWhenImageJpgFailsToo();
    void ctrlF12ShowsTheSqlTool();
    void enterMovesToTheNextEdit();

private:
    // Builds a new window, deleting any earlier one, and shows it; the reference stays valid until
    // the next openWindow or cleanup.
    TBM_GSXX& openWindow();
    // Writes a 32×32 yellow PNG under the given name into the fixture's folder, where the window
    // looks up the stored picture name.
    void picture(const QString& name);
    // The order GSMC, DH, DZ, Edit1, Edit2 matches the edits column of
    // fillStopsAtTheFirstNullColumn_data.
    QStringList editTexts() const;

    std::unique_ptr<ProgramFixture> fixture_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<TBM_GSXX> window_;
};

void TestCompanyWindow::init() {
    fixture_ = std::make_unique<ProgramFixture>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
}

void TestCompanyWindow::cleanup() {
    window_.reset();
    dialogs_.reset();
    fixture_.reset();
}

TBM_GSXX& TestCompanyWindow::openWindow() {
    window_ = std::make_unique<TBM_GSXX>(fixture_->dm());
    window_->show();
    return *window_;
}

void TestCompanyWindow::picture(const QString& name) {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QVERIFY(image.save(fixture_->path(name), "PNG"));
}

QStringList TestCompanyWindow::editTexts() const {
    return {window_->GSMC->text(), window_->DH->text(), window_->DZ->text(), window_->Edit1->text(),
            window_->Edit2->text()};
}

// Each row is an SQL value list for GSMC, DH, DZ, LOG and BF, with the expected edit texts.
// Filling stops at the first null column: in "address null", GSMC and DH are filled, DZ keeps its
// own text "DZ", and Edit1 and Edit2 stay empty even though LOG and BF hold values.
void TestCompanyWindow::fillStopsAtTheFirstNullColumn_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("edits");
    QTest::newRow("all set") << "'禾岚','123','幸福路','bg.png','/bak/'"
                             << QStringList({"禾岚", "123", "幸福路", "bg.png", "/bak/"});
    QTest::newRow("empty texts fill") << "'','','','',''" << QStringList({"", "", "", "", ""});
    // A null name stops the fill before anything is written, so the three edits show the texts
    // they start with.
    QTest::newRow("name null stops at once") << "null,'123','幸福路','bg.png','/bak/'"
                                             << QStringList({"GSMC", "DH", "DZ", "", ""});
    QTest::newRow("address null") << "'禾岚','123',null,'bg.png','/bak/'"
                                   << QStringList({"禾岚", "123", "DZ", "", ""});
    QTest::newRow("picture null") << "'禾岚','123','幸福路',null,'/bak/'"
                                  << QStringList({"禾岚", "123", "幸福路", "", ""});
    // An empty row inserts nothing, which gives the same edits as a null name.
    QTest::newRow("no row") << QString() << QStringList({"GSMC", "DH", "DZ", "", ""});
}

void TestCompanyWindow::fillStopsAtTheFirstNullColumn() {
    QFETCH(QString, row);
    QFETCH(QStringList, edits);
    // Clearing the table first leaves it with at most the one row this data row inserts.
    fixture_->execute("delete from BM_GSXX");
    if (!row.isEmpty())
        fixture_->execute("insert into BM_GSXX(GSMC,DH,DZ,LOG,BF) values (" + row + ")");
    TBM_GSXX& window = openWindow();
    QCOMPARE(window.windowTitle(), QString("公司信息"));
    QCOMPARE(editTexts(), edits);
}

void TestCompanyWindow::saveWritesTheRowOrCreatesIt_data() {
    QTest::addColumn<bool>("emptyTable");
    QTest::newRow("existing row") << false;
    QTest::newRow("empty table") << true;
}

// Saving updates the existing row, or inserts one when the table is empty. In that case DZ still
// holds its untouched text "DZ" and is stored with the rest. With the existing row, DZ reads back
// empty.
void TestCompanyWindow::saveWritesTheRowOrCreatesIt() {
    QFETCH(bool, emptyTable);
    if (emptyTable)
        fixture_->execute("delete from BM_GSXX");
    TBM_GSXX& window = openWindow();
    window.GSMC->setText("新公司");
    window.DH->setText("800");
    window.Edit1->setText("bg.png");
    window.Edit2->setText("/home/bak/");
    window.BitBtn1->click();
    // The trailing spaces belong to the message and are compared exactly.
    QCOMPARE(dialogs_->lastText(), QString("保存成功！    "));
    QCOMPARE(dialogs_->messages().last().icon, ui::Icon::None);
    // Either way exactly one row exists afterwards, so the save never adds a second one.
    QCOMPARE(fixture_->scalar("select count(*) from BM_GSXX").toInt(), 1);
    QCOMPARE(fixture_->scalar("select GSMC from BM_GSXX").toString(), QString("新公司"));
    QCOMPARE(fixture_->scalar("select DZ from BM_GSXX").toString(), emptyTable ? QString("DZ") : QString());
    QCOMPARE(fixture_->scalar("select LOG from BM_GSXX").toString(), QString("bg.png"));
    QCOMPARE(fixture_->scalar("select BF from BM_GSXX").toString(), QString("/home/bak/"));
    // A successful save leaves the window open.
    QVERIFY(window.isVisible());
}

// A 101-character name is refused by the data layer. Its message, mentioning the 100 limit, is the
// only box shown. The dataset stays in Edit so the text can be corrected, and the stored name is
// unchanged.
void TestCompanyWindow::saveFailureShowsTheDataLayersText() {
    TBM_GSXX& window = openWindow();
    window.GSMC->setText(QString(101, QLatin1Char('x')));
    window.BitBtn1->click();
    QCOMPARE(dialogs_->messages().size(), 1);
    QVERIFY(dialogs_->lastText().contains("100"));
    QCOMPARE(window.ADOQuery1.state(), dataset::Dataset::State::Edit);
    QCOMPARE(fixture_->scalar("select GSMC from BM_GSXX").toString(), QString("禾岚影楼"));
}

void TestCompanyWindow::pictureChoiceKeepsTheFileNameOnly() {
    TBM_GSXX& window = openWindow();
    // With no scripted choice the dialog returns nothing, and Edit1 keeps the image.jpg it was
    // filled with.
    window.Image1->click();  // cancelled
    QCOMPARE(window.Edit1->text(), QString("image.jpg"));
    // A full path is chosen, but Edit1 receives only the file name after the last separator.
    dialogs_->chooseNext("/somewhere/else/背景.png");
    window.Image1->click();
    QCOMPARE(window.Edit1->text(), QString("背景.png"));
    const ui::FileRequest& request = dialogs_->fileRequests().last();
    QCOMPARE(request.kind, ui::FileRequest::Kind::Picture);
    QCOMPARE(request.caption, QString("背景图文件"));
    QCOMPARE(request.directory, QString("."));
}

void TestCompanyWindow::backupFolderGetsItsSeparator_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("stored");
    // Folder text receives the separator style it already uses, and a text ending in a separator
    // is left alone: "/home/studio/bak" becomes "/home/studio/bak/", while "/" and "D:\" stay as
    // they are.
    QTest::newRow("Windows folder") << "D:\\bak" << "D:\\bak\\";
    QTest::newRow("Windows drive root") << "D:\\" << "D:\\";
    QTest::newRow("folder") << "/home/studio/bak" << "/home/studio/bak/";
    QTest::newRow("root") << "/" << "/";
}

void TestCompanyWindow::backupFolderGetsItsSeparator() {
    QFETCH(QString, chosen);
    QFETCH(QString, stored);
    // backupFolderText is a free function, so no window is needed.
    QCOMPARE(masterdata::backupFolderText(chosen), stored);
}

void TestCompanyWindow::folderChoiceAsksForTheStorageLocation() {
    TBM_GSXX& window = openWindow();
    dialogs_->chooseNext("/media/usb");
    window.Image2->click();
    // The chosen folder comes back without a separator, and the window stores it with "/"
    // appended.
    QCOMPARE(window.Edit2->text(), QString("/media/usb/"));
    const ui::FileRequest& request = dialogs_->fileRequests().last();
    QCOMPARE(request.kind, ui::FileRequest::Kind::Folder);
    QCOMPARE(request.caption, QString("请指定存放位置"));
    QVERIFY(request.directory.isEmpty());
}

// Closing emits the values stored in BM_GSXX, not the unsaved edits. The name and picture are
// changed in the boxes but never saved, yet the signals carry the stored name and the full path of
// bg.png in the fixture's folder, each emitted once, with no message.
void TestCompanyWindow::closingAppliesTheStoredPictureAndName() {
    picture("bg.png");
    fixture_->execute("update BM_GSXX set LOG='bg.png', GSMC='禾岚影楼'");
    TBM_GSXX& window = openWindow();
    QSignalSpy pictures(&window, &TBM_GSXX::backgroundPictureChanged);
    QSignalSpy names(&window, &TBM_GSXX::companyNameChanged);
    window.GSMC->setText("没有保存的名称");
    window.Edit1->setText("other.png");
    window.BitBtn2->click();
    QVERIFY(!window.isVisible());
    QCOMPARE(pictures.count(), 1);
    QCOMPARE(pictures.first().first().toString(), fixture_->path("bg.png"));
    QCOMPARE(names.count(), 1);
    QCOMPARE(names.first().first().toString(), QString("禾岚影楼"));
    QVERIFY(dialogs_->messages().isEmpty());
}

// Four ways LOG can fail to give a picture: a file that is missing, an empty text, null, and an
// existing file that is not an image.
void TestCompanyWindow::closingWithABadPictureFallsBackToImageJpg_data() {
    QTest::addColumn<QString>("log");
    QTest::newRow("missing file") << "'nothere.png'";
    QTest::newRow("empty") << "''";
    QTest::newRow("null") << "null";
    QTest::newRow("not a picture") << "'notes.txt'";
}

void TestCompanyWindow::closingWithABadPictureFallsBackToImageJpg() {
    QFETCH(QString, log);
    // image.jpg exists as the fallback, and notes.txt exists but holds plain text.
    picture("image.jpg");
    QFile notes(fixture_->path("notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    fixture_->execute("update BM_GSXX set LOG=" + log);
    TBM_GSXX& window = openWindow();
    QSignalSpy pictures(&window, &TBM_GSXX::backgroundPictureChanged);
    QSignalSpy names(&window, &TBM_GSXX::companyNameChanged);
    // The close still succeeds; it emits the fallback picture and no name signal, after a single
    // information box.
    QVERIFY(window.close());
    QCOMPARE(pictures.count(), 1);
    QCOMPARE(pictures.first().first().toString(), fixture_->path("image.jpg"));
    QCOMPARE(names.count(), 0);
    QCOMPARE(dialogs_->messages().size(), 1);
    const ui::MessageRequest& box = dialogs_->messages().first();
    QCOMPARE(box.text, QString("背景图片路径不正确  "));
    QCOMPARE(box.caption, QString("提示"));
    QCOMPARE(box.icon, ui::Icon::Information);
}

// Neither the stored picture nor image.jpg exists here. Two messages follow, no signal is emitted,
// and the window still closes.
void TestCompanyWindow::closingWhenImageJpgFailsToo() {
    fixture_->execute("update BM_GSXX set LOG='nothere.png'");
    TBM_GSXX& window = openWindow();
    QSignalSpy pictures(&window, &TBM_GSXX::backgroundPictureChanged);
    QSignalSpy names(&window, &TBM_GSXX::companyNameChanged);
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QCOMPARE(pictures.count(), 0);
    QCOMPARE(names.count(), 0);
    // The second message names the full path of the fallback picture in the fixture's folder.
    QCOMPARE(dialogs_->texts(), QStringList({"背景图片路径不正确  ",
                                             "无法载入默认背景图片“" + fixture_->path("image.jpg") + "”"}));
}

// F12 alone does nothing; only Ctrl+F12 shows the SQL tool instance that TSQL_YJ::instance returns
// for this data module.
void TestCompanyWindow::ctrlF12ShowsTheSqlTool() {
    TBM_GSXX& window = openWindow();
    masterdata::TSQL_YJ& tool = masterdata::TSQL_YJ::instance(fixture_->dm());
    QVERIFY(!tool.isVisible());
    QTest::keyClick(window.DH, Qt::Key_F12);
    QVERIFY(!tool.isVisible());
    QTest::keyClick(window.DH, Qt::Key_F12, Qt::ControlModifier);
    QVERIFY(tool.isVisible());
    QCOMPARE(tool.windowTitle(), QString("数据分析工具"));
}

// The window must be active before the focus checks mean anything, so the test waits for
// activation first. Return in GSMC moves the focus to DH.
void TestCompanyWindow::enterMovesToTheNextEdit() {
    TBM_GSXX& window = openWindow();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.GSMC->setFocus();
    QTest::keyClick(window.GSMC, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), window.DH);
    // Label3's buddy is DZ, so its mnemonic focuses the address edit.
    QCOMPARE(window.Label3->buddy(), window.DZ);
}

// QTEST_MAIN creates a full QApplication, which the widgets and key clicks require.
QTEST_MAIN(TestCompanyWindow)
#include "test_companywindow.moc"
