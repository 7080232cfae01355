// The common error path of the three controls: descriptions, the box, the usability flags and
// the enabled state, for every code of every control; and display names.

#include "foundation/ErrorReport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace velk::foundation;

// Stands in for a control's side of the report. It records events and boxes in order, answers with
// a chosen response, and lets a test run code in the middle of the event.
class Target final : public ErrorReportTarget {
public:
    std::int16_t FireError(std::int32_t code, const std::string& description) override
    {
        events.push_back({code, description});
        // The handler runs before the response goes back, so whatever it does to the flags has
        // happened by the time the report carries on.
        if (handler)
            handler();
        return response;
    }
    void ShowErrorBox(const std::string& caption, const std::string& text) override { boxes.push_back({caption, text}); }
    void DisableControl() override { enabled = false; }

    struct Entry {
        std::int32_t code;
        std::string text;
        // Lets the tests compare whole vectors, which checks the number and order of the events
        // along with their contents.
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> events;
    std::vector<std::pair<std::string, std::string>> boxes;
    // Any value but 0 lets the box appear; the table test runs 1 and -1 to show that it is not
    // only 1 that does.
    std::int16_t response = 1;
    std::function<void()> handler;
    bool enabled = true;
};

struct Control {
    bool flag0 = true;
    bool flag1 = true;
    // These point at the object's own members. A copied Control would still point at the flags of
    // the original, so the tests make each one in place.
    bool* flags[2] = {&flag0, &flag1};
    // The span covers just the flags that the kind has. For a kind with a single flag, flag1 lies
    // outside and must come through untouched.
    std::span<bool* const> Flags(const ControlKind& kind) { return {flags, static_cast<std::size_t>(kind.flagCount)}; }
};

TEST(ErrorReport, EveryCodeOfEveryControl)
{
    struct Case {
        const ControlKind* kind;
        std::int32_t code;
        const char* description;
        bool flag0; // the flags afterwards
        bool flag1;
        bool enabled;
    };
    // Codes -90 and -140 concern a tag that could not be opened: both flags are still true
    // afterwards and the control stays enabled. The other codes in the table clear the flag of the
    // portion that failed and disable the control.
    const Case cases[] = {
        {&VelkComboKind, -50, "VelkCombo1: Unable to link the edit portion to DataSourceEdit: CUSTOMER", false, true, false},
        {&VelkComboKind, -60, "VelkCombo1: Unable to link the list portion to DataSourceList: CUSTOMER", true, false, false},
        {&VelkComboKind, -70, "VelkCombo1: Invalid DataFieldEdit property: CUSTOMER", false, true, false},
        {&VelkComboKind, -80, "VelkCombo1: Invalid DataExprList property: CUSTOMER", true, false, false},
        {&VelkComboKind, -90, "VelkCombo1: Unable to open tag for the list portion: CUSTOMER", true, true, true},
        {&VelkListKind, -120, "VelkCombo1: Unable to link to DataSource:CUSTOMER", false, true, false},
        {&VelkListKind, -130, "VelkCombo1: Invalid DataExpr property:CUSTOMER", false, true, false},
        {&VelkListKind, -140, "VelkCombo1: Unable to open tag:CUSTOMER", true, true, true},
        {&VelkButtonKind, -40, "VelkCombo1: Unable to link VelkButton to DataSource: CUSTOMER", false, true, false},
    };
    for (std::int16_t response : {1, 0, -1}) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::to_string(test.code) + " response " + std::to_string(response));
            Control control;
            Target target;
            target.response = response;
            // The result is false even for the codes that leave the control usable, so a false
            // result alone does not mean that the control was disabled.
            EXPECT_FALSE(RunErrorReport(*test.kind, "VelkCombo1", control.Flags(*test.kind), test.code, "CUSTOMER", target));
            EXPECT_EQ(target.events, (std::vector<Target::Entry> {{test.code, test.description}}));
            // The response decides only about the box. Flags and enabled state are checked after
            // this branch because they come out the same for each response.
            if (response == 0) {
                EXPECT_TRUE(target.boxes.empty());
            } else {
                ASSERT_EQ(target.boxes.size(), 1u);
                EXPECT_EQ(target.boxes[0].first, test.kind->errorCaption);
                EXPECT_EQ(target.boxes[0].second, "Error code: " + std::to_string(test.code) + " \n\n" + test.description);
            }
            EXPECT_EQ(control.flag0, test.flag0);
            EXPECT_EQ(control.flag1, test.flag1);
            EXPECT_EQ(target.enabled, test.enabled);
        }
    }
}

// An unknown code clears no flag, so the result depends on the state found: true while the flags
// hold, false and disabled once one of them is down. The detail text "x" does not appear in the
// description.
TEST(ErrorReport, UnknownCodeNamesTheControlAndChangesNoFlag)
{
    Control control;
    Target target;
    EXPECT_TRUE(RunErrorReport(VelkComboKind, "Combo7", control.Flags(VelkComboKind), -999, "x", target));
    EXPECT_EQ(target.events, (std::vector<Target::Entry> {{-999, "An error has occured in: Combo7"}}));
    EXPECT_EQ(target.boxes.at(0).second, "Error code: -999 \n\nAn error has occured in: Combo7");
    EXPECT_TRUE(target.enabled);

    // A control that failed before stays failed: an unknown code then disables it.
    control.flag0 = false;
    Target again;
    EXPECT_FALSE(RunErrorReport(VelkComboKind, "Combo7", control.Flags(VelkComboKind), 12, "x", again));
    EXPECT_FALSE(again.enabled);
}

TEST(ErrorReport, FlagsAreReadAfterTheEvent)
{
    // A button whose Error handler links it anew stays enabled and the report says so.
    Control button;
    Target target;
    // Code -40 clears this flag, and the handler sets it again during the event. That works only
    // if the flag is cleared before the event and the decision to disable is taken after it.
    target.handler = [&] { button.flag0 = true; };
    EXPECT_TRUE(RunErrorReport(VelkButtonKind, "Go", button.Flags(VelkButtonKind), -40, "<None>", target));
    EXPECT_TRUE(target.enabled);

    // The combo's recoverable tag error restores only its own flag: an edit portion that failed
    // earlier keeps the combo failed (it was disabled then).
    Control combo;
    combo.flag0 = false;
    Target tagTarget;
    // The tag error does not call DisableControl, so this fresh target stays enabled, although
    // flag0 was false from the start. MayBeEnabled looks at the flags themselves and therefore
    // still refuses.
    EXPECT_FALSE(RunErrorReport(VelkComboKind, "C", combo.Flags(VelkComboKind), -90, "NAME", tagTarget));
    EXPECT_FALSE(combo.flag0);
    EXPECT_TRUE(combo.flag1);
    EXPECT_TRUE(tagTarget.enabled);
    EXPECT_FALSE(MayBeEnabled(combo.Flags(VelkComboKind)));
}

TEST(ErrorReport, DisplayNameFallsBackToTheControlName)
{
    EXPECT_EQ(DisplayNameFor(VelkComboKind, ""), "VelkCombo");
    EXPECT_EQ(DisplayNameFor(VelkListKind, ""), "VelkList");
    EXPECT_EQ(DisplayNameFor(VelkButtonKind, ""), "VelkButton");
    EXPECT_EQ(DisplayNameFor(VelkListKind, "Customers"), "Customers");
    // The fallback name goes into descriptions like any other. For the list kind there is no blank
    // between the colon and the detail text.
    EXPECT_EQ(ErrorDescription(VelkListKind, DisplayNameFor(VelkListKind, ""), -120, "X"),
              "VelkList: Unable to link to DataSource:X");
}

} // namespace
