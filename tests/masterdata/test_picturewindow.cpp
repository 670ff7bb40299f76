/*
 * Tests the product picture window. Each slot runs on a fresh fixture with three products and
 * scripted dialogs, and drives the one window that TBM_TP::instance returns for the fixture's data
 * module. A slot shows the window for a product code with showFor, then chooses or clears a
 * picture through its buttons or BitBtn1Click. It then checks the window's public fields, the
 * view's file name, the dialogs raised and the TP column read back by storedPath. Together the
 * slots pin that a path reaches BM_SP only when the window closes, and that closing empties the
 * window's state.
 */
#include "masterdata/PictureWindow.h"
#include "ui/PictureView.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using masterdata::TBM_TP;

// The picture window over products P1 (with picture p1.png), P2 (without) and P3
// (naming a file that is gone).
class TestPictureWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheStoredPicture_data();
    void showsTheStoredPicture();
    void choosingStoresTheFullPathOnClose();
    void closingAtOnceStoresThePathAsItWas();
    void clearingEmptiesTheViewOnly();
    void cancelledChoiceLoadsThePathAndReportsAFailure();
    void productNotStoredYetWritesNothing();
    void everyRequestRunsTheOnShowSteps();
    void oneWindowPerDataModule();

private:
    QString picture(const QString& name, Qt::GlobalColor color = Qt::darkCyan);
    QVariant storedPath(const QString& code) {
        return fixture_->scalar(QStringLiteral("select TP from BM_SP where BM='%1'").arg(code));
    }

    std::unique_ptr<ProgramFixture> fixture_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    TBM_TP* window_ = nullptr;
    QString p1Picture_;
};

// Writes a real 64x48 PNG filled with one colour into the fixture's directory and returns its full
// path, so the window is handed files it can actually load.
QString TestPictureWindow::picture(const QString& name, Qt::GlobalColor color) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    const QString file = fixture_->path(name);
    image.save(file, "PNG");
    return file;
}

// Runs before every slot. P1 gets a picture that exists, P2 keeps a null TP, and P3 names
// gone.png, which is never written. The window is fetched only after these rows exist.
void TestPictureWindow::init() {
    fixture_ = std::make_unique<ProgramFixture>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    for (const char* code : {"P1", "P2", "P3"})
        fixture_->addProduct(code, QStringLiteral("商品"), 1, 1, 1);
    p1Picture_ = picture("p1.png");
    fixture_->execute(QStringLiteral("update BM_SP set TP='%1' where BM='P1'").arg(p1Picture_));
    fixture_->execute(QStringLiteral("update BM_SP set TP='%1' where BM='P3'").arg(fixture_->path("gone.png")));
    window_ = &TBM_TP::instance(fixture_->dm());
}

// window_ is cleared because destroying the fixture leaves it pointing at a deleted window.
void TestPictureWindow::cleanup() {
    dialogs_.reset();
    fixture_.reset();  // takes the picture window with it
    window_ = nullptr;
}

// Only P1 expects a loaded picture. P3 has a stored path but no file, and the missing file must
// show nothing without raising any message.
void TestPictureWindow::showsTheStoredPicture_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("shown");
    QTest::newRow("stored picture") << "P1" << true;
    QTest::newRow("no picture") << "P2" << false;
    QTest::newRow("file gone") << "P3" << false;
}

void TestPictureWindow::showsTheStoredPicture() {
    QFETCH(QString, code);
    QFETCH(bool, shown);
    window_->showFor(code, "SP");
    QVERIFY(window_->isVisible());
    QCOMPARE(window_->windowTitle(), QString("商品图片预览窗口"));
    QCOMPARE(window_->PictureProductCode, code);
    QCOMPARE(window_->PictureCaller, QString("SP"));
    // PicturePath mirrors the stored TP even when that file is missing, and is empty for P2's
    // null.
    QCOMPARE(window_->PicturePath, storedPath(code).toString());
    QCOMPARE(window_->Image1->fileName(), shown ? p1Picture_ : QString());
    QVERIFY(dialogs_->messages().isEmpty());
}

void TestPictureWindow::choosingStoresTheFullPathOnClose() {
    QSignalSpy stored(window_, &TBM_TP::pictureStored);
    window_->showFor("P2", "SP");
    const QString file = picture("chosen.png", Qt::red);
    dialogs_->chooseNext(file);
    window_->BitBtn1->click();

    // The recorded request shows how the window asked for the file: its kind, its caption and its
    // starting directory.
    const ui::FileRequest& request = dialogs_->fileRequests().first();
    QCOMPARE(request.kind, ui::FileRequest::Kind::Picture);
    QCOMPARE(request.caption, QString("图片文件"));
    QCOMPARE(request.directory, QString("."));
    QCOMPARE(window_->PicturePath, file);
    QCOMPARE(window_->Image1->fileName(), file);
    QVERIFY(storedPath("P2").isNull());  // written on close only

    QVERIFY(window_->close());
    QVERIFY(!window_->isVisible());
    QCOMPARE(storedPath("P2").toString(), file);
    QVERIFY(window_->Image1->isEmpty());
    QVERIFY(window_->PictureProductCode.isEmpty());
    QVERIFY(window_->PicturePath.isEmpty());
    QVERIFY(window_->PictureCaller.isEmpty());
    // pictureStored fires once per close, with the caller first and the product code second.
    QCOMPARE(stored.count(), 1);
    QCOMPARE(stored.first(), QVariantList({"SP", "P2"}));
}

