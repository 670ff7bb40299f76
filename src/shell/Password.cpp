/*
 * Changes the logged-in operator's password in BM_YG and reports the outcome as a message.
 * changeOperatorPassword checks the stored hash against the old password, then the new pair
 * through newPasswordRefusal, and only then calls setOperatorPassword. That call writes the new
 * hash, clears GGMM and logs the change in one transaction. Finally it updates the remembered
 * login under the operator's DLMC. Failed checks come back as a refused PasswordChange, while
 * database failures propagate as exceptions.
 */
#include "shell/Password.h"

#include "core/DataModule.h"
#include "core/Passwords.h"
#include "core/RememberedLogin.h"
#include "shell/Login.h"
#include "sql/Transaction.h"

namespace shell {
namespace {

// Binds :bm to the current operator's code, the key that both BM_YG lookups below share.
sql::Params operatorRow(const core::TDM_CS& dataModule) {
    return {{QStringLiteral("bm"), dataModule.OperatorCode}};
}

} // namespace

// The emptiness test comes first, so ("", "abc") is refused as empty rather than as a mismatch.
QString newPasswordRefusal(const QString& newPassword, const QString& repeatedPassword) {
    if (newPassword.isEmpty())
        return QStringLiteral("新密码不能为空！");
    if (newPassword != repeatedPassword)
        return QStringLiteral("新密码与验证密码不一致！");
    return QString();
}

void setOperatorPassword(core::TDM_CS& dataModule, const QString& newPassword) {
    sql::Connection& connection = dataModule.ADOConnection1;
    const QString hash = core::hashPassword(newPassword);
    // The update and the log entry share this transaction, so commit is reached only when both
    // calls have returned without throwing.
    sql::Transaction together(connection);
    connection.execute(QStringLiteral("update BM_YG set MMSL=:hash, GGMM=null where BM=:bm"),
                       {{QStringLiteral("hash"), hash}, {QStringLiteral("bm"), dataModule.OperatorCode}});
    core::writeLog(connection, dataModule.logOperator(),
                   {QStringLiteral("修改密码"), dataModule.OperatorCode, QString(), QStringLiteral("已修改")});
    together.commit();
}

PasswordChange changeOperatorPassword(core::TDM_CS& dataModule, const QString& oldPassword, const QString& newPassword,
                                      const QString& repeatedPassword) {
    sql::Connection& connection = dataModule.ADOConnection1;
    const QString hash =
        connection.scalar(QStringLiteral("select MMSL from BM_YG where BM=:bm"), operatorRow(dataModule)).toString();
    // The old password is checked before the new pair, so a wrong old password is the only thing
    // reported even when the repetition also differs.
    if (!passwordAccepted(hash, oldPassword))
        return {false, QStringLiteral("原密码错！")};
    if (const QString refusal = newPasswordRefusal(newPassword, repeatedPassword); !refusal.isEmpty())
        return {false, refusal};
    setOperatorPassword(dataModule, newPassword);
    // The login name is read from the row just updated and keys the remembered password, which is
    // replaced with the new one.
    const QVariant login = connection.scalar(QStringLiteral("select DLMC from BM_YG where BM=:bm"), operatorRow(dataModule));
    core::RememberedLogin(dataModule.settings(), dataModule.passwordStore()).passwordChanged(login.toString(), newPassword);
    return {true, QStringLiteral("密码修改成功！")};
}

} // namespace shell
