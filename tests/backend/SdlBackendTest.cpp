// The window backend in a real desktop window (an X server: Xvfb in the tests). Input goes in as
// the desktop's own events, so the translation into window messages is what is tested.

#include "platform/backend/SdlBackend.h"
#include "platform/gfx/DC.h"
#include "platform/win/Clipboard.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace velk::backend {
namespace {

// The window procedure is a plain function without access to the test's locals, so it leaves its
// results in these variables for the test to read.
std::string typed;
int timerTicks = 0;
COLORREF fill = RGB(0, 0, 255);

LRESULT TestProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint also clears the update region; without it the window would go on receiving
        // WM_PAINT.
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // The click only changes the colour and invalidates the window. The new colour reaches the
        // screen with the next WM_PAINT, which reads fill again.
        fill = RGB(255, 0, 0);
        InvalidateRect(window, nullptr, FALSE);
        // Keyboard input goes to the window with the focus, so the text and Enter events queued
        // after the click depend on this.
        SetFocus(window);
        return 0;
    case WM_CHAR:
        // Each WM_CHAR carries one Windows-1252 code, so the narrowing to char keeps it whole.
        typed += static_cast<char>(wParam);
        return 0;
    case WM_TIMER:
        timerTicks++;
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

COLORREF PixelAt(const gfx::Surface& surface, int x, int y) { return gfx::ColorFromPixel(surface.At(x, y)); }

TEST(SdlBackend, ShowsWindowsTakesClicksAndTextAndRunsRealTimers)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display: this test runs under xvfb-run, and Xvfb is not installed";
    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Open(SIZE { 320, 240 }, &error);
    ASSERT_NE(backend, nullptr) << error;

    WNDCLASS windowClass {};
    windowClass.lpszClassName = "VelkSdlTest";
    windowClass.lpfnWndProc = TestProcedure;
    ASSERT_NE(RegisterClass(&windowClass), 0);
    HWND window = CreateWindowEx(0, "VelkSdlTest", "", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 20, 100, 80, nullptr, nullptr,
        nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The window paints only when its messages are handled, so the backend gets some time before
    // the pixels are read.
    backend->AdvanceTime(50);
    gfx::Surface shown = backend->PresentedPixels();
    ASSERT_EQ(shown.Width(), 320);
    // The window covers x 20 to 119 and y 20 to 99. Point 60,60 is therefore inside it, 20,20 is
    // its corner on the border and 5,5 lies outside.
    EXPECT_EQ(PixelAt(shown, 60, 60), RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(shown, 20, 20), RGB(0, 0, 0)) << "the border";
    EXPECT_EQ(PixelAt(shown, 5, 5), RGB(0, 128, 128)) << "the desktop";

    Uint32 id = 0; // the backend has one desktop window; events need not name it
    SDL_Event event {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = id;
    event.motion.x = 60;
    event.motion.y = 60;
    SDL_PushEvent(&event);
    // SDL_Event is a union, so it is cleared before another kind of event is filled in; values
    // left from the motion would otherwise be read as button fields. The button release below
    // keeps the position of the press on purpose.
    event = SDL_Event {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = id;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.x = 60;
    event.button.y = 60;
    SDL_PushEvent(&event);
    event.type = SDL_MOUSEBUTTONUP;
    event.button.state = SDL_RELEASED;
    SDL_PushEvent(&event);
    event = SDL_Event {};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = id;
    std::strcpy(event.text.text, "h\xC3\xA9");
    SDL_PushEvent(&event);
    event = SDL_Event {};
    event.type = SDL_KEYDOWN;
    event.key.windowID = id;
    event.key.state = SDL_PRESSED;
    // Enter produces no text event in SDL, so the "\r" expected below has to come from the
    // translation of this key press.
    event.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);

    // At 20 ms the timer could tick about seven times in the 150 ms that follow. Only three ticks
    // are required, which leaves room for a slow machine.
    SetTimer(window, 1, 20, nullptr);
    DWORD start = GetTickCount();
    backend->AdvanceTime(150);
    EXPECT_GE(GetTickCount() - start, 150u) << "the real clock";
    EXPECT_GE(timerTicks, 3);
    EXPECT_EQ(typed, "h\xE9\r") << "text events and the Enter key, in Windows-1252";
    shown = backend->PresentedPixels();
    EXPECT_EQ(PixelAt(shown, 60, 60), RGB(255, 0, 0)) << "the click repainted the window";
    // With a border one pixel wide, 118,98 is the last client pixel before the corner at 119,99,
    // so the repaint has to reach the far end of the client area.
    EXPECT_EQ(PixelAt(shown, 118, 98), RGB(255, 0, 0));

    ASSERT_TRUE(OpenClipboard(window));
    EmptyClipboard();
    // Four characters and a zero: CF_TEXT has to end in a null, and GMEM_ZEROINIT supplies it
    // because the copy below fills only the first four bytes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 5);
    std::memcpy(GlobalLock(block), "Gr\xFC\xDF", 4);
    GlobalUnlock(block);
    // From here on the clipboard owns the block, so the test does not free it.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    char* desktop = SDL_GetClipboardText();
    EXPECT_STREQ(desktop, "Gr\xC3\xBC\xC3\x9F") << "our text reached the desktop clipboard as UTF-8";
    // SDL allocated this string, so it has to be released with SDL's own function.
    SDL_free(desktop);

    // Text another program puts on the desktop clipboard is ours to paste, in Windows-1252.
    SDL_SetClipboardText("\xC3\x9C" "ber \xE2\x82\xAC" "5");
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE pasted = GetClipboardData(CF_TEXT);
    ASSERT_NE(pasted, nullptr);
    // The literal is split because "b" and "e" are hex digits and would be read as part of the
    // escape before them. The pasted block still belongs to the clipboard and is only unlocked.
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(pasted)), "\xDC" "ber \x80" "5");
    GlobalUnlock(pasted);
    CloseClipboard();

    // A message box in a window is a modal box the user answers: Right moves to No, Enter chooses.
    for (SDL_Keycode key : { SDLK_RIGHT, SDLK_RETURN }) {
        // The keys are queued before the box is opened, because MessageBox does not return until
        // it has been answered.
        event = SDL_Event {};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        SDL_PushEvent(&event);
    }
    // Yes is the first button and the default, so IDNO shows that the Right key moved the choice
    // before Enter took it.
    EXPECT_EQ(MessageBox(window, "Keep the changes?", "VelkList Error", MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(backend->MessageBoxes().size(), 1u);
    EXPECT_EQ(backend->MessageBoxes()[0].box.caption, "VelkList Error");
    EXPECT_EQ(backend->MessageBoxes()[0].answer, IDNO);
    EXPECT_TRUE(IsWindowEnabled(window)) << "the owner is enabled again";
    EXPECT_EQ(GetActiveWindow(), window);

    // The window goes first, since a class cannot be unregistered while a window of it exists.
    DestroyWindow(window);
    UnregisterClass("VelkSdlTest", nullptr);
}

} // namespace
} // namespace velk::backend
