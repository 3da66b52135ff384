#pragma once
// Employee loans without a window: the loans (E_LOANHDR) with their monthly instalments
// (E_LOANDET), the schedule laid out in whole amounts, and the save that pays a loan out.
//
// A loan's instalments are retained from the pay of the months whose payroll is posted; an
// instalment of such a month can no longer change. The save is one transaction: the loan's number
// drawn, its log line, the loan and its instalments, and (while the whole loan is paid out here,
// the opening balance equal to the amount) its payment journal saved through the voucher save
// service, all committed or none. Inside that transaction the months of the instalments changed
// are taken under their payroll row's lock and checked again, so a month another user posted
// meanwhile is never written into.
#include "platform/db/ClientDataSet.h"
#include "platform/money/Money.h"

#include <QDate>
#include <QObject>
#include <QSet>
#include <QString>

class TLoanSets : public QObject
{
    Q_OBJECT

public:
    explicit TLoanSets(QObject* parent = nullptr);
    ~TLoanSets() override;

    // Every loan by VOUCHER_NO, with the employee's name (EMPNAME).
    platform::db::ClientDataSet cdsLoanHdr;
    // The current loan's instalments by SERIAL_NO.
    platform::db::ClientDataSet cdsLoanDet;
    // Every employee by code, with his joining date.
    platform::db::ClientDataSet cdsEmployees;
    // The accounts a loan may be paid from: balance-sheet accounts of debit nature, receivables,
    // advances and tax groups left out.
    platform::db::ClientDataSet cdsPaidBy;

    void Open();
    void Close();
    bool Editing() const;

    // Apply/Reset: the instalments laid out again from the start month.
    void ApplyReset();
    // Recalculate: instalments added after the last one until the opening balance is covered,
    // then capped at the loan amount.
    void Recalculate();
    // Stores the loan being edited. Refusals throw (InitError, EZnException) and keep the entry
    // as it is; the remarks go to the log lines.
    void Save(const QString& remarks);
    // Marks the loan in edit cancelled and saves it.
    void CancelLoan(const QString& remarks);
    void Undo();

    // What the loan has been repaid and what is left, by the months posted so far.
    struct PaidAndBalance
    {
        Money paid;
        Money balance;
    };
    PaidAndBalance LoanPaidAndBalance() const;

    // The save writes the loan's payment journal: an active loan taken whole.
    bool PaysOut() const;

    // A payroll month starting on that day is posted.
    bool IsMonthClosed(const QDate& start) const;

    static const QString SaveRunning;
    static const QString UnsavedVoucher;

private:
    void readClosedMonths();
    void loadInstalments();
    void checkJoiningDate(const QDate& first);
    QDate firstInstalmentDate() const;
    Money wholeInstalment() const;
    void appendInstalment(int serial, const QDate& date, Money amount);
    // The loan's rows inside the save's transaction; journalNo is the payment journal's number
    // (0: none, the loan keeps what it has).
    void writeLoan(const QSqlDatabase& db, int journalNo, const QString& remarks);
    void recheckMonths(const QSqlDatabase& db) const;
    void store(const QString& remarks);

    QSet<QDate> closedMonths_;
    int drawnNo_ = 0;  // the loan number drawn by the attempt under way (0: kept as it was)
};
