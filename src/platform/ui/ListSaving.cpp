#include "ui/ListSaving.h"

#include "dataset/Dataset.h"
#include "dataset/Error.h"
#include "sql/Connection.h"
#include "ui/Dialogs.h"

namespace ui {

void EditableList::save() {
    if (list_.isOpen()) {
        // The row being edited is written as leaving it would write it, with what goes
        // along with its write (the operation log); then whatever else is left.
        if (list_.updateMode() == dataset::Dataset::UpdateMode::Immediate)
            list_.checkBrowseMode();
        list_.applyUpdates();
    }
    clearMark();
}

// With the grids held back: a grid told that the new row goes away would move its
// current row first, and leaving the new row would write it.
void EditableList::dropUnsaved() {
    if (!list_.isOpen())
        return;
    dataset::ControlsDisabled quiet(list_);
    list_.cancelUpdates();
}

namespace {

// A failure of the disk is told in its own words (the file and what to do); any other
// refusal of the engine is taken for the duplicate code it nearly always is.
QString saveFailureText(const EditableList& list, const sql::Error& error) {
    const sql::Connection* connection = list.list().connection();
    const QString storage = connection ? sql::storageFailureText(error, connection->filePath()) : QString();
    return storage.isEmpty() ? kSaveFailedText : storage;
}

bool saveTellingFailures(QWidget* form, EditableList& list) {
    try {
        list.save();
        return true;
    } catch (const RowRefused& refusal) {
        ui::warn(form, refusal.message());
    } catch (const dataset::Error& refusal) {
        ui::warn(form, refusal.message());  // the row's own fault (a text too long), not a duplicate
    } catch (const sql::Error& error) {
        ui::warn(form, saveFailureText(list, error));
    }
    return false;
}

} // namespace

bool saveWithMessages(QWidget* form, EditableList& list) {
    if (!saveTellingFailures(form, list))
        return false;
    ui::notify(form, QStringLiteral("保存成功！"));
    return true;
}

bool runListCommand(QWidget* form, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const sql::Error& error) {
        ui::fail(form, error.message());
        return false;
    }
}

bool confirmClose(QWidget* form, EditableList& list) {
    if (!list.isMarked())
        return true;
    const auto save = [&] { return saveTellingFailures(form, list); };
    return askToSaveOnClose(form, save, [&list] { list.dropUnsaved(); });
}

bool askToSaveOnClose(QWidget* form, const std::function<bool()>& save, const std::function<void()>& discard) {
    const Button answer = ask(form, QStringLiteral("提示"), kSaveQuestion, Icon::Information,
                              Button::Yes | Button::No | Button::Cancel, Button::Yes);
    switch (answer) {
    case Button::Yes:
        return save();
    case Button::No:
        discard();
        return true;
    default:
        return false;
    }
}

} // namespace ui
