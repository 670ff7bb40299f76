#include "support/ScriptedDialogs.h"

#include <QDialog>

ScriptedDialogs::ScriptedDialogs() {
    ui::setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    ui::setDialogs(nullptr);
}

QStringList ScriptedDialogs::texts() const {
    QStringList all;
    for (const ui::MessageRequest& request : messages_)
        all << request.text;
    return all;
}

void ScriptedDialogs::clear() {
    buttons_.clear();
    paths_.clear();
    messages_.clear();
    fileRequests_.clear();
    modalScripts_.clear();
    modalWindows_.clear();
}

ui::Button ScriptedDialogs::message(const ui::MessageRequest& request) {
    messages_.append(request);
    return buttons_.isEmpty() ? request.defaultButton : buttons_.dequeue();
}

QString ScriptedDialogs::chooseFile(const ui::FileRequest& request) {
    fileRequests_.append(request);
    return paths_.isEmpty() ? QString() : paths_.dequeue();
}

// The window is shown as exec() would show it; what the script leaves open is hidden, as
// the end of a modal run leaves it.
int ScriptedDialogs::runModal(QDialog& dialog) {
    modalWindows_.append(dialog.objectName());
    dialog.show();
    int code = QDialog::Rejected;
    if (modalScripts_.isEmpty())
        dialog.reject();
    else
        code = modalScripts_.dequeue()(dialog);
    if (dialog.isVisible())
        dialog.hide();
    return code;
}
