#pragma once

#include "support/ProgramFixture.h"

#include <QStringList>
#include <QVariantMap>

// Orders of the reports tests written straight into a fresh account set: a header with
// the columns a case gives, and its lines.
//   addOrder(program, "A", {{"RQ", "2024-01-05"}, {"SH", "T"}, {"SS", 250.5}});
//   addLine(program, "A", "P1", "礼服", "套", 30);
inline void addOrder(ProgramFixture& program, const QString& id, const QVariantMap& columns) {
    QStringList names{QStringLiteral("ID")};
    QStringList values{QStringLiteral(":id")};
    sql::Params params{{QStringLiteral("id"), id}};
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names << it.key();
        values << QLatin1Char(':') + it.key().toLower();
        params.append({it.key().toLower(), it.value()});
    }
    program.connection().execute(
        QStringLiteral("insert into xsd_zb (%1) values (%2)").arg(names.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
        params);
}

inline void addLine(ProgramFixture& program, const QString& id, const QString& code, const QString& name,
                    const QString& unit, double rentTotal) {
    program.connection().execute(
        QStringLiteral("insert into xsd_mx (id,spbm,spmc,dw,sl,zzj) values (:id,:spbm,:spmc,:dw,1,:zzj)"),
        {{"id", id}, {"spbm", code}, {"spmc", name}, {"dw", unit}, {"zzj", rentTotal}});
}
