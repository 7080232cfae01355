// Dialogs: dialog units, keyboard navigation, default buttons, modal runs and validation.

#include "tests/widgets/AllControls.h"
#include "tests/widgets/ControlsTest.h"

#include "platform/gfx/ImageIO.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/MessageBoxDialog.h"
#include "platform/widgets/ToolTip.h"
#include "platform/widgets/Static.h"
#include "platform/win/Dialog.h"
#include "platform/win/DialogManager.h"
#include "platform/win/FrameWnd.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <string>

namespace velk::widgets::test {

namespace {

using win::DialogTemplate;

// Builds dialogs from templates in memory, sends them keys and clicks, and checks focus, button
// states, results and owner windows. Modeless dialogs are driven directly from the test body. A
// modal run blocks its caller, so its keys and checks are first queued with Drive, and the idle
// handler then runs one step each time the modal loop waits; with the queue empty the run is
// cancelled. RecordingDialog notes commands and validations on the way, and the ids here tie the
// shared navigation template to the checks.
enum Id : int { EditId = 100, RadioA = 101, RadioB = 102, RadioC = 103, CheckId = 104, DisabledId = 105, ApplyId = 106 };

// An edit, a radio group, a check box, a disabled button and OK/Cancel/Apply, in tab order.
DialogTemplate NavigationTemplate()
{
    DialogTemplate page;
    page.caption = "Navigation";
    page.width = 200;
    page.height = 120;
    // Positions and sizes are dialog units, not pixels; the units test maps this same rectangle
    // back as 10, 10, 90, 22.
    page.Add(win::EditText(EditId, 10, 10, 80, 12));
    page.Add(win::GroupBox("Kind", -1, 10, 26, 80, 50));
    // WS_GROUP opens a group that lasts until the next control with it, here the check box, so the
    // arrow keys circle through A, B and C.
    page.Add(win::AutoRadioButton("A", RadioA, 15, 36, 60, 10, WS_GROUP | WS_TABSTOP));
    page.Add(win::AutoRadioButton("B", RadioB, 15, 48, 60, 10));
    page.Add(win::AutoRadioButton("C", RadioC, 15, 60, 60, 10));
    page.Add(win::AutoCheckBox("Check", CheckId, 100, 10, 60, 10, WS_GROUP | WS_TABSTOP));
    // A tab stop that is disabled, to show that Tab passes over it.
    page.Add(win::PushButton("Off", DisabledId, 100, 30, 50, 14, WS_TABSTOP | WS_DISABLED));
    page.Add(win::DefPushButton("OK", IDOK, 30, 100, 50, 14));
    page.Add(win::PushButton("Cancel", IDCANCEL, 85, 100, 50, 14));
    page.Add(win::PushButton("Apply", ApplyId, 140, 100, 50, 14));
    return page;
}

// A CDialog that records its handlers and is driven, while modal, by a queue of steps that the
// idle handler runs one at a time.
class RecordingDialog : public CDialog {
public:
    using CDialog::CDialog;
    BOOL OnInitDialog() override
    {
        initialised = true;
        // Tab enters the radio group at its checked button, so in this dialog it lands on B; the
        // plain dialogs made from the same template start with none checked and land on A.
        CheckRadioButton(RadioA, RadioC, RadioB);
        return CDialog::OnInitDialog();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commandIds.push_back(LOWORD(wParam));
        // Apply is answered here, so the dialog stays open; the other ids go on to the base class,
        // which ends the dialog for OK and Cancel.
        if (LOWORD(wParam) == ApplyId)
            return TRUE;
        return CDialog::OnCommand(wParam, lParam);
    }
    BOOL UpdateData(BOOL saveAndValidate) override
    {
        // The base is not called. TRUE means saving from the controls, so loading them is not
        // counted, and a FALSE reply keeps OK from closing the dialog.
        if (saveAndValidate)
            ++validations;
        return refuseValidation ? FALSE : TRUE;
    }
    bool initialised = false;
    bool refuseValidation = false;
    int validations = 0;
    std::vector<int> commandIds;
};

class DialogTest : public ControlsTest {
protected:
    // Runs the steps in order while a modal loop waits; then says there is nothing more.
    void Drive(std::deque<std::function<void()>> steps)
    {
        // Kept in the fixture, because the steps run after this function has returned.
        pending = std::move(steps);
        screen.SetIdleHandler([this] {
            if (pending.empty())
                return false;
            // Taken out of the queue before it runs, so that a step which brings the idle handler
            // round again meets the next step, not itself.
            auto step = std::move(pending.front());
            pending.pop_front();
            step();
            return true;
        });
    }
    static int FocusId() { return GetDlgCtrlID(GetFocus()); }
    std::deque<std::function<void()>> pending;
};

TEST_F(DialogTest, DialogUnitsComeFromTheFontAndPlaceTheControls)
{
    HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    SIZE units = win::DialogBaseUnitsOf(font);
    DeleteObject(font);
    EXPECT_GE(units.cx, 5);
    EXPECT_LE(units.cx, 7);
    EXPECT_GE(units.cy, 12);
    EXPECT_LE(units.cy, 14);

    // Rounded to the nearest, halves away from zero.
    struct Case {
        int units, base, pixelsX, pixelsY;
    };
    // Across, a unit is a quarter of the base, down an eighth: 3 at 6 gives 4.5 and 2.25, so 5 and
    // 2; -3 gives -4.5, so -5.
    for (const Case& c : { Case { 1, 6, 2, 1 }, Case { 3, 6, 5, 2 }, Case { 4, 6, 6, 3 }, Case { 250, 6, 375, 188 },
             Case { -3, 6, -5, -2 }, Case { 110, 13, 358, 179 } }) {
        EXPECT_EQ(win::DialogUnitsToPixelsX(c.units, c.base), c.pixelsX) << c.units << " at " << c.base;
        EXPECT_EQ(win::DialogUnitsToPixelsY(c.units, c.base), c.pixelsY) << c.units << " at " << c.base;
    }

    DialogTemplate page = NavigationTemplate();
    page.style |= WS_VISIBLE;
    HWND dialog = CreateDialogIndirectParam(nullptr, &page, parent, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    RECT client;
    GetClientRect(dialog, &client);
    // The template size is that of the client area, so the frame around it does not enter the
    // comparison.
    RECT expected { 0, 0, 200, 120 };
    MapDialogRect(dialog, &expected);
    EXPECT_EQ(client.right, expected.right);
    EXPECT_EQ(client.bottom, expected.bottom);
    RECT edit;
    GetWindowRect(GetDlgItem(dialog, EditId), &edit);
    POINT origin { 0, 0 };
    ClientToScreen(dialog, &origin);
    // Left and top plus the template's size: 10 + 80 and 10 + 12.
    RECT editUnits { 10, 10, 90, 22 };
    MapDialogRect(dialog, &editUnits);
    EXPECT_EQ(edit.left - origin.x, editUnits.left);
    EXPECT_EQ(edit.top - origin.y, editUnits.top);
    EXPECT_EQ(edit.right - origin.x, editUnits.right);
    EXPECT_EQ(edit.bottom - origin.y, editUnits.bottom);
    // The controls share the font that the units were measured from, or texts would not fit their
    // boxes.
    EXPECT_EQ(SendMessage(GetDlgItem(dialog, EditId), WM_GETFONT, 0, 0), SendMessage(dialog, WM_GETFONT, 0, 0));
}

TEST_F(DialogTest, TabAndArrowKeysMoveOverTabStopsAndInsideGroups)
{
    DialogTemplate page = NavigationTemplate();
    page.style |= WS_VISIBLE;
    HWND dialog = CreateDialogIndirectParam(nullptr, &page, parent, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    screen.Pump();
    EXPECT_EQ(FocusId(), EditId) << "the first tab stop starts with the focus";

    std::vector<int> forward;
    // Five tab stops are live besides the edit, so the sixth Tab wraps round to it. No radio
    // button is checked yet, so the group is entered at A.
    for (int i = 0; i < 6; ++i) {
        Key(VK_TAB);
        forward.push_back(FocusId());
    }
    EXPECT_EQ(forward, (std::vector<int> { RadioA, CheckId, IDOK, IDCANCEL, ApplyId, EditId })) << "the disabled button is skipped";
    ShiftKey(VK_TAB);
    EXPECT_EQ(FocusId(), ApplyId);

    // Into the radio group, then along it: the arrows click automatic radio buttons.
    SetFocus(GetDlgItem(dialog, EditId));
    Key(VK_TAB);
    ASSERT_EQ(FocusId(), RadioA);
    Key(VK_DOWN);
    EXPECT_EQ(FocusId(), RadioB);
    EXPECT_EQ(IsDlgButtonChecked(dialog, RadioB), BST_CHECKED);
    Key(VK_DOWN);
    Key(VK_DOWN); // wraps inside the group
    EXPECT_EQ(FocusId(), RadioA);
    Key(VK_UP);
    EXPECT_EQ(FocusId(), RadioC);
    EXPECT_EQ(IsDlgButtonChecked(dialog, RadioC), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, RadioA), BST_UNCHECKED);
    // Tabbing back into the group lands on its checked button.
    Key(VK_TAB);
    ShiftKey(VK_TAB);
    EXPECT_EQ(FocusId(), RadioC);
}

TEST_F(DialogTest, EnterClicksTheFocusedPushButtonOrTheDefaultOneAndTheLookFollows)
{
    DialogTemplate page = NavigationTemplate();
    page.style |= WS_VISIBLE;
    HWND dialog = CreateDialogIndirectParam(nullptr, &page, parent, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    HWND ok = GetDlgItem(dialog, IDOK);
    HWND apply = GetDlgItem(dialog, ApplyId);
    // The low style bits hold the button's type as one number, so they are masked and compared as
    // a whole, not tested bit by bit.
    auto looksDefault = [](HWND button) { return (GetWindowLong(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; };
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    // With TRUE as lParam, wParam is the handle of the control that gets the focus.
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(apply), TRUE);
    EXPECT_TRUE(looksDefault(apply));
    EXPECT_FALSE(looksDefault(ok));
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, EditId)), TRUE);
    EXPECT_TRUE(looksDefault(ok)) << "the default button takes the look back";
    EXPECT_FALSE(looksDefault(apply));
}

TEST_F(DialogTest, ModalDialogRunsWithItsOwnerDisabledAndEndsWithEnterEscapeOrClose)
{
    struct Case {
        const char* name;
        std::vector<int> keys;
        INT_PTR result;
    };
    // The focus starts in the edit and B is checked, so four Tabs pass B, the check box and OK to
    // reach Cancel; a fifth reaches Apply, whose command leaves the dialog open for Escape.
    const Case cases[] = {
        { "Enter in the edit: the default button", { VK_RETURN }, IDOK },
        { "Escape", { VK_ESCAPE }, IDCANCEL },
        { "Tab to Cancel and Enter", { VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_RETURN }, IDCANCEL },
        { "Tab to Apply, space, then Escape", { VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_SPACE, VK_ESCAPE }, IDCANCEL },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDialog dialog(NavigationTemplate(), CWnd::FromHandle(parent));
        bool ownerDisabled = false;
        std::deque<std::function<void()>> steps;
        // Looked at from inside the run, as the owner is enabled again once DoModal returns.
        steps.emplace_back([&] { ownerDisabled = !IsWindowEnabled(parent); });
        for (int key : c.keys)
            steps.emplace_back([this, key] { Key(key); });
        Drive(std::move(steps));
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_TRUE(dialog.initialised);
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(IsWindowEnabled(parent));
        EXPECT_EQ(dialog.m_hWnd, nullptr) << "the window is gone after DoModal";
        if (std::string(c.name).find("Apply") != std::string::npos) {
            EXPECT_NE(std::find(dialog.commandIds.begin(), dialog.commandIds.end(), ApplyId), dialog.commandIds.end());
        }
    }
}

TEST_F(DialogTest, OkIsRefusedWhileValidationFailsAndAnEndlessWaitCancels)
{
    RecordingDialog dialog(NavigationTemplate(), CWnd::FromHandle(parent));
    dialog.refuseValidation = true;
    // The first Enter is refused, the middle step lifts the refusal while the dialog is still
    // open, and the second Enter succeeds: two validations.
    Drive({ [this] { Key(VK_RETURN); }, [&] { dialog.refuseValidation = false; }, [this] { Key(VK_RETURN); } });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.validations, 2);

