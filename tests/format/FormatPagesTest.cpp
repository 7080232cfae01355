// The Formatting and Numeric Formatting pages over an object that records every property put:
// the radio synchronisation at the first drawing, the enabling by format type on both
// controls' dialogs, the mask lists with the direct Mask writes before Apply, the Decimals
// buttons at their limits, the checks on Apply and the preview as the controls change.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <strings.h>

#include "format/FormatPages.h"
#include "platform/backend/Headless.h"
#include "platform/gfx/ImageIO.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/win/DialogManager.h"
#include "platform/win/Window.h"

namespace velk::format {
namespace {

using com::ComPtr;
using com::DISPID;
using com::HRESULT;
using com::Variant;

// A control as the pages see it: named properties through dispatch, every put recorded in order.
class FakeControl final : public com::ComImplements<com::IDispatch> {
public:
    // A property's DISPID is its position here plus one, so the entries must not be reordered or
    // removed while a page may hold an id. The values are the state a test starts from.
    std::vector<std::pair<std::string, Variant>> properties {
        {"FormatType", Variant(std::int16_t {0})}, {"Mask", Variant("")},
        {"Case", Variant(std::int16_t {0})}, {"FormatStripping", Variant(std::int16_t {3})},
        {"AllowPrompt", Variant(false)}, {"PromptIncluded", Variant(false)}, {"PromptChar", Variant("_")},
        {"AutoMonthFillin", Variant(false)}, {"DefaultDate", Variant(0.0)},
        {"Decimals", Variant(std::int16_t {2})}, {"DecimalChar", Variant(".")},
        {"ThouSeparatorEnabled", Variant(false)}, {"ThouSeparatorChar", Variant(",")},
        {"PositiveLeader", Variant(" ")}, {"PositiveTrailer", Variant("")},
        {"NegativeLeader", Variant("-")}, {"NegativeTrailer", Variant("")}};
    // One "Name=Value" entry for each put that arrives through Invoke, in order of arrival. Set
    // does not add to it, so the list holds what the pages wrote and nothing of the test's own
    // preparation.
    std::vector<std::string> puts;

