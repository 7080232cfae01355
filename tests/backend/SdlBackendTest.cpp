// The window backend in a real desktop window (an X server: Xvfb in the tests). Input goes in as
// the desktop's own events, so the translation into window messages is what is tested.

#include "platform/backend/Headless.h"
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
#include <functional>
#include <cstring>

namespace velk::backend {
namespace {

// Characters received by TestProcedure, shared by two tests. The first expects it to start out
// empty; the chord test clears it before each run.
std::string typed;
int timerTicks = 0;
// The colour TestProcedure paints with. A click turns it from blue to red, so a later look at the
// pixels shows whether the click arrived and led to a repaint.
COLORREF fill = RGB(0, 0, 255);

// Records what arrives in the variables above, so the tests can check the messages that the
// backend made from desktop events.
LRESULT TestProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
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
        fill = RGB(255, 0, 0);
        // No erase is needed, as WM_PAINT fills the whole client area.
        InvalidateRect(window, nullptr, FALSE);
        // The text and Enter that the test queues after the click are meant for this window, so it
        // takes the focus here.
        SetFocus(window);
        return 0;
    case WM_CHAR:
        // The character comes as a single Windows-1252 byte, so the cast loses nothing.
        typed += static_cast<char>(wParam);
        return 0;
    case WM_TIMER:
        timerTicks++;
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// Turns a surface pixel into a COLORREF, so that it can be compared with RGB values.
COLORREF PixelAt(const gfx::Surface& surface, int x, int y) { return gfx::ColorFromPixel(surface.At(x, y)); }

TEST(SdlBackend, ShowsWindowsTakesClicksAndTextAndRunsRealTimers)
{
    // SDL needs an X display to open a real window; without one the test is skipped rather than
    // failed.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display: this test runs under xvfb-run, and Xvfb is not installed";
    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Open(SIZE { 320, 240 }, &error);
    ASSERT_NE(backend, nullptr) << error;

    WNDCLASS windowClass {};
    windowClass.lpszClassName = "VelkSdlTest";
    windowClass.lpfnWndProc = TestProcedure;
    ASSERT_NE(RegisterClass(&windowClass), 0);
    // The window covers x 20 to 119 and y 20 to 99. Its border is one pixel wide, so the client
    // area runs from (21, 21) to (118, 98); the pixel checks below rest on these numbers.
    HWND window = CreateWindowEx(0, "VelkSdlTest", "", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 20, 100, 80, nullptr, nullptr,
        nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Gives the window time to paint and the backend time to present before the pixels are read.
    backend->AdvanceTime(50);
    gfx::Surface shown = backend->PresentedPixels();
    ASSERT_EQ(shown.Width(), 320);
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
    // SDL_Event is a union, so it is cleared before it becomes another kind of event; otherwise
    // bytes of the mouse motion would remain in the button fields.
    event = SDL_Event {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = id;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.x = 60;
    event.button.y = 60;
    SDL_PushEvent(&event);
    // The release reuses the button and position of the press; only the type and state differ.
    event.type = SDL_MOUSEBUTTONUP;
    event.button.state = SDL_RELEASED;
    SDL_PushEvent(&event);
    event = SDL_Event {};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = id;
    // SDL delivers text in UTF-8: the two bytes C3 A9 are one letter, which must arrive as the
    // single character E9.
    std::strcpy(event.text.text, "h\xC3\xA9");
    SDL_PushEvent(&event);
    event = SDL_Event {};
    event.type = SDL_KEYDOWN;
    event.key.windowID = id;
    event.key.state = SDL_PRESSED;
    // Enter comes as a key and not as text, so the backend itself has to make the carriage return
    // expected below.
    event.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);

    // At 20 milliseconds a tick, about 7 fit into the 150 waited for. The test asks for only 3, so
    // a slow machine does not fail it.
    SetTimer(window, 1, 20, nullptr);
    DWORD start = GetTickCount();
    backend->AdvanceTime(150);
    EXPECT_GE(GetTickCount() - start, 150u) << "the real clock";
    EXPECT_GE(timerTicks, 3);
    EXPECT_EQ(typed, "h\xE9\r") << "text events and the Enter key, in Windows-1252";
    shown = backend->PresentedPixels();
    EXPECT_EQ(PixelAt(shown, 60, 60), RGB(255, 0, 0)) << "the click repainted the window";
    // The last client pixel at the bottom right, just inside the border: the repaint covered the
    // whole area.
    EXPECT_EQ(PixelAt(shown, 118, 98), RGB(255, 0, 0));

    ASSERT_TRUE(OpenClipboard(window));
    EmptyClipboard();
    // Four characters are copied into five zeroed bytes, so the fifth ends the string.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 5);
    std::memcpy(GlobalLock(block), "Gr\xFC\xDF", 4);
    GlobalUnlock(block);
    // On success the clipboard owns the block, so it is not freed here.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    char* desktop = SDL_GetClipboardText();
    // Each Windows-1252 byte becomes two in UTF-8: FC turns into C3 BC and DF into C3 9F.
    EXPECT_STREQ(desktop, "Gr\xC3\xBC\xC3\x9F") << "our text reached the desktop clipboard as UTF-8";
    // SDL returns a copy that the caller has to free.
    SDL_free(desktop);

    // Text another program puts on the desktop clipboard is ours to paste, in Windows-1252.
    SDL_SetClipboardText("\xC3\x9C" "ber \xE2\x82\xAC" "5");
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE pasted = GetClipboardData(CF_TEXT);
    ASSERT_NE(pasted, nullptr);
    // The euro sign goes from three UTF-8 bytes to the single byte 80. The literals are split
    // because "b", "e" and "5" are hexadecimal digits and would otherwise be read as part of the
    // escape before them.
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(pasted)), "\xDC" "ber \x80" "5");
    // Only unlocked, not freed: the clipboard still owns the block.
    GlobalUnlock(pasted);
    CloseClipboard();

