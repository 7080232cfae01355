// The Data page's lists: what the master offers in the control's container, the first items in
// their sorted places, and the page opening with the control's values shown over filled lists.

#include "foundation/DataSourceLists.h"
#include "pavin/PavinPages.h"
#include "platform/gfx/ImageIO.h"
#include "platform/widgets/ComboBox.h"
#include "tests/pavin/ListFixture.h"

#include <filesystem>

namespace pavintest {
namespace {

// Reads a combo box back row by row in its shown order, so that a test can compare the whole list
// at once, first item and sorting included.
std::vector<std::string> Items(HWND combo)
{
    std::vector<std::string> items;
    LRESULT count = ::SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        // The reported length leaves out the closing zero that CB_GETLBTEXT also writes. That zero
        // lands on the string's own terminator, so a buffer of exactly this length is enough.
        std::string text(
            static_cast<std::size_t>(::SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0)), '\0');
        ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
        items.push_back(text);
    }
    return items;
}

using Names = std::vector<std::string>;

// Gives each test a design-time list in value mode, bound to the CODE field of a People source
// with three records, and a bare combo box to fill. The module remembers which list has its pages
// open, so that memory is reset around the tests that use it.
class PagesTest : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        // The master has to be there before the list is activated, because the lists are filled
        // with what it offers for the list's container.
        UseMaster(3);
        Create(false,
            {{"DataSource", Variant("People")}, {"DataExpr", Variant("CODE")},
                {"DataAction", Variant(std::int16_t {2})}});
        Activate();
        // CBS_SORT makes the box order the names itself. The fixed first items begin with "<",
        // which sorts ahead of the letters of the names.
        combo = ::CreateWindowEx(
            0, "ComboBox", "", WS_CHILD | CBS_DROPDOWN | CBS_SORT, 0, 200, 100, 80, form, nullptr, nullptr, nullptr);
        ASSERT_NE(combo, nullptr);
    }
    void TearDown() override
    {
        // The module outlives the test, so the edited list is cleared there before the fixture
        // takes the control down.
        Edit(nullptr);
        ListFixture::TearDown();
    }
    // `edited` (or none) as the list whose pages are open, its refill already done.
    static void Edit(pavin::CPavinCtrl* edited)
    {
        // PagesOpened notes the list and asks for one refill. Taking that refill straight away
        // leaves nothing pending, so a test sees a later refill only if it asks for one.
        pavin::PavinModule().Controls().PagesOpened(edited);
        pavin::PavinModule().Controls().TakePagesRefill();
    }
    HWND combo = nullptr;
};

TEST_F(PagesTest, ListsHoldTheMastersNamesSortedWithTheirFirstItem)
{
    std::optional<std::int32_t> container = control->ContainerID();
    // The same box is filled three times in a row, so each comparison also shows that a fill
    // replaces the earlier rows.
    foundation::FillFieldList(combo, container, "People");
    EXPECT_EQ(Items(combo), (Names {"<None>", "CODE", "NAME", "PHONE"}));
    // The tag list starts with the natural order instead of <None>, and of the three fields only
    // CODE has a tag.
    foundation::FillTagList(combo, container, "People");
    EXPECT_EQ(Items(combo), (Names {"<Natural Order>", "CODE"}));
    foundation::FillDataSourceList(combo, container);
    EXPECT_EQ(Items(combo), (Names {"<None>", "People"}));
}

