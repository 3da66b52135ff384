// The rules of the periodic-journal sets: rights and periods of the header, defaults of a new
// journal and line, the header total from the lines, the journal's debit and credit totals and
// the next posting dates.
#include "accounts/core/PeriodicJournalSets.h"

#include "accounts/core/UnpostedVoucherTotals.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"

using platform::db::ClientDataSet;
using platform::db::Field;
using platform::db::FieldType;
using namespace voucher_rules;

QDate NextPostingDate(const QDate& voucherDate, const QDate& today)
{
    QDate date;
    for (int back = 0; back <= 3 && !date.isValid(); ++back)
        date = QDate(today.year(), today.month(), voucherDate.day() - back);
    return date.addMonths(1);
}

TPeriodicJournalSets::TPeriodicJournalSets(TdmAccounts& module) : dm_(module)
{
    ClientDataSet& h = cdsPJHdrTrans;
    UseAccountsConnection(h, QStringLiteral("SELECT * FROM PJHEAD WHERE FIN_YR_CODE <= :fin_yr_code "
                                            "ORDER BY TRAN_CODE, TRAN_NO"));
    h.SetUpdateTable(QStringLiteral("PJHEAD"));
    h.SetKeyFields(QStringLiteral("TRAN_CODE;TRAN_NO"));
    h.AddField(QStringLiteral("TRAN_CODE")).SetRequired(true);
    h.AddField(QStringLiteral("TRAN_NO")).SetRequired(true);
    h.AddField(QStringLiteral("VOUCHER_DATE")).OnValidate = [this](Field& f) { cdsPJHdrTransVOUCHER_DATEValidate(f); };
    h.AddField(QStringLiteral("FC_AMOUNT"));
    for (const char* name : {"total", "totalFC"})
        h.AddCalcField(QLatin1String(name), FieldType::Currency);
    for (const char* name : {"nextpostingdate", "nextpostingdate2"})
        h.AddCalcField(QLatin1String(name), FieldType::Date);
    // Written by the line rules, not calculated.
    h.AddInternalCalcField(QStringLiteral("PJvDrTotal"), FieldType::Currency);
    h.AddInternalCalcField(QStringLiteral("PJvCrTotal"), FieldType::Currency);
    h.AddInternalCalcField(QStringLiteral("deptcode"), FieldType::String, 10);
    h.AddInternalCalcField(QStringLiteral("salesman_code"), FieldType::String, 5);
    h.BeforeInsert = [this](ClientDataSet& ds) { cdsPJHdrTransBeforeInsert(ds); };
    h.BeforeEdit = [this](ClientDataSet& ds) { cdsPJHdrTransBeforeEdit(ds); };
    h.BeforeDelete = [this](ClientDataSet& ds) { cdsPJHdrTransBeforeDelete(ds); };
    h.OnCalcFields = [this](ClientDataSet& ds) { cdsPJHdrTransCalcFields(ds); };
    h.OnNewRecord = [this](ClientDataSet& ds) { cdsPJHdrTransNewRecord(ds); };
    dm_.KeepReconcileErrors(h);

    ClientDataSet& l = cdsPJDetTrans;
    UseAccountsConnection(l, QStringLiteral("SELECT * FROM PJDET WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO"));
    l.SetUpdateTable(QStringLiteral("PJDET"));
    l.SetKeyFields(QStringLiteral("TRAN_CODE;TRAN_NO;SERIAL_NO"));
    l.SetMasterSource(&h, QStringLiteral("TRAN_CODE;TRAN_NO"));
    l.SetIndexFieldNames(QStringLiteral("SERIAL_NO"));
    for (const char* key : {"TRAN_CODE", "TRAN_NO", "SERIAL_NO"})
        l.AddField(QLatin1String(key)).SetRequired(true);
    l.AddField(QStringLiteral("FC_AMOUNT")).OnValidate = [this](Field& f) { cdsPJDetTransFC_AMOUNTValidate(f); };
    l.AddLookupField(QStringLiteral("acname"), FieldType::String, 100, QStringLiteral("AC_CODE"), dm_.cdsAcmasterL,
                     QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    l.AddCalcField(QStringLiteral("current_balance"), FieldType::Currency);
    l.BeforeInsert = [this](ClientDataSet& ds) { cdsPJDetTransBeforeInsert(ds); };
    l.BeforeEdit = [this](ClientDataSet& ds) { cdsPJDetTransBeforeEdit(ds); };
    l.AfterPost = [this](ClientDataSet& ds) { cdsPJDetTransAfterDelete(ds); };
    l.AfterDelete = [this](ClientDataSet& ds) { cdsPJDetTransAfterDelete(ds); };
    l.BeforeDelete = [this](ClientDataSet& ds) { cdsPJDetTransBeforeDelete(ds); };
    l.OnCalcFields = [this](ClientDataSet& ds) { cdsPJDetTransCalcFields(ds); };
    l.OnNewRecord = [this](ClientDataSet& ds) { cdsPJDetTransNewRecord(ds); };
    dm_.KeepReconcileErrors(l);

    ClientDataSet& n = cdsPJAddlNarrTrans;
    UseAccountsConnection(n, QStringLiteral("SELECT * FROM PJADNARR WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO"));
    n.SetUpdateTable(QStringLiteral("PJADNARR"));
    n.SetKeyFields(QStringLiteral("TRAN_CODE;TRAN_NO"));
    n.SetMasterSource(&h, QStringLiteral("TRAN_CODE;TRAN_NO"));
    for (platform::db::DataSetEvent* event : {&n.BeforeInsert, &n.BeforeEdit, &n.BeforeDelete})
        *event = [this](ClientDataSet& ds) { cdsPJAddlNarrTransBeforeDelete(ds); };
    dm_.KeepReconcileErrors(n);
}

void TPeriodicJournalSets::Open()
{
    TdmAccounts::OpenWhenClosed(dm_.cdsAcmasterL);
    for (ClientDataSet* set : {&cdsPJAddlNarrTrans, &cdsPJDetTrans, &cdsPJHdrTrans})
        set->Close();
    cdsPJHdrTrans.SetParam(QStringLiteral("fin_yr_code"), dm_.AC_ActiveFinYrCode());
    for (ClientDataSet* set : {&cdsPJHdrTrans, &cdsPJDetTrans, &cdsPJAddlNarrTrans})
        set->Open();
}

void TPeriodicJournalSets::cdsPJHdrTransBeforeInsert(ClientDataSet&)
{
    if (!gvCanAdd)
        throw UMAccessError(QStringLiteral("New access denied."));
}

void TPeriodicJournalSets::cdsPJHdrTransBeforeEdit(ClientDataSet& h)
{
    if (!gvCanEdit)
        throw UMAccessError(QStringLiteral("Edit access denied."));
    dm_.CheckPeriodOpen(field(h, "VOUCHER_DATE").AsDate());
}

void TPeriodicJournalSets::cdsPJHdrTransBeforeDelete(ClientDataSet&)
{
    if (!gvCanDelete)
        throw UMAccessError(QStringLiteral("Delete access denied."));
}

void TPeriodicJournalSets::cdsPJHdrTransNewRecord(ClientDataSet& h)
{
    const auto set = [&h](const char* name, const QVariant& value) { field(h, name).SetValue(value); };
    const int year = dm_.AC_ActiveFinYrCode();
    set("TRAN_CODE", gvPjTranCode);
    set("TRAN_NO", GetGenId(QStringLiteral("TRANNO")));
    set("FIN_YR_CODE", year);
    set("VOUCHER_NO", dm_.PreviewVoucherNo(gvPjTranCode));
    const QDate date = gvWorkDate > dm_.AC_TrEnDate() ? dm_.AC_TrEnDate() : gvWorkDate;
    set("VOUCHER_DATE", QDateTime(date, QTime(0, 0)));
    set("TRAN_TYPE", QStringLiteral("N"));
    set("TRAN_TYPE_ID", 5);
    set("TRAN_DATE", QDateTime(gvWorkDate, QTime(0, 0)));
    set("CURRENCY_CODE", dm_.AC_BaseCurrency());
    set("CONV_RATE", 1);
    set("AMOUNT", 0);
    set("FC_AMOUNT", 0);
    set("TRAN_STATUS", QStringLiteral("A"));
    set("USER_ID", gvUserID);
    if (dm_.cdsTranCtrlDef.Active())
        set("DR_CR", field(dm_.cdsTranCtrlDef, "DR_CR_H").AsString());
}

void TPeriodicJournalSets::cdsPJHdrTransVOUCHER_DATEValidate(Field& f)
{
    if (!dm_.GetPeriod(f.AsDate()))
        throw EZnException(QStringLiteral("Date is outside the active financial year."));
}

void TPeriodicJournalSets::cdsPJHdrTransCalcFields(ClientDataSet& h)
{
    const Money fc = money(h, "FC_AMOUNT");
    if (field(h, "CURRENCY_CODE").AsString() != dm_.AC_BaseCurrency()) {
        field(h, "totalFC").SetValue(fc.toDouble());
        field(h, "total").SetValue((fc * field(h, "CONV_RATE").AsFloat()).toDouble());
    } else {
        field(h, "total").SetValue(fc.toDouble());
        field(h, "totalFC").SetValue(0.0);
    }
    const Field& date = field(h, "VOUCHER_DATE");
    if (!date.IsNull())
        field(h, "nextpostingdate2").SetValue(NextPostingDate(date.AsDate(), QDate::currentDate()));
    const Field& last = field(h, "LASTPOSTEDON");
    if (!last.IsNull())
        field(h, "nextpostingdate").SetValue(last.AsDate().addMonths(1));
}

void TPeriodicJournalSets::cdsPJDetTransBeforeInsert(ClientDataSet& l)
{
    if (!gvCanAdd)
        throw UMAccessError(QStringLiteral("New access denied."));
    dm_.TranDetInsFlag = true;
    dm_.TranDetEditFlag = true;
    editIfBrowsing(cdsPJHdrTrans);
    dm_.PrevAcCode.clear();
    dm_.SetTranDetSNo(l);
    if (l.Bof()) {
        dm_.PrevJobNo.clear();
        dm_.PrevNarration.clear();
    } else if (!field(l, "NARRATION").IsNull()) {
        dm_.PrevNarration = field(l, "NARRATION").AsString();
    }
}

void TPeriodicJournalSets::cdsPJDetTransNewRecord(ClientDataSet& l)
{
    const auto set = [&l](const char* name, const QVariant& value) { field(l, name).SetValue(value); };
    set("SERIAL_NO", dm_.VarTranDetSNo);
    set("AMOUNT", 0);
    set("FC_AMOUNT", 0);
    if (dm_.cdsTranCtrlDef.Active())
        set("DR_CR", field(dm_.cdsTranCtrlDef, "DR_CR_D").AsString());
    set("NARRATION", dm_.PrevNarration);
    dm_.PrevTranDetNet = 0;
    dm_.PrevTranDetDrCr.clear();
}

void TPeriodicJournalSets::cdsPJDetTransBeforeEdit(ClientDataSet& l)
{
    dm_.TranDetInsFlag = false;
    editIfBrowsing(cdsPJHdrTrans);
    dm_.PrevTranDetNet = field(l, "FC_AMOUNT").AsFloat();
    dm_.PrevTranDetDrCr = field(l, "DR_CR").AsString();
}

void TPeriodicJournalSets::cdsPJDetTransBeforeDelete(ClientDataSet&)
{
    editIfBrowsing(cdsPJHdrTrans);
}

void TPeriodicJournalSets::cdsPJDetTransFC_AMOUNTValidate(Field& f)
{
    if (f.AsFloat() < 0)
        throw EZnException(QStringLiteral("Cannot accept negative amount"));
}

void TPeriodicJournalSets::cdsPJDetTransAfterDelete(ClientDataSet& l)
{
    UpdatePJTotals();
    double debit = 0;
    double credit = 0;
    TdmAccounts::GetCrDrTotal(field(l, "FC_AMOUNT"), field(l, "DR_CR"), debit, credit);
    editIfBrowsing(cdsPJHdrTrans);
    field(cdsPJHdrTrans, "PJvDrTotal").SetValue(debit);
    field(cdsPJHdrTrans, "PJvCrTotal").SetValue(credit);
}

void TPeriodicJournalSets::cdsPJDetTransCalcFields(ClientDataSet& l)
{
    // One journal's few lines: each shows its account's balance as the session sees it.
    field(l, "current_balance").SetValue(dm_.GetCurrentBalance(field(l, "AC_CODE").AsString()));
}

void TPeriodicJournalSets::cdsPJAddlNarrTransBeforeDelete(ClientDataSet&)
{
    editIfBrowsing(cdsPJHdrTrans);
}

void TPeriodicJournalSets::UpdatePJTotals()
{
    setHeaderNetOfLines(cdsPJHdrTrans, cdsPJDetTrans);
    CalcPJHdrBaseCurrAmount();
}

void TPeriodicJournalSets::CalcPJHdrBaseCurrAmount()
{
    // The template keeps four decimals: each posting rounds the journal it makes.
    ClientDataSet& h = cdsPJHdrTrans;
    const Money fc = money(h, "FC_AMOUNT");
    const bool foreign = field(h, "CURRENCY_CODE").AsString() != dm_.AC_BaseCurrency();
    field(h, "AMOUNT").SetValue(foreign ? (fc * field(h, "CONV_RATE").AsFloat()).toDouble() : fc.toDouble());
}

TPeriodicJournalSets& TdmAccounts::PeriodicJournals()
{
    if (!periodicJournals_)
        periodicJournals_ = std::make_unique<TPeriodicJournalSets>(*this);
    return *periodicJournals_;
}
