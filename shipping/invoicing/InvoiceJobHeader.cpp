// The job and house of a shipping document: the kinds of job, the already-invoiced question, the
// header loaders per kind, the house picked in the house search and the searches' lists.
#include "shipping/invoicing/InvoiceJobLines.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlStatements.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"

#include <QSqlQuery>
#include <QSqlRecord>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

const InvoiceJobTables seaTables{"S_SEAHDR", "S_SEADET", "S_SEACHARGES", "SEACHARGE_KEY"};
const InvoiceJobTables airTables{"S_AIRHDR", "S_AIRDET", "S_AIRCHARGES", "AIRCHARGE_KEY"};
const InvoiceJobTables miscTables{"S_MISCHDR", "S_MISCDET", "S_MISCCHARGES", "MISCCHARGE_KEY"};
const InvoiceJobTables linerTables{"S_LINERHDR", "S_LINERDET", "S_LINERCHARGES", "LINERCHARGE_KEY"};

// Compares exactly, with upper and lower case distinct, so callers pass a trimmed type.
bool isOneOf(const QString& jobType, std::initializer_list<const char*> types)
{
    for (const char* type : types)
        if (jobType == QLatin1String(type))
            return true;
    return false;
}

// A column the row does not have reads as empty, the same as a null one.
QString text(const QSqlRecord& row, const char* column)
{
    return row.value(QLatin1String(column)).toString().trimmed();
}

// The columns of the job views a loader copies into the header; null: the field stays.
struct HeaderColumns
{
    const char* masterNo;
    const char* houseNo;
    const char* chargeableWt;
    const char* packages;
    const char* totalVol;
    const char* commInvNo;
    const char* salesman;
};

// Gives null for the kinds that loadFromView does not serve, Liner and None. The structures are
// static, so the pointers stay valid.
const HeaderColumns* columnsOf(InvoiceJobKind kind)
{
    // Sea and misc jobs take their gross weight as the chargeable weight as well; only air jobs
    // have a column of their own for it.
    static const HeaderColumns sea{"MASTER_BL_NO", "BL_NO", "GROSS_WT", "NO_PACKAGES", "TOTAL_VOL", "COMM_INV_NO", "SMANCODE"};
    static const HeaderColumns air{"MAWB_NO", "HAWB_NO", "CHARGEABLE_WT", "NO_OF_PACKAGES", nullptr, "COMMERCIAL_INVNO", "SMAN_CODE"};
    static const HeaderColumns misc{"MBL_NO", "BL_NO", "GROSS_WT", "NO_PACKAGES", "TOTAL_VOL", nullptr, "SMANCODE"};
    switch (kind) {
    case InvoiceJobKind::Sea: return &sea;
    case InvoiceJobKind::Air: return &air;
    case InvoiceJobKind::Misc: return &misc;
    default: return nullptr;
    }
}

QString portCode(ClientDataSet& ports, const QVariant& key)
{
    // Null and 0 both mean that no port was chosen. The empty answer tells TakeHouse to leave the
    // header's code as it is.
    if (key.isNull() || key.toInt() == 0)
        return {};
    TdmAccounts::OpenWhenClosed(ports);
    return ports.Lookup(QStringLiteral("PORTKEY"), {key.toInt()}, QStringLiteral("PORTCODE")).toString().trimmed();
}

} // namespace

