/*
 * Builds the SQL for the three job reports, binds the chosen filters and loads the rows into
 * read-only data sets. The filters become one fragment of conditions that each Open method puts
 * into its queries; openWith then closes the set, binds the values and opens it. The summary and
 * the tonnage report use one flat set apiece. The detail report uses five sets tied by master
 * links made in the constructor: jobs lead to houses and ledger lines, houses to charges and
 * invoices. OpenDetail fills all five together so that they cover the same jobs.
 */
#include "shipping/reports/JobDetailsSets.h"

#include "app/shared/DataSetProcs.h"

#include <QStringList>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace job_details {

namespace {

// The filters as conditions on the job columns of alias H; every value a parameter.
QString conditions(const Filters& f)
{
    // Each fragment starts with AND, so the result can only follow an existing WHERE condition; it
    // stays empty when no filter is set. Closed jobs of one type give " AND H.JOB_STATUS = 'C' AND
    // H.JOB_TYPE = :JOB_TYPE".
    QString where;
    switch (f.status) {
    case Status::Open:
        where += QStringLiteral(" AND H.JOB_STATUS = 'O'");
        break;
    case Status::Closed:
        where += QStringLiteral(" AND H.JOB_STATUS = 'C'");
        break;
    case Status::Cancelled:
        where += QStringLiteral(" AND H.JOB_STATUS = 'U'");
        break;
    case Status::Both:
        break;
    }
    if (f.categoryKey != -1)
        where += QStringLiteral(" AND H.JOB_CATKEY = :JOB_CATKEY");
    if (!f.jobType.isEmpty())
        where += QStringLiteral(" AND H.JOB_TYPE = :JOB_TYPE");
    if (!f.salesmanCode.isEmpty())
        where += QStringLiteral(" AND H.SMANCODE = :SMANCODE");
    if (!f.countryCode.isEmpty())
        where += QStringLiteral(" AND H.COUNTRY_CODE = :COUNTRY_CODE");
    // Tests whether a choice was made, not its value: false still adds the condition. COALESCE
    // counts a null column as 0, so such jobs fall under false and do not drop out of both
    // choices.
    if (f.nominatedBy)
        where += QStringLiteral(" AND COALESCE(H.NOMINATEDBY, 0) = :NOMINATEDBY");
    return where;
}

// The selected jobs of the detail report, as a derived table the detail sets join.
const char* const selectedJobs =
    "SELECT H.JOB_TYPE, H.JOB_KEY, H.JOB_NO FROM VI_S_JOBSHDR H WHERE H.%1 BETWEEN :FROMV AND :TOV %2";

} // namespace

// Tests the same codes and keys as conditions() but prints the names, so the caller has to fill
// both halves of a filter. Closed jobs with a type named Sea give "Closed Jobs - Job Type: Sea".
QString Heading(const Filters& f)
{
    QStringList parts;
    switch (f.status) {
    case Status::Open:
        parts << QStringLiteral("Open Jobs");
        break;
    case Status::Closed:
        parts << QStringLiteral("Closed Jobs");
        break;
    case Status::Cancelled:
        parts << QStringLiteral("Cancelled Jobs");
        break;
    case Status::Both:
        break;
    }
    if (f.categoryKey != -1)
        parts << QStringLiteral("Category: ") + f.categoryName;
    if (!f.jobType.isEmpty())
        parts << QStringLiteral("Job Type: ") + f.jobTypeName;
    if (!f.salesmanCode.isEmpty())
        parts << QStringLiteral("Salesman: ") + f.salesmanName;
    if (!f.countryCode.isEmpty())
        parts << QStringLiteral("Country: ") + f.countryName;
    if (f.nominatedBy)
        parts << (*f.nominatedBy ? QStringLiteral("Nominated by: ") : QStringLiteral("Not Nominated by: ")) +
                     f.companyName;
    return parts.join(QStringLiteral(" - "));
}

