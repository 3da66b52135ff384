#pragma once
// Closing and reopening jobs by period: the financial years and their periods with their close
// boxes (JOB_CLOSED "Y"/"N"), and the one save that stores the boxes and gives every job dated in
// a period whose box changed the status of the box: "C" closed or "O" open. Cancelled jobs keep
// their status.
#include "platform/db/ClientDataSet.h"

#include <QDate>

class JobClosing
{
public:
    JobClosing();

    // FINYEAR by FIN_YR_CODE with the calculated text FINYEAR_TEXT ("Jan 2024 - Dec 2024");
    // PERIODS of the current year by PERIOD with PERIOD_TEXT ("2024 - January"). Editing a
    // period puts its year into edit too.
    platform::db::ClientDataSet cdsFinYr, cdsPeriods;

    void Open();
    void Close();
    // Every period of the current year and the year itself closed (true) or open (false).
    void SetAll(bool closed);
    // A year or period box differs from what is stored.
    bool HasChanges() const;
    // Asks "Are you sure you want to Close / Open all Jobs for the selected period(s)"; on Yes,
    // in one transaction, sets the status of the jobs of every period whose box changed and
    // stores the boxes. False when the user declined. A failure rolls everything back and keeps
    // the boxes as edited.
    bool Apply();
    // Discards the unsaved boxes.
    void Cancel();

    // The status change of one period's jobs, inside the caller's transaction on the connection:
    // headers of the three job tables by JOB_DATE and the job register by the date of JOB_DATE,
    // both bounds inclusive, cancelled jobs left alone.
    static void SetJobStatus(const QSqlDatabase& db, const QDate& from, const QDate& to, bool closed);
};
