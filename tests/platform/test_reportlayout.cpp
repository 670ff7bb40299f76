/*
 * Lays out report templates built in code over the products dataset and checks the prepared pages:
 * the texts of each page in their order, the boxes of chosen texts, page counts, paper size and
 * the errors raised. init rebuilds the products and the data sources before each test, with a
 * fixed print time so that [DATE] and [TIME] give known text. prepare hands a template and those
 * sources to report::prepareReport. Positions are in tenths of a millimetre from the paper's
 * corner.
 */
#include "report/PrintError.h"
#include "report/Report.h"
#include "report/TablePrinter.h"

#include "platform/ReportFixture.h"

#include <QSignalSpy>
#include <QTest>

using report::BandKind;
using report::PreparedReport;
using fixture::band;
using fixture::textObject;

// Templates built in code over the eight products of ReportFixture.h.
class TestReportLayout : public QObject {
    Q_OBJECT

private slots:
    void init();

    void listRunsOverTwoPagesWithTheirHeaders();
    void groupsHaveHeadersAndFootersWithTheirSums();
    void bandThatDoesNotFit_data();
    void bandThatDoesNotFit();
    void keptBandAtTheRoomLeft_data();
    void keptBandAtTheRoomLeft();
    void paperFollowsThePageSetup_data();
    void paperFollowsThePageSetup();
    void fieldsAndFormats_data();
    void fieldsAndFormats();
    void unknownNamesPrintAsMarkers();
    void rowsAreReadInTheirFilterWithoutMovingTheCursor();
    void noRowsStillGiveOnePage_data();
    void noRowsStillGiveOnePage();
    void groupOnAMissingFieldIsReported();

private:
    // Every test prepares through this, so the sources set in init, or changed in a test, always
    // apply.
    PreparedReport prepare(const report::Template& list) { return report::prepareReport(list, sources_); }
    // A template of a single data band whose one text object is the given text.
    static report::Template oneText(const QString& text);

    // sources_.rows holds a plain pointer into this dataset, so it has to outlive each prepare
    // call.
    std::unique_ptr<dataset::Dataset> products_;
    report::DataSources sources_;
};

void TestReportLayout::init() {
    products_ = fixture::products();
    // Cleared so that a header record pointed to by a previous test does not carry over.
    sources_ = {};
    sources_.rows = products_.get();
    sources_.now = QDateTime(QDate(2024, 3, 9), QTime(14, 5, 6));
}

report::Template TestReportLayout::oneText(const QString& content) {
    report::Template single;
    // One data band 10 mm high whose text is 190 mm wide, so each row prints one text, in row
    // order.
    single.bands.push_back(band(BandKind::MasterData, 100, {textObject(0, 0, 1900, 100, content)}));
    return single;
}

void TestReportLayout::listRunsOverTwoPagesWithTheirHeaders() {
    const PreparedReport list = prepare(fixture::productList());

    // Two pages: five rows fit on the first, three on the second.
    QCOMPARE(list.pageCount(), 2);
    QCOMPARE(list.pageTexts(0), QStringList({"商品清单", "第1页/共2页", "名称", "1. 婚纱1", "2. 婚纱2", "3. 婚纱3",
                                            "4. 婚纱4", "5. 婚纱5", "页脚"}));
    QCOMPARE(list.pageTexts(1),
             QStringList({"第2页/共2页", "名称", "6. 婚纱6", "7. 婚纱7", "8. 婚纱8", "合计：3.60 8行", "页脚"}));
    QCOMPARE(list.title, QString("商品清单"));
    int page = -1;
    // Boxes from the paper's corner: the second page starts under its headers, the
    // footer stands on the bottom margin.
    QCOMPARE(fixture::findText(list, "6. 婚纱6", &page)->box, QRect(100, 300, 600, 100));
    // The summary follows the three rows of 400 on the second page.
    QCOMPARE(fixture::findText(list, "合计：3.60 8行", &page)->box.top(), 300 + 3 * 400);
    // 100 high, ending at 2870 where the bottom margin begins.
    QCOMPARE(fixture::findText(list, "页脚", &page)->box, QRect(100, 2770, 1900, 100));
    // Compared with what installedFamily gives for the name rather than with the name itself.
    QCOMPARE(fixture::findText(list, "商品清单", &page)->fontFamily, report::installedFamily("宋体"));
}

