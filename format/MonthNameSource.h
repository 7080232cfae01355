#pragma once

// Where a date picture's month names come from. The formatter asks for the long name of each
// month whenever it prepares its names; a test pins English, a program takes its locale's.

#include <string>

namespace velk::format {

class MonthNameSource {
public:
    virtual ~MonthNameSource() = default;

    // The long name of month 1 to 12 in Windows-1252, as it is written in running text
    // ("January"). Never empty.
    virtual std::string LongMonthName(int month) const = 0;
};

// The long month names of the process's current LC_TIME locale, converted to Windows-1252.
// English names stand in when the locale has no names, or has one that Windows-1252 cannot
// hold (a month name is either whole or English, never mangled).
const MonthNameSource& LocaleMonthNames();

// "January" to "December".
const MonthNameSource& EnglishMonthNames();

} // namespace velk::format
