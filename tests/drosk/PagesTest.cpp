// The combo's own pages at design time beside a real master with the data sources CUSTOMER and
// ORDERS: each Data page leaves out the data source of the other portion, the refill when the
// user comes back from the other Data page, choosing a data source, and the General page's
// checks. The pages' screenshots go beside the test program.

#include "drosk/DroskPages.h"
#include "platform/gfx/ImageIO.h"
#include "sarvel/Master.h"
#include "tests/drosk/ComboFixture.h"
#include "tests/sarvel/Fixture.h"

#include <filesystem>
#include <memory>

namespace drosktest {
namespace {

using Entry = control::CPropertyBag::Entry;
using Names = std::vector<std::string>;

Names Items(HWND combo)
{
    Names items;
    LRESULT count = ::SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        std::string text(
            static_cast<std::size_t>(::SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0)), '\0');
        ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
        items.push_back(text);
    }
    return items;
}

// CUSTOMER has the fields NAME, AMOUNT and BORN and the tags NAME and AMOUNT; ORDERS the same
// fields and no tag.
const Names customerFields {"<None>", "AMOUNT", "BORN", "NAME"};
const Names customerTags {"<Natural Order>", "AMOUNT", "NAME"};

class PagesTest : public ComboFixture {
protected:
    void TearDown() override
    {
        CloseAll();
        drosk::DroskModule().Controls().PagesOpened(nullptr);
        ComboFixture::TearDown();
        master.reset();
    }

    // A design-mode combo with `properties`, the master beside it, and the combo as the control
    // whose Properties verb ran (unless `active` is false).
    void Design(std::vector<Entry> properties, bool active = true)
    {
        Create(false, std::move(properties));
        if (!master) {
            sarveltest::MakePeople(directory.path / "customer.dbf");
            sarveltest::MakePeople(directory.path / "orders.dbf", false);
            master = std::make_unique<sarvel::Master>();
            master->SetBaseFolder(directory.path);
            ASSERT_TRUE(master->SetDataSources({sarvel::DataSourceSettings {"CUSTOMER", "customer.dbf"},
                sarvel::DataSourceSettings {"ORDERS", "orders.dbf"}}));
            master->SetContainerID(control->ContainerID());
            master->Start();
        }
        ASSERT_EQ(master->ContainerID(), control->ContainerID());
        Activate();
        drosk::DroskModule().Controls().PagesOpened(active ? control.Get() : nullptr);
    }
    // The pages closed and the combo gone; the master stays.
    void CloseAll()
    {
        for (auto& page : pages) {
            page->Deactivate();
            page->SetObjects({});
        }
        pages.clear();
        if (control)
            control->InPlaceDeactivate();
        control = nullptr;
    }

