#pragma once

#include <QApplication>
#include <QString>
#include <exception>

namespace ui {

// The program's application object, and its last line of defence: an exception that
// a window let escape from an event handler or a slot stops here instead of ending
// the program. The operator reads its message in a "提示" box of the dialog service,
// and the program goes on with the next event.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// What the operator reads for an exception that reached the guard: its own text, or a
// plain sentence when memory ran out or the exception has no text.
QString lastResortText(const std::exception& error);

} // namespace ui
