// The property frame driven headless while it runs modally: one tab per page in the control's
// order, Apply enabled by a change, Apply/OK/Cancel, and a failing check that keeps its page.

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "platform/backend/Headless.h"
#include "platform/control/AboutBox.h"
#include "platform/control/PropertyFrame.h"
#include "platform/win/Painting.h"
#include "platform/control/StockPages.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/win/DialogManager.h"
#include "platform/win/MessageBox.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"
#include "tests/control/TestControl.h"
#include "tests/control/TestPages.h"
#include "tests/control/TestSite.h"

namespace velk::control::test {
namespace {

// DoModal does not return until the frame closes, so a test cannot act on it from the outside.
// Each test queues its steps first, and the headless screen runs them from inside the modal loop.
// Site and control are new for each test.
class PropertyFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgets::RegisterSystemClasses();
        // Design mode is set before the control receives the site, so the control never sees this
        // site in user mode.
        site->SetUserMode(false);
        control->AttachModule(TestModule());
        control->SetSite(site.Get());
        control->InitNew();
        // Set after InitNew, so its initial values cannot overwrite them. The tests compare
        // against "hello" and 3 to tell whether a page wrote anything.
        control->label = "hello";
        control->count = 3;
    }
    // The handler captures this fixture, so it is taken away before the fixture's members are
    // destroyed.
    void TearDown() override { screen.SetIdleHandler({}); }

    // Runs the steps in order while the frame's modal loop waits; then there is nothing more.
    void Drive(std::deque<std::function<void()>> steps)
    {
        pending = std::move(steps);
        // The handler returns true after running a step and false once the queue is empty, which
        // tells the screen whether there was work. One step runs per idle call, so messages posted
        // by a step can be handled before the next.
        screen.SetIdleHandler([this] {
            if (pending.empty())
                return false;
            // The step leaves the queue before it runs. If it enters a message loop of its own, a
            // nested idle call then takes the next step instead of starting this one again.
            auto step = std::move(pending.front());
            pending.pop_front();
            step();
            return true;
        });
    }
    static std::string Text(HWND window)
    {
        // Text beyond 255 characters is cut off, which is ample for the titles and labels compared
        // here.
        char buffer[256] = {};
        ::GetWindowText(window, buffer, sizeof buffer);
        return buffer;
    }
    static HWND PageWindow(CPropertyFrame& frame, int index)
    {
        HWND window = nullptr;
        frame.Page(index)->GetPageWindow(&window);
        return window;
    }
    static bool ApplyEnabled(CPropertyFrame& frame)
    {
        return ::IsWindowEnabled(::GetDlgItem(frame.m_hWnd, CPropertyFrame::ID_APPLY_NOW)) != FALSE;
    }
    // SendMessage returns only after the click has been handled, so a step can check its effect on
    // the very next line.
    static void Click(CPropertyFrame& frame, int id) { ::SendMessage(::GetDlgItem(frame.m_hWnd, id), BM_CLICK, 0, 0); }

    // The cast names the interface through which IUnknown is reached, so the conversion stays
    // unambiguous even if the control has several interfaces that derive from it.
    IUnknown* ControlObject() { return static_cast<IOleControlObject*>(control.Get()); }
    std::vector<CLSID> Pages() const { return control->GetPropPageIDs(); }

    // Declared first, so it is created before the site and the control and destroyed after them.
    backend::HeadlessBackend screen;
    ComPtr<TestSite> site = com::MakeComObject<TestSite>();
    ComPtr<CTestCtrl> control = com::MakeComObject<CTestCtrl>();
    std::deque<std::function<void()>> pending;
};

