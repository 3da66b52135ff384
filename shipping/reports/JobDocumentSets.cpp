/*
 * Builds the queries behind the job documents, binds the job to them and opens the sets read-only,
 * closing each set first so that the same one can serve print after print. The job queries are
 * joined from SQL fragments that rely on shared aliases: H is the job header, D its houses, and
 * the lookups hang on those two. They all end in the same house filter, which also fixes the row
 * order. Charges, containers and deliveries are read separately by job key. A charges set computes
 * its amounts line by line, and job rows can carry a total summed from such a set.
 */
#include "shipping/reports/JobDocumentSets.h"

#include "app/shared/DataSetProcs.h"
#include "platform/money/Money.h"
#include "shipping/reports/DocumentFigures.h"

#include <QStringList>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace job_documents {

namespace {

// The house's invoice-to party, its consignee customer, the salesman, the users of the header
// and of the job's first invoice, and the agent, as the sea and air rows carry them.
// Followed by "FROM" and the tables (%1).
QString partyColumns()
{
    // Both subqueries take the lowest INV_KEY of the job, but the user is looked up only among
    // invoices with TRAN_STATUS 'A', so it need not belong to the invoice shown as INVNO. The %1
    // is left open for the caller to fill. The aliases P, C, SM, CU, MU and A exist only once
    // partyJoins follows.
    return QStringLiteral(
               "P.AC_NAME, P.AC_NAME AS CUST_NAME, P.AC_CODE AS CUST_CODE, P.CONTACT_PERSON AS CUST_CONTACT, "
               "P.ADDRESS1 AS CUST_ADDR1, P.ADDRESS2 AS CUST_ADDR2, P.ADDRESS3 AS CUST_ADDR3, P.CITY AS CUST_CITY, "
               "P.COUNTRY AS CUST_COUNTRY, P.TELEPHONE1 AS CUST_TEL1, P.EMAIL AS CUST_EMAIL, "
               "P.POSTAL_CODE AS CUST_POSTALCODE, C.CODE AS CONS_CODE, C.CUSTNAME AS CONS_NAME, "
               "C.CONTACT_PERSON AS CONS_CONTACT, C.ADDRESS1 AS CONS_ADDR1, C.ADDRESS2 AS CONS_ADDR2, "
               "C.ADDRESS3 AS CONS_ADDR3, C.CITY AS CONS_CITY, C.COUNTRY AS CONS_COUNTRY, "
               "C.TELEPHONE1 AS CONS_TELEPHONE1, C.EMAIL AS CONS_EMAIL, C.POSTAL_CODE AS CONS_POSTALCODE, "
               "SM.SALESMAN_NAME, CU.USERNAME AS CREATED_BY, MU.USERNAME AS MODIFIED_BY, "
               "(SELECT FIRST 1 I.VOUCHER_NO FROM S_INVHDR I WHERE I.JOB_NO = H.JOB_NO ORDER BY I.INV_KEY) AS INVNO, "
               "(SELECT FIRST 1 IU.USERNAME FROM S_INVHDR I JOIN TRANHEAD T ON T.TRAN_CODE = I.TRAN_CODE AND "
               "T.TRAN_NO = I.TRAN_NO JOIN USERS IU ON IU.USERID = T.USER_ID WHERE I.JOB_NO = H.JOB_NO AND "
               "I.TRAN_STATUS = 'A' ORDER BY I.INV_KEY) AS INV_USERNAME, A.AGENTNAME ") +
           QStringLiteral("FROM %1 ");
}

// Supplies the tables whose aliases partyColumns selects from, so the two go together. The
// salesman column is a parameter because the headers spell it differently: SMANCODE for sea,
// SMAN_CODE for air. Left joins keep a house in the print when a party, user or agent is not
// found.
QString partyJoins(const char* salesmanColumn)
{
    return QStringLiteral("LEFT JOIN PARTYMAS P ON P.AC_CODE = D.INVOICE_TO "
                          "LEFT JOIN S_SHIPCUSTOMER C ON C.SHIPCUSTKEY = D.CONS_KEY "
                          "LEFT JOIN SALESMAN SM ON SM.SALESMAN_CODE = H.%1 "
                          "LEFT JOIN USERS CU ON CU.USERID = H.USER_ID "
                          "LEFT JOIN USERS MU ON MU.USERID = H.LUSER_ID "
                          "LEFT JOIN S_SHIPAGENT A ON A.AGENTKEY = H.AGENTKEY ")
        .arg(QLatin1String(salesmanColumn));
}

// Ends a job query and so must come last. It needs the aliases H and D, and it leaves JOB_NO and
// JOB_TYPE as parameters for openRows to bind. The test on D.SLNO also drops the empty house row
// that the left join yields for a header without houses.
QString houseFilter(const QList<int>& hbls)
{
    return QStringLiteral("WHERE H.JOB_NO = :JOB_NO AND H.JOB_TYPE = :JOB_TYPE AND D.SLNO IN %1 ORDER BY D.SLNO")
        .arg(HouseList(hbls));
}

// JOB_NO_EX adds the house as a letter: SLNO 1 gives 1 + 64 = 65, which is 'A', so house 3 of job
// 500 reads 500-C; this yields letters for 1 to 26. FREIGHT_STATUS reads COLLECT for every value
// but 'P', null included. The text ends in a comma, so a caller must add at least one more column
// before FROM.
const QString SeaColumns = QStringLiteral(
    "SELECT H.JOB_KEY, H.JOB_NO, H.JOB_TYPE, H.JOB_DATE, H.JOB_STATUS, H.VOYAGE_NO, H.VESSEL_NAME, H.ARRDEPDATE, "
    "H.MOTHER_VESSEL1, H.MASTER_BL_NO, H.CONTAINER, H.CURR_CODE, H.SMANCODE, D.SLNO, D.BL_NO, D.SHIPPER, "
    "D.CONSIGNEE, D.NOTIFY, D.DESC_GOODS, D.MARKS_NO, D.WEIGHT, D.GROSS_WT, D.MGROSS_WT, D.MEASUREMENT, "
    "D.MMEASUREMENT, D.NO_PACKAGES, D.MNO_OF_PACKAGES, D.DO_NO, D.DO_DATE, D.DO_VALIDITY, D.PACKAGE_TYPE, D.PONO, "
    "D.STYLE, D.RECEIPT_PLACE, D.FREIGHT_PC, D.EXTRA_NOTIFIES, D.DOCUMENTS, D.CARGO_RCVD_DATE, D.COMM_INV_NO, "
    "D.COMM_INV_DATE, D.FCR_NO, D.ORIGIN_VOY_NO, D.SHP_STAT_ONBOARD, D.SHP_STAT_STOW_COUNT, D.SHP_STAT_RCVD_SHP, "
    "D.BL_STATUS, D.CARRIAGE_VALUE, D.MOVEMENT, D.LCREDIT_NO, D.ARRIVAL_DATE, D.MUNIT, D.LAND_TR_FROM, "
    "D.LAND_TR_TO, D.MANIFEST_NO, D.FREIGHT_DESC, H.JOB_NO || '-' || ASCII_CHAR(D.SLNO + 64) AS JOB_NO_EX, "
    "LP.PORTNAME, DP.PORTNAME AS PORTNAME_1, TP.PORTNAME AS PORTNAME_2, "
    "CASE WHEN D.FREIGHT_PC = 'P' THEN 'PREPAID' ELSE 'COLLECT' END AS FREIGHT_STATUS, "
    "CASE D.BL_STATUS WHEN 1 THEN 'Original B/L Required' WHEN 2 THEN 'Express Release' WHEN 3 THEN 'Surrendered' "
    "ELSE '' END AS BL_STATUS_DESC, ");

// The loading and discharge ports (PORTNAME, PORTNAME_1) come from the header, the destination
// (PORTNAME_2) from the house, so only the last can differ between houses of one job. The text
// starts with the table name because the callers write FROM themselves.
const QString SeaJoins = QStringLiteral(
    "S_SEAHDR H LEFT JOIN S_SEADET D ON D.JOB_KEY = H.JOB_KEY "
    "LEFT JOIN S_PORT LP ON LP.PORTKEY = H.LOADING_PORTKEY "
    "LEFT JOIN S_PORT DP ON DP.PORTKEY = H.DISCHARGE_PORTKEY "
    "LEFT JOIN S_PORT TP ON TP.PORTKEY = D.DESTINATION_PORTKEY ");

// Expects SQL that names both :JOB_NO and :JOB_TYPE, as houseFilter does. The set is closed before
// its query changes, and the parameters are given values only after the query that names them is
// in place.
void openRows(ClientDataSet& rows, const QString& sql, const QString& jobNo, const QString& jobType)
{
    rows.Close();
    UseAccountsConnection(rows, sql);
    rows.SetReadOnly(true);
    rows.SetParam(QStringLiteral("JOB_NO"), jobNo);
    rows.SetParam(QStringLiteral("JOB_TYPE"), jobType);
    rows.Open();
}

// Turns a floating-point column of the current row into Money, so that the charge figures are
// worked out on money values and not on raw doubles.
Money money(ClientDataSet& ds, const char* name)
{
    return Money::fromDouble(ds.FieldByName(QLatin1String(name)).AsFloat());
}

// The order is tied to the values array in declareChargeFields, where the two are matched by
// index. A name added or moved here needs the same change there, and in the loop's count.
const char* const ChargeFields[] = {"SAMOUNT", "profit", "tax_amountb", "netamountb", "tax_amount", "netamount"};

// Gives a charges set its computed columns and the handler that fills them. It runs once per set:
// the family captured by the first call stays, so one set should not be shared between Misc
// charges and sea or air charges.
void declareChargeFields(ClientDataSet& charges, ChargeFamily family)
{
    // The last name in ChargeFields stands for them all; finding it means an earlier print has
    // already declared the fields.
    if (charges.FindField(QStringLiteral("netamount")))
        return;
    for (const char* name : ChargeFields)
        charges.AddCalcField(QLatin1String(name), FieldType::Float);
    // Runs for a charge row when its computed fields are needed and reads the stored rates and
    // amounts of that same row. TAX_PERCB and TAX_PERC are not columns of the charge table but
    // come from the joins in OpenCharges, so the query must keep those aliases.
    charges.OnCalcFields = [family](ClientDataSet& ds) {
        ChargeLine line;
        line.buyRate = money(ds, "BUYRATE");
        line.volWtNo = money(ds, "VOL_WT_NO");
        line.buyAmount = money(ds, "BUYAMOUNT");
        line.sellRate = money(ds, "SELLRATE");
        line.sellQty = money(ds, "SELL_QTY");
        line.sellAmount = money(ds, "SELLAMOUNT");
        // The rates are passed on as raw values, not as numbers, which leaves it to TaxRateOf to
        // deal with a tax code that found no row and so gives null.
        line.taxPercB = TaxRateOf(ds.FieldByName(QStringLiteral("TAX_PERCB")).Value());
        line.taxPerc = TaxRateOf(ds.FieldByName(QStringLiteral("TAX_PERC")).Value());
        const ChargeFigures f = ChargeFiguresOf(line, family);
        const Money values[] = {f.samount, f.profit, f.taxAmountB, f.netAmountB, f.taxAmount, f.netAmount};
        for (int i = 0; i < 6; ++i)
            ds.FieldByName(QLatin1String(ChargeFields[i])).SetValue(values[i].toDouble());
    };
}

} // namespace

