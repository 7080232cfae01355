// The combo control object through dispatch: defaults, persistence order and round trip, the
// availability rules, the setters' normalisation and refusals, Text in its two forms, the list
// items, selection and ValidDate.

#include <algorithm>

#include "tests/drosk/ComboFixture.h"

namespace drosktest {
namespace {

using Entry = control::CPropertyBag::Entry;

// Adds nothing to the fixture. A class of its own gives these tests the suite name Properties, and
// googletest builds a new fixture object for each test, so what one test puts into the fixture's
// members does not carry over to the next.
class Properties : public ComboFixture { };

// Reads each property by its dispatch name from a design-time control that was given no saved
// properties, so the table below is the full statement of what a newly placed combo holds for
// them.
TEST_F(Properties, DefaultsAfterInitNew)
{
    Create(false);
    // The display name VelkCombo1 turns up twice, as ToolTipText and as Text. The colour needs its
    // cast because 0x8000000F is above the largest signed 32-bit value and would not be accepted
    // inside the braces as it stands.
    const std::pair<const char*, Variant> expected[] = {
        {"ToolTipEnabled", Variant(true)},
        {"ToolTipText", Variant("VelkCombo1")},
        {"DataFieldEdit", Variant("<None>")},
        {"DataSourceEdit", Variant("<None>")},
        {"DataSourceList", Variant("<None>")},
        {"DataExprList", Variant("<None>")},
        {"Visibility", Variant(true)},
        {"ContainerColor", Variant(std::int32_t {static_cast<std::int32_t>(0x8000000F)})},
        {"Style", Variant(std::int16_t {0})},
        {"Sorted", Variant(false)},
        {"FormatType", Variant(std::int16_t {0})},
        {"AllowPrompt", Variant(true)},
        {"PromptIncluded", Variant(false)},
        {"PromptChar", Variant("_")},
        {"Case", Variant(std::int16_t {0})},
        {"FormatStripping", Variant(std::int16_t {3})},
        {"Mask", Variant("")},
        {"AutoMonthFillin", Variant(true)},
        {"Decimals", Variant(std::int16_t {2})},
        {"DecimalChar", Variant(".")},
        {"ThouSeparatorEnabled", Variant(false)},
        {"ThouSeparatorChar", Variant(",")},
        {"PositiveLeader", Variant(" ")},
        {"PositiveTrailer", Variant("")},
        {"NegativeLeader", Variant("-")},
        {"NegativeTrailer", Variant("")},
        {"MaxLength", Variant(std::int32_t {256})},
        {"DataTagList", Variant("<Natural Order>")},
        {"DefaultDate", Variant(com::DATE {0.0})},
        {"ListItems", Variant("")},
        {"Text", Variant("VelkCombo1")},
        {"Appearance", Variant(std::int16_t {1})},
    };
    // The value read is converted to the type of the expected one before the two are compared, so
    // the table fixes values and not the exact variant type a property returns. A value that
    // cannot be converted stops the test under the property's name.
    for (const auto& [name, value] : expected) {
        CallOutcome outcome = Get(name);
        ASSERT_TRUE(outcome.Succeeded()) << name;
        Variant converted;
        ASSERT_EQ(outcome.result.ChangeType(value.BaseType(), converted), com::S_OK) << name;
        EXPECT_EQ(converted, value) << name;
    }
    EXPECT_EQ(control->IsUsable(), true);
    EXPECT_TRUE(recorder.calls.empty()) << "nothing linked, no field resolved";
    // The edit side's PromptChar is "_" in the table above, while the list format starts with a
    // blank; the two formats differ in this from the beginning.
    EXPECT_EQ(control->ListFormat().settings.PromptChar, " ");
}

// Saves a changed control into a bag, loads a second control from that bag and saves it again.
// Comparing the two bags covers every saved property except Font, including those that have no
// getter check here.
TEST_F(Properties, SavesInItsFixedOrderAndReloadsWhatItSaved)
{
    Create(false);
    // Each of these puts moves a property off its default. A property left at its default would
    // look the same in the copy whether it had been loaded or merely initialised.
    ASSERT_TRUE(Put("DataExprList", Variant("UPPER(NAME)")).Succeeded());
    ASSERT_TRUE(Put("FormatType", Variant(std::int16_t {3})).Succeeded());
    ASSERT_TRUE(Put("ThouSeparatorEnabled", Variant(true)).Succeeded());
    ASSERT_TRUE(Put("ListItems", Variant("Red\r\nGreen")).Succeeded());
    ASSERT_TRUE(Put("ToolTipText", Variant("tip")).Succeeded());
    auto bag = com::MakeComObject<control::CPropertyBag>();
    ASSERT_EQ(control->Save(bag.Get(), true), com::S_OK);
    const std::vector<std::string> order = {
        "AllowPrompt", "Appearance", "AutoMonthFillin", "DataFieldEdit", "DataSourceEdit", "DataFieldExprList",
        "DataSourceList", "DataTagList", "DecimalChar", "FormatStripping", "FormatType", "NegativeLeader",
        "NegativeTrailer", "PositiveLeader", "PositiveTrailer", "Mask", "PromptChar", "PromptIncluded", "Sorted",
        "Style", "ThouSeparatorChar", "ThouSeparatorEnabled", "DefaultDate", "ListItems", "_Version", "_ExtentX",
        "_ExtentY", "BackColor", "ForeColor", "Font", "Enabled", "Case", "Decimals", "MaxLength", "Text",
        "ToolTipEnabled", "ToolTipText", "Visibility", "ContainerColor", "ContainerID"};
    // Comparing the whole list of names catches a property that is missing, added or moved. A new
    // persistent property therefore needs its place in this list as well.
    EXPECT_EQ(bag->Names(), order);
    EXPECT_EQ(*bag->Find("_Version"), Variant(std::int32_t {0x10000}));
    // The property called DataExprList in dispatch is saved under the name DataFieldExprList. The
    // load below has to look for that same saved name for GetDataExprList to give the expression
    // back.
    EXPECT_EQ(*bag->Find("DataFieldExprList"), Variant("UPPER(NAME)"));

    // The copy is made directly instead of through Create, which would replace the control it is
    // compared with. It gets the same site before loading, so ambient values such as the display
    // name are the same for both.
    auto copy = com::MakeComObject<CDroskCtrl>();
    copy->SetSite(site.Get());
    ASSERT_EQ(copy->Load(bag.Get(), nullptr), com::S_OK);
    EXPECT_TRUE(copy->LoadErrors().empty());
    EXPECT_EQ(copy->GetDataExprList(), "UPPER(NAME)");
    EXPECT_EQ(copy->GetFormatType(), 3);
    EXPECT_TRUE(copy->GetThouSeparatorEnabled());
    EXPECT_EQ(copy->GetListItems(), "Red\r\nGreen");
    EXPECT_EQ(copy->GetToolTipText(), "tip");
    EXPECT_EQ(copy->GetTextProperty(), control->GetTextProperty());
    auto again = com::MakeComObject<control::CPropertyBag>();
    ASSERT_EQ(copy->Save(again.Get(), true), com::S_OK);
    // The names are compared first and with an assertion, because the loop below dereferences what
    // Find returns for each of them in the second bag.
    ASSERT_EQ(again->Names(), bag->Names());
    for (const Entry& entry : bag->Entries()) {
        if (entry.first != "Font") { // a font object of its own
            EXPECT_EQ(*again->Find(entry.first), entry.second) << entry.first << ": a reloaded control saves what it loaded";
        }
    }
}

// The load path is the opposite of the setters, which would turn FormatType 7 and Style 9 into 0,
// cut ";-" to ";", limit Decimals to 10 and refuse a MaxLength of 0. From a bag all five stay
// exactly as they were saved.
TEST_F(Properties, LoadingTakesValuesAsStoredWithoutValidation)
{
    Create(false, {{"FormatType", Variant(std::int16_t {7})},
                   {"MaxLength", Variant(std::int32_t {0})},
                   {"DecimalChar", Variant(";-")},
                   {"Decimals", Variant(std::int16_t {15})},
                   {"Style", Variant(std::int16_t {9})}});
    EXPECT_EQ(control->GetFormatType(), 7);
    EXPECT_EQ(control->GetMaxLength(), 0);
    EXPECT_EQ(control->GetDecimalChar(), ";-");
    EXPECT_EQ(control->GetDecimals(), 15);
    EXPECT_EQ(control->GetStyle(), 9);
    // Loading must not count as an edit, or a form would appear changed as soon as it was opened.
    EXPECT_FALSE(control->IsModified());
}

// One attempt to read or write a property in one mode. The expected code is that of the call
// itself, so S_OK stands for a permitted access.
struct AvailabilityCase {
    const char* name;
    bool runMode;
    bool boundList;
    bool write; // a put, else a get
    com::HRESULT expected;
};

// Three patterns run through the table. Style, Sorted and the like can be written only at design
// time; Case and Mask can also be written at run time once the list is bound; the selection and
// list position members are refused at design time in both directions. ListCount refuses a put
// even at run time.
TEST_F(Properties, AvailabilityRulesRefuseWhatTheModeDoesNotAllow)
{
    constexpr com::HRESULT setNo = com::CTL_E_SETNOTSUPPORTED;
    constexpr com::HRESULT getNo = com::CTL_E_GETNOTSUPPORTED;
    const AvailabilityCase cases[] = {
        {"Appearance", true, false, true, setNo},
        {"Style", true, false, true, setNo},
        {"Sorted", true, false, true, setNo},
        {"ListItems", true, false, true, setNo},
        {"Case", true, false, true, setNo},
        {"Mask", true, false, true, setNo},
        {"FormatType", true, false, true, setNo},
        {"DecimalChar", true, false, true, setNo},
        {"NegativeTrailer", true, false, true, setNo},
        {"ThouSeparatorEnabled", true, false, true, setNo},
        {"Case", true, true, true, com::S_OK},
        {"Mask", true, true, true, com::S_OK},
        {"Case", false, false, true, com::S_OK},
        {"Appearance", false, false, true, com::S_OK},
        {"Decimals", true, false, true, com::S_OK},
        {"SelStart", false, false, false, getNo},
        {"SelStart", false, false, true, setNo},
        {"SelLength", false, false, false, getNo},
        {"SelText", false, false, true, setNo},
        {"ListIndex", false, false, false, getNo},
        {"ListIndex", false, false, true, setNo},
        {"ListCount", false, false, false, getNo},
        {"ListCount", true, false, true, setNo},
        {"ListCount", true, false, false, com::S_OK},
        {"SelStart", true, false, false, com::S_OK},
    };
    for (const AvailabilityCase& entry : cases) {
        // AllowPrompt is true by default anyway, so this entry changes nothing. Only the
        // DataSourceList entry added below makes a difference between the cases.
        std::vector<Entry> bag = {{"AllowPrompt", Variant(true)}};
        if (entry.boundList)
            bag.push_back({"DataSourceList", Variant("People")});
        Create(entry.runMode, bag);
        Variant before = Get(entry.name).result;
        // Writing back the value just read means a refusal can only come from the mode and not
        // from an unsuitable value. Where the read gives nothing, as with SelStart at design time,
        // a 1 is written instead.
        Variant value = before.IsEmpty() ? Variant(std::int16_t {1}) : before;
        // Both properties are 0 on a new control, so a 1 is a real change. If a refused put stored
        // it all the same, the comparison with the earlier value below would show it.
        if (std::string(entry.name) == "Case" || std::string(entry.name) == "FormatType")
            value = Variant(std::int16_t {1});
        CallOutcome outcome = entry.write ? Put(entry.name, value) : Get(entry.name);
        EXPECT_EQ(outcome.Code(), entry.expected)
            << entry.name << (entry.write ? " put" : " get") << (entry.runMode ? " at run time" : " at design time")
            << (entry.boundList ? " with a bound list" : "");
        // A refusal has to leave the property untouched as well as return the error. Members that
        // could not be read beforehand have nothing to compare with and are passed over.
        if (entry.write && entry.expected != com::S_OK && !before.IsEmpty()) {
            EXPECT_EQ(Get(entry.name).result, before) << entry.name << " unchanged";
        }
    }
}

// The order of the steps matters: the design-time refusals come first, then the effect of binding
// on Sorted, and last the run-time answers of the list that the final design-time put leaves
// bound.
TEST_F(Properties, ListMembersFollowTheBoundRules)
{
    Create(false);
    EXPECT_EQ(Call("ValidDate").Code(), com::CTL_E_GETNOTSUPPORTED);
    // List takes an index, so it goes through InvokeByName with an argument list instead of Get. A
    // put passes the index first and the new text after it.
    EXPECT_EQ(com::InvokeByName(*control, "List", DISPATCH_PROPERTYGET, {Variant(std::int32_t {0})}).Code(),
              com::CTL_E_GETNOTSUPPORTED);
    ASSERT_TRUE(Put("Sorted", Variant(true)).Succeeded());
    ASSERT_TRUE(Put("DataSourceList", Variant("People")).Succeeded());
    EXPECT_EQ(Get("Sorted").result, Variant(false)) << "a bound list is never sorted";
    // The put succeeds although the list is bound, but what it stores is FALSE. Unbinding before
    // the next read proves this: if TRUE had been stored and only hidden by the binding, it would
    // reappear here.
    ASSERT_TRUE(Put("Sorted", Variant(true)).Succeeded());
    ASSERT_TRUE(Put("DataSourceList", Variant("<None>")).Succeeded());
    EXPECT_EQ(Get("Sorted").result, Variant(false)) << "a bound list stores FALSE";
    ASSERT_TRUE(Put("DataSourceList", Variant("People")).Succeeded());

    // The mode is switched on the site after the link was made at design time, and the control is
    // never activated. In this state the bound list reports -1 for both its count and its index,
    // and a put of index -1 is accepted and leaves SelectedRecord at 0.
    site->SetUserMode(true);
    EXPECT_EQ(Get("ListCount").result, Variant(std::int32_t {-1}));
    EXPECT_EQ(Get("ListIndex").result, Variant(std::int32_t {-1}));
    EXPECT_TRUE(Put("ListIndex", Variant(std::int32_t {-1})).Succeeded());
    EXPECT_EQ(SelectedRecord(), 0);
    EXPECT_EQ(com::InvokeByName(*control, "List", DISPATCH_PROPERTYPUT, {Variant(std::int32_t {0}), Variant("x")}).Code(),
              com::CTL_E_SETNOTSUPPORTED);
}

// A value handed to a setter and the value that must be read back afterwards. Where the two are
// equal, the case shows that a valid value passes unchanged.
struct NormaliseCase {
    const char* name;
    Variant value;
    Variant stored;
};

// These setters correct a bad value and report success, unlike the MaxLength checks further down,
// which return an error and keep the old value.
TEST_F(Properties, SettersNormaliseTheirValues)
{
    // An unknown choice falls back to the property's default, which is 3 for FormatStripping, 1
    // for Appearance and 0 for the others. A character property keeps its first character, and an
    // empty string brings its default back. Decimals is brought into 0 to 10, so 15 gives 10 and
    // -4 gives 0. Leaders are free text, so "+ " keeps both characters.
    const NormaliseCase cases[] = {
        {"FormatType", Variant(std::int16_t {7}), Variant(std::int16_t {0})},
        {"FormatType", Variant(std::int16_t {-1}), Variant(std::int16_t {0})},
        {"Case", Variant(std::int16_t {5}), Variant(std::int16_t {0})},
        {"Case", Variant(std::int16_t {2}), Variant(std::int16_t {2})},
        {"FormatStripping", Variant(std::int16_t {9}), Variant(std::int16_t {3})},
        {"FormatStripping", Variant(std::int16_t {0}), Variant(std::int16_t {0})},
        {"DecimalChar", Variant(";-"), Variant(";")},
        {"DecimalChar", Variant(""), Variant(".")},
        {"ThouSeparatorChar", Variant(""), Variant(",")},
        {"ThouSeparatorChar", Variant("'x"), Variant("'")},
        {"PromptChar", Variant(""), Variant("_")},
        {"PromptChar", Variant("*#"), Variant("*")},
        {"Appearance", Variant(std::int16_t {5}), Variant(std::int16_t {1})},
        {"Appearance", Variant(std::int16_t {0}), Variant(std::int16_t {0})},
        {"Style", Variant(std::int16_t {3}), Variant(std::int16_t {0})},
        {"Style", Variant(std::int16_t {2}), Variant(std::int16_t {2})},
        {"Decimals", Variant(std::int16_t {15}), Variant(std::int16_t {10})},
        {"Decimals", Variant(std::int16_t {-4}), Variant(std::int16_t {0})},
        {"PositiveLeader", Variant("+ "), Variant("+ ")},
    };
    for (const NormaliseCase& entry : cases) {
        // Each case starts from a new control because setters can affect one another; a
        // FormatType, for example, also sets the Mask.
        Create(false);
        ASSERT_TRUE(Put(entry.name, entry.value).Succeeded()) << entry.name;
        EXPECT_EQ(Get(entry.name).result, entry.stored) << entry.name;
    }
}

// Separators, case, leaders and the default date must be the same in both formats, or a row in the
// list would look different from the same value in the edit. The prompt settings concern typing
// and stay with the edit.
TEST_F(Properties, SharedSettingsReachBothFormatsAndPromptSettingsOnlyTheEdit)
{
    Create(false);
    ASSERT_TRUE(Put("ThouSeparatorEnabled", Variant(true)).Succeeded());
    ASSERT_TRUE(Put("Case", Variant(std::int16_t {1})).Succeeded());
    ASSERT_TRUE(Put("NegativeLeader", Variant("(")).Succeeded());
    // 36526 is 1 January 2000 as an automation date, which counts days from 30 December 1899.
    ASSERT_TRUE(Put("DefaultDate", Variant(com::DATE {36526.0})).Succeeded());
    ASSERT_TRUE(Put("PromptChar", Variant("#")).Succeeded());
    ASSERT_TRUE(Put("AllowPrompt", Variant(false)).Succeeded());
    const format::FormatSettings& list = control->ListFormat().settings;
    EXPECT_TRUE(list.ThouSeparatorEnabled);
    EXPECT_EQ(list.Case, 1);
    EXPECT_EQ(list.NegativeLeader, "(");
    EXPECT_EQ(list.DefaultDate, 36526.0);
    // Neither prompt put has reached the list: it still has the blank and TRUE, although the edit
    // side was given "#" and FALSE.
    EXPECT_EQ(list.PromptChar, " ");
    EXPECT_TRUE(list.AllowPrompt);
    EXPECT_FALSE(control->GetAllowPrompt());
}

// Runs through the format types on one control, so each step also shows that the mask of the type
// before it is replaced.
TEST_F(Properties, FormatTypeSetsItsMaskAndShowsASampleAtDesignTime)
{
    Create(false);
    ASSERT_TRUE(Put("FormatType", Variant(std::int16_t {1})).Succeeded());
    EXPECT_EQ(GetString("Mask"), "CCYY/MM/DD");
    // Text gives the sample without its slashes because FormatStripping is 3 by default, while the
    // edit format shows the same value through the mask as 1980/01/01.
    EXPECT_EQ(GetString("Text"), "19800101");
    EXPECT_EQ(control->EditFormat().GetDisplay(), "1980/01/01");
    EXPECT_EQ(control->InternalGetText(), "19800101") << "the stock text follows at design time";
    ASSERT_TRUE(Put("FormatType", Variant(std::int16_t {2})).Succeeded());
    EXPECT_EQ(GetString("Mask"), "(999) 999-9999");
    ASSERT_TRUE(Put("FormatType", Variant(std::int16_t {3})).Succeeded());
    EXPECT_EQ(GetString("Mask"), "");
    // The sample value is zero, put together from the defaults: the blank is the PositiveLeader,
    // the point is the DecimalChar, and the two places come from Decimals.
    EXPECT_EQ(control->EditFormat().GetDisplay(), " 0.00");
    ASSERT_TRUE(Put("FormatType", Variant(std::int16_t {7})).Succeeded());
    EXPECT_EQ(Get("FormatType").result, Variant(std::int16_t {0}));
    EXPECT_EQ(GetString("Mask"), "");
}

// The setters of these three compare the value after normalising it. FormatType 9 becomes 0 and
// Appearance 4 becomes 1, both already current, so nothing counts as changed.
TEST_F(Properties, UnchangedFormatTypeStyleAndAppearanceDoNotMarkModified)
{
    Create(false);
    const std::pair<const char*, Variant> cases[] = {
        {"FormatType", Variant(std::int16_t {9})}, // normalised to the current 0
        {"Style", Variant(std::int16_t {0})},
        {"Appearance", Variant(std::int16_t {4})}, // normalised to the current 1
    };
    for (const auto& [name, value] : cases) {
        // The flag is cleared before every put, so that the check sees the effect of that one put
        // and nothing left over from creating the control or from the previous case.
        control->SetModifiedFlag(FALSE);
        ASSERT_TRUE(Put(name, value).Succeeded()) << name;
        EXPECT_FALSE(control->IsModified()) << name;
    }
    control->SetModifiedFlag(FALSE);
    ASSERT_TRUE(Put("Case", Variant(std::int16_t {0})).Succeeded());
    EXPECT_TRUE(control->IsModified()) << "other setters mark even an unchanged value";
}

// The format and mask a control is created with, then one put on it. The description is the exact
// error text expected, with the control's display name in it.
struct RefusalCase {
    std::int16_t formatType;
    const char* mask;
    const char* name;
    Variant value;
    const char* description; // empty: accepted
};

// The smallest MaxLength depends on the format. A number with 2 decimals needs 4, since MaxLength
// - 2 must hold the decimals; plain text needs 1; a mask needs its own length, so 9 is too small
// for the 10 characters of CCYY/MM/DD, and 14 just fits the phone mask. Decimals 15 passes because
// it is limited to 10 before it is checked.
TEST_F(Properties, MaxLengthAndDecimalsRefuseValuesTheFormatCannotHold)
{
    const RefusalCase cases[] = {
        {3, "", "MaxLength", Variant(std::int32_t {3}), "The VelkCombo1 MaxLength property is too small"},
        {3, "", "MaxLength", Variant(std::int32_t {4}), ""},
        {0, "", "MaxLength", Variant(std::int32_t {0}), "The VelkCombo1 MaxLength property is too small"},
        {0, "", "MaxLength", Variant(std::int32_t {1}), ""},
        {1, "CCYY/MM/DD", "MaxLength", Variant(std::int32_t {9}), "The VelkCombo1 MaxLength property is too small"},
        {2, "(999) 999-9999", "MaxLength", Variant(std::int32_t {14}), ""},
        {0, "", "Decimals", Variant(std::int16_t {15}), ""},
    };
    for (const RefusalCase& entry : cases) {
        Create(false, {{"FormatType", Variant(entry.formatType)}, {"Mask", Variant(entry.mask)}});
        const Variant before = Get(entry.name).result;
        CallOutcome outcome = Put(entry.name, entry.value);
        if (*entry.description) {
            EXPECT_EQ(outcome.Code(), com::CTL_E_INVALIDPROPERTYVALUE) << entry.name;
            EXPECT_EQ(outcome.error.bstrDescription, entry.description);
            EXPECT_EQ(Get(entry.name).result, before) << "kept";
        } else {
            EXPECT_TRUE(outcome.Succeeded()) << entry.name << " " << outcome.error.bstrDescription;
        }
    }
    // Decimals is checked against MaxLength - 2 of both formats before either changes.
    Create(false);
    // With MaxLength 11 the limit for Decimals is 11 - 2 = 9, so 10 is refused and 9 accepted. The
    // refused 10 is within the setter's own range of 0 to 10, so only the length check can have
    // stopped it.
    ASSERT_TRUE(Put("MaxLength", Variant(std::int32_t {11})).Succeeded());
    CallOutcome tooLarge = Put("Decimals", Variant(std::int16_t {10}));
    EXPECT_EQ(tooLarge.error.bstrDescription, "The VelkCombo1 Decimals property is too large");
    EXPECT_EQ(control->GetDecimals(), 2);
    // The list format keeps its own MaxLength and would have had room for 10 decimals. That it
    // still has 2 shows that the edit's refusal came before either format was changed.
    EXPECT_EQ(control->ListFormat().settings.Decimals, 2);
    EXPECT_TRUE(Put("Decimals", Variant(std::int16_t {9})).Succeeded());
    // (The list format's own MaxLength comes only from a list field: its refusal is shown where
    // the list is bound, in the list portion's tests.)
}

// One FormatStripping value with the form in which Text must be written under it. The edit's
// display is the same in every case; only what goes in and comes out of Text differs.
struct TextCase {
    std::int16_t formatStripping;
    const char* written;
    const char* display; // what the edit format shows
    const char* read;    // what Text reads back
};

// FormatStripping 0 and 1 exchange Text in its display form, with the mask's brackets and dash; 2
// and 3 exchange the bare digits. The control is activated because EditText reads from the real
// edit window.
TEST_F(Properties, TextTakesAndGivesTheFormByFormatStripping)
{
    const TextCase cases[] = {
        {0, "(555) 123-4567", "(555) 123-4567", "(555) 123-4567"},
        {1, "(555) 123-4567", "(555) 123-4567", "(555) 123-4567"},
        {2, "5551234567", "(555) 123-4567", "5551234567"},
        {3, "5551234567", "(555) 123-4567", "5551234567"},
    };
    for (const TextCase& entry : cases) {
        Create(true, {{"FormatType", Variant(std::int16_t {2})},
                      {"Mask", Variant("(999) 999-9999")},
                      {"FormatStripping", Variant(entry.formatStripping)}});
        Activate();
        ASSERT_TRUE(Put("Text", Variant(entry.written)).Succeeded());
        EXPECT_EQ(control->EditFormat().GetDisplay(), entry.display) << entry.formatStripping;
        EXPECT_EQ(GetString("Text"), entry.read) << entry.formatStripping;
        EXPECT_EQ(EditText(), entry.display) << "the edit window shows the display form";
        // With 1 the property reads back as "(555) 123-4567", yet the bag receives 5551234567.
        // What is saved is therefore not simply what a get returns.
        if (entry.formatStripping == 1) {
            auto bag = com::MakeComObject<control::CPropertyBag>();
            ASSERT_EQ(control->Save(bag.Get(), true), com::S_OK);
            EXPECT_EQ(*bag->Find("Text"), Variant("5551234567")) << "Text keeps the stored form";
        }
        control->InPlaceDeactivate();
    }
}

// Positions count from 0, so start 6 and length 5 pick "world" out of "hello world". Replacing it
// with the five letters of "there" puts the caret at 6 + 5 = 11, the end of the text.
TEST_F(Properties, SelectionPropertiesWorkOnTheEditText)
{
    Create(true, {{"FormatStripping", Variant(std::int16_t {0})}});
    Activate();
    ASSERT_TRUE(Put("Text", Variant("hello world")).Succeeded());
    ASSERT_TRUE(Put("SelStart", Variant(std::int16_t {6})).Succeeded());
    ASSERT_TRUE(Put("SelLength", Variant(std::int16_t {5})).Succeeded());
    EXPECT_EQ(Get("SelStart").result, Variant(std::int16_t {6}));
    EXPECT_EQ(Get("SelLength").result, Variant(std::int16_t {5}));
    EXPECT_EQ(GetString("SelText"), "world");
    ASSERT_TRUE(Put("SelText", Variant("there")).Succeeded());
    EXPECT_EQ(GetString("Text"), "hello there");
    EXPECT_EQ(EditText(), "hello there");
    EXPECT_EQ(Get("SelStart").result, Variant(std::int16_t {11})) << "the caret after the inserted text";
    // The selection starts at the caret at 11, where the text ends, so a length of 40 has no
    // characters to cover. The put still succeeds.
    ASSERT_TRUE(Put("SelLength", Variant(std::int16_t {40})).Succeeded());
    EXPECT_EQ(GetString("SelText"), "") << "a selection past the end reads nothing";
}

// A row ends at a line feed and loses the one character before it, whatever that is:
// "Red\nGreen\n" gives "Re" and "Gree". A line break at the very end adds no empty row, but empty
// lines at the start or in between are kept as rows.
TEST_F(Properties, ListItemsSplitIntoLines)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Red\r\nGreen\r\nBlue", {"Red", "Green", "Blue"}},
        {"Red\r\nGreen\r\n", {"Red", "Green"}},
        {"Red\nGreen\n", {"Re", "Gree"}},
        {"", {}},
        {"\r\n\r\nx", {"", "", "x"}},
    };
    for (const auto& [items, rows] : cases) {
        Create(true, {{"ListItems", Variant(items)}});
        Activate();
        ASSERT_EQ(Get("ListCount").result, Variant(static_cast<std::int32_t>(rows.size()))) << items;
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(com::InvokeByName(*control, "List", DISPATCH_PROPERTYGET, {Variant(static_cast<std::int32_t>(i))}).result,
                      Variant(rows[i]));
        control->InPlaceDeactivate();
    }
}

