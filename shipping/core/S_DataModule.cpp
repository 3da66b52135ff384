/*
 * Configures the datasets behind the job screens and keeps them in step with the session's company
 * and year. The constructor gives the sets their queries and rules and then subscribes to session
 * events; SessionOpened takes over the year, dates and currency, closes sets of the session before
 * and loads the shipping setup. Within a job family the header's key selects the houses, and the
 * house selects its charges and containers. UseLookups has to run before department and airport
 * names can show.
 */
#include "shipping/core/S_DataModule.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SessionEvents.h"
#include "platform/db/Query.h"
#include "platform/ui/ReconcileErrorDialog.h"
#include "shipping/core/S_LkpDataModule.h"

#include <stdexcept>

using platform::db::ClientDataSet;
using platform::db::Field;
using platform::db::FieldType;

QString gvSP_SeaImpJobType, gvSP_SeaExpJobType, gvSP_AirImpJobType, gvSP_AirExpJobType, gvSP_MiscJobType;

namespace {

// The module that dmShipping hands out: the first one constructed, until it is destroyed. A
// further one does not replace it.
TdmShipping* instance = nullptr;

void readOnlyList(ClientDataSet& list, const QString& select)
{
    UseAccountsConnection(list, select);
    list.SetReadOnly(true);
}

// The sorting is appended, so lookup.sql must come without an ORDER BY of its own. The parameters
// are set after the new text they belong to, and the list is left open.
void accountList(ClientDataSet& list, const TdmAccounts::AccountLookup& lookup)
{
    list.Close();
    list.SetCommandText(lookup.sql + QStringLiteral(" order by ac_name "));
    for (auto it = lookup.params.cbegin(); it != lookup.params.cend(); ++it)
        list.SetParam(it.key(), it.value());
    list.Open();
}

} // namespace

TdmShipping::TdmShipping(QObject* parent) : QObject(parent)
{
    // DataModuleCreate: no clone pending, no carrier, no job screen open.
    IsClonedJob = false;
    dhl_api_active = false;
    for (QString* caption : {&gvSP_SeaImpCaption, &gvSP_SeaExpCaption, &gvSP_AirImpCaption, &gvSP_AirExpCaption,
                             &gvSP_MiscCaption})
        caption->clear();

    // Import and export read the same tables through separate sets. The nullptr given for the air
    // and miscellaneous families makes setUpFamily leave out the container query and rules.
    setUpFamily({JobFamily::SeaImport, &cdsSeaImpHdr, &cdsSeaImpDet, &cdsSeaImpCharges, &cdsSeaImpContainer},
                QStringLiteral("S_SEADET"), QStringLiteral("S_SEACHARGES"), QStringLiteral("SEACHARGE_KEY"));
    setUpFamily({JobFamily::SeaExport, &cdsSeaExpHdr, &cdsSeaExpDet, &cdsSeaExpCharges, &cdsSeaExpContainer},
                QStringLiteral("S_SEADET"), QStringLiteral("S_SEACHARGES"), QStringLiteral("SEACHARGE_KEY"));
    setUpFamily({JobFamily::AirImport, &cdsAirImpHdr, &cdsAirImpDet, &cdsAirImpCharges, nullptr},
                QStringLiteral("S_AIRDET"), QStringLiteral("S_AIRCHARGES"), QStringLiteral("AIRCHARGE_KEY"));
    setUpFamily({JobFamily::AirExport, &cdsAirExpHdr, &cdsAirExpDet, &cdsAirExpCharges, nullptr},
                QStringLiteral("S_AIRDET"), QStringLiteral("S_AIRCHARGES"), QStringLiteral("AIRCHARGE_KEY"));
    setUpFamily({JobFamily::Misc, &cdsMiscHdr, &cdsMiscDet, &cdsMiscCharges, nullptr}, QStringLiteral("S_MISCDET"),
                QStringLiteral("S_MISCCHARGES"), QStringLiteral("MISCCHARGE_KEY"));
    setUpAirExportRules();
    setUpAirTotals();
    setUpOtherSets();
    setUpSetupSets();
    setUpInvoiceHeader();
    setUpInvoiceLines();
    setUpVoucherWorkingSet();
    setUpMasterSets();
    setUpAWBStockSets();
    setUpCustomerSets();
    setUpChargeSets();
    setUpLetterQuoteSets();

    if (!instance)
        instance = this;
    // This comes last because the callback closes and reopens sets configured above. The lambda
    // holds this, so the key is kept for the destructor to end the subscription.
    sessionKey_ = SubscribeSession([this](const SessionValues& values) { SessionOpened(values); });
}

