// The selections of the shipping registers: one query each, every value bound.
#include "shipping/reports/ShippingRegisters.h"

#include "app/shared/DataSetProcs.h"

using platform::db::ClientDataSet;

namespace {

// The header and house table of one job family. The names are compiled-in literals that go into
// the SQL as text, because a table name can't be a bound parameter.
struct Family
{
    const char* header;
    const char* houses;
};

// Sea is served by the default branch, and so would None be. OpenJobStat, which calls this,
// returns on None beforehand, so a new caller needs the same check or it will read the sea tables.
Family tablesOf(JobTables family)
{
    switch (family) {
    case JobTables::Air:
        return {"S_AIRHDR", "S_AIRDET"};
    case JobTables::Misc:
        return {"S_MISCHDR", "S_MISCDET"};
    default:
        return {"S_SEAHDR", "S_SEADET"};
    }
}

// The amount of an invoice in base currency, credit notes negative.
const QString SignedAmount = QStringLiteral("IIF(T.TRAN_ABBREV = 'CN', -1, 1) * I.TOTAL_AMOUNT * I.EXCH_RATE");

// Returns a fragment that starts with " and ", so it must directly follow an existing condition.
// Open with "H.JOB_STATUS" gives " and H.JOB_STATUS = :STATUS"; All gives an empty string and
// leaves no :STATUS marker in the statement. Whoever puts this into a query must call bindStatus
// with the same status.
QString statusCondition(ShippingRegisters::Status status, const char* column)
{
    if (status == ShippingRegisters::Status::All)
        return QString();
    return QStringLiteral(" and %1 = :STATUS").arg(QLatin1String(column));
}

// The counterpart of statusCondition: it binds STATUS exactly when that function wrote the marker.
// Open becomes "O", and a status that is neither All nor Open becomes "C".
void bindStatus(ClientDataSet& set, ShippingRegisters::Status status)
{
    if (status != ShippingRegisters::Status::All)
        set.SetParam(QStringLiteral("STATUS"),
                     status == ShippingRegisters::Status::Open ? QStringLiteral("O") : QStringLiteral("C"));
}

// Runs one selection: close the old result, hand over the text, bind the values, open. The values
// come after the text because their names refer to its :NAME markers, so each name in the list
// must match a marker there. The result is false when no row was found; the set stays open even
// then.
bool open(ClientDataSet& set, const QString& select, const std::vector<std::pair<const char*, QVariant>>& values)
{
    set.Close();
    UseAccountsConnection(set, select);
    for (const auto& [name, value] : values)
        set.SetParam(QLatin1String(name), value);
    set.Open();
    return !set.IsEmpty();
}

} // namespace

