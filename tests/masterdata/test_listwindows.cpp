/*
 * Tests the categories window TBM_SPLB over BM_SPLB and the employees window TBM_YG over BM_YG
 * through their common base ListForm. It covers captions and columns, the navigator's insert and
 * delete, the mark raised by unsaved changes, saving, and the question asked on closing, plus the
 * employee rules for codes, roles and passwords. init seeds three categories and two employees
 * beside the fixture's employee 001. openWindow picks the window and points query_ at its dataset,
 * which column, setCell and the checks read. Cells change through the grid's DatasetModel,
 * navigator buttons are found by object name, and ScriptedDialogs records each message and answers
 * questions from its script.
 */
#include "core/Passwords.h"
#include "core/Roles.h"
#include "dataset/DatasetModel.h"
#include "ui/DBNavigator.h"
#include "ui/DataGrid.h"
#include "ui/ListSaving.h"
#include "masterdata/CategoriesWindow.h"
#include "masterdata/EmployeesWindow.h"
#include "masterdata/ResetPasswordDialog.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QtTest>

using masterdata::ListForm;
using ui::Button;

// The categories and employees windows: the same list rules over BM_SPLB and BM_YG.
class TestListWindows : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and data row. The categories go in as 02, 01, 03. Employee
    // 003 gets login ww and password 123; employee 002 gets login ls and no password.
    void init();
    void cleanup();

    void showsTheTableUnderItsCaptions_data();
    void showsTheTableUnderItsCaptions();
    void insertAppendsAndRaisesTheMark_data();
    void insertAppendsAndRaisesTheMark();
    void editingAndDeletingRaiseTheMark_data();
    void editingAndDeletingRaiseTheMark();
    void saveWritesInOneGoOrReportsADuplicate_data();
    void saveWritesInOneGoOrReportsADuplicate();
    void closingQuestion_data();
    void closingQuestion();
    void deletingANewRowDropsIt();
    void enterInTheGridMovesToTheNextCell();
    void employeesKeepTheirPasswordAndMayShareALogin();
    void categoryWithProductsCanBeDeleted();
    void employeeCodeMustNumberOrders_data();
    void employeeCodeMustNumberOrders();
    void roleIsChosenFromTheTwoRoles();
    void lastAdminKeepsTheRole();
    void resetPassword_data();
    void resetPassword();

private:
    // "SPLB" opens the categories window, and any other text opens the employees window. query_ is
    // set before window_ deletes the previous window, so it always points into the window just
    // opened.
    ListForm& openWindow(const QString& which);
    // Returns the text of one field for every record, in dataset order, which is the order the
    // grid shows.
    QStringList column(const QString& name) const;
    // Goes through the model's setData, the same path a grid edit takes; the check fails when the
    // model refuses the value.
    void setCell(int row, const QString& column, const QVariant& value);
    // Looks the button up by its object name, such as "nbInsert", and fails when the navigator has
    // no button by that name.
    void clickNavigator(const char* button);

    std::unique_ptr<ProgramFixture> fixture_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<ListForm> window_;
    // Points into the dataset of the window held by window_, so it is only valid while that window
    // lives.
    dataset::Dataset* query_ = nullptr;
};

void TestListWindows::init() {
    fixture_ = std::make_unique<ProgramFixture>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    for (const char* category : {"02", "01", "03"})  // the categories list keeps the table's order
        fixture_->execute(QStringLiteral("insert into BM_SPLB(BM,MC) values ('%1','类%1')").arg(category));
    fixture_->addEmployee("003", "王五", "ww", "123");
    fixture_->addEmployee("002", "李四", "ls");
}

void TestListWindows::cleanup() {
    window_.reset();
    dialogs_.reset();
    fixture_.reset();
}

ListForm& TestListWindows::openWindow(const QString& which) {
    if (which == "SPLB") {
        auto* categories = new masterdata::TBM_SPLB(fixture_->dm());
        query_ = &categories->Query_SPLB;
        window_.reset(categories);
    } else {
        auto* employees = new masterdata::TBM_YG(fixture_->dm());
        query_ = &employees->Query_YG;
        window_.reset(employees);
    }
    window_->show();
    return *window_;
}

