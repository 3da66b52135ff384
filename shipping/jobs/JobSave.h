#pragma once
// What the job screens do to a job of any family without a window of their own: the save of the
// header with its houses, charges and containers in one transaction, and the status changes
// (close, re-open, cancel), which are written at once.
#include "shipping/core/S_DataModule.h"

#include <QString>

struct JobSaveResult
{
    bool saved = false;
    QString jobNo;  // the job's number as saved (a new job's drawn number)
    QString error;  // why nothing was written
};

// The save of a job, in one transaction: the pending edits of container, charge, house and header
// posted, a new job's number drawn from its series, the log line (transaction code -9, "Insert",
// "Cancel" for a closed job, else "Edit"), the four sets written in that order, and the register
// row (JOB_DEPT) of a job saved before brought up to date: the booking party when it has none,
// the salesman when one is given, the job date (a new job's row is the one its header's trigger
// makes). A row the
// database refuses stops the save at once: the refused row goes to the sets' reconcile handling,
// the whole transaction is rolled back (the number and the register row with it) and every
// change stays pending in the sets, to be saved again or undone. A save that meets another
// workstation's save is tried again a few times, then refused with OtherUserSavingJob. A save
// while another one holds the accounts connection writes nothing at all.
JobSaveResult SaveJob(const JobFamilySets& sets, const QString& salesmanCode);
inline const QString OtherUserSavingJob = QStringLiteral(
    "Another user was saving at the same time, so this job could not be saved. Nothing was saved; please save again.");

// Close Job / Open Job of the current header (the delete right is the caller's test): a job that
// is closed or cancelled is opened again; an open job is closed after the invoice check (unless
// the user is an administrator), the question and the close-job choice. The header and the job
// register are written together.
void CloseOrOpenJob(const JobFamilySets& sets);

// Cancel Job of the current header after its checks and the question: status "U" in the header
// and the register, written together. Jobs with active voucher lines are refused.
void CancelJob(const JobFamilySets& sets);
