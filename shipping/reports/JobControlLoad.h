#pragma once
// Reads the job control rows away from the window: a thread of its own opens a connection of its
// own to the company database (a copy of the accounts connection), runs the one query and hands
// the rows, or the reason it failed, back to the window's thread. The window goes on meanwhile;
// rowsRead() tells it how far the read has come.
#include "shipping/reports/JobControlRows.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

namespace job_control {

class BackgroundLoad : public QObject
{
    Q_OBJECT
public:
    explicit BackgroundLoad(QObject* parent = nullptr);
    // Waits for a read still running: its connection must be closed before the program goes on.
    ~BackgroundLoad() override;

    // Starts a read; false while another is running.
    bool start(const Criteria& criteria, int decimals);
    bool running() const { return running_; }
    int rowsRead() const { return read_.load(std::memory_order_relaxed); }

signals:
    // On the window's thread, once per read; the packet is valid during the call.
    void loaded(const platform::db::DataPacket& rows);
    void failed(const QString& reason);

private:
    struct Outcome;
    void finish(const std::shared_ptr<Outcome>& outcome);

    std::thread worker_;
    std::atomic<int> read_{0};
    bool running_ = false;
};

} // namespace job_control
