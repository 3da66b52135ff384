// The rules of the periodic-journal sets: rights and periods of the header, defaults of a new
// journal and line, the header total from the lines, the journal's debit and credit totals and
// the next posting dates.
#include "accounts/core/PeriodicJournalSets.h"

#include "accounts/core/UnpostedVoucherSets.h"
#include "accounts/core/UnpostedVoucherTotals.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/SingleInstance.h"

using platform::db::ClientDataSet;
using platform::db::Field;
using platform::db::FieldType;
using namespace voucher_rules;
using namespace unposted_vouchers;

QDate NextPostingDate(const QDate& voucherDate, const QDate& today)
{
    // Takes the voucher's day in today's month, steps back to a day that exists, then adds a
    // month. Three steps are enough, since 31 - 3 = 28 exists in every month. Voucher day 31 with
    // today 10 February 2023 tries 31, 30 and 29, settles on 28 February and returns 28 March. The
    // voucher's own month and year play no part, and an invalid voucher date gives an invalid
    // result.
    QDate date;
    for (int back = 0; back <= 3 && !date.isValid(); ++back)
        date = QDate(today.year(), today.month(), voucherDate.day() - back);
    return date.addMonths(1);
}

TPeriodicJournalSets::TPeriodicJournalSets(TdmAccounts& module) : dm_(module)
{
    ClientDataSet& h = cdsPJHdrTrans;
    // Journals of earlier years are loaded too, because a periodic journal can outlive the year it
    // was entered in.
    defineHeader(h, QStringLiteral("SELECT * FROM PJHEAD WHERE FIN_YR_CODE <= :fin_yr_code ORDER BY TRAN_CODE, TRAN_NO"),
                 QStringLiteral("PJHEAD"));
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
    // defineLines links the lines to the header and hands back a field of theirs, on which the
    // check against negative amounts is hung.
    defineLines(dm_, l, QStringLiteral("PJDET"), h).OnValidate = [this](Field& f) { cdsPJDetTransFC_AMOUNTValidate(f); };
    l.AddCalcField(QStringLiteral("current_balance"), FieldType::Currency);
    l.BeforeInsert = [this](ClientDataSet& ds) { cdsPJDetTransBeforeInsert(ds); };
    l.BeforeEdit = [this](ClientDataSet& ds) { cdsPJDetTransBeforeEdit(ds); };
    // Posting and deleting a line share one handler, as both change the totals in the same way:
    // everything is recounted from the lines that remain.
    l.AfterPost = [this](ClientDataSet& ds) { cdsPJDetTransAfterDelete(ds); };
    l.AfterDelete = [this](ClientDataSet& ds) { cdsPJDetTransAfterDelete(ds); };
    l.BeforeDelete = [this](ClientDataSet& ds) { cdsPJDetTransBeforeDelete(ds); };
    l.OnCalcFields = [this](ClientDataSet& ds) { cdsPJDetTransCalcFields(ds); };
    l.OnNewRecord = [this](ClientDataSet& ds) { cdsPJDetTransNewRecord(ds); };
    dm_.KeepReconcileErrors(l);

    ClientDataSet& n = cdsPJAddlNarrTrans;
    defineNarrations(n, QStringLiteral("PJADNARR"), h, [this](ClientDataSet& ds) { cdsPJAddlNarrTransBeforeDelete(ds); });
    dm_.KeepReconcileErrors(n);
    // The posting list has its own sets, independent of the entry sets above. It is only defined
    // here; no rows are read until OpenPostingList or OpenPrintList runs.
    setUpPostingList();
}

void TPeriodicJournalSets::Open()
{
    reopen(dm_, cdsPJHdrTrans, cdsPJDetTrans, cdsPJAddlNarrTrans,
           {{QStringLiteral("fin_yr_code"), dm_.AC_ActiveFinYrCode()}});
}

void TPeriodicJournalSets::cdsPJHdrTransBeforeInsert(ClientDataSet&)
{
    requireAddRight();
}

void TPeriodicJournalSets::cdsPJHdrTransBeforeEdit(ClientDataSet& h)
{
    requireHeaderEdit(dm_, h);
}

void TPeriodicJournalSets::cdsPJHdrTransBeforeDelete(ClientDataSet&)
{
    requireDeleteRight();
}

void TPeriodicJournalSets::cdsPJHdrTransNewRecord(ClientDataSet& h)
{
    const auto set = [&h](const char* name, const QVariant& value) { field(h, name).SetValue(value); };
    numberNewHeader(dm_, h, gvPjTranCode);
    set("VOUCHER_DATE", newVoucherDate(dm_));
    set("TRAN_TYPE", QStringLiteral("N"));
    set("TRAN_TYPE_ID", 5);
    set("TRAN_DATE", QDateTime(gvWorkDate, QTime(0, 0)));
    setNewHeaderAmounts(dm_, h);
}

