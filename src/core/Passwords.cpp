/*
 * Hashes and checks passwords in libsodium's argon2id string format, starting the library once per
 * process before either use and turning its failures into sql::Error.
 */
#include "core/Passwords.h"

#include "sql/Error.h"

#include <sodium.h>

namespace core {
namespace {

void initialiseOnce() {
    // The static is set once, at the first call; a failed start is remembered, so every later call
    // throws too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw sql::Error(QStringLiteral("密码加密组件无法启动，不能核对或保存密码。"));
}

} // namespace

QString hashPassword(const QString& password) {
    initialiseOnce();
    const QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw sql::Error(QStringLiteral("内存不足，无法加密保存密码。请关闭其他程序后重试。"));
    return QString::fromLatin1(hash);
}

bool passwordMatches(const QString& hash, const QString& typed) {
    // Checked before starting the library, so an empty hash is refused without ever throwing.
    if (hash.isEmpty())
        return false;
    initialiseOnce();
    const QByteArray stored = hash.toLatin1();
    const QByteArray plain = typed.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), plain.constData(), static_cast<unsigned long long>(plain.size()))
           == 0;
}

} // namespace core
