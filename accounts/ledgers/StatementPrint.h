#pragma once
// The print of the statements built by TStatementLedger: one report of the selected accounts, one
// group per account with its party header ("OsReport_Ex"), or one merged statement
// ("OsGroupReport"). Each run takes the layout of the chosen kind ("Statement",
// "Statement Pre-Printed", "Statement Multi-Currency", "Statement-Landscape"): a template of that
// name in the accounts reports folder, else the built-in layout of that name.
#include "platform/report/Report.h"

#include <QDate>
#include <QString>

#include <array>
#include <memory>

namespace report {
class ClientDataSetPipeline;
}
class TStatementLedger;

namespace statement_print {

enum RefField { NoReference = 0, Ref1 = 1, Ref2 = 2 };

struct Options {
    int layout = 0;                // statement_ledger::Layout
    QString acType;
    int refField = Ref1;           // "Show Transaction Field "
    bool stretch = false;          // "Stretch if column width does not fit"
    bool printLines = false;       // "Print Lines"
    bool companyHeader = true;     // "Print Company Name && Address"
    bool showSalesman = false;     // "Show Salesman Name"
    bool hidePdc = false;
    QString currency;              // the chosen currency of the "Multi-Currency" layout
    double currencyRate = 1;
    QDate from;
    QDate to;
    std::array<QString, 5> ageLabels;  // the five bucket captions, e.g. "0 - 30 days"
};

// The template file of a layout choice.
QString LayoutFile(int layout);

} // namespace statement_print

class TStatementPrint
{
public:
    explicit TStatementPrint(TStatementLedger& ledger);
    ~TStatementPrint();

    report::Report OsReport_Ex;
    report::Report OsGroupReport;

    // Loads and prepares OsReport_Ex for the kind (0 outstanding, 1 full).
    void PrepareStatementReport(int kind, const statement_print::Options& options);
    // The single-statement report on the device ("Screen", "Printer", "XlsxReport", "PDF"), the
    // mail of the focused account; with saveAs, first a PDF named after the account.
    void PrintStatement(int kind, const statement_print::Options& options, const QString& device,
                        const QString& focusedName, const QString& email, const QString& contact, bool saveReport);
    void PrintMergedStatement(int kind, const statement_print::Options& options, const QString& device,
                              bool saveReport);
    // The prepared OsReport_Ex as a new PDF file of the user's output folder; its name.
    QString SaveStatementPdf(const QString& title);

private:
    void prepare(report::Report& report, int kind, const statement_print::Options& options);

    TStatementLedger& ledger_;
    std::unique_ptr<report::ClientDataSetPipeline> lines_;
    std::unique_ptr<report::ClientDataSetPipeline> parties_;
    QString acCode1_;
};