    // A page activated on the form, as the property frame does it, over the combo.
    template<typename Page> Page& Open()
    {
        auto page = com::MakeComObject<Page>();
        page->AttachModule(drosk::DroskModule());
        com::IUnknown* objects[] = {static_cast<control::IOleControlObject*>(control.Get())};
        EXPECT_EQ(page->SetObjects(objects), com::S_OK);
        control::PROPPAGEINFO info;
        EXPECT_EQ(page->GetPageInfo(&info), com::S_OK);
        RECT rect {0, 0, info.size.cx, info.size.cy};
        EXPECT_EQ(page->Activate(form, &rect), com::S_OK);
        Page& opened = *page;
        pages.push_back(page);
        return opened;
    }
    static HWND Item(control::COlePropertyPage& page, int id) { return ::GetDlgItem(page.GetSafeHwnd(), id); }
    // The colour request a page's combo box makes when it paints.
    static void ColourRequest(control::COlePropertyPage& page, int id)
    {
        HWND combo = Item(page, id);
        HDC dc = ::GetDC(combo);
        ::SendMessage(page.GetSafeHwnd(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(combo));
        ::ReleaseDC(combo, dc);
    }
    // The user's choice of row `row` (-1: no row) in a combo box of the page.
    static void Choose(control::COlePropertyPage& page, int id, LRESULT row)
    {
        HWND combo = Item(page, id);
        ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        ::SendMessage(page.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    }
    void Screenshot(control::COlePropertyPage& page, const char* name)
    {
        page.Show(SW_SHOW);
        screen.Pump();
        auto saved = gfx::SavePng(
            screen.Screenshot(page.GetSafeHwnd()), (std::filesystem::path(VELK_DROSK_SHOT_DIR) / name).string());
        EXPECT_TRUE(saved) << saved.GetError().Text();
        page.Show(SW_HIDE);
    }

    sarveltest::TempDirectory directory;
    std::unique_ptr<sarvel::Master> master;
    std::vector<com::ComPtr<control::COlePropertyPage>> pages;
};

TEST_F(PagesTest, EachDataPageLeavesOutTheOtherPortionsDataSource)
{
    struct Case {
        const char* sourceEdit;
        const char* sourceList;
        bool active;
        Names editSources; // offered on Data for Edit
        Names listSources; // offered on Data for ListBox
    };
    const Case cases[] = {
        {"<None>", "CUSTOMER", true, {"<None>", "ORDERS"}, {"<None>", "CUSTOMER", "ORDERS"}},
        // The master takes names in any case, so the exclusion does too.
        {"ORDERS", "customer", true, {"<None>", "ORDERS"}, {"<None>", "CUSTOMER"}},
        {"", "<None>", true, {"<None>", "CUSTOMER", "ORDERS"}, {"<None>", "CUSTOMER", "ORDERS"}},
        // A data source the master does not know leaves nothing out and offers no field.
        {"NOWHERE", "<None>", true, {"<None>", "CUSTOMER", "ORDERS"}, {"<None>", "CUSTOMER", "ORDERS"}},
        // Pages opened without the Properties verb enumerate nothing; typed names still show.
        {"ORDERS", "CUSTOMER", false, {"<None>"}, {"<None>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sourceEdit) + " / " + c.sourceList + (c.active ? "" : " / no control"));
        Design({{"DataSourceEdit", Variant(c.sourceEdit)}, {"DataFieldEdit", Variant("NAME")},
                   {"DataSourceList", Variant(c.sourceList)}, {"DataFieldExprList", Variant("AMOUNT")},
                   {"DataTagList", Variant("NAME")}},
            c.active);
        auto& edit = Open<drosk::CDroskPropPageData>();
        EXPECT_EQ(drosk::ShownDataPage(), 107);
        EXPECT_EQ(Items(Item(edit, drosk::IDC_DATASOURCEEDIT)), c.editSources);
        EXPECT_EQ(edit.GetDlgItemText(drosk::IDC_DATASOURCEEDIT), c.sourceEdit);
        EXPECT_EQ(edit.GetDlgItemText(drosk::IDC_DATAFIELDEDIT), "NAME");
        const bool editKnown = c.active && std::string(c.sourceEdit) == "ORDERS";
        EXPECT_EQ(Items(Item(edit, drosk::IDC_DATAFIELDEDIT)), editKnown ? customerFields : Names {"<None>"});
        EXPECT_EQ(edit.IsPageDirty(), com::S_FALSE) << "filling the lists is not the user's change";

        auto& list = Open<drosk::CDroskPropPageDataList>();
        EXPECT_EQ(drosk::ShownDataPage(), 108);
        EXPECT_EQ(Items(Item(list, drosk::IDC_DATASOURCELIST)), c.listSources);
        EXPECT_EQ(list.GetDlgItemText(drosk::IDC_DATASOURCELIST), c.sourceList);
        EXPECT_EQ(list.GetDlgItemText(drosk::IDC_DATAEXPRLIST), "AMOUNT");
        EXPECT_EQ(list.GetDlgItemText(drosk::IDC_DATATAGLIST), "NAME");
        const bool listKnown = c.active && foundation::IsNameSet(c.sourceList);
        EXPECT_EQ(Items(Item(list, drosk::IDC_DATAEXPRLIST)), listKnown ? customerFields : Names {"<None>"});
        EXPECT_EQ(Items(Item(list, drosk::IDC_DATATAGLIST)), listKnown ? customerTags : Names {"<Natural Order>"});
        EXPECT_EQ(list.IsPageDirty(), com::S_FALSE);
        CloseAll();
    }
}

TEST_F(PagesTest, ComingBackFromTheOtherDataPageRefillsOnceAndKeepsTheShownTexts)
{
    Design({{"DataSourceEdit", Variant("ORDERS")}, {"DataFieldEdit", Variant("NAME")},
        {"DataSourceList", Variant("CUSTOMER")}});
    // The frame activates every page when it opens: Data for ListBox fills its lists last.
    auto& edit = Open<drosk::CDroskPropPageData>();
    auto& list = Open<drosk::CDroskPropPageDataList>();
    Screenshot(edit, "combo-data-edit-page.png");
    Screenshot(list, "combo-data-list-page.png");
    HWND sources = Item(edit, drosk::IDC_DATASOURCEEDIT);
    HWND fields = Item(edit, drosk::IDC_DATAFIELDEDIT);
    // A stale item shows whether a refill ran; the typed field name is not one the master offers.
    ::SendMessage(sources, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Stale"));
    ::SetWindowText(fields, "TYPED");
    // Meanwhile the list portion was bound to ORDERS: the refill leaves ORDERS out instead.
    ASSERT_TRUE(Put("DataSourceList", Variant("ORDERS")).Succeeded());

    ColourRequest(edit, drosk::IDC_DATAFIELDEDIT);
    EXPECT_EQ(drosk::ShownDataPage(), 107);
    EXPECT_EQ(Items(sources), (Names {"<None>", "CUSTOMER"}));
    EXPECT_EQ(edit.GetDlgItemText(drosk::IDC_DATASOURCEEDIT), "ORDERS");
    EXPECT_EQ(edit.GetDlgItemText(drosk::IDC_DATAFIELDEDIT), "TYPED");
    EXPECT_EQ(Items(fields), customerFields);
    EXPECT_EQ(edit.IsPageDirty(), com::S_FALSE) << "the refill is not the user's change";

    // Once: further colour requests of the same page leave its lists alone.
    ::SendMessage(sources, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Stale"));
    ColourRequest(edit, drosk::IDC_DATASOURCEEDIT);
    EXPECT_EQ(Items(sources), (Names {"<None>", "CUSTOMER", "Stale"}));

    // And back on Data for ListBox: refilled once, with its three texts kept.
    HWND listSources = Item(list, drosk::IDC_DATASOURCELIST);
    ::SendMessage(listSources, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Stale"));
    ::SetWindowText(Item(list, drosk::IDC_DATAEXPRLIST), "NAME+BORN");
    ::SetWindowText(Item(list, drosk::IDC_DATATAGLIST), "AMOUNT");
    ColourRequest(list, drosk::IDC_DATATAGLIST);
    EXPECT_EQ(drosk::ShownDataPage(), 108);
    EXPECT_EQ(Items(listSources), (Names {"<None>", "CUSTOMER"}));
    EXPECT_EQ(list.GetDlgItemText(drosk::IDC_DATASOURCELIST), "CUSTOMER");
    EXPECT_EQ(list.GetDlgItemText(drosk::IDC_DATAEXPRLIST), "NAME+BORN");
    EXPECT_EQ(list.GetDlgItemText(drosk::IDC_DATATAGLIST), "AMOUNT");
}

TEST_F(PagesTest, ChoosingADataSourceRefillsItsListsAndNoChoiceOnDataForEditLeavesOnlyNone)
{
    Design({{"DataSourceEdit", Variant("CUSTOMER")}, {"DataSourceList", Variant("<None>")}});
    auto& edit = Open<drosk::CDroskPropPageData>();
    HWND sources = Item(edit, drosk::IDC_DATASOURCEEDIT);
    HWND fields = Item(edit, drosk::IDC_DATAFIELDEDIT);
    ASSERT_EQ(Items(sources), (Names {"<None>", "CUSTOMER", "ORDERS"}));
    EXPECT_EQ(::SendMessage(sources, CB_GETCURSEL, 0, 0), 1) << "the shown value's item is selected";
    Choose(edit, drosk::IDC_DATASOURCEEDIT, 2);
    EXPECT_EQ(Items(fields), customerFields);
    Choose(edit, drosk::IDC_DATASOURCEEDIT, -1);
    EXPECT_EQ(Items(fields), (Names {"<None>"}));

    // On Data for ListBox no choice changes nothing.
    auto& list = Open<drosk::CDroskPropPageDataList>();
    HWND exprs = Item(list, drosk::IDC_DATAEXPRLIST);
    HWND tags = Item(list, drosk::IDC_DATATAGLIST);
    ASSERT_EQ(Items(Item(list, drosk::IDC_DATASOURCELIST)), (Names {"<None>", "ORDERS"}));
    Choose(list, drosk::IDC_DATASOURCELIST, 1);
    EXPECT_EQ(Items(exprs), customerFields);
    EXPECT_EQ(Items(tags), (Names {"<Natural Order>"}));
    Choose(list, drosk::IDC_DATASOURCELIST, -1);
    EXPECT_EQ(Items(exprs), customerFields);
    Choose(list, drosk::IDC_DATASOURCELIST, 0);
    EXPECT_EQ(Items(exprs), (Names {"<None>"}));
    EXPECT_EQ(Items(tags), (Names {"<Natural Order>"}));

    // Applying writes the data source first; its setter clears the field, the chosen one follows.
    Choose(list, drosk::IDC_DATASOURCELIST, 1);
    Choose(list, drosk::IDC_DATAEXPRLIST, 3);
    ASSERT_EQ(list.IsPageDirty(), com::S_OK);
    EXPECT_EQ(list.Apply(), com::S_OK);
    EXPECT_EQ(control->GetDataSourceList(), "ORDERS");
    EXPECT_EQ(control->GetDataExprList(), "NAME");
}

TEST_F(PagesTest, GeneralPageShowsTheValuesAndRefusesWhatItsChecksOrTheControlDoNotTake)
{
    Design({{"Style", Variant(std::int16_t {1})}, {"Sorted", Variant(true)}, {"ToolTipText", Variant("tip")},
        {"ListItems", Variant("Red\r\nGreen")}, {"Text", Variant("hello")}, {"MaxLength", Variant(std::int32_t {30})}});
    auto& page = Open<drosk::CDroskPropPage>();
    HWND window = page.GetSafeHwnd();
    EXPECT_EQ(::SendDlgItemMessage(window, drosk::IDC_STYLE, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(::SendDlgItemMessage(window, drosk::IDC_APPEARANCE, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(::SendDlgItemMessage(window, drosk::IDC_SORTED, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(page.GetDlgItemText(drosk::IDC_MAXLENGTH), "30");
    EXPECT_EQ(page.GetDlgItemText(drosk::IDC_TOOLTIPTEXT), "tip");
    EXPECT_EQ(page.GetDlgItemText(drosk::IDC_TEXT), "hello");
    EXPECT_EQ(page.GetDlgItemText(drosk::IDC_LISTITEMS), "Red\r\nGreen");
    Screenshot(page, "combo-general-page.png");

    struct Case {
        int id;
        std::string typed;
        const char* refusal; // the start of the box's text; null when applied
    };
    const Case cases[] = {
        {drosk::IDC_MAXLENGTH, "70000", "Please enter an integer between 0 and 65000."},
        {drosk::IDC_MAXLENGTH, "-1", "Please enter an integer between 0 and 65000."},
        {drosk::IDC_MAXLENGTH, "many", "Please enter an integer."},
        // Within the page's range, but below what an unformatted edit portion takes.
        {drosk::IDC_MAXLENGTH, "0", "The VelkCombo1 MaxLength property is too small"},
        {drosk::IDC_MAXLENGTH, "65000", nullptr},
        {drosk::IDC_TOOLTIPTEXT, std::string(256, 'x'), "Please enter no more than 255 characters."},
        {drosk::IDC_TOOLTIPTEXT, std::string(255, 'y'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 8));
        std::int32_t maxLength = control->GetMaxLength();
        std::string tip = control->GetToolTipText();
        screen.ClearMessageBoxes();
        ::SetDlgItemText(window, c.id, c.typed.c_str());
        ASSERT_EQ(page.IsPageDirty(), com::S_OK);
        if (c.refusal) {
            EXPECT_NE(page.Apply(), com::S_OK);
            ASSERT_EQ(screen.MessageBoxes().size(), 1u);
            EXPECT_EQ(screen.MessageBoxes()[0].box.text.rfind(c.refusal, 0), 0u) << screen.MessageBoxes()[0].box.text;
            EXPECT_EQ(control->GetMaxLength(), maxLength);
            EXPECT_EQ(control->GetToolTipText(), tip);
        } else {
            EXPECT_EQ(page.Apply(), com::S_OK);
            EXPECT_TRUE(screen.MessageBoxes().empty());
            if (c.id == drosk::IDC_MAXLENGTH)
                EXPECT_EQ(control->GetMaxLength(), std::stoi(c.typed));
            else
                EXPECT_EQ(control->GetToolTipText(), c.typed);
        }
    }
    // A chosen style goes to the control.
    ::SendDlgItemMessage(window, drosk::IDC_STYLE, CB_SETCURSEL, 2, 0);
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(drosk::IDC_STYLE, CBN_SELCHANGE),
        reinterpret_cast<LPARAM>(::GetDlgItem(window, drosk::IDC_STYLE)));
    EXPECT_EQ(page.Apply(), com::S_OK);
    EXPECT_EQ(control->GetStyle(), 2);
}

TEST_F(PagesTest, DestroyingTheActiveControlClearsIt)
{
    Design({});
    ASSERT_EQ(drosk::ActiveControl(), control.Get());
    control->InPlaceDeactivate();
    control = nullptr;
    EXPECT_EQ(drosk::ActiveControl(), nullptr);
}

} // namespace
} // namespace drosktest
