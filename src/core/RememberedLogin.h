#pragma once

#include <QString>

namespace core {

class PasswordStore;
class Settings;

// The login the login window offers: the last login name and the 记住密码 box from
// Default.ini and, when the box was ticked, the password kept for that name in the
// desktop's secret store. Only the last login is remembered. Without a secret store only
// the name is; Default.ini never holds a password.
class RememberedLogin {
public:
    RememberedLogin(Settings& settings, PasswordStore& store);

    struct Offer {
        QString user;
        QString password;  // empty unless one is remembered
        bool remember;     // 记住密码 as the last login left it
    };
    // What the login window starts with. A password an older version left in Default.ini
    // goes.
    Offer offer();
    bool storeAvailable();

    // What a successful login keeps: the name, the box and the count in Default.ini; the
    // password in the secret store when the box is ticked, otherwise the one kept for the
    // name is forgotten, as is the one of a different last login.
    void recordLogin(const QString& user, const QString& password, bool remember);
    // After the password of a login changed: when it is the login remembered with its
    // password, the new password is kept in place of the old, so the next start logs in.
    void passwordChanged(const QString& user, const QString& newPassword);

private:
    Settings& settings_;
    PasswordStore& store_;
};

} // namespace core
