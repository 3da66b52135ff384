#pragma once
// The payroll run of one period, without a window: generating the period's salary journal, its
// employees (E_PAYDET) and payslip lines (E_PAYSLIP); clearing a generated payroll; posting the
// net pay of chosen employees out of cash or bank accounts. Each is one save of the voucher save
// service: the journal (number drawn and log line written inside the save) together with the
// payroll rows, all committed or none. Inside that transaction the period's E_PAYHDR row is
// taken under its lock and checked again, so a period another user posted or generated
// meanwhile is refused instead of being posted or generated twice.
//
// The sets the screen shows are read with one query each for the period.
#include "platform/db/ClientDataSet.h"
#include "platform/money/Money.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

class TPayrollRun : public QObject
{
    Q_OBJECT

public:
    explicit TPayrollRun(QObject* parent = nullptr);
    ~TPayrollRun() override;

    // Every period of the active year and the last one of the year before, by year and period;
    // calculated MonthYear ("January 2023").
    platform::db::ClientDataSet cdsPeriods;
    // The payslip lines of the period with the loan instalments dated its start (fdqPayslip).
    platform::db::ClientDataSet cdsPayslip;
    // The period's unposted employees with empname, pac_code, netpay and pselect: the posting's
    // working list, never written back as it stands.
    platform::db::ClientDataSet cdsPayDet;
    // The cash and bank accounts a posting may pay from.
    platform::db::ClientDataSet cdsCashBank;
    // The period's payslip lines by department with their expense accounts.
    platform::db::ClientDataSet cdsSalaryLedger;

    struct Period
    {
        int finYrCode = 0;
        int period = 0;
        QDate start;
        QDate end;
        QString monthYear;
    };
    struct Outcome
    {
        bool saved = false;
        int voucherNo = 0;
        QString message;  // why nothing was saved; empty when saved or refused silently
    };

    void LoadPeriods();
    // Makes the period current (by year and period) and reads its state and lines; false when the
    // list has no such period.
    bool SelectPeriod(int finYrCode, int period);
    const Period& Current() const { return current_; }
    // The period's state and payslip lines read again.
    void RefreshPayrollPeriod();
    void RefreshPayslipLines();
    void LoadSalaryLedger();
    // The loan amount and the balance still to repay (instalments of posted months deducted) of
    // each employee with loans dated by the period's end, shown on his payslip lines.
    void LoadLoanDetails();

    bool HasHeader() const { return header_.has_value(); }
    bool IsClosed() const { return header_ && header_->closed; }
    int GeneratedVoucherNo() const { return header_ ? header_->voucherNo : 0; }
    // Unposted employees of the period, counted in the database.
    int CountUnpostedEmployees() const;
    bool CanGenerate() const { return !IsClosed(); }
    bool CanClear() const { return HasHeader() && CanGenerate(); }
    bool CanPost() const { return CountUnpostedEmployees() > 0; }

    Outcome Generate(const QString& remarks);
    Outcome Clear(const QString& remarks);
    // Fills cdsPayDet: every unposted employee with his net pay from the payslip view (rounded
    // to the base decimals), his payment account, selected.
    void PreparePosting();
    // Posts the selected rows of cdsPayDet on the date (refused outside the period's start and
    // the year's end with the InitError texts).
    Outcome Post(const QDate& postingDate, const QString& remarks);

    // Texts of the refusals made inside the save.
    static QString ClosedText(const QString& monthYear);
    static const QString GeneratedMeanwhile;
    static const QString PostedMeanwhile;

private:
    struct Header
    {
        bool closed = false;
        int voucherNo = 0;
    };
    void readHeader();
    // The salary journal's TRAN_NO in the period's year; 0 when it has none.
    int journalTranNo(int voucherNo) const;
    // The voucher sets on the journal of that number (a new one of the year, dated and with the
    // reference given, when there is none), its header narration set and posted.
    void openJournal(int finYrCode, int voucherNo, const QDate& voucherDate, const QString& narration,
                     const QString& refDocNo);
    void closeVoucherSets();

    Period current_;
    std::optional<Header> header_;
    struct Loans
    {
        double amount = 0;
        double balance = 0;
    };
    QHash<QString, Loans> loans_;
};
