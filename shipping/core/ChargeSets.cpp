// The charge master and the customer rate cards of each charge: their sets, the defaults of a
// new charge and of a new rate, the save, and the job types that name the charge screen's boxes.
#include "shipping/core/S_DataModule.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "platform/db/Query.h"
#include "shipping/core/S_LkpDataModule.h"

#include <QSqlQuery>

using platform::db::ClientDataSet;

namespace {

QString inList(const QStringList& values)
{
    // Gives one placeholder for each value, so three job types become "?, ?, ?". An empty list
    // leaves nothing between the brackets of the IN clause, so callers pass at least one value.
    return QStringList(values.size(), QStringLiteral("?")).join(QStringLiteral(", "));
}

QVariantList params(const QStringList& values)
{
    // Keeps the order of the list, so that each value meets its placeholder from inList.
    QVariantList list;
    for (const QString& value : values)
        list << value;
    return list;
}

} // namespace

void TdmShipping::setUpChargeSets()
{
    UseAccountsConnection(cdsCharge, QStringLiteral("select * from S_CHARGE order by CHARGENAME"));
    cdsCharge.SetUpdateTable(QStringLiteral("S_CHARGE"));
    cdsCharge.SetKeyFields(QStringLiteral("CHARGEKEY"));
    cdsCharge.SetIndexFieldNames(QStringLiteral("CHARGENAME"));
    cdsCharge.AddField(QStringLiteral("CHARGENAME")).SetDisplayLabel(QStringLiteral("Charge Name"));
    cdsCharge.AddField(QStringLiteral("SALES_ACCODE")).SetDisplayLabel(QStringLiteral("Sales A/c Code"));
    // The job-family tags show as the charge screen shows their boxes.
    cdsCharge.AddField(QStringLiteral("CHARGEKEY")).SetVisible(false);
    // The key is drawn when the record is created, not when it is saved, so that rates added to a
    // new charge already have a CHARGEKEY to refer to.
    cdsCharge.OnNewRecord = [this](ClientDataSet& ds) {
        ds.FieldByName(QStringLiteral("CHARGEKEY")).SetValue(GetGenId(QStringLiteral("S_CHARGEKEY")));
        for (const char* tag : {"SITAG", "SETAG", "AITAG", "AETAG", "LATAG", "MITAG"})
            ds.FieldByName(QLatin1String(tag)).SetValue(QStringLiteral("N"));
        // The cost-of-sales account is only a starting value from the first setup row; it can be
        // changed on the charge afterwards.
        const QVariant cosAccount = platform::db::selectValue(
            ds.Connection(), QStringLiteral("select first 1 COS_AC_CODE from S_SETUP"));
        ds.FieldByName(QStringLiteral("COS_ACCODE")).SetValue(cosAccount);
        ds.FieldByName(QStringLiteral("AUTOLOAD")).SetValue(QStringLiteral("N"));
        ds.FieldByName(QStringLiteral("ISACTIVE")).SetValue(1);
    };

    UseAccountsConnection(cdsCustRate, QStringLiteral("select * from S_CUSTRATE where CHARGEKEY = :CHARGEKEY "
                                                      "order by AC_CODE, ORIGIN_PORTKEY, DEST_PORTKEY, COMMKEY"));
    cdsCustRate.SetUpdateTable(QStringLiteral("S_CUSTRATE"));
    cdsCustRate.SetKeyFields(QStringLiteral("CHARGEKEY;ORIGIN_PORTKEY;DEST_PORTKEY;COMMKEY;AC_CODE"));
    // The current charge supplies :CHARGEKEY, so this set holds the rates of one charge at a time.
    cdsCustRate.SetMasterSource(&cdsCharge, QStringLiteral("CHARGEKEY"));
    // A new rate starts on the route and commodity of the rate it is added after.
    cdsCustRate.BeforeInsert = [this](ClientDataSet& ds) {
        // With no current row to copy from, the three route and commodity members keep the values
        // they last held, and the new rate takes those.
        if (ds.IsEmpty() || ds.Eof())
            return;
        // Read before the insert, while the cursor is still on the old row; in OnNewRecord the
        // current row is already the new, blank one.
        OriginPortKey = ds.FieldByName(QStringLiteral("ORIGIN_PORTKEY")).AsInteger();
        DestPortKey = ds.FieldByName(QStringLiteral("DEST_PORTKEY")).AsInteger();
        CommKey = ds.FieldByName(QStringLiteral("COMMKEY")).AsInteger();
    };
    cdsCustRate.OnNewRecord = [this](ClientDataSet& ds) {
        ds.FieldByName(QStringLiteral("CHARGEKEY")).SetValue(cdsCharge.FieldByName(QStringLiteral("CHARGEKEY")).Value());
        ds.FieldByName(QStringLiteral("ORIGIN_PORTKEY")).SetValue(OriginPortKey);
        ds.FieldByName(QStringLiteral("DEST_PORTKEY")).SetValue(DestPortKey);
        ds.FieldByName(QStringLiteral("COMMKEY")).SetValue(CommKey);
    };
    for (ClientDataSet* set : {&cdsCharge, &cdsCustRate})
        dmAccounts().KeepReconcileErrors(*set);
}

void TdmShipping::SaveCharge()
{
    // A row still being edited is posted first so that its values are among the changes saved, the
    // charge before its rates.
    for (ClientDataSet* set : {&cdsCharge, &cdsCustRate})
        if (set->State() == platform::db::DataSetState::Edit || set->State() == platform::db::DataSetState::Insert)
            set->Post();
    // The charge lookup is handed over only when the lookup module exists and the set is open;
    // otherwise the list stays empty.
    std::vector<ClientDataSet*> lookups;
    if (lookups_ && lookups_->cdsChargesL2.Active())
        lookups.push_back(&lookups_->cdsChargesL2);
    dmAccounts().SaveMasterSets({&cdsCharge, &cdsCustRate}, lookups);
}

QString TdmShipping::JobTypeDescriptions(const QStringList& jobTypes)
{
    QVariantList values = params(jobTypes);
    // The year goes in front because its placeholder comes first in the statement: for LI and LE
    // the values are the year, LI, LE.
    values.prepend(finYrCode_);
    QSqlQuery rows = platform::db::execute(
        cdsCharge.Connection(),
        QStringLiteral("select JOB_DESC from S_JOBNO where FIN_YR_CODE = ? and JOB_TYPE in (%1) order by JOB_DESC")
            .arg(inList(jobTypes)),
        values);
    QStringList descriptions;
    while (rows.next())
        descriptions << rows.value(0).toString().trimmed();
    return descriptions.join(QStringLiteral(", "));
}

bool TdmShipping::HasJobType(const QStringList& jobTypes)
{
    // Unlike JobTypeDescriptions, this looks at the job types of every financial year. The query
    // selects a constant 1, so a null result means that no row matched.
    return !platform::db::selectValue(cdsCharge.Connection(),
                                      QStringLiteral("select first 1 1 from S_JOBNO where JOB_TYPE in (%1)").arg(inList(jobTypes)),
                                      params(jobTypes))
                .isNull();
}