TEST_F(PropertyFrameTest, ControlsFrameHasOneTabPerPageInItsOrderAndCancelWritesNothing)
{
    std::string caption;
    std::vector<std::string> tabs;
    std::vector<bool> visible;
    bool applyEnabledAtStart = true;
    bool applyEnabledAfterChange = false;
    Drive({
        [&] {
            // The frame is created inside ShowControlPropertyFrame, so the test has no object for
            // it and finds its window as the active one.
            HWND frame = ::GetActiveWindow();
            caption = Text(frame);
            RECT previous {};
            // Tab ids are consecutive, so the loop runs until the first id without a window. The
            // number of tabs is not assumed here but checked later through the list of titles.
            for (int id = CPropertyFrame::IDC_FIRST_TAB; HWND tab = ::GetDlgItem(frame, id); ++id) {
                tabs.push_back(Text(tab));
                // Side by side, each wide enough for its title.
                RECT rect {};
                ::GetWindowRect(tab, &rect);
                if (id > CPropertyFrame::IDC_FIRST_TAB) {
                    EXPECT_EQ(rect.left, previous.right) << Text(tab);
                }
                previous = rect;
                // A fresh device context starts with the default font, so the tab's own font is
                // selected before measuring; otherwise the width would be that of different
                // lettering.
                HDC dc = ::GetDC(tab);
                ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessage(tab, WM_GETFONT, 0, 0)));
                SIZE title {};
                ::GetTextExtentPoint(dc, Text(tab).c_str(), static_cast<int>(Text(tab).size()), &title);
                ::ReleaseDC(tab, dc);
                EXPECT_GE(rect.right - rect.left, title.cx + 4) << Text(tab);
            }
            applyEnabledAtStart = ::IsWindowEnabled(::GetDlgItem(frame, CPropertyFrame::ID_APPLY_NOW)) != FALSE;
            // The first page is in front: the label edit of the General page is visible.
            HWND label = ::GetDlgItem(::GetWindow(::GetDlgItem(frame, CPropertyFrame::IDC_FIRST_TAB + 3), GW_HWNDNEXT), idcLabel);
            // First tab plus 3 is the last of the four tabs, and the next sibling window is the
            // front page, where the label edit is looked up. Should this fail, ASSERT leaves only
            // this step; the next one still cancels, so the modal loop ends.
            ASSERT_NE(label, nullptr) << "the first page follows the tabs in the tab order";
            visible.push_back(::IsWindowVisible(label) != FALSE);
            ::SetWindowText(label, "not kept");
            applyEnabledAfterChange = ::IsWindowEnabled(::GetDlgItem(frame, CPropertyFrame::ID_APPLY_NOW)) != FALSE;
        },
        [&] { ::SendMessage(::GetDlgItem(::GetActiveWindow(), IDCANCEL), BM_CLICK, 0, 0); },
    });
    std::vector<CLSID> pages = Pages();
    // Returns only after the Cancel step, so the captured variables are filled by the time they
    // are checked.
    EXPECT_EQ(ShowControlPropertyFrame(nullptr, ControlObject(), pages), com::S_OK);
    EXPECT_EQ(caption, "TestCtrl Control Properties");
    EXPECT_EQ(tabs, (std::vector<std::string> {"General", "Extra", "Font", "Colors"}));
    EXPECT_EQ(visible, std::vector<bool> {true});
    EXPECT_FALSE(applyEnabledAtStart);
    EXPECT_TRUE(applyEnabledAfterChange);
    EXPECT_EQ(control->label, "hello") << "Cancel writes nothing";
}

TEST_F(PropertyFrameTest, ApplyWritesAndDisablesItselfThenOkAppliesTheRest)
{
    IUnknown* objects[] = {ControlObject()};
    std::vector<CLSID> pages = Pages();
    // Built before the steps are queued, so they can capture it. Its window exists only once
    // DoModal runs.
    CPropertyFrame frame("Frame", objects, pages, ModulePageCreator(&TestModule()));
    std::string labelAfterApply;
    bool applyEnabledAfterApply = true;
    Drive({
        [&] {
            ::SetDlgItemText(PageWindow(frame, 0), idcLabel, "applied");
            EXPECT_TRUE(ApplyEnabled(frame));
            Click(frame, CPropertyFrame::ID_APPLY_NOW);
            // Copied while the frame is still open, which shows that Apply itself wrote the label
            // and not the later OK.
            labelAfterApply = control->label;
            applyEnabledAfterApply = ApplyEnabled(frame);
        },
        [&] {
            Click(frame, CPropertyFrame::IDC_FIRST_TAB + 1);
            EXPECT_EQ(frame.GetActiveIndex(), 1);
            EXPECT_TRUE(::IsWindowVisible(PageWindow(frame, 1)));
            EXPECT_FALSE(::IsWindowVisible(PageWindow(frame, 0)));
            ::SendDlgItemMessage(PageWindow(frame, 1), idcCountTwo, BM_CLICK, 0, 0);
            // The first page was already applied, so the changed count on the second page is what
            // remains for OK to write: 3 becomes 2.
            Click(frame, IDOK);
        },
    });
    EXPECT_EQ(frame.DoModal(), IDOK);
    EXPECT_EQ(labelAfterApply, "applied");
    EXPECT_FALSE(applyEnabledAfterApply);
    EXPECT_EQ(control->count, 2) << "OK applies the modified page";
}

