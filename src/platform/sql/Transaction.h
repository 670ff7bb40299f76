#pragma once

namespace sql {

class Connection;

// One transaction on a connection for the lifetime of a scope. When the connection has
// no transaction open, the constructor begins one and this object owns it: commit()
// makes its writes last, and the destructor rolls it back unless it was committed (so
// an exception leaving the scope undoes everything). Inside a transaction someone else
// opened, it joins that one: commit() and the destructor leave it to its owner.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commits an owned transaction; a joined one is left to its owner. Throws sql::Error
    // when the engine refuses, and the destructor then rolls back.
    void commit();
    // Whether this object began the transaction (false when it joined an outer one).
    bool ownsTransaction() const { return owns_; }

private:
    Connection& connection_;
    bool owns_;
    bool committed_ = false;
};

} // namespace sql