// Builds the statement from a family-specific select and a shared where and order, then opens the
// family's own set. The joined house table gives one row per house, so a job with three houses
// appears three times and a job with none appears once with empty house fields.
bool ShippingRegisters::OpenJobList(JobTables family, const QString& jobType, JobRange range, const QVariant& from,
                                    const QVariant& to)
{
    QString select;
    QString arrival;
    switch (family) {
    case JobTables::Sea:
        select = QStringLiteral(
            "select H.JOB_KEY, H.JOB_NO, H.JOB_TYPE, H.JOB_DATE, H.JOB_STATUS, H.VOYAGE_NO, H.VESSEL_NAME, H.ARRDEPDATE, "
            "H.USER_ID, C.JOB_CATDESCRIPTION, D.BL_NO, D.ARRIVAL_DATE, LP.PORTNAME, DP.PORTNAME as PORTNAME1 "
            "from S_SEAHDR H left join S_JOBCATEGORY C on C.JOB_CATKEY = H.JOB_CATKEY "
            "left join S_SEADET D on D.JOB_KEY = H.JOB_KEY left join S_PORT LP on LP.PORTKEY = H.LOADING_PORTKEY "
            "left join S_PORT DP on DP.PORTKEY = H.DISCHARGE_PORTKEY ");
        // The column that an arrival range filters on. It lies in the left-joined house table, so
        // a job without houses has null here, fails the between, and drops out of an arrival
        // selection, though a job number or job date range would still list it.
        arrival = QStringLiteral("D.ARRIVAL_DATE");
        break;
    case JobTables::Air:
        select = QStringLiteral(
            "select H.JOB_KEY, H.JOB_NO, H.JOB_TYPE, H.JOB_DATE, H.JOB_STATUS, H.FLIGHT_NO, H.USER_ID, H.FLIGHT_DATE, "
            "C.JOB_CATDESCRIPTION, AL.AIRLINE, D.ARRIVAL_DETAILS, OA.PORTNAME as ORIGIN_NAME, DA.PORTNAME as DEST_NAME "
            "from S_AIRHDR H left join S_JOBCATEGORY C on C.JOB_CATKEY = H.JOB_CATKEY "
            "left join S_AIRLINE AL on AL.FLIGHTKEY = H.FLIGHT_KEY left join S_AIRDET D on D.JOB_KEY = H.JOB_KEY "
            "left join S_AIRPORT OA on OA.PORTKEY = H.ORIGIN_PORTKEY left join S_AIRPORT DA on DA.PORTKEY = H.DEST_PORTKEY ");
        // Air jobs are ranged by the flight date in the header, so here a job without houses can
        // still match an arrival range.
        arrival = QStringLiteral("H.FLIGHT_DATE");
        break;
    case JobTables::Misc:
        select = QStringLiteral(
            "select H.JOB_KEY, H.JOB_NO, H.JOB_TYPE, H.JOB_DATE, H.JOB_STATUS, H.USER_ID, C.JOB_CATDESCRIPTION, D.BL_NO, "
            "D.ARRIVAL_DATE, LP.PORTNAME, DP.PORTNAME as PORTNAME1 "
            "from S_MISCHDR H left join S_JOBCATEGORY C on C.JOB_CATKEY = H.JOB_CATKEY "
            "left join S_MISCDET D on D.JOB_KEY = H.JOB_KEY left join S_PORT LP on LP.PORTKEY = H.LOADING_PORTKEY "
            "left join S_PORT DP on DP.PORTKEY = H.DISCHARGE_PORTKEY ");
        arrival = QStringLiteral("D.ARRIVAL_DATE");
        break;
    // Leaves before JobList is asked for a set, so an earlier result stays as it was.
    case JobTables::None:
        return false;
    }
    // Ends in "and " because one of the two range conditions below always follows.
    select += QStringLiteral("where H.JOB_KEY <> 0 and H.JOB_TYPE = :JOB_TYPE and ");
    // Both ends of the range are included. The date variants cast the column to a date first: with
    // a last day of 31 March, a job stamped 31 March 14:30 still counts, whereas compared uncast
    // with midnight it would fall out. The from and to values must suit the chosen range, a job
    // number or a date.
    if (range == JobRange::JobNo)
        select += QStringLiteral("H.JOB_NO between :FROMV and :TOV ");
    else
        select += QStringLiteral("cast(%1 as date) between :FROMV and :TOV ")
                      .arg(range == JobRange::JobDate ? QStringLiteral("H.JOB_DATE") : arrival);
    select += QStringLiteral("order by C.JOB_CATDESCRIPTION, H.JOB_TYPE, H.JOB_DATE, H.JOB_NO");
    return open(JobList(family), select, {{"JOB_TYPE", jobType}, {"FROMV", from}, {"TOV", to}});
}

