#pragma once

// What the dataset tests share: a fresh account set for every test function, opened on
// one connection, and small helpers to fill it and to open datasets on it. A test class
// derives from it and calls init() and cleanup() from its own init() and cleanup() slots.

#include "dataset/Dataset.h"
#include "shell/AccountSet.h"
#include "sql/Connection.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class DatasetFixture {
protected:
    void init() {
        QVERIFY(dir_.isValid());
        const QString path = dir_.filePath(QStringLiteral("data%1.mdb").arg(++sets_));
        shell::createAccountSet(path, false);
        connection_ = std::make_unique<sql::Connection>();
        connection_->openFile(path);
    }

    void cleanup() { connection_.reset(); }

    void execute(const QString& statement, const sql::Params& params = {}) {
        connection_->execute(statement, params);
    }

    QVariant scalar(const QString& statement) { return connection_->scalar(statement); }

    void addProduct(const QString& code, const QString& name, double price) {
        execute(QStringLiteral("insert into bm_sp (bm,mc,cbj) values (:bm,:mc,:cbj)"),
                {{"bm", code}, {"mc", name}, {"cbj", price}});
    }

    void addOrderLine(const QString& order, const QString& product, double quantity) {
        execute(QStringLiteral("insert into xsd_mx (id,spbm,sl) values (:id,:spbm,:sl)"),
                {{"id", order}, {"spbm", product}, {"sl", quantity}});
    }

    void openOn(dataset::Dataset& ds, const QString& statement) {
        ds.setConnection(connection_.get());
        ds.setCommandText(statement);
        ds.open();
    }

    // An in-memory table with one text column NAME holding the names, in order.
    static void fillNames(dataset::Dataset& ds, const QStringList& names) {
        ds.addColumn(QStringLiteral("NAME"), sql::FieldType::Text, 50);
        ds.addColumn(QStringLiteral("NOTE"), sql::FieldType::Text, 50);
        ds.createInMemory();
        for (const QString& name : names) {
            ds.append();
            ds.field("NAME").setValue(name);
            ds.post();
        }
        ds.first();
    }

    QTemporaryDir dir_;
    int sets_ = 0;
    std::unique_ptr<sql::Connection> connection_;
};
