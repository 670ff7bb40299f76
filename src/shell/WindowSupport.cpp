/*
 * Small helpers shared by the statement-list windows and the other shell windows. One set stores a
 * statement list in a QListWidget, one item per entry with a check box. Another set writes and
 * reads the ticks that stand for the marks of a run. showListRun turns the marks into the success
 * box or a warning with the count of failures. centreOn places a window on another window or on
 * the screen.
 */
#include "shell/WindowSupport.h"

#include "shell/StatementList.h"
#include "ui/Dialogs.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>

namespace shell {

void setCheckListEntries(QListWidget* list, const QStringList& entries) {
    // Clearing first drops the old items and their ticks, so the list never mixes two runs.
    list->clear();
    for (const QString& entry : entries) {
        auto* item = new QListWidgetItem(entry, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Each new entry starts unticked until setCheckListMarks fills in the run's result.
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList checkListEntries(const QListWidget* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries;
}

void setCheckListMarks(QListWidget* list, const QList<bool>& marks) {
    // Only the shorter of the two lengths is applied; items without a mark keep their tick.
    for (int i = 0; i < list->count() && i < marks.size(); ++i)
        list->item(i)->setCheckState(marks[i] ? Qt::Checked : Qt::Unchecked);
}

QList<bool> checkListMarks(const QListWidget* list) {
    QList<bool> marks;
    for (int i = 0; i < list->count(); ++i)
        marks << (list->item(i)->checkState() == Qt::Checked);
    return marks;
}

void showListRun(QWidget* parent, const QList<bool>& marks, const QString& successText) {
    const QString caption = QStringLiteral("提示：");
    // Whether the run counts as a success is decided by listRanWhole alone; listRunText supplies
    // the warning's text.
    if (listRanWhole(marks))
        ui::notify(parent, successText, caption);
    else
        ui::warn(parent, listRunText(marks, successText), caption);
}

void centreOn(QWidget* window, const QWidget* over) {
    QRect area;
    // A hidden or null window to centre on falls back to the primary screen's free area, without
    // the task bar.
    if (over && over->isVisible())
        area = over->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With no screen, the area stays invalid and the window does not move. Example: area 0,0
    // 1920×1040 has its centre at (959,519), and a 360×200 window's rect centre is (179,99), so it
    // moves to (780,420).
    if (area.isValid())
        window->move(area.center() - window->rect().center());
}

} // namespace shell
