/*
 * Gives a report the program's common settings and sends it to the screen, a device or the
 * browser. The print procedures end in sendOn(), which makes that choice; EmailReport() reaches it
 * through PrintReport(), while SaveReportPdf() prints directly. prepare() runs after the device is
 * set and before a procedure overrides single settings, because it names the file by the device
 * and writes the defaults over what was there. The caller's report object itself is changed, and
 * under browser access the after-print handler refers to it, so it must outlive the print.
 */
#include "app/base/ReportOutput.h"

#include "app/shared/Session.h"
#include "app/base/PreviewRBForm.h"
#include "app/shared/BrowserAccess.h"
#include "app/shared/BrowserFiles.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFiles.h"
#include "app/shared/TextProcs.h"
#include "app/shared/UserMailSettings.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

// Copied to the report by prepareWithTitle(); SaveReportPdf() and browser access switch the dialog
// off whatever it says.
bool gvShowPrintDialog = true;

namespace {

namespace devices = report::devices;

QString extensionFor(const QString& device)
{
    // Each file gets the extension of what it holds, so that the program the desktop opens it
    // with can read it.
    if (device == devices::Xlsx)
        return QStringLiteral(".xlsx");
    if (device == devices::Xls)
        return QStringLiteral(".xls");
    if (device == devices::Rtf)
        return QStringLiteral(".doc");
    // Any other device, the screen included, gets a PDF name.
    return QStringLiteral(".pdf");
}

void printOnDevice(report::Report& report)
{
    report.print(QApplication::activeWindow(), ui::ExecModal);
}

// The mail the preview's e-mail button prepares goes without a dialog, shown in the mail program.
void enableEmail(report::Report& report)
{
    report.email.enabled = true;
    report.email.showDialog = false;
    report.email.showInMailClient = true;
}

void setHeadingAndYear(report::Report& report, const QString& title)
{
    SetReportComponentText(QStringLiteral("Heading"), title.toUpper(), report);
    // Without the login data module the year is empty, so company "AB" gives "AB-".
    const QString year = LoginDataMod ? LoginDataMod->CurrentYearText() : QString();
    SetReportComponentText(QStringLiteral("FinYr"), gvCompanyCode + u'-' + year, report);
}

// The company's PDF options as the writer takes them. The image compression is how much pictures
// are compressed: none keeps them without loss, n percent stores them as JPEG of quality 100 - n.
void applyCompanyPdfOptions(report::PdfOptions& pdf)
{
    pdf.author = QStringLiteral("Zentu");
    pdf.embedFonts = gvPdfEmbedFonts;
    pdf.unicodeFonts = gvPdfFontEncoding == QLatin1String("U");
    pdf.compressionLevel = gvPdfCompressionLevel;
    // Out-of-range settings are clamped first: 30 gives quality 70, 100 or 150 gives 1 rather than
    // 0, and 0 or a negative value means lossless.
    const int compression = std::clamp(gvPdfImageCompression, 0, 100);
    pdf.losslessImages = compression == 0;
    pdf.jpegQuality = compression == 0 ? 0 : std::max(1, 100 - compression);
}

// Preview, file and PDF settings shared by the procedures; the file is named after base.
void prepare(report::Report& report, const QString& base, bool singlePageOnly)
{
    report.allowPrintToFile = true;
    report.preview.modal = true;
    report.preview.zoomPercent = 100;
    report.preview.pageWidth = false;
    report.preview.singlePageOnly = singlePageOnly;
    SetReportCompanyHeader(report);
    SetReportHyperlinks(report);
    // The extension follows the device, so the device must be final before prepare() is called.
    report.fileName = UniqueUserFile(base, extensionFor(report.device));
    applyCompanyPdfOptions(report.pdf);
    // Only the last extension is dropped: "Stock 1.2.pdf" gives the title "Stock 1.2".
    report.pdf.title = QFileInfo(report.fileName).completeBaseName();
}

// PrintReport's settings up to the choice of output.
void prepareWithTitle(report::Report& report, const QString& title, bool singlePageOnly)
{
    prepare(report, ProperCase(title), singlePageOnly);
    report.showPrintDialog = gvShowPrintDialog;
    enableEmail(report);
    report.email.reportFormat = QStringLiteral("PDF");
    report.email.senderAddress = gvUserMail.emailAddress;
    report.email.senderName = gvSignedInUser.userName;
    report.email.subject = ProperCase(title);
    const QString attachment = ReportFileBaseName(ProperCase(title));
    // A title that leaves no file name still yields an attachment, "Report.pdf".
    report.email.attachmentName = (attachment.isEmpty() ? QStringLiteral("Report") : attachment) + QStringLiteral(".pdf");
    setHeadingAndYear(report, title);
}

// The report's own name goes before the layout's; the result may be empty.
QString documentNameOf(const report::Report& report)
{
    return report.documentName.isEmpty() ? report.layout().name : report.documentName;
}

// Under browser access anything but the screen becomes a file for the browser (PDF unless it is a
// workbook); otherwise a device other than the screen, or Tag 2, prints on the report's own
// device, and the rest opens in a preview tab.
void sendOn(report::Report& report, const QString& title, bool singlePageOnly)
{
    if (IsBrowserAccessActive()) {
        report.showPrintDialog = false;
        // Holds a reference to the report, not a copy, and is set for a screen report too, so that
        // printing from its preview also reaches the browser.
        report.afterPrint = [&report] { TReportActions::ReportAfterPrint(report); };
        if (report.device != devices::Screen) {
            // XLS and RTF become PDF here as well, so the file name is made anew below to match
            // the changed device.
            if (report.device != devices::Xlsx)
                report.device = devices::Pdf;
            QString base = ProperCase(title);
            // Callers without a title pass an empty one; the file is then named after the
            // document.
            if (ReportFileBaseName(base).isEmpty())
                base = documentNameOf(report);
            report.fileName = UniqueUserFile(base, extensionFor(report.device));
            printOnDevice(report);
            return;
        }
    }
    // The mark stays on the report: sent again with the screen as its device, it prints instead of
    // opening a preview.
    if (report.device != devices::Screen)
        report.tag = 2;
    if (report.tag == 2)
        printOnDevice(report);
    else
        ShowReportInTab(report, singlePageOnly);
}

QString letterBody(const QString& title, const QString& contactName)
{
    return QStringLiteral("Dear ") + contactName + QStringLiteral(",\r\nPlease find ") + ProperCase(title) +
           QStringLiteral(" as attachment\r\nSincerely,\r\n") + gvSignedInUser.userName + QStringLiteral("\r\n") +
           gvCompanyName;
}

} // namespace