// The numbers go into the SQL text because a single parameter cannot stand for a list. Being
// integers, they need no quoting. Order and duplicates do not matter, as IN only tests membership
// and the queries sort by SLNO.
QString HouseList(const QList<int>& hbls)
{
    QStringList numbers;
    for (int slno : hbls)
        numbers << QString::number(slno);
    // No house chosen matches no row.
    return numbers.isEmpty() ? QStringLiteral("(NULL)") : u'(' + numbers.join(u',') + u')';
}

void OpenSeaJobs(ClientDataSet& rows, const QString& jobNo, const QString& jobType, const QList<int>& hbls)
{
    // The order of the pieces is fixed: columns, then party columns with the sea tables put in for
    // %1, then the party joins, which refer to H and D from those tables, then the filter.
    openRows(rows, SeaColumns + partyColumns().arg(SeaJoins) + partyJoins("SMANCODE") + houseFilter(hbls),
             jobNo, jobType);
}

void OpenMasterBills(ClientDataSet& rows, const QString& jobNo, const QString& jobType, const QList<int>& hbls)
{
    // The agent is joined here by hand because partyJoins, which otherwise brings in alias A, is
    // not used. The added columns also complete the list that SeaColumns leaves open with a comma.
    openRows(rows,
             SeaColumns + QStringLiteral("H.BOOKING_NO, A.AGENTNAME, A.ADDRESS1 AS AGENTADDR1, A.ADDRESS2 AS AGENTADDR2 FROM ") +
                 SeaJoins + QStringLiteral("LEFT JOIN S_SHIPAGENT A ON A.AGENTKEY = H.AGENTKEY ") + houseFilter(hbls),
             jobNo, jobType);
}

