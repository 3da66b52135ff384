#pragma once
// The backup wizard: the settings page proposes code_YYYYMMDD.fbk in the folder of the last
// backup, and "Start" backs the company's databases up, zips them, archives the report templates
// and the System folder when asked, and uploads what it made when asked.
#include "company/BackupRun.h"
#include "company/MaintenanceWizard.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace company {

struct BackupFormSettings
{
    BackupSources sources;
    bool cloudEnabled = false;    // CLOUD_ENABLED of COMPANY is 1
    bool browserAccess = false;
    QString outputFolder;         // the user's own output folder
    QString reportsFolder;        // shown in the summary
    QString appDataFolder;        // proposed when the user never made a backup
};

class TBackupForm : public TMaintenanceWizard
{
    Q_OBJECT

public:
    explicit TBackupForm(BackupFormSettings settings, QWidget* parent = nullptr);

    QLineEdit* edtBackupFile;
    QToolButton* btnBrowse;
    QCheckBox* chkReports;
    QCheckBox* chkCloud;
    QWidget* progressPanel;

    // The day whose date names the backups (today unless a test says otherwise).
    void setBackupDay(const QDate& day) { day_ = day; }
    // The progress bar of a produced file, by the backup's file name; null when none.
    QProgressBar* progressOf(const QString& backupFileName) const;

protected:
    bool settingsDone() override { return true; }
    void runPageShown() override;
    void start() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString folderOfBox() const;
    void browse();

    BackupFormSettings settings_;
    QDate day_ = QDate::currentDate();
};

} // namespace company