// Fills four sets for one report: the grand total, the invoices, the totals per job and the house
// rows. The result depends on the house rows alone; the other three are opened whether or not a
// job is found. Status and the from/to range choose the jobs, while dateFrom and dateTo serve the
// grand total only.
bool ShippingRegisters::OpenJobStat(JobTables family, const QString& jobType, Status status, bool byJobNo,
                                    const QVariant& from, const QVariant& to, const QDate& dateFrom, const QDate& dateTo)
{
    QString columns;
    // The field names differ by family: air and misc rename the house number to HouseNo, sea keeps
    // BL_NO and MASTER_BL_NO, and misc has no master number. A layout must therefore use the names
    // of its own family, although all three families share cdsJobStat.
    switch (family) {
    case JobTables::Sea:
        columns = QStringLiteral("H.MASTER_BL_NO, D.SLNO, D.BL_NO, D.GROSS_WT, D.MEASUREMENT, D.CONSIGNEE, D.MOVEMENT, "
                                 "D.NO_PACKAGES as PKGS");
        break;
    case JobTables::Air:
        columns = QStringLiteral("H.MAWB_NO as MASTERNO, D.SLNO, D.HAW_NO as HouseNo, D.GROSS_WT, D.CONSIGNEE, "
                                 "D.NO_OF_PACKAGES as PKGS");
        break;
    case JobTables::Misc:
        columns = QStringLiteral("D.SLNO, D.BL_NO as HouseNo, D.GROSS_WT, D.MEASUREMENT, D.CONSIGNEE, D.NO_PACKAGES as PKGS");
        break;
    case JobTables::None:
        return false;
    }
    const Family tables = tablesOf(family);
    // The job condition shared by three of the statements below. It names its columns through H,
    // so each of them must give the job header that alias, and each must bind JOB_TYPE, FROMV, TOV
    // and, through bindStatus, STATUS.
    const QString jobs = QStringLiteral("H.JOB_TYPE = :JOB_TYPE%1 and %2")
                             .arg(statusCondition(status, "H.JOB_STATUS"),
                                  byJobNo ? QStringLiteral("H.JOB_NO between :FROMV and :TOV")
                                          : QStringLiteral("cast(H.JOB_DATE as date) between :FROMV and :TOV"));
    const std::vector<std::pair<const char*, QVariant>> values = {{"JOB_TYPE", jobType}, {"FROMV", from}, {"TOV", to}};

    // The grand total goes by the job type and the job date stored on the invoice, not by the
    // selected jobs, so it can exceed the sum of the listed ones when a status or number range
    // narrows the list. A credit note of 200 at rate 1.5 counts as -300. The coalesce turns the
    // null sum of an empty period into 0.
    cdsJobStatGtotal.Close();
    UseAccountsConnection(cdsJobStatGtotal,
                          QStringLiteral("select coalesce(sum(%1), 0) as GTOTAL from S_INVHDR I "
                                         "left join TRANCTRL T on T.TRAN_CODE = I.TRAN_CODE where I.JOB_TYPE = :JOB_TYPE "
                                         "and cast(I.JOB_DATE as date) between :DFROM and :DTO")
                              .arg(SignedAmount));
    cdsJobStatGtotal.SetParam(QStringLiteral("JOB_TYPE"), jobType);
    cdsJobStatGtotal.SetParam(QStringLiteral("DFROM"), dateFrom);
    cdsJobStatGtotal.SetParam(QStringLiteral("DTO"), dateTo);
    cdsJobStatGtotal.Open();

    // The invoices of every selected house at once; the report walks them per house.
    cdsJobStatInv.Close();
    // HOUSE_KEY is renamed to SLNO so that it pairs with the SLNO of the house rows in cdsJobStat.
    // The order keeps the invoices of one house together. The job type is tested on the invoice as
    // well, since a job key alone can belong to jobs of different families.
    UseAccountsConnection(cdsJobStatInv,
                          QStringLiteral("select I.JOB_KEY, I.HOUSE_KEY as SLNO, T.TRAN_ABBREV, I.VOUCHER_NO, I.VOUCHER_DATE, "
                                         "I.TRAN_STATUS, %1 as TOTAL_AMOUNT from S_INVHDR I "
                                         "left join TRANCTRL T on T.TRAN_CODE = I.TRAN_CODE where I.JOB_TYPE = :JOB_TYPE "
                                         "and I.JOB_KEY in (select H.JOB_KEY from %2 H where %3) "
                                         "order by I.JOB_KEY, I.HOUSE_KEY, I.VOUCHER_DATE, I.VOUCHER_NO")
                              .arg(SignedAmount, QLatin1String(tables.header), jobs));
    for (const auto& [name, value] : values)
        cdsJobStatInv.SetParam(QLatin1String(name), value);
    bindStatus(cdsJobStatInv, status);
    cdsJobStatInv.Open();

    // The designed per-job total reads the sea jobs whatever the family.
    cdsJobStatSum.Close();
    UseAccountsConnection(cdsJobStatSum,
                          QStringLiteral("select H.JOB_KEY, coalesce(sum(%1), 0) as TOTAL from S_SEAHDR H "
                                         "join S_INVHDR I on I.JOB_KEY = H.JOB_KEY and I.JOB_TYPE = H.JOB_TYPE "
                                         "left join TRANCTRL T on T.TRAN_CODE = I.TRAN_CODE where %2 group by H.JOB_KEY")
                              .arg(SignedAmount, jobs));
    for (const auto& [name, value] : values)
        cdsJobStatSum.SetParam(QLatin1String(name), value);
    bindStatus(cdsJobStatSum, status);
    cdsJobStatSum.Open();

    cdsJobStat.Close();
    // The left join keeps a job without houses as one row with a null SLNO.
    UseAccountsConnection(cdsJobStat, QStringLiteral("select H.JOB_KEY, H.JOB_NO, H.JOB_TYPE, H.JOB_DATE, %1 from %2 H "
                                                     "left join %3 D on D.JOB_KEY = H.JOB_KEY where %4 "
                                                     "order by H.JOB_NO, D.SLNO")
                                          .arg(columns, QLatin1String(tables.header), QLatin1String(tables.houses), jobs));
    for (const auto& [name, value] : values)
        cdsJobStat.SetParam(QLatin1String(name), value);
    bindStatus(cdsJobStat, status);
    cdsJobStat.Open();
    return !cdsJobStat.IsEmpty();
}

