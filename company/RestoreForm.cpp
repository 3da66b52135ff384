/*
 * Walks the user through replacing the company database with a chosen backup. settingsDone guards
 * the way out of the settings page, runPageShown writes the chosen paths to the log, and start
 * does the run: it checks the file and the reason, asks through confirmed, calls restore, then
 * logs the restore and restarts. restore closes the session's connections before the work and
 * opens them again after it, because the log entry is written on them. A run that is declined or
 * fails ends in endUndone, which closes the wizard with restored_ still false.
 */
#include "company/RestoreForm.h"

#include "app/shared/TransactionLog.h"
#include "company/RestoreRun.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace company {

namespace {

const QString endLine = QStringLiteral("******************E N D*************************");

} // namespace

TRestoreForm::TRestoreForm(RestoreFormSettings settings, QWidget* parent)
    : TMaintenanceWizard(parent), settings_(std::move(settings))
{
    setWindowTitle(QStringLiteral("Restore Database "));
    setWelcomeHeading(QStringLiteral("Restore Database"));

    lblBackupFile = new QLabel(QStringLiteral("Backup File Path"));
    QHBoxLayout* fileLine = fileRow(edtBackupFile, btnBrowse);
    edtReason = new QLineEdit;
    edtReason->setPlaceholderText(QStringLiteral("Enter reason for database restore"));
    auto* form = new QFormLayout;
    form->addRow(lblBackupFile, fileLine);
    form->addRow(QStringLiteral("Enter reason for database restore"), edtReason);
    settingsLayout->addLayout(form);
    settingsLayout->addStretch();
    connect(btnBrowse, &QToolButton::clicked, this, [this] { ui::Guarded([this] { browse(); }); });
}

void TRestoreForm::browse()
{
    // A path already in the field decides where the dialog opens: "/bak/AB_1.fbk" opens "/bak".
    // The configured output folder serves only while the field is blank.
    const QString current = edtBackupFile->text().trimmed();
    const QString folder = current.isEmpty() ? settings_.outputFolder : QFileInfo(current).path();
    const QString chosen =
        QFileDialog::getOpenFileName(this, windowTitle(), folder, QStringLiteral("Firebird Backup File (*.fbk)"));
    // A cancelled dialog returns an empty string; the path chosen or typed before stays.
    if (chosen.isEmpty())
        return;
    edtBackupFile->setText(chosen);
    lblBackupFile->setText(QStringLiteral("Restore from file:"));
}

// Checks only that both fields hold something other than blanks. Whether the file belongs to this
// company is decided later, in start.
bool TRestoreForm::settingsDone()
{
    if (edtBackupFile->text().trimmed().isEmpty()) {
        ui::ShowInformation(QStringLiteral("Database file to Restore not selected"));
        return false;
    }
    if (edtReason->text().trimmed().isEmpty()) {
        ui::ShowInformation(QStringLiteral("Please enter the reason for database restore"));
        return false;
    }
    return true;
}

void TRestoreForm::runPageShown()
{
    // The page can be shown again after going back, so the log starts afresh with the present
    // settings.
    clearLog();
    addLog(QStringLiteral("Restore Settings.."));
    addLog(QStringLiteral("Backup File Path:") + QDir::toNativeSeparators(edtBackupFile->text()));
    addLog(QStringLiteral("Data File Path:") + settings_.database.toString());
    addLog(QString(47, QLatin1Char('*')));
    addLog(QStringLiteral("Preparing for data restore."));
}

// Asks twice, first for the day's number and then with a Yes/No question naming the reason and the
// file. Cancelling the number or giving any answer but Yes returns false, and start then ends
// without touching the database.
bool TRestoreForm::confirmed()
{
    // Worked out once from today_, so the number stays the same while the form is open, even past
    // midnight. It lies between 10000 and 99999: Julian day 2460311 gives 12809 and the next day
    // 20728.
    const int code = DailyRestoreCode(today_);
    for (;;) {
        QString typed;
        if (!ui::InputQuery(QStringLiteral("Security Code"), QStringLiteral("Enter Security Code: (%1)").arg(code), typed))
            return false;
        bool isNumber = false;
        // Blanks around the number are ignored. A wrong entry shows the number again and the loop
        // asks anew without limit; only the right number or Cancel leaves it.
        if (typed.trimmed().toInt(&isNumber) == code && isNumber)
            break;
        ui::ShowInformation(QStringLiteral("Security Code: %1").arg(code));
    }
    const QString text = QStringLiteral("Are you sure you want to restore data due to the following reason!\nReason: ") +
                         edtReason->text().trimmed() +
                         QStringLiteral("\nYour database will be rolled back to the data stored in the backup file\n") +
                         QFileInfo(edtBackupFile->text().trimmed()).fileName();
    return ui::MessageDlg(text, ui::MsgType::Information, ui::MsgButton::Yes | ui::MsgButton::No) == ui::MsgButton::Yes;
}

