// The window backend, through SDL2: the real clock, the desktop's mouse, keyboard and text input
// turned into the window system's input, and the desktop clipboard shared with ours.

#include "platform/backend/SdlBackend.h"

#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace velk::backend {

namespace {

// Returns 0 for a key without a mapping, and Translate then injects nothing for it. The ranges
// work because both sides number these keys consecutively: SDLK_d is 3 after SDLK_a, giving 'D',
// the virtual key of that letter whatever the Shift state.
int KeyOf(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    // SDL numbers keypad 0 after keypad 9, so it cannot join this range and is handled in the
    // switch.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return VK_NUMPAD1 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_END:
        return VK_END;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_SEMICOLON:
        return VK_OEM_1;
    case SDLK_EQUALS:
        return VK_OEM_PLUS;
    case SDLK_COMMA:
        return VK_OEM_COMMA;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_PERIOD:
        return VK_OEM_PERIOD;
    case SDLK_SLASH:
        return VK_OEM_2;
    case SDLK_BACKQUOTE:
        return VK_OEM_3;
    case SDLK_LEFTBRACKET:
        return VK_OEM_4;
    case SDLK_BACKSLASH:
        return VK_OEM_5;
    case SDLK_RIGHTBRACKET:
        return VK_OEM_6;
    case SDLK_QUOTE:
        return VK_OEM_7;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    default:
        return 0;
    }
}

// Tells apart keys that KeyOf maps to the same virtual key: keypad Enter from Return, and right
// Control or Alt from the left one.
bool IsExtended(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LEFT:
    case SDLK_RIGHT:
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_HOME:
    case SDLK_END:
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
    case SDLK_INSERT:
    case SDLK_DELETE:
    case SDLK_RCTRL:
    case SDLK_RALT:
    case SDLK_KP_ENTER:
    case SDLK_KP_DIVIDE:
        return true;
    default:
        return false;
    }
}

// Keys whose character the desktop sends as a text event (when neither Control nor Alt is held).
bool MakesText(SDL_Keycode key, Uint16 modifiers)
{
    if (modifiers & (KMOD_CTRL | KMOD_ALT))
        return false;
    // Return, Tab and Backspace lie below SDLK_SPACE, so their characters still come from the key
    // message.
    return key >= SDLK_SPACE && key < 127;
}

win::MouseButton ButtonOf(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_RIGHT:
        return win::MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
        return win::MouseButton::Middle;
    default:
        return win::MouseButton::Left;
    }
}

void ReportUnmapped(int unmapped, const char* where)
{
    if (unmapped > 0)
        std::cerr << "velk: " << unmapped << " character(s) of " << where
                  << " have no Windows-1252 code and were left out\n";
}

// True from the creation of the window until the destructor closes it. Open refuses a second
// backend meanwhile, because the destructor's SDL_Quit shuts down SDL for the whole process.
bool sdlOpen = false;

// Floor division, so that a point left of or above a window maps to a negative coordinate.
int Unscale(int value, int scale) { return value >= 0 ? value / scale : -((-value + scale - 1) / scale); }

bool Framed(HWND window) { return (static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & WS_CAPTION) == WS_CAPTION; }

// The part of a top-level window that its desktop window shows, on the screen: the client area of
// a window with a caption (the desktop draws the frame), the whole window otherwise.
RECT ShownArea(HWND window)
{
    RECT area {};
    GetWindowRect(window, &area);
    if (!Framed(window))
        return area;
    POINT offset = win::ClientOffset(window);
    RECT client {};
    GetClientRect(window, &client);
    return RECT { area.left + offset.x, area.top + offset.y, area.left + offset.x + client.right, area.top + offset.y + client.bottom };
}

} // namespace

std::optional<std::string> Windows1252FromUtf8(const std::string& text, int* unmapped)
{
    return velk::Windows1252FromUtf8(text, Unmapped::LeaveOut, unmapped);
}

