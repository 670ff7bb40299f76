/*
 * Builds the reset-password dialog: a hint, two masked fields of at most 50 characters each, and
 * OK and cancel buttons. OK compares the two fields. It accepts when they match; otherwise it
 * warns and leaves the dialog open. Cancel rejects. After acceptance the caller reads password(),
 * which is empty when both fields were left empty.
 */
#include "masterdata/ResetPasswordDialog.h"

#include "ui/Dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace masterdata {
namespace {

constexpr int kMaxPasswordLength = 50;

// Each field is masked, capped at kMaxPasswordLength, parented to the dialog and added as one
// labelled form row. The label is set as its buddy, and the edit is returned so the constructor
// can keep it.
QLineEdit* addPasswordField(QWidget* dialog, QFormLayout* form, const char* name, const QString& caption) {
    auto* edit = new QLineEdit(dialog);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(kMaxPasswordLength);
    auto* label = new QLabel(caption, dialog);
    label->setBuddy(edit);
    form->addRow(label, edit);
    return edit;
}

} // namespace

TResetPassword::TResetPassword(const QString& employeeName, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TResetPassword"));
    setWindowTitle(QStringLiteral("重设密码：") + employeeName);
    auto* hint = new QLabel(QStringLiteral("新密码交给员工后，员工下次登录时须改为自己的密码。\n两栏都留空时清除密码，员工下次登录时自己设置。"),
                            this);
    auto* form = new QFormLayout;
    Edit_new = addPasswordField(this, form, "Edit_new", QStringLiteral("新 密 码："));
    Edit_repeat = addPasswordField(this, form, "Edit_repeat", QStringLiteral("重新输入："));
    BitBtn_ok = new QPushButton(QStringLiteral("确 定"), this);
    BitBtn_ok->setObjectName(QStringLiteral("BitBtn_ok"));
    // As the default button it takes Enter pressed in either field, so typing both passwords and
    // pressing Enter runs BitBtn_okClick.
    BitBtn_ok->setDefault(true);
    BitBtn_cancel = new QPushButton(QStringLiteral("取 消"), this);
    BitBtn_cancel->setObjectName(QStringLiteral("BitBtn_cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn_ok);
    buttons->addWidget(BitBtn_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(BitBtn_ok, &QPushButton::clicked, this, &TResetPassword::BitBtn_okClick);
    connect(BitBtn_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Only the first field is read, because acceptance requires the second to be identical.
QString TResetPassword::password() const {
    return Edit_new->text();
}

// The comparison is exact and case-sensitive, so "abc" against "abc " is refused, while two empty
// fields pass.
void TResetPassword::BitBtn_okClick() {
    if (Edit_new->text() != Edit_repeat->text()) {
        ui::warn(this, QStringLiteral("新密码与验证密码不一致！"));
        return;
    }
    accept();
}

} // namespace masterdata