void OpenMiscJobs(ClientDataSet& rows, const QString& jobNo, const QString& jobType, const QList<int>& hbls)
{
    // Ports are taken at both levels: PORTNAME and PORTNAME_1 are the header's loading and
    // discharge ports, PORTNAME_2 and PORTNAME_3 the house's own loading and destination ports.
    // The invoice-to name comes from ACMASTER, not PARTYMAS as in the sea and air rows, and no
    // other party details are read.
    openRows(rows,
             QStringLiteral(
                 "SELECT H.JOB_KEY, H.JOB_NO, H.JOB_DATE, H.JOB_TYPE, H.MBL_NO, H.SMANCODE, H.CURR_CODE, D.SLNO, "
                 "D.BL_NO, D.SHIPPER, D.CONSIGNEE, D.NOTIFY, D.DESC_GOODS, D.GROSS_WT, D.MEASUREMENT, D.NO_PACKAGES, "
                 "D.ARRIVAL_DATE, D.MUNIT, D.TRUCK_NO, D.DRIVER_NAME, D.MARKS_NO, "
                 "H.JOB_NO || '-' || ASCII_CHAR(D.SLNO + 64) AS JOB_NO_EX, LP.PORTNAME, DP.PORTNAME AS PORTNAME_1, "
                 "HL.PORTNAME AS PORTNAME_2, HD.PORTNAME AS PORTNAME_3, M.AC_NAME, SM.SALESMAN_NAME "
                 "FROM S_MISCHDR H LEFT JOIN S_MISCDET D ON D.JOB_KEY = H.JOB_KEY "
                 "LEFT JOIN S_PORT LP ON LP.PORTKEY = H.LOADING_PORTKEY "
                 "LEFT JOIN S_PORT DP ON DP.PORTKEY = H.DISCHARGE_PORTKEY "
                 "LEFT JOIN S_PORT HL ON HL.PORTKEY = D.LOADING_PORTKEY "
                 "LEFT JOIN S_PORT HD ON HD.PORTKEY = D.DESTINATION_PORTKEY "
                 "LEFT JOIN ACMASTER M ON M.AC_CODE = D.INVOICE_TO "
                 "LEFT JOIN SALESMAN SM ON SM.SALESMAN_CODE = H.SMANCODE ") +
                 houseFilter(hbls),
             jobNo, jobType);
}

