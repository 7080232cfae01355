// Loading arbitrary property bags: whatever a bag holds (any names, types and values, in any
// order), the control loads without failing, reports only names it exchanges, and what it saves
// afterwards loads again without a single report and saves the same values.

#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "platform/control/PropertyBag.h"
#include "tests/control/TestControl.h"
#include "tests/control/TestSite.h"

namespace velk::control::test {
namespace {

using com::Variant;

const std::vector<std::string>& ExchangedNames()
{
    // The order matters as well as the content, because the test compares this list whole with the
    // names of a saved bag. It follows CTestCtrl::DoPropExchange: the names from "_ExtentX" to
    // "Enabled" come from the base class call in the middle of that routine. A property added
    // there needs its name at the same place here.
    static const std::vector<std::string> names {"_Version", "Label", "Count", "Ratio", "Style", "Picture", "_ExtentX",
                                                 "_ExtentY", "Caption", "BackColor", "ForeColor", "Font", "Enabled",
                                                 "Visible", "HighlightColor", "Started", "ContainerID"};
    return names;
}

// Picks one of ten kinds with equal chance. The kind and the value come from the one generator, so
// a case or draw added here changes every value that follows it in the run.
Variant RandomValue(std::mt19937& random)
{
    // Many of these sit on the edges of the integer types: 32767 fits 16 bits and 32768 does not,
    // 2147483648 is one past the signed and 4294967296 one past the unsigned 32-bit range.
    // Infinity and NaN have no integer value at all.
    static const double numbers[] = {0, 1, -1, 0.5, 32767, 32768, -32769, 2147483647.0, 2147483648.0, 4294967295.0,
                                     4294967296.0, -2147483649.0, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN(), 2958466.0, -657435.0, 0x8000000F};
    std::uniform_int_distribution<int> kind(0, 9);
    auto number = [&] { return numbers[std::uniform_int_distribution<std::size_t>(0, std::size(numbers) - 1)(random)]; };
    switch (kind(random)) {
    case 0: return Variant();
    case 1: return Variant::Null();
    // The cast keeps the low 16 bits of the draw, so negative numbers turn up too: a draw of 65535
    // becomes -1.
    case 2: return Variant(static_cast<std::int16_t>(random()));
    case 3: return Variant(static_cast<std::int32_t>(random()));
    case 4: return Variant(number());
    case 5: return Variant(random() % 2 == 0);
    // One letter repeated 0 to 39 times, so the empty string is among the values.
    case 6: return Variant(std::string(random() % 40, static_cast<char>('A' + random() % 26)));
    case 7: return Variant(com::DATE {number()});
    case 8: {
        CPictureHolder picture;
        picture.CreateFromBitmap(::CreateBitmapFromSurface(gfx::Surface(1 + random() % 4, 1 + random() % 4)), true);
        return Variant(picture.GetPictureDispatch());
    }
    default: {
        CFontHolder font;
        return Variant(font.GetFontDispatch());
    }
    }
}

TEST(RandomBag, AnyBagLoadsAndWhatTheControlSavesReloadsWithoutReports)
{
    auto site = com::MakeComObject<TestSite>();
    site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = Variant("Random1");
    // With a fixed seed the generator yields the same sequence on each run, so a failing round,
    // named by the trace below, can be run again.
    std::mt19937 random(20261220);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<CPropertyBag::Entry> entries;
        // Between 0 and 23 entries, so empty bags are covered. Names are drawn independently, and
        // one bag can hold the same name twice with values of different types.
        const int count = static_cast<int>(random() % 24);
        for (int index = 0; index < count; ++index) {
            const std::vector<std::string>& names = ExchangedNames();
            // About one entry in five is called "Unknown0", "Unknown1" or "Unknown2". The control
            // does not exchange these names, so a report about one of them fails the check on the
            // log below.
            std::string name = random() % 5 == 0 ? "Unknown" + std::to_string(random() % 3) : names[random() % names.size()];
            entries.emplace_back(name, RandomValue(random));
        }
        auto bag = com::MakeComObject<CPropertyBag>(entries);
        auto log = com::MakeComObject<CErrorLog>();
        auto control = com::MakeComObject<CTestCtrl>();
        // The site has to be in place before Load, since the control asks for its ambient display
        // name while loading.
        control->SetSite(site.Get());
        ASSERT_EQ(control->Load(bag.Get(), log.Get()), com::S_OK);
        for (const CErrorLog::Entry& error : log->Entries()) {
            const std::vector<std::string>& names = ExchangedNames();
            EXPECT_NE(std::find(names.begin(), names.end(), error.property), names.end()) << error.property;
            EXPECT_FALSE(error.description.empty());
        }

        auto saved = com::MakeComObject<CPropertyBag>();
        ASSERT_EQ(control->Save(saved.Get(), true), com::S_OK);
        // Most random bags leave some properties out, so equality with the full list also shows
        // that properties left at their defaults are saved.
        EXPECT_EQ(saved->Names(), ExchangedNames());
        auto reloadLog = com::MakeComObject<CErrorLog>();
        // A fresh control and a fresh log make sure that the reloaded state and its reports come
        // from the saved bag alone.
        auto reloaded = com::MakeComObject<CTestCtrl>();
        reloaded->SetSite(site.Get());
        ASSERT_EQ(reloaded->Load(saved.Get(), reloadLog.Get()), com::S_OK);
        for (const CErrorLog::Entry& error : reloadLog->Entries())
            ADD_FAILURE() << "reloading what was saved reported " << error.property << ": " << error.description;
        auto again = com::MakeComObject<CPropertyBag>();
        reloaded->Save(again.Get(), true);
        for (const auto& [name, value] : saved->Entries()) {
            if (value.Type() == com::VT_DISPATCH)
                continue; // pictures and fonts are compared by what they hold below
            EXPECT_EQ(*again->Find(name), value) << name;
        }
        EXPECT_EQ(reloaded->picture.GetImage(), control->picture.GetImage());
        EXPECT_EQ(reloaded->InternalGetFont().GetDescription(), control->InternalGetFont().GetDescription());
    }
}

} // namespace
} // namespace velk::control::test