QStringList TestListWindows::column(const QString& name) const {
    QStringList values;
    for (int row = 0; row < query_->recordCount(); ++row)
        values << query_->record(row).text(name);
    return values;
}

void TestListWindows::setCell(int row, const QString& column, const QVariant& value) {
    dataset::DatasetModel* model = window_->DBGridEh1->datasetModel();
    QVERIFY(model->setData(model->index(row, model->modelColumn(column)), value));
}

void TestListWindows::clickNavigator(const char* button) {
    auto* found = window_->DBNavigator1->findChild<QToolButton*>(QLatin1String(button));
    QVERIFY(found);
    found->click();
}

// Employees show nine captions and list their codes sorted 001, 002, 003, while categories keep
// the insertion order 02, 01, 03.
void TestListWindows::showsTheTableUnderItsCaptions_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("categories") << "SPLB" << "商品类别" << QStringList({"编码", "名称"})
                                << QStringList({"02", "01", "03"});
    QTest::newRow("employees") << "YG" << "员工资料"
                               << QStringList({"编码", "姓名", "登录名称", "角色", "电话", "地址", "生日", "生日备注", "备注"})
                               << QStringList({"001", "002", "003"});
}

void TestListWindows::showsTheTableUnderItsCaptions() {
    QFETCH(QString, which);
    QFETCH(QString, caption);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, codes);
    ListForm& window = openWindow(which);
    QCOMPARE(window.windowTitle(), caption);
    dataset::DatasetModel* model = window.DBGridEh1->datasetModel();
    QStringList shown;
    for (int c = 0; c < model->columnCount(); ++c)
        shown << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shown, headers);
    QCOMPARE(column("BM"), codes);
    QStringList buttons;
    for (const QToolButton* button : window.DBNavigator1->findChildren<QToolButton*>())
        buttons << button->objectName();
    // The navigator carries only the insert and delete buttons.
    QCOMPARE(buttons, QStringList({"nbInsert", "nbDelete"}));
    QCOMPARE(window.SpeedButton1->text(), QString("保存[&S]"));
    QCOMPARE(window.SpeedButton5->text(), QString("退出[&E]"));
    // A window just opened has no unsaved changes, so the mark is down.
    QVERIFY(!window.isMarked());
}

void TestListWindows::insertAppendsAndRaisesTheMark_data() {
    QTest::addColumn<QString>("which");
    QTest::newRow("categories") << "SPLB";
    QTest::newRow("employees") << "YG";
}

// Insert appends, it does not insert before the current row. Even with the first row current, the
// new empty row gets index 3, after the three existing ones.
void TestListWindows::insertAppendsAndRaisesTheMark() {
    QFETCH(QString, which);
    ListForm& window = openWindow(which);
    query_->first();
    clickNavigator("nbInsert");
    QCOMPARE(query_->state(), dataset::Dataset::State::Insert);
    QCOMPARE(query_->row(), 3);
    QVERIFY(query_->field("BM").isNull());
    QVERIFY(query_->field("MC").isNull());
    QVERIFY(window.isMarked());
}

void TestListWindows::editingAndDeletingRaiseTheMark_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("deleting");
    QTest::newRow("categories, edit") << "SPLB" << false;
    QTest::newRow("categories, delete") << "SPLB" << true;
    QTest::newRow("employees, edit") << "YG" << false;
    QTest::newRow("employees, delete") << "YG" << true;
}

// Delete takes effect in the table at once and asks nothing, yet it still raises the mark, which
// the next save lowers. The edit branch renames row 1, and the final count finds that name once;
// the delete branch finds it zero times.
void TestListWindows::editingAndDeletingRaiseTheMark() {
    QFETCH(QString, which);
    QFETCH(bool, deleting);
    ListForm& window = openWindow(which);
    const QString table = which == "SPLB" ? "BM_SPLB" : "BM_YG";
    if (deleting) {
        QVERIFY(query_->moveTo(1));
        clickNavigator("nbDelete");
        QVERIFY(dialogs_->messages().isEmpty());
        QCOMPARE(fixture_->scalar("select count(*) from " + table).toInt(), 2);  // removed at once
    } else {
        setCell(1, "MC", "新名");
    }
    QVERIFY(window.isMarked());
    window.SpeedButton1->click();
    QCOMPARE(dialogs_->lastText(), QString("保存成功！"));
    QVERIFY(!window.isMarked());
    QCOMPARE(fixture_->scalar("select count(*) from " + table + " where MC='新名'").toInt(), deleting ? 0 : 1);
}

