#pragma once

#include <QString>

// Passwords are kept as salted, slow hashes (argon2id with libsodium's interactive
// limits) in BM_YG.MMSL: nothing in the account set, its backups or Default.ini gives a
// password back.
namespace core {

// The password of sa in a new account set, which the first login must replace.
inline const QString kInitialPassword = QStringLiteral("592");
// Its hash, made once: every new account set begins with it.
inline const QString kInitialPasswordHash =
    QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$+kIe/71PAOrh9FF3yGhAoQ$PL2JtiIXknSClMv2XAXs23gVpThet/IHoi6nkofXAkA");

// A new hash of the password with a new salt. Throws sql::Error, as a failed write
// would, when the machine cannot give the memory the hash needs.
QString hashPassword(const QString& password);
// Whether the typed password is the one the hash was made of; false for an empty or
// damaged hash. Throws sql::Error when the hashing library cannot start.
bool passwordMatches(const QString& hash, const QString& typed);

} // namespace core