// Lists jobs that have no invoice of status 'A', in one of two forms that share cdsJobNAcc. The
// single form reads a view of jobs and takes the status from it; the other joins JOB_DEPT, takes
// the status from there and adds the account name as AC_NAME, a field the single form does not
// have.
bool ShippingRegisters::OpenJobNAcc(bool singleBl, const QDate& from, const QDate& to, Status status)
{
    QString select;
    if (singleBl) {
        // Job keys are drawn per family, so an invoice counts for the job of its own type only.
        select = QStringLiteral("select V.JOB_TYPE, V.JOB_NO, V.JOB_DATE, V.USER_ID, V.SALESMAN_NAME, V.MNO as MASTERNO, "
                                "V.SHIPPER from VI_S_JOBS V where cast(V.JOB_DATE as date) between :DFROM and :DTO "
                                "and not exists (select 1 from S_INVHDR I where I.TRAN_STATUS = 'A' "
                                "and I.JOB_KEY = V.JOB_KEY and I.JOB_TYPE = V.JOB_TYPE)%1 order by V.JOB_TYPE, V.JOB_NO")
                     .arg(statusCondition(status, "V.JOB_STATUS"));
    } else {
        // Builds the part of one family. The master and salesman columns are passed in because
        // their names differ between the headers; the output columns must stay the same in number
        // and order for the union. The inner join drops jobs without a JOB_DEPT row. The coalesce
        // keeps rows with a null status, which a plain <> 'U' would lose, since a comparison with
        // null is never true.
        const auto family = [&](const char* header, const char* houses, const char* master, const char* salesman) {
            return QStringLiteral("select H.JOB_TYPE, H.JOB_NO, H.JOB_DATE, H.USER_ID, SM.SALESMAN_NAME, H.%3 as MASTERNO, "
                                  "D.SHIPPER, A.AC_NAME from %1 H join JOB_DEPT J on J.JOB_NO = H.JOB_NO "
                                  "left join %2 D on D.JOB_KEY = H.JOB_KEY "
                                  "left join SALESMAN SM on SM.SALESMAN_CODE = H.%4 "
                                  "left join ACMASTER A on A.AC_CODE = D.INVOICE_TO "
                                  "where cast(H.JOB_DATE as date) between :DFROM and :DTO "
                                  "and (J.CONSKEY = 0 or J.CONSKEY is null) and coalesce(J.STATUS, '') <> 'U'%5 "
                                  "and not exists (select 1 from S_INVHDR I where I.TRAN_STATUS = 'A' "
                                  "and I.JOB_NO = H.JOB_NO)")
                .arg(QLatin1String(header), QLatin1String(houses), QLatin1String(master), QLatin1String(salesman),
                     statusCondition(status, "J.STATUS"));
        };
        // A plain union also merges equal rows, so two houses of a job with the same shipper and
        // account show as one line. The order is given by position, 1 for job type and 2 for job
        // number, and applies to the combined result.
        select = family("S_SEAHDR", "S_SEADET", "MASTER_BL_NO", "SMANCODE") + QStringLiteral(" union ") +
                 family("S_AIRHDR", "S_AIRDET", "MAWB_NO", "SMAN_CODE") + QStringLiteral(" union ") +
                 family("S_MISCHDR", "S_MISCDET", "MBL_NO", "SMANCODE") + QStringLiteral(" order by 1, 2");
    }
    cdsJobNAcc.Close();
    UseAccountsConnection(cdsJobNAcc, select);
    cdsJobNAcc.SetParam(QStringLiteral("DFROM"), from);
    cdsJobNAcc.SetParam(QStringLiteral("DTO"), to);
    bindStatus(cdsJobNAcc, status);
    cdsJobNAcc.Open();
    return !cdsJobNAcc.IsEmpty();
}

