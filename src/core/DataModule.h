#pragma once

#include "dataset/Dataset.h"
#include "report/TablePrinter.h"
#include "core/OperationLog.h"
#include "core/PasswordStore.h"
#include "core/Settings.h"
#include "sql/Connection.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>

#include <memory>

namespace core {

// The shared data module: the one connection to the account set, the shared
// scratch queries, the current operator and the placeholder delimiters. One
// instance lives from start-up to the end of the program.
class TDM_CS : public QObject {
    Q_OBJECT
public:
    // programDir is the folder that holds the program, data/, Backup/ and PrintFormat/.
    explicit TDM_CS(const QString& programDir, QObject* parent = nullptr);
    ~TDM_CS() override;

    const QString& programDir() const { return programDir_; }
    QString programPath(const QString& relative) const;
    QString accountSetPath() const { return programPath(QStringLiteral("data/data.mdb")); }
    QString accountSetConnectionString() const;

    // Closes the connection if open, sets the account set's connection string, opens it.
    // Throws sql::Error with the engine's message.
    void openAccountSet();

    Settings& settings() { return settings_; }
    // The desktop's secret store, where 记住密码 keeps the password: none (NoPasswordStore)
    // unless one was given; the program gives QtKeychain's as it starts.
    PasswordStore& passwordStore() { return *passwordStore_; }
    void setPasswordStore(std::unique_ptr<PasswordStore> store) { passwordStore_ = std::move(store); }

    // The one window of a kind that lives beside this data module (the pickers, the
    // picture window, the SQL tool, the maintenance windows): made hidden on first use,
    // or registered by whoever made it, and deleted with the module. Windows are known
    // by their class name without its namespace ("TBM_TP").
    template <class Window>
    Window& window();
    void registerWindow(const QString& className, QWidget* window);
    QWidget* registeredWindow(const QString& className) const;

    sql::Connection ADOConnection1;
    // Shared scratch queries on the connection: login, password and ranking (SQL_1),
    // pinyin lookups (SQL_3), product lookups (SQL_LS), the SQL tool (SQLFORM); and the
    // company table BM_GSXX (ADOTable1), which ticket and report printing read.
    dataset::Dataset SQL_1;
    dataset::Dataset SQL_3;
    dataset::Dataset SQL_LS;
    dataset::Dataset SQLFORM;
    dataset::Dataset ADOTable1;
    // The table printer shared by the list windows' print buttons (core::PrintDataSet);
    // each print keeps the settings it does not set from the one before.
    report::TablePrinter frPrintTable_Public;

    QString OperatorCode;
    QString OperatorName;
    // The operator as the operation log names them.
    LogOperator logOperator() const { return {OperatorCode, OperatorName}; }
    // Whether the operator may keep the account set, the staff, prices and print formats,
    // delete orders and cancel confirmed stages (core::kAdminRole).
    bool OperatorIsAdmin = false;
    // The one unsaved-changes mark of the program, shared by the order window and the
    // print format window: set when an existing order header or line (or print format
    // row) is put into editing, not by adding a new one; cleared by a successful save.
    bool UnsavedChanges = false;
    QString DelimiterOpen;
    QString DelimiterClose;

private:
    QString programDir_;
    Settings settings_;
    std::unique_ptr<PasswordStore> passwordStore_ = std::make_unique<NoPasswordStore>();
    static QString shortClassName(const char* className);

    QHash<QString, QPointer<QWidget>> windows_;  // by class name without namespace
};

template <class Window>
Window& TDM_CS::window() {
    QPointer<QWidget>& made = windows_[shortClassName(Window::staticMetaObject.className())];
    if (!made)
        made = new Window(*this);
    return *static_cast<Window*>(made.data());
}

} // namespace core
