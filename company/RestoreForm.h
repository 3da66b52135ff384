#pragma once
// The restore wizard: the user picks a backup of the open company and gives a reason, confirms
// with the day's number and once more, and the company database is replaced by the backup; the
// restore is logged and the program starts again.
#include "company/MaintenanceWizard.h"
#include "platform/db/Connection.h"

#include <QDate>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace company {

struct RestoreFormSettings
{
    QString companyCode;
    platform::db::DatabaseName database;    // the company database as the session opens it
    platform::db::Credentials credentials;  // the database administrator's
    QString outputFolder;                   // where the open dialog starts
    // The main window's connections: closed for the restore and opened again after it (the log
    // line of the restore is written on them).
    std::function<void()> closeConnections;
    std::function<void()> openConnections;
    std::function<void()> restart;          // starts the program again and ends this one
};

class TRestoreForm : public TMaintenanceWizard
{
    Q_OBJECT

public:
    explicit TRestoreForm(RestoreFormSettings settings, QWidget* parent = nullptr);

    QLabel* lblBackupFile;
    QLineEdit* edtBackupFile;
    QToolButton* btnBrowse;
    QLineEdit* edtReason;

    void setToday(const QDate& day) { today_ = day; }
    // True once the database has been restored in this run.
    bool restored() const { return restored_; }

protected:
    bool settingsDone() override;
    void runPageShown() override;
    void start() override;

private:
    void browse();
    bool confirmed();
    bool restore();
    void endUndone();

    RestoreFormSettings settings_;
    QDate today_ = QDate::currentDate();
    bool restored_ = false;
};

// The wizard shown modally over the upgrade tool, freed when it closes.
void ShowRestoreWizard(const RestoreFormSettings& settings);

} // namespace company