void TPeriodicJournalSets::cdsPJHdrTransVOUCHER_DATEValidate(Field& f)
{
    // Throwing while the field is being validated refuses the date at entry, before the journal
    // can be posted with it.
    if (!dm_.GetPeriod(f.AsDate()))
        throw EZnException(QStringLiteral("Date is outside the active financial year."));
}

void TPeriodicJournalSets::cdsPJHdrTransCalcFields(ClientDataSet& h)
{
    showHeaderTotals(h, field(h, "CURRENCY_CODE").AsString() != dm_.AC_BaseCurrency(), "totalFC");
    const Field& date = field(h, "VOUCHER_DATE");
    // Two forecasts are kept apart: nextpostingdate2 comes from the voucher's day and today,
    // nextpostingdate from the last posting. With voucher day 15, today 2 June and last posting 15
    // May, they show 15 July and 15 June. Each stays empty when its source date is null.
    if (!date.IsNull())
        field(h, "nextpostingdate2").SetValue(NextPostingDate(date.AsDate(), QDate::currentDate()));
    const Field& last = field(h, "LASTPOSTEDON");
    if (!last.IsNull())
        field(h, "nextpostingdate").SetValue(last.AsDate().addMonths(1));
}

void TPeriodicJournalSets::cdsPJDetTransBeforeInsert(ClientDataSet& l)
{
    // The right is checked first, so a refused insert leaves the module's flags and the header
    // untouched. The header then goes into edit, because a new line changes its amount and totals.
    requireAddRight();
    dm_.TranDetInsFlag = true;
    dm_.TranDetEditFlag = true;
    editIfBrowsing(cdsPJHdrTrans);
    carryFromCurrentLine(dm_, l);
}

void TPeriodicJournalSets::cdsPJDetTransNewRecord(ClientDataSet& l)
{
    setNewLineDefaults(dm_, l);
}

void TPeriodicJournalSets::cdsPJDetTransBeforeEdit(ClientDataSet& l)
{
    beginLineEdit(dm_, cdsPJHdrTrans, l);
}

void TPeriodicJournalSets::cdsPJDetTransBeforeDelete(ClientDataSet&)
{
    // The header is put into edit before the line goes, so the removal belongs to a pending change
    // of the journal and the totals can be written afterwards.
    editIfBrowsing(cdsPJHdrTrans);
}

void TPeriodicJournalSets::cdsPJDetTransFC_AMOUNTValidate(Field& f)
{
    // Zero is accepted and -0.01 is refused. Whether a line is debit or credit is told by DR_CR,
    // not by the sign of the amount.
    if (f.AsFloat() < 0)
        throw EZnException(QStringLiteral("Cannot accept negative amount"));
}

void TPeriodicJournalSets::cdsPJDetTransAfterDelete(ClientDataSet& l)
{
    UpdatePJTotals();
    double debit = 0;
    double credit = 0;
    // Receives the amount and side fields of the lines and fills debit and credit by reference.
    // Both start at 0, so a journal whose last line was deleted does not keep old totals.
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
    // The order matters: the header's amount is first set from the lines, and the base-currency
    // AMOUNT is then worked out from that fresh FC_AMOUNT. Reversed, AMOUNT would lag one change
    // behind.
    setHeaderNetOfLines(cdsPJHdrTrans, cdsPJDetTrans);
    CalcPJHdrBaseCurrAmount();
}

void TPeriodicJournalSets::CalcPJHdrBaseCurrAmount()
{
    // The template keeps four decimals: each posting rounds the journal it makes.
    ClientDataSet& h = cdsPJHdrTrans;
    const Money fc = money(h, "FC_AMOUNT");
    // A foreign journal multiplies by its rate: FC_AMOUNT 100 at CONV_RATE 3.6725 gives AMOUNT
    // 367.25. In the base currency the amount is copied and CONV_RATE is ignored, whatever it
    // holds.
    const bool foreign = field(h, "CURRENCY_CODE").AsString() != dm_.AC_BaseCurrency();
    field(h, "AMOUNT").SetValue(foreign ? (fc * field(h, "CONV_RATE").AsFloat()).toDouble() : fc.toDouble());
}

TPeriodicJournalSets& TdmAccounts::PeriodicJournals()
{
    // Built on first use and owned by the module, so the returned reference is good for as long as
    // the module lives. The constructor sets up fields and handlers without loading journals; Open
    // has to be called before entries can be worked on.
    if (!periodicJournals_)
        periodicJournals_ = std::make_unique<TPeriodicJournalSets>(*this);
    return *periodicJournals_;
}
