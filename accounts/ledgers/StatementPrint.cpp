/*
 * Sets up and prints the statement reports from the two memory tables of the ledger it was given,
 * so the ledger must be built first. A common preparation loads the layout, applies the options
 * and installs callbacks; these run later, during printing, and fill the party header and the
 * totals from the current row. Single-account style and merged statements use separate report
 * objects but share that preparation, the pipelines and the remembered account code. Each
 * preparation starts again from a fresh layout, so settings made on top of it have to follow it.
 */
#include "accounts/ledgers/StatementPrint.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/ledgers/StatementLayouts.h"
#include "accounts/ledgers/StatementLedger.h"
#include "app/base/ReportOutput.h"
#include "app/shared/AccountProcs.h"
#include "app/shared/AmountInWords.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/ReportFormats.h"
#include "platform/db/DateFormat.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/ReportSettings.h"
#include "platform/report/TextComponents.h"

#include <cmath>

using namespace statement_print;
using platform::db::ClientDataSet;

namespace {

// Changes every label of that name and does nothing if there is none, so a template may repeat or
// omit a label.
void setText(report::ReportLayout& layout, const QString& name, const QString& text)
{
    for (auto* label : layout.componentsNamedAs<report::LabelComponent>(name))
        label->text = text;
}

QString shown(const QDate& date)
{
    return date.toString(platform::db::DateDisplayFormat());
}

// Reads the current row of the party table, so the caller has to position it on the account first.
QString partyText(const ClientDataSet& parties, const char* name)
{
    return parties.FieldByName(QLatin1String(name)).AsString().trimmed();
}

} // namespace

// Gives the name of the template file looked for in the reports folder; an unknown layout number
// falls back to the default statement.
QString statement_print::LayoutFile(int layout)
{
    switch (layout) {
    case statement_ledger::PrePrinted:
        return QStringLiteral("Statement Pre-Printed.rtm");
    case statement_ledger::MultiCurrency:
        return QStringLiteral("Statement Multi-Currency.rtm");
    case statement_ledger::Landscape:
        return QStringLiteral("Statement-Landscape.rtm");
    default:
        return QStringLiteral("Statement.rtm");
    }
}

// The pipelines are made once and stay tied to the ledger's two tables, so they show whatever the
// latest build put there. The ledger must therefore outlive this object.
TStatementPrint::TStatementPrint(TStatementLedger& ledger) : ledger_(ledger)
{
    lines_ = std::make_unique<report::ClientDataSetPipeline>(ledger_.cdsLedger);
    parties_ = std::make_unique<report::ClientDataSetPipeline>(ledger_.fdqPartymas);
}

TStatementPrint::~TStatementPrint() = default;

