/*
 * Holds the queries behind the quick view and works out its date ranges. The constructor gives
 * each set its connection and the texts that stay the same; the loading methods then close a set,
 * bind its parameters and open it again, except that a party list already open is kept.
 * PeriodRange reads the rows of OpenPeriods, which must have run before it, while StartRange works
 * on its arguments alone.
 */
#include "shipping/reports/QuickViewSets.h"

#include "app/shared/SessionConnections.h"

#include <QStringList>

using platform::db::ClientDataSet;

namespace {

// Accounts without a party row or a level 3 group aren't listed, as those joins are inner; a party
// without a salesman is, with no salesman name.
const char* const PartyListSql =
    "SELECT L.L3_NAME, M.AC_CODE, M.AC_NAME, P.CONTACT_PERSON, P.ADDRESS1, P.ADDRESS2, P.ADDRESS3, P.CITY, P.STATE, "
    "P.COUNTRY, P.POSTAL_CODE, P.TELEPHONE1, P.TELEPHONE2, P.FACSIMILE, P.EMAIL, P.CR_PERIOD, P.CLIMIT AS CR_LIMIT, "
    "P.DEFA_CURRENCY, P.LOCAL_OVERSEAS, P.REGNO1, P.REGNO2, P.SALESMAN_CODE, S.SALESMAN_NAME "
    "FROM ACMASTER M JOIN PARTYMAS P ON P.AC_CODE = M.AC_CODE "
    "JOIN ACLEVEL3 L ON L.L3_CODE = M.PARENT_CODE "
    "LEFT JOIN SALESMAN S ON S.SALESMAN_CODE = P.SALESMAN_CODE "
    "WHERE L.SUBGROUP_TYPE = :SUBGROUP_TYPE ORDER BY L.L3_NAME, M.AC_CODE, M.AC_NAME";

// The ledger view holds active vouchers only; its amount less its discount is the line's one
// rounded ledger amount.
const char* const PartyTransactionsSql =
    "SELECT L.*, L.AMOUNT - L.DISC_AMOUNT AS NETAMOUNT FROM VI_LEDGER L "
    "WHERE L.TRAN_CODE <> 0 AND L.AC_CODE = :AC_CODE ORDER BY L.VOUCHER_DATE DESC, L.TRAN_CODE, L.VOUCHER_NO";

struct JobScreenGroup
{
    QStringList types;
    const char* screen;
};

const JobScreenGroup JobScreenGroups[] = {
    {{"SI", "SL", "S1", "S2", "S5", "S6"}, "TS_SeaImportForm"},
    {{"SE", "SF", "S3", "S4", "S7", "S8"}, "TS_SeaExportForm"},
    {{"AI", "A1", "A2", "A5", "A6"}, "TS_AirImportForm"},
    {{"AE", "A3", "A4", "A7", "A8"}, "TS_AirExportForm"},
    {{"LA", "MI", "M1", "M2", "M3", "M4"}, "TS_MiscellaniousForm"},
};

} // namespace

QuickViewSets::QuickViewSets()
{
    for (ClientDataSet* set : {&cdsJobList, &qryMilestone, &qryCustList, &qrySupList, &qryCust, &qrySup, &qryCustTrans,
                               &qrySupTrans, &fdqPeriods}) {
        set->SetConnection(AccountsConnection());
        set->SetReadOnly(true);
    }
    cdsJobList.SetCommandText(QStringLiteral("SELECT * FROM PROC_JOBLIST(:FROMDATE, :TODATE)"));
    qryCustList.SetCommandText(QLatin1String(PartyListSql));
    // The type stays the same for each list, so it's bound once here: R for the customers, P for
    // the suppliers.
    qryCustList.SetParam(QStringLiteral("SUBGROUP_TYPE"), QStringLiteral("R"));
    qrySupList.SetCommandText(QLatin1String(PartyListSql));
    qrySupList.SetParam(QStringLiteral("SUBGROUP_TYPE"), QStringLiteral("P"));
    for (ClientDataSet* details : {&qryCust, &qrySup})
        details->SetCommandText(QStringLiteral("SELECT * FROM PARTYMAS WHERE AC_CODE = :AC_CODE"));
    for (ClientDataSet* transactions : {&qryCustTrans, &qrySupTrans})
        transactions->SetCommandText(QLatin1String(PartyTransactionsSql));
    fdqPeriods.SetCommandText(QStringLiteral("SELECT FIN_YR_CODE, PERIOD, CAST(START_DATE AS DATE) AS START_DATE, "
                                             "CAST(END_DATE AS DATE) AS END_DATE, CLOSED FROM PERIODS "
                                             "WHERE FIN_YR_CODE = :FIN_YR_CODE ORDER BY PERIOD"));
}

