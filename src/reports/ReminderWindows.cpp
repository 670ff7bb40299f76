/*
 * Builds the two reminder lists on the shared order-list window. Both take the same layout of
 * order columns, sums and search columns, hide three columns from the grid and refill on every
 * showing; they differ only in their red column and their filter row. Tbbxsdbj asks for the orders
 * due back by a chosen date, and Tbbxsdyy asks for the reservations a number of days ahead,
 * filtering the keys typed into that count.
 */
#include "reports/ReminderWindows.h"

#include "ui/FormParts.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace reports {

namespace {

// The layout both reminders share; only the form name, the caption and the red column vary between
// them.
QueryLayout reminderLayout(const char* formName, const char* caption, const char* redColumn) {
    QueryLayout layout;
    layout.formName = formName;
    layout.caption = caption;
    layout.columns = orderColumns();
    layout.gridHidden = {"SSYJ", "JBR", "ZDR"};
    layout.sums = orderSums();
    layout.searchColumns = orderSearchColumns();
    layout.hint = QStringLiteral("双击可打开对应单据");
    layout.redColumn = QLatin1String(redColumn);
    layout.refreshOnShow = true;
    return layout;
}

} // namespace

Tbbxsdbj::Tbbxsdbj(core::TDM_CS& dm, QWidget* parent)
    : QueryWindow(dm, reminderLayout("Tbbxsdbj", "到期提醒", "GHRQ"), parent) {
    DateTimePicker3 = makeDateBox(this, "DateTimePicker3");
    Label3 = makeCaption(this, "Label3", "归还日期：", DateTimePicker3);
    addFilterControls({Label3, DateTimePicker3});
    // Sets the date to today at once, so a statement asked for before the first showing still has
    // a date.
    resetInputs();
}

std::optional<QueryStatement> Tbbxsdbj::statement() const {
    return QueryStatement{dueReturnStatement(DateTimePicker3->date()), {}};
}

void Tbbxsdbj::resetInputs() {
    DateTimePicker3->setDate(QDate::currentDate());
}

Tbbxsdyy::Tbbxsdyy(core::TDM_CS& dm, QWidget* parent)
    : QueryWindow(dm, reminderLayout("Tbbxsdyy", "预约提醒", "ZJRQ"), parent) {
    // The day count starts at 3. No resetInputs override exists here, so a count the user types
    // stays across showings.
    Edit2 = new QLineEdit(QStringLiteral("3"), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaximumWidth(60);
    Edit2->installEventFilter(this);
    Label3 = makeCaption(this, "Label3", "提醒天数：", Edit2);
    Label1 = ui::makeLabel(this, "Label1", "天");
    addFilterControls({Label3, Edit2, Label1});
}

std::optional<QueryStatement> Tbbxsdyy::statement() const {
    return reservationStatement(QDate::currentDate(), Edit2->text());
}

bool Tbbxsdyy::Edit2KeyPress(const QKeyEvent& key) const {
    if (key.key() == Qt::Key_Backspace)
        return true;
    // Keys that type nothing (arrows, Delete) and those the form handles keep their way.
    if (key.key() == Qt::Key_Delete || key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab
        || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return false;
    const QString typed = key.text();
    // A key is dropped when its text holds any character that isDaysCharacter refuses; keys with
    // empty text, such as the arrows, pass through.
    return std::any_of(typed.begin(), typed.end(), [](QChar c) { return !isDaysCharacter(c); });
}

bool Tbbxsdyy::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on Edit2 can be swallowed; every other event goes on to the base window's
    // filter.
    if (watched == Edit2 && event->type() == QEvent::KeyPress && Edit2KeyPress(*static_cast<QKeyEvent*>(event)))
        return true;
    return QueryWindow::eventFilter(watched, event);
}

} // namespace reports
