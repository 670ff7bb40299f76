/*
 * Builds the admin-only message for a task and lets a task go ahead only when the data module's
 * OperatorIsAdmin flag is set; otherwise it warns the clerk.
 */
#include "core/Rights.h"

#include "core/DataModule.h"
#include "ui/Dialogs.h"

namespace core {

QString adminOnlyText(const QString& task) {
    return QStringLiteral("“%1”只有管理员才能使用。请让管理员登录后再做，或请管理员在“员工资料”中调整您的角色。")
        .arg(task);
}

bool allowAdminTask(QWidget* parent, const TDM_CS& dm, const QString& task) {
    if (dm.OperatorIsAdmin)
        return true;
    ui::warn(parent, adminOnlyText(task));
    return false;
}

} // namespace core
