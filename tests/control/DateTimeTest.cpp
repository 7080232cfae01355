// Dates: the day count from 30 December 1899, calendar validity, formatting and today.

#include <gtest/gtest.h>

#include "platform/control/OleDateTime.h"

namespace velk::control::test {
namespace {

// One row pairs a day count with its calendar date. The count is a double because the fraction of
// a COleDateTime carries the time of day; the rows here are whole days, so they compare exactly.
struct CalendarCase {
    double days;
    int year, month, day;
};

TEST(OleDateTime, DayCountsMatchTheCalendarBothWays)
{
    const CalendarCase cases[] = {
        {0, 1899, 12, 30}, {1, 1899, 12, 31}, {2, 1900, 1, 1}, {-1, 1899, 12, 29},
        {60, 1900, 2, 28}, {61, 1900, 3, 1}, // 1900 is no leap year
        {36585, 2000, 2, 29}, {2958465, 9999, 12, 31}, {-657434, 100, 1, 1},
    };
    // Each row is checked from date to count and from count to date, so an error in one direction
    // cannot be hidden by a matching one in the other.
    for (const CalendarCase& c : cases) {
        COleDateTime date(c.year, c.month, c.day);
        EXPECT_EQ(date.GetStatus(), COleDateTime::valid) << c.days;
        EXPECT_EQ(date.Days(), c.days) << c.year << "-" << c.month << "-" << c.day;
        COleDateTime back(c.days);
        EXPECT_EQ(back.GetYear(), c.year) << c.days;
        EXPECT_EQ(back.GetMonth(), c.month) << c.days;
        EXPECT_EQ(back.GetDay(), c.day) << c.days;
    }
    // Weekdays run from 1 for Sunday to 7 for Saturday, and 27 February 2000 below was a Sunday.
    EXPECT_EQ(COleDateTime(0.0).GetDayOfWeek(), 7) << "30 December 1899 was a Saturday";
    EXPECT_EQ(COleDateTime(2000, 2, 27).GetDayOfWeek(), 1);
}

TEST(OleDateTime, ImpossibleDatesAndOutOfRangeDaysAreInvalid)
{
    EXPECT_EQ(COleDateTime(1900, 2, 29).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(1999, 11, 31).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(2000, 13, 1).GetStatus(), COleDateTime::invalid);
    // Year 99 lies just below the first year of the range, 100, whose first day is count -657434.
    EXPECT_EQ(COleDateTime(99, 12, 31).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(2000, 1, 1, 24, 0, 0).GetStatus(), COleDateTime::invalid);
    // The last valid count is 2958465, so 3000000 is past the end of year 9999.
    EXPECT_EQ(COleDateTime(3e6).GetStatus(), COleDateTime::invalid);
    COleDateTime invalid(2000, 2, 30);
    EXPECT_EQ(invalid.GetYear(), -1);
    EXPECT_EQ(invalid.Format("%Y%m%d"), "");
}

TEST(OleDateTime, FormatsYearMonthDayAndTime)
{
    COleDateTime date(2007, 3, 4, 5, 6, 7);
    EXPECT_EQ(date.Format("%Y%m%d"), "20070304");
    EXPECT_EQ(date.Format("%d/%m/%Y %H:%M:%S"), "04/03/2007 05:06:07");
    // A doubled percent sign gives one, and an unknown specifier is copied through unchanged.
    EXPECT_EQ(date.Format("100%% %q"), "100% %q");
    // Below zero the fraction still counts forward from midnight: -1.25 is day -1, 29 December,
    // plus 0.25 of a day, 06:00. It is not a quarter day before the 29th.
    EXPECT_EQ(COleDateTime(-1.25).Format("%Y-%m-%d %H:%M"), "1899-12-29 06:00");
    EXPECT_EQ(COleDateTime(1899, 12, 29, 6, 0, 0).Days(), -1.25);
}

TEST(OleDateTime, TodayComesFromTheClockSource)
{
    // Day 36585 is 29 February 2000 and the half day is noon.
    COleDateTime::SetClockSource([] { return 36585.5; });
    COleDateTime now = COleDateTime::GetCurrentTime();
    // The source is emptied before the checks, so the second reading below comes from the real
    // clock and no later test sees the fixed time.
    COleDateTime::SetClockSource({});
    EXPECT_EQ(now.Format("%Y%m%d %H"), "20000229 12");
    COleDateTime real = COleDateTime::GetCurrentTime();
    EXPECT_EQ(real.GetStatus(), COleDateTime::valid);
    EXPECT_GE(real.GetYear(), 2020);
}

TEST(OleDateTime, TravelsAsAnAutomationDate)
{
    COleDateTime date(2000, 2, 29);
    com::Variant value = com::VariantTraits<COleDateTime>::ToVariant(date);
    EXPECT_EQ(value.Type(), com::VT_DATE);
    COleDateTime back;
    EXPECT_EQ(com::VariantTraits<COleDateTime>::FromVariant(com::Variant("2000-02-29"), back), com::S_OK);
    EXPECT_EQ(back, date);
    EXPECT_EQ(com::VariantTraits<COleDateTime>::FromVariant(com::Variant("tomorrow"), back), com::DISP_E_TYPEMISMATCH);
}

} // namespace
} // namespace velk::control::test
