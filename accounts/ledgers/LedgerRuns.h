#pragma once
// The ledger runs of the ledger screen: the portrait ledger (built in the financial-report
// module's ledger sets and printed with its "LedgerReport1"), the landscape ledger in two layouts
// ("rptLedger" with reference, department and job; "rptLedger1" with the cheque) and the ledger
// summary ("rptLedgerSummary"). Every run reads its rows with one statement over all the chosen
// accounts (kept in TMPCUST), sums the one rounded ledger amount of each row and opens each
// account by one rule (FinRptOpenings.h), so the three layouts agree on every balance.
//
// Each run rebuilds its sets. Messages: no account chosen, no period line (landscape); database
// errors reach the caller with the database's message.
#include "accounts/ledgers/LedgerRequest.h"
#include "platform/db/ClientDataSet.h"

#include <QHash>

#include <memory>
#include <vector>

class TdmFinRpt;
namespace report {
class ClientDataSetPipeline;
class DetailPipeline;
class Report;
}

class TLedgerRuns
{
    // The names the landscape sets look up rather than join to every row: the accounts of their
    // rows (AC_CODE, AC_NAME) and the voucher types (TRAN_CODE, TRAN_ABBREV), read at each run.
    platform::db::ClientDataSet accountNames_;
    platform::db::ClientDataSet voucherTypes_;

public:
    explicit TLedgerRuns(TdmFinRpt& finRpt);
    ~TLedgerRuns();
    TLedgerRuns(const TLedgerRuns&) = delete;
    TLedgerRuns& operator=(const TLedgerRuns&) = delete;

    void PrintLedgerPortrait(const LedgerRequest& request);
    void PrintLedgerLandscape(const LedgerRequest& request);
    // The rows the two print from, without printing; false (after its message) when there is
    // nothing to print.
    bool BuildLedgerPortrait(const LedgerRequest& request);
    bool BuildLedgerLandscape(const LedgerRequest& request);
    void PrintLedgerSummary(const LedgerRequest& request);
    // By the request's report type.
    void Run(const LedgerRequest& request);

    // The financial-report module's SelectedList: code and name of each chosen account, once.
    void FillSelectedList(const LedgerRequest& request);

    // Landscape sets: the period lines (with the running BALANCE), the lines of their vouchers,
    // and one opening row per chosen account (AAMOUNT, DEBIT, CREDIT, NARRATION, TOTALDEBIT,
    // TOTALCREDIT), which follows the period lines' account while a run prints.
    platform::db::ClientDataSet fdqLedgMas;
    platform::db::ClientDataSet fdqLedgDet;
    platform::db::ClientDataSet fdqLedgOpb;
    // Summary: AC_CODE, AC_NAME, OP_BAL, cur_bal, BALANCE.
    platform::db::ClientDataSet fdqLedgerSummary;

    std::unique_ptr<report::Report> rptLedger;
    std::unique_ptr<report::Report> rptLedger1;
    std::unique_ptr<report::Report> rptLedgerSummary;

    // The PDF of the last run with "Save Report".
    QString savedReport;

private:
    // The signed opening (debit positive) of every account in TMPCUST as on the request's From
    // date, restricted by its department, job and branch when asked.
    QHash<QString, double> openingsOf(const LedgerRequest& request, bool withFilters);
    std::vector<QString> chosenCodes(const LedgerRequest& request) const;
    void defineLandscapeSets();
    void closeLandscape();
    void readLandscapeNames();

    TdmFinRpt& finRpt_;
    std::unique_ptr<report::ClientDataSetPipeline> masPipeline_;
    std::unique_ptr<report::ClientDataSetPipeline> detPipeline_;
    std::unique_ptr<report::ClientDataSetPipeline> opbPipeline_;
    std::unique_ptr<report::DetailPipeline> linesOfRow_;
    std::unique_ptr<report::ClientDataSetPipeline> summaryPipeline_;
};