void QuickViewSets::LoadJobList(const QDate& from, const QDate& to)
{
    cdsJobList.Close();
    cdsJobList.SetParam(QStringLiteral("FROMDATE"), from);
    cdsJobList.SetParam(QStringLiteral("TODATE"), to);
    cdsJobList.Open();
}

void QuickViewSets::ApplyInvoiceFilter(InvoiceFilter filter)
{
    // The filter is off while its text changes and goes on again only for a real choice; All
    // leaves an empty text, switched off. It narrows the rows already loaded, without reopening
    // the set.
    cdsJobList.SetFiltered(false);
    cdsJobList.SetFilter(filter == InvoiceFilter::Invoiced      ? QStringLiteral("INVNO IS NOT NULL")
                         : filter == InvoiceFilter::NotInvoiced ? QStringLiteral("INVNO IS NULL")
                                                                : QString());
    cdsJobList.SetFiltered(filter != InvoiceFilter::All);
}

QString QuickViewSets::MilestoneSql(bool lastOnly)
{
    QString sql = QStringLiteral(
        "SELECT a.job_no, a.mil_date, a.job_type, j.job_desc, j.job_category, b.description AS milestone, "
        "a.mil_remarks, j.loading_port, j.destination_port, j.mawb_no, j.haw_no, j.bl_no, j.no_of_packages, j.munit, "
        "j.gross_wt, j.shipper_name, j.consignee_name, j.invoice_to, j.po_no, j.bill_of_entry, j.arrdepdate, "
        "j.boe_date, j.status, j.desc_goods, j.marks_no, j.vessel, a.fin_yr_code, a.job_key, a.user_id "
        "FROM S_JOB_MILESTONE a INNER JOIN S_MILESTONE b ON b.ID = a.MIL_ID ");
    // The last milestone is the one with the highest ID, not the latest date. The subquery looks
    // at a job's milestones of any date: if the last one, say ID 9, lies outside the period, the
    // job is left out rather than shown with its earlier ID 4.
    if (lastOnly)
        sql += QStringLiteral("INNER JOIN (SELECT JOB_NO, MAX(ID) AS ID FROM S_JOB_MILESTONE GROUP BY JOB_NO) m "
                              "ON m.ID = a.ID ");
    // Both the milestone and its job must be dated in the period, so a new milestone on an older
    // job doesn't show.
    sql += QStringLiteral("INNER JOIN VI_S_JOBLIST j ON j.JOB_NO = a.JOB_NO "
                          "WHERE a.MIL_DATE BETWEEN :fromdate AND :todate AND j.JOB_DATE BETWEEN :fromdate AND :todate ");
    if (lastOnly)
        sql += QStringLiteral("AND j.STATUS = 'Open' ");
    return sql + QStringLiteral("ORDER BY a.MIL_DATE, a.JOB_NO");
}