TEST_F(PropertyFrameTest, FailedCheckKeepsItsPageInFrontAndTheFrameOpen)
{
    IUnknown* objects[] = {ControlObject()};
    std::vector<CLSID> pages = Pages();
    CPropertyFrame frame("Frame", objects, pages, ModulePageCreator(&TestModule()));
    Drive({
        [&] {
            ::SetDlgItemText(PageWindow(frame, 0), idcCount, "abc");
            Click(frame, CPropertyFrame::IDC_FIRST_TAB + 1);
            EXPECT_EQ(frame.GetActiveIndex(), 0) << "leaving a page checks it";
            // The refused click must not leave its own tab marked: the checked button has to match
            // the page that stayed in front.
            EXPECT_EQ(::IsDlgButtonChecked(frame.m_hWnd, CPropertyFrame::IDC_FIRST_TAB), BST_CHECKED);
            EXPECT_EQ(::IsDlgButtonChecked(frame.m_hWnd, CPropertyFrame::IDC_FIRST_TAB + 1), BST_UNCHECKED);
            ::SetDlgItemText(PageWindow(frame, 0), idcCount, "5");
            // With 5 in the field the check passes and the page can be left. Going to the second
            // page and back puts it behind the first, ready to receive a bad value that only OK
            // will discover.
            ASSERT_TRUE(frame.SetActivePage(1));
            ASSERT_TRUE(frame.SetActivePage(0));
            ::SetDlgItemText(PageWindow(frame, 1), idcRatio, "x"); // on the page behind
            ::SetDlgItemText(PageWindow(frame, 0), idcLabel, "first");
            Click(frame, IDOK);
            EXPECT_EQ(frame.GetActiveIndex(), 1) << "the page that failed comes to the front";
            EXPECT_NE(frame.m_hWnd, nullptr);
        },
        [&] { Click(frame, IDCANCEL); },
    });
    // Empties the record, so the count below covers this frame alone.
    screen.ClearMessageBoxes();
    EXPECT_EQ(frame.DoModal(), IDCANCEL);
    // One box for each failed check: "abc" when the tab was clicked, then "x" when OK was pressed.
    // The two SetActivePage calls in between raised none.
    ASSERT_EQ(screen.MessageBoxes().size(), 2u);
    EXPECT_EQ(screen.MessageBoxes()[0].box.text, "Please enter an integer.");
    EXPECT_EQ(screen.MessageBoxes()[1].box.text, "Please enter a number.");
    // OK goes through the pages in order: the first is written with its label and the count of 5,
    // then the second fails. The Cancel that follows does not take back what was already applied.
    EXPECT_EQ(control->label, "first") << "pages before the failing one were applied";
    EXPECT_EQ(control->count, 5);
}

TEST_F(PropertyFrameTest, PagesThatCannotBeMadeAreLeftOut)
{
    IUnknown* objects[] = {ControlObject()};
    // The first id belongs to the control, which is no property page, the second is a stock page
    // and the third comes from the module.
    const CLSID pages[] = {CLSID_TestCtrl, CLSID_CPicturePropPage, CLSID_TestPropPage2};
    CPropertyFrame frame("Frame", objects, pages, ModulePageCreator(&TestModule()));
    // Pages are made in the constructor, so they can be counted without showing the frame. The
    // indexes close up over the one left out: the picture page, second in the list, is page 0.
    EXPECT_EQ(frame.PageCount(), 2);
    PROPPAGEINFO info;
    frame.Page(0)->GetPageInfo(&info);
    EXPECT_EQ(info.pszTitle, "Pictures");
    EXPECT_EQ(ModulePageCreator(nullptr)(CLSID_TestPropPage).Get(), nullptr) << "without the module, only stock pages";
}

TEST_F(PropertyFrameTest, EnterInAPageIsTheFramesOkAndEscapeItsCancel)
{
    IUnknown* objects[] = {ControlObject()};
    std::vector<CLSID> pages = Pages();
    for (int key : {VK_RETURN, VK_ESCAPE}) {
        SCOPED_TRACE(key);
        // The pass with Enter leaves "typed" in the control, so the label is put back before the
        // next key.
        control->label = "hello";
        CPropertyFrame frame("Frame", objects, pages, ModulePageCreator(&TestModule()));
        Drive({
            [&] {
                // The edit has the focus when the key arrives, so the key starts inside the page
                // and must find its way to the frame's buttons.
                HWND edit = ::GetDlgItem(PageWindow(frame, 0), idcLabel);
                ::SetFocus(edit);
                ::SetWindowText(edit, "typed");
            },
            [&, key] { screen.PressKey(key); },
        });
        // Same typing, different key: Enter has to write the text, and Escape has to leave "hello"
        // in place.
        EXPECT_EQ(frame.DoModal(), key == VK_RETURN ? IDOK : IDCANCEL);
        EXPECT_EQ(control->label, key == VK_RETURN ? "typed" : "hello");
    }
}

TEST_F(PropertyFrameTest, DefaultAboutBoxIsADialogWithTheControlsNameAndVersion)
{
    std::string title;
    std::string name;
    std::string details;
    Drive({
        [&] {
            HWND box = ::GetActiveWindow();
            title = Text(box);
            name = Text(::GetDlgItem(box, IDC_ABOUT_NAME));
            details = Text(::GetDlgItem(box, IDC_ABOUT_DETAILS));
            ::SendMessage(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        },
    });
    // The qualified name calls the base class version directly, even if CTestCtrl overrides it.
    control->COleControl::AboutBox();
    EXPECT_EQ(title, "About TestCtrl Control");
    EXPECT_EQ(name, "TestCtrl Control");
    EXPECT_EQ(details, "Version 1.0\nTestCtrl control module");
    // An empty queue shows that the step really ran, since the box can only be read while it is
    // open.
    EXPECT_TRUE(pending.empty()) << "the box ran modally and was closed by OK";
}

} // namespace
} // namespace velk::control::test