// The duplicate codes 01 and 002 are already in the seeded tables.
void TestListWindows::saveWritesInOneGoOrReportsADuplicate_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("saved");
    QTest::newRow("categories, new code") << "SPLB" << "04" << true;
    QTest::newRow("categories, duplicate") << "SPLB" << "01" << false;
    QTest::newRow("employees, new code") << "YG" << "004" << true;
    QTest::newRow("employees, duplicate") << "YG" << "002" << false;
}

// The appended row is index 3. A refused save shows the save-failed text with a warning icon,
// keeps the mark and writes nothing. Whether it succeeds or fails, no transaction is left open
// afterwards.
void TestListWindows::saveWritesInOneGoOrReportsADuplicate() {
    QFETCH(QString, which);
    QFETCH(QString, code);
    QFETCH(bool, saved);
    ListForm& window = openWindow(which);
    const QString table = which == "SPLB" ? "BM_SPLB" : "BM_YG";
    clickNavigator("nbInsert");
    setCell(3, "BM", code);
    setCell(3, "MC", "新行");
    window.SpeedButton1->click();
    const ui::MessageRequest& box = dialogs_->messages().last();
    QCOMPARE(box.text, saved ? QString("保存成功！") : ui::kSaveFailedText);
    QCOMPARE(box.icon, saved ? ui::Icon::None : ui::Icon::Warning);
    QCOMPARE(box.caption, QString("提示"));
    QCOMPARE(window.isMarked(), !saved);
    QCOMPARE(fixture_->scalar("select count(*) from " + table + " where MC='新行'").toInt(), saved ? 1 : 0);
    QVERIFY(!fixture_->connection().inTransaction());
}

// Worked cases: Yes with the new code 09 saves and closes, giving 4 rows and the question as the
// only message. Yes with the duplicate code 02 fails the save, shows a second message, keeps the
// window open and leaves 3 rows. No closes without saving, and Cancel keeps the window. Employees
// have no Cancel row.
void TestListWindows::closingQuestion_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<ui::Button>("answer");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("rowsStored");
    QTest::addColumn<int>("messages");
    QTest::newRow("categories, Yes") << "SPLB" << Button::Yes << "09" << true << 4 << 1;
    QTest::newRow("categories, No") << "SPLB" << Button::No << "09" << true << 3 << 1;
    QTest::newRow("categories, Cancel") << "SPLB" << Button::Cancel << "09" << false << 3 << 1;
    QTest::newRow("categories, Yes failing") << "SPLB" << Button::Yes << "02" << false << 3 << 2;
    QTest::newRow("employees, Yes") << "YG" << Button::Yes << "009" << true << 4 << 1;
    QTest::newRow("employees, No") << "YG" << Button::No << "009" << true << 3 << 1;
    QTest::newRow("employees, Yes failing") << "YG" << Button::Yes << "001" << false << 3 << 2;
}

void TestListWindows::closingQuestion() {
    QFETCH(QString, which);
    QFETCH(ui::Button, answer);
    QFETCH(QString, code);
    QFETCH(bool, closed);
    QFETCH(int, rowsStored);
    QFETCH(int, messages);
    ListForm& window = openWindow(which);
    clickNavigator("nbInsert");
    setCell(3, "BM", code);
    // The answer is scripted before close() asks the question.
    dialogs_->answerNext(answer);
    QCOMPARE(window.close(), closed);
    QCOMPARE(dialogs_->messages().size(), messages);
    // Whatever follows, the first message is always the save question.
    QCOMPARE(dialogs_->messages().first().text, ui::kSaveQuestion);
    const QString table = which == "SPLB" ? "BM_SPLB" : "BM_YG";
    QCOMPARE(fixture_->scalar("select count(*) from " + table).toInt(), rowsStored);
    if (!closed) {
        QCOMPARE(query_->field("BM").asString(), code);  // the edits stay
        QVERIFY(window.isMarked());
    }
}

