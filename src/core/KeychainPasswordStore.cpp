#include "core/KeychainPasswordStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace core {

KeychainPasswordStore::KeychainPasswordStore(QString service, std::chrono::milliseconds timeout)
    : service_(std::move(service)), timeout_(timeout) {}

bool KeychainPasswordStore::available() {
    if (!available_)
        read(QString());  // the empty login name, which nobody has
    return *available_;
}

std::optional<QString> KeychainPasswordStore::read(const QString& login) {
    if (available_ == false)
        return std::nullopt;
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(login);
    return run(job).text;
}

void KeychainPasswordStore::write(const QString& login, const QString& password) {
    if (!available())
        return;
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(login);
    job->setTextData(password);
    run(job);
}

void KeychainPasswordStore::remove(const QString& login) {
    if (!available())
        return;
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(login);
    run(job);
}

KeychainPasswordStore::Answer KeychainPasswordStore::run(QKeychain::Job* job) {
    job->setInsecureFallback(false);  // a password never goes to a plain settings file
    QEventLoop loop;
    std::optional<Answer> answer;
    // The loop is the context of both connections: a job or timer that ends after this
    // function returned reaches nothing of it.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&answer, &loop](QKeychain::Job* done) {
        Answer reply;
        reply.storeAnswered = done->error() == QKeychain::NoError || done->error() == QKeychain::EntryNotFound;
        if (done->error() == QKeychain::NoError)
            if (const auto* read = qobject_cast<const QKeychain::ReadPasswordJob*>(done))
                reply.text = read->textData();
        answer = reply;
        loop.quit();
    });
    QTimer::singleShot(timeout_, &loop, &QEventLoop::quit);
    job->start();
    if (!answer)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const Answer result = answer.value_or(Answer{});
    available_ = result.storeAnswered;
    return result;
}

} // namespace core
