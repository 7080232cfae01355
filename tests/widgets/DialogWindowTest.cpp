// Dialogs and message boxes in a real desktop window (an X server: Xvfb in the tests). The keys
// go in as the desktop's own events, so the whole path from the desktop to the dialog manager is
// what is tested; a timer ends a dialog that the keys failed to end, so a fault cannot hang.

#include "platform/backend/SdlBackend.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/ImageIO.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/win/Dialog.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "tests/widgets/AllControls.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

namespace velk::widgets::test {
namespace {

constexpr UINT_PTR Watchdog = 9;
constexpr INT_PTR TimedOut = 99;

LRESULT OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == Watchdog) {
        KillTimer(window, Watchdog);
        if (HWND active = GetActiveWindow(); active != nullptr && active != window)
            EndDialog(active, TimedOut);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PushKeys(std::initializer_list<SDL_Keycode> keys)
{
    for (SDL_Keycode key : keys) {
        SDL_Event event {};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        SDL_PushEvent(&event);
    }
}

class Recording : public CDialog {
public:
    using CDialog::CDialog;
    BOOL OnInitDialog() override
    {
        SendDlgItemMessage(209, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("First"));
        SetDlgItemText(200, "Velk");
        return CDialog::OnInitDialog();
    }
    void OnOK() override
    {
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); // paint what the keys changed
        backend->Present();
        shown = backend->PresentedPixels();
        dateChecked = IsDlgButtonChecked(202) == BST_CHECKED;
        CDialog::OnOK();
    }
    backend::SdlBackend* backend = nullptr;
    gfx::Surface shown;
    bool dateChecked = false;
};

TEST(DialogWindow, ModalDialogAndMessageBoxTakeTheDesktopsKeys)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display: this test runs under xvfb-run, and Xvfb is not installed";
    std::string error;
    std::unique_ptr<backend::SdlBackend> screen = backend::SdlBackend::Open(SIZE { 640, 480 }, &error);
    ASSERT_NE(screen, nullptr) << error;
    RegisterSystemClasses();
    WNDCLASS windowClass {};
    windowClass.lpszClassName = "VelkDialogWindowOwner";
    windowClass.lpfnWndProc = OwnerProcedure;
    windowClass.hbrBackground = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(COLOR_APPWORKSPACE + 1));
    ASSERT_NE(RegisterClass(&windowClass), 0);
    HWND owner = CreateWindowEx(0, "VelkDialogWindowOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
        nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    screen->AdvanceTime(50);

    // Tab into the radio group, Down to "Date", Enter for OK.
    SetTimer(owner, Watchdog, 5000, nullptr);
    Recording dialog(AllControlsTemplate(), CWnd::FromHandle(owner));
    dialog.backend = screen.get();
    PushKeys({ SDLK_TAB, SDLK_DOWN, SDLK_RETURN });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.dateChecked);
    ASSERT_EQ(dialog.shown.Width(), 640);
    EXPECT_EQ(gfx::ColorFromPixel(dialog.shown.At(320, 240)), RGB(192, 192, 192)) << "the dialog is on the desktop";
    EXPECT_TRUE(gfx::SavePng(dialog.shown, std::string(VELK_WIDGETS_SHOT_DIR) + "/all-controls-window.png").HasValue());
    EXPECT_TRUE(IsWindowEnabled(owner));

    // A message box is a dialog of its own: Right to "No", Enter.
    SetTimer(owner, Watchdog, 5000, nullptr);
    PushKeys({ SDLK_RIGHT, SDLK_RETURN });
    EXPECT_EQ(MessageBox(owner, "Keep the changes?", "VelkCombo Error", MB_YESNO | MB_ICONWARNING), IDNO);
    ASSERT_EQ(screen->MessageBoxes().size(), 1u);
    EXPECT_EQ(screen->MessageBoxes()[0].answer, IDNO);
    EXPECT_TRUE(IsWindowEnabled(owner));
    KillTimer(owner, Watchdog);

    DestroyWindow(owner);
    UnregisterClass("VelkDialogWindowOwner", nullptr);
}

} // namespace
} // namespace velk::widgets::test
