// The stock font, colour and picture pages over the test control.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backend/Headless.h"
#include "platform/control/StockPages.h"
#include "platform/gfx/ImageIO.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/win/DialogManager.h"
#include "platform/win/Window.h"
#include "tests/control/TestControl.h"
#include "tests/control/TestSite.h"

namespace velk::control::test {
namespace {

// Each test gets its own frame window, site and control. Open puts one stock page over the
// control, the test drives the page's dialog items as a user would, and TearDown takes the page
// down again.
class StockPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgets::RegisterSystemClasses();
        // The static runs its initializer once per process, while SetUp runs for each test.
        // Registering the same class name again would fail, so the first result is kept and
        // checked each time.
        static const bool registered = [] {
            WNDCLASS windowClass {};
            windowClass.lpfnWndProc = ::DefWindowProc;
            windowClass.lpszClassName = "VelkStockPageFrame";
            return ::RegisterClass(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        frame = ::CreateWindowEx(0, "VelkStockPageFrame", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr,
                                 nullptr, nullptr);
        // The site comes first so that the control can reach its ambient properties while InitNew
        // sets it up.
        control->SetSite(site.Get());
        control->InitNew();
    }
    void TearDown() override
    {
        // The page is empty when a test never got as far as Open. Otherwise it is deactivated
        // before the frame that hosts its window is destroyed, and the messages left over are
        // pumped last.
        if (page) {
            page->Deactivate();
            page.Reset();
        }
        ::DestroyWindow(frame);
        screen.Pump();
    }
    // Takes the page through the calls in the order a property frame makes them: objects first,
    // then activation inside the frame, then showing. The checks are EXPECT because gtest's ASSERT
    // macros only work in functions that return void. The page stays in the fixture so that
    // TearDown can release it.
    HWND Open(REFCLSID clsid)
    {
        page = CreateStockPropertyPage(clsid);
        EXPECT_TRUE(page);
        IUnknown* objects[] = {static_cast<IOleControlObject*>(control.Get())};
        EXPECT_EQ(page->SetObjects(objects), com::S_OK);
        RECT rect {0, 0, 400, 200};
        EXPECT_EQ(page->Activate(frame, &rect), com::S_OK);
        page->Show(SW_SHOW);
        HWND window = nullptr;
        page->GetPageWindow(&window);
        return window;
    }
    static std::string Text(HWND page, int id)
    {
        // The zeroed buffer makes an item that does not exist read as an empty string. Text beyond
        // 255 characters is cut off.
        char buffer[256] = {};
        ::GetDlgItemText(page, id, buffer, sizeof buffer);
        return buffer;
    }
    // LB_SETCURSEL and CB_SETCURSEL change a selection without telling the parent, so tests send
    // the notification themselves. SendMessage returns after the page has handled it, and the
    // result can be checked at once.
    static void Notify(HWND page, int id, WORD code)
    {
        ::SendMessage(page, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(page, id)));
    }

