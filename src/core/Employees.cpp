/*
 * Holds the employee list's rules and log entries. The before-write and before-delete checks throw
 * ui::RowRefused, judging the last-admin rule from the row's stored values and a count query on
 * BM_YG. resetEmployeePassword updates the password and writes its log entry in one transaction;
 * logEmployeeChange compares stored and edited columns to decide whether and how to log.
 */
#include "core/Employees.h"

#include "core/Passwords.h"
#include "core/Roles.h"
#include "dataset/Dataset.h"
#include "sql/Connection.h"
#include "sql/Transaction.h"
#include "ui/ListSaving.h"

namespace core {
namespace {

// Admins stored other than the employee stored under this code.
int otherAdmins(dataset::Dataset& employees, const QString& storedCode) {
    // "BM is null" is needed because BM<>:bm is not true for a null BM, so an admin without a code
    // would otherwise go uncounted. With admins 001 and 002 and storedCode 001 the count is 1.
    return employees.connection()
        ->scalar(QStringLiteral("select count(*) from BM_YG where JS=:admin and (BM<>:bm or BM is null)"),
                 {{QStringLiteral("admin"), kAdminRole}, {QStringLiteral("bm"), storedCode}})
        .toInt();
}

// Whether the row as stored is an admin, and the only one.
bool isLastAdmin(dataset::Dataset& employees) {
    // Stored values, not edited ones: an admin who changes both code and role is still found as
    // the admin stored under the old code.
    const QString storedRole = employees.field(QStringLiteral("JS")).valueBeforeEditing().toString();
    const QString storedCode = employees.field(QStringLiteral("BM")).valueBeforeEditing().toString();
    return isAdminRole(storedRole) && otherAdmins(employees, storedCode) == 0;
}

const QString kLastAdminText =
    QStringLiteral("“%1”是最后一位管理员，不能删除，也不能改为店员：请先把另一位员工设为管理员。");

} // namespace

bool isOrderNumberingCode(const QString& code) {
    return !code.isEmpty() && code.size() <= kMaxEmployeeCodeLength;
}

bool checkEmployeeRow(dataset::Dataset& employees) {
    const QString code = employees.field(QStringLiteral("BM")).asString();
    if (!isOrderNumberingCode(code))
        throw ui::RowRefused(QStringLiteral("员工编码“%1”不能使用：员工编码必须是一到三个字符（如 001），"
                                            "出租单的单号由它生成。请修改编码，或按 Esc 放弃修改！")
                                 .arg(code));
    const QString role = employees.field(QStringLiteral("JS")).asString();
    if (role != kAdminRole && role != kClerkRole)
        throw ui::RowRefused(QStringLiteral("员工“%1”的角色必须是“%2”或“%3”。").arg(code, kAdminRole, kClerkRole));
    // Only an edited row can take the admin role away; a new row was never a stored admin. A
    // stored sole admin being set to clerk is refused.
    if (!isAdminRole(role) && employees.state() == dataset::Dataset::State::Edit && isLastAdmin(employees))
        throw ui::RowRefused(kLastAdminText.arg(employees.field(QStringLiteral("MC")).asString()));
    return true;
}

bool checkEmployeeDeletion(dataset::Dataset& employees) {
    // A row still being inserted is not stored, so deleting it removes no admin; the name comes
    // from the stored MC.
    if (employees.state() != dataset::Dataset::State::Insert && isLastAdmin(employees))
        throw ui::RowRefused(kLastAdminText.arg(employees.field(QStringLiteral("MC")).valueBeforeEditing().toString()));
    return true;
}

void resetEmployeePassword(sql::Connection& connection, const QString& employeeCode, const QString& password,
                           const LogOperator& who) {
    // An empty password stores a null hash; GGMM is set to 'T' either way.
    const QVariant hash = password.isEmpty() ? QVariant() : QVariant(hashPassword(password));
    sql::Transaction together(connection);
    connection.execute(QStringLiteral("update BM_YG set MMSL=:hash, GGMM='T' where BM=:bm"),
                       {{QStringLiteral("hash"), hash}, {QStringLiteral("bm"), employeeCode}});
    writeLog(connection, who,
             {QStringLiteral("重设密码"), employeeCode, QString(),
              password.isEmpty() ? QStringLiteral("已清除，下次登录时设置") : QStringLiteral("已重设，下次登录时须修改")});
    // The commit is reached only after both the update and the log entry succeeded.
    together.commit();
}

void logEmployeeChange(dataset::Dataset& employees, bool inserted, const LogOperator& who) {
    const QString code = employees.field(QStringLiteral("BM")).asString();
    // details(true) lists the stored values and details(false) the edited ones, each as the
    // column's label, a blank and the value, joined by "，".
    const auto details = [&](bool stored) {
        QStringList parts;
        for (const char* column : {"BM", "MC", "DLMC", "JS"}) {
            const dataset::Field field = employees.field(QLatin1String(column));
            parts << field.column().displayLabel() + QLatin1Char(' ')
                         + (stored ? field.valueBeforeEditing().toString() : field.asString());
        }
        return parts.join(QStringLiteral("，"));
    };
    const QString before = inserted ? QString() : details(true);
    const QString after = details(false);
    // When none of BM, MC, DLMC and JS changed, nothing is logged.
    if (before == after)
        return;
    const bool roleChanged = !inserted
                             && employees.field(QStringLiteral("JS")).valueBeforeEditing().toString()
                                    != employees.field(QStringLiteral("JS")).asString();
    // A role change is logged as 修改角色 even when other columns changed with it.
    const QString action = inserted ? QStringLiteral("新增员工") : roleChanged ? QStringLiteral("修改角色") : QStringLiteral("修改员工资料");
    writeLog(*employees.connection(), who, {action, code, before, after});
}

} // namespace core