// Chooses columns, tables, party columns and order from the variant and the job type, assembles
// one statement and opens the variant's set. The job type picks the air tables; otherwise the
// variant decides between the misc and sea tables.
bool ShippingRegisters::OpenCustPerform(Performance variant, const QString& jobType, const QDate& from, const QDate& to,
                                        const QVariant& partyKey)
{
    const bool air = jobType == QLatin1String("AI") || jobType == QLatin1String("AE");
    QString columns;
    QString tables;
    QStringList parties;
    QString order;
    if (air) {
        tables = QStringLiteral("S_AIRHDR H left join S_AIRDET D on D.JOB_KEY = H.JOB_KEY "
                               "left join S_AIRPORT P1 on P1.PORTKEY = H.ORIGIN_PORTKEY "
                               "left join S_AIRPORT P2 on P2.PORTKEY = H.DEST_PORTKEY");
        // The import columns are renamed to NO_PACKAGES, VOLUME and CHARGE so that air and sea
        // imports fill the same fields of one set. Air has no UNIT field. Shipper and consignee
        // are shown from the header, yet a party matches through either the house or the header
        // keys.
        if (variant == Performance::Imports) {
            columns = QStringLiteral("H.SHIPPER, H.CONSIGNEE, H.GROSS_WT, H.NO_OF_PACKAGES as NO_PACKAGES, "
                                     "D.TOTAL_VOLUME as VOLUME, H.CHARGABLE_WT * H.RATE as CHARGE");
            parties = {"D.CONS_KEY", "D.SHIPPER_KEY", "H.CONS_KEY", "H.SHIPPER_KEY"};
            order = QStringLiteral("H.CONSIGNEE, H.JOB_DATE");
        } else {
            columns = QStringLiteral("D.SHIPPER, D.CONSIGNEE, D.GROSS_WT, D.NO_OF_PACKAGES, D.TOTAL_VOLUME, "
                                     "D.CHARGABLE_WT * D.RATE as CHARGE");
            parties = {"D.SHIPPER_KEY", "D.CONS_KEY"};
            order = QStringLiteral("D.SHIPPER, H.JOB_DATE");
        }
    } else {
        const bool misc = variant == Performance::Misc;
        tables = QStringLiteral("%1 H left join %2 D on D.JOB_KEY = H.JOB_KEY "
                               "left join S_PORT P1 on P1.PORTKEY = H.LOADING_PORTKEY "
                               "left join S_PORT P2 on P2.PORTKEY = H.DISCHARGE_PORTKEY")
                    .arg(misc ? QStringLiteral("S_MISCHDR") : QStringLiteral("S_SEAHDR"),
                         misc ? QStringLiteral("S_MISCDET") : QStringLiteral("S_SEADET"));
        if (variant == Performance::Imports)
            columns = QStringLiteral("D.SHIPPER, D.CONSIGNEE, D.GROSS_WT, D.NO_PACKAGES, D.MEASUREMENT as VOLUME, "
                                     "D.MUNIT as UNIT, D.COLLECT_CHARGE as CHARGE");
        else
            columns = QStringLiteral("D.SHIPPER, D.CONSIGNEE, D.GROSS_WT, D.NO_PACKAGES, D.MEASUREMENT, D.MUNIT, "
                                     "D.COLLECT_CHARGE");
        // Exports sort by shipper; imports and misc sort by consignee.
        if (variant == Performance::Exports) {
            parties = {"D.SHIPPER_KEY", "D.CONS_KEY"};
            order = QStringLiteral("D.SHIPPER, H.JOB_DATE");
        } else {
            parties = {"D.CONS_KEY", "D.SHIPPER_KEY"};
            order = QStringLiteral("D.CONSIGNEE, H.JOB_DATE");
        }
    }
    QString select = QStringLiteral("select H.JOB_KEY, H.JOB_NO, H.JOB_TYPE, H.JOB_DATE, P1.PORTNAME, P2.PORTNAME as PORTNAME1, "
                                    "%1 from %2 where cast(H.JOB_DATE as date) between :DFROM and :DTO")
                         .arg(columns, tables);
    // Null and 0 both mean that no party was chosen, as does a value that does not convert to a
    // number.
    const bool withParty = !partyKey.isNull() && partyKey.toInt() != 0;
    if (withParty) {
        QStringList alternatives;
        for (const QString& party : parties)
            alternatives << QStringLiteral("(%1 = :PARTY and H.JOB_TYPE = :JOB_TYPE)").arg(party);
        // The outer parentheses are needed because "and" binds tighter than "or": without them the
        // second alternative would escape the date range. For sea exports the text becomes " and
        // ((D.SHIPPER_KEY = :PARTY and ...) or (D.CONS_KEY = :PARTY and ...)) order by D.SHIPPER,
        // H.JOB_DATE".
        select += QStringLiteral(" and (") + alternatives.join(QStringLiteral(" or ")) + QStringLiteral(") order by ") + order;
    }
    ClientDataSet& set = CustPerform(variant);
    set.Close();
    UseAccountsConnection(set, select);
    set.SetParam(QStringLiteral("DFROM"), from);
    set.SetParam(QStringLiteral("DTO"), to);
    // PARTY and JOB_TYPE have markers in the text only when the party condition was added, so they
    // are bound under the same test.
    if (withParty) {
        set.SetParam(QStringLiteral("PARTY"), partyKey);
        set.SetParam(QStringLiteral("JOB_TYPE"), jobType);
    }
    set.Open();
    return !set.IsEmpty();
}