void QuickViewSets::LoadMilestones(const QDate& from, const QDate& to, bool lastOnly)
{
    qryMilestone.Close();
    // The text depends on lastOnly, so it's set anew at each load, before the parameters it names.
    qryMilestone.SetCommandText(MilestoneSql(lastOnly));
    qryMilestone.SetParam(QStringLiteral("fromdate"), from);
    qryMilestone.SetParam(QStringLiteral("todate"), to);
    qryMilestone.Open();
}

void QuickViewSets::OpenPeriods(int finYrCode)
{
    fdqPeriods.Close();
    fdqPeriods.SetParam(QStringLiteral("FIN_YR_CODE"), finYrCode);
    fdqPeriods.Open();
}

void QuickViewSets::OpenPartyList(bool customers)
{
    ClientDataSet& rows = list(customers);
    // An open list is left as it is, not read again.
    if (!rows.Active())
        rows.Open();
}

void QuickViewSets::LoadPartyDetails(bool customers, const QString& acCode)
{
    ClientDataSet& details = customers ? qryCust : qrySup;
    details.Close();
    details.SetParam(QStringLiteral("AC_CODE"), acCode);
    details.Open();
}

void QuickViewSets::LoadPartyTransactions(bool customers, const QString& acCode)
{
    ClientDataSet& rows = customers ? qryCustTrans : qrySupTrans;
    rows.Close();
    rows.SetParam(QStringLiteral("AC_CODE"), acCode);
    rows.Open();
}

QString QuickViewSets::JobScreenFor(const QString& jobType)
{
    // Outer spaces and case don't matter: " si " gives TS_SeaImportForm. An entry must match
    // whole, so S alone finds nothing; an unknown or blank type gives an empty string.
    const QString type = jobType.trimmed();
    for (const JobScreenGroup& group : JobScreenGroups)
        if (!type.isEmpty() && group.types.contains(type, Qt::CaseInsensitive))
            return QLatin1String(group.screen);
    return {};
}

std::pair<QDate, QDate> QuickViewSets::StartRange(const QDate& trStart, const QDate& trEnd, const QDate& today,
                                                  const QDate& workDate)
{
    QDate from = trStart;
    QDate to = trEnd < today ? trEnd : workDate;
    // A working date before the start would turn the range round; it becomes the single day
    // trStart instead.
    if (to < from)
        to = from;
    // Cuts from four average months up, that is 122 days or more. 1 January to 15 June 2024 is 166
    // days, about 5.45 months, so from becomes 1 March 2024; a range of 121 days stays whole.
    if (int(from.daysTo(to) / 30.4375) > 3)
        from = ThreeMonthsBefore(to);
    return {from, to};
}

// Goes to the first of the month before stepping back, so the day can't overrun a shorter month:
// 31 May gives 1 February.
QDate QuickViewSets::ThreeMonthsBefore(const QDate& to)
{
    return QDate(to.year(), to.month(), 1).addMonths(-3);
}

// With upto the range starts at row 0, the lowest period because the query orders by PERIOD. With
// monthly periods from January, period 3 gives 1 January to 31 March with upto and 1 to 31 March
// without. No open rows or no such period gives two null dates.
std::pair<QDate, QDate> QuickViewSets::PeriodRange(int period, bool upto) const
{
    if (!fdqPeriods.Active() || fdqPeriods.IsEmpty())
        return {};
    const platform::db::Field& start = fdqPeriods.FieldByName(QStringLiteral("START_DATE"));
    const platform::db::Field& end = fdqPeriods.FieldByName(QStringLiteral("END_DATE"));
    const platform::db::Field& number = fdqPeriods.FieldByName(QStringLiteral("PERIOD"));
    for (int row = 0; row < fdqPeriods.ViewCount(); ++row)
        if (fdqPeriods.ValueAt(row, number).toInt() == period)
            return {upto ? fdqPeriods.ValueAt(0, start).toDate() : fdqPeriods.ValueAt(row, start).toDate(),
                    fdqPeriods.ValueAt(row, end).toDate()};
    return {};
}