// Returns true only when RestoreCompanyDatabase came back without throwing. The cursor and the
// connections are put back on both paths, so nothing may return early between here and the
// reopening.
bool TRestoreForm::restore()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Must come before the restore: the embedded path swaps the database file, and a connection
    // left open on the old file would lose its later writes.
    if (settings_.closeConnections)
        settings_.closeConnections();
    bool done = false;
    try {
        RestoreCompanyDatabase(edtBackupFile->text().trimmed(), settings_.database, settings_.credentials,
                               [this](const QString& line) { addLog(line); });
        done = true;
    } catch (const std::exception& error) {
        // The connections are opened again below, whatever went wrong.
        addLog(QString::fromUtf8(error.what()));
    }
    // The live database is the restored one, or the old one untouched after a failure: the
    // session goes on with it either way.
    if (settings_.openConnections) {
        // A failed reopening adds a line to the log but does not change the result, which speaks
        // of the restore alone.
        try {
            settings_.openConnections();
        } catch (const platform::db::DbError& error) {
            addLog(error.message());
        }
    }
    // Done before the error box, so that the box appears with the normal pointer.
    QApplication::restoreOverrideCursor();
    if (!done)
        ui::ShowError(QStringLiteral("Database Restore Failed"));
    return done;
}

void TRestoreForm::endUndone()
{
    addLog(endLine);
    close();
}

void TRestoreForm::start()
{
    // The run cannot be left or started twice from here on. The refusals below enable Cancel again
    // but neither Next nor Back, so the only way on is out.
    btnNext->setEnabled(false);
    btnBack->setEnabled(false);
    btnCancel->setEnabled(false);
    addLog(QString());
    addLog(QStringLiteral("Restoring Data ..."));
    const QString file = edtBackupFile->text().trimmed();
    QString refusal;
    if (file.isEmpty()) {
        refusal = QStringLiteral("Backup file path found empty.");
    } else if (!BackupBelongsToCompany(file, settings_.companyCode)) {
        // The part of the file name before the first underscore must equal the company code,
        // ignoring case: for company AB, "ab_1.fbk" passes and "AB2_1.fbk" is refused.
        refusal = QStringLiteral("Invalid backup file.\nCompany code mismatch.");
        btnCancel->setText(QStringLiteral("Close"));
    }
    if (!refusal.isEmpty()) {
        ui::MessageDlg(refusal, ui::MsgType::Error, ui::MsgButton::Ok);
        btnCancel->setEnabled(true);
        return;
    }
    if (edtReason->text().trimmed().isEmpty()) {
        ui::ShowInformation(QStringLiteral("Please enter the reason for database restore"));
        btnCancel->setEnabled(true);
        return;
    }
    // The short circuit matters: restore runs only after confirmed has returned true.
    if (!confirmed() || !restore()) {
        endUndone();
        return;
    }
    restored_ = true;
    const QDateTime now = QDateTime::currentDateTime();
    // Written after the restore, since an entry made earlier would sit in the database that has
    // just been replaced and vanish with it.
    LogTransaction(-5, -5, -5, QStringLiteral("RES"), now, now, QString(), QString(), 0, 0, 0, 0,
                   QStringLiteral("Restore: ") + edtReason->text().trimmed());
    ui::ShowInformation(QStringLiteral("Database Restore Finished Succesfully.\nClick OK to restart application"));
    if (settings_.restart)
        settings_.restart();
}

void ShowRestoreWizard(const RestoreFormSettings& settings)
{
    QDialog dialog(QApplication::activeWindow());
    // The dialog is the parent, so the wizard is deleted together with it when this function
    // returns.
    auto* wizard = new TRestoreForm(settings, &dialog);
    dialog.setWindowTitle(wizard->windowTitle());
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wizard);
    // The wizard closes itself when it is done; the window goes with it.
    QObject::connect(wizard, &TMaintenanceWizard::closed, &dialog, &QDialog::reject);
    ui::ExecModal(dialog);
}

} // namespace company