TEST_F(PagesTest, NoControlNoNameOrAnUnknownSourceLeaveOnlyTheFirstItem)
{
    std::optional<std::int32_t> container = control->ContainerID();
    // Filling with real names first gives the next call something to remove; an empty box would
    // pass without any clearing.
    foundation::FillFieldList(combo, container, "People");
    // No container number stands for no list being edited, and then not even the sources are
    // offered.
    foundation::FillDataSourceList(combo, std::nullopt);
    EXPECT_EQ(Items(combo), (Names {"<None>"}));
    // The three names lead nowhere in different ways: nothing entered, the list's own first item
    // picked, and a source the master does not have.
    for (const char* source : {"", "<None>", "Nobody"}) {
        foundation::FillFieldList(combo, container, source);
        EXPECT_EQ(Items(combo), (Names {"<None>"})) << source;
        foundation::FillTagList(combo, container, source);
        EXPECT_EQ(Items(combo), (Names {"<Natural Order>"})) << source;
    }
    foundation::FillTagList(combo, std::nullopt, "People");
    EXPECT_EQ(Items(combo), (Names {"<Natural Order>"}));
    // Another container's master offers nothing here.
    foundation::FillDataSourceList(combo, control->ContainerID() + 1);
    EXPECT_EQ(Items(combo), (Names {"<None>"}));
}

TEST_F(PagesTest, DataPageOpensWithTheValuesOverFilledListsAndWithoutAControlOffersNothing)
{
    // The page is given the same control in both rounds. What differs is the list noted in the
    // module, and that decides whether names are offered.
    for (bool active : {true, false}) {
        Edit(active ? control.Get() : nullptr);
        auto page = com::MakeComObject<pavin::CPavinPropPageData>();
        com::IUnknown* objects[] = {static_cast<control::IOleControlObject*>(control.Get())};
        ASSERT_EQ(page->SetObjects(objects), com::S_OK);
        RECT rect {0, 0, 400, 200};
        ASSERT_EQ(page->Activate(form, &rect), com::S_OK);
        HWND window = page->GetSafeHwnd();
        HWND source = ::GetDlgItem(window, pavin::IDC_DATASOURCE);
        HWND expr = ::GetDlgItem(window, pavin::IDC_DATAEXPR);
        // The shown texts come from the control's properties and not from the lists, so they
        // appear in the second round too, where the lists hold nothing but <None>.
        EXPECT_EQ(page->GetDlgItemText(pavin::IDC_DATASOURCE), "People");
        EXPECT_EQ(page->GetDlgItemText(pavin::IDC_DATAEXPR), "CODE");
        EXPECT_EQ(page->dataAction, 2);
        EXPECT_EQ(Items(source), active ? (Names {"<None>", "People"}) : (Names {"<None>"}));
        EXPECT_EQ(Items(expr), active ? (Names {"<None>", "CODE", "NAME", "PHONE"}) : (Names {"<None>"}));
        EXPECT_EQ(page->IsPageDirty(), com::S_FALSE) << "filling the lists is not the user's change";
        page->Deactivate();
        // Handing over an empty set parts the page from the control before the next round makes a
        // new page.
        page->SetObjects({});
    }
}

