#pragma once

#include "core/PasswordStore.h"

#include <QMap>

// The desktop's secret store of the tests: kept in memory, there or not as the test says.
class MemoryPasswordStore : public core::PasswordStore {
public:
    void setAvailable(bool available) { available_ = available; }

    bool available() override { return available_; }
    std::optional<QString> read(const QString& login) override {
        if (!available_ || !entries_.contains(login))
            return std::nullopt;
        return entries_.value(login);
    }
    void write(const QString& login, const QString& password) override {
        if (available_)
            entries_.insert(login, password);
    }
    void remove(const QString& login) override { entries_.remove(login); }

    // What the store keeps, by login name.
    const QMap<QString, QString>& entries() const { return entries_; }

private:
    bool available_ = true;
    QMap<QString, QString> entries_;
};
