// Input through the combo's own windows against a real master: characters and Backspace typed
// into the edit field of a managed combo go through the edit format and into the field at once, and
// the keys of the dropped list of a bound combo move the list's data source. Then the rest of
// the windows' behaviour through injected input on the virtual screen and clock: the tooltip,
// the mouse events, the release in the dropped list, the first focus and the colours.

#include "ostrad/Cursor.h"
#include "ostrad/Table.h"
#include "ostrad/index/CompoundIndex.h"
#include "sarvel/Master.h"
#include "sarvel/MasterOperations.h"
#include "tests/drosk/ComboFixture.h"
#include "platform/gfx/Color.h"
#include "platform/widgets/ToolTip.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "tests/sarvel/Fixture.h"

namespace drosktest {
namespace {

using Entry = control::CPropertyBag::Entry;

// Record r holds NAME "Rnnn" and CODE 1000 - r, so the CODE tag runs backwards; PHONE is blank.
void MakePeople(const std::filesystem::path& path, int count)
{
    using namespace velk::ostrad;
    std::vector<FieldSpec> fields = {{"NAME", 'C', 4, 0}, {"CODE", 'C', 4, 0}, {"PHONE", 'C', 10, 0}};
    auto created = Table::Create(path, fields);
    ASSERT_TRUE(created) << created.GetError().Text();
    {
        Cursor writer(*created);
        for (int r = 1; r <= count; ++r) {
            std::string name = std::to_string(r);
            name = "R" + std::string(3 - std::min<std::size_t>(3, name.size()), '0') + name;
            ASSERT_TRUE(writer.Append());
            ASSERT_TRUE(writer.AssignText(0, name));
            ASSERT_TRUE(writer.AssignText(1, std::to_string(1000 - r)));
            ASSERT_TRUE(writer.Flush());
        }
    }
    auto index = (*created)->EnsureIndex();
    ASSERT_TRUE(index) << index.GetError().Text();
    ASSERT_TRUE((*index)->CreateTag(TagSpec {"CODE", "CODE", "", false, false}));
}

std::string ClipboardText()
{
    std::string text;
    if (!::OpenClipboard(nullptr))
        return "<clipboard busy>";
    if (HANDLE block = ::GetClipboardData(CF_TEXT)) {
        if (const auto* bytes = static_cast<const char*>(::GlobalLock(block))) {
            text.assign(bytes, strnlen(bytes, ::GlobalSize(block)));
            ::GlobalUnlock(block);
        }
    }
    ::CloseClipboard();
    return text;
}

class ComboWindow : public ComboFixture {
protected:
    void TearDown() override
    {
        if (observer != sarvel::LinkHandle::None)
            sarvel::UnlinkControl(&observerControl, observer);
        ComboFixture::TearDown();
        master.reset();
    }
    void Bind(std::vector<Entry> properties)
    {
        MakePeople(directory / "people.dbf", 30);
        Create(true, std::move(properties));
        master = std::make_unique<sarvel::Master>(&masterSite);
        master->SetBaseFolder(directory.path);
        master->SetDataSources({sarvel::DataSourceSettings {"People", "people.dbf"}});
        master->SetContainerID(control->ContainerID());
        master->Start();
        observer = sarvel::LinkControl(&observerControl, "People", control->ContainerID(), sarvel::KIND_LIST, 0,
                                       sarveltest::RecordNote);
        ASSERT_NE(observer, sarvel::LinkHandle::None);
        Activate();
    }
    std::string Field(const char* name)
    {
        std::string text;
        sarvel::ReadFieldText(observer, sarvel::FieldNumberByName(observer, name), text);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }
    void Create(bool runMode, std::vector<Entry> properties = {})
    {
        ComboFixture::Create(runMode, std::move(properties));
        pressSink = com::MakeEventSink([this](com::DISPID id, std::span<Variant> arguments) {
            if (id == com::DISPID_KEYPRESS && swallowPress != 0
                && arguments[0].Value().GetI2() == static_cast<std::int16_t>(swallowPress))
                arguments[0].AssignThroughReference(Variant(std::int16_t {0}));
        });
        std::uint32_t cookie = 0;
        ASSERT_EQ(control->Advise(pressSink.Get(), &cookie), com::S_OK);
    }
    void Type(const std::string& text)
    {
        for (char typed : text)
            ::SendMessage(EditWindow(), WM_CHAR, static_cast<unsigned char>(typed), 1);
    }
    std::size_t Count(com::DISPID id) const { return static_cast<std::size_t>(std::count(fired.begin(), fired.end(), id)); }

