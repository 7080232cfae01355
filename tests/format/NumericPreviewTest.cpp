// The Numeric Formatting page's preview samples.

#include "format/NumericPreview.h"

#include <gtest/gtest.h>

namespace velk::format {
namespace {

// Baseline that a case's change is applied to. The separator character is filled in, but its
// enabled flag is left alone, so the first sample shows no separator. The blank positive leader
// matches the width of the minus: " 1234.56" and "-1234.56" both take eight characters.
NumericPreviewInput Defaults()
{
    NumericPreviewInput input;
    input.decimals = "2";
    input.decimalChar = ".";
    input.thouSeparatorChar = ",";
    input.positiveLeader = " ";
    input.negativeLeader = "-";
    return input;
}

TEST(NumericPreview, SamplesFollowTheSettingsInANineCharacterField)
{
    struct Case {
        const char* name;
        void (*change)(NumericPreviewInput&);
        const char* positive;
        const char* negative;
    };
    // With five decimals the integer part gives way: 1234 becomes 123 after the blank leader but
    // 12 after the minus.
    const Case cases[] = {
        {"defaults", [](NumericPreviewInput&) {}, " 1234.56", "-1234.56"},
        {"separator", [](NumericPreviewInput& in) { in.thouSeparatorEnabled = true; }, " 1,234.56", "-1,234.56"},
        {"separator off ignores its character", [](NumericPreviewInput& in) { in.thouSeparatorChar = "'"; }, " 1234.56",
            "-1234.56"},
        {"five decimals drop integer digits", [](NumericPreviewInput& in) { in.decimals = "5"; }, " 123.56780",
            "-12.56780"},
        {"parentheses",
            [](NumericPreviewInput& in) {
                in.positiveLeader = "(";
                in.positiveTrailer = ")";
            },
            "(1234.56)", "-1234.56"},
    };
    for (const Case& c : cases) {
        // Starting from new defaults keeps one case's change out of the next.
        NumericPreviewInput input = Defaults();
        c.change(input);
        NumericPreviewText text = NumericPreview(input);
        EXPECT_EQ(text.positive, c.positive) << c.name;
        EXPECT_EQ(text.negative, c.negative) << c.name;
    }
}

} // namespace
} // namespace velk::format
