#pragma once
// The built-in list layouts of the financial-report module: the chart of accounts, the party
// lists, the asset schedule, the contract cost analysis, the ledger with voucher lines, the
// transaction lists and the cost sheet. Component names are those templates of the same name use.
#include "platform/report/ReportLayout.h"

#include <memory>

// Level-1 groups with their level-2 groups, level-3 groups and accounts as nested drill-downs
// ("Level2SubReport", "Level3SubReport", "Level4SubReport"), opened by a click on the parent's name.
std::unique_ptr<report::ReportLayout> ChartLayout();
// The party list, portrait ("PartyListReport") and landscape ("rptPartyList").
std::unique_ptr<report::ReportLayout> PartyListLayout();
std::unique_ptr<report::ReportLayout> PartyListLandscapeLayout();
// The asset schedule grouped by asset account ("AssetReport").
std::unique_ptr<report::ReportLayout> AssetLayout();
// The contract figures of a job and its years ("ContCostAnalyzReport").
std::unique_ptr<report::ReportLayout> ContCostLayout();
// The ledger with the lines of each voucher ("LedgerReport2").
std::unique_ptr<report::ReportLayout> LedgerLayout2();
// The transaction lists, summary ("TransSumm") and detailed ("TransDet").
std::unique_ptr<report::ReportLayout> TransSummLayout();
std::unique_ptr<report::ReportLayout> TransDetLayout();
// The cost sheet of a job ("JobCost"); the components of its totals region carry the tag.
std::unique_ptr<report::ReportLayout> JobCostLayout();
inline constexpr int JobCostTotalsTag = 7;

namespace report {
class DBTextComponent;
}

namespace finrpt {
// A layout printing the pipeline, with the company header in a page header of that height and
// the print stamp in the page footer.
std::unique_ptr<report::ReportLayout> listLayout(const QString& name, const QString& pipeline, bool landscape,
                                                 double headerHeightMm);
struct Caption {
    const char* name;
    const char* caption;
    double left, width;
    bool right = false;  // amounts: right-aligned
};
// Bold column captions in a row of the band.
void captionRow(report::ReportBand& band, std::initializer_list<Caption> captions, double top);
// A right-aligned amount that takes the debit/credit formats.
report::DBTextComponent& amount(report::ReportBand& band, const QString& name, const QString& pipeline,
                                const char* column, double left, double top, double width);
// A bold caption and the sub-report of a summary list below it, in the band.
report::ReportLayout& summaryList(report::ReportBand& band, const QString& name, const QString& caption,
                                  double top, double width);
} // namespace finrpt
