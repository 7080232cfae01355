// The button's General and Data pages, each opened on a button at design time the way the
// property frame drives them: the sorted action lists whose index is the stored value, the
// suggested tooltip texts, the check marks the page sets itself, and the data-source list of
// the edited button's form, refilled when a kept page serves another button's sheet.

#include "platform/gfx/ImageIO.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"
#include "sarvel/Master.h"
#include "tests/tolle/ButtonFixture.h"
#include "tolle/ButtonActions.h"
#include "tolle/TollePages.h"

#include <filesystem>

namespace tolletest {
namespace {

using Names = std::vector<std::string>;

// Reads a combo box's list back through window messages in row order, so the tests compare what
// the page really filled in. A list without rows gives an empty vector.
Names Items(HWND combo)
{
    Names items;
    LRESULT count = ::SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        // CB_GETLBTEXTLEN leaves out the terminating null. The null that CB_GETLBTEXT writes lands
        // on the one std::string keeps behind its characters, so no extra byte is reserved.
        std::string text(
            static_cast<std::size_t>(::SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0)), '\0');
        ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
        items.push_back(text);
    }
    return items;
}

// A master publishing data sources of these names (no file is opened) in a container.
std::unique_ptr<sarvel::Master> MasterOf(std::int32_t container, const Names& names)
{
    // The caller must keep the returned master for as long as its sources should be listed.
    auto master = std::make_unique<sarvel::Master>();
    std::vector<sarvel::DataSourceSettings> settings;
    for (const std::string& name : names) {
        sarvel::DataSourceSettings source;
        source.name = name;
        source.file = name + ".dbf";
        settings.push_back(source);
    }
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_TRUE(master->SetDataSources(settings));
    // The container id ties the sources to a form: a button lists those of the master whose id
    // equals its own ContainerID().
    master->SetContainerID(container);
    return master;
}

