/*
 * Tests the designer's model edits: grid snapping, keeping boxes on the grid, in their band and
 * within the margins, band order, refused edits, band heights, moves between bands, undo and new
 * object names. Each test wraps a Template, either one object in one band or report::newTemplate,
 * in a TemplateEditor, edits by object name or band index, then inspects document(), object(),
 * find() and undoStack(). An edit that changes nothing pushes no undo step; a refused one throws
 * EditRefused and leaves both document and stack untouched. Lengths are tenths of a millimetre, so
 * 60 is 6 mm and the grid step is 10.
 */
#include "report/TemplateEditor.h"

#include "platform/TemplateFixture.h"

#include <QTest>

using report::Band;
using report::BandKind;
using report::EditRefused;
using report::ObjectKind;
using report::Template;
using report::TemplateEditor;

namespace {

// A4 portrait with 10 mm margins (190 mm printable) and one data band 6 mm high holding
// one object.
Template oneObject(ObjectKind kind, QRect box) {
    // The template keeps its default page; only the band list is set, to this one band at index 0.
    Template t;
    Band data;
    data.kind = BandKind::MasterData;
    data.height = 60;
    data.objects.push_back(template_fixture::object(kind, "Object1", box));
    t.bands.push_back(data);
    return t;
}

// Writes each band as its kind number, with ":" and the group field when there is one, such as
// "3:LB", the form the data tables use.
QStringList bandList(const Template& t) {
    QStringList bands;
    for (const Band& band : t.bands)
        bands << QString::number(int(band.kind)) + (band.groupField.isEmpty() ? QString() : ":" + band.groupField);
    return bands;
}

} // namespace

// The model edits of the designer: the grid, the limits of boxes and bands, the page
// order of bands, and undo.
class TestTemplateEditor : public QObject {
    Q_OBJECT

private slots:
    void snapsToTheGrid_data();
    void snapsToTheGrid();
    void boxesStayOnTheGridAndInTheBand_data();
    void boxesStayOnTheGridAndInTheBand();
    void bandsStandInPageOrder_data();
    void bandsStandInPageOrder();
    void refusedEditsChangeNothing_data();
    void refusedEditsChangeNothing();
    void aBandIsNeverLowerThanItsObjects();
    void objectsMoveToAnotherBand();
    void undoAndRedoReplayEveryStep();
    void newObjectsGetFreeNamesAndPlaces();
};

void TestTemplateEditor::snapsToTheGrid_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("nearest");
    QTest::addColumn<int>("nextUp");
    QTest::addColumn<int>("nextDown");
    // Values snap to multiples of 10: nearest rounds halves up, while nextGridLine moves a full
    // step from a line but only to the adjacent line from between lines, so 13 goes to 20 up and
    // 10 down.
    QTest::newRow("on a line") << 20 << 20 << 30 << 10;
    QTest::newRow("just above a line") << 13 << 10 << 20 << 10;
    QTest::newRow("halfway") << 15 << 20 << 20 << 10;
    QTest::newRow("just below a line") << 19 << 20 << 20 << 10;
    QTest::newRow("zero") << 0 << 0 << 10 << -10;
    QTest::newRow("negative") << -4 << 0 << 0 << -10;
}

void TestTemplateEditor::snapsToTheGrid() {
    QFETCH(int, value);
    QFETCH(int, nearest);
    QFETCH(int, nextUp);
    QFETCH(int, nextDown);
    QCOMPARE(report::snapped(value), nearest);
    QCOMPARE(report::nextGridLine(value, +1), nextUp);
    QCOMPARE(report::nextGridLine(value, -1), nextDown);
}

