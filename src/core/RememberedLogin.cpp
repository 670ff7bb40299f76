/*
 * Joins Default.ini, reached through Settings, with the desktop's password store: Settings keeps
 * the login name and the box, and the store keeps the password under the login name.
 */
#include "core/RememberedLogin.h"

#include "core/PasswordStore.h"
#include "core/Settings.h"
#include "ini/IniFile.h"

namespace core {

RememberedLogin::RememberedLogin(Settings& settings, PasswordStore& store) : settings_(settings), store_(store) {}

RememberedLogin::Offer RememberedLogin::offer() {
    settings_.forgetPlainPassword();
    Offer offer{settings_.loginUser(), QString(), settings_.rememberPassword()};
    if (offer.remember)
        offer.password = store_.read(offer.user).value_or(QString());
    return offer;
}

bool RememberedLogin::storeAvailable() {
    return store_.available();
}

void RememberedLogin::recordLogin(const QString& user, const QString& password, bool remember) {
    // Read before Settings::recordLogin overwrites the stored name.
    const QString previous = settings_.loginUser();
    settings_.recordLogin(user, remember);
    // A name Default.ini cannot keep leaves the previous login remembered, password and all.
    if (!ini::IniFile::canHold(user))
        return;
    if (previous != user)
        store_.remove(previous);
    if (remember)
        store_.write(user, password);
    else
        store_.remove(user);
}

void RememberedLogin::passwordChanged(const QString& user, const QString& newPassword) {
    const QString remembered = settings_.loginUser();
    // The names match ignoring case, and the password is kept under the spelling Default.ini
    // holds, which is the one offer reads back.
    if (remembered.compare(user, Qt::CaseInsensitive) == 0 && settings_.rememberPassword())
        store_.write(remembered, newPassword);
}

} // namespace core
