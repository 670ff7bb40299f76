/*
 * Sorts an engine failure into a storage failure the operator can act on, and turns it into a
 * message that names the file with native separators. storageFailureText builds on
 * storageFailureOf, so a constraint or statement failure gives empty text.
 */
#include "sql/Error.h"

#include <QDir>
#include <sqlite3.h>

namespace sql {

StorageFailure storageFailureOf(const Error& error) {
    // The low byte of an extended result code is its primary code, so an extended write I/O error
    // still lands on SQLITE_IOERR. A refusal by the program carries code 0 and gives None.
    switch (error.engineCode() & 0xff) {
    case SQLITE_FULL:
        return StorageFailure::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return StorageFailure::ReadOnly;
    case SQLITE_CANTOPEN:
        return StorageFailure::CannotOpen;
    case SQLITE_IOERR:
        return StorageFailure::IoError;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return StorageFailure::Damaged;
    default:
        return StorageFailure::None;
    }
}

QString storageFailureText(const Error& error, const QString& file) {
    const QString name = QDir::toNativeSeparators(file);
    switch (storageFailureOf(error)) {
    case StorageFailure::None:
        return QString();
    case StorageFailure::DiskFull:
        return QStringLiteral("磁盘已满，帐套文件 %1 没有写入这次的修改。请腾出磁盘空间后重试。").arg(name);
    case StorageFailure::ReadOnly:
        return QStringLiteral("帐套文件 %1 只能读取，这次的修改没有写入。请检查文件及其文件夹的权限后重新启动程序。").arg(name);
    case StorageFailure::CannotOpen:
        return QStringLiteral("无法在帐套文件 %1 的文件夹中写入，这次的修改没有写入。请检查文件夹的权限及磁盘后重新启动程序。")
            .arg(name);
    case StorageFailure::IoError:
        return QStringLiteral("读写帐套文件 %1 时磁盘出错（%2），这次的修改没有写入。请检查磁盘后重试。").arg(name, error.message());
    case StorageFailure::Damaged:
        return QStringLiteral("帐套文件 %1 已损坏（%2）。请退出程序，用备份恢复帐套。").arg(name, error.message());
    }
    return QString();
}

} // namespace sql
