// Dates as automation carries them: days since 30 December 1899, the fraction being the time of
// day.

#include "platform/control/OleDateTime.h"

#include "base/Calendar.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace velk::control {
namespace {

// The function-local static is constructed on first use, so the clock can be read or replaced even
// during static initialisation elsewhere. The reference lets the setter assign to it.
COleDateTime::ClockSource& Clock()
{
    static COleDateTime::ClockSource source;
    return source;
}

double SystemNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, hence the two offsets. The time is added as a
    // fraction of 86400 seconds: 18:00:00 is 64800 / 86400 = 0.75.
    double day = static_cast<double>(com::DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    return day + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

bool InRange(double days)
{
    return std::isfinite(days) && days >= com::MinimumDate && days <= com::MaximumDate;
}

bool IsValidCivil(int year, int month, int day)
{
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    return day <= DaysInMonth(year, month);
}

} // namespace

// An out-of-range number is kept in days and only the status marks it, whereas a failed
// SetDateTime resets days to 0. Equality compares both fields, so two invalid values can differ.
COleDateTime::COleDateTime(double value) : days(value), status(InRange(value) ? valid : invalid) { }

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    // A replacement clock's result passes the range check too, so an out-of-range reading gives an
    // invalid value.
    return COleDateTime(Clock() ? Clock()() : SystemNow());
}

void COleDateTime::SetClockSource(ClockSource source)
{
    Clock() = std::move(source);
}

int COleDateTime::SetDate(int year, int month, int day)
{
    return SetDateTime(year, month, day, 0, 0, 0);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Returns 1 on rejection and 0 on success. Seconds stop at 59, so a leap second is refused.
    if (!IsValidCivil(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59) {
        days = 0;
        status = invalid;
        return 1;
    }
    double whole = static_cast<double>(com::DaysFromCivil(year, month, day));
    double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before the epoch the fraction still counts forward within the day: -1.25 is 29 December
    // 1899, 06:00.
    days = whole < 0 ? whole - fraction : whole + fraction;
    status = valid;
    return 0;
}

bool COleDateTime::Split(Parts& parts) const
{
    // The range is tested again because SetStatus can mark a value valid without looking at days.
    if (status != valid || !InRange(days))
        return false;
    // Truncation towards zero with the absolute fraction undoes the encoding of SetDateTime: -1.25
    // gives day -1 and 0.25 * 86400 = 21600 seconds, which is 06:00. Rounding is needed because
    // most second fractions have no exact binary form.
    double whole = std::trunc(days);
    long long seconds = std::llround(std::fabs(days - whole) * 86400.0);
    // A fraction within half a second of midnight rounds to 86400, which would read as hour 24. It
    // is held at 23:59:59 so the date need not change.
    if (seconds >= 86400)
        seconds = 86399;
    com::CivilFromDays(static_cast<std::int64_t>(whole), parts.year, parts.month, parts.day);
    parts.hour = static_cast<int>(seconds / 3600);
    parts.minute = static_cast<int>(seconds / 60 % 60);
    parts.second = static_cast<int>(seconds % 60);
    return true;
}

int COleDateTime::GetYear() const
{
    Parts parts {};
    return Split(parts) ? parts.year : -1;
}

int COleDateTime::GetMonth() const
{
    Parts parts {};
    return Split(parts) ? parts.month : -1;
}

int COleDateTime::GetDay() const
{
    Parts parts {};
    return Split(parts) ? parts.day : -1;
}

int COleDateTime::GetHour() const
{
    Parts parts {};
    return Split(parts) ? parts.hour : -1;
}

int COleDateTime::GetMinute() const
{
    Parts parts {};
    return Split(parts) ? parts.minute : -1;
}

int COleDateTime::GetSecond() const
{
    Parts parts {};
    return Split(parts) ? parts.second : -1;
}

int COleDateTime::GetDayOfWeek() const
{
    if (status != valid || !InRange(days))
        return -1;
    // Day 0 (30 December 1899) was a Saturday.
    long long whole = static_cast<long long>(std::trunc(days));
    // The remainder of a negative number is negative in C++, so 7 is added and the remainder taken
    // again. Day 0 gives 6 + 1 = 7, Saturday; day -10 gives -4, then 3, then 4, Wednesday.
    return static_cast<int>(((whole + 6) % 7 + 7) % 7) + 1;
}

std::string COleDateTime::Format(std::string_view format) const
{
    Parts parts {};
    if (!Split(parts))
        return {};
    std::string text;
    char number[16];
    for (std::size_t index = 0; index < format.size(); ++index) {
        char character = format[index];
        // A percent sign at the very end has no code after it and is copied as it is.
        if (character != '%' || index + 1 == format.size()) {
            text += character;
            continue;
        }
        char code = format[++index];
        switch (code) {
        case 'Y': std::snprintf(number, sizeof number, "%04d", parts.year); break;
        case 'm': std::snprintf(number, sizeof number, "%02d", parts.month); break;
        case 'd': std::snprintf(number, sizeof number, "%02d", parts.day); break;
        case 'H': std::snprintf(number, sizeof number, "%02d", parts.hour); break;
        case 'M': std::snprintf(number, sizeof number, "%02d", parts.minute); break;
        case 'S': std::snprintf(number, sizeof number, "%02d", parts.second); break;
        case '%': std::snprintf(number, sizeof number, "%%"); break;
        // An unknown code keeps its percent sign, so "%j" comes out as "%j".
        default: std::snprintf(number, sizeof number, "%%%c", code); break;
        }
        text += number;
    }
    return text;
}

} // namespace velk::control