// Works on one unbound list from start to end, so every expected count and index depends on the
// calls before it.
TEST_F(Properties, UnboundListItemsAreAddedReplacedRemovedAndChosen)
{
    Create(true, {{"FormatStripping", Variant(std::int16_t {0})}});
    Activate();
    auto list = [this](std::int32_t index) {
        return com::InvokeByName(*control, "List", DISPATCH_PROPERTYGET, {Variant(index)}).result;
    };
    // Index -1 appends and any other index inserts at that place. Adding b and c at the end and
    // then a at 0 gives a, b, c.
    ASSERT_TRUE(Call("AddItem", {Variant("b"), Variant(std::int32_t {-1})}).Succeeded());
    ASSERT_TRUE(Call("AddItem", {Variant("c"), Variant(std::int32_t {-1})}).Succeeded());
    ASSERT_TRUE(Call("AddItem", {Variant("a"), Variant(std::int32_t {0})}).Succeeded());
    EXPECT_EQ(list(0), Variant("a"));
    EXPECT_EQ(list(2), Variant("c"));
    // An index outside the list, below or above, reads as an empty string and not as an error.
    EXPECT_EQ(list(-1), Variant(""));
    EXPECT_EQ(list(9), Variant(""));
    ASSERT_TRUE(com::InvokeByName(*control, "List", DISPATCH_PROPERTYPUT, {Variant(std::int32_t {1}), Variant("B")}).Succeeded());
    EXPECT_EQ(list(1), Variant("B"));
    EXPECT_EQ(Get("ListCount").result, Variant(std::int32_t {3}));
    EXPECT_EQ(Get("ListIndex").result, Variant(std::int32_t {-1}));
    ASSERT_TRUE(Put("ListIndex", Variant(std::int32_t {1})).Succeeded());
    EXPECT_EQ(Get("ListIndex").result, Variant(std::int32_t {1}));
    EXPECT_EQ(GetString("Text"), "B") << "the chosen row becomes the value";
    ASSERT_TRUE(Call("RemoveItem", {Variant(std::int32_t {0})}).Succeeded());
    // Removing at a negative index succeeds but takes nothing out. Of the three rows only the one
    // at index 0 has gone, which leaves the count of 2 checked next.
    ASSERT_TRUE(Call("RemoveItem", {Variant(std::int32_t {-3})}).Succeeded());
    EXPECT_EQ(Get("ListCount").result, Variant(std::int32_t {2}));
    ASSERT_TRUE(Call("Clear").Succeeded());
    EXPECT_EQ(Get("ListCount").result, Variant(std::int32_t {0}));
}