// Decides by the exact code, not by its first letter: LA counts as Misc, while LI and LE are
// Liner. An empty or unlisted type gives None, for which the loaders and searches do nothing.
InvoiceJobKind InvoiceJobKindOf(const QString& jobType)
{
    const QString type = jobType.trimmed();
    if (isOneOf(type, {"SI", "SE", "SF", "SL", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"}))
        return InvoiceJobKind::Sea;
    if (isOneOf(type, {"AI", "AE", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"}))
        return InvoiceJobKind::Air;
    if (isOneOf(type, {"MI", "LA", "M1", "M2", "M3", "M4"}))
        return InvoiceJobKind::Misc;
    if (isOneOf(type, {"LI", "LE"}))
        return InvoiceJobKind::Liner;
    return InvoiceJobKind::None;
}

// Null for None, so callers whose kind may be None test the result before using it. The others
// point to constants of this file and are not to be freed.
const InvoiceJobTables* InvoiceJobTablesOf(InvoiceJobKind kind)
{
    switch (kind) {
    case InvoiceJobKind::Sea: return &seaTables;
    case InvoiceJobKind::Air: return &airTables;
    case InvoiceJobKind::Misc: return &miscTables;
    case InvoiceJobKind::Liner: return &linerTables;
    case InvoiceJobKind::None: break;
    }
    return nullptr;
}

// Names the column of cdsSetup that holds the sales account to use when the job type has none of
// its own. An empty result means there is no such column, as for Liner types, which are sorted out
// before the family is asked for.
QString FallbackSalesAccountColumn(const QString& jobType)
{
    if (InvoiceJobKindOf(jobType) == InvoiceJobKind::Liner)
        return {};
    const std::optional<JobFamily> family = TdmShipping::FamilyOfJobType(jobType.trimmed());
    if (!family)
        return {};
    switch (*family) {
    case JobFamily::SeaImport: return QStringLiteral("SI_AC_CODE");
    case JobFamily::SeaExport: return QStringLiteral("SE_AC_CODE");
    case JobFamily::AirImport: return QStringLiteral("AI_AC_CODE");
    case JobFamily::AirExport: return QStringLiteral("AE_AC_CODE");
    case JobFamily::Misc: return QStringLiteral("MI_AC_CODE");
    }
    return {};
}

// Keeps a reference, so the data module must be there whenever a method is called.
TInvoiceJobLines::TInvoiceJobLines(TdmShipping& shipping) : shipping_(shipping) {}

ClientDataSet& TInvoiceJobLines::header() const
{
    return shipping_.cdsInvHdr;
}

ClientDataSet& TInvoiceJobLines::lines() const
{
    return shipping_.cdsInvDet;
}

// A closed header reads as an empty type. Kind then becomes None, which lets callers ask without
// checking the set first.
QString TInvoiceJobLines::jobType() const
{
    return header().Active() ? header().FieldByName(QStringLiteral("JOB_TYPE")).AsString().trimmed() : QString();
}

// Worked out anew at each call, so it follows JOB_TYPE as soon as that changes.
InvoiceJobKind TInvoiceJobLines::Kind() const
{
    return InvoiceJobKindOf(jobType());
}

// Every method that writes header fields for a job calls this first. A header being inserted stays
// in Insert, which JobTypeChanged relies on to recognise a new document.
void TInvoiceJobLines::editHeader()
{
    const DataSetState state = header().State();
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        header().Edit();
}

// True means go on: either no other document has this job and house, or the user accepted it.
// Another house of the same job does not count. When there are several such documents, the one
// with the lowest INV_KEY is named in the question.
bool TInvoiceJobLines::ConfirmJobNotInvoiced(const QString& jobNo, int houseKey)
{
    // Every other document counts, whatever its code: the shown one is told apart by its key,
    // since documents of different codes share voucher numbers.
    const int shown = header().FieldByName(QStringLiteral("INV_KEY")).AsInteger();
    QSqlQuery other = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("SELECT FIRST 1 VOUCHER_NO, VOUCHER_DATE FROM S_INVHDR WHERE JOB_NO = ? AND HOUSE_KEY = ? "
                       "AND INV_KEY <> ? ORDER BY INV_KEY"),
        {jobNo, houseKey, shown});
    if (!other.next())
        return true;
    const QString question = QStringLiteral("This Job is already invoiced!\nInvoice No: %1  Dated: %2\n Do you want to continue?")
                                 .arg(other.value(0).toString(),
                                      other.value(1).toDate().toString(platform::db::DateDisplayFormat()));
    return ui::MessageDlg(question, ui::MsgType::Information, ui::MsgButton::Yes | ui::MsgButton::No) == ui::MsgButton::Yes;
}

void TInvoiceJobLines::LoadJobHeader(int jobKey, int houseKey)
{
    switch (Kind()) {
    case InvoiceJobKind::Sea: LoadSeaJobHeader(jobKey, houseKey); break;
    case InvoiceJobKind::Air: LoadAirJobHeader(jobKey, houseKey); break;
    case InvoiceJobKind::Misc: LoadMiscJobHeader(jobKey, houseKey); break;
    case InvoiceJobKind::Liner: LoadLinerJobHeader(jobKey, houseKey); break;
    case InvoiceJobKind::None: break;
    }
}

// The one loader that passes on whether the user refused; the air and misc loaders below answer
// true even then, though the header stays unfilled.
bool TInvoiceJobLines::LoadSeaJobHeader(int jobKey, int houseKey)
{
    return loadFromView("VI_S_SEAJOBS", "BL_KEY", jobKey, houseKey);
}

bool TInvoiceJobLines::LoadAirJobHeader(int jobKey, int houseKey)
{
    loadFromView("VI_S_AIRJOBS", "HAWB_KEY", jobKey, houseKey);
    return true;
}

bool TInvoiceJobLines::LoadMiscJobHeader(int jobKey, int houseKey)
{
    loadFromView("VI_S_MISCJOBS", "SLNO", jobKey, houseKey);
    return true;
}

// Returns false only when the user refuses an already invoiced job. A kind without columns or a
// job without rows gives true and changes nothing. The kind comes from the header's JOB_TYPE, so
// that must be set before the call and must fit the view.
bool TInvoiceJobLines::loadFromView(const char* view, const char* houseColumn, int jobKey, int houseKey)
{
    const HeaderColumns* columns = columnsOf(Kind());
    if (!columns)
        return true;
    // The job's row of that house; the job's first row when the house is not found (a job
    // without houses has one row with no house).
    QSqlQuery rows = platform::db::execute(
        AccountsConnection(), QStringLiteral("SELECT * FROM %1 WHERE JOB_TYPE = ? AND JOB_KEY = ?").arg(QLatin1String(view)),
        {jobType(), jobKey});
    QSqlRecord row;
    // With houses 1, 2 and 3, a houseKey of 2 replaces the remembered first row and stops there. A
    // houseKey of 9 runs to the end and leaves the row of the first house read.
    while (rows.next()) {
        if (row.isEmpty())
            row = rows.record();
        // A null house converts to 0, so without the null test it would pass for a house numbered
        // 0.
        if (rows.value(QLatin1String(houseColumn)).toInt() == houseKey && !rows.value(QLatin1String(houseColumn)).isNull()) {
            row = rows.record();
            break;
        }
    }
    if (row.isEmpty())
        return true;
    // Asked before editHeader, so a refusal leaves the document untouched. The number comes from
    // the row, because the header still holds the previous job.
    if (!ConfirmJobNotInvoiced(text(row, "JOB_NO"), houseKey))
        return false;
    editHeader();
    ClientDataSet& h = header();
    // A null column name skips the field. A named column that is null in the row is still written,
    // which removes the value of a job taken before.
    const auto set = [&h, &row](const char* field, const char* column) {
        if (column)
            h.FieldByName(QLatin1String(field)).SetValue(row.value(QLatin1String(column)));
    };
    set("JOB_KEY", "JOB_KEY");
    set("JOB_NO", "JOB_NO");
    set("JOB_DATE", "JOB_DATE");
    // The house asked for, not the one in the row. For a job without houses this is 0 and not
    // null, so LoadChargesFromJob accepts it.
    h.FieldByName(QStringLiteral("HOUSE_KEY")).SetValue(houseKey);
    set("ORIGIN_CODE", "ORIGIN_CODE");
    set("DEST_CODE", "DEST_CODE");
    set("MASTER_NO", columns->masterNo);
    set("HOUSE_NO", columns->houseNo);
    set("GROSS_WT", "GROSS_WT");
    set("CHARGEABLE_WT", columns->chargeableWt);
    set("NO_OF_PACKAGE", columns->packages);
    set("TOTAL_VOL", columns->totalVol);
    set("COMM_INV_NO", columns->commInvNo);
    set("SMANCODE", columns->salesman);
    // A job without a currency leaves the document's own.
    if (!text(row, "CURR_CODE").isEmpty())
        set("CURR_CODE", "CURR_CODE");
    setSalesAccount(true);
    return true;
}

// Takes the account set for the job type in the active financial year and, if that is empty and
// the caller allows it, the one from the setup. The result is written even when empty, so the
// account of an earlier job does not stay. The header must already be in Edit or Insert.
void TInvoiceJobLines::setSalesAccount(bool withFallback)
{
    const QString type = jobType();
    QString account = shipping_.GetSalesAccount(type, dmAccounts().AC_ActiveFinYrCode()).trimmed();
    const QString fallback = withFallback ? FallbackSalesAccountColumn(type) : QString();
    if (account.isEmpty() && !fallback.isEmpty() && shipping_.cdsSetup.Active())
        account = shipping_.cdsSetup.FieldByName(fallback).AsString().trimmed();
    header().FieldByName(QStringLiteral("SALESAC_CODE")).SetValue(account);
}

// Liner jobs have no view here, so the fields come from the tables directly. The already-invoiced
// question is not asked at this point; LoadFromJob asks it before the charges are loaded.
void TInvoiceJobLines::LoadLinerJobHeader(int jobKey, int houseKey)
{
    QSqlQuery job = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("SELECT H.JOB_NO, H.JOB_DATE, D.BL_NO FROM S_LINERHDR H LEFT JOIN S_LINERDET D "
                       "ON D.JOB_KEY = H.JOB_KEY AND D.SLNO = ? WHERE H.JOB_KEY = ?"),
        {houseKey, jobKey});
    if (!job.next())
        return;
    editHeader();
    ClientDataSet& h = header();
    h.FieldByName(QStringLiteral("JOB_KEY")).SetValue(jobKey);
    h.FieldByName(QStringLiteral("JOB_NO")).SetValue(job.value(0));
    h.FieldByName(QStringLiteral("HOUSE_KEY")).SetValue(houseKey);
    h.FieldByName(QStringLiteral("JOB_DATE")).SetValue(job.value(1));
    setSalesAccount(false);
    h.FieldByName(QStringLiteral("HOUSE_NO")).SetValue(job.value(2));
}

// Reads the house table of the current kind, so the job must be of the header's JOB_TYPE. Gives 0
// when the job has no houses.
int TInvoiceJobLines::FirstHouseOf(int jobKey)
{
    const InvoiceJobTables* tables = InvoiceJobTablesOf(Kind());
    if (!tables)
        return 0;
    QVariant house;
    GetSingleValue(QStringLiteral("select first 1 slno from %1 where job_key = :JOB_KEY order by slno").arg(QLatin1String(tables->houses)),
                   QStringLiteral("SLNO"), house, {{QStringLiteral("JOB_KEY"), jobKey}});
    return house.isNull() ? 0 : house.toInt();
}

// Copies the current row of the house search into the header, so the caller must have placed the
// set on the picked house. JOB_KEY and JOB_NO are not touched: the house has to belong to the job
// already in the header.
void TInvoiceJobLines::TakeHouse(const ClientDataSet& house)
{
    const InvoiceJobKind kind = Kind();
    if (kind == InvoiceJobKind::None)
        return;
    editHeader();
    ClientDataSet& h = header();
    // The columns differ per kind, so a missing one gives a null value instead of an error; set
    // then writes that null.
    const auto value = [&house](const char* column) {
        const platform::db::Field* f = house.FindField(QLatin1String(column));
        return f ? f->Value() : QVariant();
    };
    const auto set = [&h, &value](const char* field, const char* column) { h.FieldByName(QLatin1String(field)).SetValue(value(column)); };
    const QString invoiceTo = value("INVOICE_TO").toString().trimmed();
    const bool invoice = h.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger() == 1;
    // A house that names no party keeps the account already there. Misc jobs change it only for
    // TRAN_CODE 1: with TRAN_CODE 2 a misc house leaves AC_CODE alone, while a sea house still
    // sets it.
    if (!invoiceTo.isEmpty() && (kind != InvoiceJobKind::Misc || invoice))
        h.FieldByName(QStringLiteral("AC_CODE")).SetValue(invoiceTo);
    set("HOUSE_KEY", "SLNO");
    set("HOUSE_NO", kind == InvoiceJobKind::Air ? "HAW_NO" : "BL_NO");
    // These names hold for misc and liner houses. The cases below replace them where the search's
    // SELECT list uses others, so both places must be changed together.
    const char* origin = "LOADING_PORTKEY";
    const char* destination = "DESTINATION_PORTKEY";
    TdmShippingLkp& lookups = dmShippingLkp();
    ClientDataSet* ports = &lookups.cdsPortL2;
    switch (kind) {
    case InvoiceJobKind::Sea:
        set("NO_OF_PACKAGE", "NO_PACKAGES");
        set("GROSS_WT", "GROSS_WT");
        set("TOTAL_VOL", "VOLUME");
        destination = "DISCHARGE_PORTKEY";
        break;
    case InvoiceJobKind::Air:
        set("NO_OF_PACKAGE", "NO_OF_PACKAGES");
        set("TOTAL_VOL", "TOTAL_VOLUME");
        set("GROSS_WT", "GROSS_WT");
        set("CHARGEABLE_WT", "CHARGABLE_WT");
        origin = "ORIGIN_PORTKEY";
        destination = "DEST_PORTKEY";
        // Air port keys belong to the airport table; looked up among the sea ports they could
        // match an unrelated port.
        ports = &lookups.cdsAirportL2;
        break;
    case InvoiceJobKind::Misc:
        set("NO_OF_PACKAGE", "NO_PACKAGES");
        set("TOTAL_VOL", "MEASUREMENT");
        set("GROSS_WT", "GROSS_WT");
        break;
    // The liner search delivers no weights or packages, so only the house, the account and the
    // ports are taken.
    case InvoiceJobKind::Liner:
    case InvoiceJobKind::None:
        break;
    }
    // Runs after the switch, when the columns and the port list are settled. A port without a code
    // leaves what the job's loader wrote.
    for (const auto& [field, column] : {std::pair{"ORIGIN_CODE", origin}, std::pair{"DEST_CODE", destination}}) {
        const QString code = portCode(*ports, value(column));
        if (!code.isEmpty())
            h.FieldByName(QLatin1String(field)).SetValue(code);
    }
}

void TInvoiceJobLines::JobTypeChanged()
{
    // Only a document still being inserted is emptied; an existing one keeps its job when the type
    // is changed.
    if (!header().Active() || header().State() != DataSetState::Insert)
        return;
    for (const char* field : {"JOB_KEY", "JOB_NO", "HOUSE_KEY", "JOB_DATE", "ORIGIN_CODE", "DEST_CODE", "MASTER_NO",
                              "HOUSE_NO", "GROSS_WT", "NO_OF_PACKAGE", "TOTAL_VOL"})
        header().FieldByName(QLatin1String(field)).Clear();
}

// The text for the job search; the caller binds JOB_TYPE and takes Job_Key as the result, so both
// names must stay. Only jobs with status O are listed. An empty text means that the type has no
// search, and the caller then stops without a message.
QString TInvoiceJobLines::JobSearchSql() const
{
    switch (Kind()) {
    case InvoiceJobKind::Sea:
        return QStringLiteral(
            "select h.job_no, c.job_catdescription as job_category, h.job_date, h.master_bl_no, h.vessel_name, "
            "h.voyage_no, lp.portname as loading_port, dp.portname as discharge_port, h.date_of_sail, h.booking_no, "
            "h.user_id, h.job_key from s_seahdr h left join s_jobcategory c on c.job_catkey = h.job_catkey "
            "left join s_port lp on lp.portkey = h.loading_portkey left join s_port dp on dp.portkey = h.discharge_portkey "
            "where h.job_status = 'O' and h.job_type = :JOB_TYPE");
    case InvoiceJobKind::Air:
        return QStringLiteral(
            "select h.job_no, h.job_type, c.job_catdescription as job_category, h.job_date, h.mawb_no, h.route, "
            "op.portname as loading_port, dp.portname as discharge_port, h.flight_no, h.flight_date, h.user_id, "
            "h.job_key from s_airhdr h left join s_jobcategory c on c.job_catkey = h.job_catkey "
            "left join s_airport op on op.portkey = h.origin_portkey left join s_airport dp on dp.portkey = h.dest_portkey "
            "where h.job_status = 'O' and h.job_type = :JOB_TYPE");
    case InvoiceJobKind::Misc:
    case InvoiceJobKind::Liner:
        return QStringLiteral(
                   "select h.job_no, c.job_catdescription as job_category, h.job_date, %1h.user_id, h.job_key from %2 h "
                   "left join s_jobcategory c on c.job_catkey = h.job_catkey "
                   "where h.job_status = 'O' and h.job_type = :JOB_TYPE")
            .arg(Kind() == InvoiceJobKind::Misc ? QStringLiteral("h.booking_no, ") : QString(),
                 QLatin1String(InvoiceJobTablesOf(Kind())->header));
    case InvoiceJobKind::None:
        break;
    }
    return {};
}

QString TInvoiceJobLines::HouseSearchSql() const
{
    // The shared end of every house search. Its %1 takes the kind's own columns together with the
    // FROM clause, which must call the house table d, because the joins and the condition refer to
    // it by that name.
    const QString parties = QStringLiteral(
        "sh.custname as shipper, co.custname as consignee, %1 "
        "left join s_shipcustomer sh on sh.shipcustkey = d.shipper_key "
        "left join s_shipcustomer co on co.shipcustkey = d.cons_key where d.job_key = :JOB_KEY order by d.slno");
    switch (Kind()) {
    case InvoiceJobKind::Sea:
        // For these two types the house search stays closed: btnHnoClick gets an empty text and
        // returns.
        if (isOneOf(jobType(), {"S7", "S8"}))
            return {};
        // A house's own port goes before the job's, and 0 counts as none: a house with 0 under a
        // job with port 12 gives 12, a house with 7 gives 7. The aliases volume and
        // discharge_portkey are the names TakeHouse reads.
        return QStringLiteral("select d.job_key, d.slno, d.bl_no, ") +
               parties.arg(QStringLiteral(
                   "d.no_packages, d.measurement as volume, d.gross_wt, d.invoice_to, "
                   "coalesce(nullif(d.loading_portkey, 0), h.loading_portkey) as loading_portkey, "
                   "coalesce(nullif(d.destination_portkey, 0), h.discharge_portkey) as discharge_portkey, "
                   "d.comm_inv_no as billofentry from s_seadet d join s_seahdr h on h.job_key = d.job_key"));
    case InvoiceJobKind::Air:
        return QStringLiteral("select d.job_key, d.slno, d.haw_no, ") +
               parties.arg(QStringLiteral(
                   "d.no_of_packages, d.invoice_to, d.total_volume, d.gross_wt, d.chargable_wt, d.origin_portkey, "
                   "d.dest_portkey, d.commercial_invno as billofentry from s_airdet d"));
    case InvoiceJobKind::Misc:
        return QStringLiteral("select d.job_key, d.slno, d.bl_no, ") +
               parties.arg(QStringLiteral("d.no_packages, d.invoice_to, d.measurement, d.gross_wt, d.loading_portkey, "
                                          "d.destination_portkey from s_miscdet d"));
    case InvoiceJobKind::Liner:
        // The discharge port is renamed to destination_portkey, so that TakeHouse finds it under
        // its default name.
        return QStringLiteral("select d.job_key, d.slno, d.bl_no, ") +
               parties.arg(QStringLiteral("d.invoice_to, d.loading_portkey, d.discharge_portkey as destination_portkey "
                                          "from s_linerdet d"));
    case InvoiceJobKind::None:
        break;
    }
    return {};
}
