// The month-name sources.

#include "format/MonthNameSource.h"

#include <gtest/gtest.h>

#include <clocale>

namespace velk::format {
namespace {

TEST(MonthNameSource, EnglishNames)
{
    EXPECT_EQ(EnglishMonthNames().LongMonthName(1), "January");
    EXPECT_EQ(EnglishMonthNames().LongMonthName(9), "September");
    EXPECT_EQ(EnglishMonthNames().LongMonthName(12), "December");
}

TEST(MonthNameSource, TheCLocaleGivesEnglishNames)
{
    // Tests run in the C locale unless a program sets another.
    ASSERT_NE(std::setlocale(LC_TIME, "C"), nullptr);
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(LocaleMonthNames().LongMonthName(month), EnglishMonthNames().LongMonthName(month)) << month;
}

} // namespace
} // namespace velk::format
