/*
 * Drives a ReportDesigner window with the inputs an operator uses, without running it modally, and
 * checks the editor's document, the window state and the file on disk after each step. init writes
 * a fresh new template to a file named after the current test function and makes a new
 * ScriptedDialogs, which answers the designer's message boxes and file choosers from queued
 * replies and records what was asked. Each test then builds the designer through open(), which
 * gives it fixed field lists and, optionally, a preview callback. cleanup drops the designer while
 * the scripted dialogs still exist, then the dialogs.
 */
#include "report/Designer.h"

#include "report/DesignScene.h"
#include "report/TemplateFile.h"

#include "platform/TemplateFixture.h"
#include "support/ScriptedDialogs.h"

#include <QGraphicsSceneMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using report::BandKind;
using report::ObjectKind;
using report::ReportDesigner;
using report::Template;

// The designer driven as the operator does, without running it modally: keys on the
// page, the field list, undo, saving and the closing question.
class TestReportDesigner : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void movesWithTheArrowKeysAndUndoes();
    void insertsAFieldFromTheFieldList();
    void dragsWithTheMouse();
    void closingWithChangesAsks_data();
    void closingWithChangesAsks();
    void aFailedSaveKeepsTheChanges();
    void aMissingFileStartsANewTemplate();
    void saveAsWritesTheChosenFile();
    void previewGetsTheCurrentTemplate();

private:
    // Builds the designer on the given path with three fixed field sources, shows it and waits
    // until it is exposed so that key clicks reach a visible window; with an empty preview
    // function the designer has no Preview action.
    std::unique_ptr<ReportDesigner> open(const QString& path, report::PreviewFunction preview = {});
    // Found by object name; arrow keys and Delete are sent to this view, while the Ctrl shortcuts
    // for undo, redo and save are sent to the window itself.
    QWidget* page() const { return designer_->findChild<QWidget*>("DesignView"); }

    // One directory serves every test of the object; the per-test file names keep the tests from
    // reading each other's templates.
    QTemporaryDir dir_;
    QString path_;
    // Remade in init, so queued answers and recorded requests never pass from one test to the
    // next.
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<ReportDesigner> designer_;
};

void TestReportDesigner::init() {
    QVERIFY(dir_.isValid());
    // For example movesWithTheArrowKeysAndUndoes.frf, the name that test then expects in the
    // window title.
    path_ = dir_.filePath(QStringLiteral("%1.frf").arg(QTest::currentTestFunction()));
    report::writeTemplate(report::newTemplate(), path_);
    dialogs_ = std::make_unique<ScriptedDialogs>();
}

void TestReportDesigner::cleanup() {
    designer_.reset();
    dialogs_.reset();
}

std::unique_ptr<ReportDesigner> TestReportDesigner::open(const QString& path, report::PreviewFunction preview) {
    // The detail source has an empty name and the other two are named Header and Company, so
    // picking KHMC under the second group inserts [Header.KHMC].
    std::vector<report::FieldSource> fields{{"", "明细", {"SPBM", "SPMC", "JE"}},
                                            {"Header", "单据头", {"ID", "KHMC"}},
                                            {"Company", "公司", {"MC", "LOGO"}}};
    auto designer = std::make_unique<ReportDesigner>(path, fields, std::move(preview));
    designer->show();
    // A window that never appears only gives a warning; the test's own checks then report the
    // failure.
    if (!QTest::qWaitForWindowExposed(designer.get()))
        qWarning("the designer was not shown");
    return designer;
}