void PrintReport(report::Report& report, const QString& title, bool singlePageOnly)
{
    prepareWithTitle(report, title, singlePageOnly);
    sendOn(report, title, singlePageOnly);
}

void PrintReportEx(report::Report& report, bool singlePageOnly)
{
    enableEmail(report);
    // The base name is taken from the file name before prepare() replaces it: "out/Ledger.rtf"
    // gives "Ledger".
    prepare(report, QFileInfo(report.fileName).completeBaseName(), singlePageOnly);
    sendOn(report, QString(), singlePageOnly);
}

void PrintStatementReport(report::Report& report, const QString& title, const QString& recipient,
                          const QString& contactName, bool withCompanyHeader, bool singlePageOnly)
{
    prepareWithTitle(report, title, singlePageOnly);
    // Must follow prepareWithTitle(), which makes the preview modal.
    report.preview.modal = false;
    // Added to the recipients the report already has, whereas EmailReport() starts from an emptied
    // mail record.
    if (!recipient.isEmpty())
        report.email.recipients << recipient;
    if (!contactName.isEmpty())
        report.email.body = letterBody(title, contactName);
    // Done after the settings, since prepare() has just put the company header on the report.
    if (!withCompanyHeader)
        for (const char* name : {"CompanyName", "Address1", "Address2", "Address3"})
            SetReportComponentText(QLatin1String(name), QString(), report);
    sendOn(report, title, singlePageOnly);
}

