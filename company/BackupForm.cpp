/*
 * Lets the user pick where a backup goes and what it includes, then runs it and shows its
 * progress. The constructor fills the settings page from the registry, runPageShown writes the
 * summary, and start turns the controls into choices for a BackupRun. That run reports back
 * through callbacks, which feed the log, the status text and one progress bar per database.
 * Closing the window stores the settings for the next time.
 */
#include "company/BackupForm.h"

#include "app/shared/BrowserFiles.h"
#include "app/shared/RegistrySettings.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace company {

// The argument is moved into settings_, so the body must read the member and not the parameter.
TBackupForm::TBackupForm(BackupFormSettings settings, QWidget* parent)
    : TMaintenanceWizard(parent), settings_(std::move(settings))
{
    setWindowTitle(QStringLiteral("Creating Database Backup Wizard "));
    setWelcomeHeading(QStringLiteral("Backup Database"));

    QHBoxLayout* fileLine = fileRow(edtBackupFile, btnBrowse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Backup file"), fileLine);
    settingsLayout->addLayout(form);
    chkReports = new QCheckBox(QStringLiteral("Include Reports and System Files"));
    chkCloud = new QCheckBox(QStringLiteral("Backup to Dropbox"));
    settingsLayout->addWidget(chkReports);
    settingsLayout->addWidget(chkCloud);
    settingsLayout->addStretch();
    progressPanel = new QWidget;
    // start casts this layout back to QFormLayout without a check, so its type must not change
    // here alone.
    progressPanel->setLayout(new QFormLayout);
    runLayout->insertWidget(0, progressPanel);
    connect(btnBrowse, &QToolButton::clicked, this, [this] { ui::Guarded([this] { browse(); }); });

    // The last backup's name proposes the folder; a user who never made one is offered the folder
    // above the application-data folder, as its name read as a file gives.
    QString last = RegReadString(QStringLiteral("Backup"), QString());
    if (last.isEmpty())
        last = settings_.appDataFolder;
    // Any stored value but "N" ticks the box, and so does a missing one.
    chkReports->setChecked(RegReadString(QStringLiteral("BackupReports"), QStringLiteral("Y")) != QLatin1String("N"));
    // Cuts off the last part of the path: "C:/Backups/AB_20240131.fbk" gives "C:/Backups", and the
    // application-data folder "C:/Data/App" gives "C:/Data".
    QString folder = last.isEmpty() ? settings_.outputFolder : QFileInfo(QDir::fromNativeSeparators(last)).path();
    if (folder.isEmpty())
        folder = settings_.outputFolder;
    // Gives, for example, "AB_20240131.fbk". The text is fixed here with the day known at
    // construction; a later setBackupDay reaches the run through choices.day but leaves the box as
    // it is.
    const QString proposed = settings_.sources.companyCode + QStringLiteral("_") + day_.toString(QStringLiteral("yyyyMMdd")) +
                             QStringLiteral(".fbk");
    // With browser access the file goes to the user's output folder whatever the registry
    // proposed, and the button for choosing another place is hidden.
    if (settings_.browserAccess) {
        edtBackupFile->setText(QDir(settings_.outputFolder).filePath(proposed));
        btnBrowse->hide();
    } else {
        edtBackupFile->setText(QDir(folder).filePath(proposed));
    }
    chkCloud->setVisible(settings_.cloudEnabled);
}

// An empty box counts as the output folder, so the file dialog and the summary have a folder to
// show.
QString TBackupForm::folderOfBox() const
{
    const QString box = edtBackupFile->text().trimmed();
    return box.isEmpty() ? settings_.outputFolder : QFileInfo(box).path();
}

void TBackupForm::browse()
{
    const QString proposed = QFileInfo(edtBackupFile->text()).fileName();
    const QString chosen = QFileDialog::getSaveFileName(this, windowTitle(), QDir(folderOfBox()).filePath(proposed),
                                                        QStringLiteral("Firebird Backup (*.fbk)"));
    if (chosen.isEmpty())
        return;
    // With browser access only the chosen name is taken over and the folder stays the output
    // folder.
    edtBackupFile->setText(settings_.browserAccess ? QDir(settings_.outputFolder).filePath(QFileInfo(chosen).fileName())
                                                   : chosen);
}

// Clears the log first, so coming back to this page after a change shows one summary with the
// current values.
void TBackupForm::runPageShown()
{
    clearLog();
    addLog(QStringLiteral("Database file:") + settings_.sources.database.toString());
    addLog(QStringLiteral("Backup file path:") + QDir::toNativeSeparators(edtBackupFile->text()));
    addLog(QStringLiteral("Report folder path:") + QDir::toNativeSeparators(settings_.reportsFolder));
    addLog(QStringLiteral("Backup file path:") + QDir::toNativeSeparators(folderOfBox() + QLatin1Char('/')));
    addLog(QString(47, QLatin1Char('*')));
}

QProgressBar* TBackupForm::progressOf(const QString& backupFileName) const
{
    return progressPanel->findChild<QProgressBar*>(backupFileName);
}

// The callbacks capture this form and are used by a run that is local to this method, so they are
// not called after it returns. Next and Back stay disabled afterwards, even when the run was
// refused.
void TBackupForm::start()
{
    btnNext->setEnabled(false);
    btnBack->setEnabled(false);
    addLog(QString());
    addLog(QStringLiteral("Executing Backup ..."));
    BackupEvents events;
    events.log = [this](const QString& line) { addLog(line); };
    events.status = [this](const QString& text) { setStatus(text); };
    events.fileStarted = [this](const QString& file) {
        auto* bar = new QProgressBar;
        const QString name = QFileInfo(file).fileName();
        // The bare file name is the key by which progressOf finds the bar again, so fileStarted
        // and fileFinished must be given the same file.
        bar->setObjectName(name);
        bar->setRange(0, 0);  // the engine does not say how far it is: busy until done
        static_cast<QFormLayout*>(progressPanel->layout())->addRow(name, bar);
    };
    events.fileFinished = [this](const QString& file, bool ok) {
        if (QProgressBar* bar = progressOf(QFileInfo(file).fileName())) {
            // A real range ends the busy display; the bar then stands full for a finished backup
            // and empty for a failed one.
            bar->setRange(0, 100);
            bar->setValue(ok ? 100 : 0);
        }
    };
    if (settings_.browserAccess)
        events.produced = [](const QString& file) { SendFileToBrowser(file); };
    BackupRun run(settings_.sources, events);
    BackupChoices choices;
    // The run takes only the folder from this path and names the files itself from the company
    // code, the database and the day.
    choices.backupFile = edtBackupFile->text();
    choices.includeReports = chkReports->isChecked();
    choices.toCloud = chkCloud->isVisible() && chkCloud->isChecked();
    choices.day = day_;
    BackupOutcome outcome;
    try {
        outcome = run.run(choices);
    } catch (const BackupRefused& refused) {
        // Nothing was written; "Cancel" stays.
        ui::MessageDlg(refused.text(), ui::MsgType::Error, ui::MsgButton::Ok);
        return;
    }
    btnCancel->setEnabled(false);
    if (outcome.success)
        ui::ShowInformation(QStringLiteral("Database Backup Finished Succesfully\n") + outcome.filesList);
    else
        ui::ShowError(QStringLiteral("Database Backup Failed"));
    // Shown on its own, because success speaks for the databases alone: they may be backed up
    // although the archives failed.
    if (!outcome.archiveError.isEmpty())
        ui::ShowError(outcome.archiveError);
    btnCancel->setText(QStringLiteral("Close"));
    btnCancel->setEnabled(true);
}

// Stores the box as it stands, whether or not a backup was made; the constructor takes its folder
// from it next time.
void TBackupForm::closeEvent(QCloseEvent* event)
{
    RegWriteString(QStringLiteral("Backup"), edtBackupFile->text());
    RegWriteString(QStringLiteral("BackupReports"), chkReports->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    TMaintenanceWizard::closeEvent(event);
}

} // namespace company
