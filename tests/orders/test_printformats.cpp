// The print formats window and the order's page report: choosing and designing the
// template of a document, and printing the order through it to the printer or the preview.

#include "OrderWindowFixture.h"

#include "orders/OrderTexts.h"
#include "orders/PrintFormatsWindow.h"
#include "platform/PdfReader.h"
#include "report/Report.h"
#include "support/FaultyStorage.h"
#include "support/PreviewScripts.h"
#include "dataset/DatasetModel.h"
#include "ui/DataGrid.h"
#include "ui/ListSaving.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

using namespace orders;

namespace {

// The order window with the default order template in PrintFormat/, the ticket option
// off and printing redirected to a PDF file.
class Fixture : public OrderWindowFixture {
public:
    Fixture() {
        QFile::remove(program.path("PrintFormat/xsd.frf"));
        QFile::copy(QStringLiteral(SOURCE_DIR "/resources/PrintFormat/xsd.frf"), program.path("PrintFormat/xsd.frf"));
        window->CheckBox_XP->setChecked(false);
        report::setPrinterRedirect(printed());
    }
    ~Fixture() { report::setPrinterRedirect(QString()); }

    QString printed() const { return portDir.filePath("printed.pdf"); }

    // Runs the print formats window from the order window's design button; the script
    // drives it while it is open.
    void runPrintFormats(const std::function<void(TGG_DJ&)>& script) {
        dialogs.runNextModal([&](QDialog& dialog) {
            auto* formats = qobject_cast<TGG_DJ*>(&dialog);
            if (formats)
                script(*formats);
            return int(QDialog::Accepted);
        });
        click(window->SpeedButton4);
    }