void EmailReport(report::Report& report, const QString& title, const QString& recipient, const QString& contactName,
                 bool singlePageOnly)
{
    // Drops recipients and text of an earlier mail. PrintReport() later fills in sender, subject
    // and attachment but leaves the recipients and body set here.
    report.email = {};
    enableEmail(report);
    if (!recipient.isEmpty())
        report.email.recipients = {recipient};
    if (!title.isEmpty() && !contactName.isEmpty())
        report.email.body = letterBody(title, contactName);
    PrintReport(report, title, singlePageOnly);
}

void SaveReportPdf(report::Report& report, const QString& title, QString& fileName)
{
    const QString name = title.isEmpty() ? QStringLiteral("Report") : title;
    // Set before prepare() so that the file gets the extension ".pdf".
    report.device = devices::Pdf;
    prepare(report, ProperCase(name), false);
    setHeadingAndYear(report, name);
    report.showPrintDialog = false;
    printOnDevice(report);
    fileName = report.fileName;
}

// The captions are copied, so the caller's array may go; the report is only referred to.
TMyRBObject::TMyRBObject(report::Report& report, const TPrintCopies& copies) : report_(report), copies_(copies) {}

// Starts the count again, so a second print of the same report begins with the first caption.
void TMyRBObject::BeforePrintEvent()
{
    copyCounter = 0;
}

void TMyRBObject::PageStartEvent()
{
    // Counted up before the lookup because entry 0 holds the number of copies. With {"2",
    // "ORIGINAL", "DUPLICATE"} the second copy reads entry 2, "DUPLICATE"; from copy 16 on the
    // caption is empty.
    ++copyCounter;
    const QString caption = copyCounter < int(copies_.size()) ? copies_[size_t(copyCounter)] : QString();
    SetReportComponentText(QStringLiteral("lblCopyName"), caption, report_);
    SetReportComponentText(QStringLiteral("lblCopyName1"), QStringLiteral("ORIGINAL"), report_);
}

void PrintReportCopies(report::Report& report, const TPrintCopies& copies)
{
    enableEmail(report);
    // Text that is not a number counts as 0 and so prints a single copy without captions.
    const int count = copies[0].trimmed().toInt();
    if (count > 1) {
        // Both handlers share ownership, which keeps the counter alive after this procedure
        // returns, as long as the report keeps them.
        auto captions = std::make_shared<TMyRBObject>(report, copies);
        report.beforePrint = [captions] { captions->BeforePrintEvent(); };
        report.startCopy = [captions](int) { captions->PageStartEvent(); };
        report.collation = true;
        report.copies = count;
    }
    // prepare() is not called on this path, so company header, PDF options and preview settings
    // stay as the caller left them.
    sendOn(report, QString(), true);
}

void ShowReportInTab(report::Report& report, bool singlePageOnly)
{
    enableEmail(report);
    const QString name = documentNameOf(report);
    // "Report" counts as no name; the template's file name then replaces it, and the caption below
    // picks it up.
    if ((name.isEmpty() || name == QLatin1String("Report")) && !report.templateFile().isEmpty())
        report.documentName = QFileInfo(report.templateFile()).completeBaseName();
    // A document named "Stock Report" opens as "Preview: Stock".
    const QString caption =
        QStringLiteral("Preview: ") + ProperCase(documentNameOf(report)).remove(QStringLiteral("Report"), Qt::CaseInsensitive).trimmed();
    OpenReportPreview(report, caption, singlePageOnly);
}

void TReportActions::ReportAfterPrint(report::Report& report)
{
    if (report.fileName.isEmpty())
        return;
    if (report.device != devices::Pdf) {
        SendFileToBrowser(report.fileName);
        return;
    }
    PrintPdfInBrowser(report.fileName);
    // The browser has its own copy by then; a file that cannot be deleted stays.
    const QString file = report.fileName;
    // The name is captured by value because the report may be gone when the timer fires. The
    // permissions are set first since a read-only file cannot be deleted on Windows.
    QTimer::singleShot(PdfDeleteDelayMs, Qt::PreciseTimer, qApp, [file] {
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(file);
    });
}