// Gives each test a form window and one design-time button on it. Open makes pages and keeps them
// in `pages`, Edit tells the module which button's pages are showing, and the helpers below act on
// page controls by id. A test that opens pages in rounds closes them itself; TearDown closes
// whatever is left.
class PagesTest : public ButtonFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the site used below comes from it.
        ButtonFixture::SetUp();
        widgets::RegisterSystemClasses();
        // Window classes belong to the process, and registering a name twice fails. The static
        // runs the registration once and keeps its result for later tests.
        static const bool registered = [] {
            WNDCLASS windowClass {};
            windowClass.lpfnWndProc = ::DefWindowProc;
            windowClass.lpszClassName = "TolleTestForm";
            return ::RegisterClass(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        form = ::CreateWindowEx(
            0, "TolleTestForm", "form", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr, nullptr, nullptr);
        // The site gets its window and design mode before the button is made, so the button finds
        // both in place from the start.
        site->window = form;
        site->SetUserMode(false);
        button = NewButton();
    }
    void TearDown() override
    {
        // Pages are closed first, while the form that parents their windows still exists. Setting
        // an empty object list makes each page let go of the button.
        for (auto& page : pages) {
            page->Deactivate();
            page->SetObjects({});
        }
        pages.clear();
        // Clears the module's edited button before the button itself is released, so no later test
        // starts with this one on record.
        Edit(nullptr);
        button = nullptr;
        ::DestroyWindow(form);
        ButtonFixture::TearDown();
    }

    // `edited` (or none) as the button whose pages are open, its refill already done.
    static void Edit(CTolleCtrl* edited)
    {
        foundation::LiveControls& controls = tolle::TolleModule().Controls();
        controls.PagesOpened(edited);
        // Called for its effect alone: taking the pending refill uses it up, so a later colour
        // query does not refill the list again.
        controls.TakePagesRefill();
    }
    // The page opened on `edited` inside the form, as the frame opens it.
    template<typename Page> Page& Open(CTolleCtrl& edited)
    {
        // The order matters: the page needs its module and its objects before Activate creates the
        // window, since the controls are filled from the button as the page opens. The returned
        // reference is valid until `pages` is cleared.
        auto page = com::MakeComObject<Page>();
        page->AttachModule(tolle::TolleModule());
        // The cast settles which of the control's interfaces supplies the IUnknown pointer handed
        // to the page.
        com::IUnknown* objects[] = {static_cast<control::IOleControlObject*>(&edited)};
        EXPECT_EQ(page->SetObjects(objects), com::S_OK);
        RECT rect {0, 0, 400, 190};
        EXPECT_EQ(page->Activate(form, &rect), com::S_OK);
        // The fixture's reference keeps the page alive once the local pointer goes out of scope.
        pages.push_back(page);
        return *page.Get();
    }

    HWND Item(control::COlePropertyPage& page, int id) { return ::GetDlgItem(page.GetSafeHwnd(), id); }

    // A choice in a combo box's list, notified as the user's.
    void Choose(control::COlePropertyPage& page, int id, const char* text)
    {
        // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would
        // cause is sent by hand, with the control id in the low word and the code in the high
        // word.
        HWND combo = Item(page, id);
        // Starting at -1 searches from the top of the list. The whole text must match, but upper
        // and lower case count as the same.
        LRESULT row = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
        // A missing text gives CB_ERR, which is -1. The assertion leaves this helper only, so the
        // calling test runs on after the failure.
        ASSERT_GE(row, 0) << text;
        ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        ::SendMessage(page.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    }
    void Click(control::COlePropertyPage& page, int id)
    {
        ::SendMessage(Item(page, id), BM_CLICK, 0, 0);
        // Works off the messages the click has queued before the test looks at the page.
        screen.Pump();
    }
    bool Checked(control::COlePropertyPage& page, int id)
    {
        // An indeterminate box counts as not checked.
        return ::SendMessage(Item(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    void ColourQuery(control::COlePropertyPage& page)
    {
        // The window following the data source combo box in z-order stands in as the static
        // control that asks for its colours. The page uses this query as the moment to carry out a
        // pending refill.
        HWND label = ::GetWindow(Item(page, tolle::IDC_DATASOURCE), GW_HWNDNEXT);
        HDC dc = ::GetDC(label);
        ::SendMessage(page.GetSafeHwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label));
        ::ReleaseDC(label, dc);
    }
    void Shoot(control::COlePropertyPage& page, const char* name)
    {
        // The page is shown and its messages handled first, so the picture holds painted controls.
        // The image is not compared with anything; only a failed save fails the test.
        page.Show(SW_SHOW);
        screen.Pump();
        auto saved = gfx::SavePng(
            screen.Screenshot(page.GetSafeHwnd()), (std::filesystem::path(TOLLE_TEST_OUTPUT) / name).string());
        EXPECT_TRUE(saved) << saved.GetError().Text();
    }

    // Parent window of the opened pages and also the window the button's site reports.
    HWND form = nullptr;
    ComPtr<CTolleCtrl> button;
    // Holds a reference to each page Open has made. Deactivate the pages and empty their objects
    // before clearing this.
    std::vector<ComPtr<control::COlePropertyPage>> pages;
};

TEST_F(PagesTest, BothActionListsSortTheNamesIntoDataActionOrder)
{
    auto& general = Open<tolle::CTollePropPage>(*button);
    auto& data = Open<tolle::CTollePropPageData>(*button);
    // The expected names come from the action table in its own order, so row n of both lists must
    // be action n. The stored number depends on this: "Next Record" in row 5 is saved as 5.
    Names expected;
    for (const tolle::ButtonAction& action : tolle::ButtonActions)
        expected.push_back(action.name);
    EXPECT_EQ(Items(Item(general, tolle::IDC_DEFAULTBITMAPS)), expected);
    EXPECT_EQ(Items(Item(data, tolle::IDC_DATAACTION)), expected);
}

TEST_F(PagesTest, SuggestedTipTextsByDefaultBitmapsIndex)
{
    // Indexes -1 and 15 lie just outside the lists and must fall back to "Custom" like 0, while 1
    // and 14 test the two ends of the range with tips of their own.
    const struct {
        int index;
        const char* text;
    } cases[] = {
        {-1, "Custom"}, {0, "Custom"}, {1, "Add Record"}, {2, "Move To Bottom of Data File"},
        {5, "Skip Forward One Record"}, {8, "Skip Back One Record"}, {12, "Toggle Deletion Flag"},
        {13, "Move To Top Of Data File"}, {14, "Undo Changes"}, {15, "Custom"},
    };
    for (const auto& tip : cases)
        EXPECT_EQ(tolle::TolleModule().LoadString(tolle::SuggestedTipStringId(tip.index)), tip.text) << tip.index;
}

TEST_F(PagesTest, GeneralPageShowsTheButtonsValuesInItsControls)
{
    Put(*button, "Caption", Variant("Go"));
    Put(*button, "ScaleButton", Variant(true));
    // Put after the caption on purpose: storing an icon set also switches CaptionVisible off,
    // which the page must then show. Row 13 of the list reads "Top".
    Put(*button, "DefaultBitmaps", Variant(std::int16_t {13}));
    auto& page = Open<tolle::CTollePropPage>(*button);
    EXPECT_EQ(page.GetDlgItemText(tolle::IDC_CAPTION), "Go");
    EXPECT_EQ(page.GetDlgItemText(tolle::IDC_DEFAULTBITMAPS), "Top");
    // No tip text was put on the button, so this is the one it starts with.
    EXPECT_EQ(page.GetDlgItemText(tolle::IDC_TOOLTIPTEXT), "VelkButton1");
    EXPECT_TRUE(Checked(page, tolle::IDC_SCALEBUTTON));
    EXPECT_FALSE(Checked(page, tolle::IDC_CAPTIONVISIBLE)) << "DefaultBitmaps switched the caption off";
    EXPECT_TRUE(Checked(page, tolle::IDC_CAPTION3DTEXT));
    EXPECT_TRUE(Checked(page, tolle::IDC_ENABLED));
    EXPECT_TRUE(Checked(page, tolle::IDC_VISIBILITY));
    EXPECT_FALSE(Checked(page, tolle::IDC_USEBITMAPS));
    // S_FALSE means clean: filling the controls must not count as a change by the user.
    EXPECT_EQ(page.IsPageDirty(), com::S_FALSE);
}

TEST_F(PagesTest, AnIndexOutsideTheListsShowsNoChoiceAndIsLeftAlone)
{
    // One value below the lists, the first one past their end, and one far beyond.
    for (std::int16_t outside : {std::int16_t {-3}, std::int16_t {15}, std::int16_t {99}}) {
        Put(*button, "DefaultBitmaps", Variant(outside));
        Put(*button, "DataAction", Variant(outside));
        auto& general = Open<tolle::CTollePropPage>(*button);
        auto& data = Open<tolle::CTollePropPageData>(*button);
        EXPECT_EQ(::SendMessage(Item(general, tolle::IDC_DEFAULTBITMAPS), CB_GETCURSEL, 0, 0), CB_ERR) << outside;
        EXPECT_EQ(::SendMessage(Item(data, tolle::IDC_DATAACTION), CB_GETCURSEL, 0, 0), CB_ERR) << outside;
        ::SetDlgItemText(general.GetSafeHwnd(), tolle::IDC_CAPTION, "Changed");
        // The new caption gives the General page something to write, so Apply does real work while
        // its list stays untouched. If it wrote the list's CB_ERR as well, the stored index would
        // be lost.
        EXPECT_EQ(general.Apply(), com::S_OK);
        EXPECT_EQ(data.Apply(), com::S_OK);
        EXPECT_EQ(Get(*button, "DefaultBitmaps").GetI2(), outside) << "an unchanged list is not written";
        EXPECT_EQ(Get(*button, "DataAction").GetI2(), outside);
        EXPECT_EQ(Get(*button, "Caption").Value().GetString(), "Changed");
        // Closes both pages before the next value is put, so each round opens fresh ones on the
        // changed button.
        for (auto& page : pages) {
            page->Deactivate();
            page->SetObjects({});
        }
        pages.clear();
    }
}

TEST_F(PagesTest, ChoosingNextRecordBitmapsSuggestsItsTipAndAppliesWithPicturesOnAndCaptionOff)
{
    // Both flags must start the other way round, or the checks after Apply would prove nothing.
    ASSERT_TRUE(Get(*button, "CaptionVisible").GetBool());
    ASSERT_FALSE(Get(*button, "UseBitmaps").GetBool());
    auto& page = Open<tolle::CTollePropPage>(*button);
    // This one choice changes three other controls on the page: the tip text, UseBitmaps and
    // CaptionVisible.
    Choose(page, tolle::IDC_DEFAULTBITMAPS, "Next Record");
    EXPECT_EQ(page.GetDlgItemText(tolle::IDC_TOOLTIPTEXT), "Skip Forward One Record");
    EXPECT_TRUE(Checked(page, tolle::IDC_USEBITMAPS));
    EXPECT_FALSE(Checked(page, tolle::IDC_CAPTIONVISIBLE));
    EXPECT_EQ(Get(*button, "DefaultBitmaps").GetI2(), 0) << "the button changes only when the page is applied";
    EXPECT_EQ(page.IsPageDirty(), com::S_OK);
    // Taken before Apply, so the picture shows the page with its suggestions still pending.
    Shoot(page, "general-page.png");

    EXPECT_EQ(page.Apply(), com::S_OK);
    EXPECT_EQ(Get(*button, "DefaultBitmaps").GetI2(), 5);
    EXPECT_EQ(button->GetToolTipText(), "Skip Forward One Record");
    EXPECT_TRUE(Get(*button, "UseBitmaps").GetBool());
    EXPECT_FALSE(Get(*button, "CaptionVisible").GetBool());
    EXPECT_EQ(page.IsPageDirty(), com::S_FALSE);
}

TEST_F(PagesTest, ACaptionTickedAfterChoosingAnIconSetSurvivesApply)
{
    auto& page = Open<tolle::CTollePropPage>(*button);
    // Choosing the set clears the caption's check mark, and the click below sets it again. Storing
    // DefaultBitmaps switches the button's caption off as well, so Apply must let the user's tick
    // win: 13 is stored and CaptionVisible still ends true.
    Choose(page, tolle::IDC_DEFAULTBITMAPS, "Top");
    Click(page, tolle::IDC_CAPTIONVISIBLE);
    ASSERT_TRUE(Checked(page, tolle::IDC_CAPTIONVISIBLE));
    EXPECT_EQ(page.Apply(), com::S_OK);
    EXPECT_EQ(Get(*button, "DefaultBitmaps").GetI2(), 13);
    EXPECT_TRUE(Get(*button, "CaptionVisible").GetBool());
}

TEST_F(PagesTest, TickingUseBitmapsClearsCaptionVisibleAndUntickingChangesNothingElse)
{
    // With false the click ticks UseBitmaps and the caption goes off; with true it unticks
    // UseBitmaps and the caption stays on. So the caption's expected state equals usedBefore in
    // both rounds.
    for (bool usedBefore : {false, true}) {
        Put(*button, "UseBitmaps", Variant(usedBefore));
        // Put last, so each round starts with the caption on.
        Put(*button, "CaptionVisible", Variant(true));
        auto& page = Open<tolle::CTollePropPage>(*button);
        Click(page, tolle::IDC_USEBITMAPS);
        EXPECT_EQ(Checked(page, tolle::IDC_USEBITMAPS), !usedBefore);
        EXPECT_EQ(Checked(page, tolle::IDC_CAPTIONVISIBLE), usedBefore) << usedBefore;
        EXPECT_EQ(page.Apply(), com::S_OK);
        EXPECT_EQ(Get(*button, "UseBitmaps").GetBool(), !usedBefore);
        EXPECT_EQ(Get(*button, "CaptionVisible").GetBool(), usedBefore);
        EXPECT_EQ(Get(*button, "DefaultBitmaps").GetI2(), 0) << "no icon set was chosen";
        page.Deactivate();
        page.SetObjects({});
        pages.clear();
    }
}

TEST_F(PagesTest, ChoosingPackStoresDataActionSixAndLeavesTheDataSource)
{
    Put(*button, "DataSource", Variant("People"));
    // Makes this button the edited one without leaving a refill that could disturb the page later.
    Edit(button.Get());
    auto& page = Open<tolle::CTollePropPageData>(*button);
    EXPECT_EQ(page.GetDlgItemText(tolle::IDC_DATAACTION), "<Custom>");
    EXPECT_EQ(page.GetDlgItemText(tolle::IDC_DATASOURCE), "People");
    Choose(page, tolle::IDC_DATAACTION, "Pack");
    EXPECT_EQ(page.Apply(), com::S_OK);
    // Pack is row 6 of the sorted list, and the row is the value stored.
    EXPECT_EQ(Get(*button, "DataAction").GetI2(), 6);
    EXPECT_EQ(Get(*button, "DataSource").GetString(), "People");
}

TEST_F(PagesTest, ATypedActionCountsOnlyWhenItNamesOne)
{
    // "next record" matches "Next Record" in spite of its case and stores 5. An unknown or empty
    // text is refused and leaves the 0 put before it.
    const struct {
        const char* typed;
        std::int16_t stored;
        bool refused;
    } cases[] = {{"next record", 5, false}, {"Jump", 0, true}, {"", 0, true}};
    for (const auto& typed : cases) {
        Put(*button, "DataAction", Variant(std::int16_t {0}));
        auto& page = Open<tolle::CTollePropPageData>(*button);
        // Clearing the selection leaves the typed text as the sole input. The edit notification is
        // sent by hand, as setting the text from code is not typing.
        HWND combo = Item(page, tolle::IDC_DATAACTION);
        ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        ::SetWindowText(combo, typed.typed);
        ::SendMessage(page.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(tolle::IDC_DATAACTION, CBN_EDITCHANGE),
                      reinterpret_cast<LPARAM>(combo));
        // Emptied so that the count below covers this Apply alone.
        screen.ClearMessageBoxes();
        EXPECT_EQ(page.Apply(), typed.refused ? com::E_FAIL : com::S_OK) << typed.typed;
        EXPECT_EQ(Get(*button, "DataAction").GetI2(), typed.stored) << typed.typed;
        EXPECT_EQ(screen.MessageBoxes().size(), typed.refused ? 1u : 0u) << typed.typed;
        // A refused page stays dirty, so the entry can be corrected and applied again.
        EXPECT_EQ(page.IsPageDirty(), typed.refused ? com::S_OK : com::S_FALSE) << typed.typed;
        page.Deactivate();
        page.SetObjects({});
        pages.clear();
    }
}

TEST_F(PagesTest, DataSourceListHoldsNoneAndTheSourcesOfTheEditedButtonsForm)
{
    auto formMaster = MasterOf(button->ContainerID(), {"ORDERS", "Customer"});
    // The next container id stands for another form; STOCK must not appear in this button's list.
    auto elsewhere = MasterOf(button->ContainerID() + 1, {"STOCK"});
    const struct {
        bool edited;
        bool withMaster;
        Names items;
    } cases[] = {
        {true, true, {"<none>", "Customer", "ORDERS"}},
        {true, false, {"<none>"}},
        {false, true, {"<none>"}},
    };
    for (const auto& listed : cases) {
        if (!listed.withMaster)
            formMaster.reset();
        Edit(listed.edited ? button.Get() : nullptr);
        auto& page = Open<tolle::CTollePropPageData>(*button);
        EXPECT_EQ(Items(Item(page, tolle::IDC_DATASOURCE)), listed.items);
        EXPECT_EQ(page.GetDlgItemText(tolle::IDC_DATASOURCE), "<none>");
        EXPECT_EQ(page.IsPageDirty(), com::S_FALSE) << "filling the list is not the user's change";
        if (listed.withMaster && listed.edited)
            Shoot(page, "data-page.png");
        page.Deactivate();
        page.SetObjects({});
        pages.clear();
    }
}

TEST_F(PagesTest, AKeptDataPageRefillsForASecondButtonOnAnotherFormAtItsFirstColourQuery)
{
    auto formMaster = MasterOf(button->ContainerID(), {"ORDERS"});
    // A second form: a site of its own with another container object.
    ComPtr<control::test::TestSite> otherSite = com::MakeComObject<control::test::TestSite>();
    otherSite->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = Variant("VelkButton2");
    otherSite->SetUserMode(false);
    // Another container object gives the second button another ContainerID, though both sites
    // share one window. The assertion below checks this, as the whole test rests on it.
    otherSite->container = com::MakeComObject<control::test::TestContainer>();
    otherSite->window = form;
    ComPtr<CTolleCtrl> second = com::MakeComObject<CTolleCtrl>();
    second->AttachModule(tolle::TolleModule());
    second->UseMaster(master);
    second->SetSite(otherSite.Get());
    second->InitNew();
    ASSERT_NE(second->ContainerID(), button->ContainerID());
    auto otherMaster = MasterOf(second->ContainerID(), {"STOCK", "ITEMS"});

    // ShowProperties records the button as the edited one and leaves a refill pending, which the
    // first colour query carries out. Hence TakePagesRefill finds nothing left.
    ASSERT_EQ(button->ShowProperties(), com::S_OK);
    auto& page = Open<tolle::CTollePropPageData>(*button);
    ColourQuery(page);
    EXPECT_FALSE(tolle::TolleModule().Controls().TakePagesRefill());
    // The window handle stays good through the refills, as the page is kept and not opened again.
    HWND sources = Item(page, tolle::IDC_DATASOURCE);
    EXPECT_EQ(Items(sources), (Names {"<none>", "ORDERS"}));
    ::SetWindowText(sources, "Typed");
    ColourQuery(page);
    EXPECT_EQ(Items(sources), (Names {"<none>", "ORDERS"})) << "no new sheet: nothing refilled";

    // The page stays open on the first button while the sheet now belongs to the second. The next
    // query swaps the rows for that form's sources but keeps the text typed in the edit field.
    ASSERT_EQ(second->ShowProperties(), com::S_OK);
    EXPECT_EQ(tolle::ActiveControl(), second.Get());
    ColourQuery(page);
    EXPECT_EQ(Items(sources), (Names {"<none>", "ITEMS", "STOCK"}));
    EXPECT_EQ(page.GetDlgItemText(tolle::IDC_DATASOURCE), "Typed");

    // The page lets go of its object before `second` is cleared, so that the button can be
    // destroyed.
    page.Deactivate();
    page.SetObjects({});
    pages.clear();
    second = nullptr;
    EXPECT_EQ(tolle::ActiveControl(), nullptr) << "destroying the edited button forgets it";
}

} // namespace
} // namespace tolletest