void OpenAirJobs(ClientDataSet& rows, const QString& jobNo, const QString& jobType, const QList<int>& hbls)
{
    const QString columns = QStringLiteral(
        "SELECT H.JOB_KEY, H.JOB_NO, H.JOB_TYPE, H.SMAN_CODE, H.JOB_DATE, H.JOB_STATUS, H.MAWB_NO, H.FLIGHT_NO, "
        "H.FLIGHT_DATE, H.ROUTE, D.HAW_NO, D.CURR_CODE, D.SLNO, D.SHIPPER, D.CONSIGNEE, D.NOTIFY, D.ITEM_DESC, "
        "D.NO_OF_PACKAGES, D.CHARGABLE_WT, D.GROSS_WT, D.EXTRA_NOTIFIES, D.TOTAL_VOLUME, D.HANDLING_INFO, D.PO_NO, "
        "D.STYLE_NO, D.COMMERCIAL_INVNO, D.COMMERCIAL_INVAMT, D.FREIGHT_PC, D.LAND_TR_FROM, D.LAND_TR_TO, D.DO_NO, "
        "D.DO_DATE, H.JOB_NO || '-' || ASCII_CHAR(D.SLNO + 64) AS JOB_NO_EX, OP.PORTNAME AS ORGIN_PORT, "
        "DP.PORTNAME AS DEST_PORT, HP.PORTNAME AS DDEST_PORT, AL.AIRLINE, ");
    // Origin, destination and airline follow the header; only HP, shown as DDEST_PORT, follows the
    // house. OpenAirArrivals takes ports and airline from the house instead, so equal column names
    // in the two sets can hold different values.
    const QString joins = QStringLiteral(
        "S_AIRHDR H LEFT JOIN S_AIRDET D ON D.JOB_KEY = H.JOB_KEY "
        "LEFT JOIN S_AIRPORT OP ON OP.PORTKEY = H.ORIGIN_PORTKEY "
        "LEFT JOIN S_AIRPORT DP ON DP.PORTKEY = H.DEST_PORTKEY "
        "LEFT JOIN S_AIRPORT HP ON HP.PORTKEY = D.DEST_PORTKEY "
        "LEFT JOIN S_AIRLINE AL ON AL.FLIGHTKEY = H.FLIGHT_KEY ");
    openRows(rows, columns + partyColumns().arg(joins) + partyJoins("SMAN_CODE") + houseFilter(hbls), jobNo,
             jobType);
}

