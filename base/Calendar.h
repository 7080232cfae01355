#pragma once

// The Gregorian calendar's rules that the data files' dates, the component dates and the
// combo's date entry all check against.

#include <cassert>

namespace velk {

constexpr bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` is 1 to 12.
constexpr int DaysInMonth(int year, int month)
{
    assert(month >= 1 && month <= 12);
    constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}

} // namespace velk
