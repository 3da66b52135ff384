#include "platform/db/Transaction.h"

#include "platform/db/DbError.h"

#include <QSqlError>

namespace platform::db {

Transaction::Transaction(const QSqlDatabase& db) : db_(db)
{
    if (!db_.isOpen())
        throw DbError(QStringLiteral("The connection is not open"));
    if (!db_.transaction()) {
        const QSqlError error = db_.lastError();
        if (error.type() == QSqlError::NoError)
            throw DbError(QStringLiteral("A transaction is already open on this connection"));
        throw DbError::fromSqlError(error);
    }
    active_ = true;
}

Transaction::~Transaction()
{
    if (active_)
        rollback();
}

void Transaction::commit()
{
    if (!active_)
        throw DbError(QStringLiteral("The transaction is no longer open"));
    if (!db_.commit()) {
        const DbError error = DbError::fromSqlError(db_.lastError());
        rollback();
        throw error;
    }
    active_ = false;
}

void Transaction::rollback()
{
    if (!active_)
        return;
    active_ = false;
    db_.rollback();
}

} // namespace platform::db
