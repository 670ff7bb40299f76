#pragma once

#include <QString>

#include <optional>

namespace core {

// The desktop's secret store (the Secret Service of GNOME Keyring or KWallet), where
// 记住密码 keeps the password of a login name; Default.ini never holds one.
class PasswordStore {
public:
    virtual ~PasswordStore() = default;

    // Whether the desktop has a store to keep passwords in.
    virtual bool available() = 0;
    // The password kept for the login name; none when nothing is kept or there is no store.
    virtual std::optional<QString> read(const QString& login) = 0;
    // Keeps the password for the login name in place of one kept before; without a store
    // nothing is kept.
    virtual void write(const QString& login, const QString& password) = 0;
    // Forgets the password kept for the login name.
    virtual void remove(const QString& login) = 0;
};

// A desktop without a secret store: nothing is kept, only the login name is remembered.
class NoPasswordStore final : public PasswordStore {
public:
    bool available() override { return false; }
    std::optional<QString> read(const QString&) override { return std::nullopt; }
    void write(const QString&, const QString&) override {}
    void remove(const QString&) override {}
};

} // namespace core