void TestReportLayout::groupsHaveHeadersAndFootersWithTheirSums() {
    report::Template grouped = fixture::productList(100);
    // The header names the field in lower case and the footer in upper case; both group on LB.
    grouped.bands.push_back(fixture::groupBand(BandKind::GroupHeader, "lb", 100, {textObject(0, 0, 600, 100, "类别：[LB]")}));
    grouped.bands.push_back(fixture::groupBand(BandKind::GroupFooter, "LB", 100,
                                               {textObject(0, 0, 600, 100, "小计：[SUM(ZJ)] [COUNT]行 [LINE#]")}));

    const PreparedReport list = prepare(grouped);

    QCOMPARE(list.pageCount(), 1);
    QCOMPARE(list.pageTexts(0),
             QStringList({"商品清单", "第1页/共1页", "名称",
                          "类别：A", "1. 婚纱1", "2. 婚纱2", "3. 婚纱3", "小计：0.60 3行 3",
                          "类别：B", "4. 婚纱4", "5. 婚纱5", "小计：0.90 2行 5",
                          "类别：C", "6. 婚纱6", "7. 婚纱7", "8. 婚纱8", "小计：2.10 3行 8",
                          "合计：3.60 8行", "页脚"}));
}

// After eight rows of 400 the second page has 1270 left above its footer (1500 to 2770);
// a fresh page has 2470 (300 to 2770). The summary has a text at its top and one near
// its bottom.
void TestReportLayout::bandThatDoesNotFit_data() {
    QTest::addColumn<bool>("keepTogether");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("headPage");
    QTest::addColumn<int>("headTop");
    QTest::addColumn<int>("tailPage");
    QTest::addColumn<int>("tailTop");

    // 1400 exceeds the 1270 left, so the whole summary moves to the third page (index 2), its tail
    // 1300 below the top at 300.
    QTest::newRow("kept together moves to the next page") << true << 1400 << 2 << 300 << 2 << 300 + 1300;
    // The first 1270 stays on the second page; the tail, 1300 into the band, lands 30 below the
    // top of the third.
    QTest::newRow("not kept together is cut") << false << 1400 << 1 << 1500 << 2 << 300 + (1300 - 1270);
    // 3000 cannot fit even on a fresh page of 2470, so it is cut: the tail, 2900 into the band,
    // lands at 300 + 1630 = 1930.
    QTest::newRow("taller than a page is cut although kept together")
        << true << 3000 << 1 << 1500 << 2 << 300 + (2900 - 1270);
}

void TestReportLayout::bandThatDoesNotFit() {
    QFETCH(bool, keepTogether);
    QFETCH(int, height);
    QFETCH(int, headPage);
    QFETCH(int, headTop);
    QFETCH(int, tailPage);
    QFETCH(int, tailTop);
    report::Template list = fixture::productList();
    // bands[4] is the template's summary, replaced by one of the given height.
    list.bands[4] = band(BandKind::Summary, height,
                         {textObject(0, 0, 1900, 100, "合计头"), textObject(0, height - 100, 1900, 100, "合计尾")}, keepTogether);

    const PreparedReport prepared = prepare(list);

    int page = -1;
    QCOMPARE(fixture::findText(prepared, "合计头", &page)->box.top(), headTop);
    QCOMPARE(page, headPage);
    QCOMPARE(fixture::findText(prepared, "合计尾", &page)->box.top(), tailTop);
    QCOMPARE(page, tailPage);
    QCOMPARE(prepared.pageCount(), 3);
    // The third page repeats the page header and the column header.
    QCOMPARE(prepared.pageTexts(2).mid(0, 2), QStringList({"第3页/共3页", "名称"}));
}

// A kept-together summary as tall as the 1270 left above the second page's footer stays
// there, its last text ending on the footer's top; a tenth of a millimetre more moves it
// to a third page.
void TestReportLayout::keptBandAtTheRoomLeft_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("pages");

    QTest::newRow("exactly the room left stays") << 1270 << 1 << 1500 << 2;
    QTest::newRow("a tenth taller moves") << 1271 << 2 << 300 << 3;
}

