/*
 * Fills two read-only sets, planned charge lines and ledger lines, and feeds them to one report,
 * linked by job number. The constructor sets up the calculated amounts and the pipelines once;
 * Open builds and runs both queries for the chosen jobs, and Report loads the layout and binds the
 * pipelines to it. Report only prints its dates and doesn't query, so it relies on an earlier Open
 * with the same period.
 */
#include "shipping/reports/ProvisionsActuals.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "platform/money/Money.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "shipping/reports/ReportDialogKit.h"

using platform::db::ClientDataSet;

namespace {

// Builds one branch of the union. The branches must yield the same columns in the same order, so
// the header's rate, whose column name differs between tables, becomes HDR_RATE. The inner joins
// drop a charge line without its detail line or header; the left joins keep one whose charge or
// job type isn't found.
QString chargeLines(const char* header, const char* houses, const char* charges, const char* rate,
                    const QString& condition)
{
    return QStringLiteral("select J.JOB_DESC, H.JOB_NO, H.JOB_DATE, G.CHARGENAME, C.BUY_EXCH_RATE, C.BUYRATE, "
                          "C.VOL_WT_NO, H.%4 as HDR_RATE, C.SELLAMOUNT from %3 C "
                          "join %2 D on D.JOB_KEY = C.JOB_KEY and D.SLNO = C.SLNO join %1 H on H.JOB_KEY = C.JOB_KEY "
                          "left join S_CHARGE G on G.CHARGEKEY = C.CHARGEKEY "
                          "left join S_JOBNO J on J.JOB_TYPE = H.JOB_TYPE and J.FIN_YR_CODE = :FIN_YR_CODE where %5")
        .arg(QLatin1String(header), QLatin1String(houses), QLatin1String(charges), QLatin1String(rate), condition);
}

double field(ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name)).AsFloat();
}

} // namespace

// Members are built in the order the header declares them: the sets, a pipeline over each, then
// the linked one that refers to both pipelines. Reordering the declarations would break this.
ProvisionsActuals::ProvisionsActuals()
    : RptProvisions(std::make_unique<report::Report>()),
      provisions_(std::make_unique<report::ClientDataSetPipeline>(cdsProvisions)),
      allActuals_(std::make_unique<report::ClientDataSetPipeline>(cdsActuals)),
      actuals_(std::make_unique<report::DetailPipeline>(*provisions_, *allActuals_,
                                                        std::vector<report::DetailPipeline::Link>{{"JOB_NO", "JOB_NO"}}))
{
    cdsProvisions.SetReadOnly(true);
    cdsActuals.SetReadOnly(true);
    cdsProvisions.AddCalcField(QStringLiteral("BUYING"), platform::db::FieldType::Float);
    cdsProvisions.AddCalcField(QStringLiteral("SELLING"), platform::db::FieldType::Float);
    // Buying at the line's own rate times rate and quantity; selling at the job's rate.
    cdsProvisions.OnCalcFields = [](ClientDataSet& rows) {
        // With BUY_EXCH_RATE 3.65, BUYRATE 2 and VOL_WT_NO 100 buying is 730; with HDR_RATE 3.65
        // and SELLAMOUNT 250 selling is 912.50.
        const Money buying = Money::fromDouble(field(rows, "BUY_EXCH_RATE")) * Money::fromDouble(field(rows, "BUYRATE")) *
                             Money::fromDouble(field(rows, "VOL_WT_NO"));
        const Money selling = Money::fromDouble(field(rows, "HDR_RATE")) * Money::fromDouble(field(rows, "SELLAMOUNT"));
        rows.FieldByName(QStringLiteral("BUYING")).SetValue(buying.toDouble());
        rows.FieldByName(QStringLiteral("SELLING")).SetValue(selling.toDouble());
    };
}

// Defined here because the header only forward-declares the report and pipeline types, and
// unique_ptr needs them complete to delete them.
ProvisionsActuals::~ProvisionsActuals() = default;

