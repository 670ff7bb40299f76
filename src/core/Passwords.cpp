#include "core/Passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace core {
namespace {

void initialiseOnce() {
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium cannot start");
}

} // namespace

QString hashPassword(const QString& password) {
    initialiseOnce();
    const QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(hash);
}

bool passwordMatches(const QString& hash, const QString& typed) {
    if (hash.isEmpty())
        return false;
    initialiseOnce();
    const QByteArray stored = hash.toLatin1();
    const QByteArray plain = typed.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), plain.constData(), static_cast<unsigned long long>(plain.size()))
           == 0;
}

} // namespace core
