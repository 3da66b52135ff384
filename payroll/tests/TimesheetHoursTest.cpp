// The hours of a timesheet row as the rules work them out, case by case: shifts that do not run
// forward, breaks on the edge of a shift, days with nothing scheduled, the attendance statuses,
// a short and a long day, and four shifts with both breaks.
#include "payroll/TimesheetHours.h"

#include <gtest/gtest.h>

namespace {

using payroll::NoSchedule;
using payroll::RowHours;
using payroll::RowStatus;
using payroll::ShiftTimes;

// Hours are counted in whole seconds throughout, so 4 * Hour + 1800 is four and a half hours.
constexpr int Hour = 3600;

QTime at(const char* text)
{
    return QTime::fromString(QLatin1String(text), QStringLiteral("hh:mm"));
}

// One day's input and the expected result. For scheduled, 0 and NoSchedule are different inputs:
// with 0 and no times the total is 0, while with NoSchedule the total stays empty even though a
// shift was entered.
struct Case
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> shifts;
    std::vector<std::pair<const char*, const char*>> breaks;
    int scheduled;
    RowStatus status;
    // Expected: scheduled, actual, overtime, leave (seconds; -1 empty) and the leave days (-1 empty).
    int normal, total, overtime, leave;
    double leaveDays;
};

std::string shown(const std::optional<int>& seconds)
{
    // Keeps an empty figure apart from a zero one in comparisons and in failure messages.
    return seconds ? std::to_string(*seconds) : "empty";
}

TEST(TimesheetHours, EachCaseOfTheDay)
{
    const RowStatus present{0, -1, -1};
    const RowStatus annualUnpaid{1, 0, 0};
    const RowStatus paidLeave{3, 1, 1};
    const RowStatus deductSalary{4, 2, 2};
    // The overtime or leave is the gap between scheduled and worked time. Six hours against eight
    // leave 2 hours, and 2 / 8 is 0.25 of a day. The four shifts give 2 + 2 + 2 + 3 = 9 hours;
    // less breaks of 30 and 15 minutes that is 8:15, so 900 seconds are overtime.
    const std::vector<Case> cases{
        {"a clock-out not after the clock-in adds nothing", {{"08:00", "12:00"}, {"13:00", "13:00"}, {"15:00", "14:00"}},
         {}, 8 * Hour, present, 8 * Hour, 4 * Hour, -1, 4 * Hour, 0.5},
        {"a break starting at the clock-in is not deducted", {{"08:00", "17:00"}}, {{"08:00", "09:00"}}, 8 * Hour, present,
         8 * Hour, 9 * Hour, Hour, -1, -1},
        {"a break ending at the clock-out is not deducted", {{"08:00", "17:00"}}, {{"16:00", "17:00"}}, 8 * Hour, present,
         8 * Hour, 9 * Hour, Hour, -1, -1},
        {"a break inside the shift is deducted", {{"08:00", "17:00"}}, {{"12:00", "13:00"}}, 8 * Hour, present, 8 * Hour,
         8 * Hour, -1, -1, -1},
        {"a holiday or non-working day: all worked time is overtime", {{"08:00", "12:30"}}, {}, 0, present, 0,
         4 * Hour + 1800, 4 * Hour + 1800, -1, -1},
        {"a holiday without times: no hours", {}, {}, 0, present, 0, 0, -1, -1, -1},
        {"unpaid leave: nothing scheduled, one leave day", {{"08:00", "17:00"}}, {}, NoSchedule, annualUnpaid, -1, -1, -1,
         -1, 1},
        {"deduct salary: the scheduled time is leave, whatever was worked", {{"08:00", "17:00"}}, {{"12:00", "13:00"}},
         8 * Hour, deductSalary, 8 * Hour, 8 * Hour, -1, 8 * Hour, 1},
        {"paid leave without times: no leave hours or days", {}, {}, 8 * Hour, paidLeave, 8 * Hour, 0, -1, -1, -1},
        {"present without times: no leave hours or days", {}, {}, 8 * Hour, present, 8 * Hour, 0, -1, -1, -1},
        {"6 hours against 8", {{"08:00", "14:00"}}, {}, 8 * Hour, present, 8 * Hour, 6 * Hour, -1, 2 * Hour, 0.25},
        {"9 hours against 8", {{"08:00", "17:00"}}, {}, 8 * Hour, present, 8 * Hour, 9 * Hour, Hour, -1, -1},
        {"four shifts, a break inside the second and one inside the fourth",
         {{"06:00", "08:00"}, {"09:00", "11:00"}, {"13:00", "15:00"}, {"16:00", "19:00"}},
         {{"10:00", "10:30"}, {"17:00", "17:15"}}, 8 * Hour, present, 8 * Hour, 8 * Hour + 900, 900, -1, -1},
        {"an unpaid leave type entered as the status on a working day counts a day", {}, {}, 8 * Hour, annualUnpaid,
         8 * Hour, 0, -1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Slots that a case does not fill keep their default state and stand for times not
        // entered. The largest case uses four shifts and two breaks.
        ShiftTimes times;
        for (size_t i = 0; i < c.shifts.size(); ++i) {
            times.timeIn[i] = at(c.shifts[i].first);
            times.timeOut[i] = at(c.shifts[i].second);
        }
        for (size_t i = 0; i < c.breaks.size(); ++i) {
            times.breakFrom[i] = at(c.breaks[i].first);
            times.breakTo[i] = at(c.breaks[i].second);
        }
        // Earlier hours above zero are worked out again.
        const RowHours before{std::nullopt, 5 * Hour, 3 * Hour, 2 * Hour, 0.7};
        // The old total of 5 hours, overtime of 3 hours and 0.7 leave days match no expected
        // figure in the table, so one that was carried over would fail its case.
        const RowHours hours = payroll::CalculateRowHours(times, c.scheduled, c.status, before);
        // Turns the table's -1 into an empty value, leaving 0 as a real figure.
        const auto expected = [](int seconds) { return seconds < 0 ? std::optional<int>() : std::optional<int>(seconds); };
        EXPECT_EQ(shown(hours.normal), shown(expected(c.normal)));
        EXPECT_EQ(shown(hours.total), shown(expected(c.total)));
        EXPECT_EQ(shown(hours.overtime), shown(expected(c.overtime)));
        EXPECT_EQ(shown(hours.leave), shown(expected(c.leave)));
        // Presence is compared first, because reading an empty optional is undefined; the amounts
        // are compared only when both sides have one.
        EXPECT_EQ(hours.leaveDays.has_value(), c.leaveDays >= 0);
        if (hours.leaveDays && c.leaveDays >= 0) {
            EXPECT_DOUBLE_EQ(*hours.leaveDays, c.leaveDays);
        }
    }
}

TEST(TimesheetHours, ZeroHoursAlreadyOnTheRowStayOnANonScheduledDay)
{
    const RowHours before{std::nullopt, 0, 0, 2 * Hour, std::nullopt};
    // Same schedule and status as the unpaid leave case above, where an earlier total of 5 hours
    // and overtime of 3 hours became empty. Here both start at 0 and stay 0, while the 2 hours of
    // leave are still cleared.
    const RowHours hours = payroll::CalculateRowHours({}, NoSchedule, RowStatus{1, 0, 0}, before);
    EXPECT_EQ(shown(hours.total), "0");
    EXPECT_EQ(shown(hours.overtime), "0");
    EXPECT_EQ(shown(hours.leave), "empty");
}

} // namespace
