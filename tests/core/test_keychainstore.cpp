// The desktop's secret store through QtKeychain, on a desktop whose secret service is
// missing or hangs: the store counts as missing, and waiting for it costs one timeout at
// most, so the login never blocks. The session bus is one of the test's own: no test
// touches the secret store of the machine it runs on.

#include "core/KeychainPasswordStore.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr std::chrono::milliseconds kTimeout(300);

// A bus that takes every connection and never says a word: the socket listens, and
// connections wait in its backlog unanswered.
class SilentBus {
public:
    explicit SilentBus(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::strncpy(address.sun_path, name.constData(), sizeof(address.sun_path) - 1);
        listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0
                     && ::listen(fd_, 16) == 0;
    }
    ~SilentBus() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    bool listening() const { return listening_; }

private:
    int fd_;
    bool listening_ = false;
};

// Every request a store without a service gets; how long they took together.
qint64 askEverything(core::PasswordStore& store) {
    QElapsedTimer clock;
    clock.start();
    [&] {
        QVERIFY(!store.available());
        QCOMPARE(store.read(QStringLiteral("sa")), std::nullopt);
        store.write(QStringLiteral("sa"), QStringLiteral("Sa#2026"));
        store.remove(QStringLiteral("sa"));
        QCOMPARE(store.read(QStringLiteral("sa")), std::nullopt);
        QVERIFY(!store.available());
    }();
    return clock.elapsed();
}

} // namespace

class TestKeychainStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        qunsetenv("XDG_CURRENT_DESKTOP");  // the Secret Service, whatever desktop runs the test
        qunsetenv("DESKTOP_SESSION");
        qunsetenv("KDE_FULL_SESSION");
    }

    // No session bus at all: the first request fails, and the store is not asked again.
    void missingServiceCountsAsNoStore() {
        QTemporaryDir dir;
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir.filePath("no-bus")));
        core::KeychainPasswordStore store(QStringLiteral("helan-rental test"), kTimeout);
        QVERIFY(askEverything(store) < 10 * kTimeout.count());
    }

    // A bus that takes the connection and never answers: the first request ends at the
    // timeout, and none after it waits again.
    void hangingServiceCostsOneTimeout() {
        QTemporaryDir dir;
        const QString path = dir.filePath("silent-bus");
        SilentBus bus(path);
        QVERIFY(bus.listening());
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(path));
        core::KeychainPasswordStore store(QStringLiteral("helan-rental test"), kTimeout);
        const qint64 took = askEverything(store);
        QVERIFY2(took >= kTimeout.count() && took < 3 * kTimeout.count(), qPrintable(QString::number(took)));
    }
};

QTEST_GUILESS_MAIN(TestKeychainStore)
#include "test_keychainstore.moc"
