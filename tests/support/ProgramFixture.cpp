/*
 * Builds a program directory in the temporary folder and a data module open on it, then adds test
 * rows. The constructor makes the folders, creates the account set file, and hands the data module
 * an in-memory password store, keeping a raw pointer to it. Only after that does it open the
 * account set and log in an admin operator. addProduct and addEmployee write straight through the
 * data module's connection.
 */
#include "support/ProgramFixture.h"

#include "core/Passwords.h"
#include "shell/AccountSet.h"
#include "sql/Dialect.h"

#include <QDir>

ProgramFixture::ProgramFixture(bool withPinyin) {
    QDir dir(dir_.path());
    for (const char* folder : {"data", "Backup", "PrintFormat"})
        dir.mkpath(QLatin1String(folder));
    shell::createAccountSet(dir_.filePath(QStringLiteral("data/data.mdb")), withPinyin);
    dm_ = std::make_unique<core::TDM_CS>(dir_.path());
    auto passwords = std::make_unique<MemoryPasswordStore>();
    // The pointer must be taken before the move, because the move leaves passwords empty.
    passwords_ = passwords.get();
    dm_->setPasswordStore(std::move(passwords));
    dm_->openAccountSet();
    dm_->OperatorCode = QStringLiteral("001");
    dm_->OperatorName = QStringLiteral("系统管理员");
    dm_->OperatorIsAdmin = true;
}

void ProgramFixture::addProduct(const QString& code, const QString& name, double rent, double deposit,
                                double stock, double lent, const QString& category) {
    // Rent goes to ZJ, deposit to YJ, stock to KCSL and lent to JCSL. The unit is always '件' and
    // the cost 0.
    connection().execute(
        QStringLiteral("insert into BM_SP(BM,MC,DW,CBJ,YJ,ZJ,KCSL,JCSL,LB) values (:bm,:mc,'件',0,:yj,:zj,:kc,:jc,:lb)"),
        {{"bm", code}, {"mc", name}, {"yj", deposit}, {"zj", rent}, {"kc", stock}, {"jc", lent}, {"lb", category}});
}

void ProgramFixture::addEmployee(const QString& code, const QString& name, const QString& login,
                                 const QString& password, const QString& role) {
    // An empty password stores a null MMSL rather than the hash of an empty string.
    const QVariant hash = password.isEmpty() ? QVariant() : QVariant(core::hashPassword(password));
    connection().execute(QStringLiteral("insert into BM_YG(BM,MC,DLMC,MMSL,JS) values (:bm,:mc,:dl,:hash,:role)"),
                         {{"bm", code}, {"mc", name}, {"dl", login}, {"hash", hash}, {"role", role}});
}
