/*
 * Checks layOutTable against hand-worked numbers: column widths, the cap on overlong columns,
 * wrapping and taller rows, rows per page, orientation and scale. Each test builds a TableText, a
 * PageArea and FixedMetrics, passes them to layOutTable and compares fields of the returned
 * TableLayout. FixedMetrics makes each width and height predictable, and pagesOf reduces pages to
 * first-row and row-count pairs so whole page lists compare at once.
 */
#include "report/TableLayout.h"

#include <QTest>

using report::PageArea;
using report::TableLayout;
using report::TableSection;
using report::TableText;

namespace {

// Every ASCII character 5 units wide, every other character 10; lines 10 high, the
// title's 20. So a row is 13 high, the headings 13, the title band 32, the footer 16,
// the page header 13, and cells have 2.5 of padding on each side.
class FixedMetrics : public report::TextMetrics {
public:
    // Counts one step per UTF-16 unit and ignores the section, so "A1白" is 5 + 5 + 10 = 20.
    double width(TableSection, const QString& text) const override {
        double width = 0;
        for (const QChar c : text)
            width += c.unicode() < 0x80 ? 5 : 10;
        return width;
    }
    double lineHeight(TableSection section) const override { return section == TableSection::Title ? 20 : 10; }
};

// A portrait page 500 wide and 700 high inside the margins.
PageArea page(QPageLayout::Orientation requested = QPageLayout::Portrait, bool mayTurn = true) {
    // Landscape is the same area turned, so turning the page gains 200 of width and loses 200 of
    // height.
    PageArea area;
    area.portrait = QSizeF(500, 700);
    area.landscape = QSizeF(700, 500);
    area.requested = requested;
    area.mayTurn = mayTurn;
    return area;
}

// Columns headed by nine ASCII characters: 50 wide each with their padding.
TableText columns(int count, int rows) {
    TableText table;
    for (int c = 0; c < count; ++c) {
        // The zero-padded two-digit number keeps every heading nine characters long for counts
        // below 100.
        table.headings << QStringLiteral("heading%1").arg(c, 2, 10, QChar('0'));
        table.alignments.push_back(Qt::AlignLeft);
    }
    for (int r = 0; r < rows; ++r)
        table.rows.push_back(QStringList(table.headings.size(), QStringLiteral("x")));
    table.title = QStringLiteral("商品资料");
    return table;
}

std::vector<std::pair<int, int>> pagesOf(const TableLayout& layout) {
    std::vector<std::pair<int, int>> pages;
    for (const TableLayout::Page& p : layout.pages)
        pages.emplace_back(p.firstRow, p.rowCount);
    return pages;
}

} // namespace

using PageList = std::vector<std::pair<int, int>>;
Q_DECLARE_METATYPE(PageList)

class TestTableLayout : public QObject {
    Q_OBJECT

private slots:
    void columnsAreAsWideAsTheirWidestText();
    void overlongTextsAreCutToHalfThePortraitWidth();
    void overlongTextsWrapAndTheirRowGrows();
    void columnIsNeverNarrowerThanItsHeading();
    void wrappingBreaksBeforeTheCharacterThatWouldNotFit_data();
    void wrappingBreaksBeforeTheCharacterThatWouldNotFit();
    void pagesHoldTheRowsThatFit_data();
    void pagesHoldTheRowsThatFit();
    void orientationFollowsTheTableWidth_data();
    void orientationFollowsTheTableWidth();
    void aShrunkTableFitsMoreRowsOnAPage();
};

void TestTableLayout::columnsAreAsWideAsTheirWidestText() {
    TableText table;
    table.headings = QStringList{"编码", "名称", "租金"};
    table.alignments = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight};
    table.rows = {{"000001", "婚纱", "12.50"}, {"2", "长款婚纱礼服", "1234.50"}};

    const TableLayout layout = layOutTable(table, page(), FixedMetrics());

    QCOMPARE(layout.padding, 2.5);
    // Each column takes its widest text, heading or cell, plus 5: "000001" is 30 + 5 = 35, the six
    // wide characters of the second cell 60 + 5 = 65, and "1234.50" 35 + 5 = 40; the two-character
    // headings, 20 wide, lose in every column.
    QCOMPARE(layout.columnWidths, (std::vector<double>{35, 65, 40}));
    QCOMPARE(layout.tableWidth(), 140.0);
    // 140 is far below the 500 portrait width, so nothing is shrunk.
    QCOMPARE(layout.scale, 1.0);
}

