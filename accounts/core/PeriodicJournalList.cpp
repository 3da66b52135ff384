// The periodic journals as the posting screen lists and prints them.
#include "accounts/core/PeriodicJournalSets.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DataSetProcs.h"

using platform::db::ClientDataSet;
using platform::db::Field;
using platform::db::FieldType;

namespace {

// Shared by the posting list and the print, so both choose the same journals. A journal of an
// earlier year stays due while REMAINING is above 0: with year 5 active, one entered in year 3
// with 2 remaining is still listed.
const QString dueJournals = QStringLiteral("H.REMAINING > 0 AND H.FIN_YR_CODE <= :fin_yr_code "
                                           "AND H.TRAN_TYPE_ID = :tran_type_id");

void openFor(ClientDataSet& set, int finYrCode, int tranTypeId)
{
    set.Close();
    set.SetParam(QStringLiteral("fin_yr_code"), finYrCode);
    set.SetParam(QStringLiteral("tran_type_id"), tranTypeId);
    set.Open();
}

} // namespace

void TPeriodicJournalSets::setUpPostingList()
{
    ClientDataSet& h = cdsPJHdrL;
    UseAccountsConnection(h, QStringLiteral("SELECT H.*, ROW_NUMBER() OVER (ORDER BY H.FIN_YR_CODE, H.VOUCHER_NO) "
                                            "AS SLKEY FROM PJHEAD H WHERE %1 ORDER BY H.FIN_YR_CODE, H.VOUCHER_NO")
                                 .arg(dueJournals));
    h.SetUpdateTable(QStringLiteral("PJHEAD"));
    h.SetKeyFields(QStringLiteral("TRAN_CODE;TRAN_NO"));
    // SLKEY is a row number computed by the query and no column of PJHEAD, so it must stay out of
    // the update statements.
    h.AddField(QStringLiteral("SLKEY"), FieldType::Integer).SetInUpdate(false);
    // Kept in the client row and not filled by OnCalcFields, so a value set on a row is not
    // overwritten when the calculated fields are worked out again.
    h.AddInternalCalcField(QStringLiteral("checkcol"), FieldType::Integer);
    h.AddCalcField(QStringLiteral("nextpostingdate"), FieldType::Date);
    h.OnCalcFields = [](ClientDataSet& ds) {
        const Field& last = ds.FieldByName(QStringLiteral("LASTPOSTEDON"));
        // A journal never posted has no LASTPOSTEDON and shows no next date. addMonths shortens
        // the day where needed: last posted on 31 January gives 28 February, or 29 in a leap year.
        if (!last.IsNull())
            ds.FieldByName(QStringLiteral("nextpostingdate")).SetValue(last.AsDate().addMonths(1));
    };

    ClientDataSet& l = cdsPJDetL;
    UseAccountsConnection(l, QStringLiteral("SELECT * FROM PJDET WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO "
                                            "ORDER BY SERIAL_NO"));
    l.AddLookupField(QStringLiteral("acname"), FieldType::String, 100, QStringLiteral("AC_CODE"), dm_.cdsAcmasterL,
                     QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    l.SetMasterSource(&h, QStringLiteral("TRAN_CODE;TRAN_NO"));
    l.SetReadOnly(true);

    ClientDataSet& n = cdsPJAddlNarrL;
    UseAccountsConnection(n, QStringLiteral("SELECT * FROM PJADNARR WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO"));
    n.SetMasterSource(&h, QStringLiteral("TRAN_CODE;TRAN_NO"));
    n.SetReadOnly(true);

    // Gives one row per journal line with the header values repeated. The inner join leaves out a
    // journal without lines, while the left joins keep lines whose account is missing or is not a
    // party. The final 1 in the order means the first column, VOUCHER_DATE.
    UseAccountsConnection(fdqPJList,
                          QStringLiteral("SELECT CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, H.VOUCHER_NO, H.NARRATION, "
                                         "H.REMAINING, M.AC_NAME, D.NARRATION AS NARRATION1, D.FC_AMOUNT, D.DR_CR, "
                                         "P.CONTACT_PERSON FROM PJHEAD H "
                                         "JOIN PJDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO "
                                         "LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE "
                                         "LEFT JOIN PARTYMAS P ON P.AC_CODE = D.AC_CODE "
                                         "WHERE %1 ORDER BY H.VOUCHER_NO, D.SERIAL_NO, 1")
                              .arg(dueJournals));
    fdqPJList.SetReadOnly(true);
}

void TPeriodicJournalSets::OpenPostingList(int finYrCode, int tranTypeId)
{
    // The acname lookup reads from this set, so it has to be open before the lines are shown.
    TdmAccounts::OpenWhenClosed(dm_.cdsAcmasterL);
    openFor(cdsPJHdrL, finYrCode, tranTypeId);
    // Both details take TRAN_CODE and TRAN_NO from the header, so they are reopened once it stands
    // on its new rows.
    for (ClientDataSet* detail : {&cdsPJDetL, &cdsPJAddlNarrL}) {
        detail->Close();
        detail->Open();
    }
}

void TPeriodicJournalSets::OpenPrintList(int finYrCode, int tranTypeId)
{
    // Uses its own set, so printing does not disturb the rows, cursor or checkcol values of the
    // posting list.
    openFor(fdqPJList, finYrCode, tranTypeId);
}
