/*
 * Checks logins without any window. openAccountSet is called once and keeps its failure text, and
 * every later attempt returns that text. attempt looks the employee up by login name, checks the
 * typed password against the stored hash and writes the try into the operation log. It also counts
 * wrong passwords and, on success, fills the data module's operator fields. When the employee has
 * no password, a reset one or the initial one, the login waits in pending_ until setNewPassword
 * stores a new password. The name and password are recorded through core::RememberedLogin only
 * once the login is complete.
 */
#include "shell/Login.h"

#include "core/DataModule.h"
#include "core/Passwords.h"
#include "core/RememberedLogin.h"
#include "core/Roles.h"
#include "shell/AccountSet.h"
#include "shell/Password.h"
#include "sql/Dialect.h"

#include <stdexcept>

namespace shell {
namespace {

// Why the employee must set a new password before working; none when the login may go on.
std::optional<QString> newPasswordReason(const QString& hash, const QString& mustChange, const QString& typed) {
    // The reasons are checked in this order and the first match wins, so an empty hash always
    // gives the first message.
    if (hash.isEmpty())
        return QStringLiteral("您还没有登录密码，请设置一个新密码。");
    if (mustChange == QLatin1String("T"))
        return QStringLiteral("管理员已重设您的密码，请设置一个新密码。");
    if (typed == core::kInitialPassword)
        return QStringLiteral("初始密码人人都知道，请设置一个新密码。");
    return std::nullopt;
}

} // namespace

bool passwordAccepted(const QString& hash, const QString& typed) {
    // With no stored hash, only an empty typed password is accepted; for example, hash "" and
    // typed "x" are refused, and passwordMatches never sees an empty hash.
    return hash.isEmpty() ? typed.isEmpty() : core::passwordMatches(hash, typed);
}

LoginCheck::LoginCheck(core::TDM_CS& dataModule) : dm_(dataModule) {}

// Every login and every wrong password goes into the operation log; an account set that
// cannot take the entry fails the attempt with its reason.
std::optional<LoginCheck::Result> LoginCheck::logAttempt(const core::LogOperator& employee, const QString& action) {
    try {
        core::writeLog(dm_.ADOConnection1, employee, {action, employee.code, QString(), QString()});
    } catch (const sql::Error& error) {
        // A returned Result tells the caller to stop the attempt with the engine's failure text.
        return Result{Outcome::Failed, dm_.ADOConnection1.failureText(error)};
    }
    return std::nullopt;
}

QString LoginCheck::openAccountSet() {
    try {
        openCheckedAccountSet(dm_);
        // Cleared, so a later successful open lifts an earlier failure.
        openFailure_.clear();
    } catch (const sql::Error& error) {
        openFailure_ = error.message();
    }
    return openFailure_;
}

LoginCheck::Result LoginCheck::attempt(const QString& loginName, const QString& password, bool rememberPassword) {
    if (loginName.isEmpty())
        return {Outcome::NameMissing, QStringLiteral("请先填写“登录名称”!")};
    // A failed open blocks every attempt before any query runs.
    if (!openFailure_.isEmpty())
        return {Outcome::Failed, openFailure_};

    dataset::Dataset& query = dm_.SQL_1;
    try {
        query.setCommandText(QStringLiteral("select * from BM_YG where DLMC=") + sql::quoted(loginName));
        query.open();
    } catch (const sql::Error& error) {
        return {Outcome::Failed, error.message()};
    }
    // An unknown name returns before the counter, so only wrong passwords for existing names are
    // counted.
    if (query.isEmpty())
        return {Outcome::UnknownName, QStringLiteral("\"登录名称\"不存在,请重新填写!")};

    query.first();
    const QString hash = query.field(QStringLiteral("MMSL")).asString();
    const core::LogOperator employee{query.field(QStringLiteral("BM")).asString(), query.field(QStringLiteral("MC")).asString()};
    if (!passwordAccepted(hash, password)) {
        // When the log entry fails, the attempt ends as Failed and the wrong password is not
        // counted.
        if (const std::optional<Result> failed = logAttempt(employee, QStringLiteral("登录失败")))
            return *failed;
        ++wrongPasswords_;
        // With kAllowedWrongPasswords at 3, the first and second wrong passwords give
        // WrongPassword and the third gives TooManyWrong. The counter is never reset, so every
        // later wrong password also gives TooManyWrong.
        if (wrongPasswords_ >= kAllowedWrongPasswords)
            return {Outcome::TooManyWrong, QStringLiteral("错误次数过多，系统将自动退出！")};
        return {Outcome::WrongPassword, QStringLiteral("“登录密码”有误,请重新填写!")};
    }

    // The operator is set before the new-password check, so a MustSetPassword result already has
    // the operator in place.
    dm_.OperatorCode = query.field(QStringLiteral("BM")).asString();
    dm_.OperatorName = query.field(QStringLiteral("MC")).asString();
    dm_.OperatorIsAdmin = core::isAdminRole(query.field(QStringLiteral("JS")).asString());
    if (const std::optional<Result> failed = logAttempt(employee, QStringLiteral("登录")))
        return *failed;
    if (const auto reason = newPasswordReason(hash, query.field(QStringLiteral("GGMM")).asString(), password)) {
        // The typed password is kept so that setNewPassword can refuse the same one again.
        pending_ = PendingLogin{loginName, password, rememberPassword};
        return {Outcome::MustSetPassword, *reason};
    }
    core::RememberedLogin(dm_.settings(), dm_.passwordStore()).recordLogin(loginName, password, rememberPassword);
    return {Outcome::Accepted, QString()};
}

PasswordChange LoginCheck::setNewPassword(const QString& newPassword, const QString& repeatedPassword) {
    if (!pending_)
        throw std::logic_error("no login waits for a new password");
    if (const QString refusal = newPasswordRefusal(newPassword, repeatedPassword); !refusal.isEmpty())
        return {false, refusal};
    // Compared with the password typed at the attempt, not with the stored hash.
    if (newPassword == pending_->password)
        return {false, QStringLiteral("新密码不能与原密码相同！")};
    setOperatorPassword(dm_, newPassword);
    core::RememberedLogin(dm_.settings(), dm_.passwordStore())
        .recordLogin(pending_->loginName, newPassword, pending_->remember);
    // Cleared, so a second call without a new attempt throws std::logic_error.
    pending_.reset();
    return {true, QStringLiteral("密码修改成功！")};
}

bool LoginCheck::initialPasswordInUse() {
    if (!openFailure_.isEmpty())
        return false;
    try {
        // Looks up only the "sa" login, and the value goes in as a bound parameter.
        const QVariant hash = dm_.ADOConnection1.scalar(QStringLiteral("select MMSL from BM_YG where DLMC=:login"),
                                                        {{QStringLiteral("login"), QStringLiteral("sa")}});
        return core::passwordMatches(hash.toString(), core::kInitialPassword);
    } catch (const sql::Error&) {
        return false;  // the attempts tell what is wrong with the account set
    }
}

} // namespace shell
