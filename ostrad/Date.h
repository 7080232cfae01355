#pragma once

// Calendar dates as the data files keep them: eight characters CCYYMMDD, or eight blanks
// for the empty date.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velk::ostrad {

class Date {
public:
    // The empty date (blank in a D field).
    constexpr Date() = default;

    // A date of the proleptic Gregorian calendar; nullopt when there is no such day
    // (month 13, 30 February, year 0 or past 9999).
    static std::optional<Date> FromYearMonthDay(int year, int month, int day);

    // From a day number as DayNumber() gives it; the empty date when out of range.
    static Date FromDayNumber(std::int64_t dayNumber);

    // From the stored form: CCYYMMDD, or all blanks (also an empty field) for the empty
    // date. nullopt when the text is neither (a stored value that is not a date).
    static std::optional<Date> FromStored(std::string_view stored);

    // Today in local time.
    static Date Today();

    bool IsEmpty() const { return year == 0; }
    int Year() const { return year; }
    int Month() const { return month; }
    int Day() const { return day; }

    // Julian day number (1 January 4713 BC is 0); dates subtract to a count of days.
    // Must not be called on the empty date.
    std::int64_t DayNumber() const;

    // 1 Sunday to 7 Saturday, as dBASE counts them. Must not be called on the empty date.
    int DayOfWeek() const;

    // CCYYMMDD, or eight blanks for the empty date.
    std::string ToStored() const;

    friend constexpr bool operator==(const Date&, const Date&) = default;

private:
    constexpr Date(int yearValue, int monthValue, int dayValue) : year(yearValue), month(monthValue), day(dayValue) { }

    std::int16_t year = 0; // 0 for the empty date
    std::int8_t month = 0;
    std::int8_t day = 0;
};

} // namespace velk::ostrad