void TestReportLayout::keptBandAtTheRoomLeft() {
    QFETCH(int, height);
    QFETCH(int, page);
    QFETCH(int, top);
    QFETCH(int, pages);
    report::Template list = fixture::productList();
    list.bands[4] = band(BandKind::Summary, height,
                         {textObject(0, 0, 1900, 100, "合计头"), textObject(0, height - 100, 1900, 100, "合计尾")});

    const PreparedReport prepared = prepare(list);

    int headPage = -1;
    int tailPage = -1;
    QCOMPARE(fixture::findText(prepared, "合计头", &headPage)->box.top(), top);
    // QRect::bottom() is top + height - 1, so adding 1 gives the edge below the text, which here
    // must equal the band's bottom.
    QCOMPARE(fixture::findText(prepared, "合计尾", &tailPage)->box.bottom() + 1, top + height);
    QCOMPARE(headPage, page);
    QCOMPARE(tailPage, page);
    QCOMPARE(prepared.pageCount(), pages);
}

// The rows name each paper; a landscape row expects the width and height of that paper swapped.
void TestReportLayout::paperFollowsThePageSetup_data() {
    QTest::addColumn<int>("paperCode");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QSizeF>("millimetres");

    QTest::newRow("A4") << 9 << false << QSizeF(210, 297);
    QTest::newRow("A3 landscape") << 8 << true << QSizeF(420, 297);
    QTest::newRow("A5") << 11 << false << QSizeF(148, 210);
    QTest::newRow("Letter") << 1 << false << QSizeF(215.9, 279.4);
    QTest::newRow("Legal landscape") << 5 << true << QSizeF(355.6, 215.9);
    // Only with this code do the template's own 1000 by 1500 set the paper, giving 100 by 150 mm.
    QTest::newRow("custom") << 0 << false << QSizeF(100, 150);
}

void TestReportLayout::paperFollowsThePageSetup() {
    QFETCH(int, paperCode);
    QFETCH(bool, landscape);
    QFETCH(QSizeF, millimetres);
    report::Template list = fixture::productList(100);
    list.page.paperCode = paperCode;
    list.page.width = 1000;
    list.page.height = 1500;
    list.page.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The right margin keeps the template's 10 mm, as the expected margins show.
    list.page.leftMargin = 150;
    list.page.topMargin = 50;
    list.page.bottomMargin = 200;

    const PreparedReport prepared = prepare(list);

    const QSizeF paper = prepared.pageLayout.fullRect(QPageLayout::Millimeter).size();
    QVERIFY2(qAbs(paper.width() - millimetres.width()) < 0.1 && qAbs(paper.height() - millimetres.height()) < 0.1,
             qPrintable(QStringLiteral("%1 x %2").arg(paper.width()).arg(paper.height())));
    QCOMPARE(prepared.pageLayout.margins(QPageLayout::Millimeter), QMarginsF(15, 5, 10, 20));
    int page = -1;
    QCOMPARE(fixture::findText(prepared, "商品清单", &page)->box.topLeft(), QPoint(150, 50));
    // The footer sits on the bottom margin: for A4, 2970 - 200 - 100 = 2670.
    const int footerTop = qRound(millimetres.height() * 10) - 200 - 100;
    QCOMPARE(fixture::findText(prepared, "页脚", &page)->box.top(), footerTop);
}

// The text of the first row (婚纱1: ZJ 0.10, RQ 2024-01-01) and of the third (RQ null).
void TestReportLayout::fieldsAndFormats_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("firstRow");
    QTest::addColumn<QString>("thirdRow");

    // A bare field takes the column's display format, two places here.
    QTest::newRow("the column's display format") << "[ZJ]" << "0.10" << "0.30";
    QTest::newRow("a format of its own") << "[zj:#0.000]" << "0.100" << "0.300";
    // A null date prints as nothing.
    QTest::newRow("date format") << "[RQ:yyyy年M月d日]" << "2024年1月1日" << "";
    QTest::newRow("date as the dataset shows it") << "[RQ]" << "2024-01-01" << "";
    QTest::newRow("text around") << "（[LINE#]）[SPMC]：[ZJ]元" << "（1）婚纱1：0.10元" << "（3）婚纱3：0.30元";
    QTest::newRow("date and time of the print") << "[DATE] [TIME] [DATE:M月d日] [TIME:HH:mm]"
                                                << "2024-03-09 14:05:06 3月9日 14:05" << "2024-03-09 14:05:06 3月9日 14:05";
    // SUM and COUNT outside a group footer cover all rows, even on the first row.
    QTest::newRow("sum elsewhere covers every row") << "[SUM(ZJ)]/[COUNT]" << "3.60/8" << "3.60/8";
}

