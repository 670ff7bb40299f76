/*
 * Backs up, restores and compacts the account set file. Each operation writes a new file beside
 * the account set, checks it on a connection of its own and only then moves it over the account
 * set with a rename. The data module's connection is closed just before that rename and reopened
 * through reopen afterwards, so a failed step leaves the previous file open. Restoring first takes
 * a time-stamped safety copy in the Backup folder, and that copy is put back if the restored file
 * cannot be opened.
 */
#include "shell/AccountSetFiles.h"

#include "core/DataModule.h"
#include "shell/AccountSet.h"
#include "sql/Dialect.h"
#include "text/DateText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace shell {
namespace {

const QString kBakSuffix = QStringLiteral(".bak");

// Moves a file over another in one step: the target is either the old or the new file.
void moveOver(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), error);
    if (error)
        throw sql::Error(QStringLiteral("无法把 %1 改名为 %2：%3")
                             .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to),
                                  QString::fromLocal8Bit(error.message().c_str())));
}

// QFile::copy does not overwrite an existing file, so the target is removed first; a failed copy
// then leaves no old target behind.
void copyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    QFile source(from);
    if (!source.copy(to))
        throw sql::Error(QStringLiteral("无法复制 %1：%2").arg(QDir::toNativeSeparators(from), source.errorString()));
}

// A file that is already gone counts as removed; only a file that exists and cannot be deleted
// throws.
void removeFile(const QString& path) {
    if (QFile::exists(path) && !QFile::remove(path))
        throw sql::Error(QStringLiteral("无法删除文件：%1").arg(QDir::toNativeSeparators(path)));
}

// Opens the file on a connection of its own and checks that it is a sound account set.
void requireAccountSet(const QString& path) {
    sql::Connection connection;
    connection.openFile(path);
    if (const QString problem = accountSetProblem(connection); !problem.isEmpty())
        throw sql::Error(QStringLiteral("文件 %1 不是完好的帐套：%2").arg(QDir::toNativeSeparators(path), problem));
}

// Canonical paths see through links, but they exist only for existing files; otherwise the cleaned
// absolute paths are compared, so "a/../b.mdb" and "b.mdb" still match.
bool sameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() ? first.canonicalFilePath() == second.canonicalFilePath()
                                             : QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

// A restored account set is the program's file like the one it replaces: whatever the
// chosen copy's permissions (a read-only backup), the program can write it.
void giveAccountSetPermissions(const QString& file, const QString& accountSet) {
    // Starts from the account set's own permissions, or from none when there is no account set
    // yet, and adds read and write for the owner.
    QFileDevice::Permissions permissions = QFileInfo::exists(accountSet) ? QFile::permissions(accountSet)
                                                                         : QFileDevice::Permissions();
    permissions |= QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    if (!QFile::setPermissions(file, permissions))
        throw sql::Error(QStringLiteral("无法设置文件权限：%1").arg(QDir::toNativeSeparators(file)));
}

// Keeps a trailing slash or backslash the folder already has, so "D:\bak\" stays as it is and
// "D:\bak" becomes "D:\bak/".
QString withSeparator(const QString& folder) {
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

} // namespace

QString requestedBackupPath(const QString& chosenName) {
    return chosenName + kBakSuffix;
}

QString proposedBackupName(const QDate& day) {
    return text::compactDateText(day);
}

QString weekdayBackupPath(const QString& programDir, const QDate& day) {
    return QDir(programDir).filePath(QStringLiteral("Backup/") + text::weekdayName(day) + kBakSuffix);
}

// A backup folder that is empty or is not an existing directory falls back to Backup under the
// program directory, which is returned with true; the chosen folder is returned with false.
ExitBackupTarget exitBackupTarget(const QString& backupFolder, const QString& programDir, const QDate& day) {
    const QString name = text::compactDateText(day) + kBakSuffix;
    if (!backupFolder.isEmpty() && QFileInfo(backupFolder).isDir())
        return {withSeparator(backupFolder) + name, false};
    return {QDir(programDir).filePath(QStringLiteral("Backup/") + name), true};
}

// reopen runs the same checked open as the login, so any reopen here can refuse the file or
// upgrade it.
AccountSetFiles::AccountSetFiles(core::TDM_CS& dataModule)
    : reopen([&dataModule] { openCheckedAccountSet(dataModule); }), dm_(dataModule) {}

void AccountSetFiles::backupTo(const QString& target) {
    dm_.ADOConnection1.copyTo(target);
}

QString AccountSetFiles::restoreStagingPath() const {
    return dm_.programPath(QStringLiteral("data/restore.tmp"));
}

QString AccountSetFiles::temporaryCompactPath() const {
    return dm_.programPath(QStringLiteral("data/temp.mdb"));
}

