// The shared format properties over two formatters: each setter normalises its value and
// writes every formatter, a refused change leaves all of them as they were, and the two that
// may change at any time do so even where format changes are refused; what a value may grow to
// in its text field.

#include "foundation/FormatProperties.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace velk;
using format::FormatSettings;

// Stands in for a control with two formatters. The base class gets their addresses and does the
// writing; this class supplies the two hooks, a switch to refuse changes and a counter, and leaves
// its state public so that tests can inspect both formatters.
class TwoFormats final : public foundation::FormatProperties {
public:
    // The base is constructed before the members, so at this point the pointers name formatters
    // that do not exist yet. The base constructor may keep the addresses but must not read through
    // them.
    TwoFormats()
        : FormatProperties({&first, &second})
    { }

    format::CFormatter first;
    format::CFormatter second;
    bool refuse = false;
    int changes = 0;

private:
    // A refusal is an exception, so a setter has to ask before its first write; otherwise one
    // formatter could change and the other not.
    void RequireFormatChange() const override
    {
        if (refuse)
            throw std::runtime_error("refused");
    }
    void FormatSettingChanged() override { ++changes; }
};

struct SetterCase {
    const char* what;
    std::function<void(TwoFormats&)> set;
    // Judges one formatter's settings at a time, so the same check can be run on the first and the
    // second.
    std::function<bool(const FormatSettings&)> holds;
    bool anyTime; // changes even where format changes are refused
};

// Built on the first call and shared by the two tests that loop over it. It is const, so neither
// test can alter what the other sees.
const std::vector<SetterCase>& Cases()
{
    // Several cases pass a value that must not be stored as given: Case 7 falls back to AsTyped,
    // ",;" keeps its first character, an empty decimal character becomes "." and stripping -4
    // becomes Both. Leaders and trailers keep their whole text, blanks included, as "+ " and " CR"
    // show.
    static const std::vector<SetterCase> cases = {
        {"Case", [](TwoFormats& f) { f.SetCase(2); }, [](const FormatSettings& s) { return s.Case == 2; }, false},
        {"Case out of range", [](TwoFormats& f) { f.SetCase(7); },
            [](const FormatSettings& s) { return s.Case == format::Case::AsTyped; }, false},
        {"DecimalChar", [](TwoFormats& f) { f.SetDecimalChar(",;"); },
            [](const FormatSettings& s) { return s.DecimalChar == ","; }, false},
        {"DecimalChar empty", [](TwoFormats& f) { f.SetDecimalChar(""); },
            [](const FormatSettings& s) { return s.DecimalChar == "."; }, false},
        {"ThouSeparatorChar empty", [](TwoFormats& f) { f.SetThouSeparatorChar(""); },
            [](const FormatSettings& s) { return s.ThouSeparatorChar == ","; }, false},
        {"ThouSeparatorEnabled", [](TwoFormats& f) { f.SetThouSeparatorEnabled(true); },
            [](const FormatSettings& s) { return s.ThouSeparatorEnabled; }, false},
        {"PositiveLeader", [](TwoFormats& f) { f.SetPositiveLeader("+ "); },
            [](const FormatSettings& s) { return s.PositiveLeader == "+ "; }, false},
        {"PositiveTrailer", [](TwoFormats& f) { f.SetPositiveTrailer(" CR"); },
            [](const FormatSettings& s) { return s.PositiveTrailer == " CR"; }, false},
        {"NegativeLeader", [](TwoFormats& f) { f.SetNegativeLeader("("); },
            [](const FormatSettings& s) { return s.NegativeLeader == "("; }, false},
        {"NegativeTrailer", [](TwoFormats& f) { f.SetNegativeTrailer(")"); },
            [](const FormatSettings& s) { return s.NegativeTrailer == ")"; }, false},
        {"FormatStripping", [](TwoFormats& f) { f.SetFormatStripping(1); },
            [](const FormatSettings& s) { return s.FormatStripping == 1; }, true},
        {"FormatStripping out of range", [](TwoFormats& f) { f.SetFormatStripping(-4); },
            [](const FormatSettings& s) { return s.FormatStripping == format::FormatStripping::Both; }, true},
        {"DefaultDate", [](TwoFormats& f) { f.SetDefaultDate(com::DATE {29221.0}); },
            [](const FormatSettings& s) { return s.DefaultDate == 29221.0; }, true},
    };
    return cases;
}

