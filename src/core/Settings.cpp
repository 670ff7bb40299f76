/*
 * Reads and writes Default.ini keys through one IniFile. Typed getters name a section, a key and a
 * fallback, yes/no values go through flagText, and every read reloads the file first. Each call of
 * recordLogin raises the login count and removes the old plain password.
 */
#include "core/Settings.h"

#include <QDir>

namespace core {
namespace {

const QString kLogin = QStringLiteral("dl");
const QString kOrder = QStringLiteral("xsd");

// Defaults of flag() pass through this, so a fallback of true reads as "T" when the key is
// missing.
QString flagText(bool value) {
    return value ? QStringLiteral("T") : QStringLiteral("F");
}

} // namespace

Settings::Settings(const QString& programDir)
    : file_(QDir(programDir).filePath(QStringLiteral("Default.ini"))) {}

QString Settings::text(const QString& section, const QString& key, const QString& fallback) const {
    file_.reload();  // another window may have written since
    return file_.value(section, key, fallback);
}

bool Settings::flag(const QString& section, const QString& key, bool fallback) const {
    // Only an exact "T" counts as set: "t", "1" or an empty value all read as false.
    return text(section, key, flagText(fallback)) == QLatin1String("T");
}

bool Settings::setText(const QString& section, const QString& key, const QString& value) {
    return file_.setValue(section, key, value);
}

bool Settings::setFlag(const QString& section, const QString& key, bool value) {
    return setText(section, key, flagText(value));
}

QString Settings::loginUser() const { return text(kLogin, QStringLiteral("user"), QStringLiteral("sa")); }
bool Settings::rememberPassword() const { return flag(kLogin, QStringLiteral("bcmm"), true); }
// Trimmed before toInt, so " 7 " reads as 7; a value toInt cannot read gives 0.
int Settings::loginCount() const { return text(kLogin, QStringLiteral("cs"), QStringLiteral("0")).trimmed().toInt(); }

void Settings::recordLogin(const QString& user, bool remember) {
    // Read before any write, so the count stored before this login is the one raised: 4 becomes 5.
    const int count = loginCount();
    // A name with a line break cannot be kept on its line: the one before stays.
    if (ini::IniFile::canHold(user))
        setText(kLogin, QStringLiteral("user"), user);
    // The box and the count are written even when the name is not.
    setFlag(kLogin, QStringLiteral("bcmm"), remember);
    setText(kLogin, QStringLiteral("cs"), QString::number(count + 1));
    forgetPlainPassword();
}

void Settings::forgetPlainPassword() {
    file_.removeKey(kLogin, QStringLiteral("mm"));
}

bool Settings::printWithoutPreview() const { return flag(kOrder, QStringLiteral("yl"), true); }
bool Settings::printAfterPayment() const { return flag(kOrder, QStringLiteral("skdy"), true); }
bool Settings::useTicketFormat() const { return flag(kOrder, QStringLiteral("gdxp"), true); }
QString Settings::ticketPort() const { return text(kOrder, QStringLiteral("port"), QStringLiteral("LPT1")); }

void Settings::setPrintOptions(bool withoutPreview, bool afterPayment, bool ticketFormat) {
    setFlag(kOrder, QStringLiteral("yl"), withoutPreview);
    setFlag(kOrder, QStringLiteral("skdy"), afterPayment);
    setFlag(kOrder, QStringLiteral("gdxp"), ticketFormat);
}

} // namespace core
