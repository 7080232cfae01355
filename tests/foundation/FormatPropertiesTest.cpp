// The shared format properties over two formatters: each setter normalises its value and
// writes every formatter, a refused change leaves all of them as they were, and the two that
// may change at any time do so even where format changes are refused.

#include "foundation/FormatProperties.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace velk;
using format::FormatSettings;

class TwoFormats final : public foundation::FormatProperties {
public:
    TwoFormats()
        : FormatProperties({&first, &second})
    { }

    format::CFormatter first;
    format::CFormatter second;
    bool refuse = false;
    int changes = 0;

private:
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
    std::function<bool(const FormatSettings&)> holds;
    bool anyTime; // changes even where format changes are refused
};

const std::vector<SetterCase>& Cases()
{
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
        TwoFormats formats;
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
        const FormatSettings before = formats.first.settings;
        if (c.anyTime) {
            c.set(formats);
            EXPECT_TRUE(c.holds(formats.second.settings)) << c.what;
            EXPECT_EQ(formats.changes, 1) << c.what;
            continue;
        }
        EXPECT_THROW(c.set(formats), std::runtime_error) << c.what;
        EXPECT_EQ(c.holds(formats.first.settings), c.holds(before)) << c.what;
        EXPECT_EQ(c.holds(formats.second.settings), c.holds(before)) << c.what;
        EXPECT_EQ(formats.changes, 0) << c.what;
    }
}

TEST(FormatProperties, TheGettersReadTheFirstFormatter)
{
    TwoFormats formats;
    formats.first.settings.Mask = "(999)";
    formats.second.settings.Mask = "CCYY";
    formats.first.settings.DefaultDate = 3.0;
    EXPECT_EQ(formats.GetMask(), "(999)");
    EXPECT_EQ(formats.GetDefaultDate().days, 3.0);
}

} // namespace