bool SdlBackend::StartVideo(std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    if (sdlOpen)
        return fail("a desktop window is open already");
    // Without a display SDL would probe its other drivers first, and some of them print their
    // complaints straight to stderr.
    const char* x11Display = std::getenv("DISPLAY");
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    if ((!x11Display || !*x11Display) && (!waylandDisplay || !*waylandDisplay))
        return fail("no desktop display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    // Closing the last desktop window is the window system's business (the window gets WM_CLOSE);
    // only a signal makes SDL ask the program to quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // With only an X display named, SDL is asked for X alone: its error then says why X failed
    // instead of what the drivers tried after it found.
    if (x11Display && *x11Display && (!waylandDisplay || !*waylandDisplay))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return fail(std::string("cannot start SDL video: ") + SDL_GetError());
    // Without a desktop SDL falls back to drivers that show nothing (or take over the console);
    // a window backend there would be a headless run that nobody can drive.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string driverName = driver ? driver : "";
    if (driverName != "x11" && driverName != "wayland") {
        SDL_Quit();
        return fail("no desktop display (SDL video driver \"" + driverName + "\")");
    }
    sdlOpen = true;
    return true;
}

std::unique_ptr<SdlBackend> SdlBackend::Open(SIZE screen, std::string* error, int scale)
{
    auto fail = [&](const std::string& why) -> std::unique_ptr<SdlBackend> {
        if (error != nullptr)
            *error = why;
        return nullptr;
    };
    scale = std::clamp(scale, 1, MaximumScale);
    if (!StartVideo(error))
        return nullptr;
    std::unique_ptr<SdlBackend> backend(new SdlBackend(screen, scale));
    backend->window = SDL_CreateWindow("velk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen.cx * scale, screen.cy * scale,
        SDL_WINDOW_SHOWN);
    if (backend->window == nullptr) {
        std::string why = std::string("cannot open a desktop window: ") + SDL_GetError();
        backend.reset();
        return fail(why);
    }
    backend->renderer = SDL_CreateRenderer(backend->window, -1, SDL_RENDERER_SOFTWARE);
    if (backend->renderer == nullptr)
        return fail(std::string("cannot draw into the desktop window: ") + SDL_GetError());
    SDL_RenderSetLogicalSize(backend->renderer, screen.cx, screen.cy);
    backend->texture = SDL_CreateTexture(backend->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screen.cx, screen.cy);
    if (backend->texture == nullptr)
        return fail(std::string("cannot make the screen texture: ") + SDL_GetError());
    SDL_StartTextInput();
    win::SetDriver(backend.get());
    return backend;
}

std::unique_ptr<SdlBackend> SdlBackend::OpenDesktop(std::string* error, int scale)
{
    scale = std::clamp(scale, 1, MaximumScale);
    if (!StartVideo(error))
        return nullptr;
    SDL_Rect bounds { 0, 0, DefaultScreen.cx * scale, DefaultScreen.cy * scale };
    SDL_GetDisplayBounds(0, &bounds);
    std::unique_ptr<SdlBackend> backend(new SdlBackend(SIZE { std::max(16, bounds.w / scale), std::max(16, bounds.h / scale) }, scale));
    backend->desktop = true;
    SDL_StartTextInput();
    win::SetDriver(backend.get());
    return backend;
}

SdlBackend::~SdlBackend()
{
    if (shownCursor != nullptr)
        SDL_FreeCursor(shownCursor);
    if (texture != nullptr)
        SDL_DestroyTexture(texture);
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    if (window != nullptr)
        SDL_DestroyWindow(window);
    while (!shown.empty())
        ForgetShown(shown.size() - 1);
    if (sdlOpen) {
        SDL_Quit();
        sdlOpen = false;
    }
}

DWORD SdlBackend::Now() { return SDL_GetTicks(); }

void SdlBackend::Present()
{
    if (win::ScreenGeneration() == presentedGeneration)
        return;
    presentedGeneration = win::ScreenGeneration();
    if (desktop) {
        PresentDesktop();
        return;
    }
    win::ComposeScreen(frame);
    if (frame.Width() != screen.cx || frame.Height() != screen.cy)
        return;
    SDL_UpdateTexture(texture, nullptr, frame.Pixels().data(), screen.cx * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

void SdlBackend::ForgetShown(std::size_t index)
{
    SDL_DestroyWindow(shown[index].desktopWindow);
    shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(index));
    // A popup takes the desktop's keyboard focus when it shows and leaves none when it goes:
    // the active window gets it again.
    keyboardWindow = nullptr;
}

const SdlBackend::Shown* SdlBackend::ShownById(std::uint32_t windowId) const
{
    for (const Shown& entry : shown)
        if (entry.id == windowId)
            return &entry;
    return nullptr;
}

SDL_Window* SdlBackend::DesktopWindowOf(HWND target) const
{
    for (const Shown& entry : shown)
        if (entry.window == target)
            return entry.desktopWindow;
    return nullptr;
}

void SdlBackend::PresentDesktop()
{
    std::vector<HWND> tops; // topmost first
    for (HWND top = GetTopWindow(nullptr); top != nullptr; top = GetWindow(top, GW_HWNDNEXT))
        if (IsWindowVisible(top))
            tops.push_back(top);
    for (std::size_t index = shown.size(); index-- > 0;)
        if (std::find(tops.begin(), tops.end(), shown[index].window) == tops.end())
            ForgetShown(index);
    // Bottom first, so that a window made now lands above the ones below it.
    for (auto top = tops.rbegin(); top != tops.rend(); ++top) {
        HWND handle = *top;
        bool framed = Framed(handle);
        RECT area = ShownArea(handle);
        int width = std::max(1, static_cast<int>(area.right - area.left));
        int height = std::max(1, static_cast<int>(area.bottom - area.top));
        std::string title = Utf8FromWindows1252(win::WindowText(handle));
        auto entry = std::find_if(shown.begin(), shown.end(), [&](const Shown& item) { return item.window == handle; });
        if (entry == shown.end()) {
            auto style = static_cast<DWORD>(GetWindowLong(handle, GWL_STYLE));
            auto exStyle = static_cast<DWORD>(GetWindowLong(handle, GWL_EXSTYLE));
            Uint32 flags = SDL_WINDOW_SHOWN;
            if (framed && (style & WS_THICKFRAME))
                flags |= SDL_WINDOW_RESIZABLE;
            if (!framed)
                flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR
                       | ((exStyle & WS_EX_TOPMOST) ? SDL_WINDOW_TOOLTIP : SDL_WINDOW_POPUP_MENU);
            // A dialog or a message box is a dialog of its owner's desktop window, which the
            // window system has disabled while it is up: the desktop keeps it above its owner
            // and gives it a dialog's frame (no minimise or maximise box).
            HWND owner = framed ? GetWindow(handle, GW_OWNER) : nullptr;
            SDL_Window* ownerWindow = owner != nullptr ? DesktopWindowOf(GetAncestor(owner, GA_ROOT)) : nullptr;
            if (ownerWindow != nullptr)
                SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
            SDL_Window* made = SDL_CreateWindow(title.c_str(), area.left * scale, area.top * scale, width * scale, height * scale, flags);
            // Its surface can make the window anew (an accelerated framebuffer), which drops
            // what was set on the window before: it is taken first.
            if (made != nullptr)
                SDL_GetWindowSurface(made);
            if (ownerWindow != nullptr)
                SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "");
            if (made == nullptr) {
                std::cerr << "velk: cannot open a desktop window for \"" << title << "\": " << SDL_GetError() << '\n';
                continue;
            }
            if (ownerWindow != nullptr)
                SDL_SetWindowModalFor(made, ownerWindow);
            if (framed)
                SDL_RaiseWindow(made);
            shown.push_back(Shown { handle, made, SDL_GetWindowID(made), area, title });
            entry = shown.end() - 1;
        } else {
            if (area.left != entry->area.left || area.top != entry->area.top)
                SDL_SetWindowPosition(entry->desktopWindow, area.left * scale, area.top * scale);
            if (area.right - area.left != entry->area.right - entry->area.left || area.bottom - area.top != entry->area.bottom - entry->area.top)
                SDL_SetWindowSize(entry->desktopWindow, width * scale, height * scale);
            entry->area = area;
            if (title != entry->title) {
                SDL_SetWindowTitle(entry->desktopWindow, title.c_str());
                entry->title = title;
            }
        }
        SDL_Surface* target = SDL_GetWindowSurface(entry->desktopWindow);
        if (target == nullptr)
            continue;
        gfx::Surface picture = win::ComposeWindow(handle);
        POINT offset = framed ? win::ClientOffset(handle) : POINT { 0, 0 };
        if (picture.Width() < offset.x + width || picture.Height() < offset.y + height)
            continue;
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(picture.Row(offset.y) + offset.x, width, height, 32,
            picture.Width() * 4, SDL_PIXELFORMAT_ARGB8888);
        if (source == nullptr)
            continue;
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_Rect destination { 0, 0, width * scale, height * scale };
        if (scale == 1)
            SDL_BlitSurface(source, nullptr, target, &destination);
        else
            SDL_BlitScaled(source, nullptr, target, &destination);
        SDL_FreeSurface(source);
        SDL_UpdateWindowSurface(entry->desktopWindow);
    }
    // The desktop's keyboard focus follows the window system's active window, so that keys go
    // on arriving when a dialog or a popup closes (without a window manager nobody else gives
    // the focus back) and a new dialog gets them at once.
    HWND active = GetActiveWindow();
    if (active != keyboardWindow) {
        keyboardWindow = active;
        if (SDL_Window* target = active && Framed(active) ? DesktopWindowOf(active) : nullptr)
            SDL_SetWindowInputFocus(target);
    }
}

// A click on a window that a modal dialog or message box has disabled brings that modal window
// back: a window manager may have minimised it or put it behind, and nothing else would answer
// it to give the owner back.
void SdlBackend::BringModalForward(std::uint32_t windowId)
{
    const Shown* clicked = ShownById(windowId);
    HWND active = GetActiveWindow();
    if (clicked == nullptr || !IsWindow(clicked->window) || IsWindowEnabled(clicked->window) || active == nullptr
        || active == clicked->window)
        return;
    if (SDL_Window* modal = DesktopWindowOf(active)) {
        SDL_RestoreWindow(modal);
        SDL_RaiseWindow(modal);
    }
}

POINT SdlBackend::ScreenPoint(std::uint32_t windowId, int x, int y) const
{
    if (!desktop)
        return POINT { x, y };
    const Shown* entry = ShownById(windowId);
    if (entry == nullptr || !IsWindow(entry->window)) {
        // An event of a desktop window that has gone since (a release over a dropped list that
        // the press closed): where the pointer is on the desktop.
        int globalX = 0;
        int globalY = 0;
        SDL_GetGlobalMouseState(&globalX, &globalY);
        return POINT { Unscale(globalX, scale), Unscale(globalY, scale) };
    }
    RECT area = ShownArea(entry->window);
    return POINT { area.left + Unscale(x, scale), area.top + Unscale(y, scale) };
}

void SdlBackend::WindowEvent(const SDL_Event& event)
{
    const Uint8 what = event.window.event;
    if (what == SDL_WINDOWEVENT_EXPOSED) {
        presentedGeneration = 0;
        return;
    }
    if (!desktop) {
        // The one window that shows the whole screen: closing it asks each framed top-level
        // window on it to close, as each one's own close box would (windows a modal dialog
        // has disabled, and the dialog itself, are left alone).
        if (what == SDL_WINDOWEVENT_CLOSE)
            for (HWND top = GetTopWindow(nullptr); top != nullptr; top = GetWindow(top, GW_HWNDNEXT))
                if (IsWindowVisible(top) && IsWindowEnabled(top) && Framed(top) && GetWindow(top, GW_OWNER) == nullptr)
                    PostMessage(top, WM_CLOSE, 0, 0);
        return;
    }
    const Shown* entry = ShownById(event.window.windowID);
    if (entry == nullptr || !IsWindow(entry->window))
        return;
    HWND handle = entry->window;
    switch (what) {
    case SDL_WINDOWEVENT_CLOSE:
        // The close box of a window that a modal dialog has disabled does nothing.
        if (IsWindowEnabled(handle))
            PostMessage(handle, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_MOVED: {
        // The desktop moved the window: the window system's window follows.
        POINT to { Unscale(event.window.data1, scale), Unscale(event.window.data2, scale) };
        RECT area = ShownArea(handle);
        if (to.x == area.left && to.y == area.top)
            break;
        RECT outer {};
        GetWindowRect(handle, &outer);
        SetWindowPos(handle, nullptr, outer.left + (to.x - area.left), outer.top + (to.y - area.top), 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        auto moved = std::find_if(shown.begin(), shown.end(), [&](const Shown& item) { return item.window == handle; });
        moved->area = ShownArea(handle);
        break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int width = std::max(1, event.window.data1 / scale);
        int height = std::max(1, event.window.data2 / scale);
        RECT area = ShownArea(handle);
        if (width != area.right - area.left || height != area.bottom - area.top) {
            RECT outer {};
            GetWindowRect(handle, &outer);
            int frameWidth = (outer.right - outer.left) - (area.right - area.left);
            int frameHeight = (outer.bottom - outer.top) - (area.bottom - area.top);
            SetWindowPos(handle, nullptr, 0, 0, width + frameWidth, height + frameHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            auto resized = std::find_if(shown.begin(), shown.end(), [&](const Shown& item) { return item.window == handle; });
            resized->area = ShownArea(handle);
        }
        presentedGeneration = 0;
        break;
    }
    default:
        break;
    }
}

gfx::Surface SdlBackend::PresentedPixels(HWND target)
{
    if (desktop) {
        SDL_Window* desktopWindow = DesktopWindowOf(target);
        SDL_Surface* surface = desktopWindow ? SDL_GetWindowSurface(desktopWindow) : nullptr;
        if (surface == nullptr)
            return {};
        gfx::Surface pixels(surface->w, surface->h);
        if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                SDL_PIXELFORMAT_ARGB8888, pixels.Pixels().data(), surface->w * 4) != 0)
            return {};
        return pixels;
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    gfx::Surface pixels(width, height);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.Pixels().data(), width * 4) != 0)
        return {};
    return pixels;
}

// Shows the screen before sleeping, then gives the idle handler the first chance, and blocks for
// the desktop only when that has nothing to offer. Returns true even after a timeout, so that the
// caller can look at its timers again.
bool SdlBackend::WaitForInput(std::optional<DWORD> deadline)
{
    Present();
    if (RunIdleHandler())
        return true;
    int timeout = -1;
    if (deadline) {
        // The signed difference survives the wrap of the tick count: a deadline of 5 at time
        // 0xFFFFFFFB leaves 10 ms. One already past gives a zero timeout, not -1, which would wait
        // without limit.
        auto remaining = static_cast<std::int32_t>(*deadline - Now());
        timeout = std::max(0, remaining);
    }
    SDL_Event event;
    int got = timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
    if (got)
        Translate(event);
    ProcessDesktopEvents();
    return true;
}

void SdlBackend::ProcessDesktopEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Translate(event);
}