// Lists the invoices of status 'A' by voucher date. Amount, rate and TRAN_ABBREV are delivered
// separately with no sign or conversion applied, unlike the amounts in OpenJobStat, so that is
// left to the reader of the set. The order keeps each job type, and each document code within it,
// together for grouping.
bool ShippingRegisters::OpenDSR(const QDate& from, const QDate& to)
{
    return open(cdsDSR,
                QStringLiteral("select I.VOUCHER_NO, I.VOUCHER_DATE, I.TOTAL_AMOUNT, I.EXCH_RATE, I.TRAN_CODE, I.JOB_NO, "
                               "I.JOB_DATE, I.JOB_TYPE, I.MASTER_NO, I.HOUSE_NO, I.NO_OF_PACKAGE, I.GROSS_WT, I.DEST_CODE, "
                               "I.REMARKS, T.TRAN_ABBREV from S_INVHDR I left join TRANCTRL T on T.TRAN_CODE = I.TRAN_CODE "
                               "where I.INV_KEY <> 0 and I.TRAN_STATUS = 'A' "
                               "and cast(I.VOUCHER_DATE as date) between :DFROM and :DTO "
                               "order by I.JOB_TYPE, I.TRAN_CODE, I.VOUCHER_NO"),
                {{"DFROM", from}, {"DTO", to}});
}

