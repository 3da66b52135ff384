/*
 * Previews a rendered report and sends it by e-mail as a PDF. OpenReportPreview renders the report
 * and parks pages and settings in one static PreviewValues, which the next TPreviewRBForm
 * constructor picks up, because the main window creates the screen by class name and is given no
 * report. The slot holds one handover at a time, so filling it and creating the form belong
 * directly together. The report itself is kept as a raw pointer beside a weak lifetime token, and
 * the token is checked before the pointer is used.
 */
#include "app/base/PreviewRBForm.h"

#include "app/shared/FormHost.h"
#include "app/shared/Session.h"
#include "app/shared/MailProcs.h"
#include "app/shared/ReportFiles.h"
#include "app/shared/UserMailSettings.h"
#include "platform/mail/MailError.h"
#include "platform/mail/MailRoute.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Handed from OpenReportPreview to the window created next.
struct PreviewValues {
    report::Report* report = nullptr;
    // Expires with the report, which makes it possible to tell whether the raw pointer above may
    // still be followed.
    std::weak_ptr<const void> reportAlive;
    report::RenderedDocument document;
    report::EmailSettings email;
    report::PdfOptions pdf;
    report::PreviewSettings settings;
    QPointer<QWidget> calleeTab;
};

PreviewValues& handed()
{
    static PreviewValues values;
    return values;
}

} // namespace

TPreviewRBForm::TPreviewRBForm(QWidget* parent)
    : QWidget(parent), report_(handed().report), reportAlive_(handed().reportAlive), email_(handed().email),
      pdf_(handed().pdf),
      singlePageOnly_(handed().settings.singlePageOnly), calleeTab_(handed().calleeTab)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    preview = new report::ReportPreview(this);
    layout->addWidget(preview);
    preview->setDocument(std::move(handed().document));
    // Resets the slot after the move, so the static value does not keep pages in memory.
    handed().document = {};
    report::applyPreviewSettings(*preview, handed().settings, email_.enabled);
    preview->setPdfOptions(pdf_);
    if (report_ && !reportAlive_.expired()) {
        // Remembered both as the renderer's starting state and for the destructor, which puts it
        // back into the report.
        startDrillDowns_ = report_->drillDowns;
        preview->setRenderer([this](const report::RenderOptions& options) {
            // The user may click a drill-down long after the report was closed, so its lifetime is
            // checked at each rendering and not only when the preview opens.
            if (reportAlive_.expired())
                throw std::runtime_error("The report of this preview is closed; print it again to open its details.");
            report_->drillDowns = options.drillDowns;
            return options.continuous ? report_->renderData() : report_->renderForPrint();
        }, startDrillDowns_);
    }
    // Cleared so that a form created later without a handover does not take this report for its
    // own.
    handed().report = nullptr;
    handed().reportAlive.reset();
    connect(preview, &report::ReportPreview::closeRequested, this, &TPreviewRBForm::closePreview);
    connect(preview, &report::ReportPreview::emailRequested, this, [this] { ui::Guarded([this] { SendByEmail(); }); });
}

TPreviewRBForm::~TPreviewRBForm()
{
    // What the user opened here does not outlast the preview.
    if (report_ && !reportAlive_.expired())
        report_->drillDowns = startDrillDowns_;
}

void TPreviewRBForm::closePreview()
{
    // Copied to a local because close() makes this form due for deletion. The pointer turns null
    // if that tab was closed in the meantime, and then no page is activated.
    QPointer<QWidget> callee = calleeTab_;
    close();
    if (Host() && callee)
        Host()->ActivatePage(callee);
}

void TPreviewRBForm::SendByEmail()
{
    // Only the last extension is cut, since the PDF gets its own: "Invoice.12.pdf" gives
    // "Invoice.12". Without an attachment name the document's title serves.
    const QString name = email_.attachmentName.isEmpty() ? preview->document().title
                                                         : QFileInfo(email_.attachmentName).completeBaseName();
    const QString file = UniqueUserFile(name, QStringLiteral(".pdf"));
    report::writePdf(preview->document(), file, pdf_);
    // Recorded before sending, so the file is known even when the mail fails.
    lastMailFile_ = file;
    const QString recipients = email_.recipients.join(QStringLiteral(", "));
    using platform::mail::MailRoute;
    // Both mail program routes share one call and end here; every other route goes on to SMTP
    // below.
    switch (platform::mail::mailRoute(gvUserMail.mailRoute, platform::mail::MailKind::ReportPreview)) {
    case MailRoute::DesktopClient:
    case MailRoute::SystemMailClient:
        SendMailOutlook(email_.subject, recipients, {}, {}, file, email_.body);
        return;
    default:
        break;
    }
    // A sender set by the report wins over the signed-in user's own address, and likewise for the
    // name.
    const QString sender = email_.senderAddress.isEmpty() ? gvUserMail.emailAddress : email_.senderAddress;
    const QString senderName = email_.senderName.isEmpty() ? gvSignedInUser.userName : email_.senderName;
    try {
        SendMailSmtp(sender, senderName, recipients, email_.subject, {}, {}, email_.body, file);
    } catch (const platform::mail::MailError&) {
        // SendMailSmtp has shown it; the preview stays open for another try.
    }
}

void OpenReportPreview(report::Report& report, const QString& caption, bool singlePageOnly)
{
    PreviewValues values;
    values.report = &report;
    values.reportAlive = report.lifetime();
    // Rendered before the old preview is closed or the slot is filled, so a report that fails to
    // render leaves both as they were.
    values.document = report.renderForPrint();
    values.email = report.email;
    values.pdf = report.pdf;
    values.settings = report.preview;
    // The argument overrides the value just copied from the report's own settings.
    values.settings.singlePageOnly = singlePageOnly;
    FormHost* host = Host();
    if (!host) {
        handed() = std::move(values);
        QDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(caption);
        auto* layout = new QVBoxLayout(&dialog);
        auto* form = new TPreviewRBForm(&dialog);
        // The form is a child of a dialog on the stack and goes with it, so it must not also
        // delete itself on closing.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        layout->addWidget(form);
        QObject::connect(form->preview, &report::ReportPreview::closeRequested, &dialog, &QDialog::accept);
        dialog.resize(1000, 700);
        ui::ExecModal(dialog);
        return;
    }
    // Noted before the old preview closes, since that can change which tab is current.
    values.calleeTab = host->CurrentPage();
    // The previous preview of this caption goes; closing it frees its tab at the next opening.
    host->CloseScreenWithCaption(caption);
    // Filled only now, directly before CreateForm, whose new form empties it.
    handed() = std::move(values);
    gvFormCaption = caption;
    gvFormTag = 0;
    host->CreateForm(QStringLiteral("TPreviewRBForm"), FormSender::other());
}
