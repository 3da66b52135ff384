#pragma once
// The job register's sets of the accounting data module: the jobs by department (JOB_DEPT) with
// their budget rows (JOB_BUDG) for the job screen, and the contract-job sets (cost centres,
// variations, retentions, yearly totals, payment applications and their lines), each a detail
// of its job, with the rules of both as event handlers.
#include "platform/db/ClientDataSet.h"

#include <QString>

#include <vector>

namespace platform::db {
class UpdateBatch;
}

class TdmAccounts;

class TJobSets
{
public:
    explicit TJobSets(TdmAccounts& module);

    // --- Job screen -------------------------------------------------------------------------
    platform::db::ClientDataSet cdsJobDept;    // every JOB_DEPT row by department and number
    platform::db::ClientDataSet cdsJobBudget;  // JOB_BUDG of the current job

    void OpenJobs();
    void CloseJobs();
    // The active vouchers' lines on the current job summed per account, credit minus debit,
    // into the job's budget rows: each account's row takes its sum (a row is appended for an
    // account without one) and a row whose account has no postings any more takes 0.
    void Recalculate();
    // Posts the job and its budget rows and writes them in one transaction on the accounts
    // connection. A new job of a department under automatic numbering draws its number in that
    // transaction (its budget rows follow it). Any refusal rolls everything back, keeps the entry
    // pending and raises.
    void SaveJob();
    // A typed job number ending in "-" completed with the next serial of the numbers that begin
    // with it (JB- with JB-0041 present gives JB-0042, with none JB-0001); any other text, or a
    // last number whose serial is not all digits, is returned as typed.
    QString CompleteJobNo(const QString& typed);

    // --- Contract-job sets ---------------------------------------------------------------------
    platform::db::ClientDataSet cdsJobDeptC;     // JOB_DEPT with revContAmt and revEstAmt
    platform::db::ClientDataSet cdsJobCCentre;   // JOB_CCENTRE of the job (SLNO)
    platform::db::ClientDataSet cdsJobVar;       // JOB_VAR of the job (SERIALNO)
    platform::db::ClientDataSet cdsJobRetention; // JOB_RETENTION of the job (SERIALNO)
    platform::db::ClientDataSet cdsJobTrans;     // JOB_TRANS of the job, one row per year
    platform::db::ClientDataSet cdsPaymtApp;     // PAYMTAPP of the job
    platform::db::ClientDataSet cdsPaymtAppDet;  // PAYMTAPPDET of the application (SERIALNO)

    void OpenContractJobs();
    void CloseContractJobs();
    // Writes the contract job with every detail in one transaction; a refused row keeps the
    // database's text in AC_ErrorMessage, rolls everything back and raises.
    void SaveContractJob();

private:
    void setUpJobScreenSets();
    void setUpContractSets();
    // The detail set of a job: putting any row into insert, edit or delete puts its parent row
    // into edit, and a new row takes the next serial of the parent.
    void detailOf(platform::db::ClientDataSet& detail, platform::db::ClientDataSet& parent, const QString& select,
                  const QString& table, const QString& keys, const QString& linkFields, const QString& serialField);
    // A variation's or retention's posting or deletion: the job's totals from its rows.
    void sumVariations();
    void sumRetentions();
    void sumApplicationLines();
    // A job that voucher lines carry keeps its number and stays.
    void refuseUsedJob(const platform::db::ClientDataSet& job, const QString& text);
    void detailRules(platform::db::ClientDataSet& detail, platform::db::ClientDataSet& parent,
                     const QString& serialField);
    // Applies the sets inside the open transaction; the first refused row raises its text.
    static void applyInOneTransaction(platform::db::UpdateBatch& batch,
                                      const std::vector<platform::db::ClientDataSet*>& sets);
    // The job takes the number, its budget rows with it.
    void setJobNo(const QString& jobNo);
    void budgetFollowsJob();

    TdmAccounts& dm_;
    int nextSerial_ = 0;
};
