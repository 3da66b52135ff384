#pragma once
// The statement screen's rows without a window: the account list of one account type with
// current balances and unposted post-dated cheques, the as-on balance rows, the statement lines
// of one account, the filters of the "Show" choice, the selected codes carried into TMPCUST and
// the statement footer of the company.
//
// - Current balance: OP_AMOUNT + CUR_AMOUNT of ACBALANCE, which the posting triggers keep from
//   the rounded ledger amount of each row; every year up to the open one for balance-sheet
//   accounts, the open year only for profit-and-loss accounts.
// - Type "G" lists receivables and payables together, in the list and in the as-on rows.
// - The as-on rows carry BALANCE as the procedure returns it (credit groups on their natural
//   side positive) and DRBALANCE, the same balance debit positive; the Show choices filter on
//   the side of the balance (DRBALANCE), so "Debit Balance" means a debit balance in any group.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

class TStatementSets : public QObject
{
    Q_OBJECT
public:
    // The "Show" choices, numbered as their items carry them.
    enum Show { All = 0, DebitBalance = 1, CreditBalance = 2, DebitOrCredit = 3, ZeroBalance = 4, Custom = 5 };

    explicit TStatementSets(QObject* parent = nullptr);

    platform::db::ClientDataSet fdqAcList;       // one row per account of the type
    platform::db::ClientDataSet fdqBalanceList;  // AC_CODE, AC_NAME, BALANCE, DRBALANCE as on a date
    platform::db::ClientDataSet cdsLedger;       // statement lines of one account

    // Reads the accounts of the type (a SUBGROUP_TYPE letter, or "G") for the open year, by code;
    // the grid keeps the user's own sort over the rows.
    void LoadAccountList(const QString& acType, int finYrCode);
    // The filter text of a Show choice on a balance field, with S the suppressed decimals;
    // empty for "All" and "Custom". With email, accounts without an address are left out too.
    static QString ShowCriterion(int show, const QString& field, double suppress, bool email = false);
    // Applies the choice to the account list (on BALANCE) and to the as-on rows (on DRBALANCE).
    void FilterAccountList(int show, double suppress, bool email);
    void FilterBalanceList(int show, double suppress);
    // Reads the as-on rows of the type.
    void OpenBalanceList(const QString& acType, const QDate& asOn);
    // The account's active lines from..to with baldebit/balcredit and the running balance.
    void OpenStatementLines(const QString& acCode, const QDate& from, const QDate& to);
    // Empties TMPCUST on the accounts connection and fills it with the codes.
    static void FillTempCustomers(const QStringList& codes);
    // The footer printed under statements, and its save in one transaction.
    static QString StatementFooter();
    static void SaveStatementFooter(const QString& text);
};
