#pragma once

#include "core/OperationLog.h"

#include <QString>

namespace dataset {
class Dataset;
}
namespace sql {
class Connection;
}

// The rules of the employee list: the code numbers the orders its employee writes (the
// order number holds it between the date and the running number), every employee is an
// admin or a clerk, and the account set always keeps one admin.
namespace core {

inline constexpr int kMaxEmployeeCodeLength = 3;

// One to three characters.
bool isOrderNumberingCode(const QString& code);

// Refuses to write an employee row (throws ui::RowRefused, saying why) whose code cannot
// number orders, whose role is neither admin nor clerk, or that takes the admin role from
// the last admin. Set as the beforePost event of the employee list.
bool checkEmployeeRow(dataset::Dataset& employees);
// Refuses to delete the last admin (throws ui::RowRefused). The beforeDelete event.
bool checkEmployeeDeletion(dataset::Dataset& employees);

// An admin sets an employee's password, or leaves it empty: the employee sets a new one
// at the next login. The operation log records it (never the password) in the same
// transaction. Throws sql::Error.
void resetEmployeePassword(sql::Connection& connection, const QString& employeeCode, const QString& password,
                           const LogOperator& who);

// The operation log's entry of an employee row being written: a new employee, a new
// role, or other changed details (never a password). Set as the alongWrite event of
// the employee list, with the operator who writes.
void logEmployeeChange(dataset::Dataset& employees, bool inserted, const LogOperator& who);

} // namespace core
