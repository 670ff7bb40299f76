#pragma once

#include "core/PasswordStore.h"

#include <chrono>

namespace QKeychain {
class Job;
}

namespace core {

// The desktop's secret store through QtKeychain (freedesktop Secret Service: GNOME Keyring,
// KWallet); never a plain file. Its requests are answered asynchronously: each one is
// waited for in a local event loop (user input held back) for at most the timeout. A
// request that fails or outlasts the timeout makes the store count as missing for the rest
// of the run, so a missing or hanging secret service costs one timeout at most.
class KeychainPasswordStore final : public PasswordStore {
public:
    // Passwords are kept under the service name and the login name.
    explicit KeychainPasswordStore(QString service,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(3));

    // Unless a request came before, asks the store for a login nobody has: any answer of
    // the store, even "nothing kept", tells that it is there.
    bool available() override;
    std::optional<QString> read(const QString& login) override;
    void write(const QString& login, const QString& password) override;
    void remove(const QString& login) override;

private:
    struct Answer {
        bool storeAnswered = false;  // the store was there, even when it kept nothing
        std::optional<QString> text;
    };
    // Starts the job (which deletes itself once finished) and waits for its end or the
    // timeout; notes whether the store answered.
    Answer run(QKeychain::Job* job);

    QString service_;
    std::chrono::milliseconds timeout_;
    std::optional<bool> available_;  // unknown until the first request
};

} // namespace core
