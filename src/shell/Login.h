#pragma once

#include "shell/Password.h"

#include <QString>

#include <optional>

namespace core {
class TDM_CS;
struct LogOperator;
}

namespace shell {

// Whether the typed password is the one stored as this hash (BM_YG.MMSL). An employee
// without a password is recognised by an empty one (and must set one at the login).
bool passwordAccepted(const QString& hash, const QString& typed);

// The login of an operator by login name and password (BM_YG.DLMC and MMSL), without
// the window: it opens the account set, checks each attempt, counts wrong passwords
// and, on success, sets the current operator and records the login (Default.ini and the
// remembered password, core::RememberedLogin). An operator who must set a new password
// first (none yet, the initial one, or one an admin reset: BM_YG.GGMM) logs in only
// once setNewPassword took one.
class LoginCheck {
public:
    enum class Outcome {
        Accepted,         // the operator is set and the login recorded
        MustSetPassword,  // the operator is set; message says why a new password is needed
        NameMissing,      // nothing typed as login name
        UnknownName,      // no employee has this login name; not counted
        WrongPassword,    // counted; the window stays open
        TooManyWrong,     // the third wrong password: the login ends abandoned
        Failed,           // the account set could not be read; message holds why
    };

    struct Result {
        Outcome outcome;
        QString message;  // what the window shows; empty for Accepted
    };

    // How many wrong passwords end the login.
    static constexpr int kAllowedWrongPasswords = 3;

    explicit LoginCheck(core::TDM_CS& dataModule);

    // Opens the account set (openCheckedAccountSet); what the operator is told when that
    // fails, empty otherwise.
    // After a failure every attempt fails with that message, so no operator logs in.
    QString openAccountSet();

    Result attempt(const QString& loginName, const QString& password, bool rememberPassword);

    // After MustSetPassword: the operator's new password and its repetition, refused as the
    // password change refuses them, and when it is the password just typed. Once taken,
    // the login is recorded as the attempt asked, with the new password. Throws sql::Error
    // when the account set refuses, std::logic_error without a login waiting for it.
    PasswordChange setNewPassword(const QString& newPassword, const QString& repeatedPassword);

    // Whether "sa" still has the initial password, which the login window then tells;
    // false when the account set cannot be read.
    bool initialPasswordInUse();

    int wrongPasswords() const { return wrongPasswords_; }

private:
    std::optional<Result> logAttempt(const core::LogOperator& employee, const QString& action);

    struct PendingLogin {
        QString loginName;
        QString password;
        bool remember;
    };

    core::TDM_CS& dm_;
    QString openFailure_;
    int wrongPasswords_ = 0;  // for existing login names, never reset while the program runs
    std::optional<PendingLogin> pending_;  // a login waiting for its new password
};

} // namespace shell