// The same row is read in two ways: the window holds the text with slashes that the user sees,
// while the List property turns it back into the stored digits.
TEST_F(Properties, ListItemsInStoredFormAreShownInDisplayForm)
{
    Create(true, {{"FormatType", Variant(std::int16_t {1})},
                  {"Mask", Variant("CCYY/MM/DD")},
                  {"FormatStripping", Variant(std::int16_t {3})}});
    Activate();
    ASSERT_TRUE(Call("AddItem", {Variant("20240131"), Variant(std::int32_t {-1})}).Succeeded());
    // CB_GETLBTEXT is given no buffer size and writes the whole row with its terminating zero, so
    // the buffer must be large enough beforehand. The date needs 11 bytes of the 32, and c_str()
    // below stops at the zero.
    std::string row(32, '\0');
    ::SendMessage(control->GetSafeHwnd(), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(row.data()));
    EXPECT_STREQ(row.c_str(), "2024/01/31");
    EXPECT_EQ(com::InvokeByName(*control, "List", DISPATCH_PROPERTYGET, {Variant(std::int32_t {0})}).result,
              Variant("20240131"));
}

// Calls the check directly, without a control. A stored date is exactly eight digits, so seven
// digits, a ninth character, letters and an empty string all fail. Century years are leap years
// only when divisible by 400: 29 February is valid in 2000 but not in 1900.
TEST(ValidDate, CalendarRules)
{
    const std::pair<const char*, bool> cases[] = {
        {"20000229", true},  {"19000229", false}, {"19960229", true},  {"19970229", false}, {"19970228", true},
        {"19991131", false}, {"19991130", true},  {"19991231", true},  {"19991232", false},  {"19991301", false},
        {"19990001", false}, {"19990100", false}, {"19990140", false}, {"1999123", false},  {"", false},
        {"19990431", false}, {"19990132", false},  {"abcd0229", false}, {"19990229x", false},
    };
    for (const auto& [stored, valid] : cases)
        EXPECT_EQ(drosk::IsValidStoredDate(stored), valid) << stored;
}

