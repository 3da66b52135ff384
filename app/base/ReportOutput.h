#pragma once
// The program's output of reports. Each procedure puts the uniform settings on a report (preview
// window, PDF options, e-mail texts, company header, heading and financial-year texts) and sends
// it on: to a preview tab of the main window, to the report's own device, or under browser access
// to a file that is handed to the browser. Report files go into the user's own output folder
// under names that do not exist yet (see app/shared/ReportFiles.h). Errors of the report engine
// reach the caller.
#include <QString>

#include <array>
#include <memory>

namespace report {
class Report;
}

// Whether printing shows the print dialog; voucher printing sets it before it prints.
extern bool gvShowPrintDialog;

// The number of copies as decimal text, then the caption of each copy in print order.
using TPrintCopies = std::array<QString, 16>;

void PrintReport(report::Report& report, const QString& title, bool singlePageOnly);
// As PrintReport without a title: the report's own file name (without its folder) is kept.
void PrintReportEx(report::Report& report, bool singlePageOnly);
// Statements mailed to a party: a non-modal preview, the recipient and a letter to the contact;
// without the company header its texts are emptied.
void PrintStatementReport(report::Report& report, const QString& title, const QString& recipient,
                          const QString& contactName, bool withCompanyHeader, bool singlePageOnly);
// Sets the recipient and, for a contact, a letter body, then PrintReport.
void EmailReport(report::Report& report, const QString& title, const QString& recipient, const QString& contactName,
                 bool singlePageOnly);
// Prints the report silently to a new PDF file in the user's output folder named after the title
// ("Report" when empty) and returns its name in fileName.
void SaveReportPdf(report::Report& report, const QString& title, QString& fileName);
// Several collated copies, "lblCopyName" carrying each copy's caption; a first text of 1 (or
// less) prints one copy without captions.
void PrintReportCopies(report::Report& report, const TPrintCopies& copies);
// The preview in a tab of the main window, "Preview: " + the document name without "Report"; a
// preview tab of that caption is replaced. Without a main window the preview is modal.
void ShowReportInTab(report::Report& report, bool singlePageOnly);

// The copy captions of PrintReportCopies, attached to the report's print events.
class TMyRBObject
{
public:
    TMyRBObject(report::Report& report, const TPrintCopies& copies);
    void BeforePrintEvent();
    // At the start of each copy's first page.
    void PageStartEvent();

    int copyCounter = 0;

private:
    report::Report& report_;
    TPrintCopies copies_;
};

class TReportActions
{
public:
    // After printing under browser access: the file goes to the browser; a PDF to its print
    // function, and the file is deleted five seconds later.
    static void ReportAfterPrint(report::Report& report);
    static constexpr int PdfDeleteDelayMs = 5000;
};
