#include "shell/Password.h"

#include "core/DataModule.h"
#include "core/Passwords.h"
#include "core/RememberedLogin.h"
#include "shell/Login.h"

namespace shell {

PasswordChange changeOperatorPassword(core::TDM_CS& dataModule, const QString& oldPassword, const QString& newPassword,
                                      const QString& repeatedPassword) {
    sql::Connection& connection = dataModule.ADOConnection1;
    const sql::Params employee{{QStringLiteral("bm"), dataModule.OperatorCode}};
    const QString hash = connection.scalar(QStringLiteral("select MMSL from BM_YG where BM=:bm"), employee).toString();
    if (!passwordAccepted(hash, oldPassword))
        return {false, QStringLiteral("原密码错！")};
    if (newPassword.isEmpty())
        return {false, QStringLiteral("新密码不能为空！")};
    if (newPassword != repeatedPassword)
        return {false, QStringLiteral("新密码与验证密码不一致！")};
    connection.execute(QStringLiteral("update BM_YG set MMSL=:hash, GGMM=null where BM=:bm"),
                       {{QStringLiteral("hash"), core::hashPassword(newPassword)}, employee.first()});
    const QVariant login = connection.scalar(QStringLiteral("select DLMC from BM_YG where BM=:bm"), employee);
    core::RememberedLogin(dataModule.settings(), dataModule.passwordStore()).passwordChanged(login.toString(), newPassword);
    return {true, QStringLiteral("密码修改成功！")};
}

} // namespace shell
