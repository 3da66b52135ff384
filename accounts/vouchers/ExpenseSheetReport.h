#pragma once
// The print of an expense sheet ("rptExpenseSheet", document "Expense Sheet"): the company
// header, the sheet's number, date and narration, one line per row with its expense and paying
// accounts by name, the total, and a footer with the print stamp and the signature boxes.
// A template "rptExpenseSheet" in the accounts reports folder replaces the built-in layout, and
// the voucher type's own template file, when it exists, replaces either at the print.
#include "platform/report/Report.h"

#include <memory>

namespace report {
class ClientDataSetPipeline;
class ReportLayout;
}

class TExpenseSheetSets;

std::unique_ptr<report::ReportLayout> ExpenseSheetLayout();

class TExpenseSheetReport
{
public:
    explicit TExpenseSheetReport(TExpenseSheetSets& sets);
    ~TExpenseSheetReport();

    report::Report rptExpenseSheet;

    // The sheet shown, to the screen with the print dialog, through the financial-report module
    // with the first template of the sheet's voucher type.
    void Print();

private:
    TExpenseSheetSets& sets_;
    std::unique_ptr<report::ClientDataSetPipeline> head_;
    std::unique_ptr<report::ClientDataSetPipeline> rows_;
};
