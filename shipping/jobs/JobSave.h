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

// Brings the job's register row (JOB_DEPT) up to date: the booking party when it has none, the
// salesman when one is given, the job date. Then, in one transaction: the log line (transaction
// code -9, "Insert", "Cancel" for a closed job, else "Edit"), the pending edits of container,
// charge, house and header posted, and the four sets written in that order. A row the database
// refuses stops the save at once: the refused row goes to the sets' reconcile handling, the whole
// transaction is rolled back and every change stays pending in the sets, to be saved again or
// undone. A save while another one holds the accounts connection writes nothing at all.
JobSaveResult SaveJob(const JobFamilySets& sets, const QString& salesmanCode);

// Close Job / Open Job of the current header (the delete right is the caller's test): a job that
// is closed or cancelled is opened again; an open job is closed after the invoice check (unless
// the user is an administrator), the question and the close-job choice. The header and the job
// register are written together.
void CloseOrOpenJob(const JobFamilySets& sets);

// Cancel Job of the current header after its checks and the question: status "U" in the header
// and the register, written together. Jobs with active voucher lines are refused.
void CancelJob(const JobFamilySets& sets);
