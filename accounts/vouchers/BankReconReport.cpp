/*
 * Builds the printed bank reconciliation in code and fills it from the month held by the shared
 * sets. The outstanding items reach the detail band through a pipeline over cdsOutstanding, while
 * the bank name, period and balances are plain labels that PrintRecon fills by component name. The
 * names given in bankReconLayout and those used in PrintRecon therefore have to stay the same. A
 * month must be loaded in the sets before printing, because both the outstanding query and the
 * balance texts read it.
 */
#include "accounts/vouchers/BankReconReport.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "accounts/vouchers/BankReconSets.h"
#include "app/base/ReportOutput.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/SystemProcs.h"
#include "platform/db/DateFormat.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/TextComponents.h"

using namespace report;
using finrpt::field;
using finrpt::label;

namespace {

const QString LayoutName = QStringLiteral("BankReconReport");
const QString Pipe = QStringLiteral("OutstandingPipeline");
// The right edge of the page content: the last column starts at 170 and is 20 wide, and the
// right-hand balance values end at 98 + 62 + 30 = 190.
constexpr double Width = 190;

void rightAligned(TextComponent& text)
{
    text.alignment = Qt::AlignRight | Qt::AlignTop;
}

// A caption and the value beside it, filled at print time.
void balanceRow(ReportBand& band, const char* name, const char* caption, double left, double top)
{
    // Only the caption gets the "Lbl" prefix. The value keeps the bare name, such as
    // "OpeningBalance", because PrintRecon looks it up by that name; it is created with empty text
    // until then.
    label(band, QStringLiteral("Lbl") + QLatin1String(name), QLatin1String(caption), left, top, 62).font.setBold(true);
    rightAligned(label(band, QLatin1String(name), QString(), left + 62, top, 30));
}

std::unique_ptr<ReportLayout> bankReconLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = LayoutName;
    layout->pipeline = Pipe;
    ReportBand& head = layout->pageHeader;
    head.heightMm = 45;
    finrpt::companyHeader(head, Width);
    label(head, QStringLiteral("BankName"), QString(), 0, 30, 110).font.setBold(true);
    label(head, QStringLiteral("LblFrom"), QStringLiteral("From"), 112, 30, 10);
    label(head, QStringLiteral("PeriodFrom"), QString(), 122, 30, 25);
    label(head, QStringLiteral("LblTo"), QStringLiteral("To"), 150, 30, 8);
    label(head, QStringLiteral("PeriodTo"), QString(), 158, 30, 25);
    // The column positions match the detail fields below, so a column has to be moved in both
    // places. "Voucher No" starts at 21 and is 24 wide because it stands over two fields:
    // TranAbbrev from 21 to 30 and VoucherNo from 30 to 45.
    finrpt::captionRow(head,
                       {{"LblDate", "Date", 0, 20}, {"LblVoucherNo", "Voucher No", 21, 24}, {"LblRef", "Ref#", 46, 14},
                        {"LblNarration", "Narration", 61, 52}, {"LblCheque", "Cheque#", 114, 17},
                        {"LblChequeDate", "Date", 132, 17}, {"LblDeposits", "Deposits", 150, 19, true},
                        {"LblWithdrawals", "Withdrawals", 170, 20, true}},
                       38);

    // The group depends on rows of equal GROUP_TEXT arriving together. The query of cdsOutstanding
    // sees to that by sorting on GROUP_NO first.
    ReportGroup& group = layout->addGroup(QStringLiteral("OutstandingGroup"), QStringLiteral("GROUP_TEXT"));
    group.header.heightMm = 7;
    field(group.header, QStringLiteral("GroupText"), Pipe, "GROUP_TEXT", 0, 1, 100).font.setBold(true);

    ReportBand& d = layout->detail;
    d.heightMm = 6;
    field(d, QStringLiteral("ADate"), Pipe, "ADATE", 0, 0.5, 20);
    field(d, QStringLiteral("TranAbbrev"), Pipe, "TRAN_ABBREV", 21, 0.5, 9);
    field(d, QStringLiteral("VoucherNo"), Pipe, "VOUCHER_NO", 30, 0.5, 15);
    field(d, QStringLiteral("ARefNo"), Pipe, "AREF_NO", 46, 0.5, 14);
    field(d, QStringLiteral("ANarration"), Pipe, "ANARRATION", 61, 0.5, 52);
    field(d, QStringLiteral("AChequeNo"), Pipe, "ACHEQUE_NO", 114, 0.5, 17);
    field(d, QStringLiteral("AChequeDate"), Pipe, "ACHEQUE_DATE", 132, 0.5, 17);
    finrpt::amount(d, QStringLiteral("ADebit"), Pipe, "ADEBIT", 150, 0.5, 19);
    finrpt::amount(d, QStringLiteral("ACredit"), Pipe, "ACREDIT", 170, 0.5, 20);

