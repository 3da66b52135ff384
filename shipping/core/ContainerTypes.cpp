/*
 * Keeps container types, their liner charges and a read-only list of selectable charges in step
 * while a screen edits them. The charges hang on the current type by ID, and those of both
 * directions stay loaded together; the direction only decides what a new charge is marked with,
 * what the selectable list offers and which charge may be deleted. Adding a charge first posts a
 * new type, then numbers the charge from the rows present. Edits stay in the sets until Save
 * writes both in one transaction or Undo drops them.
 */
#include "shipping/core/ContainerTypes.h"

#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Transaction.h"
#include "shipping/core/ApplyChanges.h"

#include <algorithm>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// True for a changed row and for a new one alike: both hold values that must be posted or
// cancelled before the set's changes are complete.
bool editing(const ClientDataSet& set)
{
    return set.State() == DataSetState::Edit || set.State() == DataSetState::Insert;
}

} // namespace

ContainerTypeSets::ContainerTypeSets()
{
    UseAccountsConnection(fdqContainerType, QStringLiteral("select * from S_CONTAINERTYPE order by SIZE_CODE"));
    fdqContainerType.SetUpdateTable(QStringLiteral("S_CONTAINERTYPE"));
    fdqContainerType.SetKeyFields(QStringLiteral("ID"));
    fdqContainerType.AddField(QStringLiteral("SIZE_CODE")).SetDisplayLabel(QStringLiteral("Size Code"));
    // fdqContainerTypeNewRecord
    fdqContainerType.OnNewRecord = [](ClientDataSet& ds) {
        // The ID comes from the generator at once, so that charges can be linked to a type that is
        // not yet saved.
        ds.FieldByName(QStringLiteral("ID")).SetValue(GetGenId(QStringLiteral("S_CONTAINERTYPEID")));
    };

    UseAccountsConnection(fdqContainerCharges,
                          QStringLiteral("select * from S_CONTAINERCHARGES where ID = :ID order by ID, SLNO"));
    fdqContainerCharges.SetUpdateTable(QStringLiteral("S_CONTAINERCHARGES"));
    fdqContainerCharges.SetKeyFields(QStringLiteral("ID;SLNO"));
    // The current type supplies :ID, so the set holds the charges of that type alone.
    fdqContainerCharges.SetMasterSource(&fdqContainerType, QStringLiteral("ID"));
    // fdqContainerChargesBeforeInsert: the numbering runs on from the type's last charge,
    // whichever direction it has.
    fdqContainerCharges.BeforeInsert = [this](ClientDataSet& ds) {
        // Starts again from zero for each insert and takes the highest number, not the row count:
        // charges 1, 2 and 5 give slno 5 and the new charge 6, while a type without charges starts
        // at 1. Reading by row leaves the cursor where it is.
        slno = 0;
        const platform::db::Field& number = ds.FieldByName(QStringLiteral("SLNO"));
        for (int row = 0; row < ds.ViewCount(); ++row)
            slno = std::max(slno, ds.ValueAt(row, number).toInt());
    };
    // fdqContainerChargesNewRecord
    fdqContainerCharges.OnNewRecord = [this](ClientDataSet& ds) {
        ds.FieldByName(QStringLiteral("ID")).SetValue(fdqContainerType.FieldByName(QStringLiteral("ID")).Value());
        ds.FieldByName(QStringLiteral("SLNO")).SetValue(slno + 1);
        ds.FieldByName(QStringLiteral("JOB_TYPE")).SetValue(direction_);
    };

    UseAccountsConnection(fdqCharges, QStringLiteral("select CHARGEKEY, CHARGENAME, LITAG, LETAG from S_CHARGE "
                                                     "where LITAG = 'Y' or LETAG = 'Y' order by CHARGENAME"));
    fdqCharges.SetReadOnly(true);
}

void ContainerTypeSets::Open()
{
    // The types open before their charges, which need the current type's ID. The direction is
    // applied last because it looks for a matching row among the loaded charges.
    ReopenDataSet(fdqContainerType);
    ReopenDataSet(fdqContainerCharges);
    ReopenDataSet(fdqCharges);
    SetDirection(direction_);
}

void ContainerTypeSets::Close()
{
    for (ClientDataSet* set : {&fdqContainerCharges, &fdqContainerType, &fdqCharges})
        set->Close();
}

void ContainerTypeSets::SetDirection(const QString& jobType)
{
    direction_ = jobType;
    // Every value other than "LE" offers the import charges, although direction_ keeps the value
    // as passed.
    fdqCharges.SetFilter(jobType == QLatin1String("LE") ? QStringLiteral("LETAG = 'Y'") : QStringLiteral("LITAG = 'Y'"));
    fdqCharges.SetFiltered(true);
    // The current charge is one of the direction shown, when the type has one.
    ClientDataSet& charges = fdqContainerCharges;
    // A charge being edited stays current, since moving to another row would interrupt the edit.
    if (charges.Active() && !editing(charges) && charges.FieldByName(QStringLiteral("JOB_TYPE")).AsString() != direction_)
        charges.Locate(QStringLiteral("JOB_TYPE"), direction_);
}

void ContainerTypeSets::AddCharge()
{
    // The charges follow a type that has its key; the type stays in editing.
    if (fdqContainerType.State() == DataSetState::Insert) {
        fdqContainerType.Post();
        fdqContainerType.Edit();
    }
    fdqContainerCharges.Append();
}

bool ContainerTypeSets::HasCharges() const
{
    // Goes through the rows by index, so the charge the user stands on remains current.
    const ClientDataSet& charges = fdqContainerCharges;
    const platform::db::Field& jobType = charges.FieldByName(QStringLiteral("JOB_TYPE"));
    for (int row = 0; row < charges.ViewCount(); ++row)
        if (charges.ValueAt(row, jobType).toString() == direction_)
            return true;
    return false;
}

void ContainerTypeSets::DeleteCharge()
{
    ClientDataSet& charges = fdqContainerCharges;
    // The current charge can belong to the other direction when the type has none of the one
    // shown; it is then left alone.
    if (charges.FieldByName(QStringLiteral("JOB_TYPE")).AsString() == direction_)
        charges.Delete();
}

void ContainerTypeSets::Save()
{
    // Open edits are posted first so that they are among the changes applied below.
    for (ClientDataSet* set : {&fdqContainerCharges, &fdqContainerType})
        if (editing(*set))
            set->Post();
    // The commit is reached only when both sets were applied; an exception from either leaves the
    // transaction uncommitted.
    platform::db::Transaction transaction(AccountsConnection());
    // The charges are written only when their types were.
    ApplyOrRefuse(fdqContainerType);
    ApplyOrRefuse(fdqContainerCharges);
    transaction.commit();
}

void ContainerTypeSets::Undo()
{
    for (ClientDataSet* set : {&fdqContainerCharges, &fdqContainerType}) {
        // The open edit is cancelled before the posted changes are counted and dropped, in the
        // charges first and then in the types they depend on.
        if (editing(*set))
            set->Cancel();
        if (set->ChangeCount() > 0)
            set->CancelUpdates();
    }
}