void TStatementPrint::prepare(report::Report& report, int kind, const Options& o)
{
    // The built-in layout goes in first, so there is something to print when no reports folder is
    // set or its template does not load.
    report.setLayout(StatementLayout(o.layout));
    const bool fromTemplate = !gvACReportsPath.isEmpty() && report.loadTemplate(gvACReportsPath, LayoutFile(o.layout));
    // Only fills a gap: a document name that is already set stays.
    if (report.documentName.isEmpty())
        report.documentName = QStringLiteral("Statement");
    report.setPipeline(StatementLinesPipeline, lines_.get());
    report.setPipeline(QStringLiteral("plPartymas"), parties_.get());
    SetReportCompanyHeader(report);
    SetReportCompanyLogo(report);
    SetReportComponentVisible(QStringLiteral("CompanyLogo"), o.companyHeader, report);

    // Bank accounts show cheque number and date where other accounts show currency and bill
    // amount, which is why the caption of the bill column changes to "Chq. Date" below.
    const bool bank = o.acType == QLatin1String("B");
    const bool reference = o.refField != NoReference;
    SetReportComponentVisible(QStringLiteral("lblRefNo"), reference, report);
    SetReportComponentVisible(QStringLiteral("dbRefNo"), reference, report);
    if (reference)
        SetReportComponentDataField(QStringLiteral("dbRefNo"),
                                    o.refField == Ref2 ? QStringLiteral("DOC_CR_REF") : QStringLiteral("REF_DOC_NO"),
                                    report);
    // Without a reference column the narration takes its room; a template keeps its own geometry.
    if (!fromTemplate) {
        // Position and width change together so that the right edge stays put: 59 + 45 and 40 + 64
        // both end at 104. Landscape adds 87 to the width, ending at 191 either way.
        const double extra = o.layout == statement_ledger::Landscape ? 87 : 0;
        for (const char* name : {"lblNarration", "dbNarration", "dbMemoNarration"})
            SetReportComponentBounds(QLatin1String(name), report, reference ? 59 : 40, (reference ? 45 : 64) + extra);
    }
    // Both narration components get the same place, so exactly one of them may be visible; the
    // stretch option picks the memo.
    SetReportComponentVisible(QStringLiteral("dbMemoNarration"), o.stretch, report);
    SetReportComponentVisible(QStringLiteral("dbNarration"), !o.stretch, report);
    for (const char* name : {"LblChqNo", "DBCheque_No", "DBCheque_Date"})
        SetReportComponentVisible(QLatin1String(name), bank, report);
    for (const char* name : {"DBCurrency", "DBBillAmt"})
        SetReportComponentVisible(QLatin1String(name), !bank, report);
    SetReportComponentText(QStringLiteral("LblBillAmt"), bank ? QStringLiteral("Chq. Date") : QStringLiteral("Bill Amount"),
                           report);
    // An outstanding statement is a position at one date, so its caption leaves out the From date.
    SetReportComponentText(QStringLiteral("FromToLabel"),
                           kind == statement_ledger::Outstanding
                               ? QStringLiteral("As on ") + shown(o.to)
                               : QStringLiteral("From ") + shown(o.from) + QStringLiteral(" - To ") + shown(o.to),
                           report);
    // The ageing block belongs to outstanding statements alone, so its five captions are set only
    // for them.
    SetReportComponentVisible(QStringLiteral("regOsAgg3"), kind == statement_ledger::Outstanding, report);
    if (kind == statement_ledger::Outstanding)
        for (int i = 0; i < 5; ++i)
            SetReportComponentText(QStringLiteral("pplblAg%1").arg(i + 1), o.ageLabels[size_t(i)], report);
    SetReportComponentVisible(QStringLiteral("Line2"), o.printLines, report);
    // Base currency formats are the starting point; PrepareStatementReport replaces them
    // afterwards for the multi-currency layout.
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), report);

    const bool converted = o.layout == statement_ledger::MultiCurrency;
    const QString currency = converted ? o.currency : dmAccounts().AC_BaseCurrency();
    // A rate of 1 leaves the balances as they are in every layout but the multi-currency one.
    const double rate = converted ? o.currencyRate : 1;
    // A marker that stands for "no account yet". An empty string would not do, because the opening
    // line of a merged statement has no account code and would then pass as already handled.
    acCode1_ = QStringLiteral("*");
    // Runs when printing starts, after this method has returned, so kind, currency and rate are
    // captured by value. The report and this object are not copied and must still exist then.
    report.beforePrint = [this, &report, kind, currency, rate] {
        report::ReportLayout& layout = report.layout();
        // The party header of each account as its lines begin.
        if (report::ReportGroup* group = layout.group(StatementAccountGroup))
            group->header.beforePrint = [this, &layout, kind, currency](report::ReportBand&,
                                                                        const report::RenderContext& row) {
                const QString code = row.value(QStringLiteral("AC_CODE")).toString().trimmed();
                // The labels already hold this account's details, so the lookup and the remarks
                // query are not repeated.
                if (code == acCode1_)
                    return;
                acCode1_ = code;
                ClientDataSet& parties = ledger_.fdqPartymas;
                // A line without a matching party, such as the merged opening line, takes the
                // first party's details.
                if (!parties.Locate(QStringLiteral("AC_CODE"), code))
                    parties.First();
                const QString phone1 = partyText(parties, "TELEPHONE1");
                const QString phone2 = partyText(parties, "TELEPHONE2");
                const QString fax = partyText(parties, "FACSIMILE");
                QString phones = phone1.isEmpty() ? QString() : QStringLiteral("Tel: ") + phone1;
                if (!phone2.isEmpty())
                    phones += QStringLiteral(", ") + phone2;
                if (!fax.isEmpty())
                    phones += QStringLiteral(" Fax: ") + fax;
                const QString contact = partyText(parties, "CONTACT_PERSON");
                // Trimming removes the space that would otherwise lead the name when the prefix is
                // empty.
                setText(layout, QStringLiteral("AcName"),
                        (partyText(parties, "PREFIX") + u' ' + partyText(parties, "AC_NAME")).trimmed());
                setText(layout, QStringLiteral("ContactPerson"), contact.isEmpty() ? QString() : QStringLiteral("Attn: ") + contact);
                setText(layout, QStringLiteral("Telephone1"), phones);
                setText(layout, QStringLiteral("SalesmanName"), partyText(parties, "SALESMAN_NAME"));
                // The caption names the currency, which is the chosen one in the multi-currency
                // layout and the base currency elsewhere.
                setText(layout, QStringLiteral("lblBalAmtOSSt"),
                        (kind == statement_ledger::Outstanding ? QStringLiteral("Amount (")
                                                               : QStringLiteral("Balance Amount (")) +
                            currency + u')');
                setText(layout, QStringLiteral("LabelAcRemarks"), GetAccountRemarks(code));
                for (int i = 0; i < 5; ++i)
                    setText(layout, QStringLiteral("ppAg%1").arg(i + 1),
                            QString::number(parties.FieldByName(QStringLiteral("ag%1").arg(i + 1)).AsFloat(), 'f',
                                            dmAccounts().AC_BaseCurrencyDecimals()));
            };
        layout.detail.beforePrint = [&layout, currency, rate](report::ReportBand&, const report::RenderContext& row) {
            const QVariant number = row.value(QStringLiteral("VOUCHER_NO"));
            // A missing or zero voucher number shows the opening balance text in place of a
            // number.
            setText(layout, QStringLiteral("dbVchNo"),
                    number.isNull() || number.toInt() == 0 ? statement_ledger::OpeningNarration : number.toString());
            // The section's total caption and the closing balance in words: the last line printed
            // before the footers leaves them.
            setText(layout, QStringLiteral("lblSubTotal"),
                    row.value(QStringLiteral("TRANTYPE")).toInt() == 1 ? QStringLiteral("Total PDC") : QStringLiteral("Total"));
            // The sign is dropped because baldr_cr prints the side next to the figure. Dividing by
            // the rate converts from the base currency: a balance of -3675 at a rate of 3.675
            // becomes 1000, and the words are made from the same value.
            const double balance = std::abs(row.value(QStringLiteral("balance")).toDouble()) / rate;
            setText(layout, QStringLiteral("TotalInWords"), AmountInWords(currency, balance));
            setText(layout, QStringLiteral("lblClosing"),
                    QString::number(balance, 'f', dmAccounts().AC_BaseCurrencyDecimals()) + u' ' +
                        row.value(QStringLiteral("baldr_cr")).toString());
        };
    };
}

