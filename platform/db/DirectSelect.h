#pragma once
// A select prepared once on a connection and run again and again, each run in a read-only
// transaction of its own that reads what is committed at that moment, straight through the client
// library. Through the Qt driver a prepared select stays in the transaction of its first run, so a
// dataset that reads the same text again would have to prepare it each time.
//
// Values come back as the Qt driver gives them (the same types, nulls typed alike), so rows read
// either way are alike. A statement with parameters or columns of a kind this reader does not
// handle (arrays, blob parameters) is refused by create(); the caller then reads through the
// driver.
//
// A prepared statement holds the tables it reads, so releasePreparedSelects() frees every one
// before the schema changes (the script runners, definition statements and closing a connection
// call it); the next run prepares again.
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::db {

class DirectSelect
{
public:
    // The statement with its named parameters (":NAME"); null when this reader cannot run it.
    // Throws DbError when the engine refuses the statement.
    static std::unique_ptr<DirectSelect> create(const QSqlDatabase& db, const QString& sql);
    ~DirectSelect();
    DirectSelect(const DirectSelect&) = delete;
    DirectSelect& operator=(const DirectSelect&) = delete;

    // The parameter names in the order of their places in the text, repeats included.
    const QStringList& parameterOrder() const { return order_; }
    int columnCount() const;
    // Whether it was prepared on this very attachment (a connection closed and opened again is
    // another one).
    bool belongsTo(const QSqlDatabase& db) const;

    // Runs with the values in the order of parameterOrder(): `started` once the engine accepted
    // the statement, then `row` with the values of each row. Throws DbError.
    void run(const std::vector<QVariant>& values, const std::function<void()>& started,
             const std::function<void(std::vector<QVariant>&)>& row);

    // Frees the statement; the next run prepares it again.
    void release();

    struct Descriptors;

private:
    DirectSelect(unsigned int attachment, QString sql, QStringList order);
    // Prepares in the transaction (an isc_tr_handle); false when this reader cannot run it.
    bool prepare(void* transaction);
    void freeStatement();

    unsigned int attachment_ = 0;
    unsigned int statement_ = 0;
    QString text_;
    QStringList order_;
    std::unique_ptr<Descriptors> inputs_;
    std::unique_ptr<Descriptors> outputs_;
    std::mutex mutex_;
};

// Frees the statements of every DirectSelect (see above).
void releasePreparedSelects();

// Whether a transaction is open on the connection's driver, which the Qt driver keeps to itself.
bool driverHasTransaction(const QSqlDatabase& db);

} // namespace platform::db
