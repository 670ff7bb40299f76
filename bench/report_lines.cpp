// Times the banded report engine on a line list and prints the figures: a template of
// A4 landscape (title, a column header of ten framed columns, a framed data band, a
// summary of sums, a page footer "第x页/共y页") over --rows generated rows in memory;
// the time to prepare the pages, and to render them to a PDF.
//
//   bench_report_lines [--rows N] [--pdf path]
//
// Defaults: 10,000 rows, the PDF in a temporary folder.
#include "dataset/Dataset.h"
#include "report/Report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace {

// Everything printed goes through this one stream on standard output.
QTextStream out(stdout);

// One column of the list: the dataset field it shows, the heading text of the header band, the
// field type that decides alignment, format and totals, and its width in the report's length
// units.
struct ColumnDesign {
    const char* name;
    const char* heading;
    sql::FieldType type;
    report::Length width;
};

// Widths run 220+220+320+220+420+180+220+250+250+470 = 2770, the same width the title and page
// footer cells span, so the framed columns fill exactly that line.
const ColumnDesign kColumns[] = {
    {"ID", "单号", sql::FieldType::Text, 220},       {"RQ", "日期", sql::FieldType::Date, 220},
    {"KHMC", "客户", sql::FieldType::Text, 320},     {"SPBM", "商品编码", sql::FieldType::Text, 220},
    {"SPMC", "商品名称", sql::FieldType::Text, 420}, {"SL", "数量", sql::FieldType::Decimal, 180},
    {"DJ", "单价", sql::FieldType::Decimal, 220},    {"ZJ", "租金", sql::FieldType::Decimal, 250},
    {"YJ", "押金", sql::FieldType::Decimal, 250},    {"BZ", "备注", sql::FieldType::Text, 470},
};

// Every Decimal column counts as money, so the quantity SL is also right-aligned, shown with two
// decimals and summed.
bool isMoney(const ColumnDesign& column) {
    return column.type == sql::FieldType::Decimal;
}

// Builds the rows in memory with values that cycle; for i = 1000: ID CZ001000, RQ 2024-01-01 plus
// 270 days, 客户30, P0000, SL 2, DJ 1999 cents, ZJ 3998 cents, YJ 50000 cents.
std::unique_ptr<dataset::Dataset> generateRows(int count) {
    auto rows = std::make_unique<dataset::Dataset>();
    for (const ColumnDesign& column : kColumns)
        rows->addColumn(column.name, column.type, column.type == sql::FieldType::Text ? 50 : 0);
    rows->createInMemory();
    for (int i = 0; i < count; ++i) {
        rows->append();
        // The number is padded to at least six digits, so row IDs sort as text up to 999,999 rows.
        rows->field("ID").setValue(QStringLiteral("CZ%1").arg(i, 6, 10, QChar('0')));
        rows->field("RQ").setValue(QDate(2024, 1, 1).addDays(i % 365));
        rows->field("KHMC").setValue(QStringLiteral("客户%1").arg(i % 97));
        rows->field("SPBM").setValue(QStringLiteral("P%1").arg(i % 500, 4, 10, QChar('0')));
        rows->field("SPMC").setValue(QStringLiteral("白色拖尾婚纱%1号").arg(i % 500));
        rows->field("SL").setValue(text::Decimal::fromInt(1 + i % 3));
        rows->field("DJ").setValue(text::Decimal::fromCents(1999 + i % 1000));
        // ZJ is always SL times DJ in cents, so the summed rent matches the quantities and unit
        // prices.
        rows->field("ZJ").setValue(text::Decimal::fromCents((1 + i % 3) * (1999 + i % 1000)));
        rows->field("YJ").setValue(text::Decimal::fromCents(50000 + 10 * (i % 50)));
        // Every fourth row carries a note; the rest hold an empty string.
        rows->field("BZ").setValue(i % 4 == 0 ? QStringLiteral("加急，当天取件") : QString());
        rows->post();
    }
    // Hands the dataset over positioned at its first record rather than after the last appended
    // one.
    rows->first();
    return rows;
}

// Each cell sits at the top of its band, is always vertically centred and framed on all four
// sides; callers clear the frame where no border is wanted.
report::ReportObject cell(report::Length x, report::Length width, report::Length height, const QString& text,
                          Qt::Alignment alignment) {
    report::ReportObject object;
    object.box = QRect(x, 0, width, height);
    object.text = text;
    object.alignment = alignment | Qt::AlignVCenter;
    object.frame = {true, true, true, true};
    return object;
}

