/*
 * Puts the journal screen's rules around the module's handlers for the voucher header and lines,
 * and keeps the debit and credit totals in the header up to date. The constructor saves and
 * replaces the handlers and the destructor restores them. Line changes end in linesChanged, which
 * either writes the totals itself or puts the header into edit and lets afterEdit write them. Both
 * take their figures from LineTotals, as does the balance test of the save.
 */
#include "accounts/vouchers/JournalRules.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/Globals.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/money/Money.h"

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace journal {

namespace {

platform::db::Field& field(const ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

bool editing(const ClientDataSet& set)
{
    return set.State() == DataSetState::Edit || set.State() == DataSetState::Insert;
}

} // namespace

bool ServesType(int tranCode)
{
    return tranCode == 5 || tranCode == 7 || tranCode == SystemJournal || tranCode == 20 || tranCode == 41;
}

TJournalRules::TJournalRules(TdmAccounts& module, int tranCode) : module_(module), tranCode_(tranCode)
{
    ClientDataSet& h = module.cdsTranHdrTrans;
    ClientDataSet& lines = module.cdsTranDetTrans;
    // Saved before they are replaced, since the wrappers below call these copies and the
    // destructor hands them back.
    beforeInsert_ = h.BeforeInsert;
    newRecord_ = h.OnNewRecord;
    beforeEdit_ = h.BeforeEdit;
    afterEdit_ = h.AfterEdit;
    afterPost_ = lines.AfterPost;
    afterDelete_ = lines.AfterDelete;
    h.BeforeInsert = [this](ClientDataSet& ds) { beforeInsert(ds); };
    h.OnNewRecord = [this](ClientDataSet& ds) { newRecord(ds); };
    h.BeforeEdit = [this](ClientDataSet& ds) { beforeEdit(ds); };
    h.AfterEdit = [this](ClientDataSet& ds) { afterEdit(ds); };
    // The module's handler goes first, so the totals are taken after whatever it does to the
    // lines.
    lines.AfterPost = [this](ClientDataSet& ds) {
        if (afterPost_)
            afterPost_(ds);
        linesChanged();
    };
    lines.AfterDelete = [this](ClientDataSet& ds) {
        if (afterDelete_)
            afterDelete_(ds);
        linesChanged();
    };
}

// The wrappers hold this object, so they are removed before its members go.
TJournalRules::~TJournalRules()
{
    ClientDataSet& h = module_.cdsTranHdrTrans;
    h.BeforeInsert = beforeInsert_;
    h.OnNewRecord = newRecord_;
    h.BeforeEdit = beforeEdit_;
    h.AfterEdit = afterEdit_;
    module_.cdsTranDetTrans.AfterPost = afterPost_;
    module_.cdsTranDetTrans.AfterDelete = afterDelete_;
}

bool TJournalRules::MayChange() const
{
    return tranCode_ != SystemJournal || gvUserID == QLatin1String("DBA");
}

// A system journal is refused before the type is set or the module's handler runs, so the attempt
// leaves no trace in the shared gvTranCode.
void TJournalRules::beforeInsert(ClientDataSet& h)
{
    if (tranCode_ == SystemJournal)
        throw EZnException(NoNewSystemJournal);
    // The module's new voucher takes its type from here.
    gvTranCode = tranCode_;
    if (beforeInsert_)
        beforeInsert_(h);
}

// The module fills in its defaults first and the values below replace them; called last, it could
// overwrite them again.
void TJournalRules::newRecord(ClientDataSet& h)
{
    if (newRecord_)
        newRecord_(h);
    // Vouchers entered on this screen carry no writer's mark; tax is inside the amounts whenever
    // the base currency bears tax.
    field(h, "MODULECODE").SetValue(QVariant());
    TdmAccounts::OpenWhenClosed(module_.cdsCurrencyL);
    // A base currency missing from the lookup counts as not taxed, giving "N".
    const bool taxed = module_.cdsCurrencyL.Locate(QStringLiteral("CURRENCY_CODE"), module_.AC_BaseCurrency()) &&
                       field(module_.cdsCurrencyL, "TAX_ENABLED").AsString() == QLatin1String("Y");
    field(h, "TAX_INCLUSIVE").SetValue(taxed ? QStringLiteral("Y") : QStringLiteral("N"));
    field(h, "JVDRTOTAL").SetValue(0.0);
    field(h, "JVCRTOTAL").SetValue(0.0);
}

void TJournalRules::beforeEdit(ClientDataSet& h)
{
    // The edit right is not asked of a voucher still unsaved, as otherwise a user with only the
    // right to add could not resume an entry.
    const bool unsavedNew = h.RecordStatus() == platform::db::UpdateStatus::Inserted;
    if (!gvCanEdit && !unsavedNew)
        throw UMAccessError(QStringLiteral("Edit access denied."));
    module_.CheckPeriodOpen(field(h, "VOUCHER_DATE").AsDate());
    // For users other than "DBA" the lock holds only while MODULECODE is empty; a type 19 voucher
    // that carries a mark passes here.
    if (field(h, "TRAN_CODE").AsInteger() == SystemJournal && gvUserID != QLatin1String("DBA") &&
        field(h, "MODULECODE").AsString().isEmpty())
        throw EZnException(SystemJournalLocked);
    if (beforeEdit_)
        beforeEdit_(h);
}

void TJournalRules::afterEdit(ClientDataSet& h)
{
    if (afterEdit_)
        afterEdit_(h);
    // The totals show from the moment the voucher is being changed.
    const Totals totals = LineTotals();
    field(h, "JVDRTOTAL").SetValue(totals.debit);
    field(h, "JVCRTOTAL").SetValue(totals.credit);
}

// Reads the lines afresh at each call and keeps no running sum, so a changed or deleted line needs
// no correction. A closed line set gives 0 on both sides.
Totals TJournalRules::LineTotals() const
{
    Totals totals;
    ClientDataSet& lines = module_.cdsTranDetTrans;
    if (lines.Active())
        TdmAccounts::GetCrDrTotal(field(lines, "FC_AMOUNT"), field(lines, "DR_CR"), totals.debit, totals.credit);
    return totals;
}

void TJournalRules::linesChanged()
{
    // Every type of the screen shows its totals, not only the journals the module knows.
    ClientDataSet& h = module_.cdsTranHdrTrans;
    // Returning after Edit keeps the totals from being worked out twice; a header already in edit
    // gets no AfterEdit, so it is written below.
    if (!editing(h)) {
        h.Edit();  // its AfterEdit shows the totals
        return;
    }
    const Totals totals = LineTotals();
    field(h, "JVDRTOTAL").SetValue(totals.debit);
    field(h, "JVCRTOTAL").SetValue(totals.credit);
}

// The two kinds of refusal differ: a missing account or a wrong date throws, while an unbalanced
// journal returns false and leaves the message to the caller.
bool TJournalRules::CheckBeforeSave()
{
    ClientDataSet& h = module_.cdsTranHdrTrans;
    if (field(h, "AC_CODE").AsString().trimmed().isEmpty())
        throw EZnException(NoAccount);
    if (!module_.GetPeriod(field(h, "VOUCHER_DATE").AsDate()))
        throw EZnException(OutsideYear);
    ClientDataSet& lines = module_.cdsTranDetTrans;
    if (editing(lines)) {
        if (field(lines, "AC_CODE").AsString().trimmed().isEmpty())
            lines.Cancel();
        else
            lines.Post();
    }
    // Taken after the pending line was posted or dropped, so the balance covers what will be
    // saved. The sides are compared as Money, because as doubles 0.1 + 0.2 differs from 0.3.
    const Totals totals = LineTotals();
    return Money::fromDouble(field(h, "AMOUNT").AsFloat()) <= Money::fromDouble(0.0001) &&
           Money::fromDouble(totals.debit) == Money::fromDouble(totals.credit);
}

} // namespace journal