    static void clickEditButton(TGG_DJ& formats, int row) {
        ui::DataGrid* grid = formats.DBGridEh1;
        const QModelIndex cell = grid->model()->index(row, grid->datasetModel()->modelColumn("DZ"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->editButtonRect(cell).center());
    }

    QString storedFormat(const QString& column) {
        return stored(QStringLiteral("select %1 from gg_dj where dm='xsd'").arg(column));
    }
};

} // namespace

class PrintFormatsTest : public QObject {
    Q_OBJECT

private slots:
    // The design button shows the row of the order document only, its name and file.
    void designButtonShowsTheOrderFormat() {
        Fixture f;
        QStringList shown;
        f.runPrintFormats([&](TGG_DJ& formats) {
            QCOMPARE(formats.windowTitle(), QStringLiteral("打印格式设置"));
            QVERIFY(!formats.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            QVERIFY(formats.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
            for (int row = 0; row < formats.ADOQuery1.recordCount(); ++row)
                shown << formats.ADOQuery1.record(row).text("DM") + "=" + formats.ADOQuery1.record(row).text("DZ");
            QCOMPARE(formats.DBGridEh1->datasetModel()->modelColumn("DM"), -1);  // not shown
            QCOMPARE(formats.ADOQuery1.column("MC").displayLabel(), QStringLiteral("名称"));
            QCOMPARE(formats.ADOQuery1.column("DZ").displayLabel(), QStringLiteral("位置"));
        });
        QCOMPARE(shown, QStringList{"xsd=xsd.frf"});
        QCOMPARE(f.dialogs.modalWindows(), QStringList{"GG_DJ"});
    }

    // The ellipsis keeps the chosen file's name only; the save stores it and clears the
    // program's unsaved mark, which the order window shares.
    void chosenTemplateKeepsItsNameOnly() {
        Fixture f;
        f.runPrintFormats([&](TGG_DJ& formats) {
            f.dialogs.chooseNext("/somewhere/else/receipt.frf");
            Fixture::clickEditButton(formats, 0);
            QCOMPARE(formats.ADOQuery1.field("DZ").asString(), QStringLiteral("receipt.frf"));
            QVERIFY(f.program.dm().UnsavedChanges);
            const ui::FileRequest& request = f.dialogs.fileRequests().last();
            QCOMPARE(request.caption, QStringLiteral("选择打印格式"));
            QCOMPARE(request.filter, QStringLiteral("*.frf|*.frf"));
            QCOMPARE(request.directory, f.program.path("PrintFormat"));

            f.dialogs.clear();
            Fixture::click(formats.SpeedButton4);
            QCOMPARE(f.dialogs.texts(), QStringList{"保存成功！"});
            QCOMPARE(f.dialogs.messages().first().icon, ui::Icon::Information);
            Fixture::click(formats.SpeedButton1);
            QCOMPARE(f.dialogs.texts(), QStringList{"保存成功！"});  // nothing left to ask about
            QVERIFY(!formats.isVisible());
        });
        QCOMPARE(f.storedFormat("DZ"), QStringLiteral("receipt.frf"));
        QVERIFY(!f.program.dm().UnsavedChanges);
    }

    // A cancelled file dialog changes nothing.
    void cancelledChoiceKeepsTheFile() {
        Fixture f;
        f.runPrintFormats([&](TGG_DJ& formats) {
            Fixture::clickEditButton(formats, 0);
            QCOMPARE(formats.ADOQuery1.field("DZ").asString(), QStringLiteral("xsd.frf"));
        });
        QCOMPARE(f.storedFormat("DZ"), QStringLiteral("xsd.frf"));
    }

    void closingQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("yes saves") << int(ui::Button::Yes) << "出租单A5" << false;
        QTest::newRow("no drops the edit") << int(ui::Button::No) << "出租、归还单" << false;
        QTest::newRow("cancel stays") << int(ui::Button::Cancel) << "出租、归还单" << true;
    }
    void closingQuestion() {
        QFETCH(int, answer);
        QFETCH(QString, storedName);
        QFETCH(bool, staysOpen);
        Fixture f;
        const QString before = f.storedFormat("MC");
        QCOMPARE(before, QStringLiteral("出租、归还单"));
        f.runPrintFormats([&](TGG_DJ& formats) {
            formats.ADOQuery1.edit();
            formats.ADOQuery1.field("MC").setValue(QStringLiteral("出租单A5"));
            formats.ADOQuery1.post();
            f.dialogs.answerNext(ui::Button(answer));
            Fixture::click(formats.SpeedButton1);
            QCOMPARE(f.dialogs.texts(), QStringList{ui::kSaveQuestion});
            QCOMPARE(formats.isVisible(), staysOpen);
            if (staysOpen)
                QCOMPARE(formats.ADOQuery1.field("MC").asString(), QStringLiteral("出租单A5"));
        });
        QCOMPARE(f.storedFormat("MC"), storedName);
        QCOMPARE(f.program.dm().UnsavedChanges, staysOpen);
    }

    // The disk fails at each step of the save in turn, by the save button or by Yes to
    // the closing question: the operator hears of it and never of a success, the file
    // stays whole, and the edit stays in the open window for the next save to store.
    void everyStepOfTheSaveMayFail_data() {
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("save button") << false;
        QTest::newRow("yes on closing") << true;
    }
    void everyStepOfTheSaveMayFail() {
        QFETCH(bool, byClosing);
        FaultyStorage storage;
        int failures = 0;
        for (int nth = 1;; ++nth) {
            QVERIFY2(nth < 100, "the save never completes");
            Fixture f;
            bool struck = false;
            f.runPrintFormats([&](TGG_DJ& formats) {
                formats.ADOQuery1.edit();
                formats.ADOQuery1.field("MC").setValue(QStringLiteral("出租单A5"));
                formats.ADOQuery1.post();
                f.dialogs.clear();
                if (byClosing)
                    f.dialogs.answerNext(ui::Button::Yes);
                storage.arm(nth, nth % 2 ? FaultyStorage::Fault::IoError : FaultyStorage::Fault::DiskFull);
                Fixture::click(byClosing ? formats.SpeedButton1 : formats.SpeedButton4);
                struck = storage.struck();
                storage.disarm();
                if (!struck)
                    return;
                const QString where = QStringLiteral("failing step %1").arg(nth);
                QVERIFY2(f.dialogs.lastText().startsWith(texts::kSaveFailed), qPrintable(where));
                QVERIFY2(!f.dialogs.texts().contains(QStringLiteral("保存成功！")), qPrintable(where));
                QVERIFY(formats.isVisible());
                QCOMPARE(formats.ADOQuery1.field("MC").asString(), QStringLiteral("出租单A5"));
                QCOMPARE(f.stored("pragma integrity_check"), QStringLiteral("ok"));
                QCOMPARE(f.storedFormat("MC"), QStringLiteral("出租、归还单"));
                Fixture::click(formats.SpeedButton4);
                QCOMPARE(f.dialogs.lastText(), QStringLiteral("保存成功！"));
            });
            QCOMPARE(f.storedFormat("MC"), QStringLiteral("出租单A5"));
            if (!struck)
                break;
            ++failures;
        }
        QVERIFY(failures > 0);
    }

    // The page report printed at once: the order as the template lays it out.
    void orderPrintsOnThePrinter() {
        Fixture f;
        f.window->CheckBox1->setChecked(true);
        const QString number = f.newOrder(QStringLiteral("李四"));
        f.addLineByCode("01");
        f.typeIntoCell(0, "SL", "2");
        f.addLineByCode("02");
        Fixture::click(f.window->SpeedButton6);
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kPrinted});
        QVERIFY(f.dialogs.modalWindows().isEmpty());
        const QString page = PdfReader(f.printed()).text(1);
        for (const QString& expected : {number, QStringLiteral("李四"), QStringLiteral("礼服"), QStringLiteral("相机"),
                                        QStringLiteral("出租、归还单"), QStringLiteral("第1页")})
            QVERIFY2(page.contains(expected), qPrintable(expected + " missing in:\n" + page));
        QVERIFY(!f.program.dm().ADOTable1.isOpen());
    }