void TestTableLayout::overlongTextsAreCutToHalfThePortraitWidth() {
    TableText table;
    table.headings = QStringList{"备注"};
    table.alignments = {Qt::AlignLeft};
    // Sixty wide characters need 605 with padding; the cap, half of the 500 portrait width, holds
    // the column at 250.
    table.rows = {{QString(60, QChar(u'长'))}};

    const TableLayout layout = layOutTable(table, page(), FixedMetrics());

    QCOMPARE(layout.widestColumn, 250.0);
    QCOMPARE(layout.columnWidths, std::vector<double>{250});
}

// 60 characters of 10 in a cell of 245 inside its padding: 24, 24 and 12 characters on
// three lines, so the row is 13 + 2 lines of 10 high; the pages count the taller rows.
void TestTableLayout::overlongTextsWrapAndTheirRowGrows() {
    TableText table = columns(2, 60);
    table.rows[1][1] = QString(60, QChar(u'长'));
    const TableLayout layout = layOutTable(table, page(), FixedMetrics());
    // The short column keeps its heading's 50; the long one is held at the 250 cap.
    QCOMPARE(layout.columnWidths, (std::vector<double>{50, 250}));
    QCOMPARE(layout.rowHeights[0], 13.0);
    QCOMPARE(layout.rowHeights[1], 33.0);
    // First page: 639 of room less 33 leaves 606 = 46 rows of 13 beside the tall one.
    QCOMPARE(pagesOf(layout), (PageList{{0, 47}, {47, 13}}));
}

void TestTableLayout::columnIsNeverNarrowerThanItsHeading() {
    TableText table;
    // Thirty wide characters need 305, beyond the cap: the cap holds back cell text, not the
    // heading.
    table.headings = QStringList{QString(30, QChar(u'题'))};
    table.alignments = {Qt::AlignLeft};
    table.rows = {{QString(60, QChar(u'长'))}};
    const TableLayout layout = layOutTable(table, page(), FixedMetrics());
    QCOMPARE(layout.columnWidths, std::vector<double>{305});
    QCOMPARE(layout.rowHeights[0], 23.0);  // 60 characters: 30 on each of two lines
}

void TestTableLayout::wrappingBreaksBeforeTheCharacterThatWouldNotFit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << "白色婚纱" << 40.0 << QStringList{"白色婚纱"};
    QTest::newRow("two lines") << "白色拖尾婚纱" << 40.0 << QStringList{"白色拖尾", "婚纱"};
    // A, 1 and 白 fill the 20 exactly (5 + 5 + 10); adding 色 would make 30, so the break falls
    // before it.
    QTest::newRow("mixed widths") << "A1白色ab" << 20.0 << QStringList{"A1白", "色ab"};
    // A character wider than the line still takes a line of its own rather than being dropped.
    QTest::newRow("narrower than a character") << "白色" << 5.0 << QStringList{"白", "色"};
    QTest::newRow("empty") << "" << 40.0 << QStringList{""};
    // A line break in the text forces a break and appears in neither line.
    QTest::newRow("line break kept") << "白\n色" << 40.0 << QStringList{"白", "色"};
}

void TestTableLayout::wrappingBreaksBeforeTheCharacterThatWouldNotFit() {
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(QStringList, lines);
    QCOMPARE(report::wrapText(FixedMetrics(), TableSection::Body, text, width), lines);
}

void TestTableLayout::pagesHoldTheRowsThatFit_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("pageHeader");
    QTest::addColumn<PageList>("pages");

    // First page: 700 - title 32 - headings 13 - footer 16 leaves 639 = 49 rows of 13;
    // the others have the title's room too: 671 = 51 rows.
    QTest::newRow("empty table, one page") << 0 << QString() << PageList{{0, 0}};
    QTest::newRow("one page") << 49 << QString() << PageList{{0, 49}};
    QTest::newRow("hundred rows") << 100 << QString() << PageList{{0, 49}, {49, 51}};
    QTest::newRow("one row over") << 101 << QString() << PageList{{0, 49}, {49, 51}, {100, 1}};
    // A page header of 13 on every page: 626 = 48 rows, then 658 = 50 rows.
    QTest::newRow("with page header") << 100 << QString("禾岚") << PageList{{0, 48}, {48, 50}, {98, 2}};
}