TEST_F(PagesTest, FirstColourRequestAfterThePropertiesVerbRefillsTheListsAndKeepsTheShownTexts)
{
    // The refill is already taken here, so the first colour request below must change nothing.
    Edit(control.Get());
    auto page = com::MakeComObject<pavin::CPavinPropPageData>();
    com::IUnknown* objects[] = {static_cast<control::IOleControlObject*>(control.Get())};
    ASSERT_EQ(page->SetObjects(objects), com::S_OK);
    RECT rect {0, 0, 400, 200};
    ASSERT_EQ(page->Activate(form, &rect), com::S_OK);
    HWND window = page->GetSafeHwnd();
    HWND source = ::GetDlgItem(window, pavin::IDC_DATASOURCE);
    HWND expr = ::GetDlgItem(window, pavin::IDC_DATAEXPR);
    // A stale item and a typed name that the master does not offer.
    ::SendMessage(source, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Stale"));
    ::SetWindowText(expr, "TYPED");
    // Sends the message by which an edit field asks its parent for colours before it paints. The
    // page uses that moment to look for a pending refill.
    auto colourRequest = [&] {
        HDC dc = ::GetDC(expr);
        ::SendMessage(window, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(expr));
        ::ReleaseDC(expr, dc);
    };
    colourRequest(); // the verb has not run: nothing is refilled
    EXPECT_EQ(Items(source), (Names {"<None>", "People", "Stale"}));
    pavin::PavinModule().Controls().PagesOpened(control.Get()); // what the Properties verb does
    colourRequest();
    // The page took the refill while answering, so none is left. Asking takes it as well, so this
    // check would use up a pending one.
    EXPECT_FALSE(pavin::PavinModule().Controls().TakePagesRefill());
    // The refill throws out Stale but puts the shown texts back afterwards. TYPED stays although
    // the master has no such name, so opening the pages does not lose an entry.
    EXPECT_EQ(Items(source), (Names {"<None>", "People"}));
    EXPECT_EQ(page->GetDlgItemText(pavin::IDC_DATASOURCE), "People");
    EXPECT_EQ(page->GetDlgItemText(pavin::IDC_DATAEXPR), "TYPED");
    page->Deactivate();
    page->SetObjects({});
}

// At design time, where the list answers MultiSelect and takes Columns; the page's screenshot goes
// beside the test program.
class GeneralPageTest : public ListFixture { };

TEST_F(GeneralPageTest, ShowsTheDesignValuesAndAppliesTheChangedOnes)
{
    Create(false,
        {{"MultiSelect", Variant(std::int16_t {2})}, {"Sorted", Variant(true)}, {"ToolTipText", Variant("names")},
            {"ListItems", Variant("one\r\ntwo")}});
    Activate();
    auto page = com::MakeComObject<pavin::CPavinPropPage>();
    page->AttachModule(pavin::PavinModule());
    com::IUnknown* objects[] = {static_cast<control::IOleControlObject*>(control.Get())};
    ASSERT_EQ(page->SetObjects(objects), com::S_OK);
    RECT rect {0, 0, 420, 200};
    ASSERT_EQ(page->Activate(form, &rect), com::S_OK);
    HWND window = page->GetSafeHwnd();
    // The index of the chosen row is the property's value itself, so the order of the rows in the
    // dialog must match the MultiSelect numbers.
    EXPECT_EQ(::SendDlgItemMessage(window, pavin::IDC_MULTISELECT, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(::SendDlgItemMessage(window, pavin::IDC_SORTED, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(page->GetDlgItemText(pavin::IDC_COLUMNS), "0");
    EXPECT_EQ(page->GetDlgItemText(pavin::IDC_LISTITEMS), "one\r\ntwo");
    // The window has to be visible and its messages handled before the picture is taken, or the
    // page would not have painted yet.
    page->Show(SW_SHOW);
    screen.Pump();
    auto saved = gfx::SavePng(
        screen.Screenshot(window), (std::filesystem::path(VELK_PAVIN_SHOT_DIR) / "general-page-design.png").string());
    EXPECT_TRUE(saved) << saved.GetError().Text();

    ::SetDlgItemText(window, pavin::IDC_COLUMNS, "4");
    // Setting the text makes the edit field notify the page just as typing does, and that marks
    // the page dirty. Apply then carries the 4 to the control.
    EXPECT_EQ(page->IsPageDirty(), com::S_OK);
    EXPECT_EQ(page->Apply(), com::S_OK);
    EXPECT_EQ(control->GetColumns(), 4);
    EXPECT_EQ(control->GetToolTipText(), "names") << "an unchanged control is not written";
    page->Deactivate();
    page->SetObjects({});
}

TEST_F(PagesTest, DestroyingTheActiveControlClearsIt)
{
    Edit(control.Get());
    ASSERT_EQ(pavin::ActiveControl(), control.Get());
    // Deactivating and then dropping the fixture's reference ends the control while the module
    // still notes it as the edited list.
    control->InPlaceDeactivate();
    control = nullptr;
    // The control has to take itself out of the module when it goes; otherwise the pages would be
    // handed a pointer to a destroyed object.
    EXPECT_EQ(pavin::ActiveControl(), nullptr);
}

} // namespace
} // namespace pavintest
