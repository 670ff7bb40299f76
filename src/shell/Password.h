#pragma once

#include <QString>

namespace core {
class TDM_CS;
}

namespace shell {


struct PasswordChange {
    bool changed;
    QString message;  // what the window shows
};

// Why a new password and its repetition cannot be taken ("新密码不能为空！",
// "新密码与验证密码不一致！"); empty when they can.
QString newPasswordRefusal(const QString& newPassword, const QString& repeatedPassword);

// Stores the current operator's new password as its hash (BM_YG.MMSL) and lifts the mark
// that asks for a new one (GGMM). Throws sql::Error when the account set refuses.
void setOperatorPassword(core::TDM_CS& dataModule, const QString& newPassword);

// Changes the current operator's password after checking the old one and the repetition.
// Throws sql::Error when the account set refuses. The password remembered for the
// operator's login follows the change (core::RememberedLogin).
PasswordChange changeOperatorPassword(core::TDM_CS& dataModule, const QString& oldPassword, const QString& newPassword,
                               const QString& repeatedPassword);

} // namespace shell