// Deleting a row that was inserted but never saved only discards it. The dataset returns to
// Browse, and the dataset, the table and the grid model all keep 3 rows.
void TestListWindows::deletingANewRowDropsIt() {
    ListForm& window = openWindow("SPLB");
    clickNavigator("nbInsert");
    setCell(3, "BM", "09");
    clickNavigator("nbDelete");
    QCOMPARE(query_->recordCount(), 3);
    QCOMPARE(query_->state(), dataset::Dataset::State::Browse);
    QCOMPARE(fixture_->scalar("select count(*) from BM_SPLB").toInt(), 3);
    QCOMPARE(window.DBGridEh1->model()->rowCount(), 3);
}

// The active window is needed for the focus checks that follow.
void TestListWindows::enterInTheGridMovesToTheNextCell() {
    ListForm& window = openWindow("SPLB");
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ui::DataGrid* grid = window.DBGridEh1;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // Column 1 is the last category column, so Return from row 0 wraps to the first cell of row 1.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, 0));  // past the last cell of the row
    QTest::keyClick(grid, Qt::Key_0);  // typing opens the cell editor
    QWidget* editor = QApplication::focusWidget();
    // The editor is a child widget inside the grid, not the grid itself.
    QVERIFY(editor && editor != grid && grid->isAncestorOf(editor));
    // The first key typed, 0, is kept, so the cell becomes "07".
    QTest::keyClick(editor, Qt::Key_7);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), grid);  // the delegate closes its editor from the event loop
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, 1));
    QCOMPARE(query_->record(1).text("BM"), QString("07"));
    QVERIFY(window.isMarked());
}

// MM and MMSL have no grid column (-1), so the grid never shows or overwrites them. Saving other
// fields of 003 leaves its hash as it was, still matching 123. Giving 003 the login ls shows that
// two employees may share one.
void TestListWindows::employeesKeepTheirPasswordAndMayShareALogin() {
    openWindow("YG");
    QCOMPARE(window_->DBGridEh1->datasetModel()->modelColumn("MM"), -1);
    QCOMPARE(window_->DBGridEh1->datasetModel()->modelColumn("MMSL"), -1);
    const QString hash = fixture_->scalar("select MMSL from BM_YG where BM='003'").toString();
    setCell(2, "MC", "王五五");
    setCell(2, "DLMC", "ls");
    window_->SpeedButton1->click();
    QCOMPARE(fixture_->scalar("select MMSL from BM_YG where BM='003'").toString(), hash);
    QVERIFY(core::passwordMatches(hash, "123"));
    QCOMPARE(fixture_->scalar("select count(*) from BM_YG where DLMC='ls'").toInt(), 2);
    QCOMPARE(dialogs_->lastText(), QString("保存成功！"));
}

// A category used by a product is deleted without a question, and the product keeps its LB value
// "01".
void TestListWindows::categoryWithProductsCanBeDeleted() {
    fixture_->addProduct("P1", "婚纱", 1, 1, 1, 0, "01");
    openWindow("SPLB");
    QVERIFY(query_->locate("BM", "01"));
    clickNavigator("nbDelete");
    QCOMPARE(fixture_->scalar("select count(*) from BM_SPLB where BM='01'").toInt(), 0);
    QCOMPARE(fixture_->scalar("select LB from BM_SP where BM='P1'").toString(), QString("01"));
}

// The employee code goes into the number of every order the employee writes: a code
// that cannot is refused when the row is saved, new or edited, and nothing is stored.
void TestListWindows::employeeCodeMustNumberOrders_data() {
    // Each code is tried both on a new row and on an existing one. A code needs one to three
    // characters, so ABCD and the empty text are refused, while A01 and a single Chinese character
    // are accepted.
    QTest::addColumn<bool>("newRow");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("stored");
    for (const bool added : {true, false}) {
        const char* how = added ? "new" : "edited";
        QTest::addRow("%s, four letters", how) << added << "ABCD" << false;
        QTest::addRow("%s, empty", how) << added << "" << false;
        QTest::addRow("%s, three characters", how) << added << "A01" << true;
        QTest::addRow("%s, one Chinese character", how) << added << "王" << true;
    }
}

