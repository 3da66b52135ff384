#pragma once
// The one exception type of the data-access layer: the database's own message and, where there is
// one, the statement that failed, so that callers can show or log both.
#include <QString>
#include <stdexcept>

class QSqlError;

namespace platform::db {

class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& message, const QString& statement = {});

    // The error of a failed query or connection, in the driver's words.
    static DbError fromSqlError(const QSqlError& error, const QString& statement = {});

    QString message() const { return message_; }
    QString statement() const { return statement_; }
    // The engine refused because another transaction changed or holds the same row (an update
    // conflict, a deadlock or a lock conflict): the same work may succeed when tried again.
    bool isConcurrentChange() const;

private:
    QString message_;
    QString statement_;
};

} // namespace platform::db