void OpenAirArrivals(ClientDataSet& rows, const QString& jobNo, const QString& jobType, const QList<int>& hbls,
                     bool headerFlight)
{
    // Both variants yield the columns FLIGHT_NO and FLIGHT_DATE, so a layout can use either. The
    // header's date is cast to DATE, which drops any time of day. Only the flight changes with the
    // flag: the airline and the ports are the house's in both cases.
    const QString flight = headerFlight ? QStringLiteral("H.FLIGHT_NO, CAST(H.FLIGHT_DATE AS DATE) AS FLIGHT_DATE, ")
                                        : QStringLiteral("D.FLIGHT_NO, D.FLIGHT_DATE, ");
    openRows(rows,
             QStringLiteral("SELECT H.JOB_KEY, H.JOB_NO, H.JOB_TYPE, H.JOB_DATE, H.JOB_STATUS, H.MAWB_NO, D.HAW_NO, "
                            "D.CURR_CODE, D.SLNO, D.SHIPPER, D.CONSIGNEE, D.NOTIFY, D.ITEM_DESC, D.NO_OF_PACKAGES, "
                            "D.CHARGABLE_WT, D.GROSS_WT, H.JOB_NO || '-' || ASCII_CHAR(D.SLNO + 64) AS JOB_NO_EX, ") +
                 flight +
                 QStringLiteral("OP.PORTNAME AS ORGIN_PORT, DP.PORTNAME AS DEST_PORT, AL.AIRLINE, SM.SALESMAN_NAME "
                                "FROM S_AIRHDR H LEFT JOIN S_AIRDET D ON D.JOB_KEY = H.JOB_KEY "
                                "LEFT JOIN S_AIRPORT OP ON OP.PORTKEY = D.ORIGIN_PORTKEY "
                                "LEFT JOIN S_AIRPORT DP ON DP.PORTKEY = D.DEST_PORTKEY "
                                "LEFT JOIN S_AIRLINE AL ON AL.FLIGHTKEY = D.FLIGHT_KEY "
                                "LEFT JOIN SALESMAN SM ON SM.SALESMAN_CODE = H.SMAN_CODE ") +
                 houseFilter(hbls),
             jobNo, jobType);
}

// Reads the charge table of the mode, whose name and key column are both built from one word: SEA
// gives S_SEACHARGES and SEACHARGE_KEY. With positiveSellingOnly, a charge whose SELLAMOUNT is
// null is left out as well as one at zero or below.
void OpenCharges(ClientDataSet& charges, Mode mode, const QVariant& jobKey, const QList<int>& hbls,
                 bool positiveSellingOnly)
{
    const QString table = mode == Mode::Sea ? QStringLiteral("SEA") : mode == Mode::Air ? QStringLiteral("AIR")
                                                                                         : QStringLiteral("MISC");
    charges.Close();
    // The computed fields are declared while the set is closed, so that they are there when the
    // rows are opened.
    declareChargeFields(charges, mode == Mode::Misc ? ChargeFamily::Misc : ChargeFamily::SeaAir);
    // TAX is joined twice because a charge holds two tax codes, each with its own rate. All three
    // texts go into a single arg call, which fills %1 in both places at once. Sorting by SLNO
    // first keeps the charges of a house together.
    UseAccountsConnection(charges,
                          QStringLiteral("SELECT C.*, G.CHARGENAME, TB.TAX_PERC AS TAX_PERCB, TS.TAX_PERC AS TAX_PERC "
                                         "FROM S_%1CHARGES C LEFT JOIN S_CHARGE G ON G.CHARGEKEY = C.CHARGEKEY "
                                         "LEFT JOIN TAX TB ON TB.TAX_CODE = C.TAX_CODEB "
                                         "LEFT JOIN TAX TS ON TS.TAX_CODE = C.TAX_CODE "
                                         "WHERE C.JOB_KEY = :JOB_KEY AND C.SLNO IN %2%3 ORDER BY C.SLNO, C.%1CHARGE_KEY")
                              .arg(table, HouseList(hbls),
                                   positiveSellingOnly ? QStringLiteral(" AND C.SELLAMOUNT > 0") : QString()));
    charges.SetReadOnly(true);
    // A null key is bound as 0, so the query always gets a number to compare with.
    charges.SetParam(QStringLiteral("JOB_KEY"), jobKey.isNull() ? QVariant(0) : jobKey);
    charges.Open();
}

