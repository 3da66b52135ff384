/*
 * Lists the jobs of one type over a date range, one row per house, and lays the rows out as a
 * printable report. Fill turns the job type into a family, gives cdsTmpJobHistory that family's
 * query and opens it; pipeline_ is built over the same dataset, so the report prints what Fill
 * read last. The three family queries return the same column names, and this lets one set of
 * formats and one layout serve them all. Call Fill first, then Report with the text made by
 * Heading.
 */
#include "shipping/reports/JobHistory.h"

#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFolders.h"
#include "platform/db/DateFormat.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "shipping/reports/JobReportLayoutKit.h"

#include <QStringList>

namespace {

const QString TemplateFile = QStringLiteral("Job History.rtm");

// The house's first invoice of the job's own type: job keys are drawn per family, so a key alone
// could name another family's job.
const char* const FirstInvoice =
    " LEFT JOIN (SELECT X.JOB_KEY, X.HOUSE_KEY, MIN(X.INV_KEY) AS INV_KEY FROM S_INVHDR X WHERE X.JOB_TYPE = :jobtype"
    " GROUP BY X.JOB_KEY, X.HOUSE_KEY) F ON F.JOB_KEY = H.JOB_KEY AND F.HOUSE_KEY = D.SLNO"
    " LEFT JOIN S_INVHDR I ON I.INV_KEY = F.INV_KEY"
    " LEFT JOIN TRANCTRL T ON T.TRAN_CODE = I.TRAN_CODE";

const char* const InvoiceColumns =
    ", SUBSTRING(T.TRAN_ABBREV FROM 1 FOR 3) AS TRANTYPE, I.VOUCHER_NO, I.VOUCHER_DATE,"
    " ROUND(I.EXCH_RATE * I.TOTAL_AMOUNT, BASE_DECIMALS()) AS TOTAL_AMOUNT, CAST(NULL AS DOUBLE PRECISION) AS PROFIT_SHARE";

// The conditions touch only the header H. A condition on the house D here would drop the jobs
// without houses that the left join keeps. Both range ends are included.
const char* const InRange = " WHERE H.JOB_DATE BETWEEN :Fdate AND :Tdate AND H.JOB_TYPE = :jobtype ORDER BY H.JOB_NO, D.SLNO";

// The columns of a family without master consignee, packages and weights (sea and miscellaneous).
QString housesOnly(const QString& master, const QString& header, const QString& houses)
{
    // Each literal has its own arg call, so %1 is the master expression in the first and the
    // header table in the second. The casts give the unfilled header columns a name and a type, as
    // the air query has them.
    return QStringLiteral("SELECT H.JOB_KEY, H.JOB_NO, H.JOB_TYPE, CAST(H.JOB_DATE AS TIMESTAMP) AS JOB_DATE, %1 AS MAWBNO,"
                          " CAST(NULL AS VARCHAR(50)) AS HCONSIGNEE, CAST(0 AS DOUBLE PRECISION) AS HNO_OF_PKGS,"
                          " CAST(0 AS DOUBLE PRECISION) AS HGROSS_WT, D.SLNO, D.BL_NO AS HAW_NO,"
                          " SUBSTRING(C.CUSTNAME FROM 1 FOR 50) AS DCONSIGNEE, D.NO_PACKAGES AS DNO_OF_PKGS,"
                          " D.GROSS_WT AS DGROSS_WT")
               .arg(master) +
           QLatin1String(InvoiceColumns) +
           QStringLiteral(" FROM %1 H LEFT JOIN %2 D ON D.JOB_KEY = H.JOB_KEY"
                          " LEFT JOIN S_SHIPCUSTOMER C ON C.SHIPCUSTKEY = D.CONS_KEY")
               .arg(header, houses) +
           QLatin1String(FirstInvoice) + QLatin1String(InRange);
}

} // namespace