    RecordingDialog idle(NavigationTemplate(), CWnd::FromHandle(parent));
    // The handler says at once that nothing more will come.
    Drive({});
    EXPECT_EQ(idle.DoModal(), IDCANCEL) << "a headless run without more input cancels";
}

std::vector<int> frameCommands;

INT_PTR FrameProcedure(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND)
        frameCommands.push_back(LOWORD(wParam));
    // FALSE leaves a message to the default handling, so OK and Cancel are noted but do not end
    // the frame, and Escape can follow Enter. TRUE for WM_INITDIALOG lets the dialog manager set
    // the first focus.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(DialogTest, KeysTravelThroughAPageInsideAFrame)
{
    DialogTemplate frame;
    frame.style |= WS_VISIBLE;
    frame.width = 200;
    frame.height = 120;
    frame.Add(win::DefPushButton("OK", IDOK, 90, 100, 50, 14));
    frame.Add(win::PushButton("Cancel", IDCANCEL, 145, 100, 50, 14));
    DialogTemplate page;
    // DS_CONTROL makes the child dialog part of its parent's navigation: Tab passes from its last
    // control to the frame's buttons and back.
    page.style = WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT;
    page.width = 190;
    page.height = 90;
    page.Add(win::EditText(EditId, 5, 5, 80, 12));
    page.Add(win::AutoCheckBox("Check", CheckId, 5, 25, 60, 10));
    frameCommands.clear();
    HWND frameWindow = CreateDialogIndirectParam(nullptr, &frame, parent, FrameProcedure, 0);
    ASSERT_NE(frameWindow, nullptr);
    HWND pageWindow = CreateDialogIndirectParam(nullptr, &page, frameWindow, nullptr, 0);
    ASSERT_NE(pageWindow, nullptr);
    EXPECT_EQ(GetParent(pageWindow), frameWindow);
    screen.Pump();

    SetFocus(GetDlgItem(pageWindow, EditId));
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(pageWindow, CheckId));
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(frameWindow, IDOK)) << "out of the page to the frame's buttons";
    ShiftKey(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(pageWindow, CheckId)) << "and back into the page";
    SetFocus(GetDlgItem(pageWindow, EditId));
    // The page has no button for either key, so the commands go to the frame's OK and Cancel.
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    EXPECT_EQ(frameCommands, (std::vector<int> { IDOK, IDCANCEL })) << "Enter and Escape reach the frame";
}

