#include "sql/Connection.h"

#include "sql/DesktopFunctions.h"
#include "sql/Dialect.h"
#include "sql/Query.h"
#include "sql/Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <sqlite3.h>

namespace sql {
namespace {

constexpr int kBusyTimeoutMs = 5000;

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

void execNative(sqlite3* db, const QString& sqliteText) {
    char* message = nullptr;
    if (sqlite3_exec(db, sqliteText.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : engineMessage(db);
        sqlite3_free(message);
        throw Error(text, sqlite3_extended_errcode(db));
    }
}

StatementPtr prepareBound(sqlite3* db, const QString& sqliteText, const Params& params, QSet<QString>& used) {
    StatementPtr statement(prepareSingle(db, sqliteText));
    used.unite(bindParams(db, statement.get(), params));
    return statement;
}

// Runs a prepared statement to its end (rows of a query are passed over); returns the rows it changed.
int runToEnd(sqlite3* db, sqlite3_stmt* statement) {
    // The count of the statement itself: sqlite3_changes() keeps an older count after a query or DDL.
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    while (stepStatement(db, statement)) {
    }
    return int(sqlite3_total_changes64(db) - before);
}

// Whether a write of the file can begin: the engine makes its journal beside the file at
// the first change of a transaction, so a folder that refuses new files (or a full disk)
// would otherwise first show at the operator's first save. The change is rolled back, so
// the file is never written; when another program holds the write lock, its writing
// shows that writes can begin, and the check is left out rather than waited for.
// Runs without waiting for locks.
void probeWriting(sqlite3* db) {
    const int begun = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if ((begun & 0xff) == SQLITE_BUSY || (begun & 0xff) == SQLITE_LOCKED)
        return;
    if (begun != SQLITE_OK)
        throw engineError(db);
    const int version = [db] {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
        const int value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
        sqlite3_finalize(statement);
        return value;
    }();
    const QByteArray change = "PRAGMA user_version=" + QByteArray::number(version);
    const int written = sqlite3_exec(db, change.constData(), nullptr, nullptr, nullptr);
    const Error failure = engineError(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (written == SQLITE_OK)
        return;
    const QString what = storageFailureOf(failure) == StorageFailure::CannotOpen
                             ? QStringLiteral("所在的文件夹不能写入：%1")
                             : QStringLiteral("不能开始写入：%1");
    throw Error(what.arg(failure.message()), failure.engineCode());
}

// Why the file did not open, and what the operator can do about it.
QString openFailureText(const QString& path, const Error& error) {
    const QString name = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        return QStringLiteral("帐套文件不存在：%1（%2）").arg(name, error.message());
    QString advice;
    switch (storageFailureOf(error)) {
    case StorageFailure::ReadOnly:
    case StorageFailure::CannotOpen:
        advice = QStringLiteral("请检查文件及其文件夹的权限后重新启动程序。");
        break;
    case StorageFailure::DiskFull:
        advice = QStringLiteral("磁盘已满，请腾出磁盘空间后重新启动程序。");
        break;
    case StorageFailure::IoError:
        advice = QStringLiteral("读写磁盘出错，请检查磁盘后重新启动程序。");
        break;
    case StorageFailure::Damaged:
        advice = QStringLiteral("它不是帐套文件或已经损坏，请用备份文件恢复帐套后重新启动程序。");
        break;
    case StorageFailure::None:
        break;
    }
    if (advice.isEmpty())
        return QStringLiteral("无法打开帐套文件：%1（%2）").arg(name, error.message());
    return QStringLiteral("无法打开帐套文件：%1（%2）。%3").arg(name, error.message(), advice);
}

bool samePath(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

} // namespace

Connection::Connection() : busyTimeoutMs_(kBusyTimeoutMs) {}

Connection::~Connection() {
    close();
}

QString Connection::dataSourceOf(const QString& connectionString) {
    for (const QString& part : connectionString.split(QLatin1Char(';'))) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals < 0 || part.left(equals).trimmed().compare(QLatin1String("Data Source"), Qt::CaseInsensitive) != 0)
            continue;
        QString value = part.mid(equals + 1).trimmed();
        if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')))
            && value.endsWith(value.front()))
            value = value.mid(1, value.size() - 2);
        return value.replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
    return QString();
}

void Connection::setConnectionString(const QString& connectionString) {
    connectionString_ = connectionString;
}

void Connection::open() {
    const QString path = dataSourceOf(connectionString_);
    if (path.isEmpty())
        throw Error(QStringLiteral("连接字符串中没有 Data Source：%1").arg(connectionString_));
    openFile(path, false);
}

void Connection::openFile(const QString& path, bool create) {
    close();
    // One thread uses a connection, so the engine needs no locks of its own around every call.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    try {
        if (rc != SQLITE_OK)
            throw engineError(db);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyTimeoutMs_);
        // Reading the schema makes a file that is no database fail here, not later.
        execNative(db, QStringLiteral("PRAGMA journal_mode=DELETE; SELECT count(*) FROM sqlite_master;"));
        // The engine opens a file it may not write read-only, without a word; every save
        // would then fail. Said at once instead.
        if (sqlite3_db_readonly(db, "main") == 1)
            throw Error(QStringLiteral("文件只能读取、不能写入"), SQLITE_READONLY);
        sqlite3_busy_timeout(db, 0);
        probeWriting(db);
        sqlite3_busy_timeout(db, busyTimeoutMs_);
        registerDesktopFunctions(db);
        sqlite3_set_authorizer(db, &Connection::authorize, this);
    } catch (const Error& error) {
        sqlite3_close_v2(db);
        throw Error(openFailureText(path, error), error.engineCode());
    }
    db_ = db;
    filePath_ = path;
}

