/*
 * Builds the password dialog Tggmm in two modes sharing one layout. The plain mode is non-modal
 * and asks for old, new and repeated passwords through changeOperatorPassword. The login mode
 * shows a reason and hides the old field, then hands the new pair to the waiting LoginCheck.
 * BitBtn1Click shows the resulting message in both modes, but only a successful login-mode change
 * accepts the dialog. sql::Error is shown as a failure instead of escaping the slot.
 * runNewPasswordWindow runs the login mode modally and turns acceptance into its result.
 */
#include "shell/PasswordWindow.h"

#include "core/DataModule.h"
#include "shell/Login.h"
#include "shell/Password.h"
#include "shell/WindowSupport.h"
#include "ui/Dialogs.h"
#include "ui/ScreenFit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

// Plain mode: login_ stays null, so BitBtn1Click goes through changeOperatorPassword and the
// window never accepts itself.
Tggmm::Tggmm(core::TDM_CS& dataModule, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint), dm_(dataModule) {
    setModal(false);
    buildControls();
}

Tggmm::Tggmm(core::TDM_CS& dataModule, LoginCheck& login, const QString& reason, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint), dm_(dataModule), login_(&login) {
    // Label_Reason must exist before buildControls, which adds it to the layout only when it is
    // non-null.
    Label_Reason = new QLabel(reason + QStringLiteral("\n设置好新密码才能开始工作；按“退 出”则不登录，程序退出。"), this);
    Label_Reason->setObjectName(QStringLiteral("Label_Reason"));
    Label_Reason->setWordWrap(true);
    buildControls();
    LabeledEdit_OLD->hide();
    // The label is found by the object name addPasswordField gives it (edit name plus "Label");
    // renaming either breaks this lookup.
    findChild<QLabel*>(QStringLiteral("LabeledEdit_OLDLabel"))->hide();
}

void Tggmm::buildControls() {
    setObjectName(QStringLiteral("Tggmm"));
    setWindowTitle(QStringLiteral("修改密码"));

    auto* form = new QFormLayout;
    LabeledEdit_OLD = addPasswordField(form, "LabeledEdit_OLD", QStringLiteral("原 密 码："));
    LabeledEdit_NEW = addPasswordField(form, "LabeledEdit_NEW", QStringLiteral("新 密 码："));
    LabeledEdit_V = addPasswordField(form, "LabeledEdit_V", QStringLiteral("重新输入："));

    BitBtn1 = new QPushButton(QStringLiteral("确 定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退 出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    if (Label_Reason)
        layout->addWidget(Label_Reason);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &Tggmm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tggmm::BitBtn2Click);  // Esc closes the dialog as well
}

QLineEdit* Tggmm::addPasswordField(QFormLayout* form, const char* name, const QString& caption) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    // Input is cut at kMaxPasswordLength (12) characters while typing, so longer passwords cannot
    // be entered here.
    edit->setMaxLength(kMaxPasswordLength);
    auto* label = new QLabel(caption, this);
    label->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
    label->setBuddy(edit);
    form->addRow(label, edit);
    return edit;
}

void Tggmm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The title is rebuilt on every show, so it names the operator current at that moment. The
    // minimum width then keeps that whole title visible.
    setWindowTitle(QStringLiteral("修改密码 :") + dm_.OperatorName);
    setMinimumWidth(ui::captionWidth(this, windowTitle()));
    centreOn(this, parentWidget());
}

void Tggmm::BitBtn1Click() {
    try {
        const PasswordChange change =
            login_ ? login_->setNewPassword(LabeledEdit_NEW->text(), LabeledEdit_V->text())
                   : changeOperatorPassword(dm_, LabeledEdit_OLD->text(), LabeledEdit_NEW->text(), LabeledEdit_V->text());
        // A taken password gets no icon and a refusal gets the information icon. The fields are
        // not cleared either way.
        ui::ask(this, QStringLiteral("提示："), change.message, change.changed ? ui::Icon::None : ui::Icon::Information,
                ui::Button::Ok, ui::Button::Ok);
        // Only the login mode closes on success; the plain window stays open for further changes.
        if (login_ && change.changed)
            accept();
    } catch (const sql::Error& error) {
        ui::fail(this, error.message());
    }
}

// Closing a dialog that was not accepted leaves its result as rejected, which runNewPasswordWindow
// reads as an abandoned login.
void Tggmm::BitBtn2Click() {
    close();
}

// The window lives on the stack for the modal run only; true means LoginCheck took the new
// password.
bool runNewPasswordWindow(core::TDM_CS& dataModule, LoginCheck& login, const QString& reason, QWidget* owner) {
    Tggmm window(dataModule, login, reason, owner);
    return ui::runModal(window) == QDialog::Accepted;
}

} // namespace shell
