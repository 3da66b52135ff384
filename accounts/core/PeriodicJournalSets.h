#pragma once
// The edit sets of periodic journals (PJHEAD, PJDET, PJADNARR) held by the accounting data module:
// templates the posting screen turns into a journal every month until their remaining count runs
// out. Their rules follow the voucher rules in a reduced form; the header has no account.
#include "platform/db/ClientDataSet.h"

#include <QDate>

class TdmAccounts;

// The date the next posting of a journal dated voucherDate falls on, seen on today: the journal's
// day in today's month (the day minus 1, 2 or 3 when the month is shorter) plus one month, the
// month's last day when that month is shorter still.
QDate NextPostingDate(const QDate& voucherDate, const QDate& today);

class TPeriodicJournalSets
{
public:
    explicit TPeriodicJournalSets(TdmAccounts& module);

    platform::db::ClientDataSet cdsPJHdrTrans;       // PJHEAD of the years up to parameter fin_yr_code
    platform::db::ClientDataSet cdsPJDetTrans;       // PJDET of the current header
    platform::db::ClientDataSet cdsPJAddlNarrTrans;  // PJADNARR of the current header

    // Opens the sets on the journals of the years up to the active one.
    void Open();

    // The list the posting screen posts from (PeriodicJournalList.cpp): journals with postings
    // remaining of the years up to parameter fin_yr_code and the type tran_type_id, by year and
    // number, with the calculated nextpostingdate, the row's place slkey and the tick checkcol
    // (1 = ticked, empty when opened). Writing the list back writes REMAINING and LASTPOSTEDON.
    platform::db::ClientDataSet cdsPJHdrL;
    platform::db::ClientDataSet cdsPJDetL;       // lines of the current cdsPJHdrL row by serial, acname
    platform::db::ClientDataSet cdsPJAddlNarrL;  // PJADNARR of the current cdsPJHdrL row
    // One row per line of the same journals for the printed list (parameters fin_yr_code and
    // tran_type_id): date, number, narration, remaining, the line's account name, narration
    // (NARRATION1), amount, side and the party's contact, by number, serial and date.
    platform::db::ClientDataSet fdqPJList;
    void OpenPostingList(int finYrCode, int tranTypeId);
    void OpenPrintList(int finYrCode, int tranTypeId);

    void UpdatePJTotals();
    void CalcPJHdrBaseCurrAmount();

    void cdsPJHdrTransBeforeInsert(platform::db::ClientDataSet& dataSet);
    void cdsPJHdrTransBeforeEdit(platform::db::ClientDataSet& dataSet);
    void cdsPJHdrTransBeforeDelete(platform::db::ClientDataSet& dataSet);
    void cdsPJHdrTransCalcFields(platform::db::ClientDataSet& dataSet);
    void cdsPJHdrTransNewRecord(platform::db::ClientDataSet& dataSet);
    void cdsPJHdrTransVOUCHER_DATEValidate(platform::db::Field& field);
    void cdsPJDetTransBeforeInsert(platform::db::ClientDataSet& dataSet);
    void cdsPJDetTransBeforeEdit(platform::db::ClientDataSet& dataSet);
    void cdsPJDetTransAfterDelete(platform::db::ClientDataSet& dataSet);
    void cdsPJDetTransBeforeDelete(platform::db::ClientDataSet& dataSet);
    void cdsPJDetTransCalcFields(platform::db::ClientDataSet& dataSet);
    void cdsPJDetTransNewRecord(platform::db::ClientDataSet& dataSet);
    void cdsPJDetTransFC_AMOUNTValidate(platform::db::Field& field);
    void cdsPJAddlNarrTransBeforeDelete(platform::db::ClientDataSet& dataSet);

private:
    void setUpPostingList();

    TdmAccounts& dm_;
};