    // A message box in a window is a modal box the user answers: Right moves to No, Enter chooses.
    for (SDL_Keycode key : { SDLK_RIGHT, SDLK_RETURN }) {
        // The keys are queued before the call because MessageBox returns only when it is answered;
        // its own message loop then takes them in this order.
        event = SDL_Event {};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        SDL_PushEvent(&event);
    }
    EXPECT_EQ(MessageBox(window, "Keep the changes?", "VelkList Error", MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(backend->MessageBoxes().size(), 1u);
    EXPECT_EQ(backend->MessageBoxes()[0].box.caption, "VelkList Error");
    EXPECT_EQ(backend->MessageBoxes()[0].answer, IDNO);
    EXPECT_TRUE(IsWindowEnabled(window)) << "the owner is enabled again";
    EXPECT_EQ(GetActiveWindow(), window);

    // The window goes first, as a class cannot be unregistered while a window of it exists.
    DestroyWindow(window);
    UnregisterClass("VelkSdlTest", nullptr);
}

// Desktop mode: each top-level window is a desktop window of its own.
struct Seen {
    int closes = 0;
    int wheelDelta = 0;
    // In screen coordinates, as the wheel message carries them.
    POINT wheelAt {};
    // In client coordinates; -1, -1 stands for no click so far.
    POINT clickAt { -1, -1 };
    HWND clicked = nullptr;
};
// Written by DesktopProcedure and set back to its defaults in SetUp, so counts do not carry over
// from one test to the next.
Seen seen;

LRESULT DesktopProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        // WS_CAPTION is made of two bits, one of them WS_BORDER. Comparing with the full mask
        // keeps a popup that has only a border from counting as captioned, so forms are blue and
        // popups green.
        HBRUSH brush = CreateSolidBrush((GetWindowLong(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION ? RGB(0, 0, 255) : RGB(0, 255, 0));
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_CLOSE:
        seen.closes++;
        // DefWindowProc would destroy the window here, and the test goes on using it.
        return 0; // kept open: what a close does is the window's business
    case WM_MOUSEWHEEL:
        // The high word is signed: two notches towards the user are -240, which would read as
        // 65296 without the cast.
        seen.wheelDelta += static_cast<short>(HIWORD(wParam));
        seen.wheelAt = POINT { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
        return 0;
    case WM_LBUTTONDOWN:
        seen.clicked = window;
        seen.clickAt = POINT { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// Queues a window event as the desktop would send it. For a move data1 and data2 are the new x and
// y, for a size change the width and height, both in desktop pixels.
void PushWindowEvent(SDL_Window* window, Uint8 what, int data1 = 0, int data2 = 0)
{
    SDL_Event event {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window);
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    SDL_PushEvent(&event);
}

// Queues a motion to the place, then a press and a release there. The coordinates are desktop
// pixels within the given window, so callers multiply by the scale.
void PushClick(SDL_Window* window, int x, int y)
{
    SDL_Event event {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(window);
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
    event = SDL_Event {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = SDL_GetWindowID(window);
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
    event.type = SDL_MOUSEBUTTONUP;
    event.button.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

// Fixture for desktop mode, run once for each scale. A test stores its windows in `form` and
// `popup`, and TearDown destroys them even when an assertion ended the test early.
class DesktopMode : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display: this test runs under xvfb-run, and Xvfb is not installed";
        seen = Seen {};
        std::string error;
        backend = SdlBackend::OpenDesktop(&error, GetParam());
        ASSERT_NE(backend, nullptr) << error;
        WNDCLASS windowClass {};
        windowClass.lpszClassName = "VelkDesktopTest";
        windowClass.lpfnWndProc = DesktopProcedure;
        ASSERT_NE(RegisterClass(&windowClass), 0);
    }
    void TearDown() override
    {
        // The popup goes before the form that owns it, because destroying an owner destroys its
        // owned windows too and would leave a stale handle. The class follows once its windows are
        // gone, and the backend comes last.
        for (HWND window : { popup, form })
            if (window != nullptr)
                DestroyWindow(window);
        UnregisterClass("VelkDesktopTest", nullptr);
        backend.reset();
    }
    // Desktop pixels for each pixel of the windows' own coordinates.
    int Scale() const { return GetParam(); }

    std::unique_ptr<SdlBackend> backend;
    HWND form = nullptr;
    HWND popup = nullptr;
};

TEST_P(DesktopMode, CaptionedWindowsAndPopupsAreDesktopWindowsOfTheirOwn)
{
    const int scale = Scale();
    SDL_Rect display {};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    EXPECT_EQ(backend->ScreenSize().cx, display.w / scale) << "the screen is the desktop's, in unscaled pixels";
    form = CreateWindowEx(0, "VelkDesktopTest", "Caf\xE9 orders", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 200, 150, nullptr,
        nullptr, nullptr, nullptr);
    ASSERT_NE(form, nullptr);
    // A popup that reaches past the form's bottom edge, as a dropped list does.
    popup = CreateWindowEx(WS_EX_TOPMOST, "VelkDesktopTest", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 60, 150, 80, 100, form, nullptr,
        nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    backend->AdvanceTime(50);

    SDL_Window* formWindow = backend->DesktopWindowOf(form);
    SDL_Window* popupWindow = backend->DesktopWindowOf(popup);
    ASSERT_NE(formWindow, nullptr);
    ASSERT_NE(popupWindow, nullptr);
    EXPECT_NE(formWindow, popupWindow);
    EXPECT_STREQ(SDL_GetWindowTitle(formWindow), "Caf\xC3\xA9 orders") << "the caption, in UTF-8";

    // The form's desktop window holds its client area; the desktop draws the frame.
    RECT client;
    GetClientRect(form, &client);
    POINT clientOrigin { 0, 0 };
    // Gives the client area's place on the screen, past the frame; the desktop window is expected
    // to start there and not at the form's own 30, 40.
    ClientToScreen(form, &clientOrigin);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(formWindow, &width, &height);
    EXPECT_EQ(width, client.right * scale);
    EXPECT_EQ(height, client.bottom * scale);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(formWindow, &x, &y);
    EXPECT_EQ(x, clientOrigin.x * scale);
    EXPECT_EQ(y, clientOrigin.y * scale);
    EXPECT_FALSE(SDL_GetWindowFlags(formWindow) & SDL_WINDOW_BORDERLESS);
    gfx::Surface shown = backend->PresentedPixels(form);
    ASSERT_EQ(shown.Width(), client.right * scale);
    EXPECT_EQ(PixelAt(shown, 0, 0), RGB(0, 0, 255)) << "no drawn caption or border";
    // Both opposite corners are blue, so the client area fills the surface with no frame on any
    // side.
    EXPECT_EQ(PixelAt(shown, shown.Width() - 1, shown.Height() - 1), RGB(0, 0, 255));

    // The popup is undecorated, at its own place, whole (border included).
    EXPECT_TRUE(SDL_GetWindowFlags(popupWindow) & SDL_WINDOW_BORDERLESS);
    SDL_GetWindowPosition(popupWindow, &x, &y);
    EXPECT_EQ(x, 60 * scale);
    EXPECT_EQ(y, 150 * scale);
    shown = backend->PresentedPixels(popup);
    ASSERT_EQ(shown.Width(), 80 * scale);
    ASSERT_EQ(shown.Height(), 100 * scale);
    EXPECT_EQ(PixelAt(shown, 0, 0), RGB(0, 0, 0)) << "the border";
    // Row 90 of the popup lies at y 240 on the screen, below the form's bottom edge at 190. It can
    // only show because the popup has a desktop window of its own.
    EXPECT_EQ(PixelAt(shown, 10 * scale, 90 * scale), RGB(0, 255, 0));

    // A click in the popup's desktop window reaches the popup at the same place.
    PushClick(popupWindow, 10 * scale + scale - 1, 20 * scale);
    backend->AdvanceTime(30);
    EXPECT_EQ(seen.clicked, popup);
    // At scale 2 the click is at x 21 and y 40. Division by 2 gives 10 and 20, the odd pixel being
    // rounded down, and the one-pixel border leaves 9 and 19.
    EXPECT_EQ(seen.clickAt.x, 9) << "client coordinates, inside the border";
    EXPECT_EQ(seen.clickAt.y, 19);

    // Moving the popup moves its desktop window; hiding it takes the desktop window away.
    SetWindowPos(popup, nullptr, 70, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    backend->AdvanceTime(30);
    // The desktop window is asked for again instead of using the earlier pointer, so the check
    // holds for whichever one now shows the popup.
    SDL_GetWindowPosition(backend->DesktopWindowOf(popup), &x, &y);
    EXPECT_EQ(x, 70 * scale);
    EXPECT_EQ(y, 160 * scale);
    ShowWindow(popup, SW_HIDE);
    backend->AdvanceTime(30);
    EXPECT_EQ(backend->DesktopWindowOf(popup), nullptr);

    // The caption follows the window's text.
    SetWindowText(form, "Renamed");
    backend->AdvanceTime(30);
    EXPECT_STREQ(SDL_GetWindowTitle(formWindow), "Renamed");
}

TEST_P(DesktopMode, TheDesktopClosesMovesAndResizesTheWindow)
{
    const int scale = Scale();
    form = CreateWindowEx(0, "VelkDesktopTest", "Form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, nullptr, nullptr, nullptr,
        nullptr);
    ASSERT_NE(form, nullptr);
    backend->AdvanceTime(30);
    SDL_Window* formWindow = backend->DesktopWindowOf(form);
    ASSERT_NE(formWindow, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(formWindow) & SDL_WINDOW_RESIZABLE) << "a thick frame";

    // The close box sends the window its close message; a disabled window's does nothing.
    PushWindowEvent(formWindow, SDL_WINDOWEVENT_CLOSE);
    backend->AdvanceTime(30);
    EXPECT_EQ(seen.closes, 1);
    EXPECT_TRUE(IsWindow(form));
    // A form is disabled in this way while a modal box is open, and the close box must not get
    // past that; the count stays at 1.
    EnableWindow(form, FALSE);
    PushWindowEvent(formWindow, SDL_WINDOWEVENT_CLOSE);
    backend->AdvanceTime(30);
    EXPECT_EQ(seen.closes, 1);
    // Needed for the rest of the test, whose input goes to this window.
    EnableWindow(form, TRUE);

    // Alt+F4 sends it too, whichever of the window's windows has the focus.
    HWND child = CreateWindowEx(0, "VelkDesktopTest", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, form, nullptr, nullptr, nullptr);
    SetActiveWindow(form);
    SetFocus(child);
    ASSERT_EQ(GetFocus(), child);
    // Alt goes down before F4, and the keys are released in the reverse order, as a user does it.
    for (SDL_Keycode key : { SDLK_LALT, SDLK_F4 }) {
        SDL_Event event {};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = KMOD_LALT;
        SDL_PushEvent(&event);
    }
    backend->AdvanceTime(30); // the key state moves as each event comes; the desktop spaces them out
    for (SDL_Keycode key : { SDLK_F4, SDLK_LALT }) {
        SDL_Event event {};
        event.type = SDL_KEYUP;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }
    backend->AdvanceTime(30);
    EXPECT_EQ(seen.closes, 2);

    // The desktop moved the window: it follows, so that clicks land where they are shown.
    RECT before;
    GetWindowRect(form, &before);
    // SDL positions refer to the client area and GetWindowRect to the whole window, so both are
    // noted: the first to say where to move, the second to measure the shift.
    POINT clientBefore { 0, 0 };
    ClientToScreen(form, &clientBefore);
    // (The window is moved as the desktop would; SDL reports only the moves it did not make.)
    SDL_SetWindowPosition(formWindow, (clientBefore.x + 100) * scale, (clientBefore.y + 50) * scale);
    PushWindowEvent(formWindow, SDL_WINDOWEVENT_MOVED, (clientBefore.x + 100) * scale, (clientBefore.y + 50) * scale);
    backend->AdvanceTime(100);
    RECT after;
    GetWindowRect(form, &after);
    // At scale 2 the desktop moved the window by 200 and 100 of its own pixels, which is 100 and
    // 50 here.
    EXPECT_EQ(after.left, before.left + 100);
    EXPECT_EQ(after.top, before.top + 50);
    PushClick(formWindow, 3 * scale, 4 * scale);
    backend->AdvanceTime(30);
    EXPECT_EQ(seen.clicked, form);
    // The form's desktop window has no border inside it, so unlike in the popup nothing is taken
    // off: 3 * scale comes back as 3.
    EXPECT_EQ(seen.clickAt.x, 3);
    EXPECT_EQ(seen.clickAt.y, 4);

    // ... and resized it: the client area takes the new size.
    SDL_SetWindowSize(formWindow, 300 * scale, 220 * scale);
    PushWindowEvent(formWindow, SDL_WINDOWEVENT_SIZE_CHANGED, 300 * scale, 220 * scale);
    backend->AdvanceTime(100);
    RECT client;
    GetClientRect(form, &client);
    // The new size is that of the client area: at scale 2, 600 by 440 desktop pixels give 300 by
    // 220.
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 220);

    // The wheel: the classic 120 a notch, at the pointer's place on the screen.
    SetFocus(form);
    POINT expected { 3, 4 };
    ClientToScreen(form, &expected);
    SetCursorPos(expected.x, expected.y); // the desktop's pointer goes there too
    // The desktop reports pointer moves of its own (windows moved under the pointer) a little
    // later; the wheel comes once the pointer is where it was sent.
    for (int wait = 0; wait < 50; ++wait) {
        // Waits at most 50 times 20 milliseconds, one second, and stops as soon as both SDL's
        // pointer, in desktop pixels, and the backend's, in unscaled ones, are at the target.
        backend->AdvanceTime(20);
        int x = 0;
        int y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        POINT cursor {};
        GetCursorPos(&cursor);
        if (x == expected.x * scale && y == expected.y * scale && cursor.x == expected.x && cursor.y == expected.y)
            break;
    }
    SDL_Event wheel {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = SDL_GetWindowID(formWindow);
    wheel.wheel.y = -2;
    SDL_PushEvent(&wheel);
    backend->AdvanceTime(30);
    EXPECT_EQ(seen.wheelDelta, -240);
    // The wheel message carries screen coordinates, so it is compared with the converted point and
    // not with 3, 4.
    EXPECT_EQ(seen.wheelAt.x, expected.x);
    EXPECT_EQ(seen.wheelAt.y, expected.y);
}

// Scale 2 is there because a forgotten multiplication or division by the scale does not show at 1.
INSTANTIATE_TEST_SUITE_P(Scales, DesktopMode, ::testing::Values(1, 2));

// Ctrl+letter chords and Esc reach the focus window as the same characters from the desktop's
// key events as from the headless backend's injected keys, so headless scenarios see what users
// type.
TEST(SdlBackend, ChordsMakeTheCharactersTheHeadlessBackendMakes)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display: this test runs under xvfb-run, and Xvfb is not installed";
    // One key press in both forms: the virtual key for the headless backend and the SDL key for
    // the desktop's events.
    struct Chord {
        bool control;
        int virtualKey;
        SDL_Keycode key;
    };
    const Chord chords[] = {{true, 'A', SDLK_a}, {true, 'B', SDLK_b}, {true, 'Z', SDLK_z}, {false, VK_ESCAPE, SDLK_ESCAPE},
        {true, VK_OEM_4, SDLK_LEFTBRACKET}};
    // Runs `press` against a fresh, focused window and returns what was typed into it. Both
    // backends go through these same steps, so a difference in the results comes from how they
    // handle the keys.
    const auto typedInto = [](Backend& backend, const std::function<void()>& press) {
        WNDCLASS windowClass {};
        windowClass.lpszClassName = "VelkChordTest";
        windowClass.lpfnWndProc = TestProcedure;
        RegisterClass(&windowClass);
        HWND window = CreateWindowEx(0, "VelkChordTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
            nullptr);
        SetFocus(window);
        typed.clear();
        press();
        // The queued keys must be handled before the window is destroyed, or their characters
        // would be lost.
        backend.AdvanceTime(50);
        DestroyWindow(window);
        UnregisterClass("VelkChordTest", nullptr);
        return typed;
    };

    std::string headless;
    {
        // The inner block ends this backend before the desktop one is opened.
        HeadlessBackend backend;
        headless = typedInto(backend, [&] {
            for (const Chord& chord : chords) {
                if (chord.control)
                    backend.KeyDown(VK_CONTROL);
                backend.PressKey(chord.virtualKey);
                if (chord.control)
                    backend.KeyUp(VK_CONTROL);
            }
        });
    }
    // A control character is the key's ASCII code less 64: A gives 1, Z gives 1A and the left
    // bracket 1B, the same as Esc. Spelling the result out also catches the case where both
    // backends are wrong alike.
    EXPECT_EQ(headless, "\x01\x02\x1A\x1B\x1B");

    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Open(SIZE {120, 90}, &error);
    ASSERT_NE(backend, nullptr) << error;
    // Queues one key event; the pressed or released state follows from the event type, so the two
    // cannot disagree.
    const auto push = [](Uint32 type, SDL_Keycode key, Uint16 modifiers) {
        SDL_Event event {};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    };
    const std::string desktop = typedInto(*backend, [&] {
        for (const Chord& chord : chords) {
            // The modifiers go into the letter's own events as well, besides the separate press of
            // Ctrl, as a real keyboard reports them. When Ctrl is released they are already empty.
            const Uint16 modifiers = chord.control ? KMOD_LCTRL : KMOD_NONE;
            if (chord.control)
                push(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL);
            push(SDL_KEYDOWN, chord.key, modifiers);
            push(SDL_KEYUP, chord.key, modifiers);
            if (chord.control)
                push(SDL_KEYUP, SDLK_LCTRL, KMOD_NONE);
        }
    });
    EXPECT_EQ(desktop, headless);
}

} // namespace
} // namespace velk::backend