    sarveltest::TempDirectory directory;
    sarveltest::RecordingSite masterSite;
    std::unique_ptr<sarvel::Master> master;
    int observerControl = 0;
    sarvel::LinkHandle observer = sarvel::LinkHandle::None;
    com::ComPtr<com::IDispatch> pressSink;
    char swallowPress = 0;
};

TEST_F(ComboWindow, TypedCharactersGoThroughTheMaskIntoTheFieldAndBackspaceTakesOneBack)
{
    Bind({{"DataSourceEdit", Variant("People")},
          {"DataFieldEdit", Variant("PHONE")},
          {"FormatType", Variant(std::int16_t {2})},
          {"Mask", Variant("(999) 999-9999")},
          {"FormatStripping", Variant(std::int16_t {1})}});
    ASSERT_NE(EditWindow(), nullptr);
    fired.clear();
    Type("5551");
    EXPECT_EQ(Field("PHONE"), "5551");
    EXPECT_EQ(EditText().substr(0, 7), "(555) 1");
    EXPECT_EQ(Count(com::DISPID_KEYPRESS), 4u);
    EXPECT_EQ(Count(drosk::eventidChange), 4u);

    // A letter the mask refuses changes nothing, but is still reported, and the list still
    // looks the value up.
    fired.clear();
    Type("x");
    EXPECT_EQ(Field("PHONE"), "5551");
    EXPECT_EQ(Count(com::DISPID_KEYPRESS), 1u);
    EXPECT_EQ(Count(drosk::eventidChange), 1u);
    EXPECT_EQ(Count(drosk::eventidLookUp), 1u);

    fired.clear();
    ::SendMessage(EditWindow(), WM_KEYDOWN, 8, 1);
    EXPECT_EQ(Field("PHONE"), "555");
    EXPECT_EQ(EditText().find('1'), std::string::npos);
    EXPECT_EQ(Count(com::DISPID_KEYDOWN), 1u);
    EXPECT_EQ(Count(drosk::eventidChange), 1u);
    // The Backspace character that follows the key is not typed again.
    ::SendMessage(EditWindow(), WM_CHAR, 8, 1);
    EXPECT_EQ(Field("PHONE"), "555");
}

TEST_F(ComboWindow, ControlCCopiesTheFormattedSelectionAndShiftInsertPastesIt)
{
    Bind({{"DataSourceEdit", Variant("People")},
          {"DataFieldEdit", Variant("PHONE")},
          {"FormatType", Variant(std::int16_t {2})},
          {"Mask", Variant("(999) 999-9999")},
          {"FormatStripping", Variant(std::int16_t {1})}});
    Type("5551234567");
    ASSERT_EQ(Field("PHONE"), "5551234567");
    const std::string shown = EditText();
    ASSERT_EQ(shown, "(555) 123-4567");
    HWND edit = EditWindow();
    auto key = [&](UINT message, WPARAM code) { ::SendMessage(edit, message, code, 1); };

    ::SendMessage(edit, EM_SETSEL, 0, 5); // "(555)"
    key(WM_KEYDOWN, 17);
    key(WM_KEYDOWN, 67);
    key(WM_KEYUP, 67);
    key(WM_KEYUP, 17);
    EXPECT_EQ(ClipboardText(), "(555)");
    EXPECT_EQ(Field("PHONE"), "5551234567") << "copying changes nothing";

    // The letter C without Control is not the control's: KeyDown fires twice, the control's and
    // then the platform's.
    fired.clear();
    key(WM_KEYDOWN, 67);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), com::DISPID_KEYDOWN), 2);

    // Pasted over the whole display, the digits of "(555)" are the value's start.
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    key(WM_KEYDOWN, 16);
    key(WM_KEYDOWN, 45);
    key(WM_KEYUP, 16);
    EXPECT_EQ(Field("PHONE"), "555");
    EXPECT_EQ(EditText().substr(0, 5), "(555)");
}

TEST_F(ComboWindow, AnUnmanagedComboLetsTheEditFieldEditAfterTheKeyEvents)
{
    Create(true);
    Activate();
    ASSERT_NE(EditWindow(), nullptr);
    swallowPress = 'b';
    fired.clear();
    Type("abc");
    EXPECT_EQ(EditText(), "ac") << "a KeyPress handler that sets the key to 0 swallows it";
    EXPECT_EQ(Count(com::DISPID_KEYPRESS), 3u);
    EXPECT_EQ(Count(drosk::eventidChange), 2u);
}