void TestPictureWindow::closingAtOnceStoresThePathAsItWas() {
    window_->showFor("P2");
    window_->BitBtn3->click();
    QVERIFY(!window_->isVisible());
    // Closing without a choice still writes: P2's null TP becomes an empty text, and P3's missing
    // path is written back unchanged.
    QVERIFY(!storedPath("P2").isNull());
    QCOMPARE(storedPath("P2").toString(), QString());  // an empty text, not null

    window_->showFor("P3");
    window_->close();
    QCOMPARE(storedPath("P3").toString(), fixture_->path("gone.png"));
}

// BitBtn2 empties only the view. PicturePath keeps the old path, so closing stores the same path
// again.
void TestPictureWindow::clearingEmptiesTheViewOnly() {
    window_->showFor("P1");
    window_->BitBtn2->click();
    QVERIFY(window_->Image1->isEmpty());
    QCOMPARE(window_->PicturePath, p1Picture_);
    window_->close();
    QCOMPARE(storedPath("P1").toString(), p1Picture_);
}

void TestPictureWindow::cancelledChoiceLoadsThePathAndReportsAFailure() {
    window_->showFor("P1");
    window_->BitBtn1Click();  // cancelled: the stored picture is loaded again
    QCOMPARE(window_->Image1->fileName(), p1Picture_);
    QVERIFY(dialogs_->messages().isEmpty());

    window_->showFor("P2");
    window_->BitBtn1Click();  // cancelled with an empty path: the load fails
    // Only the P2 case raises a message, and it is Critical. The failed load leaves the window
    // open.
    QCOMPARE(dialogs_->messages().size(), 1);
    QCOMPARE(dialogs_->messages().first().icon, ui::Icon::Critical);
    QVERIFY(window_->isVisible());
}

// NEW has no BM_SP row, yet close still succeeds. It reports the one warning, writes no row, emits
// no signal and clears the product code.
void TestPictureWindow::productNotStoredYetWritesNothing() {
    QSignalSpy stored(window_, &TBM_TP::pictureStored);
    window_->showFor("NEW", "SP");
    dialogs_->chooseNext(picture("new.png"));
    window_->BitBtn1Click();
    QVERIFY(window_->close());
    QCOMPARE(dialogs_->messages().size(), 1);
    QCOMPARE(dialogs_->lastText(), QString("当前商品还没有保存，图片路径无法保存，请先保存商品！"));
    QCOMPARE(fixture_->scalar("select count(*) from BM_SP where BM='NEW'").toInt(), 0);
    QCOMPARE(fixture_->scalar("select count(*) from BM_SP where TP like '%new.png'").toInt(), 0);
    QCOMPARE(stored.count(), 0);
    QVERIFY(window_->PictureProductCode.isEmpty());
}

// Showing again while a choice is pending drops that choice. P1 keeps its old path, and the caller
// falls back to empty when it is not passed.
void TestPictureWindow::everyRequestRunsTheOnShowSteps() {
    window_->showFor("P1", "SP");
    const QString file = picture("other.png", Qt::green);
    dialogs_->chooseNext(file);
    window_->BitBtn1Click();

    window_->showFor("P2");  // the order window asks while the window is open
    QCOMPARE(window_->PictureProductCode, QString("P2"));
    QCOMPARE(window_->PictureCaller, QString());
    QCOMPARE(window_->PicturePath, QString());
    QVERIFY(window_->Image1->isEmpty());
    window_->close();
    QCOMPARE(storedPath("P1").toString(), p1Picture_);
    QCOMPARE(storedPath("P2").toString(), QString());
}

// The same data module always gets the same window. Replacing the fixture destroys the old window,
// which the QPointer confirms by going null, and the new module gets its own.
void TestPictureWindow::oneWindowPerDataModule() {
    QCOMPARE(&TBM_TP::instance(fixture_->dm()), window_);
    QVERIFY(!window_->isVisible());
    QPointer<TBM_TP> first = window_;
    fixture_ = std::make_unique<ProgramFixture>();
    QVERIFY(first.isNull());
    QVERIFY(&TBM_TP::instance(fixture_->dm()) != nullptr);
}

QTEST_MAIN(TestPictureWindow)
#include "test_picturewindow.moc"