// The dataset is declared before pipeline_ in the class, so it is already built when the pipeline
// receives it and is destroyed after it.
JobHistory::JobHistory()
    : pipeline_(std::make_unique<report::ClientDataSetPipeline>(cdsTmpJobHistory)),
      RptJobHistory(std::make_unique<report::Report>())
{
    // The sea query is only a starting text; Fill sets the command anew before each opening.
    UseAccountsConnection(cdsTmpJobHistory, BuildSeaHistoryQuery());
    cdsTmpJobHistory.SetReadOnly(true);
}

// Defined here because the header only forward-declares the report classes, and unique_ptr needs
// the complete types to delete them.
JobHistory::~JobHistory() = default;

// The comparison is case-sensitive and trims nothing: "SI" gives Sea, while "si" or "SI " falls
// through to None.
JobHistoryFamily JobHistory::FamilyOf(const QString& jobType)
{
    static const QStringList sea{"SI", "SE", "SL", "S1", "S2", "S3", "S4", "S5", "S6", "SF", "S7", "S8"};
    static const QStringList air{"AI", "AE", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"};
    static const QStringList misc{"LA", "MI", "M1", "M2", "M3", "M4"};
    if (sea.contains(jobType))
        return JobHistoryFamily::Sea;
    if (air.contains(jobType))
        return JobHistoryFamily::Air;
    if (misc.contains(jobType))
        return JobHistoryFamily::Misc;
    return JobHistoryFamily::None;
}

QString JobHistory::BuildSeaHistoryQuery()
{
    return housesOnly(QStringLiteral("H.MASTER_BL_NO"), QStringLiteral("S_SEAHDR"), QStringLiteral("S_SEADET"));
}

// The master number is a typed null, which keeps MAWBNO in the result for the report column that
// reads it.
QString JobHistory::BuildMiscHistoryQuery()
{
    return housesOnly(QStringLiteral("CAST(NULL AS VARCHAR(20))"), QStringLiteral("S_MISCHDR"), QStringLiteral("S_MISCDET"));
}

// Written out separately because the air header has its own consignee, packages and weight.
// S_SHIPCUSTOMER is joined twice, as M for the master's consignee and as C for the house's. The
// aliases must stay equal to those in housesOnly.
QString JobHistory::BuildAirHistoryQuery()
{
    return QStringLiteral("SELECT H.JOB_KEY, H.JOB_NO, H.JOB_TYPE, CAST(H.JOB_DATE AS TIMESTAMP) AS JOB_DATE, H.MAWB_NO AS MAWBNO,"
                          " SUBSTRING(M.CUSTNAME FROM 1 FOR 50) AS HCONSIGNEE, H.NO_OF_PACKAGES AS HNO_OF_PKGS,"
                          " H.GROSS_WT AS HGROSS_WT, D.SLNO, D.HAW_NO, SUBSTRING(C.CUSTNAME FROM 1 FOR 50) AS DCONSIGNEE,"
                          " D.NO_OF_PACKAGES AS DNO_OF_PKGS, D.GROSS_WT AS DGROSS_WT") +
           QLatin1String(InvoiceColumns) +
           QStringLiteral(" FROM S_AIRHDR H LEFT JOIN S_AIRDET D ON D.JOB_KEY = H.JOB_KEY"
                          " LEFT JOIN S_SHIPCUSTOMER M ON M.SHIPCUSTKEY = H.CONS_KEY"
                          " LEFT JOIN S_SHIPCUSTOMER C ON C.SHIPCUSTKEY = D.CONS_KEY") +
           QLatin1String(FirstInvoice) + QLatin1String(InRange);
}

// Takes no date range, unlike the Build queries. The quoted aliases keep their mixed case; JOB_KEY
// comes last without one. A job with three houses gives three rows with the same JOB_KEY.
QString JobHistory::SearchQuery(JobHistoryFamily family)
{
    switch (family) {
    case JobHistoryFamily::Sea:
        return QStringLiteral("SELECT H.JOB_NO AS \"Job_No\", H.JOB_DATE AS \"Job_Date\", H.MASTER_BL_NO AS \"Master_BL\","
                              " C.CUSTNAME AS \"Consignee\", D.NO_PACKAGES AS \"Pkgs\", D.GROSS_WT AS \"Gross_Wt\","
                              " D.SLNO AS \"House\", D.BL_NO AS \"BL_No\", H.JOB_KEY FROM S_SEAHDR H"
                              " LEFT JOIN S_SEADET D ON D.JOB_KEY = H.JOB_KEY"
                              " LEFT JOIN S_SHIPCUSTOMER C ON C.SHIPCUSTKEY = D.CONS_KEY"
                              " WHERE H.JOB_TYPE = :jobtype ORDER BY H.JOB_NO, D.SLNO");
    case JobHistoryFamily::Air:
        return QStringLiteral("SELECT H.JOB_NO AS \"Job_No\", H.JOB_DATE AS \"Job_Date\", H.MAWB_NO AS \"MAWB_No\","
                              " M.CUSTNAME AS \"Master_Consignee\", H.NO_OF_PACKAGES AS \"Pkgs\", H.GROSS_WT AS \"Gross_Wt\","
                              " D.SLNO AS \"House\", D.HAW_NO AS \"HAWB_No\", C.CUSTNAME AS \"Consignee\", H.JOB_KEY"
                              " FROM S_AIRHDR H LEFT JOIN S_AIRDET D ON D.JOB_KEY = H.JOB_KEY"
                              " LEFT JOIN S_SHIPCUSTOMER M ON M.SHIPCUSTKEY = H.CONS_KEY"
                              " LEFT JOIN S_SHIPCUSTOMER C ON C.SHIPCUSTKEY = D.CONS_KEY"
                              " WHERE H.JOB_TYPE = :jobtype ORDER BY H.JOB_NO, D.SLNO");
    case JobHistoryFamily::Misc:
        return QStringLiteral("SELECT H.JOB_NO AS \"Job_No\", H.JOB_DATE AS \"Job_Date\", C.CUSTNAME AS \"Consignee\","
                              " D.NO_PACKAGES AS \"Pkgs\", D.GROSS_WT AS \"Gross_Wt\", D.SLNO AS \"House\","
                              " D.BL_NO AS \"BL_No\", H.JOB_KEY FROM S_MISCHDR H"
                              " LEFT JOIN S_MISCDET D ON D.JOB_KEY = H.JOB_KEY"
                              " LEFT JOIN S_SHIPCUSTOMER C ON C.SHIPCUSTKEY = D.CONS_KEY"
                              " WHERE H.JOB_TYPE = :jobtype ORDER BY H.JOB_NO, D.SLNO");
    // No family has no tables to search, so the caller gets an empty string instead of a query.
    case JobHistoryFamily::None:
        break;
    }
    return {};
}

void JobHistory::Fill(const QString& jobType, const QDate& from, const QDate& to)
{
    // Closed before anything changes, so rows of the previous type cannot remain if a later step
    // fails.
    cdsTmpJobHistory.Close();
    QString sql;
    switch (FamilyOf(jobType)) {
    case JobHistoryFamily::Sea:
        sql = BuildSeaHistoryQuery();
        break;
    case JobHistoryFamily::Air:
        sql = BuildAirHistoryQuery();
        break;
    case JobHistoryFamily::Misc:
        sql = BuildMiscHistoryQuery();
        break;
    case JobHistoryFamily::None:
        // No family: the sea query over a type no sea job has lists nothing, with the list's fields.
        sql = BuildSeaHistoryQuery();
        break;
    }
    cdsTmpJobHistory.SetCommandText(sql);
    cdsTmpJobHistory.SetParam(QStringLiteral("Fdate"), from);
    cdsTmpJobHistory.SetParam(QStringLiteral("Tdate"), to);
    // An unknown type is not passed on as it stands: a sea header that carried it would otherwise
    // be listed.
    cdsTmpJobHistory.SetParam(QStringLiteral("jobtype"), FamilyOf(jobType) == JobHistoryFamily::None ? QString() : jobType);
    cdsTmpJobHistory.Open();
    // Set again after every opening, when the fields can be found by name. This changes the shown
    // text only, for example 12.5 to 12.500.
    for (const char* field : {"TOTAL_AMOUNT", "PROFIT_SHARE"})
        cdsTmpJobHistory.FieldByName(QLatin1String(field)).SetDisplayFormat(QStringLiteral("0.000"));
}

// "SI" gives "SEA IMPORTS FROM", the first date, "TO" and the second date. Other types, such as
// "S1", get no prefix, so their heading starts with the date. An invalid date prints as empty
// text.
QString JobHistory::Heading(const QString& jobType, const QDate& from, const QDate& to)
{
    QString prefix;
    if (jobType == QLatin1String("SI"))
        prefix = QStringLiteral("SEA IMPORTS FROM ");
    else if (jobType == QLatin1String("SE"))
        prefix = QStringLiteral("SEA EXPORTS FROM ");
    else if (jobType == QLatin1String("AI"))
        prefix = QStringLiteral("AIR IMPORTS FROM ");
    else if (jobType == QLatin1String("AE"))
        prefix = QStringLiteral("AIR EXPORTS FROM ");
    const QString format = platform::db::DateDisplayFormat();
    return prefix + from.toString(format) + QStringLiteral(" TO ") + to.toString(format);
}

report::Report& JobHistory::Report(const QString& heading)
{
    using namespace job_layout;
    report::Report& report = *RptJobHistory;
    // The field names are the query aliases, so sea bills of lading print under MAWB and HAWB as
    // well. The widths add up to 258, which widthOf passes on to the title and the footer.
    const std::vector<Column> columns = {
        {"JOB_NO", "JOB NO", "", 22},      {"JOB_DATE", "DATE", "", 17},     {"MAWBNO", "MAWB", "", 22},
        {"HCONSIGNEE", "CONSIGNEE", "", 30}, {"HNO_OF_PKGS", "PKGS", "", 11, false, "", "0"},
        {"HGROSS_WT", "GR.WT", "", 15, false, "", "0.00"}, {"HAW_NO", "HAWB", "", 22},
        {"DCONSIGNEE", "CONSIGNEE", "", 30}, {"DNO_OF_PKGS", "PKGS", "", 11, false, "", "0"},
        {"DGROSS_WT", "GR.WT", "", 15, false, "", "0.00"}, {"VOUCHER_NO", "VCH.NO", "", 13},
        {"VOUCHER_DATE", "DATE", "", 17},  {"TOTAL_AMOUNT", "AMOUNT", "", 20, false, "", "0.000"},
        {"PROFIT_SHARE", "P.S", "", 13, false, "", "0.000"}};
    auto layout = newReport(QStringLiteral("RptJobHistory"), QStringLiteral("plJobHistory"), QPageSize::Letter, true);
    const double width = widthOf(columns);
    companyTitle(*layout, QStringLiteral("JOB HISTORY"), width);
    // Renamed so that the heading set below finds the same component name in the built-in layout
    // as in a template.
    for (report::ReportComponent* range : layout->componentsNamed(QStringLiteral("lblDateRange")))
        range->name = QStringLiteral("lblCaptJobHistory");
    columnLines(*layout, columns);
    sums(layout->summary, columns, QStringLiteral("Total :"), report::ResetScope::Report, QString(), QStringLiteral("Grand"));
    pageFooter(*layout, width);
    report.setLayout(std::move(layout));
    // Loaded after setLayout, so the built-in layout is already in place when there is no template
    // to take over.
    if (!gvSPReportsPath.isEmpty())
        report.loadTemplate(gvSPReportsPath, TemplateFile);
    // The name must match the one given to newReport. The report gets a plain pointer; pipeline_
    // keeps ownership and is destroyed after the report, being declared before it.
    report.setPipeline(QStringLiteral("plJobHistory"), pipeline_.get());
    report.documentName = QStringLiteral("Job History");
    // Comes last because loading a template can replace the components, and a heading set earlier
    // would be lost with them.
    SetReportComponentText(QStringLiteral("lblCaptJobHistory"), heading, report);
    return report;
}