TEST_F(Properties, ValidDateReadsTheEditValueAtRunTime)
{
    Create(true, {{"FormatType", Variant(std::int16_t {1})}, {"Mask", Variant("CCYY/MM/DD")}});
    Activate();
    ASSERT_TRUE(Put("Text", Variant("20000229")).Succeeded());
    EXPECT_EQ(Call("ValidDate").result, Variant(true));
    // The Text setter accepts a day that does not exist; the mask governs the form of the value,
    // and it takes ValidDate to say whether the date is real.
    ASSERT_TRUE(Put("Text", Variant("19000229")).Succeeded());
    EXPECT_EQ(Call("ValidDate").result, Variant(false));
}

// The property pages find the control they edit through ActiveControl, so ShowProperties has to
// record it before the site is asked to show the frame.
TEST_F(Properties, PropertyPagesRecordTheControlFirst)
{
    Create(false);
    // Clears whatever control is on record, so that the one found below can only have come from
    // ShowProperties.
    drosk::DroskModule().Controls().PagesOpened(nullptr);
    control->ShowProperties();
    EXPECT_EQ(drosk::ActiveControl(), control.Get());
    ASSERT_EQ(site->framesShown.size(), 1u);
    EXPECT_EQ(site->framesShown[0].size(), 7u);
}