JobDetailsSets::JobDetailsSets()
{
    for (ClientDataSet* set : {&cdsJobDetails, &cdsJobsHdr, &cdsJobsDet, &cdsJobsChg, &cdsJobsInv, &cdsAcTrans, &cdsTonnage}) {
        UseAccountsConnection(*set, QString());
        set->SetReadOnly(true);
    }
    // Shared by the summary and the detail header, so both sets need a JOB_STATUS column. Any
    // value other than U or C reads Open.
    const auto statusText = [](ClientDataSet& ds) {
        const QString status = ds.FieldByName(QStringLiteral("JOB_STATUS")).AsString();
        ds.FieldByName(QStringLiteral("StatusStr"))
            .SetValue(status == QLatin1String("U")   ? QStringLiteral("Cancelled")
                      : status == QLatin1String("C") ? QStringLiteral("Closed")
                                                     : QStringLiteral("Open"));
    };
    cdsJobDetails.AddCalcField(QStringLiteral("StatusStr"), FieldType::String, 10);
    cdsJobDetails.OnCalcFields = statusText;
    cdsJobsHdr.AddCalcField(QStringLiteral("StatusStr"), FieldType::String, 10);
    cdsJobsHdr.OnCalcFields = statusText;
    // Worked out for each charge row and not read from the query: selling 500 and buying 420 give
    // 80, and a loss comes out negative.
    cdsJobsChg.AddCalcField(QStringLiteral("profit"), FieldType::Currency);
    cdsJobsChg.OnCalcFields = [](ClientDataSet& ds) {
        ds.FieldByName(QStringLiteral("profit"))
            .SetValue(ds.FieldByName(QStringLiteral("SELLAMOUNT")).AsFloat() -
                      ds.FieldByName(QStringLiteral("BUYAMOUNT")).AsFloat());
    };
    // The detail sets hold the rows of every selected job and show those of the master's row.
    cdsJobsDet.SetMasterSource(&cdsJobsHdr, QStringLiteral("JOB_TYPE;JOB_KEY"));
    // SLNO is part of the link because charges belong to a house; with type and key alone, each
    // house would show the charges of all the houses of its job.
    cdsJobsChg.SetMasterSource(&cdsJobsDet, QStringLiteral("JOB_TYPE;JOB_KEY;SLNO"));
    // The invoice query returns HOUSE_KEY under the name SLNO to make this link work.
    cdsJobsInv.SetMasterSource(&cdsJobsDet, QStringLiteral("JOB_TYPE;JOB_KEY;SLNO"));
    // The ledger query returns a job number but no type or key, so its lines follow the job by
    // JOB_NO alone.
    cdsAcTrans.SetMasterSource(&cdsJobsHdr, QStringLiteral("JOB_NO"));
}

// Binds the full list of filter values every time, including those whose condition is not in the
// text, so callers need not track what conditions() wrote. The parameter names must match the ones
// used there.
void JobDetailsSets::openWith(ClientDataSet& rows, const QString& sql, const Filters& f, const QVariant& from,
                              const QVariant& to)
{
    rows.Close();
    rows.SetCommandText(sql);
    rows.SetParam(QStringLiteral("FROMV"), from);
    rows.SetParam(QStringLiteral("TOV"), to);
    rows.SetParam(QStringLiteral("JOB_CATKEY"), f.categoryKey);
    rows.SetParam(QStringLiteral("JOB_TYPE"), f.jobType);
    rows.SetParam(QStringLiteral("SMANCODE"), f.salesmanCode);
    rows.SetParam(QStringLiteral("COUNTRY_CODE"), f.countryCode);
    rows.SetParam(QStringLiteral("NOMINATEDBY"), f.nominatedBy.value_or(false) ? 1 : 0);
    rows.Open();
}

// The period applies to the job date in either mode; jobWise changes just the order, unlike in
// OpenDetail.
void JobDetailsSets::OpenSummary(const Filters& f, const QDate& from, const QDate& to, bool jobWise)
{
    openWith(cdsJobDetails,
             QStringLiteral("SELECT H.* FROM VI_S_JOBS H WHERE H.JOB_DATE BETWEEN :FROMV AND :TOV %1 ORDER BY %2")
                 .arg(conditions(f), jobWise ? QStringLiteral("H.JOB_TYPE, H.JOB_NO, H.JOB_DATE")
                                             : QStringLiteral("H.JOB_DATE, H.JOB_TYPE, H.JOB_NO")),
             f, from, to);
}

