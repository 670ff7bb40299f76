// The rental ranking: products ranked by the rent of the orders of a range, the table
// that holds them, its bar chart, and the window that exports and prints it.
#include "ReportsFixture.h"

#include "core/DataModule.h"
#include "dataset/DatasetModel.h"
#include "platform/PdfReader.h"
#include "platform/XlsxReader.h"
#include "reports/RankingChart.h"
#include "reports/SalesRanking.h"
#include "reports/SalesRankingWindow.h"
#include "support/ScriptedDialogs.h"
#include "text/DateText.h"
#include "text/Gbk.h"
#include "ui/DataGrid.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// An order of the given date with one line per product "code|name|unit|rent total".
struct OrderSpec {
    // Key of the order; addOrders attaches every entry of lines to this id.
    QString id;
    QString date;
    // "T" or "F", stored as the order's SH flag; the data rows expect only "T" orders to be
    // ranked.
    QString rented;    // SH
    // "T" or "F", stored as QX; the data rows expect a returned order to still count when SH is
    // "T".
    QString returned;  // QX
    QStringList lines;
};

// Writes each order's header with its RQ date and both flags, then each line split at '|' into
// code, name, unit and rent total. Every line must have at least four parts, since parts[0] to
// parts[3] are read unchecked.
void addOrders(ProgramFixture& program, const QList<OrderSpec>& orders) {
    for (const OrderSpec& spec : orders) {
        addOrder(program, spec.id, {{"RQ", spec.date}, {"SH", spec.rented}, {"QX", spec.returned}});
        for (const QString& line : spec.lines) {
            const QStringList parts = line.split('|');
            addLine(program, spec.id, parts[0], parts[1], parts[2], parts[3].toDouble());
        }
    }
}

// The table's rows in its order: "MC|SPBM|SPMC|DW|SXJE".
QStringList tableRows(const dataset::Dataset& table) {
    QStringList rows;
    for (int row = 0; row < table.recordCount(); ++row) {
        const dataset::Record record = table.record(row);
        QStringList cells;
        // MC is read first, so each expected row starts with its rank, e.g. "1|P1|礼服|套|100"; the
        // table's own column order is different.
        for (const char* column : {"MC", "SPBM", "SPMC", "DW", "SXJE"})
            cells << record.text(QLatin1String(column));
        rows << cells.join('|');
    }
    return rows;
}

// What the grid shows, row by row, cells joined by "|".
QStringList gridRows(const ui::DataGrid* grid) {
    // Reads through the grid's model, so the cells come in the column order shown (code, name,
    // unit, amount, rank) and as the model formats them, unlike tableRows.
    const dataset::DatasetModel* model = grid->datasetModel();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join('|');
    }
    return rows;
}

// Strips U+200B from every category so bars can be compared with plain product names;
// distinctBarLabels pads repeated names with it.
QStringList barLabels(const reports::RankingChart* chart) {
    QStringList labels = chart->categoryAxis()->categories();
    for (QString& label : labels)
        label.remove(QChar(0x200B));
    return labels;
}

// Empty when the series holds no bar set, as before the first Summarise or after a failed one;
// otherwise only the first set is read.
QList<double> barValues(const reports::RankingChart* chart) {
    QList<double> values;
    if (chart->series()->count() > 0) {
        const QBarSet* set = chart->series()->barSets().first();
        for (int i = 0; i < set->count(); ++i)
            values << set->at(i);
    }
    return values;
}

// Eleven Chinese characters at two GBK bytes each make 22 bytes, two over the 20-byte SPMC width.
const QString kLongName = QStringLiteral("十一个汉字的长商品名称");      // 22 bytes
const QString kLongNameCut = QStringLiteral("十一个汉字的长商品名");       // 20 bytes
// One ASCII byte plus ten two-byte characters make 21 bytes; a cut at 20 would split the tenth
// character, so kMixedNameCut stops at 19.
const QString kMixedName = QStringLiteral("A白色拖尾婚纱礼服套装");        // 21 bytes
const QString kMixedNameCut = QStringLiteral("A白色拖尾婚纱礼服套");       // 19 bytes: no half character

} // namespace