// A new row gets a name before its code. An edit changes employee 003. When the code is refused,
// the table still has 3 rows, including 003 under its old code.
void TestListWindows::employeeCodeMustNumberOrders() {
    QFETCH(bool, newRow);
    QFETCH(QString, code);
    QFETCH(bool, stored);
    openWindow("YG");
    if (newRow) {
        clickNavigator("nbInsert");
        setCell(query_->row(), "MC", "赵六");
    } else {
        QVERIFY(query_->locate("BM", "003"));
    }
    setCell(query_->row(), "BM", code);
    window_->SpeedButton1->click();
    const int withCode = fixture_->scalar(QStringLiteral("select count(*) from BM_YG where BM='%1'").arg(code)).toInt();
    if (stored) {
        QCOMPARE(dialogs_->lastText(), QString("保存成功！"));
        QCOMPARE(withCode, 1);
        return;
    }
    QVERIFY2(dialogs_->lastText().contains("员工编码必须是一到三个字符"), qPrintable(dialogs_->lastText()));
    QCOMPARE(withCode, 0);
    QCOMPARE(fixture_->scalar("select count(*) from BM_YG").toInt(), 3);
    QCOMPARE(fixture_->scalar("select count(*) from BM_YG where BM='003'").toInt(), 1);
}

// The JS column's delegate builds a combo box holding exactly the clerk role and then the admin
// role. The test created the editor itself, so it deletes it.
void TestListWindows::roleIsChosenFromTheTwoRoles() {
    openWindow("YG");
    const int column = window_->DBGridEh1->datasetModel()->modelColumn("JS");
    QVERIFY(column >= 0);
    QWidget* editor = window_->DBGridEh1->itemDelegateForColumn(column)->createEditor(
        window_->DBGridEh1->viewport(), QStyleOptionViewItem(), window_->DBGridEh1->model()->index(0, column));
    auto* choices = qobject_cast<QComboBox*>(editor);
    QVERIFY(choices);
    QCOMPARE(choices->count(), 2);
    QCOMPARE(choices->itemText(0), core::kClerkRole);
    QCOMPARE(choices->itemText(1), core::kAdminRole);
    delete editor;
    // A new employee is a clerk; a typed role that is neither is refused.
    clickNavigator("nbInsert");
    // A new row starts as a clerk. A role set through setCell bypasses the combo box and is
    // refused at save, so 004 is never stored.
    QCOMPARE(query_->field("JS").asString(), core::kClerkRole);
    setCell(query_->row(), "BM", "004");
    setCell(query_->row(), "JS", "老板");
    window_->SpeedButton1->click();
    QVERIFY2(dialogs_->lastText().contains("角色必须是"), qPrintable(dialogs_->lastText()));
    QCOMPARE(fixture_->scalar("select count(*) from BM_YG where BM='004'").toInt(), 0);
}