void SdlBackend::Translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        PostQuitMessage(0);
        break;
    case SDL_WINDOWEVENT:
        WindowEvent(event);
        break;
    case SDL_MOUSEMOTION:
        win::InjectMouseMove(ScreenPoint(event.motion.windowID, event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (desktop) {
            // While a button is held the pointer belongs to us outside our windows too (a thumb
            // dragged past the list's edge keeps following it).
            buttonsHeld = std::max(0, buttonsHeld + (down ? 1 : -1));
            SDL_CaptureMouse(buttonsHeld > 0 ? SDL_TRUE : SDL_FALSE);
        }
        if (down)
            BringModalForward(event.button.windowID);
        win::InjectMouseButton(ButtonOf(event.button.button), down ? win::KeyTransition::Down : win::KeyTransition::Up,
            ScreenPoint(event.button.windowID, event.button.x, event.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        POINT cursor;
        GetCursorPos(&cursor);
        win::InjectMouseWheel(event.wheel.y * 120, cursor);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int key = KeyOf(event.key.keysym.sym);
        if (key == 0)
            break;
        bool text = event.type == SDL_KEYDOWN && MakesText(event.key.keysym.sym, event.key.keysym.mod);
        if (event.type == SDL_KEYDOWN)
            lastKeyWithLeftAlt = (event.key.keysym.mod & KMOD_LALT) != 0;
        win::InjectKey(key, event.type == SDL_KEYDOWN ? win::KeyTransition::Down : win::KeyTransition::Up,
            text ? win::KeyText::ArrivesSeparately : win::KeyText::FromKey, IsExtended(event.key.keysym.sym));
        break;
    }
    case SDL_TEXTINPUT: {
        // Left Alt with a key is a command (a label's accelerator, a menu), as on the desktop
        // the controls imitate, where it types nothing; AltGr still types what it gives. The
        // text follows the key that made it, whose own modifiers say (the current state may
        // have moved on while the queue was read).
        if (lastKeyWithLeftAlt)
            break;
        int unmapped = 0;
        if (auto characters = Windows1252FromUtf8(event.text.text, &unmapped)) {
            for (char c : *characters)
                win::InjectCharacter(static_cast<unsigned char>(c));
        }
        ReportUnmapped(unmapped, "typed text");
        break;
    }
    default:
        break;
    }
}

void SdlBackend::CursorMoved(POINT screenPoint)
{
    if (desktop)
        SDL_WarpMouseGlobal(screenPoint.x * scale, screenPoint.y * scale);
    else
        SDL_WarpMouseInWindow(window, screenPoint.x * scale, screenPoint.y * scale);
}

// Shapes not listed get the arrow. If SDL cannot create a cursor the present one stays, and the
// old one is freed only after its successor is set.
void SdlBackend::CursorShapeChanged(unsigned shape)
{
    SDL_SystemCursor system = SDL_SYSTEM_CURSOR_ARROW;
    switch (shape) {
    case CursorIBeam:
        system = SDL_SYSTEM_CURSOR_IBEAM;
        break;
    case CursorWait:
        system = SDL_SYSTEM_CURSOR_WAIT;
        break;
    case CursorCross:
        system = SDL_SYSTEM_CURSOR_CROSSHAIR;
        break;
    case CursorSizeNWSE:
        system = SDL_SYSTEM_CURSOR_SIZENWSE;
        break;
    case CursorSizeNESW:
        system = SDL_SYSTEM_CURSOR_SIZENESW;
        break;
    case CursorSizeWE:
        system = SDL_SYSTEM_CURSOR_SIZEWE;
        break;
    case CursorSizeNS:
        system = SDL_SYSTEM_CURSOR_SIZENS;
        break;
    case CursorSizeAll:
        system = SDL_SYSTEM_CURSOR_SIZEALL;
        break;
    case CursorNo:
        system = SDL_SYSTEM_CURSOR_NO;
        break;
    case CursorHand:
        system = SDL_SYSTEM_CURSOR_HAND;
        break;
    default:
        break;
    }
    SDL_Cursor* next = SDL_CreateSystemCursor(system);
    if (next == nullptr)
        return;
    SDL_SetCursor(next);
    if (shownCursor != nullptr)
        SDL_FreeCursor(shownCursor);
    shownCursor = next;
}

void SdlBackend::PublishClipboardText(const std::string& text)
{
    // Remembered in the UTF-8 form the desktop will hand back, so DesktopClipboardText recognises
    // our own text.
    lastSeenDesktopText = Utf8FromWindows1252(text);
    SDL_SetClipboardText(lastSeenDesktopText.c_str());
}

// Gives a value only for text that differs from what was last published or imported; std::nullopt
// also covers an empty or unreadable clipboard.
std::optional<std::string> SdlBackend::DesktopClipboardText()
{
    if (!SDL_HasClipboardText())
        return std::nullopt;
    char* raw = SDL_GetClipboardText();
    if (raw == nullptr)
        return std::nullopt;
    std::string utf8 = raw;
    SDL_free(raw);
    if (utf8 == lastSeenDesktopText)
        return std::nullopt;
    // Stored before the conversion, so text that fails it is reported once and not at each call.
    lastSeenDesktopText = utf8;
    int unmapped = 0;
    std::optional<std::string> text = Windows1252FromUtf8(utf8, &unmapped);
    if (!text) {
        std::cerr << "velk: the desktop clipboard holds text that is not UTF-8; it was not pasted\n";
        return std::nullopt;
    }
    ReportUnmapped(unmapped, "the desktop clipboard");
    return text;
}

std::optional<int> SdlBackend::AnswerMessageBox(const win::MessageBoxRecord& box)
{
    // The box is recorded unanswered, and MessageBoxAnswered later fills in the answer on the
    // newest record.
    Record(box, 0);
    return std::nullopt;
}

void SdlBackend::MessageBoxAnswered(int answer) { RecordAnswer(answer); }

// Handles events, messages and drawing at least once, even for 0 ms. Each sleep ends at the next
// timer or the end time, whichever is earlier: with 1000 ms to go and a timer due in 300, it wakes
// after 300 at the latest.
void SdlBackend::AdvanceTime(DWORD milliseconds)
{
    const DWORD end = Now() + milliseconds;
    for (;;) {
        ProcessDesktopEvents();
        Pump();
        Present();
        auto remaining = static_cast<std::int32_t>(end - Now());
        if (remaining <= 0)
            break;
        DWORD wake = end;
        if (std::optional<DWORD> due = win::NextTimerDue(); due && static_cast<std::int32_t>(*due - wake) < 0)
            wake = *due;
        SDL_Event event;
        int timeout = std::max(0, static_cast<int>(static_cast<std::int32_t>(wake - Now())));
        if (SDL_WaitEventTimeout(&event, timeout))
            Translate(event);
    }
}

int SdlBackend::Run()
{
    int code = win::RunMessageLoop();
    // Shows what changed after the loop last waited.
    Present();
    return code;
}

} // namespace velk::backend