    ReportBand& s = layout->summary;
    s.heightMm = 30;
    label(s, QStringLiteral("LblTotal"), QStringLiteral("Total"), 114, 1, 35).font.setBold(true);
    finrpt::total(s, QStringLiteral("TotalDeposits"), Pipe, "ADEBIT", {}, 150, 1, 19);
    finrpt::total(s, QStringLiteral("TotalWithdrawals"), Pipe, "ACREDIT", {}, 170, 1, 20);
    balanceRow(s, "OpeningBalance", "Opening balance as per Bank Statement:", 0, 10);
    balanceRow(s, "ClosingBalance", "Closing balance as per Bank Statement:", 0, 16);
    balanceRow(s, "ReconciledBalance", "Reconciled Bank Balance", 98, 10);
    balanceRow(s, "SystemBalance", "System Generated Bank Balance", 98, 16);
    balanceRow(s, "DifferenceBalance", "Difference", 98, 22);

    layout->pageFooter.heightMm = 8;
    finrpt::printStamp(layout->pageFooter, Width);
    return layout;
}

} // namespace

TBankReconReport::TBankReconReport(TBankReconSets& sets) : sets_(sets)
{
    // The pipeline is tied to the data set inside the sets object, and sets_ is only a reference,
    // so the sets have to outlive this report.
    outstanding_ = std::make_unique<ClientDataSetPipeline>(sets_.cdsOutstanding);
    rptBankRecon.documentName = QStringLiteral("Bank Reconciliation");
}

// Defined here and not in the header, where ClientDataSetPipeline is only forward declared: the
// unique_ptr needs the complete type to delete it.
TBankReconReport::~TBankReconReport() = default;

void TBankReconReport::PrintRecon()
{
    // The order matters. The built-in layout goes in first so that a template can take its place,
    // and the label texts are set further down so that they land in whichever layout is finally
    // used.
    rptBankRecon.setLayout(bankReconLayout());
    if (!gvACReportsPath.isEmpty())
        rptBankRecon.loadTemplate(gvACReportsPath, LayoutName + QStringLiteral(".rtm"));
    rptBankRecon.setPipeline(Pipe, outstanding_.get());
    sets_.OpenOutstanding();

    // A negative number of decimals counts as 0 when the balances are formatted.
    const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
    const platform::db::ClientDataSet& month = sets_.cdsBankBalance;
    // Formats a stored magnitude with its side letter and no sign: 1234.5 with side "D" and two
    // decimals becomes "1234.50 D". The figures are those the month row holds now; nothing is
    // recalculated, so RefreshBalances has to have run for changed lines to show in them.
    const auto balance = [&](const char* amount, const char* side) {
        return QString::number(month.FieldByName(QLatin1String(amount)).AsFloat(), 'f', std::max(decimals, 0)) +
               QLatin1Char(' ') + month.FieldByName(QLatin1String(side)).AsString();
    };
    const QString dateFormat = platform::db::DateDisplayFormat();
    SetReportComponentText(QStringLiteral("BankName"), sets_.BankName(), rptBankRecon);
    SetReportComponentText(QStringLiteral("PeriodFrom"), sets_.PeriodFrom().toString(dateFormat), rptBankRecon);
    SetReportComponentText(QStringLiteral("PeriodTo"), sets_.PeriodTo().toString(dateFormat), rptBankRecon);
    SetReportComponentText(QStringLiteral("OpeningBalance"), balance("OP_BALANCE", "OP_DRCR"), rptBankRecon);
    SetReportComponentText(QStringLiteral("ClosingBalance"), balance("CL_BALANCE", "CL_DRCR"), rptBankRecon);
    SetReportComponentText(QStringLiteral("ReconciledBalance"), balance("REC_BALANCE", "REC_DRCR"), rptBankRecon);
    SetReportComponentText(QStringLiteral("SystemBalance"), balance("SYS_BALANCE", "SYS_DRCR"), rptBankRecon);
    SetReportComponentText(QStringLiteral("DifferenceBalance"), balance("DIF_BALANCE", "DIF_DRCR"), rptBankRecon);
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), rptBankRecon);
    EmailReport(rptBankRecon, QStringLiteral("BANK RECONCILIATION"), QString(), QString(), false);
}
