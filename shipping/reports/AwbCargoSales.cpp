/*
 * Runs one query over air jobs, their invoices and their charge lines for a flight key and a
 * period, and feeds the rows to a report. The SQL delivers plain sums per job, and the handler set
 * in the constructor derives price, agreed value, other charges, commission and net amount from
 * them. Open fills the data set and Report lays it out through a pipeline bound to that same set,
 * so Open comes first. The date range that Report prints is a text from the caller and has to
 * agree with the dates given to Open.
 */
#include "shipping/reports/AwbCargoSales.h"

#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "platform/money/Money.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "shipping/reports/ReportDialogKit.h"

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// The sum of a column of the job's charge lines of those charge names, 0 when it has none.
QString chargeSum(const char* column, const char* names)
{
    // The subselect refers to the job as H, so it works only inside a query that gives S_AIRHDR
    // that alias. The names go into the SQL as they stand and must be a list of quoted literals.
    return QStringLiteral("coalesce((select sum(C.%1) from S_AIRCHARGES C join S_CHARGE G on G.CHARGEKEY = C.CHARGEKEY "
                          "where C.JOB_KEY = H.JOB_KEY and G.CHARGENAME in (%2)), 0)")
        .arg(QLatin1String(column), QLatin1String(names));
}

// Charges are matched by their exact names. One that is renamed in S_CHARGE drops out of the sum
// without an error.
const char* const OtherCharges = "'AIRLINE OTHER CHARGES', 'AWC CHARGES', 'BA - AWC', 'EDI', 'CGS', 'CGC', 'QCC'";

Money value(ClientDataSet& rows, const char* name)
{
    return Money::fromDouble(rows.FieldByName(QLatin1String(name)).AsFloat());
}

} // namespace

// The pipeline is built on cdsAWBCSR, which the class declares before rows_, so the set exists
// first and is destroyed last.
AwbCargoSales::AwbCargoSales()
    : RptAWBCSR(std::make_unique<report::Report>()), rows_(std::make_unique<report::ClientDataSetPipeline>(cdsAWBCSR))
{
    cdsAWBCSR.SetReadOnly(true);
    for (const char* name : {"PRICE", "AGREED_VALUE", "OTHER_CHARGES", "COMM_AMOUNT", "NET_AMOUNT"})
        cdsAWBCSR.AddCalcField(QLatin1String(name), FieldType::Float);
    // The freight charge's rate is the agreed value when the job has one; otherwise the air
    // freight rate by the chargeable weight. The commission is shown but not deducted.
    cdsAWBCSR.OnCalcFields = [](ClientDataSet& rows) {
        // With FR_PRICE 0, AF_PRICE 2.50 and a chargeable weight of 120, the price is 2.50 and the
        // agreed value 300. With FR_PRICE 280, both are 280 and the weight plays no part.
        const Money freight = value(rows, "FR_PRICE");
        const Money airFreight = value(rows, "AF_PRICE");
        const Money agreed = freight > Money() ? freight : airFreight * value(rows, "CHARGABLE_WT");
        const Money other = value(rows, "UNDERTAKER") + value(rows, "OT_AMOUNT");
        const Money percent = value(rows, "COMM_PERC");
        // Multiplying before dividing keeps small rates exact: 300 at 0.125 percent gives 37.5,
        // then 0.375.
        const Money commission = percent > Money() ? value(rows, "COMM_ON") * percent / Money(100) : Money();
        const auto set = [&rows](const char* name, Money amount) {
            rows.FieldByName(QLatin1String(name)).SetValue(amount.toDouble());
        };
        set("PRICE", freight > Money() ? freight : airFreight);
        set("AGREED_VALUE", agreed);
        set("OTHER_CHARGES", other);
        set("COMM_AMOUNT", commission);
        set("NET_AMOUNT", agreed + other);
    };
}

// Defined here because the header only forward-declares the report types, and unique_ptr needs
// them complete to delete them.
AwbCargoSales::~AwbCargoSales() = default;

bool AwbCargoSales::Open(int flightKey, const QDate& from, const QDate& to)
{
    // Distinct folds several invoices of a job on one date into a single row. The airline name
    // comes from the flight key asked for, and the exists clause keeps the jobs whose waybill is
    // in that key's stock. The order goes by column position (job date, waybill, voucher date), so
    // moving a selected column changes the sorting.
    const QString select =
        QStringLiteral(
            "select distinct cast(I.VOUCHER_DATE as date) as VOUCHER_DATE, H.JOB_DATE, H.JOB_NO, H.MAWB_NO, AL.AIRLINE, "
            "H.FLIGHT_NO, O.PORTCODE as ORIGIN, T.PORTCODE as DESTINATION, A.AGENTNAME, H.GROSS_WT, H.CHARGABLE_WT, "
            "H.NO_OF_PACKAGES, coalesce(H.AIRLINE_COMM_PERC, 0) as COMM_PERC, coalesce(H.AIRLINE_COMM_ON, 0) as COMM_ON, "
            "%1 as AF_PRICE, %2 as AF_AMOUNT, %3 as FR_PRICE, %4 as FR_AMOUNT, %5 as OT_PRICE, %6 as OT_AMOUNT, "
            "%7 as UNDERTAKER from S_AIRHDR H "
            "join S_INVHDR I on I.JOB_NO = H.JOB_NO and I.TRAN_STATUS = 'A' "
            "and cast(I.VOUCHER_DATE as date) between :DFROM and :DTO "
            "left join S_AIRLINE AL on AL.FLIGHTKEY = :FLIGHTKEY "
            "left join S_AIRPORT O on O.PORTKEY = H.ORIGIN_PORTKEY left join S_AIRPORT T on T.PORTKEY = H.DEST_PORTKEY "
            "left join S_SHIPAGENT A on A.AGENTKEY = H.AGENTKEY "
            "where exists (select 1 from S_AWBSTDET S join S_AWBSTHDR B on B.ASTKEY = S.ASTKEY "
            "where B.FLIGHTKEY = :FLIGHTKEY and S.MAWBNO = H.MAWB_NO) order by 2, 4, 1")
            .arg(chargeSum("BUYRATE", "'AIR FREIGHT'"), chargeSum("BUYAMOUNT", "'AIR FREIGHT'"),
                 chargeSum("BUYRATE", "'FREIGHT CHARGES'"), chargeSum("BUYAMOUNT", "'FREIGHT CHARGES'"),
                 chargeSum("BUYRATE", OtherCharges), chargeSum("BUYAMOUNT", OtherCharges),
                 chargeSum("BUYAMOUNT", "'UNDERTAKING CHARGES'"));
    cdsAWBCSR.Close();
    UseAccountsConnection(cdsAWBCSR, select);
    // The key stands twice in the SQL but is set once by name.
    cdsAWBCSR.SetParam(QStringLiteral("FLIGHTKEY"), flightKey);
    cdsAWBCSR.SetParam(QStringLiteral("DFROM"), from);
    cdsAWBCSR.SetParam(QStringLiteral("DTO"), to);
    cdsAWBCSR.Open();
    return !cdsAWBCSR.IsEmpty();
}

report::Report& AwbCargoSales::Report(const QString& dateRange)
{
    report::Report& report = *RptAWBCSR;
    report_dialogs::LoadDialogLayout(report, QStringLiteral("RptAWBCSR"));
    // The report gets a plain pointer, and rows_ keeps ownership. The name must match the one the
    // layout's fields use.
    report.setPipeline(QStringLiteral("plAWBCSR"), rows_.get());
    SetReportComponentText(QStringLiteral("lblDateRange"), dateRange, report);
    return report;
}
