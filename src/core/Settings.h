#pragma once

#include "ini/IniFile.h"

#include <QString>

namespace core {

// Default.ini in the program directory: the last login and the order window's
// print options. Yes/no keys hold "T" or "F" and count as set only when "T". It never
// holds a password: a remembered one is in the desktop's secret store (RememberedLogin).
class Settings {
public:
    explicit Settings(const QString& programDir);

    QString loginUser() const;        // [dl] user, default "sa"
    bool rememberPassword() const;    // [dl] bcmm, default "T"
    int loginCount() const;           // [dl] cs, default 0
    // What every successful login writes: the name, the 记住密码 box and the count; the
    // password an older version kept goes.
    void recordLogin(const QString& user, bool remember);
    // Removes the password older versions kept as typed under [dl] mm.
    void forgetPlainPassword();

    bool printWithoutPreview() const;      // [xsd] yl, default "T"
    bool printAfterPayment() const;        // [xsd] skdy, default "T"
    bool useTicketFormat() const;          // [xsd] gdxp, default "T"
    void setPrintOptions(bool withoutPreview, bool afterPayment, bool ticketFormat);
    QString ticketPort() const;            // [xsd] port, default "LPT1"

    // Any key; flag() counts only "T" as set.
    QString text(const QString& section, const QString& key, const QString& fallback) const;
    bool flag(const QString& section, const QString& key, bool fallback) const;
    bool setText(const QString& section, const QString& key, const QString& value);
    bool setFlag(const QString& section, const QString& key, bool value);

    QString filePath() const { return file_.path(); }

private:
    mutable ini::IniFile file_;
};

} // namespace core
