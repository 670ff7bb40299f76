#pragma once

#include <QString>

namespace sys {

// A named lock that one running copy holds for its lifetime: an advisory lock on the
// file "<name>.lock" in the given folder (the folder of the data every copy would share,
// so copies started with different environments still meet). The kernel releases it
// when its holder ends, however it ends, so a crashed copy never blocks the next start.
class SingleInstanceLock {
public:
    SingleInstanceLock(const QString& folder, const QString& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    enum class Outcome {
        Acquired,       // this object holds the lock now
        HeldElsewhere,  // another copy holds it
        Unavailable,    // the lock file cannot be made or opened; see errorString()
    };
    Outcome tryAcquire();
    bool isHeld() const { return fd_ >= 0; }
    QString filePath() const { return path_; }
    QString errorString() const { return error_; }

private:
    QString path_;
    QString error_;
    int fd_ = -1;
};

} // namespace sys