TdmShipping::~TdmShipping()
{
    UnsubscribeSession(sessionKey_);
    if (instance == this)
        instance = nullptr;
}

TdmShipping& dmShipping()
{
    if (!instance)
        throw std::logic_error("The shipping data module was not created");
    return *instance;
}

// The steps go from header to house to charges and containers, since a lower set names the one
// above as its master; the rules follow once the sets have their queries.
void TdmShipping::setUpFamily(JobFamilySets sets, const QString& houseTable, const QString& chargeTable,
                              const QString& chargeKey)
{
    // The enum value is the index, so families_ needs a place for each JobFamily value.
    families_[size_t(sets.family)] = sets;
    ClientDataSet& header = *sets.header;
    UseAccountsConnection(header, QStringLiteral("select * from %1 where JOB_KEY = :JOB_KEY").arg(HeaderTable(sets.family)));
    header.SetParam(QStringLiteral("JOB_KEY"), 0);
    header.SetIndexFieldNames(QStringLiteral("JOB_NO"));
    // The job screens show a job or make one; a rejected row is the user's to decide on.
    header.OnReconcileError = ui::ReconcileErrorDialogHandler();

    ClientDataSet& houses = *sets.houses;
    UseAccountsConnection(houses, QStringLiteral("select * from %1 where JOB_KEY = :JOB_KEY order by JOB_KEY, SLNO").arg(houseTable));
    houses.SetMasterSource(&header, QStringLiteral("JOB_KEY"));
    houses.SetIndexFieldNames(QStringLiteral("JOB_KEY;SLNO"));
    // The presence of a container set marks the sea families here. A weight of 12.5 shows as
    // 12.500; the stored value does not change.
    if (sets.containers)
        houses.AddField(QStringLiteral("GROSS_WT")).SetDisplayFormat(QStringLiteral("0.000"));

    ClientDataSet& charges = *sets.charges;
    UseAccountsConnection(charges, QStringLiteral("select * from %1 where JOB_KEY = :JOB_KEY and SLNO = :SLNO "
                                                  "order by JOB_KEY, SLNO, %2")
                                       .arg(chargeTable, chargeKey));
    // Both columns are needed: JOB_KEY alone would show the charges of the whole job under each
    // house.
    charges.SetMasterSource(&houses, QStringLiteral("JOB_KEY;SLNO"));
    charges.SetIndexFieldNames(QStringLiteral("JOB_KEY;SLNO;") + chargeKey);
    charges.AddField(chargeKey).SetRequired(true);
    if (sets.family == JobFamily::AirImport || sets.family == JobFamily::AirExport)
        charges.AddField(QStringLiteral("CHARGEKEY")).SetRequired(true);

    if (ClientDataSet* containers = sets.containers) {
        UseAccountsConnection(*containers, QStringLiteral("select * from S_CONTAINER where JOB_KEY = :JOB_KEY and SLNO = :SLNO "
                                                          "order by JOB_KEY, SLNO, CONT_KEY"));
        containers->SetMasterSource(&houses, QStringLiteral("JOB_KEY;SLNO"));
        containers->SetIndexFieldNames(QStringLiteral("JOB_KEY;SLNO;CONT_KEY"));
    }
    setUpHeaderRules(sets);
    setUpHouseRules(sets);
    setUpChargeRules(sets);
    if (sets.containers)
        setUpContainerRules(sets);
}

