// The account groups to which a group's ledger reports are limited.
#include "app/um/UMDataModule.h"

#include "app/um/UMApply.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"

using platform::db::ClientDataSet;

namespace {

QString l3Code(const ClientDataSet& dataSet)
{
    return dataSet.FieldByName(QStringLiteral("L3_CODE")).AsString().trimmed();
}

} // namespace

void TUMDataModule::LoadLedgerFilter()
{
    // The parameters are set while the set is closed, so opening it reads the rows of the current
    // group. The account list gets no parameter here and can stay open from one group to the next.
    cdsLedgerFilter->Close();
    cdsLedgerFilter->SetParam(QStringLiteral("PKG"), PkCode);
    cdsLedgerFilter->SetParam(QStringLiteral("GRP"),
                              cdsGroupMas->FieldByName(QStringLiteral("GROUPID")).AsString().trimmed());
    if (!qryAcLevel3->Active())
        qryAcLevel3->Open();
    cdsLedgerFilter->Open();
}

void TUMDataModule::AddToLedgerFilter(const QString& code)
{
    // Keeps each code at most once and ignores a blank one.
    if (code.isEmpty() || cdsLedgerFilter->Locate(QStringLiteral("L3_CODE"), code))
        return;
    cdsLedgerFilter->Append();
    // Taken from the parameters the set was loaded with, so the new row belongs to the group on
    // show even if cdsGroupMas has moved.
    cdsLedgerFilter->FieldByName(QStringLiteral("PKGCODE")).SetValue(cdsLedgerFilter->Param(QStringLiteral("PKG")));
    cdsLedgerFilter->FieldByName(QStringLiteral("GROUPID")).SetValue(cdsLedgerFilter->Param(QStringLiteral("GRP")));
    cdsLedgerFilter->FieldByName(QStringLiteral("L3_CODE")).SetValue(code);
    cdsLedgerFilter->Post();
}

void TUMDataModule::AddAllToLedgerFilter()
{
    for (qryAcLevel3->First(); !qryAcLevel3->Eof(); qryAcLevel3->Next())
        AddToLedgerFilter(l3Code(*qryAcLevel3));
}

QString TUMDataModule::RemoveFromLedgerFilter()
{
    // The empty result tells the caller that nothing was removed.
    if (cdsLedgerFilter->IsEmpty())
        return {};
    const QString code = l3Code(*cdsLedgerFilter);
    cdsLedgerFilter->Delete();
    return code;
}

void TUMDataModule::RemoveAllFromLedgerFilter()
{
    // Each pass deletes one row, so the loop ends when the set is empty.
    while (!cdsLedgerFilter->IsEmpty()) {
        cdsLedgerFilter->First();
        cdsLedgerFilter->Delete();
    }
}

void TUMDataModule::SaveLedgerFilter()
{
    cdsLedgerFilter->CheckBrowseMode();
    platform::db::Transaction transaction(connection_);
    platform::db::UpdateBatch batch;
    ApplyOrThrow(batch, *cdsLedgerFilter);
    // The batch is committed only after the database, so a failed write leaves the changes pending
    // for another try.
    transaction.commit();
    batch.Commit();
}

void TUMDataModule::CancelLedgerFilter()
{
    cdsLedgerFilter->Close();
}
