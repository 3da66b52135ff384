#pragma once
// The printed loan with its instalments ("EMPLOYEE LOAN") and the list of loans as on a date with
// what was repaid and what is left ("Loan List"). The layouts are built here; a template of the
// payroll reports folder of the same name replaces one at every print.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <memory>

namespace report {
class ClientDataSetPipeline;
class Report;
} // namespace report

class TLoanReports
{
public:
    TLoanReports();
    ~TLoanReports();

    // Every loan dated on or before the date, by employee and date, with the instalments of
    // posted months (INST_PAID) and the calculated paid and balance amounts.
    platform::db::ClientDataSet cdsLoanList;

    report::Report& LoanReport() { return *loan_; }
    report::Report& LoanListReport() { return *list_; }

    // The loan and its instalments as the sets hold them, with the paid and balance texts.
    void PrepareLoan(platform::db::ClientDataSet& loan, platform::db::ClientDataSet& instalments,
                     const QString& paid, const QString& balance);

    enum class ListType { All, Outstanding, Completed };
    // Reads the loans as on the date, of one employee when a code is given.
    void PrepareLoanList(const QDate& asOn, ListType type, const QString& employee);

private:
    platform::db::ClientDataSet cdsLoan_;  // the printed loan's own values, one row
    std::unique_ptr<report::ClientDataSetPipeline> loanPipe_;
    std::unique_ptr<report::ClientDataSetPipeline> instalmentPipe_;
    std::unique_ptr<report::ClientDataSetPipeline> listPipe_;
    std::unique_ptr<report::Report> loan_;
    std::unique_ptr<report::Report> list_;
};
