#pragma once

#include "shell/DesktopShortcut.h"
#include "shell/Login.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class TDM_CS;
}

namespace shell {


// The login window. Creating it fills the login name from Default.ini (and, when
// remembered, the password from the desktop's secret store: core::RememberedLogin), opens
// the account set and tells the initial password while "sa" still has it; showing it puts
// the program's launcher on the desktop until the first successful login. A login that
// needs a new password first runs the password window (runNewPasswordWindow). Accepted
// when an operator logged in; rejected when the login was abandoned (退 出, Esc, close
// box, the third wrong password, or the new password window left without one).
class Tdl : public QDialog {
    Q_OBJECT
public:
    explicit Tdl(core::TDM_CS& dataModule, QWidget* owner = nullptr);

    // The folder the launcher is saved in; the user's desktop unless set.
    void setDesktopFolder(const QString& folder) { desktopFolder_ = folder; }
    const DesktopShortcut& shortcut() const { return shortcut_; }
    const LoginCheck& loginCheck() const { return check_; }

    void BitBtn4Click();  // 登 录
    void BitBtn3Click();  // 退 出

    QLabel* Image1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QCheckBox* CheckBox1;
    QPushButton* BitBtn4;
    QPushButton* BitBtn3;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void loadPicture();
    void fillFromSettings();
    void showResult(const LoginCheck::Result& result);

    core::TDM_CS& dm_;
    LoginCheck check_;
    DesktopShortcut shortcut_;
    QString desktopFolder_;
    bool rememberedPasswordShown_ = false;  // the password box holds the remembered one
};

// The login as the main window's creation runs it: Tdl shown modally. True when an
// operator logged in.
bool runLoginWindow(core::TDM_CS& dataModule, QWidget* owner);

} // namespace shell