void TestReportDesigner::movesWithTheArrowKeysAndUndoes() {
    designer_ = open(path_);
    // [*] is the Qt title placeholder where the modified mark shows while windowModified is set.
    QCOMPARE(designer_->windowTitle(), QStringLiteral("报表设计 - movesWithTheArrowKeysAndUndoes.frf[*]"));
    // With no band chosen, the new object goes into the data band selected at start, which is
    // bands[2] in the saved file, and becomes the selection.
    designer_->addObject(ObjectKind::Text);
    const QString name = designer_->selectedObject();
    const QRect added = designer_->editor().object(name).box;
    QVERIFY(designer_->isWindowModified());

    page()->setFocus();
    // Each arrow press moves the selected object by 10 units, one millimetre: two presses to the
    // right give a shift of 20.
    QTest::keyClick(page(), Qt::Key_Right);
    QTest::keyClick(page(), Qt::Key_Right);
    QTest::keyClick(page(), Qt::Key_Down);
    QCOMPARE(designer_->editor().object(name).box, added.translated(20, 0));  // the 6 mm band has no room below
    // Shift with an arrow resizes instead of moving: Shift+Left takes 10 off the width.
    QTest::keyClick(page(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(designer_->editor().object(name).box.size(), added.size() - QSize(10, 0));

    // The first undo reverses the resize and the second reverses the second move, leaving a shift
    // of 10; that the Down press needs no undo of its own shows it put no step on the stack.
    QTest::keyClick(designer_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(designer_->editor().object(name).box, added.translated(20, 0));
    QTest::keyClick(designer_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(designer_->editor().object(name).box, added.translated(10, 0));
    // Redo replays the second move, back to a shift of 20.
    QTest::keyClick(designer_.get(), Qt::Key_Y, Qt::ControlModifier);
    const QRect left = added.translated(20, 0);
    QCOMPARE(designer_->editor().object(name).box, left);

    // Saving writes to the opened path and clears the modified mark.
    QTest::keyClick(designer_.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!designer_->isWindowModified());
    const Template saved = report::readTemplate(path_);
    QVERIFY(saved == designer_->editor().document());
    const auto& objects = saved.bands[2].objects;
    QCOMPARE(objects.size(), std::size_t(1));
    QCOMPARE(objects[0].box, left);

    // Delete removes the selected object and also clears the selection, so selectedObject no
    // longer names a deleted object.
    QTest::keyClick(page(), Qt::Key_Delete);
    QVERIFY(!designer_->editor().find(name).found());
    QVERIFY(designer_->selectedObject().isEmpty());
}

namespace {

// Builds a scene mouse event at a scene position and sends it straight to the scene, bypassing the
// view; a move carries no button of its own but the left button held, a release carries the left
// button with none held.
void mouse(QGraphicsScene* scene, QEvent::Type type, QPointF at) {
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(at);
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    QCoreApplication::sendEvent(scene, &event);
}

// A whole drag with a single move, so the scene sees the full distance in one step.
void drag(QGraphicsScene* scene, QPointF from, QPointF to) {
    mouse(scene, QEvent::GraphicsSceneMousePress, from);
    mouse(scene, QEvent::GraphicsSceneMouseMove, to);
    mouse(scene, QEvent::GraphicsSceneMouseRelease, to);
}

} // namespace

// The new template's data band starts 36 mm down the paper (10 mm margin, 20 mm title,
// 6 mm column header); scene units are tenths of a millimetre from the paper's corner.
void TestReportDesigner::dragsWithTheMouse() {
    designer_ = open(path_);
    auto* scene = designer_->findChild<report::DesignScene*>();
    designer_->selectBand(2);
    designer_->addObject(ObjectKind::Text);
    const QString name = designer_->selectedObject();
    // A new text object is 30 mm by 6 mm at the band's corner, filling the height of the 6 mm data
    // band.
    QCOMPARE(designer_->editor().object(name).box, QRect(0, 0, 300, 60));

    // The object spans 100 to 400 across the paper (10 mm margin) and 360 to 420 down; the drag of
    // 53 across and 1 down ends at 50 and 0, so moves are kept to whole millimetres.
    drag(scene, QPointF(250, 390), QPointF(303, 391));
    QCOMPARE(designer_->editor().object(name).box, QRect(50, 0, 300, 60));
    // The bottom-right handle, dragged 4.6 mm right.
    drag(scene, QPointF(450, 420), QPointF(496, 420));
    QCOMPARE(designer_->editor().object(name).box, QRect(50, 0, 350, 60));
    // The data band's bottom edge, beside the object, dragged 4 mm down.
    drag(scene, QPointF(1000, 420), QPointF(1000, 461));
    QCOMPARE(designer_->editor().document().bands[2].height, 100);
    // Into the column header band above.
    drag(scene, QPointF(300, 390), QPointF(300, 340));
    QCOMPARE(designer_->editor().find(name).band, 1);
    // One undo step each for the insert, move, resize, band height and change of band.
    QCOMPARE(designer_->editor().undoStack().count(), 5);
}

void TestReportDesigner::insertsAFieldFromTheFieldList() {
    designer_ = open(path_);
    auto* fields = designer_->findChild<QTreeWidget*>("FieldList");
    // KHMC is a child of the Header group, so the search has to go into the tree's children.
    const QList<QTreeWidgetItem*> found = fields->findItems("KHMC", Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    fields->setCurrentItem(found.first());
    designer_->findChild<QPushButton*>("InsertField")->click();

    const QString name = designer_->selectedObject();
    QCOMPARE(designer_->editor().object(name).text, "[Header.KHMC]");
    // The field goes into the band chosen when the designer opened, not into a band belonging to
    // its source.
    QCOMPARE(designer_->editor().find(name).band, 2);  // the data band, chosen at the start
    // No message box was shown while inserting.
    QVERIFY(dialogs_->messages().isEmpty());
}

// The answer to "save?" and what follows: whether the designer stays open and whether
// the file holds the change.
void TestReportDesigner::closingWithChangesAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes saves") << int(ui::Button::Yes) << false << true;
    QTest::newRow("no discards") << int(ui::Button::No) << false << false;
    QTest::newRow("cancel stays") << int(ui::Button::Cancel) << true << false;
}

void TestReportDesigner::closingWithChangesAsks() {
    QFETCH(int, answer);
    QFETCH(bool, staysOpen);
    QFETCH(bool, saved);
    designer_ = open(path_);
    // Adding a band through the editor marks the window modified, which makes closing ask.
    designer_->editor().addBand(BandKind::PageHeader);
    // The answer is queued before close(), as the question comes during the close.
    dialogs_->answerNext(ui::Button(answer));
    // On Cancel the close is refused and the window stays visible.
    designer_->close();

    QCOMPARE(dialogs_->messages().size(), 1);
    const ui::MessageRequest& question = dialogs_->messages().first();
    QCOMPARE(question.text, QStringLiteral("报表格式已经修改，是否保存？"));
    QCOMPARE(question.caption, QStringLiteral("提示"));
    QCOMPARE(question.icon, ui::Icon::Question);
    QCOMPARE(question.buttons, ui::Button::Yes | ui::Button::No | ui::Button::Cancel);
    QCOMPARE(designer_->isVisible(), staysOpen);
    // The new template has five bands; the added page header makes six once saved.
    QCOMPARE(report::readTemplate(path_).bands.size(), saved ? std::size_t(6) : std::size_t(5));
}

void TestReportDesigner::aFailedSaveKeepsTheChanges() {
    const QByteArray old = report::templateXml(report::newTemplate());
    // The fixture file holds the old bytes and cannot be written, so the designer's save fails.
    const QString path = template_fixture::fileThatCannotBeSaved(QDir(dir_.path()), old);
    designer_ = open(path);
    designer_->editor().addBand(BandKind::PageHeader);

    // Yes leads to a failed save, after which the designer refuses to close and stays modified.
    dialogs_->answerNext(ui::Button::Yes);
    designer_->close();
    QVERIFY(designer_->isVisible());
    QVERIFY(designer_->isWindowModified());
    // The closing question and then the critical message about the save.
    QCOMPARE(dialogs_->messages().size(), 2);
    QVERIFY2(dialogs_->lastText().startsWith(QStringLiteral("报表格式文件“%1”无法保存").arg(path)),
             qPrintable(dialogs_->lastText()));
    QCOMPARE(dialogs_->messages().last().icon, ui::Icon::Critical);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The failed save left the file's bytes as they were.
    QCOMPARE(file.readAll(), old);
}

void TestReportDesigner::aMissingFileStartsANewTemplate() {
    const QString path = dir_.filePath("new.frf");
    // A path with no file opens the new template without any message, unmodified and without
    // writing anything until saved.
    designer_ = open(path);
    QVERIFY(dialogs_->messages().isEmpty());
    QVERIFY(designer_->editor().document() == report::newTemplate());
    QVERIFY(!designer_->isWindowModified());
    QVERIFY(!QFile::exists(path));

    QVERIFY(designer_->save());
    QVERIFY(report::readTemplate(path) == report::newTemplate());
}

void TestReportDesigner::saveAsWritesTheChosenFile() {
    designer_ = open(path_);
    // Adds a line object to band 0 so the document differs from the file on disk.
    designer_->editor().addObject(0, ObjectKind::Line);
    const QString copy = dir_.filePath("copy.frf");
    // Queues the file the next file chooser returns.
    dialogs_->chooseNext(copy);
    QVERIFY(designer_->saveAs());

    const ui::FileRequest& request = dialogs_->fileRequests().first();
    QCOMPARE(request.filter, QStringLiteral("报表格式 (*.frf)|*.frf"));
    QCOMPARE(request.defaultSuffix, QStringLiteral("frf"));
    // After saving as, the designer works on the copy: its path and title both switch.
    QCOMPARE(designer_->path(), copy);
    QCOMPARE(designer_->windowTitle(), QStringLiteral("报表设计 - copy.frf[*]"));
    QVERIFY(report::readTemplate(copy) == designer_->editor().document());
    // The file first opened still holds the unchanged new template.
    QVERIFY(report::readTemplate(path_) == report::newTemplate());
}

void TestReportDesigner::previewGetsTheCurrentTemplate() {
    Template previewed;
    QWidget* previewParent = nullptr;
    // The callback captures by reference and records the template it was given and its parent
    // widget.
    designer_ = open(path_, [&](const Template& t, QWidget* parent) {
        previewed = t;
        previewParent = parent;
    });
    // Changes the document, so the check shows the preview gets the current state rather than the
    // file.
    designer_->insertText("[PAGE#]");
    designer_->findChild<QAction*>("Preview")->trigger();
    QVERIFY(previewed == designer_->editor().document());
    QCOMPARE(previewParent, designer_.get());

    // Assigning destroys the first designer; the second, opened without a preview function, has no
    // Preview action.
    designer_ = open(path_);
    QVERIFY(!designer_->findChild<QAction*>("Preview"));
}

QTEST_MAIN(TestReportDesigner)
#include "test_reportdesigner.moc"
