#pragma once

#include <QDialog>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class TDM_CS;
}

namespace shell {

class LoginCheck;

// The password change of the logged-in operator. Not modal, above the other windows;
// it stays open after every message and its fields keep their contents.
//
// The same window asks for the new password a login needs before the operator may work
// (LoginCheck::Outcome::MustSetPassword): the reason stands above the fields, the old
// password is not asked (the login has just checked it), and the window is accepted once
// the new password is taken; 退 出, Esc and the close box reject it.
class Tggmm : public QDialog {
    Q_OBJECT
public:
    explicit Tggmm(core::TDM_CS& dataModule, QWidget* parent = nullptr);
    Tggmm(core::TDM_CS& dataModule, LoginCheck& login, const QString& reason, QWidget* parent = nullptr);

    static constexpr int kMaxPasswordLength = 12;

    void BitBtn1Click();  // 确 定
    void BitBtn2Click();  // 退 出

    QLabel* Label_Reason = nullptr;  // only when a login asks for the new password
    QLineEdit* LabeledEdit_OLD;
    QLineEdit* LabeledEdit_NEW;
    QLineEdit* LabeledEdit_V;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QLineEdit* addPasswordField(QFormLayout* form, const char* name, const QString& caption);

    core::TDM_CS& dm_;
    LoginCheck* login_ = nullptr;  // the login waiting for the new password, if any
};

// Runs the window for a login that needs a new password (modally, through ui::runModal);
// true when the new password was taken and the operator logged in.
bool runNewPasswordWindow(core::TDM_CS& dataModule, LoginCheck& login, const QString& reason, QWidget* owner);

} // namespace shell
