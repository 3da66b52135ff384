#pragma once
// The monthly bank reconciliation without its window: the bank accounts, each bank's chain of
// months (BANKBALANCE) and the month's reconciliation lines (BANKRECON), with the rules that keep
// them: the first month, loading a month, bringing its lines in step with the vouchers, ticking
// lines as cleared, the balances, saving, locking a month with the next one, deleting the open
// month, and the outstanding items of the print. It writes BANKRECON and BANKBALANCE only.
//
// Balances are stored as a magnitude with a side ("D": money at the bank); computed signed, in
// four-decimal amounts, and stored to four decimals. Line amounts are base-currency ledger
// amounts, rounded to the base currency's decimals.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QString>

class Money;

class TBankReconSets
{
public:
    TBankReconSets();

    platform::db::ClientDataSet cdsBank;         // the bank accounts by name
    platform::db::ClientDataSet fdqPeriods;      // the selected bank's months (MonthYear)
    platform::db::ClientDataSet cdsBankBalance;  // the selected month
    platform::db::ClientDataSet cdsBankRecon;    // its lines (ReconMonth, the arrow MoveRight)
    platform::db::ClientDataSet cdsOutstanding;  // the print's outstanding items

    // The later of the first month of the ledger and the company's reconciliation opening date
    // (AC_TrStDate standing in for either when it is missing).
    QDate GetReconStartDate() const;
    // Every bank account without a month at the start date gets it, stored at once.
    void CreateFirstMonths();
    // The bank's months of the open and earlier years, on the last one (none: closed).
    void LoadPeriods(const QString& acCode);
    // The month of the bank starting at periodFrom and its lines.
    void LoadReconMonth(const QString& acCode, const QDate& periodFrom);
    void LoadReconLines();
    // Brings the month's lines in step with the vouchers and stores the book balance at the month
    // end at once; the line changes stay pending.
    void RefreshReconLines();

    void ReconcileLine();
    void UnreconcileLine();
    // Every line, the cursor left on the first.
    void ReconcileAll();
    void UnreconcileAll();
    // Reconciled balance and difference from the opening and closing balances and the lines.
    void RefreshBalances();

    // Stores the month and its lines in one transaction; a failure leaves both pending.
    void SaveRecon();
    // Locks the month and creates the next one in one transaction, after checking again from the
    // stored lines that the month reconciles; a difference throws the warning and changes nothing.
    // Returns the new month's first day.
    QDate LockAndCreateNext();
    // Removes the month, later months and their lines and reopens the month before, in one
    // transaction.
    void DeleteMonth();
    // Drops every pending change of the month and its lines.
    void Undo();

    bool HasMonth() const;
    bool MonthOpen() const;
    QString AcCode() const { return acCode_; }
    QDate PeriodFrom() const { return periodFrom_; }
    QDate PeriodTo() const;
    QString BankName() const;
    QString MonthYear() const;
    // The month starts the last period of the open financial year.
    bool IsLastPeriodOfYear() const;
    // The difference as stored in the month, signed by its side.
    double Difference() const;
    // The warning that refuses a lock, for a difference of that magnitude and side.
    static QString NotReconciledText(double difference, const QString& side);

    // The outstanding items up to the month end: deposits, then withdrawals.
    void OpenOutstanding();

private:
    // From the month's own balances and the line sums.
    Money reconciled(const Money& bankSum) const;
    void insertMonth(const QString& acCode, const QDate& from, double opening, const QString& openingSide,
                     double system, const QString& systemSide) const;
    int newLineIds(int count) const;

    QString acCode_;
    QDate periodFrom_;
    bool refreshing_ = false;  // lines are added and removed only while the vouchers are read
};
