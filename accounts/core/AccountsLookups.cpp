// The lists of accounts, groups, assets, budgets, years and post-dated cheques that the voucher,
// ledger and report screens share, and the module's free queries.
#include "accounts/core/dmAccounts.h"

#include "app/shared/DataSetProcs.h"
#include "app/shared/SessionConnections.h"

using platform::db::ClientDataSet;

namespace {

// The statement is set first, then the list is closed to changes; every list set up below goes
// through here.
void readOnlyList(ClientDataSet& list, const QString& select)
{
    UseAccountsConnection(list, select);
    list.SetReadOnly(true);
}

// Accounts of the level-3 groups of the given kinds, with their group's name and kind.
QString accountsOfGroups(const QString& kinds, bool activeOnly)
{
    // The kinds go into the text as they stand and must arrive already quoted, as in "'R', 'P'",
    // so pass only constants from code. With activeOnly, an account whose ACTIVEACC is null counts
    // as active. Accounts whose group does not exist are left out by the join.
    return QStringLiteral("SELECT M.AC_CODE, M.AC_NAME, M.PARENT_CODE, M.CURRENCY_CODE, M.BILL_ALLOCATION, "
                          "L3.L3_NAME, L3.SUBGROUP_TYPE FROM ACMASTER M "
                          "JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
                          "WHERE L3.SUBGROUP_TYPE IN (%1)%2 ORDER BY M.AC_CODE")
        .arg(kinds, activeOnly ? QStringLiteral(" AND COALESCE(M.ACTIVEACC, 1) = 1") : QString());
}

} // namespace

// Only prepares the lists; none is opened here.
void TdmAccounts::setUpListLookups()
{
    readOnlyList(cdsAcLevel3L, QStringLiteral("SELECT L3_CODE, L3_NAME, PARENT_CODE, SUBGROUP_TYPE, ALPHA_CODES "
                                              "FROM ACLEVEL3 ORDER BY L3_CODE"));
    // Party accounts are listed with the inactive ones, the cash and bank accounts below without
    // them.
    readOnlyList(cdsAcmasterL1, accountsOfGroups(QStringLiteral("'R', 'P'"), false));
    readOnlyList(cdsCashBankL, accountsOfGroups(QStringLiteral("'C', 'B'"), true));
    readOnlyList(cdsAssetL, QStringLiteral("SELECT A.*, M.AC_NAME FROM ASSET A "
                                           "LEFT JOIN ACMASTER M ON M.AC_CODE = A.AC_CODE "
                                           "ORDER BY A.AC_CODE, A.ASSET_CODE"));
    readOnlyList(cdsBudgetL, QStringLiteral("SELECT * FROM BUDGET ORDER BY AC_CODE, CYEAR, CMONTH"));
    readOnlyList(cdsFinYrL, QStringLiteral("SELECT * FROM FINYEAR ORDER BY FIN_YR_CODE"));
    readOnlyList(cdsPDHeadL, QStringLiteral("SELECT H.*, M.AC_NAME FROM PDHEAD H "
                                            "LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE "
                                            "WHERE H.FIN_YR_CODE = :FIN_YR_CODE ORDER BY H.TRAN_CODE, H.VOUCHER_NO"));
    // Connection and year are set at each opening, so a change of the active year takes effect
    // when the list is next opened. A list that is already open keeps the rows of its old year.
    cdsPDHeadL.BeforeOpen = [this](ClientDataSet& ds) {
        ds.SetConnection(AccountsConnection());
        ds.SetParam(QStringLiteral("FIN_YR_CODE"), AC_ActiveFinYrCode());
    };
    // One query for the lines of every cheque voucher of the year; the link filters them.
    readOnlyList(cdsPDDetL, QStringLiteral("SELECT D.*, M.AC_NAME FROM PDDET D "
                                           "JOIN PDHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
                                           "LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE "
                                           "WHERE H.FIN_YR_CODE = :FIN_YR_CODE ORDER BY D.TRAN_CODE, D.TRAN_NO, D.SERIAL_NO"));
    // Copies the handler as it is now, so this must come after the assignment above. Both lists
    // then open for the same year, which the link between them relies on.
    cdsPDDetL.BeforeOpen = cdsPDHeadL.BeforeOpen;
    // With the link, the line list shows only the lines of the cheque voucher that is current in
    // the head list.
    cdsPDDetL.SetMasterSource(&cdsPDHeadL, QStringLiteral("TRAN_CODE;TRAN_NO"));

    // These two have no statement yet; whoever uses them supplies it, and the connection is set at
    // each opening.
    for (ClientDataSet* free : {&qryGen, &qryTran})
        free->BeforeOpen = [](ClientDataSet& ds) { ds.SetConnection(AccountsConnection()); };
}

// The pointers refer to members and are valid only as long as the module. A list added to the
// module must be entered here too, or code that goes through the session's lists will miss it. The
// cheque lines stand before the heads they are linked to.
std::vector<ClientDataSet*> TdmAccounts::sessionLookups()
{
    return {&cdsAcmasterL, &cdsTaxL,    &cdsDefAcMasL, &cdsCCentreL, &fdqJobDeptL, &cdsAcLevel3L,
            &cdsAcmasterL1, &cdsCashBankL, &cdsAssetL, &cdsBudgetL, &cdsFinYrL,   &cdsPDDetL,
            &cdsPDHeadL,   &qryGen,     &qryTran,     &MemTable};
}
