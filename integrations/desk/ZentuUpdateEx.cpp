/*
 * Runs the program's update in a small window. The constructor builds the controls and FormCreate
 * starts a one-shot timer, whose handler reads the description, compares versions and, for a newer
 * kit, installs it and calls the restart function. The download runs nested event loops, so the
 * form may be destroyed during the run; after each such call the code looks at a guarded pointer
 * before it touches a member.
 */
#include "integrations/desk/ZentuUpdateEx.h"

#include "app/shared/AppVersion.h"
#include "app/shared/Globals.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/SystemProcs.h"
#include "integrations/desk/UpdateDownload.h"
#include "platform/sys/IniFile.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>

#include <climits>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

TZentuUpdateExForm::TZentuUpdateExForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Zentu Update"));
    memStatus = new QPlainTextEdit(this);
    memStatus->setReadOnly(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setVisible(false);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    connect(btnClose, &QPushButton::clicked, this, &TZentuUpdateExForm::btnCloseClick);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(6000);
    connect(Timer1, &QTimer::timeout, this, &TZentuUpdateExForm::Timer1Timer);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memStatus);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    // Comes last because FormCreate uses the status box, the button and the timer made above.
    FormCreate();
}

std::function<void()>& TZentuUpdateExForm::AppRestart()
{
    // The empty function stands in until the program sets its own, since calling an unset
    // std::function throws.
    static std::function<void()> restart = [] {};
    return restart;
}

void TZentuUpdateExForm::FormCreate()
{
    memStatus->setPlainText(QStringLiteral("Please wait..."));
    btnClose->setEnabled(false);
    Timer1->start();
}

void TZentuUpdateExForm::addStatus(const QString& line)
{
    memStatus->appendPlainText(line);
}

void TZentuUpdateExForm::Timer1Timer()
{
    // Matters when the handler is called directly: a timer still counting would start a second
    // run.
    Timer1->stop();
    memStatus->clear();
    // The screens stay usable while the server answers, so the user may close this one meanwhile:
    // the download then goes on to its end without a window to report to.
    const QPointer<TZentuUpdateExForm> self(this);
    const QPointer<QProgressBar> bar(ProgressBar1);
    UpdateDownload download(UpdateServerSettings::read(sys::IniFile(InstallationIniFile())), gvEditionCode);
    download.onFileStarted = [bar](const QString&, qint64 size) {
        if (bar) {
            bar->setValue(0);
            // An unknown size of -1 gives the maximum 0, which Qt draws as a busy bar. Larger
            // sizes are capped because the bar counts in int.
            bar->setMaximum(size > 0 ? int(qMin<qint64>(size, INT_MAX)) : 0);
        }
    };
    download.onProgress = [bar](qint64 received, qint64 size) {
        if (!bar)
            return;
        // The total arrives with the progress, so the maximum is corrected here once it is known.
        if (size > 0 && bar->maximum() != int(qMin<qint64>(size, INT_MAX)))
            bar->setMaximum(int(qMin<qint64>(size, INT_MAX)));
        bar->setValue(int(qMin<qint64>(received, INT_MAX)));
    };
    QString failure;
    try {
        const UpdateManifest newest = download.ReadDescription();
        if (!self)
            return;
        // An equal or older version on the server counts as up to date, so the program is not
        // taken back.
        if (CompareVersions(newest.version, GetAppVersion()) <= 0) {
            addStatus(QStringLiteral("You are already on latest version of Zentu"));
        } else {
            addStatus(QStringLiteral("New Version available"));
            ProgressBar1->setVisible(true);
            download.Install(QDir(gvShareName).filePath(QStringLiteral("Updates")));
            if (self)
                addStatus(QStringLiteral("Restarting application"));
            // Called even when the form is gone, as the kit is in place by then; it uses no member
            // of the form.
            AppRestart()();
        }
    } catch (const std::exception& error) {
        // The message is kept and shown further down, after the check that the form still exists.
        failure = QString::fromStdString(error.what());
    }
    if (!self)
        return;
    if (!failure.isEmpty())
        addStatus(failure);
    ProgressBar1->setVisible(false);
    btnClose->setEnabled(true);
}

void TZentuUpdateExForm::btnCloseClick()
{
    close();
}