    // Declared first, so it is constructed before the site, the control and the page and destroyed
    // after them.
    backend::HeadlessBackend screen;
    HWND frame = nullptr;
    ComPtr<TestSite> site = com::MakeComObject<TestSite>();
    ComPtr<CTestCtrl> control = com::MakeComObject<CTestCtrl>();
    ComPtr<IPropertyPage> page;
};

TEST_F(StockPagesTest, FontPageShowsTheFontAndAppliesANewOne)
{
    HWND window = Open(CLSID_CFontPropPage);
    FONTDESC before = control->InternalGetFont().GetDescription();
    EXPECT_EQ(Text(window, IDC_FONT_NAME), before.lpstrName);
    EXPECT_EQ(Text(window, IDC_FONT_SIZE), "8.25");
    EXPECT_EQ(page->IsPageDirty(), com::S_FALSE);

    ::SetDlgItemText(window, IDC_FONT_SIZE, "0");
    // Emptied first so that the count below covers this Apply alone. The size 0 lies just under
    // the accepted range of 1 to 1000.
    screen.ClearMessageBoxes();
    EXPECT_EQ(page->Apply(), com::E_FAIL);
    ASSERT_EQ(screen.MessageBoxes().size(), 1u);
    EXPECT_EQ(screen.MessageBoxes()[0].box.text, "Please enter a number between 1 and 1000.");

    ::SetDlgItemText(window, IDC_FONT_SIZE, "12");
    ::SetDlgItemText(window, IDC_FONT_NAME, "Arial");
    ::SendDlgItemMessage(window, IDC_FONT_BOLD, BM_CLICK, 0, 0);
    // Read after the refused Apply, so only a notification caused by the successful one can raise
    // the counter.
    int changes = control->fontChanges;
    EXPECT_EQ(page->Apply(), com::S_OK);
    FONTDESC after = control->InternalGetFont().GetDescription();
    EXPECT_EQ(after.lpstrName, "Arial");
    EXPECT_EQ(after.cySize, 12.0);
    EXPECT_EQ(after.sWeight, FW_BOLD);
    // Italic was not touched on the page, so it has to come through the change of name, size and
    // weight as it was.
    EXPECT_EQ(after.fItalic, before.fItalic);
    EXPECT_GT(control->fontChanges, changes);
}

TEST_F(StockPagesTest, ColorPageListsTheColourPropertiesAndWritesTheChangedOnes)
{
    // Set before the page opens, because the page shows the value it finds on the control at that
    // time.
    control->highlight = 0x80000014;
    OLE_COLOR foreColor = control->GetForeColor();
    HWND window = Open(CLSID_CColorPropPage);
    HWND properties = ::GetDlgItem(window, IDC_COLOR_PROPERTY);
    std::vector<std::string> names;
    for (int index = 0; index < ::SendMessage(properties, CB_GETCOUNT, 0, 0); ++index) {
        char text[64] = {};
        ::SendMessage(properties, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        names.emplace_back(text);
    }
    // The order is that of the entries in CTestCtrl::ClassDispatchMap, where HighlightColor stands
    // before the stock colours. Another colour property in that map would lengthen this list.
    EXPECT_EQ(names, (std::vector<std::string> {"HighlightColor", "BackColor", "ForeColor"})) << "from the type information";
    EXPECT_EQ(Text(window, IDC_COLOR_VALUE), "&H80000014&");

    ::SendDlgItemMessage(window, IDC_COLOR_STANDARD, LB_SETCURSEL, 2, 0); // "Red"
    Notify(window, IDC_COLOR_STANDARD, LBN_SELCHANGE);
    // The red component is the low byte of an OLE_COLOR, so pure red reads 000000FF and not
    // 00FF0000.
    EXPECT_EQ(Text(window, IDC_COLOR_VALUE), "&H000000FF&");
    ::SendMessage(properties, CB_SETCURSEL, 1, 0);
    // Moving to BackColor must not lose the red chosen for HighlightColor. The page holds it as a
    // pending change, and the single Apply below writes both colours.
    Notify(window, IDC_COLOR_PROPERTY, CBN_SELCHANGE);
    EXPECT_EQ(Text(window, IDC_COLOR_VALUE), FormatOleColor(control->GetBackColor()));
    ::SetDlgItemText(window, IDC_COLOR_VALUE, "&H00FF00&");
    EXPECT_EQ(page->Apply(), com::S_OK);
    EXPECT_EQ(control->highlight, 0x0000FFu);
    EXPECT_EQ(control->GetBackColor(), 0x00FF00u);
    EXPECT_EQ(control->GetForeColor(), foreColor) << "an untouched colour is not written";

    ::SetDlgItemText(window, IDC_COLOR_VALUE, "&H01000000&");
    screen.ClearMessageBoxes();
    // The high byte 01 belongs to neither a plain RGB value (00) nor a system colour (80), so the
    // text is refused with one message.
    EXPECT_EQ(page->Apply(), com::E_FAIL);
    EXPECT_EQ(screen.MessageBoxes().size(), 1u);
}

TEST(OleColorText, ParsesRgbSystemAndDecimalFormsAndRefusesTheRest)
{
    struct Case {
        const char* text;
        bool valid;
        OLE_COLOR color;
    };
    // The accepted texts show that the &H prefix may be in either case, the closing & may be
    // missing and spaces around a number are ignored. Among the refused ones, 12abc shows that the
    // whole text must be a number, 4294967296 is one more than 32 bits can hold, and &H123456789&
    // has nine hex digits.
    const Case cases[] = {
        {"&H00FF00&", true, 0x00FF00},  {"&h8000000F&", true, 0x8000000F}, {" 255 ", true, 255},
        {"&HFF", true, 0xFF},           {"&H01000000&", false, 0},         {"&H8000FFFF&", false, 0},
        {"", false, 0},                 {"&H&", false, 0},                 {"12abc", false, 0},
        {"4294967296", false, 0},       {"&H123456789&", false, 0},        {"-1", false, 0},
    };
    for (const Case& c : cases) {
        // 7 is not the colour of any case, so a parser that wrote to the output before refusing
        // the text would be noticed.
        OLE_COLOR color = 7;
        EXPECT_EQ(ParseOleColor(c.text, color), c.valid) << c.text;
        if (c.valid)
            EXPECT_EQ(color, c.color) << c.text;
        else
            EXPECT_EQ(color, 7u) << c.text << ": a refused text leaves the colour alone";
    }
    EXPECT_EQ(FormatOleColor(0x8000000F), "&H8000000F&");
}

TEST_F(StockPagesTest, PicturePageLoadsAFileClearsAndReportsAnUnreadableOne)
{
    HWND window = Open(CLSID_CPicturePropPage);
    EXPECT_EQ(Text(window, IDC_PICTURE_DESCRIPTION), "(None)");
    short typeBefore = control->picture.GetType();

    std::filesystem::path missing = std::filesystem::path(testing::TempDir()) / "velk-no-such-picture.png";
    ::SetDlgItemText(window, IDC_PICTURE_FILE, missing.c_str());
    screen.ClearMessageBoxes();
    EXPECT_EQ(page->Apply(), com::E_FAIL);
    ASSERT_EQ(screen.MessageBoxes().size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // reason that follows it open.
    EXPECT_EQ(screen.MessageBoxes()[0].box.text.rfind("The picture could not be loaded: ", 0), 0u);
    EXPECT_EQ(control->picture.GetType(), typeBefore) << "a failed load writes nothing";

    std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "velk-stock-page-picture.png";
    // Unequal sides make a mix-up of width and height show in the description, which must read 4 x
    // 3.
    ASSERT_TRUE(gfx::SavePng(gfx::Surface(4, 3, 0xFF0000FFu), file.string()));
    ::SetDlgItemText(window, IDC_PICTURE_FILE, file.c_str());
    EXPECT_EQ(page->Apply(), com::S_OK);
    EXPECT_EQ(control->picture.GetType(), PICTYPE_BITMAP);
    EXPECT_EQ(Text(window, IDC_PICTURE_DESCRIPTION), "Bitmap, 4 x 3 pixels");
    EXPECT_EQ(page->IsPageDirty(), com::S_FALSE);

    ::SendDlgItemMessage(window, IDC_PICTURE_CLEAR, BM_CLICK, 0, 0);
    // Clear only changes the page and marks it dirty. The control's picture goes away with the
    // Apply that follows.
    EXPECT_EQ(page->IsPageDirty(), com::S_OK);
    EXPECT_EQ(page->Apply(), com::S_OK);
    EXPECT_EQ(control->picture.GetType(), PICTYPE_NONE);
    std::filesystem::remove(file);
}

} // namespace
} // namespace velk::control::test