TEST_F(ComboWindow, KeysOfTheDroppedListMoveTheListDataSource)
{
    Bind({{"DataSourceList", Variant("People")},
          {"DataFieldExprList", Variant("NAME")},
          {"DataTagList", Variant("CODE")}});
    ASSERT_EQ(recorder.LinksTo("People"), 1);
    ::SendMessage(control->GetSafeHwnd(), CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_NE(ListWindow(), nullptr);
    ::UpdateWindow(ListWindow());
    screen.Pump();
    ASSERT_TRUE(control->IsSubclassed(ListWindow())) << "the list's first colour request hooks it";

    ::SendMessage(ListWindow(), WM_KEYDOWN, 36, 1); // Home: the first record in CODE order
    EXPECT_EQ(sarvel::CurrentRecord(observer), 30);
    ::SendMessage(ListWindow(), WM_KEYDOWN, 40, 1);
    EXPECT_EQ(sarvel::CurrentRecord(observer), 29);
    EXPECT_EQ(SelectedRecord(), 29);
}

TEST_F(ComboWindow, AKeyPressHandlerThatSetsTheKeyToZeroLeavesAManagedValueAlone)
{
    Bind({{"DataSourceEdit", Variant("People")},
          {"DataFieldEdit", Variant("PHONE")},
          {"FormatType", Variant(std::int16_t {2})},
          {"Mask", Variant("(999) 999-9999")},
          {"FormatStripping", Variant(std::int16_t {1})}});
    swallowPress = '2';
    fired.clear();
    Type("123");
    EXPECT_EQ(Field("PHONE"), "13");
    EXPECT_EQ(EditText().find('\0'), std::string::npos) << "no character 0 reaches the text";
    EXPECT_EQ(Count(com::DISPID_KEYPRESS), 3u);
}

// The letter C pressed on the keyboard, without Control: KeyDown fires before the key table and
// again in the platform's handling, and the character the key makes is typed.
TEST_F(ComboWindow, TheLetterCWithoutControlFiresKeyDownTwiceAndIsTyped)
{
    Bind({{"DataSourceEdit", Variant("People")}, {"DataFieldEdit", Variant("NAME")}});
    ASSERT_TRUE(control->IsManaged());
    ::SetFocus(EditWindow());
    ::SendMessage(EditWindow(), EM_SETSEL, 0, -1);
    fired.clear();
    screen.PressKey('C');
    EXPECT_EQ(Count(com::DISPID_KEYDOWN), 2u);
    EXPECT_EQ(Count(com::DISPID_KEYPRESS), 1u);
    EXPECT_EQ(Count(com::DISPID_KEYUP), 1u);
    EXPECT_EQ(Field("NAME"), "c");
}

// The control's tool covers the whole control, the edit field included; the tip waits for the
// pointer to rest, shows ToolTipText, follows a change of it, goes when the pointer leaves and
// stays away while ToolTipEnabled is false.
TEST_F(ComboWindow, TheTooltipShowsToolTipTextOnceThePointerRestsAndFollowsItsChanges)
{
    Create(true, {{"ToolTipText", Variant("Pick a person")}});
    Activate();
    ASSERT_NE(control->ToolTip(), nullptr);
    HWND tip = control->ToolTip()->GetSafeHwnd();
    RECT bounds {};
    ::GetWindowRect(control->GetSafeHwnd(), &bounds);
    const POINT overEdit {bounds.left + 20, bounds.top + 8};
    const POINT overButton {bounds.right - 6, bounds.top + 8};
    const POINT outside {bounds.right + 40, bounds.bottom + 40};
    ASSERT_EQ(::WindowFromPoint(overEdit), EditWindow());
    ASSERT_EQ(::WindowFromPoint(overButton), control->GetSafeHwnd());

    for (POINT point : {overEdit, overButton}) {
        screen.MoveMouse(point);
        screen.AdvanceTime(450);
        EXPECT_FALSE(::IsWindowVisible(tip)) << "before the hover delay";
        screen.AdvanceTime(100);
        EXPECT_TRUE(::IsWindowVisible(tip));
        EXPECT_EQ(control->ToolTip()->GetText(control.Get()), "Pick a person");
        screen.MoveMouse(outside);
        screen.AdvanceTime(200);
        EXPECT_FALSE(::IsWindowVisible(tip)) << "the pointer left the control";
    }

    screen.MoveMouse(overButton);
    screen.AdvanceTime(600);
    ASSERT_TRUE(::IsWindowVisible(tip));
    ASSERT_TRUE(Put("ToolTipText", Variant("Choose a person")).Succeeded());
    EXPECT_TRUE(::IsWindowVisible(tip));
    EXPECT_EQ(control->ToolTip()->GetText(control.Get()), "Choose a person");

    ASSERT_TRUE(Put("ToolTipEnabled", Variant(false)).Succeeded());
    EXPECT_FALSE(::IsWindowVisible(tip));
    screen.MoveMouse(overEdit);
    screen.AdvanceTime(1000);
    EXPECT_FALSE(::IsWindowVisible(tip));
    ASSERT_TRUE(Put("ToolTipEnabled", Variant(true)).Succeeded());
    screen.MoveMouse(overButton);
    screen.AdvanceTime(600);
    EXPECT_TRUE(::IsWindowVisible(tip));

    // Resting on past the tip's time on show, the pointer is no longer watched; moving it on
    // the control later brings the tip back.
    screen.AdvanceTime(7000);
    EXPECT_FALSE(::IsWindowVisible(tip));
    screen.AdvanceTime(2000);
    EXPECT_FALSE(::IsWindowVisible(tip)) << "nothing brings it back but a move";
    screen.MoveMouse(POINT {overButton.x - 1, overButton.y});
    screen.AdvanceTime(600);
    EXPECT_TRUE(::IsWindowVisible(tip));
}

// A simple combo's list has a tool of its own once the list has asked for its colours; a window
// made anew after a Style change has a tooltip whose tool is the new window.
TEST_F(ComboWindow, ASimpleCombosListShowsTheTipAndARecreatedWindowKeepsOne)
{
    Create(false, {{"ToolTipText", Variant("Letters")}, {"ListItems", Variant("A\r\nB\r\n")}});
    Activate();
    ASSERT_TRUE(Put("Style", Variant(std::int16_t {1})).Succeeded());
    Paint();
    ASSERT_NE(control->ToolTip(), nullptr);
    ASSERT_NE(ListWindow(), nullptr);
    ASSERT_TRUE(control->IsSubclassed(ListWindow()));
    EXPECT_EQ(control->ToolTip()->GetToolCount(), 2);
    HWND tip = control->ToolTip()->GetSafeHwnd();
    RECT list {};
    ::GetWindowRect(ListWindow(), &list);
    const POINT overList {list.left + 10, list.top + 5};
    ASSERT_EQ(::WindowFromPoint(overList), ListWindow());
    screen.MoveMouse(overList);
    screen.AdvanceTime(600);
    EXPECT_TRUE(::IsWindowVisible(tip));
    EXPECT_EQ(control->ToolTip()->GetText(CWnd::FromHandle(ListWindow())), "Letters");
}

// The mouse on the control window itself (its left edge, beside the edit field): a release of
// any button is a Click, a double click is one Click and one DblClick; a press alone is nothing.
TEST_F(ComboWindow, ReleasesOnTheControlWindowAreClicksAndADoubleClickIsOneOfEach)
{
    Create(true);
    Activate();
    RECT bounds {};
    ::GetWindowRect(control->GetSafeHwnd(), &bounds);
    const POINT edge {bounds.left + 1, bounds.top + 10};
    ASSERT_EQ(::WindowFromPoint(edge), control->GetSafeHwnd());
    struct Case {
        const char* what;
        bool doubleClick;
        win::MouseButton button;
        std::vector<com::DISPID> events;
    };
    const Case cases[] = {
        {"left click", false, win::MouseButton::Left, {com::DISPID_CLICK}},
        {"right click", false, win::MouseButton::Right, {com::DISPID_CLICK}},
        {"middle click", false, win::MouseButton::Middle, {com::DISPID_CLICK}},
        {"left double click", true, win::MouseButton::Left, {com::DISPID_CLICK, com::DISPID_DBLCLICK}},
        {"right double click", true, win::MouseButton::Right, {com::DISPID_CLICK, com::DISPID_DBLCLICK}},
        {"middle double click", true, win::MouseButton::Middle, {com::DISPID_CLICK, com::DISPID_DBLCLICK}},
    };
    for (const Case& c : cases) {
        screen.AdvanceTime(1000); // no double click with the case before
        fired.clear();
        if (c.doubleClick)
            screen.DoubleClick(edge, c.button);
        else
            screen.Click(edge, c.button);
        EXPECT_EQ(fired, c.events) << c.what;
    }
    fired.clear();
    screen.AdvanceTime(1000);
    screen.PressButton(win::MouseButton::Left, edge);
    EXPECT_TRUE(fired.empty()) << "a press fires nothing";
    screen.ReleaseButton(win::MouseButton::Left, edge);
}

// Dragging below the dropped list steps one record on; releasing the button before the step's
// tick chooses that record at once and stops the timer. A release over a row chooses the row.
TEST_F(ComboWindow, ReleasingTheButtonInTheDroppedListEndsTheDragAndChooses)
{
    Bind({{"DataSourceList", Variant("People")},
          {"DataFieldExprList", Variant("NAME")},
          {"DataTagList", Variant("CODE")}});
    sarvel::GoToRecordNumber(observer, 20); // records follow the last row in CODE order
    ::SendMessage(control->GetSafeHwnd(), CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_NE(ListWindow(), nullptr);
    screen.Pump();
    ASSERT_TRUE(control->IsSubclassed(ListWindow()));
    ASSERT_GT(ShownRecords().back(), 1);
    RECT list {};
    ::GetWindowRect(ListWindow(), &list);
    const std::int32_t lastShown = ShownRecords().back();

    screen.PressButton(win::MouseButton::Left, POINT {list.left + 10, list.top + 3});
    screen.MoveMouse(POINT {list.left + 10, list.bottom + 20});
    ASSERT_EQ(sarvel::CurrentRecord(observer), 20) << "the step waits for its tick";
    screen.ReleaseButton(win::MouseButton::Left, POINT {list.left + 10, list.bottom + 20});
    EXPECT_EQ(sarvel::CurrentRecord(observer), lastShown - 1) << "the record after the last row, in CODE order";
    screen.AdvanceTime(400);
    EXPECT_EQ(sarvel::CurrentRecord(observer), lastShown - 1) << "the timer is gone";

    if (!::SendMessage(control->GetSafeHwnd(), CB_GETDROPPEDSTATE, 0, 0))
        ::SendMessage(control->GetSafeHwnd(), CB_SHOWDROPDOWN, TRUE, 0);
    screen.Pump();
    ::GetWindowRect(ListWindow(), &list);
    const int itemHeight = static_cast<int>(::SendMessage(control->GetSafeHwnd(), CB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(itemHeight, 0);
    const std::int32_t secondRow = ShownRecords()[1];
    screen.Click(POINT {list.left + 10, list.top + 1 + itemHeight + itemHeight / 2});
    EXPECT_EQ(sarvel::CurrentRecord(observer), secondRow);
    EXPECT_EQ(SelectedRecord(), secondRow);
}

// The first time the edit field gets the focus (a click into it), the container hears that the
// control is the active one, which it would not otherwise: the control window never had it.
TEST_F(ComboWindow, TheFirstFocusOfTheEditFieldActivatesTheControl)
{
    Create(true);
    Activate();
    ::SetFocus(form);
    const int before = site->activations;
    RECT edit {};
    ::GetWindowRect(EditWindow(), &edit);
    screen.Click(POINT {edit.left + 5, edit.top + 5});
    ASSERT_EQ(::GetFocus(), EditWindow());
    EXPECT_EQ(site->activations, before + 1);
    ::SetFocus(form);
    screen.AdvanceTime(1000);
    screen.Click(POINT {edit.left + 5, edit.top + 5});
    ASSERT_EQ(::GetFocus(), EditWindow());
    EXPECT_EQ(site->activations, before + 1) << "only the first focus activates";
}

// Every part of the combo takes BackColor behind its text and ForeColor for it: the edit field,
// the list (from its very first paint) and, for a drop-down list, the field the combo box draws.
TEST_F(ComboWindow, TheFieldAndTheListArePaintedInBackColorAndForeColor)
{
    constexpr COLORREF back = RGB(255, 255, 0);
    constexpr COLORREF fore = RGB(0, 0, 255);
    for (std::int16_t style : {0, 1, 2}) {
        SCOPED_TRACE("Style " + std::to_string(style));
        Create(true, {{"Style", Variant(style)},
                      {"BackColor", Variant(static_cast<std::int32_t>(back))},
                      {"ForeColor", Variant(static_cast<std::int32_t>(fore))},
                      {"ListItems", Variant("WWW\r\n")},
                      {"Text", Variant("WWW")}});
        Activate();
        HWND combo = control->GetSafeHwnd();
        ::SendMessage(combo, CB_SETCURSEL, 0, 0); // a drop-down list shows the chosen item
        if (style != 1)
            ::SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
        Paint();
        ::UpdateWindow(ListWindow());
        screen.Pump();
        ASSERT_NE(ListWindow(), nullptr);

        const gfx::Surface field = screen.Screenshot(combo);
        const int middle = static_cast<int>(::SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) / 2 + 3;
        const int blank = field.Width() - widgets::ComboButtonWidth - 10; // right of the text, left of the button
        EXPECT_EQ(gfx::ColorFromPixel(field.At(blank, middle)), back);
        // The text's edges blend into the background; its strokes lean to ForeColor's blue,
        // where the window text's black on yellow would have no blue at all.
        bool foreground = false;
        for (int x = 3; x < 30; ++x) {
            const COLORREF pixel = gfx::ColorFromPixel(field.At(x, middle));
            foreground = foreground || GetBValue(pixel) > GetRValue(pixel);
        }
        EXPECT_TRUE(foreground) << "the text is drawn in ForeColor";

        const gfx::Surface list = screen.Screenshot(ListWindow());
        EXPECT_EQ(gfx::ColorFromPixel(list.At(list.Width() / 2, list.Height() - 4)), back) << "below the one row";

        ::SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
        control->InPlaceDeactivate();
        control = nullptr;
    }
}

// Forty list items, "I0" to "I39".
std::string ManyItems()
{
    std::string items;
    for (int i = 0; i < 40; ++i)
        items += "I" + std::to_string(i) + "\r\n";
    return items;
}

// The window's kind follows Style and its sorting Sorted; an unbound list keeps its own scroll
// bar, a bound one (never sorted) leaves the bar to the control.
TEST_F(ComboWindow, TheWindowIsCreatedWithTheKindSortingAndScrollBarItsPropertiesAsk)
{
    struct Case {
        std::int16_t style;
        bool sorted;
        DWORD kind;
    };
    for (const Case& c : {Case {0, false, CBS_DROPDOWN}, Case {1, true, CBS_SIMPLE}, Case {2, true, CBS_DROPDOWNLIST}}) {
        SCOPED_TRACE("Style " + std::to_string(c.style));
        // More items than the list shows: a list that scrolls itself shows its own bar.
        Create(true, {{"Style", Variant(c.style)}, {"Sorted", Variant(c.sorted)}, {"ListItems", Variant(ManyItems())}});
        Activate();
        const auto style = static_cast<DWORD>(::GetWindowLong(control->GetSafeHwnd(), GWL_STYLE));
        EXPECT_EQ(style & 3u, c.kind);
        EXPECT_EQ((style & CBS_SORT) != 0, c.sorted);
        EXPECT_TRUE(style & CBS_AUTOHSCROLL);
        EXPECT_TRUE(ListScrollsItself());
        EXPECT_EQ(EditWindow() != nullptr, c.style != 2);
        control->InPlaceDeactivate();
        control = nullptr;
    }
    Bind({{"DataSourceList", Variant("People")}, {"DataFieldExprList", Variant("NAME")}, {"Sorted", Variant(true)}});
    EXPECT_FALSE(ListScrollsItself());
    EXPECT_FALSE(::GetWindowLong(control->GetSafeHwnd(), GWL_STYLE) & CBS_SORT);
}

// Linking an unbound combo's list at run time makes the window anew without the list's own
// scroll bar; the new window has its tooltip, with the one tool over the new window.
TEST_F(ComboWindow, AListLinkedAtRunTimeGetsANewWindowWithItsTooltip)
{
    Bind({{"DataFieldExprList", Variant("NAME")}, {"ToolTipText", Variant("Names")},
        {"ListItems", Variant(ManyItems())}});
    ASSERT_TRUE(ListScrollsItself());
    const HWND before = control->GetSafeHwnd();
    const sarvel::LinkHandle link = master->Find("People")->ReserveLink();
    ASSERT_TRUE(Call("ConnectToMaster", {Variant(static_cast<std::int32_t>(link)), Variant("People")}).Succeeded());
    ASSERT_TRUE(recorder.live.contains(link));
    EXPECT_NE(control->GetSafeHwnd(), before);
    EXPECT_FALSE(::IsWindow(before));
    EXPECT_FALSE(ListScrollsItself());
    ASSERT_NE(control->ToolTip(), nullptr);
    EXPECT_EQ(control->ToolTip()->GetToolCount(), 1);
    EXPECT_EQ(control->ToolTip()->GetText(control.Get()), "Names");
}

} // namespace
} // namespace drosktest
