#include "sql/Transaction.h"

#include "sql/Connection.h"

namespace sql {

Transaction::Transaction(Connection& connection)
    : connection_(connection), owns_(!connection.inTransaction()) {
    if (owns_)
        connection_.beginTransaction();
}

Transaction::~Transaction() {
    if (!owns_ || committed_)
        return;
    // A destructor may run while an exception unwinds: a failed rollback must not throw
    // again, and the engine undoes an unfinished transaction when the file closes.
    try {
        connection_.rollback();
    } catch (...) {
    }
}

void Transaction::commit() {
    if (!owns_ || committed_)
        return;
    connection_.commit();
    committed_ = true;
}

} // namespace sql
