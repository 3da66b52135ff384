// The rules of a group's rights: the rows every group has, "Grant to all " and saving with the
// transaction log.
#include "app/um/UMDataModule.h"

#include "app/shared/TransactionLog.h"
#include "app/um/UMApply.h"
#include "app/um/UMGrantPages.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/db/Values.h"

#include <QSet>
#include <array>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::Field;

namespace {

// Fields set to 0 in a new form row by CreateRightsRows and compared by rowChanged. A right
// missing from this list would not count as a change, so SaveRights would drop an edit that
// touched only that right.
const std::array<const char*, 5> rightFields{"CANADD", "CANEDIT", "CANDELETE", "CANPRINT", "CANVIEW"};

// Multiples of 100 are headers: 300 is one, 301 is an ordinary form.
bool isSectionHeader(int formNo)
{
    return formNo % 100 == 0;
}

// Shows every row of the group for the length of a scope, then the page again.
class AllRightsRows
{
public:
    explicit AllRightsRows(ClientDataSet& rights) : rights_(rights), filtered_(rights.Filtered())
    {
        rights_.SetFiltered(false);
    }
    // Restores the filter switch on every way out of the scope, an exception included. The filter
    // text itself is never touched here.
    ~AllRightsRows() { rights_.SetFiltered(filtered_); }
    AllRightsRows(const AllRightsRows&) = delete;
    AllRightsRows& operator=(const AllRightsRows&) = delete;

private:
    ClientDataSet& rights_;
    bool filtered_;
};

// Compares values, not edit marks: GrantToAll posts every form row it visits, even one whose
// rights stay the same, and such a row must not count.
bool rowChanged(const ClientDataSet& rights)
{
    for (const char* name : rightFields) {
        const Field& field = rights.FieldByName(QLatin1String(name));
        if (!platform::db::valuesEqual(field.Value(), field.OldValue()))
            return true;
    }
    return false;
}

} // namespace

void TUMDataModule::setupRightsRules()
{
    // Without the view right a form cannot be opened, so no other right means anything.
    cdsRights->FieldByName(QStringLiteral("CANVIEW")).OnChange = [](Field& view) {
        // Any value but 1, NULL included, clears the other four rights.
        if (view.AsInteger() == 1 && !view.IsNull())
            return;
        for (const char* name : {"CANADD", "CANEDIT", "CANDELETE", "CANPRINT"})
            view.DataSet().FieldByName(QLatin1String(name)).SetValue(0);
    };
}

int TUMDataModule::CreateRightsRows()
{
    // A group still being inserted gets no rights rows yet.
    if (cdsGroupMas->IsEmpty() || cdsGroupMas->State() == DataSetState::Insert)
        return 0;
    cdsRights->CheckBrowseMode();
    // With a page filter on, the hidden rows would look missing and be added a second time.
    AllRightsRows all(*cdsRights);
    QSet<int> present;
    for (cdsRights->First(); !cdsRights->Eof(); cdsRights->Next())
        present.insert(cdsRights->FieldByName(QStringLiteral("FORMNO")).AsInteger());
    int created = 0;
    for (cdsForms->First(); !cdsForms->Eof(); cdsForms->Next()) {
        const int formNo = cdsForms->FieldByName(QStringLiteral("FORMNO")).AsInteger();
        // With a row for 101 present and forms 101 and 102 shown in the menu, only 102 is added
        // and the result is 1. Rows of forms no longer shown are left as they are.
        if (cdsForms->FieldByName(QStringLiteral("SHOWITEM")).AsInteger() != 1 || present.contains(formNo))
            continue;
        cdsRights->Append();
        cdsRights->FieldByName(QStringLiteral("FORMNO")).SetValue(formNo);
        // Header rows keep their rights unset, which tells them apart from a form whose rights are
        // all refused and stored as 0.
        if (!isSectionHeader(formNo))
            for (const char* name : rightFields)
                cdsRights->FieldByName(QLatin1String(name)).SetValue(0);
        cdsRights->Post();
        ++created;
    }
    return created;
}

void TUMDataModule::PrepareRights()
{
    // A group that already has its rows causes no write.
    if (CreateRightsRows() > 0)
        ApplyOrThrow(*cdsRights);
}

void TUMDataModule::ShowRightsPage(const GrantPage* page)
{
    // An edit in progress has to end before the filter changes, because its row may drop out of
    // view.
    cdsRights->CheckBrowseMode();
    if (!page) {
        cdsRights->SetFiltered(false);
        return;
    }
    cdsRights->SetFilter(page->filter);
    cdsRights->SetFiltered(true);
}

// Works on the rows the current filter lets through, so the page passed in must be the one
// ShowRightsPage showed last. The rows change in the dataset only; SaveRights writes them.
void TUMDataModule::GrantToAll(const GrantPage& page, const GrantTicks& ticks)
{
    cdsRights->CheckBrowseMode();
    const auto flag = [](bool granted) { return granted ? 1 : 0; };
    for (cdsRights->First(); !cdsRights->Eof(); cdsRights->Next()) {
        if (isSectionHeader(cdsRights->FieldByName(QStringLiteral("FORMNO")).AsInteger()))
            continue;
        cdsRights->Edit();
        cdsRights->FieldByName(QStringLiteral("CANADD")).SetValue(flag(page.add.grants(ticks.add)));
        cdsRights->FieldByName(QStringLiteral("CANEDIT")).SetValue(flag(page.edit.grants(ticks.edit)));
        cdsRights->FieldByName(QStringLiteral("CANDELETE")).SetValue(flag(page.remove.grants(ticks.remove)));
        cdsRights->FieldByName(QStringLiteral("CANVIEW")).SetValue(flag(page.view.grants(ticks.view)));
        cdsRights->FieldByName(QStringLiteral("CANPRINT")).SetValue(flag(page.print.grants(ticks.print)));
        cdsRights->Post();
    }
    cdsRights->First();
}

int TUMDataModule::SaveRights()
{
    // The count must cover the rows of every page, not just the one in view. The filter stays off
    // afterwards.
    ShowRightsPage(nullptr);
    int changed = 0;
    for (cdsRights->First(); !cdsRights->Eof(); cdsRights->Next())
        changed += rowChanged(*cdsRights) ? 1 : 0;
    // Rows that were posted but hold their old values are dropped, so the log gets no entry for
    // zero changes.
    if (changed == 0) {
        cdsRights->CancelUpdates();
        return 0;
    }
    {
        // The log entry and the rights rows share one transaction, so that neither is kept without
        // the other. The batch is committed last, after the database has accepted both.
        platform::db::Transaction transaction(connection_);
        const QDateTime now = QDateTime::currentDateTime();
        LogTransaction(-8, -8, changed, QStringLiteral("UM"), now, now, QString(), QString(), 0, 0, 0, 0,
                       QStringLiteral("User Rights Changed"));
        platform::db::UpdateBatch batch;
        ApplyOrThrow(batch, *cdsRights);
        transaction.commit();
        batch.Commit();
    }
    cdsRights->Refresh();
    return changed;
}

void TUMDataModule::CancelRights()
{
    // The open edit is cancelled first; CancelUpdates then drops the rows already posted but not
    // saved.
    if (cdsRights->State() != DataSetState::Browse && cdsRights->Active())
        cdsRights->Cancel();
    cdsRights->CancelUpdates();
    ShowRightsPage(nullptr);
}