// Each edit starts from one object in a 6 mm data band on a page 1900 wide inside the
// margins. steps: the undo steps left, 0 when the edit changed nothing.
void TestTemplateEditor::boxesStayOnTheGridAndInTheBand_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRect>("start");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QRect>("argument");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<int>("steps");

    const int text = int(ObjectKind::Text);
    const int line = int(ObjectKind::Line);
    // The box runs from 100 to 400 across and from 20 down to 60, the band's full height, so it
    // cannot step down.
    const QRect box(100, 20, 300, 40);
    QTest::newRow("step right") << text << box << "step" << QRect(1, 0, 0, 0) << QRect(110, 20, 300, 40) << 1;
    QTest::newRow("step up") << text << box << "step" << QRect(0, -1, 0, 0) << QRect(100, 10, 300, 40) << 1;
    // From off the grid a step first reaches the next line, 100, not 95.
    QTest::newRow("step left onto the grid") << text << QRect(105, 20, 300, 40) << "step" << QRect(-1, 0, 0, 0)
                                             << QRect(100, 20, 300, 40) << 1;
    // Steps that would leave the band or the margins are dropped silently: no exception, no
    // change, no undo step.
    QTest::newRow("step down past the band") << text << box << "step" << QRect(0, 1, 0, 0) << box << 0;
    QTest::newRow("step left past the margin") << text << QRect(0, 20, 300, 40) << "step" << QRect(-1, 0, 0, 0)
                                               << QRect(0, 20, 300, 40) << 0;
    QTest::newRow("grow wider") << text << box << "size" << QRect(1, 0, 0, 0) << QRect(100, 20, 310, 40) << 1;
    QTest::newRow("shrink below the smallest") << text << QRect(100, 20, 10, 40) << "size" << QRect(-1, 0, 0, 0)
                                               << QRect(100, 20, 10, 40) << 0;
    QTest::newRow("grow taller than the band") << text << QRect(0, 0, 300, 60) << "size" << QRect(0, 1, 0, 0)
                                               << QRect(0, 0, 300, 60) << 0;
    // A line keeps its height of 0; a step that would make it negative is dropped.
    QTest::newRow("flat line stays flat") << line << QRect(0, 30, 300, 0) << "size" << QRect(0, -1, 0, 0)
                                          << QRect(0, 30, 300, 0) << 0;
    QTest::newRow("move snaps") << text << box << "move" << QRect(123, 7, 0, 0) << QRect(120, 10, 300, 40) << 1;
    // The box is held inside the 1900 margin width: 1900 - 300 = 1600.
    QTest::newRow("move past the right margin") << text << box << "move" << QRect(5000, 0, 0, 0)
                                                << QRect(1600, 0, 300, 40) << 1;
    // The edges snap to 100, 20, 400 and 60, the box it already has, so nothing is recorded.
    QTest::newRow("mouse box snaps every edge") << text << box << "box" << QRect(104, 18, 296, 41)
                                                << QRect(100, 20, 300, 40) << 0;
    // A box snapped to nothing is grown to the smallest size, 10 by 10, from its snapped top-left
    // corner.
    QTest::newRow("mouse box shrunk to a dot") << text << box << "box" << QRect(101, 22, 3, 3)
                                               << QRect(100, 20, 10, 10) << 1;
    // A line grows to the smallest width but keeps its height of 0.
    QTest::newRow("line shrunk to a dot") << line << QRect(0, 30, 300, 0) << "box" << QRect(0, 30, 2, 0)
                                          << QRect(0, 30, 10, 0) << 1;
}

void TestTemplateEditor::boxesStayOnTheGridAndInTheBand() {
    QFETCH(int, kind);
    QFETCH(QRect, start);
    QFETCH(QString, edit);
    QFETCH(QRect, argument);
    QFETCH(QRect, expected);
    QFETCH(int, steps);

    // Each edit addresses the object by name; for moveObject band 0 is the object's own band.
    TemplateEditor editor(oneObject(ObjectKind(kind), start));
    if (edit == "step")
        editor.stepObject("Object1", argument.x(), argument.y());
    else if (edit == "size")
        editor.stepObjectSize("Object1", argument.x(), argument.y());
    else if (edit == "move")
        editor.moveObject("Object1", 0, argument.topLeft());
    else
        editor.setObjectBox("Object1", argument);
    QCOMPARE(editor.object("Object1").box, expected);
    // The undo count is how the test sees that dropped edits record nothing, and isModified
    // follows it.
    QCOMPARE(editor.undoStack().count(), steps);
    QCOMPARE(editor.isModified(), steps > 0);
}