void TdmShipping::setUpOtherSets()
{
    // JOB_NO holds the last counter issued, so a series starting at 0 gives 1 at the first
    // reservation, written 000001. The year is read when the row is appended, so a change of year
    // is followed. JOB_TYPE is left to the appending code, as in AddSeries.
    const auto newSeriesRow = [this](ClientDataSet& ds) {
        ds.FieldByName(QStringLiteral("FIN_YR_CODE")).SetValue(finYrCode_);
        ds.FieldByName(QStringLiteral("JOB_NO")).SetValue(0);
        ds.FieldByName(QStringLiteral("PREFIX")).Clear();
        ds.FieldByName(QStringLiteral("SUFFIX")).Clear();
    };
    // WhereAll keeps a stale row from overwriting a newer counter. If a set read 12 and a
    // reservation has since raised it to 13, the update looks for a row with 12 and finds none.
    for (ClientDataSet* series : {&cdsJobNoS, &cdsJobNoS1}) {
        UseAccountsConnection(*series, QStringLiteral("select * from S_JOBNO where FIN_YR_CODE = :FIN_YR_CODE "
                                                      "order by JOB_TYPE, JOB_NO"));
        // The counter is part of the key: a row is found by all it held when read.
        series->SetUpdateMode(platform::db::UpdateMode::WhereAll);
        series->OnNewRecord = newSeriesRow;
    }

    UseAccountsConnection(cdsSetup, QStringLiteral("select * from S_SETUP"));
    UseAccountsConnection(cdsJobDept, QStringLiteral("select JOB_NO, JOB_DATE, JOB_DESCRIPTION, DEPTCODE, AC_CODE, "
                                                     "SALESMAN_CODE, STARTDATE, COMPLETIONDATE, STATUS from JOB_DEPT "
                                                     "where JOB_NO = :JOB_NO order by DEPTCODE, JOB_NO"));

    UseAccountsConnection(cdsJobCat, QStringLiteral("select * from S_JOBCATEGORY order by JOB_CATDESCRIPTION"));
    cdsJobCat.OnNewRecord = [](ClientDataSet& ds) {
        // The key is drawn when the record is appended, so it is known before the row reaches the
        // database; a cancelled record leaves a gap.
        ds.FieldByName(QStringLiteral("JOB_CATKEY")).SetValue(GetGenId(QStringLiteral("S_JOBCATKEY")));
    };
    cdsJobCat.OnReconcileError = ui::ReconcileErrorDialogHandler();
    readOnlyList(cdsJobCatL, QStringLiteral("select * from S_JOBCATEGORY order by JOB_CATDESCRIPTION"));

    UseAccountsConnection(cdsMilestone, QStringLiteral("select * from S_MILESTONE order by ID"));
    cdsMilestone.OnNewRecord = [](ClientDataSet& ds) {
        ds.FieldByName(QStringLiteral("ID")).SetValue(GetGenId(QStringLiteral("GEN_MILESTONE_ID")));
    };
    readOnlyList(cdsUOML, QStringLiteral("select * from S_UOM order by UOM_CODE"));

    // Until the first rebuild: the active accounts of the receivable and payable groups.
    const QString partyAccounts = QStringLiteral("select M.AC_CODE, M.AC_NAME from ACMASTER M "
                                                 "join ACLEVEL3 L on L.L3_CODE = M.PARENT_CODE "
                                                 "where M.ACTIVEACC = 1 and L.SUBGROUP_TYPE = :SUBGROUP_TYPE "
                                                 "order by M.AC_NAME");
    readOnlyList(cdsCustomerL, partyAccounts);
    cdsCustomerL.SetParam(QStringLiteral("SUBGROUP_TYPE"), QStringLiteral("R"));
    readOnlyList(cdsCreditorL, partyAccounts);
    cdsCreditorL.SetParam(QStringLiteral("SUBGROUP_TYPE"), QStringLiteral("P"));
}

void TdmShipping::UseLookups(TdmShippingLkp& lookups)
{
    lookups_ = &lookups;
    // These fields read from sets of the lookup module, which the constructor does not have, so
    // they are added here for the header of each family.
    for (const JobFamilySets& sets : families_)
        sets.header->AddLookupField(QStringLiteral("deptname"), FieldType::String, 50, QStringLiteral("DEPTCODE"),
                                    lookups.cdsDeptL, QStringLiteral("DEPTCODE"), QStringLiteral("DEPTNAME"));
    const std::pair<const char*, const char*> airports[] = {
        {"orgportcode", "ORIGIN_PORTKEY"}, {"destportcode", "DEST_PORTKEY"}, {"dest_portcode1", "DEST_PORTKEY1"}};
    for (const auto& [name, key] : airports)
        cdsAirExpHdr.AddLookupField(QLatin1String(name), FieldType::String, 10, QLatin1String(key),
                                    lookups.cdsAirportL2, QStringLiteral("PORTKEY"), QStringLiteral("PORTCODE"));
}

