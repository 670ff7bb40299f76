/*
 * An application object that catches a std::exception escaping from event delivery, shows
 * lastResortText in a warning box through ask, and reports the event as not handled.
 */
#include "ui/GuardedApplication.h"

#include "ui/Dialogs.h"

#include <QtGlobal>
#include <new>

namespace ui {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        const QString text = lastResortText(error);
        try {
            // If showing the box throws too, that exception is caught here rather than leaving
            // notify.
            ask(activeWindow(), QStringLiteral("提示"), text, Icon::Warning, Button::Ok, Button::Ok);
        } catch (const std::exception& failure) {
            // Not even the box could be shown: the message goes to the error output.
            qWarning("%s (%s)", qUtf8Printable(text), failure.what());
        }
        // False counts the event as not handled; the event loop carries on.
        return false;
    }
}

QString lastResortText(const std::exception& error) {
    // Running out of memory gets a fixed sentence instead of the library's own text.
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QStringLiteral("内存不足，这一步操作没有完成。");
    const QString text = QString::fromUtf8(error.what()).trimmed();
    return text.isEmpty() ? QStringLiteral("发生了未知错误，这一步操作没有完成。") : text;
}

} // namespace ui
