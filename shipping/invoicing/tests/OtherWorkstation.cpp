/*
 * Runs a statement on a cloned connection in a second thread and keeps its transaction open for
 * the given time. The constructor waits for the atomic flag, set after any connection or statement
 * error is stored; finish() joins the thread before reading the error.
 */
#include "OtherWorkstation.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString ConnectionName = QStringLiteral("other-workstation");
}

OtherWorkstation::OtherWorkstation(const QSqlDatabase& like, const QString& sql, std::chrono::milliseconds hold)
{
    const QString source = like.connectionName();
    thread_ = std::thread([this, source, sql, hold] {
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(source, ConnectionName);
            if (!db.open()) {
                error_ = db.lastError().text();
                ran_ = true;
            } else {
                db.transaction();
                QSqlQuery statement(db);
                if (!statement.exec(sql))
                    error_ = statement.lastError().text();
                ran_ = true;
                std::this_thread::sleep_for(hold);
                db.commit();
                db.close();
            }
        }
        // The connection can be removed only after the inner block has destroyed the database and
        // query objects using it.
        QSqlDatabase::removeDatabase(ConnectionName);
    });
    while (!ran_)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

OtherWorkstation::~OtherWorkstation()
{
    if (thread_.joinable())
        thread_.join();
}

QString OtherWorkstation::finish()
{
    if (thread_.joinable())
        thread_.join();
    return error_;
}
