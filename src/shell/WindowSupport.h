#pragma once

#include <QList>
#include <QStringList>

class QListWidget;
class QWidget;

namespace shell {


// A check list box: one checkable entry per statement, the marks of the last run.
void setCheckListEntries(QListWidget* list, const QStringList& entries);
QStringList checkListEntries(const QListWidget* list);
void setCheckListMarks(QListWidget* list, const QList<bool>& marks);
QList<bool> checkListMarks(const QListWidget* list);
// The box after a run of a check list: the success text when every entry ran (plain),
// otherwise how many did not (warning icon). Caption "提示：".
void showListRun(QWidget* parent, const QList<bool>& marks, const QString& successText);

// Puts a window in the middle of another window, or of the screen when there is none.
void centreOn(QWidget* window, const QWidget* over);

} // namespace shell