TEST_F(Properties, EmptyDisplayNameFallsBackToTheControlName)
{
    // The ambient has to be emptied before Create, since the control takes its default tooltip
    // from the display name when it is set up.
    site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = Variant("");
    Create(false);
    EXPECT_EQ(control->DisplayName(), "VelkCombo");
    EXPECT_EQ(GetString("ToolTipText"), "VelkCombo");
    EXPECT_EQ(control->ContainerID(), 1);
}

} // namespace
} // namespace drosktest

namespace drosktest {
namespace {

// Automation clients may bind to a member by its number instead of its name, so these ids are part
// of the control's public contract. A renumbered member would break existing forms even if its
// name stayed the same.
TEST(DroskDispatch, MembersCarryTheirDispatchIds)
{
    // The control's own members have positive ids, and 39 is not among those listed. The negative
    // ones are the standard ids that automation fixes for stock members such as Text and Font.
    const std::pair<const char*, com::DISPID> members[] = {
        {"ToolTipEnabled", 1}, {"ToolTipText", 2}, {"DataFieldEdit", 3}, {"DataSourceEdit", 4},
        {"DataSourceList", 5}, {"DataExprList", 6}, {"Visibility", 7}, {"ContainerColor", 8},
        {"ListCount", 9}, {"ListIndex", 10}, {"Style", 11}, {"Sorted", 12},
        {"SelLength", 13}, {"SelStart", 14}, {"SelText", 15}, {"FormatType", 16},
        {"AllowPrompt", 17}, {"PromptIncluded", 18}, {"PromptChar", 19}, {"Case", 20},
        {"FormatStripping", 21}, {"Mask", 22}, {"AutoMonthFillin", 23}, {"Decimals", 24},
        {"DecimalChar", 25}, {"ThouSeparatorEnabled", 26}, {"ThouSeparatorChar", 27}, {"PositiveLeader", 28},
        {"PositiveTrailer", 29}, {"NegativeLeader", 30}, {"NegativeTrailer", 31}, {"MaxLength", 32},
        {"DataTagList", 33}, {"DefaultDate", 34}, {"ListItems", 35}, {"AddItem", 36},
        {"RemoveItem", 37}, {"Clear", 38}, {"ValidDate", 40}, {"List", 41},
        {"Text", -517}, {"Appearance", -520}, {"BackColor", -501}, {"ForeColor", -513},
        {"Font", -512}, {"Enabled", -514}, {"hWnd", -515}, {"Refresh", -550},
        {"AboutBox", -552},
    };
    const com::DispatchMap& map = CDroskCtrl::ClassDispatchMap();
    for (const auto& [name, id] : members)
        EXPECT_EQ(map.IdOfName(name), id) << name;

    // Events are numbered apart from properties and methods: Change and ToolTipEnabled are both 1
    // without a conflict.
    const std::pair<const char*, com::DISPID> events[] = {
        {"KeyDown", -602}, {"KeyPress", -603}, {"KeyUp", -604}, {"Change", 1}, {"SelChange", 2},
        {"LookUp", 3},     {"Reposition", 4},  {"Click", -600}, {"DblClick", -601}, {"Error", -608},
    };
    const com::InterfaceInfo& description = CDroskCtrl::ClassEventMap().Description();
    for (const auto& [name, id] : events) {
        // The description is searched by name, and the assertion that follows guards the
        // dereference, so a missing event fails with its name shown.
        auto found = std::find_if(description.members.begin(), description.members.end(),
                                  [&](const com::MemberInfo& member) { return member.name == name; });
        ASSERT_NE(found, description.members.end()) << name;
        EXPECT_EQ(found->id, id) << name;
    }
    EXPECT_EQ(drosk::DroskTypeLibrary().name, "DroskLib");
}

// Here the settings come from the saved properties and not from the setters, so the list format is
// read only after Activate has made the window.
TEST_F(Properties, TheWindowGivesTheListFormatTheSharedSettings)
{
    Create(true, {{"FormatType", Variant(std::int16_t {3})},
                  {"Decimals", Variant(std::int16_t {4})},
                  {"ThouSeparatorChar", Variant("'")},
                  {"PromptChar", Variant("#")},
                  {"MaxLength", Variant(std::int32_t {12})},
                  {"Case", Variant(std::int16_t {2})}});
    Activate();
    const format::FormatSettings& list = control->ListFormat().settings;
    EXPECT_EQ(list.FormatType, 3);
    EXPECT_EQ(list.Decimals, 4);
    EXPECT_EQ(list.ThouSeparatorChar, "'");
    EXPECT_EQ(list.Case, 2);
    EXPECT_EQ(list.PromptChar, " ") << "a list row's prompt is always a blank";
    EXPECT_EQ(list.MaxLength, 256) << "the list keeps its own MaxLength";
    EXPECT_EQ(::SendMessage(EditWindow(), EM_GETLIMITTEXT, 0, 0), 12) << "the edit window's limit";
}

// Changes properties and also brings the control into a failed state, to show that a reset clears
// both. Mask is checked because FormatType 1 had filled it.
TEST_F(Properties, ResetStateRestoresConstructionValues)
{
    Create(false);
    ASSERT_TRUE(Put("FormatType", Variant(std::int16_t {1})).Succeeded());
    ASSERT_TRUE(Put("Visibility", Variant(false)).Succeeded());
    ASSERT_TRUE(Put("BackColor", Variant(std::int32_t {0x123456})).Succeeded());
    // A run-time link to a data source the form lacks leaves the edit portion failed.
    site->SetUserMode(true);
    errorResponse = 0;
    ASSERT_TRUE(Put("DataSourceEdit", Variant("NOPE")).Succeeded());
    ASSERT_FALSE(control->IsUsable());
    // Back to design time before the reset, so that the properties are read below under the same
    // conditions as on a newly created control.
    site->SetUserMode(false);
    control->OnResetState();
    EXPECT_EQ(Get("FormatType").result, Variant(std::int16_t {0}));
    EXPECT_EQ(GetString("Mask"), "");
    EXPECT_EQ(Get("Visibility").result, Variant(true));
    EXPECT_EQ(control->GetBackColor(), 0x80000005u);
    EXPECT_TRUE(control->IsUsable());
    EXPECT_EQ(GetString("ToolTipText"), "VelkCombo1");
}

// Covers both times a window gets its style bits: when it is first made, and when a put of Style
// replaces a window that already exists.
TEST_F(Properties, WindowStylesFollowStyleAndSorted)
{
    Create(true, {{"Sorted", Variant(true)}, {"ListItems", Variant("pear\r\napple\r\nfig")}});
    Activate();
    EXPECT_NE(::GetWindowLong(control->GetSafeHwnd(), GWL_STYLE) & CBS_SORT, 0);
    // "pear" is the first of the saved items, so finding "apple" at index 0 shows that the style
    // bit really sorts the rows.
    EXPECT_EQ(com::InvokeByName(*control, "List", DISPATCH_PROPERTYGET, {Variant(std::int32_t {0})}).result, Variant("apple"));
    control->InPlaceDeactivate();

    // Style cannot be put at run time, so the second half uses a design-time control that is
    // activated and thus has a window to replace.
    Create(false, {{"ListItems", Variant("one")}});
    Activate();
    HWND before = control->GetSafeHwnd();
    // The combo's kind is a number in the two lowest style bits, not separate flags: drop-down is
    // 2 and drop-down list is 3. Masking with 3 keeps the whole number, whereas testing for the
    // drop-down bit alone would match both.
    EXPECT_EQ(::GetWindowLong(before, GWL_STYLE) & 3, static_cast<LONG>(CBS_DROPDOWN));
    ASSERT_TRUE(Put("Style", Variant(std::int16_t {2})).Succeeded());
    EXPECT_FALSE(::IsWindow(before)) << "a new style needs a new window";
    EXPECT_EQ(::GetWindowLong(control->GetSafeHwnd(), GWL_STYLE) & 3, static_cast<LONG>(CBS_DROPDOWNLIST));
    EXPECT_EQ(EditWindow(), nullptr) << "a drop-down list has no edit window";
    EXPECT_EQ(::SendMessage(control->GetSafeHwnd(), CB_GETCOUNT, 0, 0), 1) << "the items are loaded again";
}

TEST_F(Properties, ContainerColorFollowsTheAmbientBackColour)
{
    Create(false);
    site->ambients[com::DISPID_AMBIENT_BACKCOLOR] = Variant(std::int32_t {0x00336699});
    // Changing the value at the site tells the control nothing. It takes the new colour over when
    // the container announces which ambient has changed, so both steps are needed in this order.
    control->AmbientPropertyChanged(com::DISPID_AMBIENT_BACKCOLOR);
    EXPECT_EQ(Get("ContainerColor").result, Variant(std::int32_t {0x00336699}));
}

} // namespace
} // namespace drosktest
