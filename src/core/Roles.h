#pragma once

#include <QString>

// Each employee is an admin or a clerk (BM_YG.JS). Admins keep the account set, the staff,
// the prices and the print formats, and may undo money; clerks work the counter.
namespace core {

inline const QString kAdminRole = QStringLiteral("管理员");
inline const QString kClerkRole = QStringLiteral("店员");

inline bool isAdminRole(const QString& role) {
    return role == kAdminRole;
}

} // namespace core
