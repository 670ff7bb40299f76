/*
 * Runs the program's start-up in a fixed order. The application-wide settings come first, so that
 * even the "already running" box is in Chinese and carries the icon. The single-instance lock in
 * the program's data folder comes next, then the data module with a keychain password store keyed
 * by the program directory. Last comes the main window, whose construction runs the login. The
 * lock and the data module are locals of runProgram, so they last for the whole event loop. Every
 * early stop returns 0 rather than an error code.
 */
#include "shell/Startup.h"

#include "core/AppInfo.h"
#include "core/DataModule.h"
#include "core/KeychainPasswordStore.h"
#include "shell/MainWindow.h"
#include "shell/ProgramIcon.h"
#include "shell/ProgramWindows.h"
#include "system/SingleInstanceLock.h"
#include "ui/Dialogs.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QDir>

namespace shell {

// A box is shown only for a refusal; the caller decides what to do with false.
bool claimSingleInstance(sys::SingleInstanceLock& lock) {
    switch (lock.tryAcquire()) {
    case sys::SingleInstanceLock::Outcome::Acquired:
        return true;
    case sys::SingleInstanceLock::Outcome::HeldElsewhere:
        // Both default and only button are Ok: the box just informs.
        ui::ask(nullptr, QStringLiteral("提示"), QStringLiteral("程序已运行！"), ui::Icon::None, ui::Button::Ok,
                ui::Button::Ok);
        return false;
    case sys::SingleInstanceLock::Outcome::Unavailable:
        // The path is shown with the platform's separators, next to the lock's own error text.
        ui::warn(nullptr, QStringLiteral("无法建立运行锁文件 %1（%2），请检查 data 文件夹是否存在并且可以写入。")
                              .arg(QDir::toNativeSeparators(lock.filePath()), lock.errorString()),
                 QStringLiteral("提示"));
        return false;
    }
    // Only a value outside the three outcomes gets here, and it is refused like a failure.
    return false;
}

// Must run before any window or box is made, so all of them pick up the translations and the icon.
void setUpApplication(QApplication& app) {
    app.setApplicationName(core::kApplicationTitle);  // the display name would be appended to every caption
    ui::installChineseQtTranslations(app);
    app.setWindowIcon(programIcon());
}

int runMainWindow(QApplication& app, core::TDM_CS& dataModule) {
    // The main window is a local, so returning from this function destroys it and every child it
    // owns.
    Tform1 mainWindow(dataModule);
    if (!mainWindow.loggedIn())
        return 0;
    // Tool windows are made before the commands are registered and before anything is shown.
    createLongLivedWindows(mainWindow);
    registerWorkingWindows(mainWindow);
    mainWindow.showMaximized();
    // The value passed to exit() becomes the program's exit code.
    return app.exec();
}

// programDir is the folder of the executable, and both the data folder and the keychain key are
// derived from it.
int runProgram(QApplication& app, const QString& programDir) {
    setUpApplication(app);
    // Beside the account set: every copy that would open it meets the same lock.
    sys::SingleInstanceLock lock(QDir(programDir).filePath(QStringLiteral("data")), core::kInstanceLockName);
    if (!claimSingleInstance(lock))
        return 0;
    // Built only after the lock is held, so a refused second copy never touches the account set.
    core::TDM_CS dataModule(programDir);
    // Each program directory keeps its remembered login apart.
    dataModule.setPasswordStore(std::make_unique<core::KeychainPasswordStore>(
        core::kApplicationTitle + QLatin1Char(' ') + QDir(programDir).absolutePath()));
    return runMainWindow(app, dataModule);
}

} // namespace shell