// The engine asks before it prepares each action of a statement.
int Connection::authorize(void* self, int action, const char* first, const char* second, const char*, const char*) {
    const auto& guarded = static_cast<const Connection*>(self)->appendOnly_;
    const char* table = action == SQLITE_ALTER_TABLE ? second : first;
    const bool changesRows = action == SQLITE_UPDATE || action == SQLITE_DELETE;
    const bool changesTable = action == SQLITE_DROP_TABLE || action == SQLITE_ALTER_TABLE;
    if ((changesRows || changesTable) && table
        && guarded.contains(QString::fromUtf8(table), Qt::CaseInsensitive))
        return SQLITE_DENY;
    return SQLITE_OK;
}

void Connection::close() {
    if (!db_)
        return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    filePath_.clear();
}

int Connection::execute(const QString& statement, const Params& params) {
    if (!db_)
        throw Error(QStringLiteral("帐套没有打开"));
    const QStringList statements = translate(statement);
    QSet<QString> used;
    if (statements.size() == 1) {
        const StatementPtr single = prepareBound(db_, statements.first(), params, used);
        checkAllParamsUsed(params, used);
        return runToEnd(db_, single.get());
    }
    // The statements of one dialect text take effect together or not at all.
    execNative(db_, QStringLiteral("SAVEPOINT dialect_statement"));
    try {
        int changed = 0;
        for (const QString& sqliteText : statements)
            changed += runToEnd(db_, prepareBound(db_, sqliteText, params, used).get());
        checkAllParamsUsed(params, used);
        execNative(db_, QStringLiteral("RELEASE dialect_statement"));
        return changed;
    } catch (const Error&) {
        if (inTransaction())
            execNative(db_, QStringLiteral("ROLLBACK TO dialect_statement; RELEASE dialect_statement"));
        throw;
    }
}

void Connection::executeNative(const QString& sqliteText) {
    if (!db_)
        throw Error(QStringLiteral("帐套没有打开"));
    execNative(db_, sqliteText);
}

QVariant Connection::scalar(const QString& statement, const Params& params) {
    Query query(*this, statement, params);
    return query.next() ? query.value(0) : QVariant();
}

void Connection::beginTransaction() {
    if (!db_)
        throw Error(QStringLiteral("帐套没有打开"));
    if (inTransaction())
        throw Error(QStringLiteral("连接上已有未结束的事务，不能再开始新的事务"));
    execNative(db_, QStringLiteral("BEGIN"));
}

void Connection::commit() {
    if (!inTransaction())
        throw Error(QStringLiteral("没有可提交的事务"));
    execNative(db_, QStringLiteral("COMMIT"));
}

// Without an open transaction there is nothing to undo, so error paths may always call it.
void Connection::rollback() {
    if (inTransaction())
        execNative(db_, QStringLiteral("ROLLBACK"));
}

bool Connection::inTransaction() const {
    return db_ && !sqlite3_get_autocommit(db_);
}

void Connection::copyTo(const QString& targetPath) {
    if (!db_)
        throw Error(QStringLiteral("帐套没有打开"));
    if (inTransaction())
        throw Error(QStringLiteral("事务未结束，不能复制帐套"));
    if (samePath(targetPath, filePath_))
        throw Error(QStringLiteral("不能把帐套复制到它自己：%1").arg(QDir::toNativeSeparators(targetPath)));
    // Copy into a fresh file beside the target first, so that a failed copy leaves the target as it was.
    const QString partPath = targetPath + QStringLiteral(".part");
    QFile::remove(partPath);
    // A copy that gave up on a lock leaves the engine's waiting switched off for the
    // next copy; setting the timeout again gives each copy its full patience.
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(partPath).constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", db_, "main");
        if (backup) {
            sqlite3_backup_step(backup, -1);
            rc = sqlite3_backup_finish(backup);
        } else {
            rc = sqlite3_errcode(target);
        }
    }
    const QString message = engineMessage(target);
    sqlite3_close_v2(target);
    if (rc != SQLITE_OK) {
        QFile::remove(partPath);
        throw Error(QStringLiteral("复制帐套到 %1 失败：%2").arg(QDir::toNativeSeparators(targetPath), message));
    }
    if (QFile::exists(targetPath) && !QFile::remove(targetPath)) {
        QFile::remove(partPath);
        throw Error(QStringLiteral("无法替换文件：%1").arg(QDir::toNativeSeparators(targetPath)));
    }
    if (!QFile::rename(partPath, targetPath))
        throw Error(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(targetPath)));
}

void Connection::setBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = milliseconds;
    if (db_)
        sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

QString Connection::lastMessage() const {
    return engineMessage(db_);
}

QString Connection::failureText(const Error& error) const {
    const QString storage = storageFailureText(error, filePath_);
    return storage.isEmpty() ? error.message() : storage;
}

} // namespace sql
