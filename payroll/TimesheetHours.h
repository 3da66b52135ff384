#pragma once
// The hours of one timesheet row, without a dataset: the worked time of up to four shifts less
// the breaks that fall inside them, measured against the day's scheduled time, and the leave days
// the shortfall or the attendance status counts. Times are seconds from midnight.
#include <QTime>

#include <array>
#include <optional>

namespace payroll {

// A day with no scheduled time at all: the employee is on unpaid leave.
inline constexpr int NoSchedule = -1;

struct ShiftTimes
{
    std::array<QTime, 4> timeIn{};
    std::array<QTime, 4> timeOut{};
    std::array<QTime, 2> breakFrom{};
    std::array<QTime, 2> breakTo{};
};

struct RowHours
{
    std::optional<int> normal;    // scheduled ("Scheduled")
    std::optional<int> total;     // worked after breaks ("Actual")
    std::optional<int> overtime;
    std::optional<int> leave;
    std::optional<double> leaveDays;
};

struct RowStatus
{
    int leaveId = 0;           // 0 present, else the leave type
    int paidLeave = -1;        // the row's PAID_LEAVE: 1 paid, 0 unpaid, 2 deduct salary, -1 present
    int leaveTypePaid = -1;    // PAID_LEAVE of the leave type leaveId names; -1 when none
};

// The row's hours for a day scheduled at `scheduled` seconds (or NoSchedule). `before` holds the
// row's hours as they are: a zero there stays, anything above zero is worked out again.
RowHours CalculateRowHours(const ShiftTimes& times, int scheduled, const RowStatus& status, const RowHours& before);

// The leave days of a row with these scheduled and leave hours.
std::optional<double> LeaveDaysOf(const std::optional<int>& normal, const std::optional<int>& leave,
                                  const RowStatus& status);

int SecondsOf(const QTime& time);
QTime TimeOfSeconds(int seconds);

} // namespace payroll
