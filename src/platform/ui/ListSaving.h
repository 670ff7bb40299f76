#pragma once

#include "sql/Error.h"

#include <QString>
#include <functional>

class QWidget;

namespace dataset {
class Dataset;
}

// The save-and-close rule of the editable list windows (products, categories,
// employees): rows are written as they are posted, an unsaved mark remembers that
// the operator changed the list, Save writes whatever is not written yet in one
// transaction, and closing with the mark set asks whether to save.
namespace ui {

inline const QString kSaveFailedText = QStringLiteral("编码存在重复无法保存，请删除重复后重试");
inline const QString kSaveQuestion = QStringLiteral("当前还没有保存，是否现在保存？");

// A row that a list's own rule refuses to write (a product without a code), thrown from
// the row's post; it is told to the operator in its own words, and the row stays in edit.
class RowRefused : public sql::Error {
public:
    using sql::Error::Error;
};

class EditableList {
public:
    explicit EditableList(dataset::Dataset& list) : list_(list) {}

    dataset::Dataset& list() const { return list_; }

    bool isMarked() const { return marked_; }
    void mark() { marked_ = true; }
    void clearMark() { marked_ = false; }

    // Writes every change not yet written, the row being edited included (in immediate
    // mode first, as leaving it would), in one transaction on the list's connection and
    // clears the mark. On failure rolls back, keeps the mark and throws sql::Error.
    void save();
    // Drops what is not written yet (the row being edited).
    void dropUnsaved();

private:
    dataset::Dataset& list_;
    bool marked_ = false;
};

// The save button: saves and confirms with "保存成功！", or rolls back and shows the
// duplicate-code box (a failing disk: what happened to the file and what to do). True
// when saved.
bool saveWithMessages(QWidget* form, EditableList& list);

// Runs a command of a list window that writes the row being edited on its way (the
// filter, a category change, a double click on another row). When the data layer
// refuses the row, the row stays in edit and the operator reads the data layer's own
// message, as when the cursor leaves the row in the grid. True when the command ran.
bool runListCommand(QWidget* form, const std::function<void()>& command);

// The closing question, when the mark is set: Yes saves (a failed save is told as by
// the save button and keeps the window open with its edits), No drops the row
// being edited, Cancel keeps the window open. True when the window may close.
bool confirmClose(QWidget* form, EditableList& list);

// The closing question "当前还没有保存，是否现在保存？" (提示, information icon, Yes, No
// and Cancel) of every window that holds unsaved work. Yes runs save (true when the
// window may go on), No runs discard, Cancel stays; true when the window may go on.
bool askToSaveOnClose(QWidget* form, const std::function<bool()>& save, const std::function<void()>& discard);

} // namespace ui
