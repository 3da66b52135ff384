#pragma once
// The bank reconciliation statement of a statement sheet ("rptBankRecon"): the bank balance, the
// open items of both sides, their total against the book balance and the difference on the first
// page, then the bank and the book open items with their balances. A template named
// "rptBankRecon" in the accounts reports folder replaces the built-in layout.
#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"

#include <memory>

namespace report {
class ClientDataSetPipeline;
}

class TBankReconExSets;
class TBankReconExMatch;

class TBankReconExReport
{
public:
    TBankReconExReport(TBankReconExSets& sets, TBankReconExMatch& match);
    ~TBankReconExReport();

    report::Report rptBankRecon;
    platform::db::ClientDataSet cdsStatement;  // both open item lists, bank then book

    // Rebuilds the open items and prints through the standard report output.
    void PrintReportEx();

private:
    void fillStatement();

    TBankReconExSets& sets_;
    TBankReconExMatch& match_;
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
