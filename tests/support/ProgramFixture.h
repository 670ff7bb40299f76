#pragma once

#include "core/Roles.h"

#include "core/DataModule.h"
#include "support/MemoryPasswordStore.h"

#include <QTemporaryDir>
#include <QVariant>
#include <memory>

// A program directory in a temporary folder holding a fresh account set (data/data.mdb,
// Backup/, PrintFormat/), and the data module open on it with the operator "sa"
// (code "001", name "系统管理员") logged in and a secret store in memory.
class ProgramFixture {
public:
    explicit ProgramFixture(bool withPinyin = false);

    core::TDM_CS& dm() { return *dm_; }
    sql::Connection& connection() { return dm_->ADOConnection1; }
    QString programDir() const { return dir_.path(); }
    // The data module's secret store, where 记住密码 keeps passwords.
    MemoryPasswordStore& passwords() { return *passwords_; }
    QString path(const QString& relative) const { return dir_.filePath(relative); }

    // Dialect statements on the shared connection.
    void execute(const QString& statement) { connection().execute(statement); }
    QVariant scalar(const QString& statement) { return connection().scalar(statement); }

    // Rows the tests need again and again; empty texts and zero amounts where not given.
    void addProduct(const QString& code, const QString& name, double rent, double deposit, double stock,
                    double lent = 0, const QString& category = QStringLiteral("01"));
    // The password is stored as its hash; an employee is a clerk unless given another role.
    void addEmployee(const QString& code, const QString& name, const QString& login,
                     const QString& password = QString(), const QString& role = core::kClerkRole);

private:
    QTemporaryDir dir_;
    std::unique_ptr<core::TDM_CS> dm_;
    MemoryPasswordStore* passwords_ = nullptr;  // owned by dm_
};
