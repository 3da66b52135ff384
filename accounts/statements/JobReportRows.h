#pragma once
// The statements behind the job ledger and the job summary, built from the dialog's choices with
// every value as a parameter, and the calculated fields their rows carry.
#include <QDate>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace platform::db {
class ClientDataSet;
}

namespace job_reports {

using Params = std::vector<std::pair<QString, QVariant>>;

struct Statement {
    QString sql;
    Params params;
};

struct LedgerChoice {
    bool includeTax = false;
    bool byDate = false;
    QDate from, to;
    QString deptCode;                 // empty: every department
    QString jobFrom, jobTo;           // both needed for the job range
};

// The ledger lines charged to known jobs, grouped per voucher line text, job by job and by date:
// DEBIT and CREDIT at the rounded ledger amount, a side without lines left empty. With tax a
// line adds the tax of its own tax code, rounded as the voucher's tax line rounds it; the tax
// line itself is not a job's line, so nothing else adds the header's tax again.
Statement JobLedger(const LedgerChoice& choice);

struct SummaryChoice {
    QDate from, to;                   // the jobs' dates
    QString deptCode;                 // empty: every department
    QString salesmanCode;             // empty: every salesman
};

// One row per job of the range with its profit-and-loss lines: CREDIT the income, DEBIT the
// expense, each at the rounded ledger amount, by department and salesman.
Statement JobSummary(const SummaryChoice& choice);

// The statement and its values into the closed dataset, which is then opened.
void OpenRows(platform::db::ClientDataSet& rows, const Statement& statement);

// balance = CREDIT - DEBIT (a missing side as 0; empty when both are).
void AddLedgerCalcFields(platform::db::ClientDataSet& rows);
// balance = CREDIT - DEBIT; perc = balance / CREDIT x 100 when CREDIT is above 0, else 0.
void AddSummaryCalcFields(platform::db::ClientDataSet& rows);

} // namespace job_reports
