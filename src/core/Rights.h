#pragma once

#include <QString>

class QWidget;

// What only an admin may do (core::kAdminRole): keep the account set (initialise,
// restore, compact, upgrade, the SQL tool), the staff and the company, the print formats,
// prices and stock counts, delete orders and cancel confirmed stages. A clerk finds these
// commands off; one that reaches such a command anyway is told why nothing happens.
namespace core {

class TDM_CS;

// "“删除单据”只有管理员才能使用……"
QString adminOnlyText(const QString& task);

// True for an admin; for a clerk tells adminOnlyText(task) and returns false.
bool allowAdminTask(QWidget* parent, const TDM_CS& dm, const QString& task);

} // namespace core
