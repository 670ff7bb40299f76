/*
 * Builds the account set's connection string and runs the shared data module. The constructor
 * points every shared query at the one connection, which has no string until openAccountSet closes
 * the queries and the connection and opens data/data.mdb under the program folder. Windows made
 * through window() or registered are kept by short class name and deleted with the module.
 */
#include "core/DataModule.h"

#include "core/OperationLog.h"

#include "core/AppInfo.h"

#include <QDir>

namespace core {

QString connectionStringFor(const QString& databaseFile) {
    // The file path is written with the platform's separators, followed by the account set's
    // password.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Jet OLEDB:Database Password=%2")
        .arg(QDir::toNativeSeparators(databaseFile), kDatabasePassword);
}

TDM_CS::TDM_CS(const QString& programDir, QObject* parent)
    : QObject(parent),
      DelimiterOpen(QStringLiteral("[")),
      DelimiterClose(QStringLiteral("]")),
      programDir_(QDir(programDir).absolutePath()),
      settings_(programDir_) {
    // Each shared query works through this single connection, so opening it once serves them all.
    ADOConnection1.setConnectionString(QString());  // closed until the login opens it
    for (dataset::Dataset* query : {&SQL_1, &SQL_3, &SQL_LS, &SQLFORM, &ADOTable1})
        query->setConnection(&ADOConnection1);
    ADOTable1.setCommandText(QStringLiteral("select * from BM_GSXX"));
}

TDM_CS::~TDM_CS() {
    // A QPointer is null for a window already deleted elsewhere, and deleting null does nothing.
    for (const QPointer<QWidget>& window : std::as_const(windows_))
        delete window.data();
}

void TDM_CS::registerWindow(const QString& className, QWidget* window) {
    windows_.insert(className, window);
}

QWidget* TDM_CS::registeredWindow(const QString& className) const {
    return windows_.value(className);
}

QString TDM_CS::shortClassName(const char* className) {
    const QString name = QString::fromLatin1(className);
    // "core::TBM_TP" gives "TBM_TP"; with no ':' lastIndexOf returns -1 and mid(0) keeps the whole
    // name.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

QString TDM_CS::programPath(const QString& relative) const {
    return QDir(programDir_).filePath(relative);
}

QString TDM_CS::accountSetConnectionString() const {
    return connectionStringFor(accountSetPath());
}

void TDM_CS::openAccountSet() {
    // Every query is closed before the connection, so none stays open on it while it is reopened.
    for (dataset::Dataset* query : {&SQL_1, &SQL_3, &SQL_LS, &SQLFORM, &ADOTable1})
        query->close();
    ADOConnection1.close();
    ADOConnection1.setAppendOnlyTables({kOperationLogTable});
    ADOConnection1.open(accountSetConnectionString());
}

} // namespace core