// The account set always keeps an admin: the last one can neither become a clerk nor be
// deleted; once another employee is an admin, both are possible.
void TestListWindows::lastAdminKeepsTheRole() {
    // Employee 001 is the only admin here, so demoting it is refused at save and the stored role
    // stays admin.
    openWindow("YG");
    QVERIFY(query_->locate("BM", "001"));
    setCell(query_->row(), "JS", core::kClerkRole);
    window_->SpeedButton1->click();
    QVERIFY2(dialogs_->lastText().contains("最后一位管理员"), qPrintable(dialogs_->lastText()));
    QCOMPARE(fixture_->scalar("select JS from BM_YG where BM='001'").toString(), core::kAdminRole);
    // cancel drops the refused edit, so the delete attempt acts on 001 as stored, and that delete
    // is refused too.
    query_->cancel();
    QVERIFY(query_->locate("BM", "001"));
    clickNavigator("nbDelete");
    QVERIFY2(dialogs_->lastText().contains("最后一位管理员"), qPrintable(dialogs_->lastText()));
    QCOMPARE(fixture_->scalar("select count(*) from BM_YG where BM='001'").toInt(), 1);

    // 003 is promoted before 001 is demoted, and both edits are stored by one save. The log lists
    // them in that same order.
    QVERIFY(query_->locate("BM", "003"));
    setCell(query_->row(), "JS", core::kAdminRole);
    QVERIFY(query_->locate("BM", "001"));
    setCell(query_->row(), "JS", core::kClerkRole);
    window_->SpeedButton1->click();
    QCOMPARE(dialogs_->lastText(), QString("保存成功！"));
    QCOMPARE(fixture_->scalar("select JS from BM_YG where BM='001'").toString(), core::kClerkRole);
    QCOMPARE(fixture_->scalar("select JS from BM_YG where BM='003'").toString(), core::kAdminRole);
    // Both role changes are in the operation log; the refused ones are not.
    QCOMPARE(fixture_->scalar("select group_concat(DZ||' '||DX, ',') from (select * from GG_RZ order by rowid)").toString(),
             QString("修改角色 003,修改角色 001"));
}

// "重设密码": the admin's new password is stored as its hash, or none when left empty, and
// the employee must set an own one at the next login; two texts that differ store nothing.
void TestListWindows::resetPassword_data() {
    // Matching texts are stored, and two empty texts clear the password. Texts that differ store
    // nothing.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<bool>("stored");
    QTest::newRow("new password") << "temp1" << "temp1" << true;
    QTest::newRow("cleared") << "" << "" << true;
    QTest::newRow("repetition differs") << "temp1" << "temp2" << false;
}

// runNextModal answers the next modal dialog: it fills both boxes, clicks OK, and returns the
// dialog's result as the exec result. On a mismatch only the mismatch message appears, and MMSL
// and GGMM stay untouched. On success GGMM becomes T and one log entry "重设密码 003" is written.
void TestListWindows::resetPassword() {
    QFETCH(QString, typed);
    QFETCH(QString, repeated);
    QFETCH(bool, stored);
    openWindow("YG");
    QVERIFY(query_->locate("BM", "003"));
    const QString before = fixture_->scalar("select MMSL from BM_YG where BM='003'").toString();
    dialogs_->runNextModal([&](QDialog& dialog) {
        auto& reset = static_cast<masterdata::TResetPassword&>(dialog);
        reset.Edit_new->setText(typed);
        reset.Edit_repeat->setText(repeated);
        reset.BitBtn_ok->click();
        return reset.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    static_cast<masterdata::TBM_YG&>(*window_).SpeedButton_mm->click();
    // Exactly one modal dialog ran, identified by its class name.
    QCOMPARE(dialogs_->modalWindows(), QStringList{"TResetPassword"});
    const QVariant hash = fixture_->scalar("select MMSL from BM_YG where BM='003'");
    if (!stored) {
        QCOMPARE(dialogs_->texts(), QStringList{"新密码与验证密码不一致！"});
        QCOMPARE(hash.toString(), before);
        QVERIFY(fixture_->scalar("select GGMM from BM_YG where BM='003'").isNull());
        return;
    }
    QCOMPARE(dialogs_->messages().size(), 1);
    QCOMPARE(fixture_->scalar("select GGMM from BM_YG where BM='003'").toString(), QString("T"));
    QCOMPARE(fixture_->scalar("select DZ||' '||DX from GG_RZ").toString(), QString("重设密码 003"));
    // The guard is needed because every string contains the empty text. Otherwise neither log
    // column may hold the typed password in plain form.
    QVERIFY(typed.isEmpty() || !fixture_->scalar("select QZ||HZ from GG_RZ").toString().contains(typed));
    if (typed.isEmpty())
        QVERIFY(hash.isNull());
    else
        QVERIFY(core::passwordMatches(hash.toString(), typed));
    // Whatever was stored, the old password 123 no longer matches.
    QVERIFY(!core::passwordMatches(hash.toString(), "123"));
}

// QTEST_MAIN creates a full QApplication, which the windows, grids and key clicks need.
QTEST_MAIN(TestListWindows)
#include "test_listwindows.moc"