    HRESULT GetTypeInfoCount(std::uint32_t* count) override
    {
        *count = 0;
        return com::S_OK;
    }
    HRESULT GetTypeInfo(std::uint32_t, com::LCID, com::ITypeInfo**) override { return com::E_NOTIMPL; }
    // Looks up the first name alone, ignoring case as dispatch names do. The lengths are compared
    // first because a string_view need not end in a null and a mere prefix must not match.
    HRESULT GetIDsOfNames(com::REFIID, std::span<const std::string_view> names, com::LCID, std::span<DISPID> ids) override
    {
        for (std::size_t index = 0; index < properties.size(); ++index)
            if (properties[index].first.size() == names[0].size()
                && ::strncasecmp(properties[index].first.c_str(), names[0].data(), names[0].size()) == 0) {
                ids[0] = static_cast<DISPID>(index + 1);
                return com::S_OK;
            }
        return com::DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID member, com::REFIID, com::LCID, WORD flags, std::span<Variant> arguments, Variant* result,
                   com::EXCEPINFO*, std::uint32_t*) override
    {
        if (member < 1 || member > static_cast<DISPID>(properties.size()))
            return com::DISP_E_MEMBERNOTFOUND;
        auto& [name, value] = properties[static_cast<std::size_t>(member - 1)];
        // A put changes the value and records it; any other call is treated as a read. A page
        // therefore reads back its own earlier writes.
        if (flags & com::DISPATCH_PROPERTYPUT) {
            value = arguments.back().Value();
            puts.push_back(name + "=" + Text(value));
            return com::S_OK;
        }
        if (result)
            *result = value;
        return com::S_OK;
    }
    // Changes a property behind the pages' backs, without a record in puts. A name that is not in
    // the list is ignored, so a misspelt one shows up only through the expectations that follow.
    void Set(const std::string& name, Variant value)
    {
        for (auto& [each, stored] : properties)
            if (each == name)
                stored = std::move(value);
    }
    std::string Get(const std::string& name) const
    {
        for (const auto& [each, value] : properties)
            if (each == name)
                return Text(value);
        return "?";
    }
    // Brings values of different types to one text form, so that a 16-bit 1 and the string "1"
    // both read "1" in the expected lists. A value that does not convert becomes "?".
    static std::string Text(const Variant& value)
    {
        Variant converted;
        return com::SUCCEEDED(value.ChangeType(com::VT_BSTR, converted)) ? converted.GetString() : "?";
    }
};

// The page modules take a plain function for finding the active control, which cannot carry a
// fixture pointer, so the fake is reached through this global. Null stands for no active control.
FakeControl* activeFake = nullptr;
com::IDispatch* ActiveFake() { return activeFake; }

enum class Layout { Combo, List };

// Hosts the property pages in a real frame window on a headless screen. The object passed to
// SetObjects and the one ActiveFake returns are the same target unless a test clears activeFake,
// so direct writes and those made by Apply land in one puts list.
class FormatPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgets::RegisterSystemClasses();
        // SetUp runs before each test, but a window class can be registered just once per process
        // under a name; a second attempt would fail. The static runs it once and keeps the result.
        static const bool registered = [] {
            WNDCLASS windowClass {};
            windowClass.lpfnWndProc = ::DefWindowProc;
            windowClass.lpszClassName = "VelkFormatPagesTestFrame";
            return ::RegisterClass(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        frame = ::CreateWindowEx(0, "VelkFormatPagesTestFrame", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 420, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
        for (UINT id : {106u, 110u})
            module.AddString(id, DatePicturesHelpText);
        for (UINT id : {107u, 111u})
            module.AddString(id, MaskCharactersHelpText);
        activeFake = target.Get();
    }
    // Pages are deactivated, let go of their object and released before the frame window goes,
    // because their own windows were created inside it. The final pump handles the messages this
    // leaves behind.
    void TearDown() override
    {
        for (auto& page : opened) {
            page->Deactivate();
            page->SetObjects({});
        }
        opened.clear();
        activeFake = nullptr;
        ::DestroyWindow(frame);
        screen.Pump();
    }

    FormatPagesModule& Pages(Layout layout) { return layout == Layout::Combo ? comboPages : listPages; }

    // Opens a page hidden, as the frame makes every page when it opens; Show draws it.
    template<typename Page>
    ComPtr<Page> Make(Layout layout)
    {
        // Pages of one layout are built on the same module object, which is how they come to share
        // state such as the pending synchronisation.
        ComPtr<Page> page = com::MakeComObject<Page>(Pages(layout));
        page->AttachPagesModule(module);
        com::IUnknown* objects[] = {target.Get()};
        // The object is set before Activate, the order a property frame uses, so the page has its
        // control by the time its window exists. EXPECT is used because ASSERT cannot return from
        // a function that has a result.
        EXPECT_EQ(page->SetObjects(objects), com::S_OK);
        RECT rect {0, 0, 420, 200};
        EXPECT_EQ(page->Activate(frame, &rect), com::S_OK);
        // Kept as the common base type so that Show can hide the other pages and TearDown can
        // close them all.
        opened.push_back(ComPtr<control::COlePropertyPage>(page.Get()));
        return page;
    }
    template<typename Page>
    ComPtr<Page> Open(Layout layout)
    {
        ComPtr<Page> page = Make<Page>(layout);
        Show(*page);
        return page;
    }
    // Hides every opened page, this one included, before showing it. A page shown a second time
    // thus really goes from hidden to visible and is drawn again, and the pump delivers that
    // drawing before the test goes on.
    void Show(control::COlePropertyPage& page)
    {
        for (auto& each : opened)
            each->Show(SW_HIDE);
        page.Show(SW_SHOW);
        screen.Pump();
    }

    // Returns null when the page has no such control, which the enabling test uses to check that a
    // layout leaves it out.
    static HWND Item(control::COlePropertyPage& page, int id) { return ::GetDlgItem(page.GetSafeHwnd(), id); }
    void Click(control::COlePropertyPage& page, int id)
    {
        ::SendMessage(Item(page, id), BM_CLICK, 0, 0);
        screen.Pump();
    }
    // Replaces the whole text in one go, not key by key, so a page sees the final text and no
    // intermediate ones.
    void Type(control::COlePropertyPage& page, int id, const char* text)
    {
        ::SetWindowText(Item(page, id), text);
        screen.Pump();
    }
    // A choice in a combo box's list, as the user makes it.
    void Choose(control::COlePropertyPage& page, int id, const char* item)
    {
        HWND combo = Item(page, id);
        LRESULT row = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item));
        // A missing item gives CB_ERR, which is -1. The assertion leaves this helper only; the
        // calling test goes on.
        ASSERT_GE(row, 0) << item;
        ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        ::SendMessage(page.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        // CB_SETCURSEL sends no notification when it comes from code, so the CBN_SELCHANGE a
        // user's choice would cause was sent by hand above; this handles whatever it posted.
        screen.Pump();
    }
    static std::vector<std::string> Items(HWND combo)
    {
        std::vector<std::string> items;
        LRESULT count = ::SendMessage(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT row = 0; row < count; ++row) {
            // The reported length leaves out the terminating null, which CB_GETLBTEXT writes into
            // the extra place a std::string keeps behind its characters.
            std::string text(
                static_cast<std::size_t>(::SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0)), '\0');
            ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
            items.push_back(text);
        }
        return items;
    }
    // Gives the checked type as its distance from the None button, 0 to 3, with -1 for no button
    // and -2 for more than one. It relies on the four ids being consecutive.
    static int CheckedFormatType(control::COlePropertyPage& page)
    {
        int checked = -1;
        for (int id = IDC_FORMAT_NONE; id <= IDC_FORMAT_NUMERIC; ++id)
            if (::SendMessage(Item(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED)
                checked = checked == -1 ? id - IDC_FORMAT_NONE : -2;
        return checked;
    }
    // Fails only when the picture cannot be written; its content is not compared with anything.
    void SaveShot(control::COlePropertyPage& page, const char* name)
    {
        auto saved = gfx::SavePng(screen.Screenshot(page.GetSafeHwnd()),
                                  (std::filesystem::path(VELK_FORMAT_SHOT_DIR) / name).string());
        EXPECT_TRUE(saved) << saved.GetError().Text();
    }

    // Declared first so that it is destroyed last, after the pages, the modules and the target.
    backend::HeadlessBackend screen;
    HWND frame = nullptr;
    control::COleControlModule module;
    // One module per layout, made anew for each test. It carries what the two pages of a layout
    // share, and the tests read its radioInitPending and changedLeaderBox directly.
    FormatPagesModule comboPages = ComboFormatPages(&ActiveFake);
    FormatPagesModule listPages = ListFormatPages(&ActiveFake);
    ComPtr<FakeControl> target = com::MakeComObject<FakeControl>();
    std::vector<ComPtr<control::COlePropertyPage>> opened;
};

using Names = std::vector<std::string>;

TEST_F(FormatPagesTest, OpeningTheFormattingPageOfAMaskedControlShowsItsMaskAndStaysClean)
{
    target->Set("FormatType", Variant(std::int16_t {2}));
    target->Set("Mask", Variant("999-9999"));
    for (Layout layout : {Layout::Combo, Layout::List}) {
        auto page = Open<CFormattingPropPage>(layout);
        EXPECT_EQ(CheckedFormatType(*page), 2);
        EXPECT_EQ(page->GetDlgItemText(IDC_MASK), "999-9999");
        EXPECT_EQ(Items(Item(*page, IDC_MASK)), (Names {"(999) 999-9999", "999-9999", "A9A-9A9"}));
        EXPECT_EQ(page->GetDlgItemText(Pages(layout).helpTextId), MaskCharactersHelpText);
        EXPECT_EQ(page->IsPageDirty(), com::S_FALSE) << "the synchronising click is not the user's change";
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(target->puts.empty()) << target->puts.front();
    }
    // A numeric control keeps its empty mask unwritten; a stray mask goes.
    target->Set("FormatType", Variant(std::int16_t {3}));
    target->Set("Mask", Variant(""));
    auto numeric = Open<CFormattingPropPage>(Layout::Combo);
    EXPECT_EQ(CheckedFormatType(*numeric), 3);
    EXPECT_TRUE(target->puts.empty()) << target->puts.front();
    target->Set("Mask", Variant("99"));
    Open<CFormattingPropPage>(Layout::List);
    // Nothing was put before this point, so the single entry shows that opening the page cleared
    // the mask at once, without Apply, and wrote nothing else.
    EXPECT_EQ(target->puts, (Names {"Mask="}));
}

TEST_F(FormatPagesTest, ChoosingATypeWritesItsFirstMaskBeforeApplyAndApplyWritesTheType)
{
    target->Set("FormatType", Variant(std::int16_t {2}));
    target->Set("Mask", Variant("999-9999"));
    auto page = Open<CFormattingPropPage>(Layout::Combo);
    Click(*page, IDC_FORMAT_DATE);
    // The mask reaches the control at the click, while the type waits for Apply.
    EXPECT_EQ(target->puts, (Names {"Mask=CCYY/MM/DD"}));
    EXPECT_EQ(page->GetDlgItemText(IDC_MASK), "CCYY/MM/DD");
    EXPECT_EQ(Items(Item(*page, IDC_MASK)), (Names {"CCYY/MM/DD", "CCYY/MMM/DD", "CCYY/MMMMMMMMM/DD", "YY/MM/DD"}));
    // The help field changes with the type: date pictures here, and empty further down once None
    // is chosen.
    EXPECT_EQ(page->GetDlgItemText(208), DatePicturesHelpText);
    Click(*page, IDC_FORMAT_MASKED);
    EXPECT_EQ(target->puts, (Names {"Mask=CCYY/MM/DD", "Mask=(999) 999-9999"}));
    // The shown type clicked again keeps what the box shows, typed or chosen.
    Type(*page, IDC_MASK, "AAA-999");
    Click(*page, IDC_FORMAT_MASKED);
    EXPECT_EQ(page->GetDlgItemText(IDC_MASK), "AAA-999");
    Click(*page, IDC_FORMAT_NONE);
    EXPECT_EQ(target->puts.back(), "Mask=");
    EXPECT_EQ(Items(Item(*page, IDC_MASK)), Names {});
    EXPECT_EQ(page->GetDlgItemText(208), "");
    Click(*page, IDC_FORMAT_DATE);
    // The click on Date has already put its mask, so the list is emptied to show that Apply itself
    // adds just the type.
    target->puts.clear();
    EXPECT_EQ(page->Apply(), com::S_OK);
    EXPECT_EQ(target->puts, (Names {"FormatType=1"}));
}

TEST_F(FormatPagesTest, WithoutAnActiveControlTheButtonsStayUncheckedAndNothingIsWritten)
{
    // Set to null after SetUp pointed it at the target. The page still gets the target through
    // SetObjects, and the type 1 stored there must not show up as a checked button.
    activeFake = nullptr;
    target->Set("FormatType", Variant(std::int16_t {1}));
    auto page = Open<CFormattingPropPage>(Layout::List);
    EXPECT_EQ(CheckedFormatType(*page), -1);
    Click(*page, IDC_FORMAT_MASKED);
    EXPECT_TRUE(target->puts.empty());
    // The click still fills the mask box with the first mask of the type; what is left out is the
    // write to a control.
    EXPECT_EQ(page->GetDlgItemText(IDC_MASK), "(999) 999-9999");
}

// Which format types (None, Date, Masked, Numeric) each control is enabled for.
struct Enabling {
    int id;
    const char* types; // "NDMU": a letter per type that enables it, "." for one that does not
};

TEST_F(FormatPagesTest, EachFormatTypeEnablesTheControlsItUses)
{
    const Enabling formatting[] = {
        {IDC_PROMPTINCLUDED, "..M."}, {IDC_AUTOMONTHFILLIN, ".D.."}, {IDC_ALLOWPROMPT, ".DM."},
        {IDC_PROMPT_GROUP, ".DM."}, {IDC_PROMPTCHAR_LABEL, ".DM."}, {IDC_PROMPTCHAR, ".DM."}, {IDC_CASE, ".DM."},
        {IDC_CASE_LABEL, ".DM."}, {IDC_MASK_LABEL, ".DM."}, {IDC_MASK, ".DM."}, {IDC_FORMATCHARS_GROUP, ".DM."},
        {IDC_FORMATSTRIPPING, ".DMU"}, {IDC_STRIPPING_LABEL, ".DMU"}, {IDC_DEFAULTDATE, ".D.."},
        {IDC_DEFAULTDATE_LABEL, ".D.."},
    };
    // The list's page lacks these controls, and the combo's page lacks the stripping label.
    // Presence is checked as well as enabling, so a control that appears in the wrong layout fails
    // too.
    const std::set<int> comboOnly {IDC_PROMPTINCLUDED, IDC_AUTOMONTHFILLIN, IDC_ALLOWPROMPT, IDC_PROMPT_GROUP,
                                   IDC_PROMPTCHAR_LABEL, IDC_PROMPTCHAR};
    for (Layout layout : {Layout::Combo, Layout::List}) {
        auto page = Open<CFormattingPropPage>(layout);
        // Opening this page hides the first one. The clicks on both still work, since the messages
        // are sent straight to the buttons whether or not they are visible.
        auto numeric = Open<CNumericPropPage>(layout);
        const char* name = layout == Layout::Combo ? "combo" : "list";
        for (int type = 0; type < 4; ++type) {
            Click(*page, IDC_FORMAT_NONE + type);
            for (const Enabling& each : formatting) {
                HWND control = Item(*page, each.id);
                bool present = layout == Layout::Combo ? each.id != IDC_STRIPPING_LABEL : !comboOnly.contains(each.id);
                ASSERT_EQ(control != nullptr, present) << name << " " << each.id;
                if (present) {
                    // The type number is the index into the string: ".DM." at type 1 is "D", so
                    // the control must be enabled. Only the dot is tested; the letters are there
                    // for the reader.
                    EXPECT_EQ(::IsWindowEnabled(control) != FALSE, each.types[type] != '.')
                        << name << " type " << type << " control " << each.id;
                }
            }
            Click(*numeric, IDC_FORMAT_NONE + type);
            // The numeric settings have no per-type table because they share one rule: enabled for
            // type 3 and disabled for the other three.
            for (int id : {222, 223, 224, 225, 226, 227, 228, 229, 234, 235, 236, 237, 249, 250, 251, 252, 253, 254, 255,
                           256})
                EXPECT_EQ(::IsWindowEnabled(Item(*numeric, id)) != FALSE, type == 3)
                    << name << " type " << type << " control " << id;
        }
    }
}

TEST_F(FormatPagesTest, EachPageSynchronisesWhenItBecomesVisibleAfterTheOther)
{
    target->Set("FormatType", Variant(std::int16_t {3}));
    // Make is used in place of Open, so both pages exist before either is drawn.
    auto formatting = Make<CFormattingPropPage>(Layout::Combo);
    auto numeric = Make<CNumericPropPage>(Layout::Combo);
    // Both were made before either drew: the one shown first still synchronises.
    Show(*formatting);
    EXPECT_EQ(CheckedFormatType(*formatting), 3);
    // Drawing one page leaves the other marked as the one still to synchronise.
    EXPECT_EQ(comboPages.radioInitPending, FormatPage::Numeric);
    // A button checked behind the synchronisation's back shows which page synchronised again.
    ::SendMessage(Item(*formatting, IDC_FORMAT_NONE), BM_SETCHECK, BST_CHECKED, 0);
    // BM_SETCHECK on the None button told the page nothing and left Numeric checked, so the count
    // helper would now give -2. Getting 3 again after the page is next shown proves that it
    // synchronised anew.
    Show(*numeric);
    EXPECT_EQ(CheckedFormatType(*numeric), 3);
    EXPECT_NE(::IsWindowEnabled(Item(*numeric, IDC_DECIMALS)), FALSE);
    Show(*formatting);
    EXPECT_EQ(CheckedFormatType(*formatting), 3);
    // The type the user clicked on one page is what the other shows next, before Apply.
    Click(*formatting, IDC_FORMAT_DATE);
    Show(*numeric);
    // The control's own FormatType is still 3 here because Apply has not run, so the 1 can only
    // come from the state the pages share.
    EXPECT_EQ(CheckedFormatType(*numeric), 1);
    EXPECT_EQ(::IsWindowEnabled(Item(*numeric, IDC_DECIMALS)), FALSE);
    EXPECT_EQ(numeric->IsPageDirty(), com::S_FALSE);
    // Taking over the other page's choice does not count as a change; only the page that was
    // clicked has something to apply.
    EXPECT_EQ(formatting->IsPageDirty(), com::S_OK);
}

TEST_F(FormatPagesTest, PreviewFollowsTheSettingsAsTheyChange)
{
    target->Set("FormatType", Variant(std::int16_t {3}));
    auto page = Open<CNumericPropPage>(Layout::Combo);
    // Joins both samples, so that one comparison covers the positive and the negative text.
    auto preview = [&] {
        return page->GetDlgItemText(IDC_POSITIVE_PREVIEW) + "|" + page->GetDlgItemText(IDC_NEGATIVE_PREVIEW);
    };
    EXPECT_EQ(preview(), " 1234.56|-1234.56");
    Click(*page, IDC_THOUSEPARATORENABLED);
    EXPECT_EQ(preview(), " 1,234.56|-1,234.56");
    Type(*page, IDC_THOUSEPARATORCHAR, "'");
    EXPECT_EQ(preview(), " 1'234.56|-1'234.56");
    Click(*page, IDC_THOUSEPARATORENABLED);
    Type(*page, IDC_DECIMALS, "5");
    // With five decimals the sample would be 1234.56780, ten characters. The positive number loses
    // its last integer digit and shows 123.56780, nine characters; the negative one is nine with
    // its sign, so it loses two.
    EXPECT_EQ(preview(), " 123.56780|-12.56780") << "nine characters: integer digits go";
    Type(*page, IDC_DECIMALS, "2");
    Choose(*page, IDC_POSITIVELEADER, "(");
    Choose(*page, IDC_POSITIVETRAILER, ")");
    EXPECT_EQ(preview(), "(1234.56)|-1234.56");
    // The separator was switched off above, so the comma appears here as the decimal character
    // alone.
    Type(*page, IDC_DECIMALCHAR, ",");
    EXPECT_EQ(preview(), "(1234,56)|-1234,56");
    // A chosen item counts even while the box's field still shows the earlier text.
    HWND negative = Item(*page, IDC_NEGATIVELEADER);
    ::SendMessage(negative, CB_SETCURSEL, 3, 0); // "[" in the sorted list " ", "-", "<", "["
    ::SetWindowText(negative, "-");
    ::SendMessage(page->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_NEGATIVELEADER, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(negative));
    EXPECT_EQ(page->GetDlgItemText(IDC_NEGATIVE_PREVIEW), "[1234,56");
    // The mark for the leader box being handled must be back at None afterwards, or it would still
    // apply to a later, unrelated update.
    EXPECT_EQ(comboPages.changedLeaderBox, LeaderBox::None);
}

TEST_F(FormatPagesTest, OnlyTheListsPreviewFollowsTheNegativeLeadersEditUpdates)
{
    target->Set("FormatType", Variant(std::int16_t {3}));
    // The same message goes to both layouts: the list's page redraws its sample with the new
    // leader, while the combo's page is expected to keep the old one.
    for (Layout layout : {Layout::Combo, Layout::List}) {
        auto page = Open<CNumericPropPage>(layout);
        HWND negative = Item(*page, IDC_NEGATIVELEADER);
        ::SetWindowText(negative, "<");
        ::SendMessage(page->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_NEGATIVELEADER, CBN_EDITUPDATE),
                      reinterpret_cast<LPARAM>(negative));
        EXPECT_EQ(page->GetDlgItemText(IDC_NEGATIVE_PREVIEW), layout == Layout::List ? "<1234.56" : "-1234.56");
    }
}

TEST_F(FormatPagesTest, DecimalButtonsStepWithinZeroToTenAndFocusTheEdit)
{
    target->Set("FormatType", Variant(std::int16_t {3}));
    auto page = Open<CNumericPropPage>(Layout::List);
    struct Case {
        const char* before;
        int button;
        const char* after;
    };
    // The result is limited after the step, so 15 down is 14 and becomes 10, and -4 up is -3 and
    // becomes 0. Text that is not a number counts as 0: "abc" up gives 1, and an empty field down
    // gives 0.
    const Case cases[] = {
        {"0", IDC_DECIMALS_DOWN, "0"}, {"10", IDC_DECIMALS_UP, "10"},  {"2", IDC_DECIMALS_UP, "3"},
        {"2", IDC_DECIMALS_DOWN, "1"}, {"abc", IDC_DECIMALS_UP, "1"},   {"15", IDC_DECIMALS_DOWN, "10"},
        {"-4", IDC_DECIMALS_UP, "0"},  {"", IDC_DECIMALS_DOWN, "0"},
    };
    for (const Case& c : cases) {
        Type(*page, IDC_DECIMALS, c.before);
        ::SetFocus(Item(*page, IDC_FORMAT_NONE));
        Click(*page, c.button);
        EXPECT_EQ(page->GetDlgItemText(IDC_DECIMALS), c.after) << c.before;
        // The focus was moved to another control before the click, so finding it on the edit shows
        // that the button put it there.
        EXPECT_EQ(::GetFocus(), Item(*page, IDC_DECIMALS));
    }
    Type(*page, IDC_DECIMALS, "3");
    // The sample's decimals run 5678, as the five-decimal preview of the combo's page also shows;
    // rounding to three places would give .568.
    EXPECT_EQ(page->GetDlgItemText(IDC_POSITIVE_PREVIEW), " 1234.567") << "the sample is cut, not rounded";
}

TEST_F(FormatPagesTest, ApplyRefusesValuesOutsideTheChecksAndWritesNothing)
{
    target->Set("FormatType", Variant(std::int16_t {3}));
    auto page = Open<CNumericPropPage>(Layout::Combo);
    struct Case {
        int id;
        const char* text;
        const char* message;
    };
    const Case refused[] = {
        {IDC_DECIMALS, "11", "Please enter an integer between 0 and 10."},
        {IDC_DECIMALS, "-1", "Please enter an integer between 0 and 10."},
        {IDC_DECIMALS, "two", "Please enter an integer."},
        {IDC_DECIMALCHAR, ".,", "Please enter no more than 1 characters."},
        {IDC_THOUSEPARATORCHAR, "''", "Please enter no more than 1 characters."},
    };
    for (const Case& c : refused) {
        Type(*page, c.id, c.text);
        // Clears earlier messages so that the count below belongs to this Apply alone.
        screen.ClearMessageBoxes();
        EXPECT_NE(page->Apply(), com::S_OK) << c.text;
        // An ASSERT, because the next line reads the first message and must not run without one.
        ASSERT_EQ(screen.MessageBoxes().size(), 1u) << c.text;
        EXPECT_EQ(screen.MessageBoxes()[0].box.text, c.message);
        EXPECT_EQ(::GetFocus(), Item(*page, c.id));
        // One bad field holds back the whole page: the other settings are valid, yet none of them
        // is written.
        EXPECT_TRUE(target->puts.empty()) << target->puts.front();
        // Puts a valid value back, so that the next case is refused for its own field and not for
        // this one.
        Type(*page, c.id, c.id == IDC_DECIMALS ? "2" : c.id == IDC_DECIMALCHAR ? "." : ",");
    }
    // Zero is the lower limit and is accepted. It also shows that a page which was refused can be
    // applied once it is corrected.
    Type(*page, IDC_DECIMALS, "0");
    EXPECT_EQ(page->Apply(), com::S_OK);
    EXPECT_EQ(target->Get("Decimals"), "0");

    auto formatting = Open<CFormattingPropPage>(Layout::Combo);
    Type(*formatting, IDC_PROMPTCHAR, "ab");
    screen.ClearMessageBoxes();
    EXPECT_NE(formatting->Apply(), com::S_OK);
    EXPECT_EQ(screen.MessageBoxes().size(), 1u);
    Type(*formatting, IDC_PROMPTCHAR, "#");
    // A value with a fraction, to show that the date goes from the text field to the control as a
    // number without being cut to whole days.
    Type(*formatting, IDC_DEFAULTDATE, "36526.5");
    EXPECT_EQ(formatting->Apply(), com::S_OK);
    EXPECT_EQ(target->Get("PromptChar"), "#");
    EXPECT_EQ(target->Get("DefaultDate"), "36526.5");
}

// The four pages as a designer sees them, beside the test program.
TEST_F(FormatPagesTest, Screenshots)
{
    // The properties are set before each page is opened, since a page reads its control when it is
    // opened and drawn.
    target->Set("FormatType", Variant(std::int16_t {1}));
    target->Set("Mask", Variant("CCYY/MMM/DD"));
    auto comboFormatting = Open<CFormattingPropPage>(Layout::Combo);
    SaveShot(*comboFormatting, "combo-formatting-page.png");
    target->Set("FormatType", Variant(std::int16_t {2}));
    target->Set("Mask", Variant("(999) 999-9999"));
    auto listFormatting = Open<CFormattingPropPage>(Layout::List);
    SaveShot(*listFormatting, "list-formatting-page.png");
    target->Set("FormatType", Variant(std::int16_t {3}));
    target->Set("ThouSeparatorEnabled", Variant(true));
    auto comboNumeric = Open<CNumericPropPage>(Layout::Combo);
    SaveShot(*comboNumeric, "combo-numeric-page.png");
    auto listNumeric = Open<CNumericPropPage>(Layout::List);
    SaveShot(*listNumeric, "list-numeric-page.png");
    // The list's formatting page last showed type 2, so this confirms that the numeric page took
    // up the new type and the pictured controls are the enabled ones.
    EXPECT_EQ(CheckedFormatType(*listNumeric), 3);
}

} // namespace
} // namespace velk::format
