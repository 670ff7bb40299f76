#pragma once

#include <QString>

class QApplication;

namespace sys { class SingleInstanceLock; }

namespace core {
class TDM_CS;
}

namespace shell {

class Tform1;

// Takes the single-instance lock; when another copy holds it, shows "程序已运行！",
// when the lock file cannot be made, says so; then returns false, having touched
// nothing else.
bool claimSingleInstance(sys::SingleInstanceLock& lock);

// What every window of the program shares: its name, Qt's dialogs in Chinese and the
// program's icon in the title bars.
void setUpApplication(QApplication& app);

// The start-up from the main window on: its creation runs the login (an abandoned
// login ends here with 0), then the long-lived windows, the maximised main window and
// the event loop until the main window closes.
int runMainWindow(QApplication& app, core::TDM_CS& dataModule);

// The whole start-up: title, lock, data module with the desktop's secret store, main
// window with the login, the long-lived windows, event loop. Returns the program's exit code.
int runProgram(QApplication& app, const QString& programDir);

} // namespace shell