report::Band band(report::BandKind kind, report::Length height) {
    report::Band band;
    band.kind = kind;
    band.height = height;
    return band;
}

report::Template lineList() {
    using report::BandKind;
    report::Template list;
    list.page.orientation = QPageLayout::Landscape;
    // Band heights are in the same length units as the column widths.
    report::Band title = band(BandKind::ReportTitle, 150);
    report::ReportObject heading = cell(0, 2770, 120, QStringLiteral("出租明细表（[DATE:yyyy年M月d日]）"), Qt::AlignHCenter);
    heading.frame = {};
    heading.fontFamily = QStringLiteral("黑体");
    heading.fontSize = 16;
    heading.bold = true;
    title.objects.push_back(heading);
    report::Band columns = band(BandKind::ColumnHeader, 80);
    report::Band data = band(BandKind::MasterData, 60);
    report::Band summary = band(BandKind::Summary, 80);
    report::Length x = 0;
    for (const ColumnDesign& column : kColumns) {
        const Qt::Alignment alignment = isMoney(column) ? Qt::AlignRight : Qt::AlignLeft;
        columns.objects.push_back(cell(x, column.width, 80, QString::fromUtf8(column.heading), Qt::AlignHCenter));
        columns.objects.back().bold = true;
        columns.objects.back().fill = QColor(0xe0, 0xe0, 0xe0);
        // Data cells show money as #0.00, without grouping; the summary below uses #,##0.00.
        const QString value = isMoney(column) ? QStringLiteral("[%1:#0.00]") : QStringLiteral("[%1]");
        data.objects.push_back(cell(x, column.width, 60, value.arg(column.name), alignment));
        // Money columns get a sum, the first column (x is 0, the ID) counts the rows followed by
        // 笔, and every other column gets an empty framed cell so the summary row stays framed
        // across the full width.
        const QString total = isMoney(column) ? QStringLiteral("[SUM(%1):#,##0.00]").arg(column.name)
                              : x == 0        ? QStringLiteral("[COUNT]笔")
                                              : QString();
        summary.objects.push_back(cell(x, column.width, 80, total, alignment));
        x += column.width;
    }
    report::Band footer = band(BandKind::PageFooter, 80);
    footer.objects.push_back(cell(0, 2770, 80, QStringLiteral("第[PAGE#]页/共[TOTALPAGES#]页"), Qt::AlignHCenter));
    footer.objects.back().frame = {};
    // The bands are listed top to bottom in the order the page shows them.
    list.bands = {title, columns, data, summary, footer};
    return list;
}

// Takes the argument after the first occurrence of the name; a flag given last without a value
// falls back, and a non-numeric value reads as 0 rows.
int rowsOption(const QStringList& args, const QString& name, int fallback) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

QString pathOption(const QStringList& args, const QString& name, const QString& fallback) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rowCount = rowsOption(args, "--rows", 10000);
    // The temporary folder is removed when main returns, taking the default PDF with it; pass
    // --pdf to keep the file.
    QTemporaryDir dir;
    const QString pdf = pathOption(args, "--pdf", dir.filePath("lines.pdf"));

    const std::unique_ptr<dataset::Dataset> rows = generateRows(rowCount);
    const report::Template list = lineList();
    report::DataSources sources;
    sources.rows = rows.get();

    QElapsedTimer timer;
    timer.start();
    const report::PreparedReport prepared = report::prepareReport(list, sources);
    // restart() returns the preparation time and restarts the clock, so the render figure excludes
    // preparing.
    const qint64 prepareMs = timer.restart();
    report::writePdf(prepared, pdf);
    const qint64 renderMs = timer.elapsed();

    out << "report_lines: " << rowCount << " rows, " << prepared.pageCount() << " pages (A4 landscape)\n";
    out << "  prepare pages:  " << prepareMs << " ms (target < 1000)\n";
    // The file size is shown in whole KiB, rounded down.
    out << "  render to PDF:  " << renderMs << " ms (target < 3000), " << QFileInfo(pdf).size() / 1024 << " KiB\n";
    return 0;
}
