// Calendar dates as the data files keep them: eight characters CCYYMMDD, or eight blanks for the
// empty date.

#include "ostrad/Date.h"

#include "base/Calendar.h"

#include <cassert>
#include <ctime>

namespace velk::ostrad {
namespace {

// Julian day numbers of 1 January 1 and 31 December 9999: the range of four-digit years.
constexpr std::int64_t FirstDayNumber = 1721426;
constexpr std::int64_t LastDayNumber = 5373484;

} // namespace

std::optional<Date> Date::FromYearMonthDay(int year, int month, int day)
{
    // The month is tested before DaysInMonth runs, and the order matters because that function
    // does not check it.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    return Date(year, month, day);
}

Date Date::FromDayNumber(std::int64_t dayNumber)
{
    if (dayNumber < FirstDayNumber || dayNumber > LastDayNumber)
        return Date();
    // The inverse of DayNumber(), by the usual civil-calendar algorithm.
    std::int64_t a = dayNumber + 32044;
    // Years are counted from March, which puts the leap day last. Day 2451605 gives b = 68 and
    // zero for c, d, e and m: 1 March 2000.
    std::int64_t b = (4 * a + 3) / 146097;
    std::int64_t c = a - 146097 * b / 4;
    std::int64_t d = (4 * c + 3) / 1461;
    std::int64_t e = c - 1461 * d / 4;
    std::int64_t m = (5 * e + 2) / 153;
    int day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    int month = static_cast<int>(m + 3 - 12 * (m / 10));
    int year = static_cast<int>(100 * b + d - 4800 + m / 10);
    return Date(year, month, day);
}

std::optional<Date> Date::FromStored(std::string_view stored)
{
    // Blanks, zero bytes and "00000000" (what some writers store for no date) are the empty
    // date; a field wider than 8 holds the date in its first 8 bytes and padding after them.
    if (stored.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos
        || (stored.size() >= 8 && stored.find_first_not_of(std::string_view(" \0" "0", 3)) == std::string_view::npos))
        return Date();
    if (stored.size() > 8 && stored.find_first_not_of(std::string_view(" \0", 2), 8) == std::string_view::npos)
        stored = stored.substr(0, 8);
    if (stored.size() != 8)
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    static constexpr int lengths[3] = {4, 2, 2};
    std::size_t at = 0;
    for (int part = 0; part < 3; ++part)
        for (int i = 0; i < lengths[part]; ++i, ++at) {
            char c = stored[at];
            if (c < '0' || c > '9')
                return std::nullopt;
            parts[part] = parts[part] * 10 + (c - '0');
        }
    return FromYearMonthDay(parts[0], parts[1], parts[2]);
}

Date Date::Today()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::int64_t Date::DayNumber() const
{
    assert(!IsEmpty());
    // January and February count as months 10 and 11 of the year before. For 1 January 2000, a =
    // 1, y = 6799 and m = 10, giving 2451545.
    std::int64_t a = (14 - month) / 12;
    std::int64_t y = year + 4800 - a;
    std::int64_t m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

int Date::DayOfWeek() const
{
    // Julian day 0 was a Monday.
    return static_cast<int>((DayNumber() + 1) % 7) + 1;
}

std::string Date::ToStored() const
{
    if (IsEmpty())
        return std::string(8, ' ');
    std::string text(8, '0');
    // Fills from the right, so short values keep their leading zeros.
    auto put = [&](int value, std::size_t at, std::size_t digits) {
        for (std::size_t i = digits; i-- > 0; value /= 10)
            text[at + i] = static_cast<char>('0' + value % 10);
    };
    put(year, 0, 4);
    put(month, 4, 2);
    put(day, 6, 2);
    return text;
}

} // namespace velk::ostrad
