#pragma once
// A save as one transaction: begun by the guard, committed only when commit() is called, rolled
// back when the guard leaves its scope otherwise (an exception, an early return).
//
// Changes that client datasets apply inside it without an UpdateBatch of their own are held as
// a batch holds them: when the transaction is rolled back they go back into their change logs,
// so the user's entry stays and the next save writes it again.
#include <QSqlDatabase>

#include <memory>

namespace platform::db {

class UpdateBatch;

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

    // The transaction open on this connection through a Transaction object, if any.
    static Transaction* openOn(const QSqlDatabase& db);
    // Holds the changes applied inside this transaction outside any batch.
    UpdateBatch& appliedChanges();

private:
    void end();

    QSqlDatabase db_;
    bool active_ = false;
    std::unique_ptr<UpdateBatch> applied_;
};

// A part of the open transaction that can be undone alone: SAVEPOINT on construction, RELEASE
// on release(), ROLLBACK TO on rollback() or when left otherwise. Throws DbError when the
// engine refuses.
class Savepoint
{
public:
    explicit Savepoint(const QSqlDatabase& db);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void release();
    void rollback();

private:
    void run(const QString& statement);

    QSqlDatabase db_;
    QString name_;
    bool open_ = true;
};

} // namespace platform::db
