/*
 * Works out the hours of one row from its shift times and the day's scheduled seconds, keeping no
 * state between calls. CalculateRowHours settles normal, total, overtime and leave first and
 * passes normal and leave to LeaveDaysOf last, so a leave figure replaced because of the row's
 * status also counts in the leave days.
 */
#include "payroll/TimesheetHours.h"

namespace payroll {

int SecondsOf(const QTime& time)
{
    return time.isValid() ? QTime(0, 0).secsTo(time) : 0;
}

QTime TimeOfSeconds(int seconds)
{
    return QTime(0, 0).addSecs(seconds);
}

std::optional<double> LeaveDaysOf(const std::optional<int>& normal, const std::optional<int>& leave,
                                  const RowStatus& status)
{
    const int n = normal.value_or(0);
    const int l = leave.value_or(0);
    // Two hours short of an eight-hour day, 7200 / 28800, count as 0.25 of a day.
    if (n > 0 && l > 0)
        return double(l) / double(n);
    if (status.leaveId > 0 && status.leaveTypePaid != 1)
        return 1.0;
    return std::nullopt;
}

RowHours CalculateRowHours(const ShiftTimes& times, int scheduled, const RowStatus& status, const RowHours& before)
{
    RowHours hours;
    if (scheduled != NoSchedule)
        hours.normal = scheduled;
    // An old overtime of 1800 comes back empty, while a stored 0 survives unless a step below sets
    // the field.
    const auto keptZero = [](const std::optional<int>& value) {
        return value && *value <= 0 ? value : std::nullopt;
    };
    hours.total = keptZero(before.total);
    hours.overtime = keptZero(before.overtime);
    hours.leave = keptZero(before.leave);
    if (scheduled != NoSchedule) {
        int total = 0;
        for (size_t shift = 0; shift < times.timeIn.size(); ++shift) {
            const QTime in = times.timeIn[shift];
            const QTime out = times.timeOut[shift];
            if (!in.isValid() || !out.isValid() || out <= in)
                continue;  // no shift runs past midnight
            total += in.secsTo(out);
            for (size_t pause = 0; pause < times.breakFrom.size(); ++pause) {
                const QTime from = times.breakFrom[pause];
                const QTime to = times.breakTo[pause];
                if (from.isValid() && to.isValid() && in < from && out > to)
                    total -= from.secsTo(to);
            }
        }
        hours.total = total;
        // With no time worked, overtime and leave stay as kept above: an empty day is not a
        // shortfall.
        if (total > 0) {
            if (total > scheduled)
                hours.overtime = total - scheduled;
            else if (total < scheduled)
                hours.leave = scheduled - total;
        }
    }
    // Replaces whatever shortfall the shifts gave, so a scheduled day counts as one whole leave
    // day.
    if (status.paidLeave == 2)
        hours.leave = hours.normal;
    hours.leaveDays = LeaveDaysOf(hours.normal, hours.leave, status);
    return hours;
}

} // namespace payroll