void TdmShipping::SessionOpened(const SessionValues& values)
{
    // The period comes first, since job numbering and the new-row rule of the series take the year
    // from here.
    finYrCode_ = values.period.finYrCode;
    trStDate_ = values.period.trStDate;
    trEnDate_ = values.period.trEnDate;
    baseCurrency_ = values.period.baseCurrency;
    workDate_ = values.workDate;
    // A change of year stays with the same user, so the one taken earlier is kept.
    if (!values.yearChanged)
        userId_ = values.userId;
    // Sets of the company or year before are not shown again.
    for (const JobFamilySets& sets : families_)
        sets.header->Close();
    for (ClientDataSet* set : {&cdsInvDet, &cdsInvHdr, &cdsSPTranDetTrans, &cdsSPTranHdrTrans})
        set->Close();
    if (ShippingInstalled()) {
        LoadShippingSetup();
        return;
    }
    // A company without the shipping package keeps nothing of one that had it.
    cdsSetup.Close();
    cdsUOML.Close();
    cdsPackageL.Close();
    // With 0, job numbers come from the series, and the setting of the previous company does not
    // carry over.
    gvSP_ManualJobNo = 0;
    gvSP_AWBstock = 0;
}

void TdmShipping::LoadShippingSetup()
{
    ReopenDataSet(cdsSetup);
    gvCosPosting = cdsSetup.FieldByName(QStringLiteral("COS_POSTING")).AsString().trimmed() == QLatin1String("Y");
    // A value other than 0 makes NewJobNo give the department without a number.
    gvSP_ManualJobNo = short(cdsSetup.FieldByName(QStringLiteral("MANUAL_JOB_NO")).AsInteger());
    gvSP_AWBstock = short(cdsSetup.FieldByName(QStringLiteral("AIRWAYBILL_STOCK")).AsInteger());
    ReopenDataSet(cdsUOML);
    ReopenDataSet(cdsPackageL);
}

// The last argument, 1 here and 2 in OpenCreditorL, tells the two lists apart. The result replaces
// the select given in setUpOtherSets.
void TdmShipping::OpenCustomerL()
{
    accountList(cdsCustomerL, dmAccounts().OpenCodeFilterAC(QStringLiteral("H"), 1));
}

void TdmShipping::OpenCreditorL()
{
    accountList(cdsCreditorL, dmAccounts().OpenCodeFilterAC(QStringLiteral("H"), 2));
}

// One row in QUORIX with PROGCODE SP is enough. The query runs at each call, so the answer follows
// the company connected.
bool TdmShipping::ShippingInstalled()
{
    return platform::db::selectValue(AccountsConnection(),
                                     QStringLiteral("SELECT COUNT(*) FROM QUORIX WHERE PROGCODE = ?"),
                                     {QStringLiteral("SP")})
               .toInt() > 0;
}

// The return after the switch serves Misc and also gives a result for a value outside the enum.
// Sea and air each keep imports and exports in one table.
QString TdmShipping::HeaderTable(JobFamily family)
{
    switch (family) {
    case JobFamily::SeaImport:
    case JobFamily::SeaExport:
        return QStringLiteral("S_SEAHDR");
    case JobFamily::AirImport:
    case JobFamily::AirExport:
        return QStringLiteral("S_AIRHDR");
    case JobFamily::Misc:
        break;
    }
    return QStringLiteral("S_MISCHDR");
}

// The result refers to the global itself, so a caller that keeps the reference sees a job type
// assigned later.
const QString& TdmShipping::familyJobType(JobFamily family) const
{
    switch (family) {
    case JobFamily::SeaImport:
        return gvSP_SeaImpJobType;
    case JobFamily::SeaExport:
        return gvSP_SeaExpJobType;
    case JobFamily::AirImport:
        return gvSP_AirImpJobType;
    case JobFamily::AirExport:
        return gvSP_AirExpJobType;
    case JobFamily::Misc:
        break;
    }
    return gvSP_MiscJobType;
}