bool ProvisionsActuals::Open(Jobs jobs, const QDate& from, const QDate& to, const QString& jobNo)
{
    const bool selected = jobs == Jobs::Selected;
    // The period tests the job's date here but the voucher's date in the ledger query: a voucher
    // of 3 April on a job of 28 March is read only if the period reaches that day.
    const QString condition = selected ? QStringLiteral("H.JOB_NO = :JOB_NO")
                                       : QStringLiteral("H.JOB_DATE between :DFROM and :DTO "
                                                        "and H.JOB_STATUS in (:STATUS1, :STATUS2)");
    cdsProvisions.Close();
    // "union all" keeps two identical charge lines as two; a plain union would merge them and lose
    // an amount. Ordering by description, job number and date keeps a job's lines together.
    UseAccountsConnection(cdsProvisions,
                          chargeLines("S_AIRHDR", "S_AIRDET", "S_AIRCHARGES", "EXCH_RATE", condition) +
                              QStringLiteral(" union all ") +
                              chargeLines("S_SEAHDR", "S_SEADET", "S_SEACHARGES", "EXCHRATE", condition) +
                              QStringLiteral(" union all ") +
                              chargeLines("S_MISCHDR", "S_MISCDET", "S_MISCCHARGES", "EXCHRATE", condition) +
                              QStringLiteral(" order by 1, 2, 3"));
    cdsProvisions.SetParam(QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode());
    // Every line of the accounts on the job, each with its own side and ledger amount.
    cdsActuals.Close();
    // The side decides which column is filled and abs drops the sign: a NET_AMOUNT of -500 with
    // DR_CR 'C' gives DEBIT 0 and CREDIT 500.
    UseAccountsConnection(cdsActuals,
                          QStringLiteral("select L.JOB_NO, L.TRAN_ABBREV, L.VOUCHER_NO, L.VOUCHER_DATE, L.AC_NAME, "
                                         "iif(L.DR_CR = 'D', abs(L.NET_AMOUNT), 0) as DEBIT, "
                                         "iif(L.DR_CR = 'C', abs(L.NET_AMOUNT), 0) as CREDIT from VI_LEDGER L where ") +
                              (selected ? QStringLiteral("L.JOB_NO = :JOB_NO")
                                        : QStringLiteral("L.JOB_NO > '' and L.VOUCHER_DATE between :DFROM and :DTO")) +
                              QStringLiteral(" order by L.JOB_NO, L.VOUCHER_NO, L.TRAN_CODE, L.TRAN_NO, L.SERIAL_NO"));
    if (selected) {
        cdsProvisions.SetParam(QStringLiteral("JOB_NO"), jobNo);
        cdsActuals.SetParam(QStringLiteral("JOB_NO"), jobNo);
    } else {
        for (ClientDataSet* set : {&cdsProvisions, &cdsActuals}) {
            set->SetParam(QStringLiteral("DFROM"), from);
            set->SetParam(QStringLiteral("DTO"), to);
        }
        // Both statuses are bound whatever the choice: Open gives O and O, Closed C and C, Both O
        // and C.
        cdsProvisions.SetParam(QStringLiteral("STATUS1"), jobs == Jobs::Closed ? QStringLiteral("C") : QStringLiteral("O"));
        cdsProvisions.SetParam(QStringLiteral("STATUS2"), jobs == Jobs::Open ? QStringLiteral("O") : QStringLiteral("C"));
    }
    cdsProvisions.Open();
    cdsActuals.Open();
    // Ledger lines alone don't count: with actuals but no charge line the answer is false.
    return !cdsProvisions.IsEmpty();
}

report::Report& ProvisionsActuals::Report(const QDate& from, const QDate& to)
{
    report::Report& report = *RptProvisions;
    // The layout comes first, as the formats and the criteria text below are set on its components
    // by name.
    report_dialogs::LoadDialogLayout(report, QStringLiteral("RptProvisions"));
    report.setPipeline(QStringLiteral("plProvisions"), provisions_.get());
    report.setPipeline(QStringLiteral("plActuals"), actuals_.get());
    report_dialogs::ShowCompanyLogo(report);
    report_dialogs::SetAmountFormats(report,
                                     {"dbBUYING", "dbSELLING", "GroupBUYING", "GroupSELLING", "dbDEBIT", "dbCREDIT",
                                      "LinesDEBIT", "LinesCREDIT"},
                                     true);
    SetReportComponentText(QStringLiteral("lblCriteria"),
                           QStringLiteral("From ") + report_dialogs::DateText(from) + QStringLiteral(" To ") +
                               report_dialogs::DateText(to),
                           report);
    return report;
}
