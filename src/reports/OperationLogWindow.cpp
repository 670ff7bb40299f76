/*
 * Builds the statement for the operation log table GG_RZ and the TCZRZ window that shows it
 * through QueryWindow. logLayout names the columns and the search columns. The constructor adds
 * the date and combo filters, fills the operator list from the names found in the log, and starts
 * both dates at today. statement() turns the current inputs into operationLogStatement, whose
 * computed ID column decides whether a double click is passed on to the base window.
 */
#include "reports/OperationLogWindow.h"

#include "core/DataModule.h"
#include "dataset/DatasetModel.h"
#include "ui/DataGrid.h"
#include "sql/Query.h"
#include "text/DateText.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

namespace reports {
namespace {

// The actions whose object is an order.
const QStringList kOrderActions{QStringLiteral("预约审核"), QStringLiteral("取消预约"), QStringLiteral("出租审核"),
                                QStringLiteral("取消出租"), QStringLiteral("归还审核"), QStringLiteral("取消归还"),
                                QStringLiteral("删除单据")};

// The columns are listed in the statement's select order. ID is not a table column but the case
// expression built in operationLogStatement.
QueryLayout logLayout() {
    QueryLayout layout;
    layout.formName = "TCZRZ";
    layout.caption = "操作日志";
    layout.columns = {
        {"RQ", "时间"},   {"CZYMC", "操作员"}, {"CZYBM", "员工编码"}, {"JSJ", "电脑"}, {"DZ", "操作"},
        {"ID", "单号"},   {"DX", "对象"},      {"QZ", "之前"},        {"HZ", "之后"},
    };
    // Only these text columns are searched; the time, employee code and ID are not.
    layout.searchColumns = {"CZYMC", "DZ", "DX", "QZ", "HZ", "JSJ"};
    layout.hint = QStringLiteral("双击单据的操作可打开对应单据");
    return layout;
}

} // namespace

const QStringList& loggedActions() {
    // The order actions come first, so the action combo lists them right after 全部. The list is
    // built once, on the first call.
    static const QStringList actions = kOrderActions + QStringList{
        QStringLiteral("新增商品"), QStringLiteral("修改价格或库存"), QStringLiteral("新增员工"), QStringLiteral("修改角色"),
        QStringLiteral("修改员工资料"), QStringLiteral("重设密码"), QStringLiteral("SQL语句")};
    return actions;
}

QueryStatement operationLogStatement(const LogFilter& filter) {
    QStringList orderActions;
    // The dates are bound as short date text and compared as text with the first ten characters of
    // RQ.
    sql::Params params{{QStringLiteral("first"), text::shortDateText(filter.first)},
                       {QStringLiteral("last"), text::shortDateText(filter.last)}};
    // Each order action gets its own placeholder instead of being spliced into the text. The seven
    // actions give "(:o0,:o1,:o2,:o3,:o4,:o5,:o6)" inside the case expression.
    for (int i = 0; i < kOrderActions.size(); ++i) {
        orderActions << QStringLiteral(":o%1").arg(i);
        params.append({QStringLiteral("o%1").arg(i), kOrderActions[i]});
    }
    QString text = QStringLiteral(
                       "select RQ, CZYMC, CZYBM, JSJ, DZ, case when DZ in (%1) then DX else '' end as ID, DX, QZ, HZ "
                       "from GG_RZ where substr(RQ,1,10) between :first and :last")
                       .arg(orderActions.join(QLatin1Char(',')));
    // An empty choice or 全部 adds no condition, and the same rule holds for the action below.
    if (!filter.operatorName.isEmpty() && filter.operatorName != kAnyChoice) {
        text += QStringLiteral(" and CZYMC=:operator");
        params.append({QStringLiteral("operator"), filter.operatorName});
    }
    if (!filter.action.isEmpty() && filter.action != kAnyChoice) {
        text += QStringLiteral(" and DZ=:action");
        params.append({QStringLiteral("action"), filter.action});
    }
    // Within one RQ value, the higher rowid comes first.
    text += QStringLiteral(" order by RQ desc, rowid desc");
    return {text, params};
}

TCZRZ::TCZRZ(core::TDM_CS& dm, QWidget* parent) : QueryWindow(dm, logLayout(), parent) {
    DateTimePicker1 = makeDateBox(this, "DateTimePicker1");
    DateTimePicker2 = makeDateBox(this, "DateTimePicker2");
    QLabel* from = makeCaption(this, "Label1", "日期：", DateTimePicker1);
    QLabel* to = makeCaption(this, "Label2", "至", DateTimePicker2);
    // This replaces the accessible name that makeCaption derived from "至", which alone does not
    // say which date it is.
    DateTimePicker2->setAccessibleName(QStringLiteral("日期至"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // 全部 is item 0, so the combo's default selection restricts nothing.
    ComboBox2->addItems(QStringList{kAnyChoice} + loggedActions());
    QLabel* who = makeCaption(this, "Label3", "操作员：", ComboBox1);
    QLabel* what = makeCaption(this, "Label4", "操作：", ComboBox2);
    addFilterControls({from, DateTimePicker1, to, DateTimePicker2, who, ComboBox1, what, ComboBox2});
    fillOperators();
    resetInputs();
    // The time and the values are long texts: room for them where the grid has it.
    const struct { const char* column; int width; } widths[] = {{"RQ", 150}, {"QZ", 260}, {"HZ", 320}};
    // Widths are set by model column, which modelColumn looks up from the field name.
    for (const auto& [column, width] : widths)
        DBGridEh1->setColumnWidth(DBGridEh1->datasetModel()->modelColumn(QLatin1String(column)), width);
}

// Everyone the log names, who may no longer be an employee.
void TCZRZ::fillOperators() {
    // 全部 is added before the query runs, so it is present even when the query fails.
    ComboBox1->addItem(kAnyChoice);
    try {
        sql::Query names(dm_.ADOConnection1, QStringLiteral("select distinct CZYMC from GG_RZ order by CZYMC"));
        while (names.next())
            ComboBox1->addItem(names.value(0).toString());
    } catch (const sql::Error&) {
        // The list then offers 全部 only; the query itself tells a failing account set.
        return;
    }
}

std::optional<QueryStatement> TCZRZ::statement() const {
    return operationLogStatement(
        {DateTimePicker1->date(), DateTimePicker2->date(), ComboBox1->currentText(), ComboBox2->currentText()});
}

void TCZRZ::resetInputs() {
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
}

void TCZRZ::DBGridEh1DblClick() {
    // Only an entry whose ID is non-empty, meaning its action is one of kOrderActions, reaches the
    // base handler, which emits orderRequested with that ID.
    if (ADOQuery1.isOpen() && !ADOQuery1.isEmpty() && !ADOQuery1.field(QStringLiteral("ID")).asString().isEmpty())
        QueryWindow::DBGridEh1DblClick();
}

} // namespace reports