namespace {

// A part of the tonnage rows: one row per house of a family's jobs, a job without houses as one
// row, with the numbers and the base amount of the house's active invoices (invoices and cash
// memos add, notes and other documents subtract).
QString tonnagePart(const char* header, const char* houses, const char* ports, const char* master,
                    const char* house, const char* consignee, const char* origin, const char* destination,
                    const char* packages, const char* chargeable)
{
    // The first arg call fills %1 to %9 and leaves %10, which the second call fills as the lowest
    // marker remaining. RDB$DATABASE has a single row, so the cross join supplies the decimals
    // without multiplying rows. Each invoice is rounded before summing: 100 at rate 1.23456 with 2
    // decimals adds 123.46. A house without active invoices gets null for both numbers and amount,
    // as does a job without houses, since its D.SLNO is null. The cast turns the blob from list()
    // into text that the union can compare.
    return QStringLiteral(
               "select H.JOB_DATE, H.JOB_TYPE, H.JOB_NO, %4 as MASTER_NO, %5 as HOUSE_NO, %6 as CONSIGNEE, "
               "O.PORTNAME as ORIGIN, T.PORTNAME as DESTINATION, D.%9 as PACKAGES, D.GROSS_WT, D.%10 as CHARGABLE_WT, "
               "cast((select list(I.VOUCHER_NO, ',') from S_INVHDR I where I.TRAN_STATUS = 'A' "
               "and I.JOB_NO = H.JOB_NO and I.HOUSE_KEY = D.SLNO) as varchar(1000)) as INVOICE_NOS, "
               "(select sum(iif(I.TRAN_CODE in (1, 21), 1, -1) * round(I.AMOUNT * I.EXCH_RATE, B.DECIMALS)) "
               "from S_INVHDR I where I.TRAN_STATUS = 'A' and I.JOB_NO = H.JOB_NO and I.HOUSE_KEY = D.SLNO) as AMOUNT "
               "from (select BASE_DECIMALS() as DECIMALS from RDB$DATABASE) B cross join %1 H "
               "left join %2 D on D.JOB_KEY = H.JOB_KEY left join %3 O on O.PORTKEY = H.%7 "
               "left join %3 T on T.PORTKEY = H.%8 "
               "where H.JOB_DATE between :DFROM and :DTO and (:ALLTYPES = 1 or H.JOB_TYPE = :JOB_TYPE)")
        .arg(QLatin1String(header), QLatin1String(houses), QLatin1String(ports), QLatin1String(master),
             QLatin1String(house), QLatin1String(consignee), QLatin1String(origin), QLatin1String(destination),
             QLatin1String(packages))
        .arg(QLatin1String(chargeable));
}

// Per batch: its first and last number by serial, how many it holds and how many no job took.
const char* const BatchFigures =
    "(select first 1 X.MAWBNO from S_AWBSTDET X where X.ASTKEY = H.ASTKEY order by X.SLKEY) as FIRST_NO, "
    "(select first 1 X.MAWBNO from S_AWBSTDET X where X.ASTKEY = H.ASTKEY order by X.SLKEY desc) as LAST_NO, "
    "(select count(*) from S_AWBSTDET X where X.ASTKEY = H.ASTKEY) as TOTAL, "
    "(select count(*) from S_AWBSTDET X where X.ASTKEY = H.ASTKEY and coalesce(X.JOB_NO, '') = '') as BALANCE ";

} // namespace

// All three families are queried on every call and the type condition sorts out the rows: ALLTYPES
// = 1 switches it off, and with 0 just the rows of jobType remain. The rows land in the set that
// Tonnage picks for the same two arguments.
bool ShippingRegisters::OpenTonnage(const QString& jobType, bool allTypes, const QDate& from, const QDate& to)
{
    // Master, house and consignee are passed with their table alias because they may come from
    // header or house; the port, package and weight columns go without one, as the text already
    // supplies H. or D. The closing order sorts the whole union by job date, type and number.
    const QString select =
        tonnagePart("S_AIRHDR", "S_AIRDET", "S_AIRPORT", "H.MAWB_NO", "D.HAW_NO", "H.CONSIGNEE", "ORIGIN_PORTKEY",
                    "DEST_PORTKEY", "NO_OF_PACKAGES", "CHARGABLE_WT") +
        QStringLiteral(" union ") +
        tonnagePart("S_SEAHDR", "S_SEADET", "S_PORT", "D.BL_NO", "D.BL_NO", "D.CONSIGNEE", "LOADING_PORTKEY",
                    "DISCHARGE_PORTKEY", "NO_PACKAGES", "WEIGHT") +
        QStringLiteral(" union ") +
        tonnagePart("S_MISCHDR", "S_MISCDET", "S_PORT", "D.BL_NO", "D.BL_NO", "D.CONSIGNEE", "LOADING_PORTKEY",
                    "DISCHARGE_PORTKEY", "NO_PACKAGES", "WEIGHT") +
        QStringLiteral(" order by 1, 2, 3");
    return open(Tonnage(jobType, allTypes), select,
                {{"DFROM", from}, {"DTO", to}, {"ALLTYPES", allTypes ? 1 : 0}, {"JOB_TYPE", jobType}});
}

