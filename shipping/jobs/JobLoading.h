#pragma once
// Finding and opening the jobs a job screen shows: one job of the screen's type by its number,
// within the active financial year (and earlier years' open jobs when the setup shows them), the
// neighbours of a job number for the navigation buttons, and the per-line quantity memos.
#include "shipping/core/S_DataModule.h"

#include <QString>

enum class JobStep { First, Prior, Next, Last };

// The key of the job of that type and number that the screen may show; 0 when there is none.
int FindJobKey(JobFamily family, const QString& jobType, const QString& jobNo);
// Opens the family's sets on the job of that key (0: none) with its houses, charges and containers.
void OpenJobSets(const JobFamilySets& sets, int jobKey);
// The job number of the step from the current one, compared as text, within the job type and the
// active financial year: the lowest or highest number (empty when the type has none), or the
// neighbour below or above (the current one when there is none).
QString StepJobNo(JobFamily family, const QString& jobType, const QString& current, JobStep step);
// The "(year rule)" of the job lists: the active year, with the earlier years' open jobs when the
// setup shows previous years' jobs. Its one parameter is the active year.
QString JobYearCondition(const QString& headerAlias);

// The sum of the numbers on the lines of a quantity memo (each trimmed; a line that is no number
// is skipped).
double SumOfLines(const QString& memo);