// Adds up one field over the rows whose SLNO matches. With charges of 100 for house 1, 40 for
// house 2 and 25 for house 1, asking for house 1 gives 125. A house without charges gives the
// starting total.
Money HouseChargeTotal(const ClientDataSet& charges, int slno, const QString& field)
{
    // Read by row, so that a print walking the charges keeps its place.
    Money total;
    // Charges that were never opened, or are closed at the time, count as none.
    if (!charges.Active())
        return total;
    // The fields are looked up once before the loop, so only the values are read for each row.
    const platform::db::Field& house = charges.FieldByName(QStringLiteral("SLNO"));
    const platform::db::Field& amount = charges.FieldByName(field);
    for (int row = 0, rows = charges.RecordCount(); row < rows; ++row)
        if (charges.ValueAt(row, house).toInt() == slno)
            total += Money::fromDouble(charges.ValueAt(row, amount).toDouble());
    return total;
}

// The charges set is held by reference and must outlive the rows. It also has to be open by the
// time the totals are computed, or they come out as if there were no charges.
void DeclareHouseChargeTotal(ClientDataSet& rows, const ClientDataSet& charges, const QString& name,
                             const QString& chargeField)
{
    // Repeated prints reuse the set, so a field already declared keeps its handler and its charge
    // field.
    if (rows.FindField(name))
        return;
    rows.AddCalcField(name, FieldType::Float);
    // The handler is assigned, not added, and so takes the place of one set earlier on the same
    // rows.
    rows.OnCalcFields = [&charges, name, chargeField](ClientDataSet& ds) {
        const int slno = ds.FieldByName(QStringLiteral("SLNO")).AsInteger();
        ds.FieldByName(name).SetValue(HouseChargeTotal(charges, slno, chargeField).toDouble());
    };
}

void OpenContainers(ClientDataSet& containers, const QVariant& jobKey, const QList<int>& hbls)
{
    containers.Close();
    // Sorted by house and then by CONT_KEY, so the containers of a house stay together in a steady
    // order.
    UseAccountsConnection(containers, QStringLiteral("SELECT * FROM S_CONTAINER WHERE JOB_KEY = :JOB_KEY AND SLNO IN %1 "
                                                     "ORDER BY SLNO, CONT_KEY")
                                          .arg(HouseList(hbls)));
    containers.SetReadOnly(true);
    containers.SetParam(QStringLiteral("JOB_KEY"), jobKey.isNull() ? QVariant(0) : jobKey);
    containers.Open();
}

// Takes the deliveries of the whole job, with no choice of houses. The job type is matched along
// with the key, unlike for charges and containers.
void OpenDeliveries(ClientDataSet& deliveries, const QVariant& jobKey, const QVariant& jobType)
{
    deliveries.Close();
    UseAccountsConnection(deliveries, QStringLiteral("SELECT * FROM S_DELIVERY WHERE JOB_KEY = :JOB_KEY AND "
                                                     "JOB_TYPE = :JOB_TYPE ORDER BY SLNO"));
    deliveries.SetReadOnly(true);
    deliveries.SetParam(QStringLiteral("JOB_KEY"), jobKey.isNull() ? QVariant(0) : jobKey);
    deliveries.SetParam(QStringLiteral("JOB_TYPE"), jobType.toString());
    deliveries.Open();
}

} // namespace job_documents
