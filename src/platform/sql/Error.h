#pragma once

#include <QString>
#include <stdexcept>

namespace sql {

// A failed engine operation; carries the engine's own message text and, when the engine
// failed (not a refusal of the program's own), its extended result code.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, int engineCode = 0)
        : std::runtime_error(message.toStdString()), message_(message), engineCode_(engineCode) {}
    const QString& message() const { return message_; }
    int engineCode() const { return engineCode_; }

private:
    QString message_;
    int engineCode_;
};

// Failures of the file under the engine rather than of a statement: the operator can do
// something about them (free the disk, fix the permissions, restore a backup), and no
// retry of the same statement helps until then.
enum class StorageFailure {
    None,        // not a storage failure (a constraint, a statement, a busy lock...)
    DiskFull,    // the disk has no room for the file or its journal
    ReadOnly,    // the file or its folder may not be written
    CannotOpen,  // the file or its journal cannot be opened or made
    IoError,     // reading or writing the disk failed
    Damaged,     // the file is no database or is damaged
};
StorageFailure storageFailureOf(const Error& error);

// What the operator is told of a storage failure of the file: what happened and what to
// do, naming the file. Empty when the failure is no storage failure.
QString storageFailureText(const Error& error, const QString& file);

} // namespace sql