// If the operator picked the staging file itself, copyFile would delete it before copying;
// appending ".tmp" until the paths differ avoids that, e.g. restore.tmp becomes restore.tmp.tmp.
QString AccountSetFiles::stagingPathFor(const QString& chosenFile) const {
    QString staging = restoreStagingPath();
    while (sameFile(staging, chosenFile))
        staging += QStringLiteral(".tmp");
    return staging;
}

// Returns nullopt when the staged copy is a sound account set and leaves it in place for the
// caller; on any refusal the staged copy is already deleted.
std::optional<AccountSetFiles::Restore> AccountSetFiles::stage(const QString& chosenFile, const QString& staging) const {
    try {
        copyFile(chosenFile, staging);
        giveAccountSetPermissions(staging, dm_.accountSetPath());
    } catch (const sql::Error& error) {
        QFile::remove(staging);
        return Restore{RestoreResult::CopyFailed, error.message(), {}};
    }
    try {
        requireAccountSet(staging);
    } catch (const sql::Error& error) {
        QFile::remove(staging);
        return Restore{RestoreResult::NotAnAccountSet, error.message(), {}};
    }
    return std::nullopt;
}

// Runs the same staging and check as a restore but always discards the copy, so the account set is
// never touched.
std::optional<AccountSetFiles::Restore> AccountSetFiles::refusalOf(const QString& chosenFile) const {
    const QString staging = stagingPathFor(chosenFile);
    std::optional<Restore> refusal = stage(chosenFile, staging);
    QFile::remove(staging);
    return refusal;
}

AccountSetFiles::Restore AccountSetFiles::restoreFrom(const QString& chosenFile, const QDateTime& now) {
    // The chosen file is only read: a copy beside the account set is checked and moved in.
    const QString staging = stagingPathFor(chosenFile);
    if (std::optional<Restore> refusal = stage(chosenFile, staging))
        return *refusal;

    // The time down to the second keeps two restores on one day from overwriting each other's
    // safety copy.
    const QString safetyCopy = dm_.programPath(QStringLiteral("Backup/恢复前%1-%2.bak")
                                                   .arg(text::compactDateText(now.date()),
                                                        now.time().toString(QStringLiteral("HHmmss"))));
    try {
        if (!makeBackupFolder())
            throw sql::Error(QStringLiteral("无法建立文件夹：%1").arg(QDir::toNativeSeparators(backupFolder())));
        backupTo(safetyCopy);
    } catch (const sql::Error& error) {
        QFile::remove(staging);
        return {RestoreResult::CopyFailed, error.message(), {}};
    }
    // The connection must be closed before the rename, because the open file cannot be replaced
    // while it is in use.
    dm_.ADOConnection1.close();
    try {
        moveOver(staging, dm_.accountSetPath());
    } catch (const sql::Error& error) {
        QFile::remove(staging);
        QString detail = error.message();
        try {
            reopen();  // the previous account set never left its place
        } catch (const sql::Error& reopenError) {
            detail += QLatin1Char('\n') + reopenError.message();
        }
        return {RestoreResult::CopyFailed, detail, safetyCopy};
    }

    try {
        reopen();
        return {RestoreResult::Restored, {}, safetyCopy};
    } catch (const sql::Error& error) {
        // The restored file passed requireAccountSet but openCheckedAccountSet still refused it,
        // for example with a newer layout, so the safety copy is copied back and reopened.
        try {
            replaceAccountSetBy(safetyCopy);
            reopen();
            return {RestoreResult::PutBack, error.message(), safetyCopy};
        } catch (const sql::Error& putBackError) {
            return {RestoreResult::Unopened, putBackError.message(), safetyCopy};
        }
    }
}

QString AccountSetFiles::backupFolder() const {
    return dm_.programPath(QStringLiteral("Backup"));
}

bool AccountSetFiles::makeBackupFolder() const {
    return QDir().mkpath(backupFolder());
}

// Copies the file through the staging path instead of moving it, so the given file, such as the
// safety copy, stays where it is.
void AccountSetFiles::replaceAccountSetBy(const QString& file) {
    const QString staging = restoreStagingPath();
    copyFile(file, staging);
    moveOver(staging, dm_.accountSetPath());
}

void AccountSetFiles::compact() {
    const QString temporary = temporaryCompactPath();
    removeFile(temporary);
    try {
        // VACUUM INTO writes a compacted copy while the account set stays open; until the move, a
        // failure leaves the connection open and only the temporary file is removed.
        dm_.ADOConnection1.executeNative(QStringLiteral("VACUUM INTO ") + sql::quoted(temporary));
        requireAccountSet(temporary);
    } catch (const sql::Error&) {
        QFile::remove(temporary);
        throw;
    }
    dm_.ADOConnection1.close();
    try {
        moveOver(temporary, dm_.accountSetPath());
    } catch (const sql::Error&) {
        QFile::remove(temporary);
        // The rename failed, so the unchanged account set is reopened before the error is passed
        // on.
        reopen();
        throw;
    }
    reopen();
}

} // namespace shell
