/*
 * Tests the four list windows on a new QueryFixture with three products added, first built
 * directly and then opened through the main frame by command code. makeWindow picks the class by
 * name. shownWindow widens a date-range window to the fixture's three days and refreshes it, so
 * most cases start from a filled list. The cases compare the result's columns with the grid's and
 * check formats, footers, the stage and days boxes, silent failures, focus moves, double clicks,
 * printing, design, export and where the frame places each window.
 */
#include "QueryFixture.h"

#include "dataset/DatasetModel.h"
#include "orders/OrderWindow.h"
#include "orders/PrintFormatsWindow.h"
#include "platform/PdfReader.h"
#include "platform/XlsxReader.h"
#include "reports/OrderQueryWindows.h"
#include "reports/ReminderWindows.h"
#include "shell/MainWindow.h"
#include "shell/ProgramWindows.h"
#include "support/PreviewScripts.h"
#include "support/ScriptedDialogs.h"
#include "ui/DataGrid.h"
#include "ui/GridFooter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using reports::QueryWindow;

namespace {

// Any name other than the first three gives a Tbbxsdyy.
std::unique_ptr<QueryWindow> makeWindow(const QString& kind, core::TDM_CS& dm) {
    if (kind == "Tbbxsd")
        return std::make_unique<reports::Tbbxsd>(dm);
    if (kind == "Tbbxsdmx")
        return std::make_unique<reports::Tbbxsdmx>(dm);
    if (kind == "Tbbxsdbj")
        return std::make_unique<reports::Tbbxsdbj>(dm);
    return std::make_unique<reports::Tbbxsdyy>(dm);
}

// The grid's captions as the operator sees them, left to right.
QStringList gridCaptions(const QueryWindow& window) {
    // Walks the sections in visual order and maps each to its logical column, skipping hidden
    // ones. A column the grid hides or moves therefore shows up here as the operator sees it.
    const QHeaderView* header = window.DBGridEh1->horizontalHeader();
    QStringList captions;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            captions << window.DBGridEh1->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return captions;
}

// Labels in the dataset's own column order, including columns the grid hides; export and print
// carry these.
QStringList datasetLabels(const dataset::Dataset& rows) {
    QStringList labels;
    for (int c = 0; c < rows.columnCount(); ++c)
        labels << rows.column(c).displayLabel();
    return labels;
}

// Login callback for shell::Tform1 that always answers true.
bool alreadyLoggedIn(core::TDM_CS&, QWidget*) {
    return true;
}

// The 28 labels of an order list's result in dataset order. SSYJ stands as it is, and every grid
// below leaves it out.
const QStringList kOrderLabels{"单号",     "日期",     "经办人",     "制单人",   "客户姓名",     "客户地址",
                               "客户电话", "证件号",   "保证人",     "其他资料", "借出日期",     "归还日期",
                               "应收押金", "应收租金", "应收合计",   "预约收款", "预约收款日期", "SSYJ",
                               "出租收款", "出租收款日期", "归还收款", "归还收款日期", "实收金额", "未付金额",
                               "备注",     "预约审核", "租借审核",   "归还审核"};
// The 12 labels of the line query's result in dataset order.
const QStringList kLineLabels{"单号", "商品编码", "商品名称", "附加特性", "单位",     "商品价格",
                              "押金", "时间（天）", "租借数量", "租金合计", "租金", "备注"};

// Works on its own copy of labels and removes every occurrence of each gone label, keeping the
// rest in order.
QStringList without(QStringList labels, const QStringList& gone) {
    for (const QString& label : gone)
        labels.removeAll(label);
    return labels;
}

} // namespace

class TestQueryWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<QueryFixture> fixture_;
    std::unique_ptr<ScriptedDialogs> dialogs_;

    core::TDM_CS& dm() { return fixture_->program.dm(); }

    // A window shown, its date range set to the fixture's three days, summarised.
    std::unique_ptr<QueryWindow> shownWindow(const QString& kind) {
        auto window = makeWindow(kind, dm());
        window->show();
        // Only date-range windows are widened two days back and refreshed; the reminders fill
        // themselves when shown.
        if (auto* range = dynamic_cast<reports::DateRangeQuery*>(window.get())) {
            range->DateTimePicker1->setDate(QueryFixture::today().addDays(-2));
            QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
        }
        return window;
    }

    // QVERIFY here returns only from this helper, so a failed copy is reported but the calling
    // test goes on.
    void copyTemplate(const QString& file) {
        QVERIFY(QFile::copy(QStringLiteral(SOURCE_DIR "/resources/PrintFormat/") + file,
                            fixture_->program.path("PrintFormat/" + file)));
    }

