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

// Changes the current operator's password (its hash BM_YG.MMSL) after checking
// the old one and the repetition. Throws sql::Error when the account set refuses.
// The password remembered for the operator's login follows the change (core::RememberedLogin).
PasswordChange changeOperatorPassword(core::TDM_CS& dataModule, const QString& oldPassword, const QString& newPassword,
                               const QString& repeatedPassword);

} // namespace shell
