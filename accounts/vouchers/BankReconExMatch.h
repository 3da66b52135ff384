#pragma once
// Matching a statement sheet's lines with the bank account's book lines, without a window: the
// open items of both sides with their totals, matches chosen by hand (several statement lines
// with one book line, one with several, statement lines among themselves, book lines taken off
// the list) and by cheque number. Matches and line flags join the sheet's pending changes.
#include "platform/db/ClientDataSet.h"

#include <QString>

#include <vector>

class TBankReconExSets;

class TBankReconExMatch
{
public:
    explicit TBankReconExMatch(TBankReconExSets& sets);

    platform::db::ClientDataSet cdsBankOpenItems;
    platform::db::ClientDataSet cdsBookOpenItems;

    // Currency values of the open items and the sheet.
    double bankbal = 0;
    double obankbal = 0;
    double obookbal = 0;
    double ototal = 0;
    double tbbal = 0;
    double bdiff = 0;

    void BuildOpenItems();

    // The chosen items are view rows of the two lists. Each returns the message to show, if any.
    QString Reconcile(const std::vector<int>& bankRows, const std::vector<int>& bookRows);
    double SelectedDifference(const std::vector<int>& bankRows, const std::vector<int>& bookRows) const;
    QString ReconcileMatched(const std::vector<int>& bankRows, const std::vector<int>& bookRows);
    QString ReconcileBankOnly(const std::vector<int>& bankRows);
    QString ReconcileBookOnly(const std::vector<int>& bookRows, bool check);
    // By cheque number, each bank item once against the first book item of its cheque.
    void AutoReconcile();
    // The first item of the other list whose amount meets the item's; -1 when there is none.
    int SearchBookByAmount(int bankRow) const;
    int SearchBankByAmount(int bookRow) const;

private:
    bool AllocatePair(int slno, int bookRow);
    bool hasMatch(int slno, int bookRow) const;
    bool bookMatchedInSheet(int bookRow) const;
    void addMatch(int slno, int bookRow);
    void removeRows(platform::db::ClientDataSet& set, std::vector<int> rows);
    double rounded(double amount, int decimals) const;

    TBankReconExSets& sets_;
};
