#pragma once
// The list of the recurring-voucher templates still to be posted ("rptPJList"), printed from the
// posting screen: under the company's logo, name and address on each page, one group per template
// with its date, number, narration and postings left, and under it its lines with the account, the
// party's contact person, the line's narration, the amount and the side.
#include "platform/report/Report.h"

#include <memory>

namespace report {
class ClientDataSetPipeline;
class ReportLayout;
}

class TPeriodicJournalSets;

std::unique_ptr<report::ReportLayout> RecurringVoucherListLayout();

class TRecurringVoucherListReport
{
public:
    explicit TRecurringVoucherListReport(TPeriodicJournalSets& sets);
    ~TRecurringVoucherListReport();

    report::Report rptPJList;

    // The templates of the type with postings left, of the year and earlier years, to the preview
    // titled "RECURRING " + the type's name + " LIST"; "no records" when there are none.
    void Print(int finYrCode, int tranTypeId, const QString& typeName);

private:
    TPeriodicJournalSets& sets_;
    std::unique_ptr<report::ClientDataSetPipeline> rows_;
};