// jobWise switches the range column as well as the order, so from and to must be job numbers when
// it is true and dates when it is false. BETWEEN takes in both ends.
void JobDetailsSets::OpenDetail(const Filters& f, const QVariant& from, const QVariant& to, bool jobWise)
{
    // Detail sets close before their masters, so no old rows stay linked to a header that is being
    // refilled. They reopen below in the reverse order, master first.
    for (ClientDataSet* set : {&cdsAcTrans, &cdsJobsInv, &cdsJobsChg, &cdsJobsDet, &cdsJobsHdr})
        set->Close();
    const QString where = conditions(f);
    // Repeats the header's range and filters inside each detail query, with the same parameter
    // names, so openWith can bind all five alike.
    const QString jobs = QString::fromLatin1(selectedJobs).arg(jobWise ? QStringLiteral("JOB_NO") : QStringLiteral("JOB_DATE"), where);
    openWith(cdsJobsHdr,
             QStringLiteral("SELECT H.* FROM VI_S_JOBSHDR H WHERE H.%1 BETWEEN :FROMV AND :TOV %2 ORDER BY "
                            "H.COUNTRY_NAME, %3")
                 .arg(jobWise ? QStringLiteral("JOB_NO") : QStringLiteral("JOB_DATE"), where,
                      jobWise ? QStringLiteral("H.JOB_TYPE, H.JOB_NO, H.JOB_DATE")
                              : QStringLiteral("H.JOB_DATE, H.JOB_TYPE, H.JOB_NO")),
             f, from, to);
    openWith(cdsJobsDet,
             QStringLiteral("SELECT D.* FROM VI_S_JOBSDET D JOIN (%1) J ON J.JOB_TYPE = D.JOB_TYPE AND J.JOB_KEY = "
                            "D.JOB_KEY ORDER BY D.SLNO")
                 .arg(jobs),
             f, from, to);
    openWith(cdsJobsChg,
             QStringLiteral("SELECT C.* FROM VI_S_JOBSCHG C JOIN (%1) J ON J.JOB_TYPE = C.JOB_TYPE AND J.JOB_KEY = "
                            "C.JOB_KEY")
                 .arg(jobs),
             f, from, to);
    // Invoices, cash memos and debit notes add; credit notes take off.
    openWith(cdsJobsInv,
             QStringLiteral("SELECT I.JOB_TYPE, I.JOB_KEY, I.HOUSE_KEY AS SLNO, T.TRAN_ABBREV, I.VOUCHER_NO, "
                            "I.VOUCHER_DATE, M.AC_NAME, ROUND(I.TOTAL_AMOUNT * I.EXCH_RATE, BASE_DECIMALS()) * "
                            "CASE WHEN I.TRAN_CODE IN (1, 21, 10) THEN 1 ELSE -1 END AS AMOUNT "
                            "FROM S_INVHDR I JOIN (%1) J ON J.JOB_TYPE = I.JOB_TYPE AND J.JOB_KEY = I.JOB_KEY "
                            "LEFT JOIN TRANCTRL T ON T.TRAN_CODE = I.TRAN_CODE "
                            "LEFT JOIN ACMASTER M ON M.AC_CODE = I.AC_CODE "
                            "WHERE I.TRAN_STATUS = 'A' ORDER BY I.VOUCHER_DATE, I.VOUCHER_NO")
                 .arg(jobs),
             f, from, to);
    // DISTINCT keeps a ledger line from being repeated when selected jobs share a number: two such
    // jobs would otherwise double it. Transaction code 2 takes the account name from the voucher
    // header, other codes from the line itself. The left joins keep lines whose abbreviation or
    // account is not found.
    openWith(cdsAcTrans,
             QStringLiteral("SELECT D.JOB_NO, CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, T.TRAN_ABBREV, "
                            "H.VOUCHER_NO, CASE WHEN H.TRAN_CODE = 2 THEN HM.AC_NAME ELSE LM.AC_NAME END AS AC_NAME, "
                            "LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, BASE_DECIMALS()) AS "
                            "AMOUNT FROM TRANDET D JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = "
                            "D.TRAN_NO JOIN (SELECT DISTINCT JOB_NO FROM (%1)) J ON J.JOB_NO = D.JOB_NO "
                            "LEFT JOIN TRANCTRL T ON T.TRAN_CODE = H.TRAN_CODE "
                            "LEFT JOIN ACMASTER HM ON HM.AC_CODE = H.AC_CODE "
                            "LEFT JOIN ACMASTER LM ON LM.AC_CODE = D.AC_CODE "
                            "WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE NOT IN (1, 21, 10, 11) "
                            "ORDER BY H.VOUCHER_DATE, H.VOUCHER_NO")
                 .arg(jobs),
             f, from, to);
}

// The inner join gives one row per house with the job's columns repeated, so a job without houses
// does not appear. Sorting by country name and then code keeps apart two countries that share a
// name.
void JobDetailsSets::OpenTonnage(const Filters& f, const QDate& from, const QDate& to)
{
    openWith(cdsTonnage,
             QStringLiteral("SELECT H.JOB_TYPE, H.JOB_KEY, H.JOB_NO, H.JOB_DATE, H.MNO, H.PLACE, H.COUNTRY_CODE, "
                            "H.COUNTRY_NAME, D.SLNO, D.HNO, D.SHIPPER, D.CONSIGNEE, D.NOPKGS, D.GROSS_WT, D.TOTAL_VOL "
                            "FROM VI_S_JOBSHDR H JOIN VI_S_JOBSDET D ON D.JOB_TYPE = H.JOB_TYPE AND D.JOB_KEY = "
                            "H.JOB_KEY WHERE H.JOB_DATE BETWEEN :FROMV AND :TOV %1 "
                            "ORDER BY H.COUNTRY_NAME, H.COUNTRY_CODE, H.JOB_DATE, H.JOB_TYPE, H.JOB_NO, D.SLNO")
                 .arg(conditions(f)),
             f, from, to);
}

} // namespace job_details
