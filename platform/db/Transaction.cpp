/*
 * Wraps a database transaction and savepoints in objects that roll back on destruction unless
 * ended before. Open transactions are listed per thread, so code holding just a connection can
 * find the one running on it. Changes held in the UpdateBatch are confirmed after the database
 * commit succeeds and let go with a rollback.
 */
#include "platform/db/Transaction.h"

#include "platform/db/DbError.h"
#include "platform/db/UpdateBatch.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <vector>

namespace platform::db {

namespace {

// The open Transaction objects of this thread (connections belong to one thread).
thread_local std::vector<Transaction*> openTransactions;

bool sameConnection(const QSqlDatabase& a, const QSqlDatabase& b)
{
    return a.connectionName() == b.connectionName() && a.driver() == b.driver();
}

} // namespace

Transaction::Transaction(const QSqlDatabase& db) : db_(db)
{
    if (!db_.isOpen())
        throw DbError(QStringLiteral("The connection is not open"));
    if (!db_.transaction()) {
        // A refusal without a driver error is reported as a transaction already being open.
        const QSqlError error = db_.lastError();
        if (error.type() == QSqlError::NoError)
            throw DbError(QStringLiteral("A transaction is already open on this connection"));
        throw DbError::fromSqlError(error);
    }
    active_ = true;
    // Reached only once the start succeeded; end() takes the pointer out again, so the list holds
    // no finished transaction.
    openTransactions.push_back(this);
}

Transaction::~Transaction()
{
    if (active_)
        rollback();
}

void Transaction::end()
{
    active_ = false;
    openTransactions.erase(std::remove(openTransactions.begin(), openTransactions.end(), this),
                           openTransactions.end());
}

void Transaction::commit()
{
    if (!active_)
        throw DbError(QStringLiteral("The transaction is no longer open"));
    if (!db_.commit()) {
        // Captured first, since the rollback could replace the connection's last error.
        const DbError error = DbError::fromSqlError(db_.lastError());
        rollback();
        throw error;
    }
    end();
    if (applied_)
        applied_->Commit();
}

void Transaction::rollback()
{
    if (!active_)
        return;
    end();
    db_.rollback();
    applied_.reset();  // puts the held changes back into their change logs
}

Transaction* Transaction::openOn(const QSqlDatabase& db)
{
    for (Transaction* transaction : openTransactions)
        if (sameConnection(transaction->db_, db))
            return transaction;
    return nullptr;
}

UpdateBatch& Transaction::appliedChanges()
{
    if (!applied_)
        applied_ = std::make_unique<UpdateBatch>();
    return *applied_;
}

Savepoint::Savepoint(const QSqlDatabase& db) : db_(db)
{
    static std::atomic<quint64> counter{0};
    // The shared counter keeps names distinct across threads and nested savepoints.
    name_ = QStringLiteral("ZENTU_SAVEPOINT_%1").arg(++counter);
    run(QStringLiteral("SAVEPOINT ") + name_);
}

Savepoint::~Savepoint()
{
    if (!open_)
        return;
    // A destructor must not let an exception out; during unwinding it would end the program.
    try {
        rollback();
    } catch (const DbError&) {
        // the transaction itself is being abandoned
    }
}

void Savepoint::release()
{
    if (!open_)
        return;
    // Cleared before running, so a failing statement is not tried again by the destructor.
    open_ = false;
    run(QStringLiteral("RELEASE SAVEPOINT ") + name_);
}

void Savepoint::rollback()
{
    if (!open_)
        return;
    open_ = false;
    run(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
    // Rolling back to a savepoint leaves it in place, so it is released as well.
    run(QStringLiteral("RELEASE SAVEPOINT ") + name_);
}

void Savepoint::run(const QString& statement)
{
    QSqlQuery query(db_);
    if (!query.exec(statement))
        throw DbError::fromSqlError(query.lastError(), statement);
}

} // namespace platform::db