// With all types the sea set holds the mixed rows of every family; a type that belongs to neither
// air nor misc ends there too. TonnageReport makes the same choice, and the two must change
// together, or a report would be printed from a set that was not filled.
ClientDataSet& ShippingRegisters::Tonnage(const QString& jobType, bool allTypes)
{
    const JobTables family = allTypes ? JobTables::Sea : JobTablesOf(jobType);
    return family == JobTables::Air ? cdsTonnageAir : family == JobTables::Misc ? cdsTonnageMisc : cdsTonnageSea;
}

// Dereferences the report pointer, so the three tonnage reports must exist before this is called.
report::Report& ShippingRegisters::TonnageReport(const QString& jobType, bool allTypes)
{
    const JobTables family = allTypes ? JobTables::Sea : JobTablesOf(jobType);
    return family == JobTables::Air ? *RptTonnageAir : family == JobTables::Misc ? *RptTonnageMisc : *RptTonnageSea;
}

// Gives one row per number of the matching batches, with the batch figures repeated on each row.
// Those figures count the whole batch whatever the issue filter: with 50 numbers of which 20 have
// a job, TOTAL is 50 and BALANCE 30 even if the filter shows only a few rows.
bool ShippingRegisters::OpenAWBStock(int flightKey, int awbType, AwbIssue issued, const QDate& from, const QDate& to)
{
    QString select = QStringLiteral(
                         "select H.ASTKEY, H.ASTDATE, H.MNO, H.RNO, H.CDIGIT, H.IATACODE, H.NOOFAWB, H.AWBTYPE, "
                         "iif(H.AWBTYPE = 1, 'AWB', 'CBV') as AWB_TYPE, D.SLKEY, D.MAWBNO, D.ISSUE_DATE, D.JOB_NO, "
                         "A.AGENTNAME, D.REMARKS, %1"
                         "from S_AWBSTHDR H join S_AWBSTDET D on D.ASTKEY = H.ASTKEY "
                         "left join S_SHIPAGENT A on A.AGENTKEY = D.AGENTKEY "
                         "where H.FLIGHTKEY = :FLIGHTKEY and H.AWBTYPE = :AWBTYPE and H.ASTDATE between :DFROM and :DTO")
                         .arg(QLatin1String(BatchFigures));
    // Issued means that an agent was found for the number, while BALANCE goes by an empty job
    // number, so the two need not agree. A number whose agent key has no match in S_SHIPAGENT
    // counts as not issued. Any other choice of issue adds no condition.
    if (issued == AwbIssue::Issued)
        select += QStringLiteral(" and A.AGENTKEY is not null");
    else if (issued == AwbIssue::NotIssued)
        select += QStringLiteral(" and A.AGENTKEY is null");
    // Added last because the issue conditions above still belong to the where clause. Ordering by
    // SLKEY within the batch matches how FIRST_NO and LAST_NO are found.
    select += QStringLiteral(" order by H.ASTKEY, D.SLKEY");
    return open(cdsAWBStock, select,
                {{"FLIGHTKEY", flightKey}, {"AWBTYPE", awbType}, {"DFROM", from}, {"DTO", to}});
}

// One row per batch, with the same figures as OpenAWBStock. BatchFigures refers to H.ASTKEY, so
// the header must keep the alias H, and the fragment ends in a blank that separates it from
// "from". The exists test leaves out batches without numbers, whose first and last number would be
// null.
bool ShippingRegisters::OpenAWBStockSumm(int flightKey, int awbType, const QDate& from, const QDate& to)
{
    const QString select =
        QStringLiteral("select H.ASTKEY, H.ASTDATE, H.IATACODE, H.MNO, H.RNO, H.NOOFAWB, %1"
                       "from S_AWBSTHDR H where H.FLIGHTKEY = :FLIGHTKEY and H.AWBTYPE = :AWBTYPE "
                       "and H.ASTDATE between :DFROM and :DTO "
                       "and exists (select 1 from S_AWBSTDET X where X.ASTKEY = H.ASTKEY) order by H.ASTKEY")
            .arg(QLatin1String(BatchFigures));
    return open(cdsAWBStockSumm, select, {{"FLIGHTKEY", flightKey}, {"AWBTYPE", awbType}, {"DFROM", from}, {"DTO", to}});
}
