// The dialect translator: any text typed into the SQL tool or written in a query
// reaches sql::translate. It refuses what it cannot read with sql::Error.

#include "FuzzSupport.h"

#include "sql/Dialect.h"
#include "sql/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString statement = QString::fromUtf8(fuzz::bytes(data, size));
    try {
        FUZZ_CHECK(!sql::translate(statement).isEmpty());
    } catch (const sql::Error&) {
    }
    // A text literal reaches SQLite as it was written, whatever it holds.
    const QString literal = QStringLiteral("select ") + sql::quoted(statement);
    FUZZ_CHECK(sql::translate(literal) == QStringList{literal});
    return 0;
}
