#pragma once

// Dates as automation carries them: days since 30 December 1899, the fraction being the time of
// day. A COleDateTime is valid, invalid (a result outside 1 January 100 .. 31 December 9999, or
// a calendar date that does not exist) or null.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/com/VariantTraits.h"

namespace velk::control {

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default; // valid, 30 December 1899 00:00
    explicit COleDateTime(double days);
    explicit COleDateTime(com::DATE date) : COleDateTime(date.days) { }
    COleDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    // Now, from the clock source (the system clock unless a test replaced it).
    static COleDateTime GetCurrentTime();
    // Replaces the clock source; an empty function restores the system clock. The source
    // gives local civil time as days since 30 December 1899.
    using ClockSource = std::function<double()>;
    static void SetClockSource(ClockSource source);

    DateTimeStatus GetStatus() const { return status; }
    void SetStatus(DateTimeStatus newStatus) { status = newStatus; }
    // Sets the date with a time of 00:00; an impossible date makes the value invalid.
    int SetDate(int year, int month, int day);
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);

    double Days() const { return days; }
    operator com::DATE() const { return com::DATE{days}; }

    // Calendar parts; -1 when the value is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 Sunday .. 7 Saturday

    // The format with %Y (four-digit year), %m and %d (two digits), %H, %M, %S (two digits),
    // %% (a percent sign); any other character is copied. "" when the value is not valid.
    std::string Format(std::string_view format) const;

    friend bool operator==(const COleDateTime& left, const COleDateTime& right)
    {
        return left.status == right.status && left.days == right.days;
    }

private:
    struct Parts {
        int year, month, day, hour, minute, second;
    };
    bool Split(Parts& parts) const;

    double days = 0;
    DateTimeStatus status = valid;
};

} // namespace velk::control

template<>
struct velk::com::VariantTraits<velk::control::COleDateTime> {
    static constexpr VARTYPE type = VT_DATE;
    static constexpr std::string_view typeName = "DATE";
    static HRESULT FromVariant(const Variant& value, velk::control::COleDateTime& result)
    {
        Variant converted;
        if (HRESULT status = value.ChangeType(VT_DATE, converted); FAILED(status))
            return status;
        result = velk::control::COleDateTime(converted.GetDate());
        return S_OK;
    }
    static Variant ToVariant(const velk::control::COleDateTime& value) { return Variant(DATE{value.Days()}); }
};