void TestReportLayout::fieldsAndFormats() {
    QFETCH(QString, text);
    QFETCH(QString, firstRow);
    QFETCH(QString, thirdRow);

    const PreparedReport prepared = prepare(oneText(text));

    // One text per row, so index 0 is the first row and index 2 the third.
    QCOMPARE(prepared.pageTexts(0).value(0), firstRow);
    QCOMPARE(prepared.pageTexts(0).value(2), thirdRow);
}

void TestReportLayout::unknownNamesPrintAsMarkers() {
    // A header record holding only ID.
    const auto header = fixture::record("ID", "CZ0001");
    sources_.header = header.get();

    const PreparedReport prepared =
        prepare(oneText("[NOPE]|[Header.ID]|[Header.NOPE]|[Company.MC]|[SUM(NOPE)]|[Foo.BAR]|[SUM(SPMC)]|[SPMC"));

    QCOMPARE(prepared.pageTexts(0).value(0),
             QString("[?NOPE]|CZ0001|[?Header.NOPE]|[?Company.MC]|[?SUM(NOPE)]|[?Foo.BAR]|0|[SPMC"));
}

void TestReportLayout::rowsAreReadInTheirFilterWithoutMovingTheCursor() {
    // Only rows with ZJ at least 0.50 pass, that is 婚纱5 to 婚纱8.
    products_->setFilter([](const dataset::Record& r) { return r.decimal("ZJ") >= text::Decimal::fromCents(50); });
    products_->setFiltered(true);
    // Row 2 of the filtered rows is 婚纱7, the row the cursor must still be on afterwards.
    products_->moveTo(2);
    const QSignalSpy moved(products_.get(), &dataset::Dataset::currentRowChanged);
    const QSignalSpy reset(products_.get(), &dataset::Dataset::reset);

    const PreparedReport list = prepare(fixture::productList(100));

    // The filtered rows are numbered from 1 again, and the total is 0.50 + 0.60 + 0.70 + 0.80 =
    // 2.60.
    QCOMPARE(list.pageTexts(0).mid(3),
             QStringList({"1. 婚纱5", "2. 婚纱6", "3. 婚纱7", "4. 婚纱8", "合计：2.60 4行", "页脚"}));
    QCOMPARE(products_->row(), 2);
    QCOMPARE(products_->field("SPMC").asString(), QString("婚纱7"));
    QCOMPARE(moved.count(), 0);
    QCOMPARE(reset.count(), 0);
}

void TestReportLayout::noRowsStillGiveOnePage_data() {
    QTest::addColumn<bool>("rowsGiven");
    QTest::addColumn<QString>("summary");

    QTest::newRow("empty rows") << true << "合计：0.00 0行";
    QTest::newRow("no rows source") << false << "合计：[?SUM(ZJ)] 0行";
}

void TestReportLayout::noRowsStillGiveOnePage() {
    QFETCH(bool, rowsGiven);
    QFETCH(QString, summary);
    // The filter rejects every row.
    products_->setFilter([](const dataset::Record&) { return false; });
    products_->setFiltered(true);
    sources_.rows = rowsGiven ? products_.get() : nullptr;

    const PreparedReport list = prepare(fixture::productList());

    QCOMPARE(list.pageCount(), 1);
    // One page with headers, summary and footer; without a rows source SUM(ZJ) is unknown, yet
    // COUNT still gives 0.
    QCOMPARE(list.pageTexts(0), QStringList({"商品清单", "第1页/共1页", "名称", summary, "页脚"}));
}

void TestReportLayout::groupOnAMissingFieldIsReported() {
    report::Template grouped = fixture::productList();
    // FL is not a field of the products, so preparing throws a PrintError that names it.
    grouped.bands.push_back(fixture::groupBand(BandKind::GroupHeader, "FL", 100, {}));
    try {
        prepare(grouped);
        QFAIL("no error");
    } catch (const report::PrintError& error) {
        QVERIFY2(error.message().contains("FL"), qPrintable(error.message()));
    }
}

QTEST_MAIN(TestReportLayout)
#include "test_reportlayout.moc"
