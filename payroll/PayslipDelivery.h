#pragma once
// Delivering a month's payslips without a window: the employees whose payslips are printed ("To
// Print", PRINT_PAYSLIP 1 or 3), mailed ("To Email", 2 or 3) or neither (0), each with his
// department, position, payment account and the month's salary, the chosen ones printed from the
// payroll screen's payslip lines, or each mailed his own payslip, and the log of payslip mail.
//
// Every mailed payslip is a PDF file of its own, removed once the mail has gone out, so that no
// employee's mail can carry another's pay; a payslip handed to the desktop mail program keeps its
// file, which that program reads later.
#include "payroll/PayslipReports.h"

#include <QObject>

class TPayslipDelivery : public QObject
{
    Q_OBJECT

public:
    explicit TPayslipDelivery(QObject* parent = nullptr);
    ~TPayslipDelivery() override;

    TPayslipReports reports;
    // One row per employee with payslip lines in the month, with the selection flag pselect.
    platform::db::ClientDataSet cdsToPrint;
    platform::db::ClientDataSet cdsToEmail;
    platform::db::ClientDataSet cdsNotToPrint;
    // EMAIL_SENTLOG rows of payslip mail by ID.
    platform::db::ClientDataSet cdsSentLog;

    // The three lists of the month, every row of "To Print" and "To Email" selected.
    void Load(const TPayslipReports::Month& month);
    void LoadSentLog();
    // Every row of the list selected or not the other way round; the current row stays current.
    static void InvertSelection(platform::db::ClientDataSet& list);

    // The payslips of the selected "To Print" rows, from the payroll screen's payslip lines, which
    // keep all theirs; false when nobody is selected.
    bool PrepareSelectedPayslips(platform::db::ClientDataSet& payslipLines);
    // Every payslip of the payroll screen's payslip lines, the month as its first and last day.
    void PrepareAllPayslips(platform::db::ClientDataSet& payslipLines, const QDate& end);

    struct Sent
    {
        int sent = 0;
        int failed = 0;
    };
    // Mails each selected "To Email" row his own payslip with the subject and message; each mail
    // logged "SEND" or "NOT SEND", a failure not stopping the others.
    Sent SendSelected(const QString& subject, const QString& message);
    static QString SentText(const Sent& sent);

private:
    TPayslipReports::Month month_;
};
