/*
 * Tests the rental order window orders::Txsd through OrderWindowFixture, which creates the window
 * on a prepared database with sample products. Its dialogs recorder both captures every message
 * box and answers the next question. The tests cover: opening an order; entering products by grid
 * code, quick selection, quick list and picker; the three stages reserve, rent and return with
 * their payments, stock and cancels; the closing question; checks of the payment and quantity
 * boxes; and the ticket written to a file port. Most tests start with newOrder and addLineByCode,
 * then compare stageButtons() strings, header fields, stock figures and the recorded message
 * texts. The six stageButtons characters follow the order of the stage buttons as captioned below:
 * reserve, cancel reservation, rent, cancel rental, return, cancel return.
 */
#include "OrderWindowFixture.h"

#include "ini/IniFile.h"
#include "masterdata/PictureWindow.h"
#include "ui/DBNavigator.h"
#include "ui/DataGrid.h"
#include "ui/PictureView.h"
#include "orders/OrderTexts.h"
#include "orders/PrintRoute.h"
#include "orders/ProductPicker.h"
#include "orders/QuickList.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using Fixture = OrderWindowFixture;
namespace texts = orders::texts;

// The handler name that a new order fills into zdr and JBR for the default operator.
const QString kHandler = QStringLiteral("系统管理员");

// Converts a UTF-8 literal to GBK bytes through text::toGbk, so the expected ticket is compared
// byte for byte with what reaches the port.
QByteArray gbk(const char* text) {
    return text::toGbk(QString::fromUtf8(text));
}

// Moves the quick list's cursor to the product and returns the list.
orders::Txspx& quickListOn(Fixture& f, const QString& code) {
    // Txspx has one instance per dm. locate moves query_sp's current record to the row whose BM
    // equals the code, so a key press on the list acts on that product.
    orders::Txspx& list = orders::Txspx::instance(f.program.dm());
    list.query_sp.locate(QStringLiteral("BM"), code);
    return list;
}

// The grid's double-click signal on a row (the test library's double clicks do not
// reliably reach item views).
void doubleClickRow(QTableView* grid, int row) {
    // Emits the view's doubleClicked signal for column 0 of the row, so the window's handler runs
    // as if the row had been double-clicked.
    emit grid->doubleClicked(grid->model()->index(row, 0));
}

} // namespace

class TestOrderWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A rented order opened after its return date names the days over and their rent,
    // beside the payment box; an order in time shows nothing there.
    void overdueOrderShowsItsHint() {
        Fixture f;
        const QDate today = QDate::currentDate();
        // Two orders picked up five days ago: the first was due back two days ago, the second is
        // due tomorrow.
        for (const auto& [id, back] : {std::pair{"2026010100100001", today.addDays(-2)},
                                       std::pair{"2026010100100002", today.addDays(1)}}) {
            f.program.execute(QStringLiteral("insert into XSD_ZB(ID,RQ,KHMC,YYSH,SH,ZJRQ,GHRQ) values "
                                             "('%1',#%2#,'张三','T','T',#%2#,#%3#)")
                                  .arg(QLatin1String(id), today.addDays(-5).toString(Qt::ISODate),
                                       back.toString(Qt::ISODate)));
            // Each order has one line: quantity 2, rent 50, three days. The overdue rent traced
            // below is 2 days × 2 items × 50 = 200.
            f.program.execute(QStringLiteral("insert into XSD_MX(ID,SPBM,SPMC,SL,ZJ,TS) values ('%1','01','礼服',2,50,3)")
                                  .arg(QLatin1String(id)));
        }
        // Setting the number box's text is enough to load the order and compute the hint; no Enter
        // is pressed.
        f.window->Edit_id->setText("2026010100100001");
        QVERIFY(!f.window->Label_overdue->isHidden());
        // The hint reads overdue 2 days, overdue rent 200.00 yuan.
        QCOMPARE(f.window->Label_overdue->text(), QStringLiteral("逾期 2 天，逾期租金 200.00 元"));
        f.window->Edit_id->setText("2026010100100002");
        // An order still within its return date hides the label instead of showing an empty text.
        QVERIFY(f.window->Label_overdue->isHidden());
    }

    // Two brides on the same days for product 03, of which the shop owns 2: the second
    // order's line shows what is lacking and who holds it, and moving its dates clears it.
    void linesShowWhatOtherOrdersHoldOnTheirDays() {
        Fixture f;
        const QDate today = QDate::currentDate();
        // Each date gets Enter after setDate, because the line days and conflicts are worked out
        // when the date is confirmed.
        const auto setDates = [&f](const QDate& pickUp, const QDate& back) {
            f.window->DBDateTimeEditEh3->setDate(pickUp);
            Fixture::pressEnter(f.window->DBDateTimeEditEh3);
            f.window->DBDateTimeEditEh1->setDate(back);
            Fixture::pressEnter(f.window->DBDateTimeEditEh1);
        };
        // The conflict column is the grid's last column.
        const int column = f.model()->columnCount() - 1;
        QCOMPARE(f.model()->headerData(column, Qt::Horizontal).toString(), QStringLiteral("档期"));
        const auto cell = [&](int row, int role = Qt::DisplayRole) {
            // Forces the pending events through before the cell is read, because the conflict text
            // is set after the edit finishes.
            QCoreApplication::processEvents();  // the shelf is looked at once the change is done
            return f.model()->index(row, column).data(role).toString();
        };

        // First order, for 李四: days today to today+3, product 03 with quantity 2, which is every
        // item the shop owns. It is reserved, so it holds those days.
        const QString first = f.newOrder(QStringLiteral("李四"));
        setDates(today, today.addDays(3));
        f.addLineByCode("03");
        f.typeIntoCell(0, "SL", "2");
        QCOMPARE(cell(0), QString());
        Fixture::typeInto(f.window->Edit1, "100");
        Fixture::click(f.window->BitBtn_YY);
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kReserved});

        f.newOrder(QStringLiteral("王五"));
        setDates(today.addDays(2), today.addDays(4));
        f.addLineByCode("01");
        f.addLineByCode("03");
        QCOMPARE(cell(0), QString());
        QCOMPARE(cell(1), QStringLiteral("冲突 1"));
        // The tooltip names the holding order by number and customer. QVERIFY2 prints the tooltip
        // if it does not.
        QVERIFY2(cell(1, Qt::ToolTipRole).contains(first + QStringLiteral(" 李四")), qPrintable(cell(1, Qt::ToolTipRole)));
        QVERIFY(f.window->Label_conflicts->isVisibleTo(f.window));
        // The label under the grid sums what all lines lack; here that is 1 item.
        QVERIFY(f.window->Label_conflicts->text().contains(QStringLiteral("共缺 1 件")));

        f.typeIntoCell(1, "SL", "2");
        // Asking for 2 of product 03 with none free raises the lack to 2.
        QCOMPARE(cell(1), QStringLiteral("冲突 2"));
        // A pickup on the first order's return day does not overlap it, so the conflict clears and
        // the label hides.
        setDates(today.addDays(3), today.addDays(4));  // picked up the day the first comes back
        QCOMPARE(cell(1), QString());
        QVERIFY(!f.window->Label_conflicts->isVisibleTo(f.window));

        // 1900-01-01 as the return date stands for no return date. Then the order books no days,
        // and the label says so instead of hiding.
        f.window->DBDateTimeEditEh1->setDate(QDate(1900, 1, 1));  // no return date: books nothing
        QCOMPARE(cell(1), QString());
        QVERIFY(f.window->Label_conflicts->text().contains(QStringLiteral("此单不占档期")));
        // Only the first order's reservation message was shown: conflicts mark cells and the label
        // but open no dialog.
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kReserved});  // the conflict asked nothing
    }

    // Every control of the window, found by name and by what the operator reads.
    void controlsCarryTheirCaptionsAndLabels() {
        Fixture f;
        orders::Txsd* w = f.window;
        QCOMPARE(w->windowTitle(), QStringLiteral("出租、归还单"));
        // Each stage button and option box is found by object name. The captions keep their &
        // accelerators.
        const std::pair<const char*, const char*> captions[] = {
            {"SpeedButton2", "新增[&A]"}, {"SpeedButton1", "保存[&S]"}, {"SpeedButton3", "删除[&D]"},
            {"SpeedButton4", "设计[&J]"}, {"SpeedButton6", "打印[&P]"}, {"SpeedButton5", "退出[&E]"},
            {"BitBtn1", "选择商品"},      {"BitBtn_YY", "预约审核"},   {"BitBtn_FYY", "取消预约"},
            {"BitBtn_sh", "出租审核"},    {"BitBtn_fsh", "取消出租"},  {"BitBtn_qx", "归还审核"},
            {"BitBtn_fqx", "取消归还"},   {"CheckBox1", "不预览直接打印"}, {"CheckBox2", "收款确认后打印"},
            {"CheckBox_XP", "使用小票打印格式"}, {"CheckBox3", "显示预览图"},
        };
        for (const auto& [name, caption] : captions) {
            auto* button = w->findChild<QAbstractButton*>(QLatin1String(name));
            QVERIFY2(button, name);
            QCOMPARE(button->text(), QString::fromUtf8(caption));
        }
        // Each data control must have a label named Label_ plus its name, with the control as its
        // buddy, and a non-empty accessible name. The label text is compared, including its
        // padding blanks.
        const std::pair<const char*, const char*> labels[] = {
            {"Edit_id", "单    号："},    {"DBDateTimeEditEh2", "日期："}, {"JBR", "经办人："},
            {"zdr", "制单人："},         {"DBMemo1", "备注："},         {"ComboBox1", "选择折扣："},
            {"KHMC", "姓名："},          {"DBEditEh2", "电话："},       {"DBEditEh3", "身份证："},
            {"DBEditEh4", "地址："},     {"DBEditEh5", "保证人："},     {"DBDateTimeEditEh3", "租借日期："},
            {"DBDateTimeEditEh1", "归还日期："}, {"DBEditEh6", "其    他："}, {"TXMXZ", "快捷选择："},
            {"YS", "应收合计："},        {"YSYJ", "其中包括：押金"},    {"YSZJ", "元、租金"},
            {"YYSK", "预约收款："},      {"SS", "出租收款："},          {"QXSK", "归还结款："},
            {"DB_SSJE", "已收："},       {"DB_WFJE", "未付："},         {"Edit1", "收款："},
        };
        for (const auto& [name, text] : labels) {
            auto* control = w->findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(control, name);
            auto* label = w->findChild<QLabel*>(QStringLiteral("Label_") + QLatin1String(name));
            QVERIFY2(label && label->buddy() == control, name);
            QCOMPARE(label->text(), QString::fromUtf8(text));
            QVERIFY(!control->accessibleName().isEmpty());
        }
        QCOMPARE(w->GroupBox1->title(), QStringLiteral("客户资料"));
        QCOMPARE(w->Label_hint->text(), QStringLiteral("可直接输入编码、条码、简拼进行方便选择！"));
        QCOMPARE(w->Label_refund->text(), QStringLiteral("注：商品归还时如需退还押金请在 [收款] 内填写负数！"));
        // The discount box starts at 不打折, the first of its six entries.
        QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("不打折"));
        QStringList discounts;
        for (int i = 0; i < w->ComboBox1->count(); ++i)
            discounts << w->ComboBox1->itemText(i);
        QCOMPARE(discounts, (QStringList{"不打折", "95折", "9折", "8折", "7折", "6折"}));

        QStringList titles;
        for (int column = 0; column < f.model()->columnCount(); ++column)
            titles << f.model()->headerData(column, Qt::Horizontal).toString();
        // Twelve column titles, the last being the 档期 column used by the conflict test.
        QCOMPARE(titles, (QStringList{"商品编码", "商品名称", "单位", "物品价格", "押金", "租金", "库存数量",
                                      "租赁数量", "时间（天）", "租金合计", "备注", "档期"}));
        // The footer row of the SPBM column holds the 合 计 caption, not a sum.
        QCOMPARE(f.footer("SPBM"), QStringLiteral("合 计："));
        // The picture panel stays hidden until CheckBox3 is ticked.
        QVERIFY(!w->Panel5->isVisible());
        QVERIFY(w->findChild<ui::PictureView*>(QStringLiteral("Image1")));
        QCOMPARE(w->DBNavigator1->objectName(), QStringLiteral("DBNavigator1"));
    }

    // In the main window's work area the window takes the top left, a little smaller
    // than the area; closing its frame asks the window.
    void placedInTheWorkArea() {
        Fixture f;
        // Deletes the fixture's own window so that a new one can be created inside a QMdiArea.
        // f.window is a guarded pointer and is set again below.
        delete f.window.data();
        QMdiArea area;
        area.resize(1366, 700);
        area.show();
        f.window = orders::Txsd::create(f.program.dm());
        QMdiSubWindow* frame = area.addSubWindow(f.window);
        frame->show();
        const QSize work = area.viewport()->size();
        // The frame sits at the origin of the area's viewport, 6 pixels narrower and 4 pixels
        // lower than the viewport.
        QCOMPARE(frame->geometry(), QRect(0, 0, work.width() - 6, work.height() - 4));
        f.newOrder();
        f.addLineByCode("01");
        // The order is saved first, so the phone typed afterwards is the only unsaved change.
        Fixture::click(f.window->SpeedButton1);
        Fixture::typeInto(f.window->DBEditEh2, "1");
        f.dialogs.clear();
        f.dialogs.answerNext(ui::Button::Cancel);
        // Cancel on the closing question makes the frame refuse to close.
        QVERIFY(!frame->close());
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("当前还没有保存，是否现在保存？")});
        f.dialogs.answerNext(ui::Button::No);
        Fixture::click(f.window->SpeedButton5);  // 退出 closes the frame with the window
        // QTRY_VERIFY waits for the window's deletion, which happens after the event loop runs.
        QTRY_VERIFY(f.window.isNull());
    }

    // Nothing to act on before an order is open: the stage commands, save, delete and
    // print stay off; a new order switches on what its stage allows.
    void commandsFollowTheOpenOrder() {
        Fixture f;
        // Before any order is open, all six stage buttons are off.
        QCOMPARE(f.stageButtons(), QStringLiteral("000000"));
        for (QToolButton* command : {f.window->SpeedButton1, f.window->SpeedButton3, f.window->SpeedButton6})
            QVERIFY(!command->isEnabled());
        // The design button stays on without an order, as the existing note says; the following
        // new-order button needs no order either.
        QVERIFY(f.window->SpeedButton4->isEnabled());  // the print formats need no order

        Fixture::click(f.window->SpeedButton2);
        // A new order puts the focus into the customer name box.
        QVERIFY(f.window->KHMC->hasFocus());
        Fixture::typeInto(f.window->KHMC, QStringLiteral("张三"));
        const QString number = f.window->Edit_id->text();
        // 16 characters: 8 date digits, code 001 and 5 running digits.
        QCOMPARE(number.size(), 16);
        QVERIFY(number.startsWith(QDate::currentDate().toString("yyyyMMdd") + "001"));
        QCOMPARE(f.stageButtons(), QStringLiteral("101000"));
        QCOMPARE(f.window->zdr->text(), kHandler);
        QCOMPARE(f.window->JBR->currentText(), kHandler);
        // JBR offers only the one handler.
        QCOMPARE(f.window->JBR->count(), 1);
        QCOMPARE(f.window->DBDateTimeEditEh2->date(), QDate::currentDate());
        QCOMPARE(f.window->DBDateTimeEditEh3->date(), QDate::currentDate());
        // Pickup defaults to today and return to tomorrow, which gives one rental day.
        QCOMPARE(f.window->DBDateTimeEditEh1->date(), QDate::currentDate().addDays(1));
        QCOMPARE(f.order().Query_ZB.field("KHMC").asString(), QStringLiteral("张三"));
        QCOMPARE(f.dialogs.texts(), QStringList{});
    }

    // Product entry by every path: a code typed into the grid, the quick-selection box
    // with one match and with two (through the quick list), and the full picker.
    void productsEnterByEveryPath() {
        Fixture f;
        f.newOrder();
        f.addLineByCode("01");
        // The line takes the product's name, stock 10, quantity 1, one day and rent 50, and its ID
        // is the open order's number.
        QCOMPARE(f.lineCodes(), QStringList{"01"});
        QCOMPARE(f.line(0, "SPMC"), QStringLiteral("礼服"));
        QCOMPARE(f.line(0, "KCSL"), QStringLiteral("10"));
        QCOMPARE(f.line(0, "SL"), QStringLiteral("1"));
        QCOMPARE(f.line(0, "TS"), QStringLiteral("1"));
        QCOMPARE(f.line(0, "ZZJ"), QStringLiteral("50"));
        QCOMPARE(f.line(0, "ID"), f.window->Edit_id->text());
        QVERIFY(f.window->DBGridEh1->hasFocus());  // Enter stayed in the grid, on the next cell
        // After the code, Enter leaves the focus in the grid and moves it to the SPMC column.
        QCOMPARE(f.window->DBGridEh1->currentIndex().column(), f.model()->modelColumn("SPMC"));

        // xj matches one product, so 02 is added at once, the box is emptied and it keeps the
        // focus for the next entry.
        f.quickSelect("xj");
        QCOMPARE(f.lineCodes(), (QStringList{"01", "02"}));
        QCOMPARE(f.line(1, "TXM"), QStringLiteral("6902"));
        QCOMPARE(f.window->TXMXZ->text(), QString());
        QVERIFY(f.window->TXMXZ->hasFocus());

        // hs matches two products, so the quick list opens instead and nothing is added until the
        // operator picks.
        f.quickSelect("hs");
        orders::Txspx& list = quickListOn(f, "04");
        QVERIFY(list.isVisible());
        QCOMPARE(list.query_sp.recordCount(), 2);
        QCOMPARE(f.lineCodes(), (QStringList{"01", "02"}));
        // '+' on the list adds the current product (04), closes the list and returns the focus,
        // empty, to the box.
        QTest::keyClick(list.DBGridEh1, '+');
        QVERIFY(!list.isVisible());
        QCOMPARE(f.lineCodes(), (QStringList{"01", "02", "04"}));
        QCOMPARE(f.window->TXMXZ->text(), QString());
        QVERIFY(f.window->TXMXZ->hasFocus());

        // Insert adds a blank line. The ellipsis action of its code editor opens the picker,
        // application-modal, with PickerCaller set to txsd so the chosen product comes back to
        // this window.
        f.window->DBNavigator1->click(ui::DBNavigator::Button::Insert);
        QLineEdit* codeCell = f.openCell(3, "SPBM");
        QVERIFY(codeCell);
        auto* ellipsis = codeCell->findChild<QAction*>(QStringLiteral("EditButton"));
        QVERIFY(ellipsis);
        ellipsis->trigger();
        orders::TXZSP& picker = orders::TXZSP::instance(f.program.dm());
        QVERIFY(picker.isVisible());
        QCOMPARE(picker.windowModality(), Qt::ApplicationModal);
        QCOMPARE(picker.PickerCaller, QStringLiteral("txsd"));
        QVERIFY(picker.Query_SP.locate(QStringLiteral("BM"), QStringLiteral("03")));
        // The double click on the row of 03 fills the blank line and closes the picker.
        doubleClickRow(picker.DBGridEh1, picker.Query_SP.row());
        QVERIFY(!picker.isVisible());
        QCOMPARE(f.lineCodes(), (QStringList{"01", "02", "04", "03"}));
        QCOMPARE(f.line(3, "SPMC"), QStringLiteral("婚纱"));

        // Deposits 200 + 500 + 0 + 1000; four items; rents 50 + 30 + 10 + 80.
        QCOMPARE(f.footer("YJ"), QStringLiteral("1700.00"));
        QCOMPARE(f.footer("KCSL"), QStringLiteral("4"));
        QCOMPARE(f.footer("ZZJ"), QStringLiteral("170"));
        QCOMPARE(f.window->YSYJ->text(), QStringLiteral("1700.00"));
        QCOMPARE(f.window->YSZJ->text(), QStringLiteral("170.00"));
        // YS is deposit plus rent: 1700 + 170 = 1870.
        QCOMPARE(f.window->YS->text(), QStringLiteral("1870.00"));
        QCOMPARE(f.dialogs.texts(), QStringList{});
    }

    // A code that no product has, typed into the grid: told, and the line goes. Quotes
    // and "%" are plain characters of the code.
    void unknownCodeInTheGridDropsTheLine_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("no such code") << "99";
        // "%" and quotes are tried as parts of an unknown code; each must be taken as plain
        // characters and still end in kCodeUnknown.
        QTest::newRow("percent sign") << "0%";
        QTest::newRow("double quote") << "0\"1";
        QTest::newRow("single quote") << "'";
    }
    void unknownCodeInTheGridDropsTheLine() {
        QFETCH(QString, code);
        Fixture f;
        f.newOrder();
        f.addLineByCode("01");
        f.addLineByCode(code);
        // Exactly one message: the unknown code is reported, and the line that held it is removed.
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kCodeUnknown});
        QCOMPARE(f.lineCodes(), QStringList{"01"});
        QCOMPARE(f.window->YS->text(), QStringLiteral("250.00"));
    }

    // Without an employee for the login there is no number; an employee without a name
    // leaves the new order open but says what is missing.
    void newOrderNeedsTheOperatorAsEmployee_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("opened");
        QTest::newRow("no employee with the login")
            << "update bm_yg set dlmc='old' where dlmc='sa'" << texts::kLoginWithoutEmployee.arg("sa") << false;
        QTest::newRow("employee without a name")
            << "update bm_yg set mc='' where dlmc='sa'"
            << QStringLiteral("请在“基础资料-员工资料”中输入至少一个有姓名的员工") << true;
    }
    void newOrderNeedsTheOperatorAsEmployee() {
        QFETCH(QString, statement);
        QFETCH(QString, message);
        QFETCH(bool, opened);
        Fixture f;
        f.program.execute(statement);
        Fixture::click(f.window->SpeedButton2);
        QCOMPARE(f.dialogs.texts(), QStringList{message});
        QCOMPARE(f.window->Edit_id->text().size(), opened ? 16 : 0);
        QCOMPARE(f.stageButtons(), QString::fromLatin1(opened ? "101000" : "000000"));
    }

    // The road of one rental: quantities, three days, a discount, then reservation,
    // rental and return with their payments and stock, and every cancel back.
    void oneRentalFromReservationToReturnAndBack() {
        Fixture f;
        f.newOrder();
        f.addLineByCode("01");
        f.quickSelect("6902");
        // Quantity 2 at rent 50 for one day: ZZJ = 100.
        f.typeIntoCell(0, "SL", "2");
        QCOMPARE(f.line(0, "ZZJ"), QStringLiteral("100"));

        QDateEdit* returnDate = f.window->DBDateTimeEditEh1;
        returnDate->setFocus();
        // Return three days after pickup: both lines get TS 3, so 01 costs 2 × 50 × 3 = 300 and 02
        // costs 1 × 30 × 3 = 90.
        returnDate->setDate(f.window->DBDateTimeEditEh3->date().addDays(3));
        Fixture::pressEnter(returnDate);
        QCOMPARE(f.line(0, "TS"), QStringLiteral("3"));
        QCOMPARE(f.line(1, "TS"), QStringLiteral("3"));
        QCOMPARE(f.line(0, "ZZJ"), QStringLiteral("300"));
        QCOMPARE(f.line(1, "ZZJ"), QStringLiteral("90"));

        f.window->ComboBox1->setCurrentIndex(1);  // "95折", not applied
        f.window->ComboBox1->setFocus();
        // The Down key is the operator's choice and applies 9折: 300 × 0.9 = 270 and 90 × 0.9 = 81.
        QTest::keyClick(f.window->ComboBox1, Qt::Key_Down);  // the operator chooses "9折"
        QCOMPARE(f.window->ComboBox1->currentText(), QStringLiteral("9折"));
        QCOMPARE(f.line(0, "ZZJ"), QStringLiteral("270"));
        QCOMPARE(f.line(1, "ZZJ"), QStringLiteral("81"));
        QCOMPARE(f.window->YS->text(), QStringLiteral("1051.00"));  // 700 deposit + 351 rent

        Fixture::typeInto(f.window->Edit1, "100");
        // Reserving with 100 in the payment box stores YYSH T and YYSK 100, empties the box and
        // leaves stock unchanged at 10/0.
        Fixture::click(f.window->BitBtn_YY);
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kReserved});
        QCOMPARE(f.header("YYSH"), QStringLiteral("T"));
        QCOMPARE(f.header("YYSK"), QStringLiteral("100.00"));
        QCOMPARE(f.header("YS"), QStringLiteral("1051.00"));
        QCOMPARE(f.window->Edit1->text(), QString());
        // 011000: reservation done, so cancel reservation and rent are on.
        QCOMPARE(f.stageButtons(), QStringLiteral("011000"));
        QCOMPARE(f.stock("01"), QStringLiteral("10.00/0.00"));

        f.dialogs.clear();
        Fixture::typeInto(f.window->Edit1, "300");
        Fixture::click(f.window->BitBtn_sh);  // prints the ticket first: "收款确认后打印"
        QCOMPARE(f.dialogs.texts(), (QStringList{texts::kPrinted, texts::kRented}));
        // The ticket written to the port starts with the two bytes 1C 26, then No. and the order
        // number.
        QVERIFY(f.portBytes().startsWith("\x1C\x26No." + f.window->Edit_id->text().toLatin1()));
        QCOMPARE(f.header("SH"), QStringLiteral("T"));
        QCOMPARE(f.header("SS"), QStringLiteral("300.00"));
        // SSJE adds the stage payments: 100 + 300 = 400. The window shows 1051 - 400 = 651 unpaid.
        QCOMPARE(f.header("SSJE"), QStringLiteral("400.00"));
        QCOMPARE(f.window->DB_WFJE->text(), QStringLiteral("651.00"));
        // Renting moves the rented quantity from the first stock figure to the second: 01 goes
        // from 10/0 to 8/2, and 02 goes to 3/1.
        QCOMPARE(f.stock("01"), QStringLiteral("8.00/2.00"));
        QCOMPARE(f.stock("02"), QStringLiteral("3.00/1.00"));
        QCOMPARE(f.stageButtons(), QStringLiteral("000110"));
        // After renting, the stage buttons are cancel rental and return, and the customer name box
        // is disabled.
        QVERIFY(!f.window->KHMC->isEnabled());

        f.dialogs.clear();
        Fixture::typeInto(f.window->Edit1, "-200");
        Fixture::click(f.window->BitBtn_qx);
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kReturned});
        QCOMPARE(f.header("QX"), QStringLiteral("T"));
        QCOMPARE(f.header("QXSK"), QStringLiteral("-200.00"));
        // The return payment of -200 is a refund: SSJE = 400 - 200 = 200.
        QCOMPARE(f.header("SSJE"), QStringLiteral("200.00"));
        // Returned: the deposit is no longer owed; of the rent of 351, 151 is unpaid.
        QCOMPARE(f.header("WFJE"), QStringLiteral("151.00"));
        QCOMPARE(f.window->DB_WFJE->text(), QStringLiteral("151.00"));
        QVERIFY(!f.window->Label_kept->isVisible());
        // The return puts the items back: 01 is at 10/0 again.
        QCOMPARE(f.stock("01"), QStringLiteral("10.00/0.00"));
        QCOMPARE(f.stock("02"), QStringLiteral("4.00/0.00"));
        QCOMPARE(f.stageButtons(), QStringLiteral("000001"));

        // Each cancel step: its button, its message, the payment it puts back into the 收款 box, the
        // stage buttons after it and product 01's stock.
        struct Cancel {
            QPushButton* button;
            QString message;
            QString paymentBack;
            QString buttonsAfter;
            QString stock01;
        };
        // Cancels run in reverse order: return, rental, reservation. Cancelling the return takes
        // the items out again (8/2); cancelling the rental puts them back.
        const Cancel cancels[] = {
            {f.window->BitBtn_fqx, texts::kReturnCancelled, "-200", "000110", "8.00/2.00"},
            {f.window->BitBtn_fsh, texts::kRentalCancelled, "300", "011000", "10.00/0.00"},
            {f.window->BitBtn_FYY, texts::kReservationCancelled, "100", "101000", "10.00/0.00"},
        };
        for (const Cancel& cancel : cancels) {
            f.dialogs.clear();
            Fixture::click(cancel.button);
            QCOMPARE(f.dialogs.texts(), QStringList{cancel.message});
            QCOMPARE(f.window->Edit1->text(), cancel.paymentBack);
            QCOMPARE(f.stageButtons(), cancel.buttonsAfter);
            QCOMPARE(f.stock("01"), cancel.stock01);
        }
        // With every stage cancelled, nothing counts as received and YYSH is F again.
        QCOMPARE(f.header("SSJE"), QStringLiteral("0.00"));
        QCOMPARE(f.header("YYSH"), QStringLiteral("F"));
        // Quantities can be edited again once no stage is confirmed.
        QVERIFY(f.model()->flags(f.model()->index(0, f.model()->modelColumn("SL"))) & Qt::ItemIsEditable);
        QVERIFY(!f.window->KHMC->isEnabled());  // only a new order switches the name box on again
        Fixture::click(f.window->SpeedButton2);
        QVERIFY(f.window->KHMC->isEnabled());
    }

    // The return settles the deposit: paid back, nothing is unpaid; kept in part, the window
    // says so beside 未付 and nothing is unpaid; paid back beyond the rent received, the
    // rent is. 礼服: deposit 200, rent 50; 250 was taken at the rental.
    void returnSettlesTheDeposit_data() {
        QTest::addColumn<QString>("settlement");
        QTest::addColumn<QString>("unpaid");
        QTest::addColumn<QString>("kept");
        // 250 taken at rental and 200 paid back: 50 received covers the rent of 50, so nothing is
        // unpaid and nothing is kept.
        QTest::newRow("deposit paid back") << "-200" << "0.00" << "";
        // 150 paid back: 100 received, 50 of it rent, so 50 of the deposit is kept and shown.
        QTest::newRow("50 of the deposit kept") << "-150" << "0.00" << "扣留押金：50.00 元";
        // 230 paid back: 20 received against rent of 50, so 30 is unpaid.
        QTest::newRow("paid back more than the deposit") << "-230" << "30.00" << "";
    }
    void returnSettlesTheDeposit() {
        QFETCH(QString, settlement);
        QFETCH(QString, unpaid);
        QFETCH(QString, kept);
        Fixture f;
        f.newOrder();
        f.addLineByCode("01");
        // Unticking CheckBox2 lets the rental go through without printing first.
        f.window->CheckBox2->setChecked(false);
        Fixture::typeInto(f.window->Edit1, "250");
        Fixture::click(f.window->BitBtn_sh);
        // At rental, 250 covers deposit 200 plus rent 50.
        QCOMPARE(f.window->DB_WFJE->text(), QStringLiteral("0.00"));
        Fixture::typeInto(f.window->Edit1, settlement);
        Fixture::click(f.window->BitBtn_qx);
        QCOMPARE(f.dialogs.lastText(), texts::kReturned);
        QCOMPARE(f.window->DB_WFJE->text(), unpaid);
        QCOMPARE(f.header("WFJE"), unpaid);
        QCOMPARE(f.window->Label_kept->isVisibleTo(f.window), !kept.isEmpty());
        QCOMPARE(f.window->Label_kept->text(), kept);
        // Cancelling the return owes the deposit again.
        Fixture::click(f.window->BitBtn_fqx);
        // Once the return is cancelled, the deposit is owed again, and the 250 received still
        // covers it.
        QCOMPARE(f.header("WFJE"), QStringLiteral("0.00"));
        QCOMPARE(f.window->DB_WFJE->text(), QStringLiteral("0.00"));
        QVERIFY(!f.window->Label_kept->isVisibleTo(f.window));
    }

    // A clerk confirms stages but finds the cancels, deletion and the print formats off.
    void clerkFindsTheAdminCommandsOff() {
        Fixture f;
        // With OperatorIsAdmin false, the operator counts as a clerk.
        f.program.dm().OperatorIsAdmin = false;
        f.newOrder();
        f.addLineByCode("01");
        f.window->CheckBox2->setChecked(false);
        Fixture::click(f.window->BitBtn_YY);
        QCOMPARE(f.dialogs.lastText(), texts::kReserved);
        // 001000: only rent is on. The clerk gets no cancel reservation, and delete and design
        // stay off while save stays on.
        QCOMPARE(f.stageButtons(), QStringLiteral("001000"));
        QVERIFY(!f.window->SpeedButton3->isEnabled());
        QVERIFY(!f.window->SpeedButton4->isEnabled());
        QVERIFY(f.window->SpeedButton1->isEnabled());
        Fixture::click(f.window->BitBtn_sh);
        QCOMPARE(f.dialogs.lastText(), texts::kRented);
        // After the rental, the clerk gets return but not cancel rental.
        QCOMPARE(f.stageButtons(), QStringLiteral("000010"));
    }

    // Once the items are out, no path changes the lines.
    void linesStayAsRentedByEveryPath() {
        Fixture f;
        f.window->CheckBox2->setChecked(false);
        f.newOrder();
        f.addLineByCode("01");
        f.quickSelect("xj");
        Fixture::click(f.window->BitBtn_sh);
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kRented});
        const QStringList rented{"01", "02"};

        // The code column is no longer editable after the rental.
        QVERIFY(!(f.model()->flags(f.model()->index(0, f.model()->modelColumn("SPBM"))) & Qt::ItemIsEditable));
        for (QWidget* control : std::initializer_list<QWidget*>{f.window->TXMXZ, f.window->BitBtn1, f.window->ComboBox1,
                                                                f.window->DBDateTimeEditEh3, f.window->DBDateTimeEditEh1})
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));

        f.dialogs.clear();
        f.window->TXMXZ->setText("hs");
        // Each of the five paths below (quick-selection button, quick list Enter, picker double
        // click, navigator insert and delete) must be refused with kLinesLocked.
        f.window->BitBtn1Click();
        // The refused quick-selection button does not open the list, so the list is shown directly
        // next to reach its own Enter path.
        QVERIFY(!orders::Txspx::instance(f.program.dm()).isVisible());

        orders::Txspx& list = orders::Txspx::instance(f.program.dm());
        list.showList("select * from bm_sp", f.window);
        QTest::keyClick(list.DBGridEh1, Qt::Key_Return);

        orders::TXZSP& picker = orders::TXZSP::instance(f.program.dm());
        picker.showFor(f.window);
        picker.Query_SP.locate(QStringLiteral("BM"), QStringLiteral("03"));
        picker.DBGridEh1DblClick();

        f.lines().first();
        f.window->DBNavigator1->click(ui::DBNavigator::Button::Insert);
        f.window->DBNavigator1->click(ui::DBNavigator::Button::Delete);

        // Five refusals, five identical messages.
        QCOMPARE(f.dialogs.texts(), QStringList(5, texts::kLinesLocked));
        QCOMPARE(f.lineCodes(), rented);
        QCOMPARE(f.line(0, "SL"), QStringLiteral("1"));
        // The rented lines stay as stored: two rows, quantity 1, and product 01 still rented out
        // at 9/1.
        QCOMPARE(f.program.scalar("select count(*) from xsd_mx").toInt(), 2);
        QCOMPARE(f.stock("01"), QStringLiteral("9.00/1.00"));
    }

    // Enter in the quick-selection box, as typed or as a barcode scanner sends it.
    // Quotes, "%" and "_" are plain characters.
    void quickSelectionOnEnter_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("listed");
        // A text that matches nothing is reported with kProductUnknown, and the text stays in the
        // box so it can be corrected.
        const QStringList unknown{texts::kProductUnknown};
        QTest::newRow("pinyin initials") << "lf" << QStringList{"01"} << "" << QStringList{} << 0;
        QTest::newRow("scanned barcode") << "6902" << QStringList{"02"} << "" << QStringList{} << 0;
        QTest::newRow("code") << "03" << QStringList{"03"} << "" << QStringList{} << 0;
        // "%" finds product 04, while "_" below finds nothing: the signs are compared as text
        // rather than as patterns.
        QTest::newRow("percent sign is text") << "%" << QStringList{"04"} << "" << QStringList{} << 0;
        QTest::newRow("underscore is text") << "_" << QStringList{} << "_" << unknown << 0;
        QTest::newRow("quote is text") << "\"" << QStringList{} << "\"" << unknown << 0;
        QTest::newRow("single quote is text") << "' or ''='" << QStringList{} << "' or ''='" << unknown << 0;
        QTest::newRow("nothing") << "zz" << QStringList{} << "zz" << unknown << 0;
        // Two matches open the quick list with both records; the box keeps its text.
        QTest::newRow("two products: the quick list") << "hs" << QStringList{} << "hs" << QStringList{} << 2;
        // A stray Enter, or a scanner's second one, adds nothing.
        QTest::newRow("empty box") << "" << QStringList{} << "" << QStringList{} << 0;
        QTest::newRow("blanks") << "  " << QStringList{} << "  " << QStringList{} << 0;
    }
    void quickSelectionOnEnter() {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        QFETCH(QString, boxAfter);
        QFETCH(QStringList, messages);
        QFETCH(int, listed);
        Fixture f;
        f.newOrder();
        f.quickSelect(typed);
        QCOMPARE(f.lineCodes(), codes);
        QCOMPARE(f.window->TXMXZ->text(), boxAfter);
        QCOMPARE(f.dialogs.texts(), messages);
        orders::Txspx& list = orders::Txspx::instance(f.program.dm());
        QCOMPARE(list.isVisible(), listed > 0);
        // When the quick list opened, the focus belongs to it, so the checks stop here.
        if (listed > 0) {
            QCOMPARE(list.query_sp.recordCount(), listed);
            return;
        }
        QVERIFY(f.window->TXMXZ->hasFocus());
        // Text left in the box would be searched again on a second Enter, so only rows that
        // emptied the box go on.
        if (!boxAfter.isEmpty())
            return;
        f.dialogs.clear();
        // A second Enter on the emptied box must neither add a line nor show a message nor open
        // the list.
        QTest::keyClick(f.window->TXMXZ, Qt::Key_Return);  // a second Enter on the emptied box
        QCOMPARE(f.lineCodes(), codes);
        QVERIFY(f.dialogs.messages().isEmpty());
        QVERIFY(!list.isVisible());
    }

    // Enter elsewhere moves on to the next control; inside the grid to the next cell.
    void enterMovesToTheNextControl() {
        Fixture f;
        f.newOrder();
        // Each pair: Enter in the first control puts the focus on the second.
        const std::pair<QWidget*, QWidget*> steps[] = {
            {f.window->KHMC, f.window->DBEditEh2},
            {f.window->DBEditEh5, f.window->DBDateTimeEditEh3},
            {f.window->Edit_id, f.window->DBDateTimeEditEh2},
            {f.window->DBMemo1, f.window->ComboBox1},
        };
        for (const auto& [from, to] : steps) {
            Fixture::pressEnter(from);
            QVERIFY2(to->hasFocus(), qPrintable(from->objectName()));
        }
        QCOMPARE(f.window->DBMemo1->toPlainText(), QString());  // no line break in the remark
        f.addLineByCode("02");
        QLineEdit* quantity = f.openCell(0, "SL");
        // Enter in the quantity cell's editor commits it, and the grid moves on to the TS column.
        QTest::keyClick(quantity, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(f.window->DBGridEh1->hasFocus());
        QCOMPARE(f.window->DBGridEh1->currentIndex().column(), f.model()->modelColumn("TS"));
    }

    // The payment box takes digits, "-" and "." only; left empty it reads 0. A text
    // that is no number stops the stage command.
    void paymentBoxTakesNumbersOnly() {
        Fixture f;
        f.newOrder();
        f.addLineByCode("01");
        Fixture::typeInto(f.window->Edit1, "1a2b-.3x 元");
        // Letters, blanks and 元 are dropped; digits, "-" and "." are kept in the order typed.
        QCOMPARE(f.window->Edit1->text(), QStringLiteral("12-.3"));
        // A third place is not taken; a 0 there changes nothing and is.
        f.window->Edit1->clear();
        Fixture::typeInto(f.window->Edit1, "0.0051");
        // Typing 0.0051: the fourth and later characters after the point find no place, leaving
        // 0.00.
        QCOMPARE(f.window->Edit1->text(), QStringLiteral("0.00"));
        Fixture::typeInto(f.window->Edit1, "0");
        QCOMPARE(f.window->Edit1->text(), QStringLiteral("0.000"));
        f.window->Edit1->selectAll();
        QTest::keyClick(f.window->Edit1, Qt::Key_Backspace);
        Fixture::pressEnter(f.window->Edit1);
        // An emptied box reads back as 0 once Enter leaves it.
        QCOMPARE(f.window->Edit1->text(), QStringLiteral("0"));

        f.window->Edit1->setText("-");
        Fixture::click(f.window->BitBtn_YY);
        // A lone "-" passes the key filter but is no number. Reserving stops with a message
        // quoting it, and YYSH stays null.
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kPaymentNotANumber.arg("-")});
        QCOMPARE(f.header("YYSH"), QStringLiteral("null"));
        QCOMPARE(f.stageButtons(), QStringLiteral("101000"));
    }

    // Every close attempt writes the print options; unsaved changes are asked about.
    void closingQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("storedPhone");
        QTest::addColumn<QStringList>("messages");
        // Each row: the answer to the closing question, whether the save fails, whether the window
        // closes, the phone then stored, and the messages shown.
        const QString question = QStringLiteral("当前还没有保存，是否现在保存？");
        QTest::newRow("yes stores") << int(ui::Button::Yes) << false << true << "13800000000" << QStringList{question};
        QTest::newRow("no drops") << int(ui::Button::No) << false << true << "null" << QStringList{question};
        QTest::newRow("cancel stays") << int(ui::Button::Cancel) << false << false << "null" << QStringList{question};
        QTest::newRow("failed save stays") << int(ui::Button::Yes) << true << false << "null"
                                           << QStringList{question, texts::kSaveFailed};
    }
    void closingQuestion() {
        QFETCH(int, answer);
        QFETCH(bool, saveFails);
        QFETCH(bool, closed);
        QFETCH(QString, storedPhone);
        QFETCH(QStringList, messages);
        Fixture f;
        f.newOrder();
        f.addLineByCode("01");
        // Saving first means the header row exists. Only the phone typed afterwards sets
        // UnsavedChanges.
        Fixture::click(f.window->SpeedButton1);
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kSaved});
        Fixture::typeInto(f.window->DBEditEh2, "13800000000");
        QVERIFY(f.program.dm().UnsavedChanges);
        // Unticking CheckBox1 is read back below as yl F in Default.ini.
        f.window->CheckBox1->setChecked(false);
        // The trigger aborts every update of XSD_ZB, so answering Yes cannot store the change.
        if (saveFails)
            f.program.connection().executeNative(
                "create trigger refuse before update on XSD_ZB begin select raise(abort, 'refused'); end");

        f.dialogs.clear();
        f.dialogs.answerNext(ui::Button(answer));
        // close() returns whether the window accepted closing, after the recorded answer was
        // given.
        QCOMPARE(f.window->close(), closed);
        QCOMPARE(f.dialogs.texts(), messages);
        const ui::MessageRequest& box = f.dialogs.messages().first();
        QCOMPARE(box.caption, QStringLiteral("提示"));
        QCOMPARE(box.icon, ui::Icon::Information);
        // The question is captioned 提示, with the information icon and the Yes, No and Cancel
        // buttons.
        QCOMPARE(box.buttons, ui::Button::Yes | ui::Button::No | ui::Button::Cancel);
        QCOMPARE(f.stored("select khdh from xsd_zb"), storedPhone);
        // The options are written to the xsd section of Default.ini on every close attempt,
        // including the refused ones.
        const ini::IniFile settings(f.program.path("Default.ini"));
        QCOMPARE(settings.value("xsd", "yl"), QStringLiteral("F"));
        QCOMPARE(settings.value("xsd", "skdy"), QStringLiteral("T"));
        QCOMPARE(settings.value("xsd", "gdxp"), QStringLiteral("T"));
        if (closed) {
            // A closed window is deleted after the event loop runs, so QTRY_VERIFY waits for its
            // pointer to clear.
            QTRY_VERIFY(f.window.isNull());
        } else {
            QVERIFY(f.window->isVisible());
            // A refused close keeps the typed phone on screen, although it was not stored.
            QCOMPARE(f.order().Query_ZB.field("KHDH").asString(), QStringLiteral("13800000000"));
        }
    }

    // A new order that was never stored is not lost by closing: with a customer name or a
    // line it is asked about (adding records alone does not set the mark); untouched it is
    // not. Yes stores only what the save button would: an order without its customer or
    // its lines is refused with the save button's message, and the window stays.
    void closingANewOrderThatWasNeverStored_data() {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<QStringList>("messages");
        const QString question = QStringLiteral("当前还没有保存，是否现在保存？");
        QTest::newRow("untouched") << "" << false << QStringList{};
        QTest::newRow("customer typed") << "王五" << false << QStringList{question, texts::kChooseProducts};
        QTest::newRow("line added") << "" << true << QStringList{question, texts::kEnterCustomerName};
        QTest::newRow("customer and line") << "王五" << true << QStringList{question};
    }
    void closingANewOrderThatWasNeverStored() {
        QFETCH(QString, customer);
        QFETCH(bool, withLine);
        QFETCH(QStringList, messages);
        Fixture f;
        f.newOrder(customer);
        if (withLine)
            f.addLineByCode("01");
        QVERIFY(!f.program.dm().UnsavedChanges);
        f.dialogs.clear();
        f.dialogs.answerNext(ui::Button::Yes);
        // Two messages means the save was refused and the window stays. One message means the
        // order was stored.
        const bool refused = messages.size() > 1;
        QCOMPARE(f.window->close(), !refused);
        QCOMPARE(f.dialogs.texts(), messages);
        const bool stored = messages.size() == 1;
        QCOMPARE(f.stored("select count(*) from xsd_zb"), stored ? QStringLiteral("1.00") : QStringLiteral("0.00"));  // stored() shows numbers with two places
        QCOMPARE(f.stored("select count(*) from xsd_mx"), stored ? QStringLiteral("1.00") : QStringLiteral("0.00"));
        // After a refusal, the typed customer name is still in its box.
        if (refused)
            QCOMPARE(f.window->KHMC->text(), customer);
    }

    // "新增[&A]" over a new order without lines: Yes is refused as the save button would
    // refuse it, nothing is stored and the order stays on screen.
    void newOrderOverAnOrderWithoutLines() {
        Fixture f;
        // newOrder without a name types 张三, as the check below shows.
        const QString number = f.newOrder();
        f.dialogs.clear();
        f.dialogs.answerNext(ui::Button::Yes);
        Fixture::click(f.window->SpeedButton2);
        // Yes on a new order without lines is refused with kChooseProducts, and the order stays on
        // screen.
        QCOMPARE(f.dialogs.texts(), (QStringList{QStringLiteral("当前还没有保存，是否现在保存？"), texts::kChooseProducts}));
        QCOMPARE(f.stored("select count(*) from xsd_zb"), QStringLiteral("0.00"));
        QCOMPARE(f.window->Edit_id->text(), number);
        QCOMPARE(f.window->KHMC->text(), QStringLiteral("张三"));
    }

    // "新增[&A]", or another number typed into the number box, while the open order has
    // changes: the closing question first. Yes stores them, No lets them go, Cancel keeps
    // the order on screen with its number.
    void leavingAnOrderWithChangesAsksFirst_data() {
        QTest::addColumn<bool>("byNumber");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("storedCustomer");
        QTest::addColumn<bool>("stays");
        // Builds six rows: each answer once for the new-order button and once for a changed
        // number.
        for (const bool byNumber : {false, true}) {
            const char* how = byNumber ? "number typed" : "new order";
            QTest::addRow("%s, yes", how) << byNumber << int(ui::Button::Yes) << "张三" << false;
            QTest::addRow("%s, no", how) << byNumber << int(ui::Button::No) << "null" << false;
            QTest::addRow("%s, cancel", how) << byNumber << int(ui::Button::Cancel) << "null" << true;
        }
    }
    void leavingAnOrderWithChangesAsksFirst() {
        QFETCH(bool, byNumber);
        QFETCH(int, answer);
        QFETCH(QString, storedCustomer);
        QFETCH(bool, stays);
        Fixture f;
        const QString number = f.newOrder();
        f.addLineByCode("01");
        f.dialogs.clear();
        f.dialogs.answerNext(ui::Button(answer));
        if (byNumber) {
            f.window->Edit_id->setFocus();
            // Deleting the last character of the number box asks for another order, which raises
            // the same question.
            f.window->Edit_id->end(false);
            QTest::keyClick(f.window->Edit_id, Qt::Key_Backspace);
        } else {
            Fixture::click(f.window->SpeedButton2);
        }
        QCOMPARE(f.dialogs.texts().value(0), QStringLiteral("当前还没有保存，是否现在保存？"));
        // Yes stores the customer under the old number. No and Cancel store nothing, so the query
        // reads null.
        QCOMPARE(f.stored(QStringLiteral("select khmc from xsd_zb where id='%1'").arg(number)), storedCustomer);
        if (stays) {
            QCOMPARE(f.window->Edit_id->text(), number);
            QCOMPARE(f.window->KHMC->text(), QStringLiteral("张三"));
            QCOMPARE(f.lineCodes(), QStringList{"01"});
        } else {
            // When the order was left, the window now holds another order, whose number is in the
            // box, with an empty name and no lines.
            QCOMPARE(f.order().orderNumber(), f.window->Edit_id->text());
            QCOMPARE(f.window->KHMC->text(), QString());  // the next order, fresh
            QVERIFY(f.lineCodes().isEmpty());
        }
        // A stored order merely opened has nothing to lose: no question.
        f.dialogs.clear();
        if (!stays) {
            // Reopening the stored order and pressing new must not ask, because nothing has
            // changed since it was loaded.
            f.window->openOrder(number);
            Fixture::click(f.window->SpeedButton2);
            QVERIFY(f.dialogs.messages().isEmpty());
        }
    }

    // A confirm that stops after the payment was typed (no customer, no lines, a failed
    // ticket or report print, a failing write) leaves the order as it was: the money boxes
    // and stage buttons as before, the payment still in 收款; the next 保存 stores no payment
    // of the stage and no stage. 礼服: deposit 200, rent 50 a day, one day: 250 receivable.
    void refusedConfirmLeavesTheOrderAsItWas_data() {
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("stop");
        // Stored columns after 保存, in order: the stage flag, the stage payment, SSJE and WFJE. For
        // example, reserve without a customer stores null, null, 0.00 and 250.00 receivable.
        QTest::addColumn<QString>("stored");  // stage flag|stage payment|SSJE|WFJE after 保存
        QTest::newRow("reserve, no customer") << "预约审核" << "no customer" << "null|null|0.00|250.00";
        QTest::newRow("reserve, no lines") << "预约审核" << "no lines" << "null|null|0.00|0.00";
        QTest::newRow("reserve, failing write") << "预约审核" << "failing write" << "null|null|0.00|250.00";
        QTest::newRow("rent, no customer") << "出租审核" << "no customer" << "F|null|0.00|250.00";
        QTest::newRow("rent, no lines") << "出租审核" << "no lines" << "F|null|0.00|0.00";
        QTest::newRow("rent, ticket print fails") << "出租审核" << "ticket print fails" << "F|null|0.00|250.00";
        QTest::newRow("rent, report print fails") << "出租审核" << "report print fails" << "F|null|0.00|250.00";
        QTest::newRow("rent, failing write") << "出租审核" << "failing write" << "F|null|0.00|250.00";
        // For the return row, the rental is already confirmed: SSJE is 250 and nothing is unpaid.
        QTest::newRow("return, failing write") << "归还审核" << "failing write" << "null|null|250.00|0.00";
    }
    void refusedConfirmLeavesTheOrderAsItWas() {
        QFETCH(QString, confirm);
        QFETCH(QString, stop);
        QFETCH(QString, stored);
        Fixture f;
        f.newOrder(stop == "no customer" ? QString() : QStringLiteral("张三"));
        if (stop != "no lines")
            f.addLineByCode("01");
        // To test the return, the order is first rented without printing, with 250 paid, so 01
        // stands at 9/1.
        if (confirm == "归还审核") {
            f.window->CheckBox2->setChecked(false);
            Fixture::typeInto(f.window->Edit1, "250");
            Fixture::click(f.window->BitBtn_sh);
            QCOMPARE(f.dialogs.lastText(), texts::kRented);
        }
        // With CheckBox2 ticked, the rental prints before it is confirmed, so a print failure can
        // stop the rental.
        f.window->CheckBox2->setChecked(true);  // prints before the rental is confirmed
        if (stop == "ticket print fails")
            f.program.dm().settings().setText("xsd", "port", f.portDir.filePath("no/such/port"));
        if (stop == "report print fails") {
            // Without the ticket format, the report format xsd.frf is printed; removing it makes
            // that print fail.
            f.window->CheckBox_XP->setChecked(false);
            QFile::remove(f.program.path("PrintFormat/xsd.frf"));
            QVERIFY(!QFile::exists(f.program.path("PrintFormat/xsd.frf")));
        }
        if (stop == "failing write")
            f.program.connection().executeNative(
                "CREATE TRIGGER stop_stage BEFORE UPDATE ON XSD_ZB WHEN coalesce(new.yysh,'F')<>coalesce(old.yysh,'F') "
                "OR coalesce(new.sh,'F')<>coalesce(old.sh,'F') OR coalesce(new.qx,'F')<>coalesce(old.qx,'F') "
                "BEGIN SELECT RAISE(ABORT,'disk I/O error'); END");
        // Joins the six money boxes and the stage buttons into one string, so before and after can
        // be compared in one check.
        const auto shown = [&] {
            QStringList boxes;
            for (QLineEdit* box : {f.window->YS, f.window->YYSK, f.window->SS, f.window->QXSK, f.window->DB_SSJE,
                                   f.window->DB_WFJE})
                boxes << box->text();
            return boxes.join('|') + ' ' + f.stageButtons();
        };
        const QString before = shown();
        QPushButton* button = confirm == "预约审核" ? f.window->BitBtn_YY
                              : confirm == "出租审核" ? f.window->BitBtn_sh
                                                      : f.window->BitBtn_qx;
        f.dialogs.clear();
        f.window->Edit1->clear();
        // 700 is typed into the payment box right before the stage button.
        Fixture::typeInto(f.window->Edit1, "700");
        Fixture::click(button);
        QVERIFY(!f.dialogs.messages().isEmpty());
        QStringList successes{texts::kReserved, texts::kRented, texts::kReturned};
        // In the print rows, even the printed message must not appear.
        if (stop.contains("print"))
            successes << texts::kPrinted;
        for (const QString& success : successes)
            QVERIFY2(!f.dialogs.texts().contains(success), qPrintable(f.dialogs.texts().join(" / ")));
        // The refused confirm changed no money box and no stage button, and 700 stays in 收款.
        QCOMPARE(shown(), before);
        QCOMPARE(f.window->Edit1->text(), QStringLiteral("700"));

        Fixture::click(f.window->SpeedButton1);
        const char* flag = confirm == "预约审核" ? "yysh" : confirm == "出租审核" ? "sh" : "qx";
        const char* payment = confirm == "预约审核" ? "yysk" : confirm == "出租审核" ? "ss" : "qxsk";
        QCOMPARE(QStringList({f.header(flag), f.header(payment), f.header("ssje"), f.header("wfje")}).join('|'), stored);
        // Only in the return row does product 01 stay rented out at 9/1; the other rows never
        // rented it.
        QCOMPARE(f.stock("01"), confirm == "归还审核" ? QStringLiteral("9.00/1.00") : QStringLiteral("10.00/0.00"));
        QCOMPARE(shown(), before);
    }

    // The quantity cell: letters are refused as they are typed, an emptied, negative or 0
    // quantity by the save, and nothing is stored.
    void quantityCellTakesOnlyAQuantity() {
        Fixture f;
        f.newOrder();
        f.addLineByCode("01");
        f.dialogs.clear();
        // Letters are refused while typing: a message appears and the quantity stays 1.
        f.typeIntoCell(0, "SL", "abc");
        QCOMPARE(f.line(0, "SL"), QStringLiteral("1"));
        QVERIFY(!f.dialogs.texts().isEmpty());
        // An empty, a negative and a zero quantity are each accepted by the cell, but the save
        // refuses them with kQuantityInvalid and stores no header.
        for (const QString& quantity : {QString(), QStringLiteral("-2"), QStringLiteral("0")}) {
            QLineEdit* editor = f.openCell(0, "SL");
            QVERIFY(editor);
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_Delete);
            Fixture::typeKeys(editor, quantity);
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            f.dialogs.clear();
            Fixture::click(f.window->SpeedButton1);
            QCOMPARE(f.dialogs.texts(), QStringList{texts::kQuantityInvalid});
            QCOMPARE(f.stored("select count(*) from xsd_zb"), QStringLiteral("0.00"));
        }
        // A valid quantity of 2 then saves, and it is stored as 2.00.
        f.typeIntoCell(0, "SL", "2");
        Fixture::click(f.window->SpeedButton1);
        QCOMPARE(f.dialogs.lastText(), texts::kSaved);
        QCOMPARE(f.stored("select sl from xsd_mx"), QStringLiteral("2.00"));
    }

    // Opening an existing order by its number, as the query windows do; closing at once asks.
    void openingAnOrderByNumber() {
        QString number;
        Fixture f;
        number = f.newOrder(QStringLiteral("李四"));
        f.addLineByCode("02");
        Fixture::click(f.window->SpeedButton1);
        // The number box is emptied before the window is deleted, and UnsavedChanges is reset, so
        // the new window starts without a pending change.
        f.window->Edit_id->clear();
        delete f.window.data();

        f.program.dm().UnsavedChanges = false;
        f.window = orders::Txsd::create(f.program.dm());
        f.window->show();
        f.window->openOrder(number);
        QCOMPARE(f.window->KHMC->text(), QStringLiteral("李四"));
        QCOMPARE(f.lineCodes(), QStringList{"02"});
        // The reopened order shows its customer, line and the new-order stage buttons.
        QCOMPARE(f.stageButtons(), QStringLiteral("101000"));
        f.dialogs.clear();
        f.dialogs.answerNext(ui::Button::No);
        QVERIFY(f.window->close());
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("当前还没有保存，是否现在保存？")});
    }

    // Delete of an entered order: no question, the window empties.
    void deletingAnOrder() {
        Fixture f;
        f.newOrder();
        f.addLineByCode("01");
        Fixture::click(f.window->SpeedButton1);
        f.dialogs.clear();
        Fixture::click(f.window->SpeedButton3);
        // Delete asks nothing: one kDeleted message, an empty window, and both tables emptied.
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kDeleted});
        QCOMPARE(f.window->Edit_id->text(), QString());
        QCOMPARE(f.window->KHMC->text(), QString());
        QCOMPARE(f.stageButtons(), QStringLiteral("000000"));
        QCOMPARE(f.program.scalar("select count(*) from xsd_zb").toInt(), 0);
        QCOMPARE(f.program.scalar("select count(*) from xsd_mx").toInt(), 0);
    }

    // The ticket through the window to a file port, byte for byte: a Chinese name cut
    // inside a character gets a blank for the half character.
    void ticketReachesThePort() {
        Fixture f;
        const QString number = f.newOrder();
        f.addLineByCode("05");
        f.typeIntoCell(0, "SL", "2");
        f.addLineByCode("02");
        Fixture::click(f.window->SpeedButton6);
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kPrinted});
        // The ticket is: the two bytes 1C 26, then No., the number and CRLF; per line a 10-byte
        // GBK name field and the quantity right-aligned in 4 characters; and the two bytes 1C 2E
        // at the end. 相机 fills 4 bytes and is padded with 6 blanks.
        const QByteArray expected = QByteArray("\x1C\x26") + "No." + number.toLatin1() + "\r\n"
                                    + gbk("婚纱礼服A") + " " + "   2" + "\r\n"
                                    + gbk("相机") + "      " + "   1" + "\r\n" + QByteArray("\x1C\x2E");
        QCOMPARE(f.portBytes(), expected);
        QCOMPARE(f.header("KHMC"), QStringLiteral("张三"));  // the print command saved first
    }

    void unwritablePortIsReported() {
        Fixture f;
        // The port is set to a file in a missing folder, so the print fails with one message
        // naming the path.
        f.program.dm().settings().setText("xsd", "port", f.portDir.filePath("no/such/folder/lp0"));
        f.newOrder();
        f.addLineByCode("01");
        Fixture::click(f.window->SpeedButton6);
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY(f.dialogs.lastText().contains("no/such/folder/lp0"));
        QVERIFY(!f.dialogs.texts().contains(texts::kPrinted));
    }

    // Without the template the ticket option unticks itself with a warning, at creation too.
    void ticketOptionNeedsItsTemplate() {
        // The template is missing when the window is created, so the warning already shows then,
        // captioned 提示：, and only CheckBox_XP is unticked.
        Fixture f(Fixture::Template::Missing);
        const QString path = f.program.path("PrintFormat/xpjhl.piv");
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("打印格式文件") + path + QStringLiteral("不存在！")});
        QCOMPARE(f.dialogs.messages().first().caption, QStringLiteral("提示："));
        QCOMPARE(f.dialogs.messages().first().icon, ui::Icon::Warning);
        QVERIFY(!f.window->CheckBox_XP->isChecked());
        QVERIFY(f.window->CheckBox1->isChecked());
        QVERIFY(f.window->CheckBox2->isChecked());

        // Once a template file exists, ticking the option again keeps it ticked without any
        // message.
        f.writeTicketTemplate("[Title]\nCount=0\n");
        f.dialogs.clear();
        f.window->CheckBox_XP->setChecked(true);
        QVERIFY(f.window->CheckBox_XP->isChecked());
        QCOMPARE(f.dialogs.texts(), QStringList{});
    }

    // The remark keeps the 50 characters of its column; a product's longer name and
    // unit are cut to the 50 characters of the line's columns.
    void textsFitTheirColumns() {
        Fixture f;
        // Product 06 gets a 60-character name and a 55-character unit, both longer than the line's
        // columns.
        f.program.addProduct("06", QString(60, QChar(0x540D)), 5, 0, 9);
        f.program.execute(QStringLiteral("update bm_sp set dw='%1' where bm='06'").arg(QString(55, 'u')));
        f.newOrder();
        Fixture::typeInto(f.window->DBMemo1, QString(60, 'r'));
        // Typing 60 characters into the remark keeps only 50.
        QCOMPARE(f.window->DBMemo1->toPlainText(), QString(50, 'r'));
        f.addLineByCode("06");
        QCOMPARE(f.line(0, "SPMC"), QString(50, QChar(0x540D)));
        QCOMPARE(f.line(0, "DW"), QString(50, 'u'));
        Fixture::click(f.window->SpeedButton1);
        QCOMPARE(f.dialogs.texts(), QStringList{texts::kSaved});
        QCOMPARE(f.header("BZ"), QString(50, 'r'));
    }

    // A click on a line shows its product's picture; a double click opens the picture window.
    void picturePreviewAndPictureWindow() {
        Fixture f;
        const QString picture = f.portDir.filePath("dress.png");
        // A 40 × 30 blue image is saved as product 01's picture; product 02 has none.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(picture));
        f.program.execute(QStringLiteral("update bm_sp set tp='%1' where bm='01'").arg(picture));
        f.newOrder();
        f.addLineByCode("01");
        f.addLineByCode("02");

        f.window->CheckBox3->setChecked(true);
        // Ticking CheckBox3 shows the preview panel.
        QVERIFY(f.window->Panel5->isVisible());
        orders::OrderGrid* grid = f.window->DBGridEh1;
        const auto clickRow = [&](int row) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(f.model()->index(row, 0)).center());
        };
        // A click on a row selects it and shows its product's picture. Row 1 (02, no picture)
        // empties the view.
        clickRow(0);
        QVERIFY(!f.window->Image1->isEmpty());
        clickRow(1);
        QVERIFY(f.window->Image1->isEmpty());
        f.window->CheckBox3->setChecked(false);
        QVERIFY(!f.window->Panel5->isVisible());

        // A double click opens the shared picture window on product 01, even with the preview off.
        doubleClickRow(grid, 0);
        masterdata::TBM_TP& pictures = masterdata::TBM_TP::instance(f.program.dm());
        QVERIFY(pictures.isVisible());
        QCOMPARE(pictures.PictureProductCode, QStringLiteral("01"));
        pictures.hide();
    }
};

// QTEST_MAIN supplies main() and runs every private slot of TestOrderWindow.
QTEST_MAIN(TestOrderWindow)
#include "test_orderwindow.moc"
