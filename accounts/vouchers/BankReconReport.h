#pragma once
// The print of a month's bank reconciliation ("BankReconReport"): the items outstanding at the
// month end, deposits and then withdrawals with their totals, and the statement's, the
// reconciled and the system's balances with the difference. A template of that name in the
// accounts reports folder replaces the built-in layout.
#include "platform/report/Report.h"

#include <memory>

namespace report {
class ClientDataSetPipeline;
}

class TBankReconSets;

class TBankReconReport
{
public:
    explicit TBankReconReport(TBankReconSets& sets);
    ~TBankReconReport();

    report::Report rptBankRecon;

    // Reads the outstanding items of the loaded month and prints through the standard output.
    void PrintRecon();

private:
    TBankReconSets& sets_;
    std::unique_ptr<report::ClientDataSetPipeline> outstanding_;
};