// Leaves the report ready for PrintStatement or SaveStatementPdf, but prints nothing itself.
void TStatementPrint::PrepareStatementReport(int kind, const Options& options)
{
    prepare(OsReport_Ex, kind, options);
    const bool converted = options.layout == statement_ledger::MultiCurrency;
    // Other layouts get an empty text, so no currency caption is shown.
    SetReportComponentText(QStringLiteral("pplblCurrency"),
                           converted ? QStringLiteral("Currency: ") + options.currency : QString(), OsReport_Ex);
    // Has to follow prepare, which has just set the base currency formats.
    if (converted)
        SetReportDrCrFormats(options.currency, OsReport_Ex);
}

void TStatementPrint::PrintStatement(int kind, const Options& options, const QString& device, const QString& focusedName,
                                     const QString& email, const QString& contact, bool saveReport)
{
    PrepareStatementReport(kind, options);
    const QString title = kind == statement_ledger::Full ? QStringLiteral("STATEMENT") : QStringLiteral("OUTSTANDING STATEMENT");
    if (saveReport) {
        OsReport_Ex.device = report::devices::Pdf;
        PrintReport(OsReport_Ex, QStringLiteral("Statement ") + focusedName.trimmed(), true);
        // The PDF pass leaves its last account in acCode1_. Preparing again resets it; otherwise a
        // statement of one account would find its code already there and skip filling its header.
        PrepareStatementReport(kind, options);
    }
    OsReport_Ex.showPrintDialog = false;
    // Set after the last preparation, since a fresh layout would undo it.
    SetReportComponentVisible(QStringLiteral("SalesmanName"), options.showSalesman, OsReport_Ex);
    OsReport_Ex.device = device;
    PrintStatementReport(OsReport_Ex, title, email, contact, options.companyHeader, true);
}

// The merged statement uses its own report and covers several accounts, so it passes no address or
// contact and hides the salesman.
void TStatementPrint::PrintMergedStatement(int kind, const Options& options, const QString& device, bool saveReport)
{
    prepare(OsGroupReport, kind, options);
    SetReportComponentText(QStringLiteral("pplblCurrency"), QString(), OsGroupReport);
    SetReportComponentVisible(QStringLiteral("SalesmanName"), false, OsGroupReport);
    const QString heading = kind == statement_ledger::Full ? QStringLiteral("STATEMENT OF ACCOUNT")
                                                          : QStringLiteral("OUTSTANDING STATEMENT");
    SetReportComponentText(QStringLiteral("Heading"), heading, OsGroupReport);
    OsGroupReport.showPrintDialog = false;
    if (saveReport) {
        OsGroupReport.device = report::devices::Pdf;
        EmailReport(OsGroupReport, heading, QString(), QString(), true);
        prepare(OsGroupReport, kind, options);
        SetReportComponentText(QStringLiteral("Heading"), heading, OsGroupReport);
    }
    OsGroupReport.device = device;
    EmailReport(OsGroupReport, heading, QString(), QString(), true);
}

// Writes whatever was last prepared, with the rows the ledger holds now, so PrepareStatementReport
// must come first. SaveReportPdf fills in the file name, and the caller decides when the file is
// removed.
QString TStatementPrint::SaveStatementPdf(const QString& title)
{
    QString file;
    SaveReportPdf(OsReport_Ex, title, file);
    return file;
}