TEST(FormatProperties, EachSetterWritesEveryFormatterAlike)
{
    for (const SetterCase& c : Cases()) {
        // A new object per case makes the count of 1 below belong to this setter alone.
        TwoFormats formats;
        // A known start that differs from the 1 one case sets, so that case cannot pass without a
        // write.
        formats.first.settings.FormatStripping = 0;
        formats.second.settings.FormatStripping = 0;
        c.set(formats);
        EXPECT_TRUE(c.holds(formats.first.settings)) << c.what;
        EXPECT_TRUE(c.holds(formats.second.settings)) << c.what;
        EXPECT_EQ(formats.changes, 1) << c.what;
    }
}

TEST(FormatProperties, ARefusedChangeLeavesEveryFormatterAsItWas)
{
    for (const SetterCase& c : Cases()) {
        TwoFormats formats;
        formats.first.settings.FormatStripping = 0;
        formats.second.settings.FormatStripping = 0;
        formats.refuse = true;
        // One snapshot serves for both formatters, since they have been set up alike.
        const FormatSettings before = formats.first.settings;
        // These setters go through with refuse still set, and they notify as usual. The continue
        // skips the checks for a refusal.
        if (c.anyTime) {
            c.set(formats);
            EXPECT_TRUE(c.holds(formats.second.settings)) << c.what;
            EXPECT_EQ(formats.changes, 1) << c.what;
            continue;
        }
        EXPECT_THROW(c.set(formats), std::runtime_error) << c.what;
        // Compares with the result before the call instead of expecting false, because a case
        // whose normalised value equals the default holds already.
        EXPECT_EQ(c.holds(formats.first.settings), c.holds(before)) << c.what;
        EXPECT_EQ(c.holds(formats.second.settings), c.holds(before)) << c.what;
        EXPECT_EQ(formats.changes, 0) << c.what;
    }
}

TEST(FormatProperties, TheGettersReadTheFirstFormatter)
{
    TwoFormats formats;
    // The masks differ so that the result shows which formatter was read.
    formats.first.settings.Mask = "(999)";
    formats.second.settings.Mask = "CCYY";
    formats.first.settings.DefaultDate = 3.0;
    EXPECT_EQ(formats.GetMask(), "(999)");
    EXPECT_EQ(formats.GetDefaultDate().days, 3.0);
}


// What fits a text field of five characters: what a write stores counts, blanks at its end do
// not; a value already longer than the field may be typed over while it does not grow; numbers
// and dates keep to their field in the format itself.
TEST(ValueFitsFieldTest, CountsWhatAWriteStoresAndLetsALongerValueShrink)
{
    struct Case {
        const char* what;
        // The type, mask and stripping apply to both values; before is what the field held and
        // edited is what was typed over it.
        std::int16_t type;
        const char* mask;
        std::int16_t stripping;
        const char* before;
        const char* edited;
        bool fits;
    };
    // The field takes five characters. "abcde   " is eight long but counts as five. From a value
    // of seven, six is accepted although it is still too long, and eight is refused because it
    // grows. The seven-digit number passes since the length check does not apply to numbers.
    const Case cases[] = {
        {"five letters", format::FormatType::None, "", format::FormatStripping::Both, "", "abcde", true},
        {"six letters", format::FormatType::None, "", format::FormatStripping::Both, "", "abcdef", false},
        {"blanks at the end", format::FormatType::None, "", format::FormatStripping::Both, "", "abcde   ", true},
        {"a long value kept", format::FormatType::None, "", format::FormatStripping::Both, "abcdefg", "abcdefg", true},
        {"a long value shrinking", format::FormatType::None, "", format::FormatStripping::Both, "abcdefg", "abcdef", true},
        {"a long value growing", format::FormatType::None, "", format::FormatStripping::Both, "abcdefg", "abcdefgh", false},
        // The mask's literals are stored only where FormatStripping keeps them.
        {"mask stripped", format::FormatType::Masked, "99-99-99", format::FormatStripping::Both, "", "123", true},
        {"mask kept", format::FormatType::Masked, "99-99-99", format::FormatStripping::None, "", "123456", false},
        {"a number", format::FormatType::Numeric, "", format::FormatStripping::Both, "", "1234567", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        format::CFormatter before;
        before.settings.FormatType = test.type;
        before.settings.Mask = test.mask;
        before.settings.FormatStripping = test.stripping;
        before.settings.MaxLength = 5;
        before.settings.Decimals = 0;
        before.settings.DecimalChar = ".";
        before.settings.PromptChar = "_";
        before.SetStored(test.before);
        // The copy carries all the settings over, so the two formatters differ only in their
        // stored value.
        format::CFormatter edited = before;
        edited.SetStored(test.edited);
        // The edited value comes first and the earlier one second; swapping them would turn
        // shrinking into growing.
        EXPECT_EQ(foundation::ValueFitsField(edited, before), test.fits) << edited.GetStored() << " / " << edited.GetDisplay();
    }
}

} // namespace
