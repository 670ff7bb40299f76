// The report templates that come with the program, printed over a small account set:
// every value a shop needs on paper comes out, on the paper the template asks for.

#include "core/TemplatePrint.h"

#include "platform/PdfReader.h"
#include "report/PrintError.h"
#include "support/ProgramFixture.h"

#include <QFile>
#include <QTest>
#include <memory>

namespace {

// Two orders of a shop, one with three lines, the other with one.
class Shop {
public:
    // Sets the bm_gsxx row whose name, address and phone the templates print as a letterhead, then
    // two xsd_zb rows: the first fills every column the A5 template shows, the second gives only
    // the columns listed in its insert.
    Shop() {
        program.execute("update bm_gsxx set gsmc='荷兰婚纱摄影', dz='人民路8号', dh='0571-8888'");
        program.execute(
            "insert into xsd_zb(id,rq,jbr,zdr,khmc,khdh,zjrq,ghrq,ysyj,yszj,ys,yysk,ss,qxsk,ssje,wfje,sh) values "
            "('2026121300100001',#2026-12-13#,'王芳','系统管理员','张三','13800000000',#2026-12-13#,#2026-12-15#,"
            "1700,330.10,2030.10,100,1930.10,0,2030.10,0,'T')");
        program.execute(
            "insert into xsd_zb(id,rq,jbr,khmc,ysyj,yszj,ys,ssje,wfje) values "
            "('2026121300100002',#2026-12-13#,'王芳','李四',200,100,300,0,300)");
        // zzj is rent × quantity × days: 100.05×1×2=200.10, 30×2×2=120, 5×1×2=10 here, and
        // 100×1×1=100 for the second order, which sum to the 430.10 the line list prints; the
        // deposits 1000+500+200+200 give its 1900.00.
        addLine("2026121300100001", "01", "婚纱礼服", 1, 2, 1000, 100.05);
        addLine("2026121300100001", "02", "相机", 2, 2, 500, 30);
        addLine("2026121300100001", "03", "花束", 1, 2, 200, 5);
        addLine("2026121300100002", "01", "婚纱礼服", 1, 1, 200, 100);
    }

    // The first arg call fills %1 to %3 with the strings, and each numeric arg after it fills the
    // lowest marker still left. The name goes through fromUtf8 so the Chinese literals reach the
    // SQL intact.
    void addLine(const char* id, const char* code, const char* name, int quantity, int days, double deposit,
                 double rent) {
        program.execute(QStringLiteral("insert into xsd_mx(id,spbm,spmc,dw,sl,ts,yj,zj,zzj) values "
                                       "('%1','%2','%3','件',%4,%5,%6,%7,%8)")
                            .arg(QLatin1String(id), QLatin1String(code), QString::fromUtf8(name))
                            .arg(quantity)
                            .arg(days)
                            .arg(deposit)
                            .arg(rent)
                            .arg(rent * quantity * days));
    }

    // Opens the statement on the fixture's connection and hands ownership to the caller.
    // DocumentData only takes raw pointers, so the caller must keep the result alive until print
    // returns.
    std::unique_ptr<dataset::Dataset> query(const QString& statement) {
        auto rows = std::make_unique<dataset::Dataset>();
        rows->setConnection(&program.connection());
        rows->setCommandText(statement);
        rows->open();
        return rows;
    }

    // Prints a default template over the data to a PDF and reads it back.
    PdfReader print(const QString& file, const core::DocumentData& data) {
        // The PDF is named after the template and written into the fixture's folder. The template
        // itself is read from the source tree, so the test checks the files that ship.
        const QString pdf = program.path(file + ".pdf");
        const report::PreparedReport prepared =
            core::prepareDocument(program.dm(), QStringLiteral(SOURCE_DIR "/resources/PrintFormat/") + file, data);
        report::writePdf(prepared, pdf);
        return PdfReader(pdf);
    }

    // Each test builds its own Shop and so its own ProgramFixture; no test sees another's orders
    // or lines.
    ProgramFixture program;
};

// Checks substrings, not positions. A failure quotes the missing text together with the whole
// page, so the page can be read in the log.
void verifyContains(const QString& page, const QStringList& expected) {
    for (const QString& text : expected)
        QVERIFY2(page.contains(text), qPrintable(QStringLiteral("“%1” missing in:\n%2").arg(text, page)));
}

} // namespace

class DefaultTemplatesTest : public QObject {
    Q_OBJECT

private slots:
    void rentalOrderOnA5() {
        Shop shop;
        const auto header = shop.query("select * from xsd_zb where id='2026121300100001'");
        const auto lines = shop.query("select * from xsd_mx where id='2026121300100001'");
        // DocumentData takes the line dataset first and the header second.
        const PdfReader pdf = shop.print("xsd.frf", {lines.get(), header.get()});
        QCOMPARE(pdf.pageCount(), 1);
        // 595 × 420 points is A5 turned on its side.
        QCOMPARE(pdf.pageSize(), QStringLiteral("595 x 420"));  // A5 landscape
        verifyContains(pdf.text(1), {"荷兰婚纱摄影", "人民路8号", "出租、归还单", "2026121300100001", "张三",
                                     "13800000000", "2026-12-13", "2026-12-15", "王芳", "婚纱礼服", "相机", "花束",
                                     "1700.00", "330.10", "2030.10", "1930.10", "第1页", "共1页"});
    }

    void orderListOnA4() {
        Shop shop;
        const auto orders = shop.query("select * from xsd_zb order by id");
        // The list templates print a single dataset, so the header slot stays null.
        const PdfReader pdf = shop.print("bb_xsd.frf", {orders.get(), nullptr});
        QCOMPARE(pdf.pageSize(), QStringLiteral("842 x 595"));  // A4 landscape
        // The totals add both orders: 1700+200=1900.00, 330.10+100=430.10, 2030.10+300=2330.10.
        verifyContains(pdf.text(1), {"2026121300100001", "2026121300100002", "张三", "李四", "共 2 单", "1900.00",
                                     "430.10", "2330.10", "第1页"});
    }

    void orderLineListOnA4() {
        Shop shop;
        const auto lines = shop.query("select * from xsd_mx order by id");
        const PdfReader pdf = shop.print("bb_xsdmx.frf", {lines.get(), nullptr});
        QCOMPARE(pdf.pageSize(), QStringLiteral("842 x 595"));
        verifyContains(pdf.text(1), {"婚纱礼服", "相机", "花束", "共 4 行", "1900.00", "430.10", "第1页"});
    }

    // A long order goes on to a second page, headed again by the line captions.
    void longOrderContinuesOnTheNextPage() {
        Shop shop;
        // These twenty lines join the second order's one line, 21 in all, which is more than a
        // single A5 page holds.
        for (int i = 0; i < 20; ++i)
            shop.addLine("2026121300100002", "02", "相机", 1, 1, 500, 30);
        const auto header = shop.query("select * from xsd_zb where id='2026121300100002'");
        const auto lines = shop.query("select * from xsd_mx where id='2026121300100002'");
        const PdfReader pdf = shop.print("xsd.frf", {lines.get(), header.get()});
        QVERIFY(pdf.pageCount() >= 2);
        // The total is taken from the PDF's own page count, so the test holds however many lines
        // fit on a page.
        verifyContains(pdf.text(2), {"商品名称", "相机", QStringLiteral("第2页"),
                                     QStringLiteral("共%1页").arg(pdf.pageCount())});
    }
};

QTEST_MAIN(DefaultTemplatesTest)
#include "test_defaulttemplates.moc"