// Bands are added one after another to the new template (title 0, column header 2, data 4,
// summary 6, page footer 7) and must stand in page order: group headers nest towards the
// data, group footers mirror their headers.
void TestTemplateEditor::bandsStandInPageOrder_data() {
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("page header under the title") << QStringList{"1"} << QStringList{"0", "1", "2", "4", "6", "7"};
    // Group headers stand in the order they were added, outermost first, between column header and
    // data; their footers follow the data in reverse.
    QTest::newRow("groups nest inwards") << QStringList{"3:LB", "3:SPMC", "5:SPMC", "5:LB"}
                                         << QStringList{"0", "2", "3:LB", "3:SPMC", "4", "5:SPMC", "5:LB", "6", "7"};
    // Adding the footers in the headers' order still gives the mirrored order, so placement
    // follows the headers, not the order of adding.
    QTest::newRow("footers mirror the headers in any order")
        << QStringList{"3:LB", "3:SPMC", "5:LB", "5:SPMC"}
        << QStringList{"0", "2", "3:LB", "3:SPMC", "4", "5:SPMC", "5:LB", "6", "7"};
}

void TestTemplateEditor::bandsStandInPageOrder() {
    QFETCH(QStringList, added);
    QFETCH(QStringList, order);
    Template start = report::newTemplate();
    TemplateEditor editor(start);
    for (const QString& band : added) {
        // addBand returns the index it chose, and that index must hold the band just added.
        const int index = editor.addBand(BandKind(band.section(':', 0, 0).toInt()), band.section(':', 1));
        QCOMPARE(bandList(editor.document()).at(index), band);
    }
    QCOMPARE(bandList(editor.document()), order);
    // Removing what was added gives the new template back.
    for (const QString& band : added)
        editor.removeBand(int(bandList(editor.document()).indexOf(band)));
    QVERIFY(editor.document() == start);
}

void TestTemplateEditor::refusedEditsChangeNothing_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("message");
    QTest::newRow("group header without field") << "add 3:" << "分组头带需要分组字段！";
    QTest::newRow("group footer of blanks") << "add 5:  " << "分组尾带需要分组字段！";
    QTest::newRow("second data band") << "add 4:" << "已经有主数据带了！";
    // The start already holds a group header on LB at index 2.
    QTest::newRow("second group on a field") << "add 3:LB" << "已经有按“LB”分组的分组头带了！";
    // Index 2 is that LB header; clearing its field is refused like adding a group band without
    // one.
    QTest::newRow("group field emptied") << "field 3:" << "分组头带需要分组字段！";
    QTest::newRow("object into no band") << "object 99:" << "请先添加报表带！";
    // The new template already holds Text2, so renaming Text1 to it clashes.
    QTest::newRow("object renamed to another") << "rename Text2" << "对象名称“Text2”已经存在！";
    // Margins of 1100 on each side, 2200 together, leave no printable width.
    QTest::newRow("margins wider than the paper") << "margins" << "页边距太宽，纸上没有可打印的地方！";
}

void TestTemplateEditor::refusedEditsChangeNothing() {
    QFETCH(QString, edit);
    QFETCH(QString, message);
    Template start = report::newTemplate();
    // A 6 mm group header on LB goes in after the column header and before the data band.
    start.bands.insert(start.bands.begin() + 2, Band{BandKind::GroupHeader, 60, true, "LB", {}});
    TemplateEditor editor(start);
    const QString verb = edit.section(' ', 0, 0);
    const QString argument = edit.section(' ', 1);
    const auto band = [&] { return BandKind(argument.section(':', 0, 0).toInt()); };
    try {
        if (verb == "add")
            editor.addBand(band(), argument.section(':', 1));
        else if (verb == "field")
            editor.setBandGroupField(2, argument.section(':', 1));
        else if (verb == "object")
            editor.addObject(argument.section(':', 0, 0).toInt(), ObjectKind::Text);
        else if (verb == "rename") {
            report::ReportObject renamed = editor.object("Text1");
            renamed.name = argument;
            editor.changeObject("Text1", renamed);
        } else {
            report::PageSetup page = start.page;
            page.leftMargin = page.rightMargin = 1100;
            editor.setPage(page);
        }
        QFAIL("the edit was not refused");
    } catch (const EditRefused& refused) {
        QCOMPARE(refused.message(), message);
    }
    QVERIFY(editor.document() == start);
    QCOMPARE(editor.undoStack().count(), 0);
}