    // Without "yl" the preview comes up; closed unprinted, or with its print dialog
    // cancelled, nothing was printed and nothing is said.
    void orderShowsThePreview_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("modals");
        QTest::newRow("closed") << "" << QStringList{"PrintPreview"};
        QTest::newRow("print dialog cancelled") << "Print" << QStringList{"PrintPreview", "PrintDialog"};
    }
    void orderShowsThePreview() {
        QFETCH(QString, action);
        QFETCH(QStringList, modals);
        Fixture f;
        f.window->CheckBox1->setChecked(false);
        f.newOrder();
        f.addLineByCode("01");
        f.dialogs.clear();
        if (!action.isEmpty())
            previewscripts::triggerInPreview(f.dialogs, action);
        Fixture::click(f.window->SpeedButton6);
        QCOMPARE(f.dialogs.modalWindows(), modals);
        QCOMPARE(f.dialogs.texts(), QStringList());
        QVERIFY(QDir(f.portDir.path()).entryList({"*.pdf"}).isEmpty());
    }

    // Printed at once, from the preview's print button or saved as PDF from the preview:
    // "打印成功", and the order on the template's paper, A5 landscape, whatever paper the
    // print dialog's printer would take.
    void orderGoesOutOnTheTemplatesPaper_data() {
        QTest::addColumn<QString>("route");
        QTest::newRow("at once") << "";
        QTest::newRow("preview's print button") << "Print";
        QTest::newRow("preview's PDF") << "SavePdf";
    }
    void orderGoesOutOnTheTemplatesPaper() {
        QFETCH(QString, route);
        Fixture f;
        f.window->CheckBox1->setChecked(route.isEmpty());
        const QString number = f.newOrder();
        f.addLineByCode("01");
        f.dialogs.clear();
        const QString path = route.isEmpty() ? f.printed() : f.portDir.filePath("from-preview.pdf");
        if (!route.isEmpty())
            previewscripts::triggerInPreview(f.dialogs, route);
        if (route == "Print")
            previewscripts::acceptPrintDialog(f.dialogs, path);
        if (route == "SavePdf")
            f.dialogs.chooseNext(path);
        Fixture::click(f.window->SpeedButton6);
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kPrinted});
        const PdfReader pdf(path);
        QCOMPARE(pdf.pageSize(), QStringLiteral("595 x 420"));
        QVERIFY2(pdf.text(1).contains(number), qPrintable(pdf.text(1)));
    }

    // The rental confirm that prints first goes on when its preview is closed unprinted,
    // without "打印成功".
    void rentalGoesOnAfterThePreviewClosedUnprinted() {
        Fixture f;
        f.window->CheckBox1->setChecked(false);
        f.window->CheckBox2->setChecked(true);
        f.newOrder();
        f.addLineByCode("02");
        f.dialogs.clear();
        Fixture::click(f.window->BitBtn_sh);
        QCOMPARE(f.dialogs.modalWindows(), QStringList{"PrintPreview"});
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kRented});
        QCOMPARE(f.header("SH"), QStringLiteral("T"));
    }

    void unprintableTemplateStopsThePrint_data() {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("no row") << "delete from gg_dj where dm='xsd'" << "xsd";
        QTest::newRow("empty file name") << "update gg_dj set dz='' where dm='xsd'" << "xsd";
        QTest::newRow("missing file") << "update gg_dj set dz='gone.frf' where dm='xsd'" << "gone.frf";
    }
    void unprintableTemplateStopsThePrint() {
        QFETCH(QString, setUp);
        QFETCH(QString, messagePart);
        Fixture f;
        f.program.execute(setUp);
        f.window->CheckBox1->setChecked(true);
        f.newOrder();
        f.addLineByCode("01");
        Fixture::click(f.window->SpeedButton6);
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY2(f.dialogs.lastText().contains(messagePart), qPrintable(f.dialogs.lastText()));
        QVERIFY(!f.dialogs.texts().contains(texts::kPrinted));
        QVERIFY(!QFile::exists(f.printed()));

        // The rental confirm that prints first stops with its print.
        f.window->CheckBox2->setChecked(true);
        f.dialogs.clear();
        Fixture::click(f.window->BitBtn_sh);
        QVERIFY(!f.dialogs.texts().contains(texts::kRented));
        QCOMPARE(f.header("SH"), QStringLiteral("F"));
    }

    // The rental confirm prints the order through the page report before confirming.
    void rentalConfirmPrintsFirst() {
        Fixture f;
        f.window->CheckBox1->setChecked(true);
        f.window->CheckBox2->setChecked(true);
        f.newOrder();
        f.addLineByCode("02");
        Fixture::click(f.window->BitBtn_sh);
        QCOMPARE(f.dialogs.texts(), (QStringList{texts::kPrinted, texts::kRented}));
        QVERIFY(PdfReader(f.printed()).text(1).contains(QStringLiteral("相机")));
    }

    // Design with no file named yet: the operator names a new one, the row keeps it, and
    // the designer opens on it.
    void designNamesANewTemplate() {
        Fixture f;
        f.program.execute("update gg_dj set dz='' where dm='xsd'");
        QString designed;
        f.runPrintFormats([&](TGG_DJ& formats) {
            f.dialogs.chooseNext(f.program.path("PrintFormat/mine.frf"));
            f.dialogs.runNextModal([&](QDialog& designer) {
                designed = designer.windowTitle();
                return int(QDialog::Rejected);
            });
            Fixture::click(formats.SpeedButton2);
            QCOMPARE(formats.ADOQuery1.field("DZ").asString(), QStringLiteral("mine.frf"));
            QCOMPARE(f.dialogs.fileRequests().last().kind, ui::FileRequest::Kind::Save);
            f.dialogs.answerNext(ui::Button::Yes);
            Fixture::click(formats.SpeedButton1);  // the new name is saved at the close
        });
        QCOMPARE(f.dialogs.modalWindows(), (QStringList{"GG_DJ", "ReportDesigner"}));
        QVERIFY2(designed.contains("mine.frf"), qPrintable(designed));
        QCOMPARE(f.storedFormat("DZ"), QStringLiteral("mine.frf"));
    }
};

QTEST_MAIN(PrintFormatsTest)
#include "test_printformats.moc"
