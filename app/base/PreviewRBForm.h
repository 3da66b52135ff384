#pragma once
// TPreviewRBForm: a report's preview in a tab of the main window. It shows the pages the report
// printed when it opened (copies included), prints and exports them, and its e-mail button
// sends them as a PDF from the user's output folder by the user's mail route. Closing it goes
// back to the tab that was active when it opened.
#include "platform/report/Paginator.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/ReportSettings.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace report {
class Report;
class ReportPreview;
}

class TPreviewRBForm : public QWidget
{
    Q_OBJECT
public:
    // Takes the report that OpenReportPreview handed over just before. A click on a drill-down
    // lays that report out again while it lives; its drill-downs are as before once this goes.
    explicit TPreviewRBForm(QWidget* parent = nullptr);
    ~TPreviewRBForm() override;

    report::ReportPreview* preview;
    bool singlePageOnly() const { return singlePageOnly_; }
    // The PDF that the last e-mail attached.
    QString lastMailFile() const { return lastMailFile_; }

    // The e-mail button: the pages as a new PDF in the user's output folder, handed to the desktop
    // mail program (mail setting "Y" or "N") or sent over SMTP through the user's server.
    void SendByEmail();

private:
    void closePreview();

    report::Report* report_ = nullptr;
    std::weak_ptr<const void> reportAlive_;
    report::DrillDownState startDrillDowns_;
    report::EmailSettings email_;
    report::PdfOptions pdf_;
    bool singlePageOnly_ = false;
    QPointer<QWidget> calleeTab_;  // the main window's tab that was active before
    QString lastMailFile_;
};

// Opens the report's preview under the caption: replaces an open tab of that caption, or, without
// a main window, shows it as a modal window. The preview registers itself with the main window's
// screen registry the first time.
void OpenReportPreview(report::Report& report, const QString& caption, bool singlePageOnly);
