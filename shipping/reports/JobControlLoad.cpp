#include "shipping/reports/JobControlLoad.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QSqlDatabase>

namespace job_control {

struct BackgroundLoad::Outcome
{
    platform::db::DataPacket rows;
    QString error;
};

BackgroundLoad::BackgroundLoad(QObject* parent) : QObject(parent) {}

BackgroundLoad::~BackgroundLoad()
{
    if (worker_.joinable())
        worker_.join();
}

bool BackgroundLoad::start(const Criteria& criteria, int decimals)
{
    if (running_)
        return false;
    if (worker_.joinable())
        worker_.join();
    running_ = true;
    read_.store(0);
    const QString name = platform::db::uniqueConnectionName(QStringLiteral("jobcontrol"));
    worker_ = std::thread([this, criteria, decimals, name] {
        auto outcome = std::make_shared<Outcome>();
        try {
            // A connection belongs to the thread that opens it: this one is opened and closed here.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(QString::fromLatin1(platform::db::connection_names::Accounts), name);
            if (!db.open())
                throw platform::db::DbError::fromSqlError(db.lastError());
            outcome->rows = ReadRows(db, criteria, decimals, read_);
            db.close();
        } catch (const platform::db::DbError& e) {
            outcome->error = e.message();
        } catch (const std::exception& e) {
            outcome->error = QString::fromUtf8(e.what());
        }
        QSqlDatabase::removeDatabase(name);
        // Queued to the window's thread; the destructor joins this thread before the object goes,
        // so the object is alive here, and a call still queued when it goes is dropped with it.
        QMetaObject::invokeMethod(this, [this, outcome] { finish(outcome); }, Qt::QueuedConnection);
    });
    return true;
}

void BackgroundLoad::finish(const std::shared_ptr<Outcome>& outcome)
{
    if (worker_.joinable())
        worker_.join();
    running_ = false;
    if (outcome->error.isEmpty())
        emit loaded(outcome->rows);
    else
        emit failed(outcome->error);
}

} // namespace job_control
