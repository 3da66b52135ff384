#pragma once
// A save as one transaction: begun by the guard, committed only when commit() is called, rolled
// back when the guard leaves its scope otherwise (an exception, an early return).
#include <QSqlDatabase>

namespace platform::db {

class Transaction
{
public:
    // Begins the transaction; throws DbError when the connection already has one open (a save
    // never joins another save's transaction) or the engine refuses.
    explicit Transaction(const QSqlDatabase& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws DbError when the commit fails; the transaction is then rolled back.
    void commit();
    void rollback();
    bool isActive() const { return active_; }

private:
    QSqlDatabase db_;
    bool active_ = false;
};

} // namespace platform::db