void TestTemplateEditor::aBandIsNeverLowerThanItsObjects() {
    TemplateEditor editor(oneObject(ObjectKind::Text, QRect(0, 10, 100, 40)));
    // The object reaches down to 10 + 40 = 50, so a height of 0 is raised to 50.
    editor.setBandHeight(0, 0);
    QCOMPARE(editor.document().bands[0].height, 50);
    editor.deleteObject("Object1");
    editor.setBandHeight(0, 0);
    // With the band empty only the minimum height applies.
    QCOMPARE(editor.document().bands[0].height, report::kMinBandHeight);
    // A height above both limits is kept as given, even off the grid.
    editor.setBandHeight(0, 123);
    QCOMPARE(editor.document().bands[0].height, 123);
}

void TestTemplateEditor::objectsMoveToAnotherBand() {
    TemplateEditor editor(report::newTemplate());
    // Band 4 of the new template is the page footer. The requested point is not kept: a box as
    // wide as the margins fits only at x 0, and once cut to the band's full height only y 0 is
    // left.
    editor.moveObject("Text1", 4, QPoint(48, 33));
    QCOMPARE(editor.find("Text1").band, 4);
    QVERIFY(editor.document().bands[0].objects.empty());
    QCOMPARE(editor.document().bands[4].objects.size(), std::size_t(2));
    // The 10 mm high title, as wide as the margins, is cut to the 6 mm page footer.
    QCOMPARE(editor.object("Text1").box, QRect(0, 0, 1900, 60));
    editor.undoStack().undo();
    QCOMPARE(editor.find("Text1").band, 0);
    QCOMPARE(editor.object("Text1").box, QRect(0, 50, 1900, 100));
}

void TestTemplateEditor::undoAndRedoReplayEveryStep() {
    const Template start = report::newTemplate();
    TemplateEditor editor(start);
    const QString added = editor.addObject(2, ObjectKind::Rectangle);
    editor.stepObject(added, 1, 0);
    editor.setBandHeight(2, 300);
    editor.addBand(BandKind::GroupHeader, "LB");
    editor.deleteObject("Text2");
    const Template end = editor.document();
    QCOMPARE(editor.undoStack().count(), 5);

    while (editor.undoStack().canUndo())
        editor.undoStack().undo();
    // Undoing every step gives back the starting template and clears the modified mark.
    QVERIFY(editor.document() == start);
    QVERIFY(!editor.isModified());
    while (editor.undoStack().canRedo())
        editor.undoStack().redo();
    QVERIFY(editor.document() == end);
    // markSaved makes the current step the unmodified one, so undoing past it counts as a change
    // again.
    editor.markSaved();
    QVERIFY(!editor.isModified());
    editor.undoStack().undo();
    QVERIFY(editor.isModified());
}

void TestTemplateEditor::newObjectsGetFreeNamesAndPlaces() {
    TemplateEditor editor(report::newTemplate());
    const QString first = editor.addText(2, "[Header.KHMC]");
    const QString second = editor.addObject(2, ObjectKind::Text);
    const QString picture = editor.addObject(2, ObjectKind::Picture);
    // Text names go on from the Text1 and Text2 of the new template; pictures are numbered on
    // their own from 1.
    QCOMPARE(QStringList({first, second, picture}), QStringList({"Text3", "Text4", "Picture1"}));
    QCOMPARE(editor.object(first).text, "[Header.KHMC]");
    // New objects are 300 wide and as high as the 60 of the band, each placed to the right of the
    // last.
    QCOMPARE(editor.object(first).box, QRect(0, 0, 300, 60));
    QCOMPARE(editor.object(second).box, QRect(300, 0, 300, 60));
    // As high as the 6 mm band allows.
    QCOMPARE(editor.object(picture).box, QRect(600, 0, 300, 60));
}

QTEST_MAIN(TestTemplateEditor)
#include "test_templateeditor.moc"