void TestTableLayout::pagesHoldTheRowsThatFit() {
    QFETCH(int, rows);
    QFETCH(QString, pageHeader);
    QFETCH(PageList, pages);
    // Three columns are 150 wide, so only the row counts vary between rows of the table.
    TableText table = columns(3, rows);
    table.pageHeader = pageHeader;

    const TableLayout layout = layOutTable(table, page(), FixedMetrics());

    QCOMPARE(pagesOf(layout), pages);
    QCOMPARE(layout.pageCount(), int(pages.size()));
    // The page header reserves its 13 only when its text is non-empty.
    QCOMPARE(layout.pageHeaderHeight, pageHeader.isEmpty() ? 0.0 : 13.0);
}

void TestTableLayout::orientationFollowsTheTableWidth_data() {
    QTest::addColumn<int>("columnCount");
    QTest::addColumn<QPageLayout::Orientation>("requested");
    QTest::addColumn<bool>("mayTurn");
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::addColumn<double>("scale");

    const auto portrait = QPageLayout::Portrait;
    const auto landscape = QPageLayout::Landscape;
    // At 50 per column: 10 columns are exactly 500 and fit; 12 make 600, at most 1.2 times 500, so
    // the page stays portrait at 500 / 600; 13 make 650, past 600, so it turns to the 700
    // landscape width.
    QTest::newRow("fits the portrait width") << 10 << portrait << true << portrait << 1.0;
    QTest::newRow("up to 20 % wider: shrunk") << 12 << portrait << true << portrait << 500.0 / 600;
    QTest::newRow("more than 20 % wider: turned") << 13 << portrait << true << landscape << 1.0;
    // 28 columns make 1400, twice the landscape width, so the turned page is also shrunk to half.
    QTest::newRow("wider than landscape: turned and shrunk") << 28 << portrait << true << landscape << 0.5;
    // With mayTurn false the 650 must fit on portrait, giving 500 / 650.
    QTest::newRow("not allowed to turn: shrunk") << 13 << portrait << false << portrait << 500.0 / 650;
    // A requested landscape page is kept for a narrow table, and 16 columns, 800 wide, shrink to
    // 700 / 800 on it.
    QTest::newRow("landscape stays for a narrow table") << 2 << landscape << true << landscape << 1.0;
    QTest::newRow("landscape too narrow: shrunk") << 16 << landscape << true << landscape << 700.0 / 800;
}

void TestTableLayout::orientationFollowsTheTableWidth() {
    QFETCH(int, columnCount);
    QFETCH(QPageLayout::Orientation, requested);
    QFETCH(bool, mayTurn);
    QFETCH(QPageLayout::Orientation, orientation);
    QFETCH(double, scale);

    const TableLayout layout = layOutTable(columns(columnCount, 5), page(requested, mayTurn), FixedMetrics());

    // tableWidth is the unscaled sum of the columns, even when scale is below 1.
    QCOMPARE(layout.tableWidth(), 50.0 * columnCount);
    QCOMPARE(layout.orientation, orientation);
    QCOMPARE(layout.area, orientation == QPageLayout::Portrait ? QSizeF(500, 700) : QSizeF(700, 500));
    QCOMPARE(layout.scale, scale);
}

void TestTableLayout::aShrunkTableFitsMoreRowsOnAPage() {
    // 28 columns on landscape at half size: rows of 6.5, headings of 6.5.
    const TableLayout layout = layOutTable(columns(28, 200), page(), FixedMetrics());

    // 28 columns on a portrait page that may turn: 1400 across the 700 landscape width gives 0.5;
    // 445.5 / 6.5 = 68.5 and 477.5 / 6.5 ≈ 73.5 round down, and 200 - 68 - 73 = 59 rows are left
    // for page three.
    QCOMPARE(layout.scale, 0.5);
    // First page: 500 - 32 - 6.5 - 16 = 445.5 -> 68 rows; then 477.5 -> 73 rows.
    QCOMPARE(pagesOf(layout), (PageList{{0, 68}, {68, 73}, {141, 59}}));
}

QTEST_GUILESS_MAIN(TestTableLayout)
#include "test_tablelayout.moc"