// Registers OrderSpec with the meta-type system so QTest can hold QList<OrderSpec> in a data
// column.
Q_DECLARE_METATYPE(OrderSpec)

class TestSalesRanking : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the orders to store, the first and last day of the range, and the expected
    // table rows as "MC|SPBM|SPMC|DW|SXJE".
    void ranksTheProductsOfTheRange_data() {
        QTest::addColumn<QList<OrderSpec>>("orders");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("rows");

        // 30 + 20 + 50 = 100 in one row: lines are summed per product across orders, and A3,
        // returned, still counts.
        QTest::newRow("one product on three orders is one row")
            << QList<OrderSpec>{{"A1", "2024-03-01", "T", "F", {"P1|礼服|套|30"}},
                                {"A2", "2024-03-02", "T", "F", {"P1|礼服|套|20"}},
                                {"A3", "2024-03-03", "T", "T", {"P1|礼服|套|50"}}}
            << "2024-03-01" << "2024-03-31" << QStringList{"1|P1|礼服|套|100"};
        // B1 is not rented (SH "F"), so both its lines, P9 included, are dropped; only B2's 25
        // remains.
        QTest::newRow("unconfirmed rentals left out, returned ones counted")
            << QList<OrderSpec>{{"B1", "2024-03-05", "F", "F", {"P2|相机|台|40", "P9|花束|束|99"}},
                                {"B2", "2024-03-05", "T", "T", {"P2|相机|台|25"}}}
            << "2024-03-01" << "2024-03-31" << QStringList{"1|P2|相机|台|25"};
        // Rows are grouped by code and name together: P3 under two names makes two rows, and 80
        // ranks above 60.
        QTest::newRow("renamed product gives two rows ranked apart")
            << QList<OrderSpec>{{"C1", "2024-03-05", "T", "F", {"P3|相机|台|60"}},
                                {"C2", "2024-03-06", "T", "F", {"P3|数码相机|台|80"}}}
            << "2024-03-01" << "2024-03-31" << QStringList{"1|P3|数码相机|台|80", "2|P3|相机|台|60"};
        // Ties rank by code (P4 before P5 at 50), then by name (礼服A before 礼服B at 25); each row
        // still gets its own rank. P7's 0.1 + 0.2 must tie with P8's 0.3 despite binary rounding,
        // and then P7 wins on code.
        QTest::newRow("equal amounts by code, then name")
            << QList<OrderSpec>{{"D1", "2024-03-05", "T", "F", {"P5|婚纱|套|50", "P4|礼服|套|50", "P6|头纱|件|70"}},
                                {"D2", "2024-03-06", "T", "F", {"P4|礼服B|套|25", "P4|礼服A|套|25"}},
                                {"D3", "2024-03-07", "T", "F", {"P7|cents|件|0.1", "P7|cents|件|0.2", "P8|cents|件|0.3"}}}
            << "2024-03-01" << "2024-03-31"
            << QStringList{"1|P6|头纱|件|70", "2|P4|礼服|套|50", "3|P5|婚纱|套|50", "4|P4|礼服A|套|25",
                           "5|P4|礼服B|套|25", "6|P7|cents|件|0.3", "7|P8|cents|件|0.3"};
        // Only E2 and E3 fall in the range, 2 + 4 = 6; 29 February and 1 April are outside it.
        QTest::newRow("both ends of the range included, days beside it left out")
            << QList<OrderSpec>{{"E1", "2024-02-29", "T", "F", {"P1|礼服|套|1"}},
                                {"E2", "2024-03-01", "T", "F", {"P1|礼服|套|2"}},
                                {"E3", "2024-03-31", "T", "F", {"P1|礼服|套|4"}},
                                {"E4", "2024-04-01", "T", "F", {"P1|礼服|套|8"}}}
            << "2024-03-01" << "2024-03-31" << QStringList{"1|P1|礼服|套|6"};
        // The 13-byte code is cut to its first 10 bytes, "SP-0000000"; the five-character unit is
        // exactly 10 bytes and stays whole. P2's 20 ranks above P1's 10.
        QTest::newRow("texts cut to their bytes, never inside a character")
            << QList<OrderSpec>{{"F1", "2024-03-05", "T", "F",
                                 {"SP-0000000001|" + kLongName + "|套装一整套|10", "P2|" + kMixedName + "|件|20"}}}
            << "2024-03-01" << "2024-03-31"
            << QStringList{"1|P2|" + kMixedNameCut + "|件|20", "2|SP-0000000|" + kLongNameCut + "|套装一整套|10"};
        // One March order shared by the two rows that must return nothing.
        const QList<OrderSpec> march{{"G1", "2024-03-05", "T", "F", {"P1|礼服|套|10"}}};
        QTest::newRow("range without orders") << march << "2024-04-01" << "2024-04-30" << QStringList{};
        // A reversed range is not swapped; it simply matches no day.
        QTest::newRow("first date after the last") << march << "2024-03-31" << "2024-03-01" << QStringList{};
    }

    // Each data row gets a fresh ProgramFixture, so orders of earlier rows never leak into a later
    // one.
    void ranksTheProductsOfTheRange() {
        QFETCH(QList<OrderSpec>, orders);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QStringList, rows);
        ProgramFixture program;
        addOrders(program, orders);
        dataset::Dataset table;
        reports::createRankingTable(table);

        // The ranking runs through the data module's shared SQL_1 query and fills the table it is
        // given.
        reports::rankProducts(table, program.dm().SQL_1, first, last);

        QCOMPARE(tableRows(table), rows);
        // The table is left indexed by MC, so record(0) is always rank 1.
        QCOMPARE(table.indexFieldNames(), QStringLiteral("MC"));
        // The shared query serves its next caller, who gives no parameters.
        program.dm().SQL_1.setCommandText("select count(*) from bm_yg");
        program.dm().SQL_1.open();
    }

    // Width 0 marks the two numeric columns; SPMC is measured in GBK bytes, holding 20 bytes but
    // shown 15 wide.
    void tableColumns() {
        dataset::Dataset table;
        reports::createRankingTable(table);
        QStringList columns;
        for (int i = 0; i < table.columnCount(); ++i) {
            const dataset::Column& column = table.column(i);
            columns << QStringLiteral("%1:%2:%3").arg(column.name(), column.displayLabel()).arg(column.width());
        }
        QCOMPARE(columns, (QStringList{"SPBM:商品编码:10", "SPMC:商品名称:20", "DW:单位:10", "SXJE:出租金额:0",
                                       "MC:名次:0"}));
        QCOMPARE(table.column("SPMC").widthUnit(), dataset::WidthUnit::GbkBytes);
        QCOMPARE(table.column("SPMC").displayWidth(), 15);
        QCOMPARE(table.column("SXJE").dataType(), sql::FieldType::Float);
        QCOMPARE(table.column("MC").dataType(), sql::FieldType::Integer);
        QVERIFY(table.isOpen() && table.isEmpty());
    }

    void repeatedNamesStayApartOnTheAxis() {
        // Three 相机 and two empty names must still give six different categories, since
        // QBarCategoryAxis drops duplicate categories and a row would then lose its bar.
        const QStringList labels = reports::distinctBarLabels({"相机", "礼服", "相机", "", "相机", ""});
        QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), 6);
        QStringList read = labels;
        for (QString& label : read)
            label.remove(QChar(0x200B));
        // Once U+200B is removed the labels read exactly as given, in the same order.
        QCOMPARE(read, (QStringList{"相机", "礼服", "相机", "", "相机", ""}));
    }

    // The window: the grid in rank order on the first page, the chart on the second, empty
    // until the first Summarise; pressing Summarise again gives the same table and bars.
    void summariseFillsTheGridAndTheChart() {
        ProgramFixture program;
        ScriptedDialogs dialogs;
        // Orders are dated today because both date pickers open on the current date.
        const QString today = text::shortDateText(QDate::currentDate());
        // Expected: P1 sums 30 + 20 = 50 and ranks first; P2 and P3 tie at 45.5 under the same
        // name and rank by code.
        addOrders(program, {{"A1", today, "T", "F", {"P1|礼服|套|30", "P2|相机|台|45.5"}},
                            {"A2", today, "T", "T", {"P1|礼服|套|20", "P3|相机|台|45.5"}}});
        reports::Tbbxsdmxtj window(program.dm());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(window.windowTitle(), QStringLiteral("商品销售排行"));
        QCOMPARE(window.DateTimePicker1->date(), QDate::currentDate());
        QCOMPARE(window.DateTimePicker2->date(), QDate::currentDate());
        QCOMPARE(window.PageControl1->tabText(0), QStringLiteral("表格统计"));
        QCOMPARE(window.PageControl1->tabText(1), QStringLiteral("图表统计"));
        QCOMPARE(window.PageControl1->widget(0)->findChild<ui::DataGrid*>("DBGridEh1"), window.DBGridEh1);
        QCOMPARE(window.PageControl1->widget(1)->findChild<QChartView*>("DBChart1"), window.DBChart1->view());
        // Before the first Summarise the chart holds one series with no bar set.
        QCOMPARE(window.DBChart1->series()->count(), 0);
        QCOMPARE(window.DBChart1->chart()->series().size(), 1);
        window.PageControl1->setCurrentIndex(1);

        // Pressing twice checks that Summarise rebuilds the rows and the bar set rather than
        // adding to them: still three rows and one set.
        for (int press = 1; press <= 2; ++press) {
            QTest::mouseClick(window.SpeedButton1, Qt::LeftButton);
            QCOMPARE(gridRows(window.DBGridEh1),
                     (QStringList{"P1|礼服|套|50|1", "P2|相机|台|45.5|2", "P3|相机|台|45.5|3"}));
            const reports::RankingChart* chart = window.DBChart1;
            QCOMPARE(chart->chart()->title(), QStringLiteral("商品销售统计表"));
            QCOMPARE(chart->series()->count(), 1);
            QBarSet* bars = chart->series()->barSets().first();
            QCOMPARE(bars->color(), QColor(Qt::red));
            QCOMPARE(barLabels(chart), (QStringList{"礼服", "相机", "相机"}));
            QCOMPARE(barValues(chart), (QList<double>{50, 45.5, 45.5}));
            QVERIFY(chart->series()->isLabelsVisible());
            QCOMPARE(chart->series()->labelsPosition(), QAbstractBarSeries::LabelsOutsideEnd);
            QCOMPARE(chart->chart()->backgroundBrush().color(), QColor(Qt::white));
            QVERIFY(!chart->chart()->isPlotAreaBackgroundVisible());
        }
        // The range is read back as short date text, the same form the orders' RQ field holds.
        QCOMPARE(window.firstDate(), today);
        QCOMPARE(window.lastDate(), today);
        QVERIFY(dialogs.messages().isEmpty());
        const dataset::DatasetModel* model = window.DBGridEh1->datasetModel();
        QStringList headings;
        for (int column = 0; column < model->columnCount(); ++column)
            headings << model->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headings, (QStringList{"商品编码", "商品名称", "单位", "出租金额", "名次"}));
        // The grid is read-only: a name cell cannot be edited.
        QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsEditable));

        // A range without orders empties the table and the chart.
        window.DateTimePicker1->setDate(QDate::currentDate().addDays(1));
        QTest::mouseClick(window.SpeedButton1, Qt::LeftButton);
        QCOMPARE(gridRows(window.DBGridEh1), QStringList{});
        // Either no bar set or an empty one passes here, since barValues returns nothing in both
        // cases.
        QCOMPARE(barValues(window.DBChart1), QList<double>{});
        QVERIFY(barLabels(window.DBChart1).isEmpty());
    }

    // A name of eleven Chinese characters reads as its first twenty bytes everywhere the
    // ranking shows it: table, bar labels, export and print.
    void longNameIsCutEverywhere() {
        ProgramFixture program;
        ScriptedDialogs dialogs;
        const QString today = text::shortDateText(QDate::currentDate());
        // P1 at 88 ranks first, so the cut name is row 3 of the sheet and the first bar.
        addOrders(program, {{"A1", today, "T", "F", {"P1|" + kLongName + "|套|88", "P2|礼服|套|12"}}});
        reports::Tbbxsdmxtj window(program.dm());
        window.show();
        window.PageControl1->setCurrentIndex(1);
        QTest::mouseClick(window.SpeedButton1, Qt::LeftButton);
        QCOMPARE(window.ClientDataSet1.record(0).text("SPMC"), kLongNameCut);
        QCOMPARE(barLabels(window.DBChart1), (QStringList{kLongNameCut, "礼服"}));

        const QString workbook = program.path("ranking.xlsx");
        // The scripted dialog answers the export's save request with this path.
        dialogs.chooseNext(workbook);
        QTest::mouseClick(window.SpeedButton4, Qt::LeftButton);
        QCOMPARE(dialogs.fileRequests().size(), 1);
        QCOMPARE(dialogs.fileRequests().first().proposedName, QStringLiteral("商品销售排行"));
        // Layout: title in A1, headings in row 2, data from row 3; column B is the name and E the
        // rank.
        const XlsxReader sheet(workbook);
        QVERIFY(sheet.isValid());
        QCOMPARE(sheet.value("A1"), QStringLiteral("商品销售排行"));
        QCOMPARE(sheet.style("A1").font.name, QStringLiteral("黑体"));
        QCOMPARE(sheet.style("A1").font.size, 18.0);
        QCOMPARE(sheet.value("B2"), QStringLiteral("商品名称"));
        QCOMPARE(sheet.value("B3"), kLongNameCut);
        QCOMPARE(sheet.value("E3"), QStringLiteral("1"));
        QCOMPARE(sheet.value("B4"), QStringLiteral("礼服"));

        const QString pdf = program.path("ranking.pdf");
        // Printing goes to this PDF file, so the page can be read back.
        program.dm().frPrintTable_Public.setPdfTarget(pdf);
        QTest::mouseClick(window.SpeedButton3, Qt::LeftButton);
        QVERIFY(dialogs.messages().isEmpty());
        const PdfReader printed(pdf);
        // 842 × 595 points is A4 landscape.
        QCOMPARE(printed.pageSize(), QStringLiteral("842 x 595"));
        QCOMPARE(printed.pageCount(), 1);
        const QString page = printed.text(1);
        // The trailing space shows the printed name ends at the cut; the check below rules out the
        // full name.
        QVERIFY2(page.contains(kLongNameCut + " "), qPrintable(page));
        QVERIFY(!page.contains(kLongName));
        QStringList lines = page.split('\n');
        // Blank lines are dropped so the last one left is the page footer.
        lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
        QCOMPARE(lines.last().simplified(), (today + "    第1页").simplified());
        QCOMPARE(program.dm().frPrintTable_Public.pageFooterText(1), today + "    第1页");
        // The title stands in the middle of the page.
        const QRectF title = printed.wordBox(1, "商品销售排行");
        QVERIFY(title.isValid());
        // Centred means within 20 points of half the page width.
        QVERIFY2(qAbs(title.center().x() - printed.pageWidth() / 2) < 20, qPrintable(QString::number(title.center().x())));
    }

    // Hundreds of products: every row keeps a bar of readable width; the bars that do not
    // fit are reached with the scroll bar under the chart.
    void manyProductsKeepTheirBars() {
        ProgramFixture program;
        ScriptedDialogs dialogs;
        const QString today = text::shortDateText(QDate::currentDate());
        QStringList lines;
        // P001 to P300 with rent i × 10, so P300 at 3000 ranks first and P001 at 10 last.
        for (int i = 1; i <= 300; ++i)
            lines << QStringLiteral("P%1|婚纱%1号|套|%2").arg(i, 3, 10, QChar('0')).arg(i * 10);
        addOrders(program, {{"A1", today, "T", "F", lines}});
        reports::Tbbxsdmxtj window(program.dm());
        window.resize(1000, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.PageControl1->setCurrentIndex(1);

        QTest::mouseClick(window.SpeedButton1, Qt::LeftButton);

        const reports::RankingChart* chart = window.DBChart1;
        // Count of bars drawn at once, each given at least kLeastBarRoom of the view's width.
        const int inView = chart->barsInView();
        QVERIFY(inView > 1 && inView < 300);
        QVERIFY(inView * reports::RankingChart::kLeastBarRoom <= chart->view()->width());
        QVERIFY(chart->scrollBar()->isVisible());
        // The last scroll position shows the final inView bars, so the maximum is 300 − inView.
        QCOMPARE(chart->scrollBar()->maximum(), 300 - inView);
        // Every row has its bar, in rank order, one stretch of the chart after the other.
        QStringList labels;
        QList<double> values;
        // Steps one view at a time; the last step is clamped to 300 − inView and overlaps the one
        // before, so mid(0, from) trims the overlap first. With inView 40: steps 0 to 280, the
        // last shows bars 260 to 299, the list is cut to 260 and 40 are added, giving 300.
        for (int first = 0; first < 300; first += inView) {
            chart->scrollBar()->setValue(first);
            QCOMPARE(chart->firstBarInView(), std::min(first, 300 - inView));
            const int from = chart->firstBarInView();
            labels = labels.mid(0, from) + barLabels(chart);
            values = values.mid(0, from) + barValues(chart);
            QCOMPARE(barValues(chart).size(), inView);
        }
        QCOMPARE(labels.size(), 300);
        // rankingBars gives the names and amounts the chart draws, in the table's rank order.
        QCOMPARE(labels, reports::rankingBars(window.ClientDataSet1).names);
        QCOMPARE(values, reports::rankingBars(window.ClientDataSet1).amounts);
        QCOMPARE(labels.first(), QStringLiteral("婚纱300号"));
        QCOMPARE(values.first(), 3000.0);
        QCOMPARE(labels.last(), QStringLiteral("婚纱001号"));
        // Names too long for their room stand upright instead of being shortened.
        QCOMPARE(chart->categoryAxis()->labelsAngle(), -90);
    }

    // An engine error is shown with its words; the table keeps what was done.
    void failingStatementIsReported() {
        ProgramFixture program;
        ScriptedDialogs dialogs;
        // Dropping the detail table below the program makes the ranking statement fail in the
        // engine.
        program.connection().executeNative("DROP TABLE XSD_MX");
        reports::Tbbxsdmxtj window(program.dm());
        window.show();

        QTest::mouseClick(window.SpeedButton1, Qt::LeftButton);

        // Exactly one Critical message whose words name the missing table.
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.messages().first().icon, ui::Icon::Critical);
        QVERIFY2(dialogs.lastText().contains("xsd_mx", Qt::CaseInsensitive), qPrintable(dialogs.lastText()));
        // After the failure the table stays empty and the chart has no bar set.
        QVERIFY(window.ClientDataSet1.isEmpty());
        QCOMPARE(window.DBChart1->series()->count(), 0);
    }
};

// Builds the application and runs each private slot; the data-driven slot runs once per row.
QTEST_MAIN(TestSalesRanking)
#include "test_salesranking.moc"