TEST_F(DialogTest, ModelessCDialogNavigatesWhilePumpedAndHidesWhenEnded)
{
    DialogTemplate page = NavigationTemplate();
    page.style |= WS_VISIBLE;
    RecordingDialog dialog(page);
    ASSERT_TRUE(dialog.Create(CWnd::FromHandle(parent)));
    EXPECT_TRUE(dialog.initialised);
    EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));
    EXPECT_TRUE(IsWindowEnabled(parent)) << "a modeless dialog leaves its owner enabled";
    EXPECT_EQ(dialog.IsDlgButtonChecked(RadioB), BST_CHECKED) << "OnInitDialog ran";
    Key(VK_TAB);
    EXPECT_EQ(FocusId(), RadioB) << "the pump offers keys to the dialog; Tab lands on the checked radio button";
    Key(VK_ESCAPE);
    EXPECT_FALSE(IsWindowVisible(dialog.m_hWnd));
    EXPECT_TRUE(IsWindow(dialog.m_hWnd)) << "its owner destroys it";
    // Kept in a variable, since m_hWnd no longer holds the handle after DestroyWindow.
    HWND window = dialog.m_hWnd;
    dialog.DestroyWindow();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(DialogTest, DialogItemFunctions)
{
    DialogTemplate page = NavigationTemplate();
    HWND dialog = CreateDialogIndirectParam(nullptr, &page, parent, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    struct IntCase {
        const char* text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    };
    // Spaces around a number are accepted, a trailing letter or an empty text is not. The limits
    // are those of 32 bits: 4294967295 is the largest unsigned value and one more fails,
    // 2147483648 is one too many for signed, and -2147483648 still fits as 0x80000000.
    for (const IntCase& c : { IntCase { " 42 ", TRUE, TRUE, 42 }, IntCase { "-5", TRUE, TRUE, static_cast<UINT>(-5) },
             IntCase { "-5", FALSE, FALSE, 0 }, IntCase { "12a", TRUE, FALSE, 0 }, IntCase { "", TRUE, FALSE, 0 },
             IntCase { "4294967295", FALSE, TRUE, 4294967295u }, IntCase { "4294967296", FALSE, FALSE, 0 },
             IntCase { "2147483648", TRUE, FALSE, 0 }, IntCase { "-2147483648", TRUE, TRUE, 0x80000000u } }) {
        SetDlgItemText(dialog, EditId, c.text);
        // Starts as neither TRUE nor FALSE, so a call that leaves it unset is caught.
        BOOL translated = -1;
        EXPECT_EQ(GetDlgItemInt(dialog, EditId, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    SetDlgItemInt(dialog, EditId, static_cast<UINT>(-17), TRUE);
    char buffer[16];
    EXPECT_EQ(GetDlgItemText(dialog, EditId, buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "-17");
    // For an id that does not exist the count is 0 and the buffer is emptied, so the old "-17"
    // does not stay behind.
    EXPECT_EQ(GetDlgItemText(dialog, 999, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");

    CheckRadioButton(dialog, RadioA, RadioC, RadioC);
    EXPECT_EQ(IsDlgButtonChecked(dialog, RadioC), BST_CHECKED);
    CheckRadioButton(dialog, RadioA, RadioC, RadioA);
    EXPECT_EQ(IsDlgButtonChecked(dialog, RadioA), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, RadioC), BST_UNCHECKED);
    CheckDlgButton(dialog, CheckId, BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessage(dialog, CheckId, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(CWnd::FromHandle(dialog)->GetCheckedRadioButton(RadioA, RadioC), RadioA);
    EXPECT_EQ(SendDlgItemMessage(dialog, 999, BM_GETCHECK, 0, 0), 0);
}

TEST_F(DialogTest, ATemplateNamingAnUnknownClassMakesNoDialog)
{
    DialogTemplate page = NavigationTemplate();
    // It follows the valid controls, so the failure may come with the dialog half built.
    page.Add(win::Control("", 300, "NoSuchClass", WS_TABSTOP, 0, 0, 10, 10));
    std::size_t before = 0;
    // Counts the top-level windows; a half-built dialog left behind would make the second count
    // larger.
    for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top != nullptr; top = GetWindow(top, GW_HWNDNEXT))
        ++before;
    EXPECT_EQ(CreateDialogIndirectParam(nullptr, &page, parent, nullptr, 0), nullptr);
    // A modal call reports failure as -1, since 0 could be a dialog's own result.
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &page, parent, nullptr, 0), -1);
    std::size_t after = 0;
    for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top != nullptr; top = GetWindow(top, GW_HWNDNEXT))
        ++after;
    EXPECT_EQ(after, before);
}

TEST_F(DialogTest, MessageBoxDialogAnswersWithItsButtons)
{
    struct Case {
        UINT style;
        std::vector<int> keys;
        int answer;
    };
    // With Yes and No there is no Cancel, so Escape does nothing and the box stays for Right and
    // Enter. A lone OK is what Escape answers. X is no button's letter and is passed over before
    // I.
    const Case cases[] = {
        { MB_OK | MB_ICONINFORMATION, { VK_ESCAPE }, IDOK },
        { MB_YESNO | MB_ICONQUESTION, { VK_ESCAPE, VK_RIGHT, VK_RETURN }, IDNO },
        { MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2, { VK_RETURN }, IDNO },
        { MB_RETRYCANCEL | MB_ICONERROR, { VK_ESCAPE }, IDCANCEL },
        { MB_OKCANCEL, { VK_TAB, VK_SPACE }, IDCANCEL },
        // A button's underlined letter presses it.
        { MB_YESNOCANCEL | MB_ICONQUESTION, { 'N' }, IDNO },
        { MB_YESNO, { 'Y' }, IDYES },
        { MB_ABORTRETRYIGNORE, { 'X', 'I' }, IDIGNORE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        std::deque<std::function<void()>> steps;
        for (int key : c.keys)
            steps.emplace_back([this, key] { Key(key); });
        Drive(std::move(steps));
        EXPECT_EQ(ShowDialogMessageBox(win::MessageBoxRecord { parent, "Caption", "Some text", c.style }), c.answer);
        EXPECT_TRUE(IsWindowEnabled(parent));
    }
}

// Disabling the owner takes its focus away; when the modal window ends, the control that had
// the focus has it again, whichever way the window was answered, so typing goes on there.
TEST_F(DialogTest, TheOwnersFocusComesBackWhenAModalWindowEnds)
{
    HWND field = Child("Edit", WS_TABSTOP | WS_BORDER, 10, 10, 80, 20, "", 1);
    // The active window is looked up when the step runs; when the step is made, the message box
    // does not exist yet.
    auto clickButton = [this](int id) {
        return [this, id] { Click(GetDlgItem(GetActiveWindow(), id), 5, 5); };
    };
    struct Case {
        const char* name;
        std::function<void()> answer;
        std::function<INT_PTR()> run;
        INT_PTR result;
    };
    // The last case names the edit itself as owner, a child window, and the focus must return all
    // the same.
    const Case cases[] = {
        { "a dialog, Escape", [this] { Key(VK_ESCAPE); },
          [this] { return RecordingDialog(NavigationTemplate(), CWnd::FromHandle(parent)).DoModal(); }, IDCANCEL },
        { "a message box, Escape", [this] { Key(VK_ESCAPE); },
          [this] { return INT_PTR(ShowDialogMessageBox(win::MessageBoxRecord { parent, "Caption", "Save?", MB_YESNOCANCEL })); },
          IDCANCEL },
        { "a message box, a click on No", clickButton(IDNO),
          [field] { return INT_PTR(ShowDialogMessageBox(win::MessageBoxRecord { field, "Caption", "Save?", MB_YESNOCANCEL })); },
          IDNO },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFocus(field);
        Drive({ c.answer });
        EXPECT_EQ(c.run(), c.result);
        EXPECT_EQ(GetFocus(), field);
    }
}

// A tip shown when a modal window opens goes: it would stay over the dialog until it timed out.
TEST_F(DialogTest, ATipShownGoesWhenAModalWindowOpens)
{
    HWND tool = Child("Static", SS_NOTIFY, 10, 10, 80, 20, "tool", 5);
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(CWnd::FromHandle(parent), TTS_ALWAYSTIP));
    ASSERT_TRUE(tips.AddTool(CWnd::FromHandle(tool), "Tip text"));
    // Moves the pointer and relays the matching mouse move, as a tip is timed from relayed
    // messages, then lets 600 pass for it to appear. A failed ASSERT_TRUE in here leaves the
    // lambda alone, not the test.
    auto showTip = [&] {
        screen.MoveMouse(Screen(tool, 5, 5));
        MSG relayed {};
        relayed.hwnd = tool;
        relayed.message = WM_MOUSEMOVE;
        relayed.lParam = MAKELPARAM(5, 5);
        tips.RelayEvent(&relayed);
        screen.AdvanceTime(600);
        ASSERT_TRUE(IsWindowVisible(tips.m_hWnd));
    };
    // Starts as true, so a step that never ran would fail the check; it is set again before the
    // second run.
    bool shownUnderModal = true;
    auto look = [&] { shownUnderModal = IsWindowVisible(tips.m_hWnd) != FALSE; };
    showTip();
    Drive({ look, [this] { Key(VK_ESCAPE); } });
    EXPECT_EQ(ShowDialogMessageBox(win::MessageBoxRecord { parent, "Caption", "Save?", MB_YESNOCANCEL }), IDCANCEL);
    EXPECT_FALSE(shownUnderModal) << "a message box";
    showTip();
    shownUnderModal = true;
    Drive({ look, [this] { Key(VK_ESCAPE); } });
    EXPECT_EQ(RecordingDialog(NavigationTemplate(), CWnd::FromHandle(parent)).DoModal(), IDCANCEL);
    EXPECT_FALSE(shownUnderModal) << "a dialog";
    tips.DestroyWindow();
}

// The tip window of the list and button controls derives from the frame window.
class TipFrame : public CFrameWnd {
public:
    static constexpr UINT Layout = 0x69A;
    int OnCreate(CREATESTRUCT* create) override
    {
        created = true;
        return CFrameWnd::OnCreate(create);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Handled here and not passed on, so each Layout message counts once; other messages take
        // the base class's way.
        if (message == Layout) {
            ++layouts;
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    // In MFC the frame class deletes itself at this point. The base is not called, as the test's
    // TipFrame is a local variable and deleting it would be an error.
    void PostNcDestroy() override { destroyed = true; }
    bool created = false;
    bool destroyed = false;
    int layouts = 0;
};

TEST_F(DialogTest, FrameWindowsAndSubclassedWindowsRouteMessagesThroughTheirObjects)
{
    TipFrame tip;
    ASSERT_TRUE(tip.CreateEx(0, CWnd::RegisterWndClass(0), "", WS_POPUP, 100, 200, 0, 0, nullptr, nullptr));
    EXPECT_TRUE(tip.created) << "the object sees WM_CREATE";
    EXPECT_EQ(CWnd::FromHandlePermanent(tip.m_hWnd), &tip);
    tip.PostMessage(TipFrame::Layout);
    screen.Pump();
    EXPECT_EQ(tip.layouts, 1);
    // Saved because DestroyWindow sets m_hWnd to null, and the map is then asked about the old
    // handle.
    HWND handle = tip.m_hWnd;
    tip.DestroyWindow();
    EXPECT_TRUE(tip.destroyed);
    EXPECT_EQ(tip.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);

    class CountingButton : public CButton {
    public:
        void OnLButtonUp(UINT flags, CPoint point) override
        {
            // Passed on after counting, as the base's work is what toggles the box.
            ++ups;
            CButton::OnLButtonUp(flags, point);
        }
        int ups = 0;
    };
    HWND box = Child("Button", BS_AUTOCHECKBOX, 10, 10, 100, 20, "Box", 77);
    CountingButton wrapper;
    // From here the window's messages go to the object first and to the original class after it.
    ASSERT_TRUE(wrapper.SubclassWindow(box));
    Click(box);
    EXPECT_EQ(wrapper.ups, 1);
    EXPECT_EQ(wrapper.GetCheck(), BST_CHECKED) << "the class still does its work";
    EXPECT_EQ(CodesOf(77), std::vector<WORD> { BN_CLICKED });
    EXPECT_EQ(wrapper.UnsubclassWindow(), box);
    // The second click still toggles the box, back to unchecked, but no longer reaches the object.
    Click(box);
    EXPECT_EQ(wrapper.ups, 1);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

// One dialog with every kind of control, driven headless and kept as a screenshot.
TEST_F(DialogTest, EveryControlKindInOneModalDialog)
{
    DialogTemplate page = AllControlsTemplate();
    RecordingDialog dialog(page, CWnd::FromHandle(parent));
    gfx::Surface shot;
    Drive({
        [&] {
            // Read inside the step, because the window does not exist until DoModal has created
            // it.
            HWND window = dialog.m_hWnd;
            SendDlgItemMessage(window, 209, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("First"));
            SendDlgItemMessage(window, 209, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Second"));
            SendDlgItemMessage(window, 210, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Both"));
            SendDlgItemMessage(window, 210, CB_SETCURSEL, 0, 0);
            SetDlgItemText(window, 200, "Velk");
        },
        [this] { Key(VK_TAB); },  // to the radio group
        [this] { Key(VK_DOWN); }, // checks "Date"
        [this] { Key(VK_TAB); },  // to "Allow Prompt"
        [this] { Key(VK_SPACE); },
        [this] { Key(VK_TAB); },  // past the disabled box and the labels to the list
        [this] { Key(VK_DOWN); }, // the list selects its first item
        [&] { shot = screen.Screenshot(dialog.m_hWnd); },
        [&] {
            // Checked while the dialog is still open, since the controls are gone once Enter ends
            // the run.
            EXPECT_EQ(dialog.IsDlgButtonChecked(202), BST_CHECKED);
            EXPECT_EQ(dialog.IsDlgButtonChecked(204), BST_CHECKED);
            EXPECT_EQ(dialog.IsDlgButtonChecked(205), BST_UNCHECKED);
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), 209);
            EXPECT_EQ(dialog.GetDlgItemText(200), "Velk");
        },
        [this] { Key(VK_RETURN); },
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Fatal, so that a missing picture is not read from in the next line.
    ASSERT_GT(shot.Width(), 300);
    // The mask drops the top byte, leaving the three colour bytes; the pixel lies in the middle, 5
    // above the bottom edge.
    EXPECT_EQ(shot.At(shot.Width() / 2, shot.Height() - 5) & 0xFFFFFF, 0xC0C0C0u) << "the dialog face is button grey";
    const std::string path = std::string(VELK_WIDGETS_SHOT_DIR) + "/all-controls-dialog.png";
    EXPECT_TRUE(gfx::SavePng(shot, path).HasValue()) << path;
}

} // namespace

} // namespace velk::widgets::test