private Q_SLOTS:
    void init() {
        fixture_ = std::make_unique<QueryFixture>();
        dialogs_ = std::make_unique<ScriptedDialogs>();
        fixture_->program.addProduct("01", "礼服", 50, 200, 10);
        fixture_->program.addProduct("02", "相机", 30, 500, 4);
        fixture_->program.addProduct("03", "婚纱", 80, 1000, 2);
    }
    void cleanup() {
        dialogs_.reset();
        fixture_.reset();
    }

    // Export and print carry every column of the result; the grid leaves some out and
    // may order them its own way.
    void columnsOfEachList_data() {
        // For each list the row gives the class name, the caption, the dataset labels, the grid
        // captions left to right, the grid's tooltip and whether a design button exists. The line
        // query's grid drops 附加特性 and puts 租金 before 租借数量. The reminders' grids also hide 经办人 and
        // 制单人.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("grid");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("design");
        const QString hint = QStringLiteral("双击可打开对应单据");
        QTest::newRow("order query") << "Tbbxsd" << "出租、归还单查询" << kOrderLabels
                                     << without(kOrderLabels, {"SSYJ"}) << hint << true;
        QTest::newRow("line query") << "Tbbxsdmx" << "出租、归还单明细" << kLineLabels
                                    << QStringList{"单号", "商品编码", "商品名称", "单位", "商品价格", "押金", "租金",
                                                   "租借数量", "时间（天）", "租金合计", "备注"}
                                    << QString() << true;
        QTest::newRow("due reminder") << "Tbbxsdbj" << "到期提醒" << kOrderLabels
                                      << without(kOrderLabels, {"SSYJ", "经办人", "制单人"}) << hint << false;
        QTest::newRow("reservation reminder") << "Tbbxsdyy" << "预约提醒" << kOrderLabels
                                              << without(kOrderLabels, {"SSYJ", "经办人", "制单人"}) << hint << false;
    }
    void columnsOfEachList() {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, grid);
        QFETCH(QString, hint);
        QFETCH(bool, design);
        auto window = shownWindow(kind);
        QCOMPARE(window->objectName(), kind);
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(datasetLabels(window->ADOQuery1), labels);
        QCOMPARE(gridCaptions(*window), grid);
        QCOMPARE(window->DBGridEh1->toolTip(), hint);
        // Only windows with a design button have SpeedButton5; the others leave it null.
        QCOMPARE(window->SpeedButton5 != nullptr, design);
        QVERIFY(window->ADOQuery1.recordCount() > 0);
        // Column 1 of the first row must not be editable through the grid's model.
        QVERIFY(!window->DBGridEh1->datasetModel()->flags(window->DBGridEh1->model()->index(0, 1))
                     .testFlag(Qt::ItemIsEditable));
        QStringList toolbar;
        // Buttons are found by object name prefix and then sorted, so the check does not depend on
        // the order they were made in.
        for (QToolButton* button : window->findChildren<QToolButton*>(QRegularExpression("^SpeedButton")))
            toolbar << button->text();
        toolbar.sort();
        QStringList expected{"汇总[&H]", "导出[&O]", "打印[&P]", "退出[&E]"};
        if (design)
            expected << "设计[&J]";
        expected.sort();
        QCOMPARE(toolbar, expected);
        // The order number shows whole.
        ui::DataGrid* list = window->DBGridEh1;
        QVERIFY(list->columnWidth(list->datasetModel()->modelColumn("ID"))
                > list->fontMetrics().horizontalAdvance(window->ADOQuery1.record(0).text("ID")) + 8);
        // Every list fits the line query's 750 x 465 within its frame, and so any screen.
        QVERIFY2(window->minimumSizeHint().width() <= 750 - 16 && window->minimumSizeHint().height() <= 465 - 48,
                 qPrintable(QStringLiteral("%1x%2").arg(window->minimumSizeHint().width())
                                .arg(window->minimumSizeHint().height())));
    }

    // Money with two places, dates as yyyy-MM-dd, the stage flags as stored.
    void cellsShowTheirFormats() {
        auto window = shownWindow("Tbbxsd");
        const dataset::DatasetModel* model = window->DBGridEh1->datasetModel();
        // locate makes N04 the dataset's current row. The cell lambda reads the model at that row
        // and at the named column's model index.
        QVERIFY(window->ADOQuery1.locate("ID", "N04"));
        const auto cell = [&](const char* column) {
            return model->index(window->ADOQuery1.row(), model->modelColumn(column)).data().toString();
        };
        QCOMPARE(cell("YS"), QStringLiteral("300.00"));
        QCOMPARE(cell("GHRQ"), QueryFixture::date(1));
        QCOMPARE(cell("QX"), QStringLiteral("F"));
        QCOMPARE(cell("BZ"), QStringLiteral("VIP客户"));
    }

    // A new window shows today to today with an empty footer. Summarised over three days it counts
    // 12 rows and sums 1780.00. Typing "n1" then filters to 7 rows summing 280.00, but the count
    // stays 12: the count follows the refresh, the sums follow the rows shown. "n0" gives N01 to
    // N05 summing 1500.00, and 1500.00 plus 280.00 is the full 1780.00.
    void countFooterFollowsTheRefreshAndSumsTheRowsShown() {
        auto window = makeWindow("Tbbxsd", dm());
        window->show();
        auto& query = static_cast<reports::Tbbxsd&>(*window);
        QCOMPARE(query.DateTimePicker1->date(), QDate::currentDate());
        QCOMPARE(query.DateTimePicker2->date(), QDate::currentDate());
        QCOMPARE(window->footerText("ID"), QStringLiteral("合计："));
        QCOMPARE(window->footerText("YS"), QStringLiteral("0.00"));

        query.DateTimePicker1->setDate(QueryFixture::today().addDays(-2));
        QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
        QCOMPARE(window->footerText("ID"), QStringLiteral("合计:(12条)"));
        QCOMPARE(window->footerText("YS"), QStringLiteral("1780.00"));
        QCOMPARE(window->footerText("WFJE"), QStringLiteral("1780.00"));
        QCOMPARE(window->Footer->text(window->DBGridEh1->datasetModel()->modelColumn("SSJE")), QStringLiteral("0.00"));

        QTest::keyClicks(window->Edit1, "n1");
        QCOMPARE(window->ADOQuery1.recordCount(), 7);
        QCOMPARE(window->footerText("YS"), QStringLiteral("280.00"));
        QCOMPARE(window->footerText("ID"), QStringLiteral("合计:(12条)"));
        QTest::keyClick(window->Edit1, Qt::Key_Backspace);
        QTest::keyClicks(window->Edit1, "0");
        QCOMPARE(QueryFixture::column(window->ADOQuery1, "ID"), (QStringList{"N02", "N05", "N01", "N03", "N04"}));
        QCOMPARE(window->footerText("YS"), QStringLiteral("1500.00"));
        window->Edit1->clear();
        QCOMPARE(window->ADOQuery1.recordCount(), 12);
        QCOMPARE(window->footerText("YS"), QStringLiteral("1780.00"));

        // A search typed before the refresh stays, and the count is that of the rows shown.
        QTest::keyClicks(window->Edit1, "O'N");
        QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
        QCOMPARE(QueryFixture::column(window->ADOQuery1, "ID"), QStringList{"N12"});
        QCOMPARE(window->footerText("ID"), QStringLiteral("合计:(1条)"));

        // setText alone starts the search, without a key. "%" keeps only N13 and its 40.00.
        window->Edit1->setText("%");
        QCOMPARE(QueryFixture::column(window->ADOQuery1, "ID"), QStringList{"N13"});
        QCOMPARE(window->footerText("YS"), QStringLiteral("40.00"));

        window->Edit1->clear();
        // A range starting tomorrow finds nothing, and both the count and the sum drop to zero.
        query.DateTimePicker1->setDate(QueryFixture::today().addDays(1));
        QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
        QCOMPARE(window->ADOQuery1.recordCount(), 0);
        QCOMPARE(window->footerText("ID"), QStringLiteral("合计:(0条)"));
        QCOMPARE(window->footerText("YS"), QStringLiteral("0.00"));
        QVERIFY(dialogs_->messages().isEmpty());
    }

    // The three stage boxes start at 全部, hold three items and take typed text too. Index 2 on the
    // first box and 1 on the second give the same six orders as the statement test's reserved, not
    // rented out row. "未审" is no exact item text, so the second box counts as Any.
    void stageBoxesTakeTheirChoicesOrAnyText() {
        auto window = shownWindow("Tbbxsd");
        auto& query = static_cast<reports::Tbbxsd&>(*window);
        for (QComboBox* box : {query.ComboBox1, query.ComboBox2, query.ComboBox3}) {
            QCOMPARE(box->currentText(), QStringLiteral("全部"));
            QVERIFY(box->isEditable());
            QCOMPARE(box->count(), 3);
        }
        QCOMPARE(query.Label6->text(), QStringLiteral("归还状态："));
        query.ComboBox1->setCurrentIndex(2);
        query.ComboBox2->setCurrentIndex(1);
        QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
        QCOMPARE(QueryFixture::column(window->ADOQuery1, "ID"), (QStringList{"N05", "N10", "N11", "N12", "N13", "N14"}));
        query.ComboBox2->setEditText(QStringLiteral("未审"));
        QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
        QCOMPARE(window->ADOQuery1.recordCount(), 10);  // every order with a confirmed reservation
    }

    // The list empties without a message and the count stays as it was.
    void failedRefreshIsSilent() {
        auto window = shownWindow("Tbbxsdyy");
        auto& reminder = static_cast<reports::Tbbxsdyy&>(*window);
        QCOMPARE(window->footerText("ID"), QStringLiteral("合计:(5条)"));
        // setText puts the text in without the key filter, as a paste would. "1..2" is no number,
        // so the refresh fails.
        reminder.Edit2->setText("1..2");  // pasted, not typed
        QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
        // On failure the grid empties and the sums go to 0.00, but the count keeps the last
        // successful refresh's 5.
        QCOMPARE(window->DBGridEh1->model()->rowCount(), 0);
        QCOMPARE(window->footerText("ID"), QStringLiteral("合计:(5条)"));
        QCOMPARE(window->footerText("YS"), QStringLiteral("0.00"));

        auto query = shownWindow("Tbbxsd");
        // Renaming the table makes the order query fail in the same silent way.
        fixture_->program.execute("alter table XSD_ZB rename to XSD_ZB_OLD");
        QTest::mouseClick(query->SpeedButton1, Qt::LeftButton);
        QCOMPARE(query->DBGridEh1->model()->rowCount(), 0);
        QCOMPARE(query->footerText("ID"), QStringLiteral("合计:(12条)"));
        QVERIFY(dialogs_->messages().isEmpty());
    }

    // Each reminder's rows on show, and the one column painted red.
    void remindersFillWhenShown_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("red");
        QTest::newRow("due") << "Tbbxsdbj" << QStringList{"N02", "N03"} << "GHRQ";
        QTest::newRow("reservation") << "Tbbxsdyy" << QStringList{"N05", "N10", "N12", "N13", "N14"} << "ZJRQ";
    }
    void remindersFillWhenShown() {
        QFETCH(QString, kind);
        QFETCH(QStringList, shown);
        QFETCH(QString, red);
        auto window = makeWindow(kind, dm());
        // The dataset is closed until show, which opens and fills it without a click.
        QVERIFY(!window->ADOQuery1.isOpen());
        window->show();
        QCOMPARE(QueryFixture::column(window->ADOQuery1, "ID"), shown);
        QCOMPARE(window->footerText("ID"), QStringLiteral("合计:(%1条)").arg(shown.size()));
        const dataset::DatasetModel* model = window->DBGridEh1->datasetModel();
        // Every column of the first row is checked, so only the named column may have a red
        // foreground. A colour that is not valid counts as not red.
        for (int column = 0; column < model->columnCount(); ++column) {
            const QVariant colour = model->index(0, column).data(Qt::ForegroundRole);
            const bool isRed = model->dataset()->column(model->datasetColumn(column)).name() == red;
            QCOMPARE(colour.isValid() && colour.value<QColor>() == QColor(Qt::red), isRed);
        }
    }

    void dueDateAheadNeedsASummarise() {
        auto window = makeWindow("Tbbxsdbj", dm());
        window->show();
        auto& reminder = static_cast<reports::Tbbxsdbj&>(*window);
        QCOMPARE(reminder.Label3->text(), QStringLiteral("归还日期："));
        QCOMPARE(reminder.DateTimePicker3->date(), QDate::currentDate());
        reminder.DateTimePicker3->setDate(QueryFixture::today().addDays(7));
        // Setting the date alone changes nothing: 2 rows stay until the click also lists N04.
        QCOMPARE(window->ADOQuery1.recordCount(), 2);
        QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
        QCOMPARE(QueryFixture::column(window->ADOQuery1, "ID"), (QStringList{"N02", "N03", "N04"}));
    }

    void daysBoxTakesDigitsAndThePointOnly() {
        auto window = makeWindow("Tbbxsdyy", dm());
        window->show();
        auto& reminder = static_cast<reports::Tbbxsdyy&>(*window);
        QCOMPARE(reminder.Label3->text(), QStringLiteral("提醒天数："));
        QCOMPARE(reminder.Label1->text(), QStringLiteral("天"));
        QLineEdit* days = reminder.Edit2;
        QCOMPARE(days->text(), QStringLiteral("3"));
        days->setFocus();
        days->selectAll();
        // "a" and "-" are refused and the selected 3 stays; "1.5" then replaces the selection.
        // Backspace is refused too. Home and Delete remove the 1, leaving ".5", which lists the
        // same N10 and N14 as zero days.
        QTest::keyClicks(days, "a-");
        QCOMPARE(days->text(), QStringLiteral("3"));
        QTest::keyClicks(days, "1.5");
        QCOMPARE(days->text(), QStringLiteral("1.5"));
        QTest::keyClick(days, Qt::Key_Backspace);
        QCOMPARE(days->text(), QStringLiteral("1.5"));
        QTest::keyClick(days, Qt::Key_Home);
        QTest::keyClick(days, Qt::Key_Delete);
        QCOMPARE(days->text(), QStringLiteral(".5"));
        QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
        QCOMPARE(QueryFixture::column(window->ADOQuery1, "ID"), (QStringList{"N10", "N14"}));
        QTest::keyClick(days, Qt::Key_Return);  // Enter moves on, as Tab
        QVERIFY(!days->hasFocus());
    }

    void enterMovesToTheNextControl() {
        auto window = makeWindow("Tbbxsd", dm());
        window->show();
        // The window must be active for the key clicks below to move focus.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto& query = static_cast<reports::Tbbxsd&>(*window);
        const QList<QWidget*> road{query.DateTimePicker1, query.DateTimePicker2, query.ComboBox1, query.ComboBox2,
                                   query.ComboBox3, window->Edit1};
        road.first()->setFocus();
        // Each Return on the focused widget must pass focus to the next one in road; QVERIFY2
        // names the one that missed it.
        for (int i = 1; i < road.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY2(road[i]->hasFocus(), qPrintable(road[i]->objectName()));
        }
    }

    void doubleClickAsksForTheOrderOfTheRow() {
        auto window = shownWindow("Tbbxsdmx");
        // The single click selects the cell, then the double click asks for the order of that row.
        // N05's line with product 03 asks for N05.
        QSignalSpy asked(window.get(), &QueryWindow::orderRequested);
        QVERIFY(window->ADOQuery1.locate("SPBM", "03"));
        const QModelIndex cell = window->DBGridEh1->model()->index(window->ADOQuery1.row(), 2);
        const QRect rect = window->DBGridEh1->visualRect(cell);
        QTest::mouseClick(window->DBGridEh1->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(window->DBGridEh1->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.takeFirst().at(0).toString(), QStringLiteral("N05"));

        auto& lines = static_cast<reports::Tbbxsdmx&>(*window);
        // After a range starting tomorrow empties the list, a double click on the blank grid still
        // emits once, with an empty number.
        lines.DateTimePicker1->setDate(QueryFixture::today().addDays(1));
        QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
        QTest::mouseDClick(window->DBGridEh1->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.takeFirst().at(0).toString(), QString());
    }

    // No print format, no file name, or a template file that is not there: the plain
    // table, landscape A4, titled with the window's caption, and no message after it.
    void printFallsBackToThePlainTable_data() {
        // statement changes gg_dj before the window is made, and code is a text the plain table
        // must contain. The file-missing row runs no statement: for Tbbxsd only bb_xsdmx.frf is
        // copied, so bb_xsd.frf is absent. The reminders get both templates and still print the
        // plain table.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("code");
        QTest::newRow("no format row") << "Tbbxsd" << "delete from gg_dj where dm='bb_xsd'" << "N05";
        QTest::newRow("no file name") << "Tbbxsd" << "update gg_dj set dz='' where dm='bb_xsd'" << "N05";
        QTest::newRow("file missing") << "Tbbxsd" << "" << "N05";
        QTest::newRow("line query, no format row") << "Tbbxsdmx" << "delete from gg_dj where dm='bb_xsdmx'" << "6902";
        QTest::newRow("due reminder, always") << "Tbbxsdbj" << "" << "N03";
        QTest::newRow("reservation reminder, always") << "Tbbxsdyy" << "" << "N14";
    }
    void printFallsBackToThePlainTable() {
        QFETCH(QString, kind);
        QFETCH(QString, statement);
        QFETCH(QString, code);
        copyTemplate("bb_xsdmx.frf");
        if (kind != "Tbbxsd")
            copyTemplate("bb_xsd.frf");
        if (!statement.isEmpty())
            fixture_->program.execute(statement);
        auto window = shownWindow(kind);
        const QString pdfPath = fixture_->program.path("table.pdf");
        // The plain table goes to this PDF, and 842 x 595 points is A4 landscape.
        dm().frPrintTable_Public.setPdfTarget(pdfPath);
        QTest::mouseClick(window->SpeedButton3, Qt::LeftButton);
        const PdfReader pdf(pdfPath);
        QCOMPARE(pdf.pageSize(), QStringLiteral("842 x 595"));
        QVERIFY2(pdf.text(1).contains(window->windowTitle()), qPrintable(pdf.text(1).left(200)));
        QVERIFY(pdf.text(1).contains(code));
        QVERIFY(dialogs_->messages().isEmpty());
        QVERIFY(dialogs_->modalWindows().isEmpty());
    }

    // The template's preview: closed unprinted it says nothing; printed from its print
    // button "打印成功", the rows on the template's paper (A4 landscape), whatever paper
    // the print dialog's printer would take. The lookup of the first print serves the next.
    void printGoesThroughTheTemplate_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::newRow("orders") << "Tbbxsd" << "bb_xsd";
        QTest::newRow("lines") << "Tbbxsdmx" << "bb_xsdmx";
    }
    // On the first click the preview is closed unprinted, and no box appears. The scripts then
    // press Print in the next preview and accept the print dialog into printed.pdf, so the second
    // click adds PrintPreview and PrintDialog and one "打印成功" with no icon.
    void printGoesThroughTheTemplate() {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        copyTemplate(code + ".frf");
        auto window = shownWindow(kind);
        const QString pdfPath = fixture_->program.path("table.pdf");
        dm().frPrintTable_Public.setPdfTarget(pdfPath);
        QTest::mouseClick(window->SpeedButton3, Qt::LeftButton);
        QCOMPARE(dialogs_->modalWindows(), QStringList{"PrintPreview"});
        QCOMPARE(dialogs_->texts(), QStringList());

        const QString printed = fixture_->program.path("printed.pdf");
        previewscripts::triggerInPreview(*dialogs_, "Print");
        previewscripts::acceptPrintDialog(*dialogs_, printed);
        QTest::mouseClick(window->SpeedButton3, Qt::LeftButton);
        QCOMPARE(dialogs_->modalWindows(), (QStringList{"PrintPreview", "PrintPreview", "PrintDialog"}));
        QCOMPARE(dialogs_->texts(), QStringList{"打印成功"});
        QCOMPARE(dialogs_->messages().last().icon, ui::Icon::None);
        const PdfReader pdf(printed);
        QCOMPARE(pdf.pageSize(), QStringLiteral("842 x 595"));
        const QString firstNumber = window->ADOQuery1.record(0).text("ID");
        QVERIFY2(pdf.text(1).contains(firstNumber), qPrintable(firstNumber + " missing in:\n" + pdf.text(1)));

        // With the format row deleted, the third click still opens the preview as the fourth modal
        // window.
        fixture_->program.execute("delete from gg_dj where dm='" + code + "'");
        QTest::mouseClick(window->SpeedButton3, Qt::LeftButton);
        QCOMPARE(dialogs_->modalWindows().size(), 4);
        QCOMPARE(dialogs_->modalWindows().last(), QString("PrintPreview"));
        // table.pdf is the plain table's target, so its absence shows every print went through the
        // template.
        QVERIFY(!QFile::exists(pdfPath));
    }

    void designShowsTheFormatsOfTheDocument_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::newRow("orders") << "Tbbxsd" << "bb_xsd";
        QTest::newRow("lines") << "Tbbxsdmx" << "bb_xsdmx";
    }
    void designShowsTheFormatsOfTheDocument() {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        auto window = shownWindow(kind);
        QStringList listed;
        // The formats dialog is run by script: its DM column is read, then the dialog is rejected.
        dialogs_->runNextModal([&listed](QDialog& dialog) {
            auto& formats = static_cast<orders::TGG_DJ&>(dialog);
            listed = QueryFixture::column(formats.ADOQuery1, "DM");
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(window->SpeedButton5, Qt::LeftButton);
        QCOMPARE(dialogs_->modalWindows(), QStringList{"GG_DJ"});
        QCOMPARE(listed, QStringList{code});
    }

    // Every column of the result, those the grid leaves out too, and only the rows shown.
    void exportCarriesEveryColumn_data() {
        // For each list the row gives the headings written, the search set first and the first
        // column of the rows left. In the line query "01" keeps N02's and N05's lines with code
        // 01. The reminder's export carries 经办人 and 制单人, which its grid hides.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("firstColumn");
        QTest::newRow("line query with the feature") << "Tbbxsdmx" << kLineLabels << "01"
                                                     << QStringList{"N02", "N05"};
        QTest::newRow("order query with SSYJ") << "Tbbxsd" << kOrderLabels << "vip" << QStringList{"N04"};
        QTest::newRow("reminder with the handlers") << "Tbbxsdbj" << kOrderLabels << "" << QStringList{"N02", "N03"};
    }
    void exportCarriesEveryColumn() {
        QFETCH(QString, kind);
        QFETCH(QStringList, headings);
        QFETCH(QString, search);
        QFETCH(QStringList, firstColumn);
        auto window = shownWindow(kind);
        window->Edit1->setText(search);
        window->ADOQuery1.setIndexFieldNames("ID");  // the lines come in the engine's order
        const QString path = fixture_->program.path("export.xlsx");
        // The next file dialog gets this path, so no dialog waits for the operator.
        dialogs_->chooseNext(path);
        QTest::mouseClick(window->SpeedButton4, Qt::LeftButton);
        const XlsxReader sheet(path);
        QVERIFY(sheet.isValid());
        // Row 1 holds the caption, row 2 the headings, and the data starts on row 3.
        QCOMPARE(sheet.value("A1"), window->windowTitle());
        QCOMPARE(sheet.style("A1").font.name, QStringLiteral("黑体"));
        QCOMPARE(sheet.style("A1").font.size, 18.0);
        QStringList written;
        for (const QString& cell : sheet.rowCells(2))
            written << sheet.value(cell);
        QCOMPARE(written, headings);
        QStringList numbers;
        for (int row = 3; row <= sheet.lastRow(); ++row)
            numbers << sheet.value(QStringLiteral("A%1").arg(row));
        QCOMPARE(numbers, firstColumn);
        if (kind == "Tbbxsdmx")
            QCOMPARE(sheet.value("D4"), QStringLiteral("6901"));  // 附加特性 of N05's line 01
    }

    // --- through the main window

    void commandsOpenTheirListsAtTheWorkAreaCorner_data() {
        // For each command code the row gives the window class, a fixed size if any and a toolbar
        // button that must be enabled. Only the line query has a fixed size, 750 x 465, bounded by
        // the work area. The others fill the work area less QSize(6, 4).
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<QSize>("fixedSize");
        QTest::addColumn<QString>("button");
        QTest::newRow("单据查询") << "XSDCX" << "reports::Tbbxsd" << QSize() << "BitBtn2";
        QTest::newRow("单据明细") << "MXCX" << "reports::Tbbxsdmx" << QSize(750, 465) << "";
        QTest::newRow("预约提醒") << "YYTX" << "reports::Tbbxsdyy" << QSize() << "BitBtn3";
        QTest::newRow("到期提醒") << "DQTX" << "reports::Tbbxsdbj" << QSize() << "BitBtn4";
    }
    void commandsOpenTheirListsAtTheWorkAreaCorner() {
        QFETCH(QString, code);
        QFETCH(QString, windowClass);
        QFETCH(QSize, fixedSize);
        QFETCH(QString, button);
        shell::Tform1 frame(dm(), alreadyLoggedIn);
        shell::createLongLivedWindows(frame);
        shell::registerWorkingWindows(frame);
        frame.resize(1366, 740);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        if (!button.isEmpty())
            QVERIFY(frame.findChild<QToolButton*>(button)->isEnabled());
        frame.runCommand("CZGH");  // another window first: the list still takes the corner
        frame.runCommand(code);
        QWidget* window = frame.childWindow(code);
        QVERIFY(window);
        QCOMPARE(QString::fromLatin1(window->metaObject()->className()), windowClass);
        const QWidget* windowFrame = window->parentWidget();
        const QSize area = frame.MDIClient->viewport()->size();
        QCOMPARE(windowFrame->pos(), QPoint(0, 0));
        QCOMPARE(windowFrame->size(), fixedSize.isValid() ? fixedSize.boundedTo(area) : area - QSize(6, 4));
        // A second run of the same command gives back the window already open, not a new one.
        frame.runCommand(code);
        QCOMPARE(frame.childWindow(code), window);
    }

    // The order opens in the order window, which is opened again when it was closed.
    void doubleClickOpensTheOrderInTheOrderWindow() {
        shell::Tform1 frame(dm(), alreadyLoggedIn);
        shell::createLongLivedWindows(frame);
        shell::registerWorkingWindows(frame);
        frame.resize(1366, 740);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.runCommand("XSDCX");
        auto* query = qobject_cast<reports::Tbbxsd*>(frame.childWindow("XSDCX"));
        query->DateTimePicker1->setDate(QueryFixture::today().addDays(-2));
        QTest::mouseClick(query->SpeedButton1, Qt::LeftButton);
        // No order window exists before the first double click.
        QVERIFY(!frame.childWindow("CZGH"));

        // Locates the order, then double-clicks the centre of its row's first cell.
        const auto openRow = [&](const QString& number) {
            QVERIFY(query->ADOQuery1.locate("ID", number));
            const QRect rect = query->DBGridEh1->visualRect(query->DBGridEh1->model()->index(query->ADOQuery1.row(), 0));
            QTest::mouseDClick(query->DBGridEh1->viewport(), Qt::LeftButton, {}, rect.center());
        };
        openRow("N05");
        auto* order = qobject_cast<orders::Txsd*>(frame.childWindow("CZGH"));
        QVERIFY(order);
        QCOMPARE(order->Edit_id->text(), QStringLiteral("N05"));
        // The order is loaded with its 3 lines and its customer.
        QCOMPARE(order->order().orderNumber(), QStringLiteral("N05"));
        QCOMPARE(order->order().Query_MX.recordCount(), 3);
        QCOMPARE(order->KHMC->text(), QStringLiteral("张三"));

        // The order window is closed, so the next double click must open a new one.
        order->SpeedButton5Click();
        QVERIFY(!frame.childWindow("CZGH"));
        openRow("N02");
        order = qobject_cast<orders::Txsd*>(frame.childWindow("CZGH"));
        QVERIFY(order);
        QCOMPARE(order->order().orderNumber(), QStringLiteral("N02"));
        QCOMPARE(order->KHMC->text(), QStringLiteral("李四"));
    }
};

QTEST_MAIN(TestQueryWindows)
#include "test_querywindows.moc"
