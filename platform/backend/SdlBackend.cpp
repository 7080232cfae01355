#include "platform/backend/SdlBackend.h"

#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/VirtualKeys.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace velk::backend {

namespace {

// Windows-1252 0x80..0x9F; 0 where the code page defines no character.
constexpr std::uint16_t HighControlRange[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

int KeyOf(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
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

bool sdlOpen = false;

} // namespace

std::string Utf8FromWindows1252(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        std::uint32_t code = byte;
        if (byte >= 0x80 && byte < 0xA0 && HighControlRange[byte - 0x80] != 0)
            code = HighControlRange[byte - 0x80];
        AppendUtf8(out, code);
    }
    return out;
}

std::optional<std::string> Windows1252FromUtf8(const std::string& text, int* unmapped)
{
    std::string out;
    int dropped = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t code = 0;
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return std::nullopt;
        code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        i += length;
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            out += static_cast<char>(code);
            continue;
        }
        auto found = std::find(std::begin(HighControlRange), std::end(HighControlRange), static_cast<std::uint16_t>(code));
        if (code <= 0xFFFF && found != std::end(HighControlRange) && code != 0)
            out += static_cast<char>(0x80 + (found - std::begin(HighControlRange)));
        else
            ++dropped;
    }
    if (unmapped != nullptr)
        *unmapped = dropped;
    return out;
}

std::unique_ptr<SdlBackend> SdlBackend::Open(SIZE screen, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::unique_ptr<SdlBackend> {
        if (error != nullptr)
            *error = why;
        return nullptr;
    };
    if (sdlOpen)
        return fail("a desktop window is open already");
    // Without a display SDL would probe its other drivers first, and some of them print their
    // complaints straight to stderr.
    const char* x11Display = std::getenv("DISPLAY");
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    if ((!x11Display || !*x11Display) && (!waylandDisplay || !*waylandDisplay))
        return fail("no desktop display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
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
    std::unique_ptr<SdlBackend> backend(new SdlBackend(screen));
    backend->window = SDL_CreateWindow("velk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen.cx, screen.cy, SDL_WINDOW_SHOWN);
    if (backend->window == nullptr) {
        std::string why = std::string("cannot open a desktop window: ") + SDL_GetError();
        SDL_Quit();
        return fail(why);
    }
    sdlOpen = true;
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

SdlBackend::~SdlBackend()
{
    if (shownCursor != nullptr)
        SDL_FreeCursor(shownCursor);
    if (texture != nullptr)
        SDL_DestroyTexture(texture);
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    if (window != nullptr) {
        SDL_DestroyWindow(window);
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
    win::ComposeScreen(frame);
    if (frame.Width() != screen.cx || frame.Height() != screen.cy)
        return;
    SDL_UpdateTexture(texture, nullptr, frame.Pixels().data(), screen.cx * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

gfx::Surface SdlBackend::PresentedPixels()
{
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    gfx::Surface pixels(width, height);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.Pixels().data(), width * 4) != 0)
        return {};
    return pixels;
}

bool SdlBackend::WaitForInput(std::optional<DWORD> deadline)
{
    Present();
    if (RunIdleHandler())
        return true;
    int timeout = -1;
    if (deadline) {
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
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            presentedGeneration = 0;
        break;
    case SDL_MOUSEMOTION:
        win::InjectMouseMove(POINT { event.motion.x, event.motion.y });
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        win::InjectMouseButton(ButtonOf(event.button.button),
            event.type == SDL_MOUSEBUTTONDOWN ? win::KeyTransition::Down : win::KeyTransition::Up,
            POINT { event.button.x, event.button.y });
        break;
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
        win::InjectKey(key, event.type == SDL_KEYDOWN ? win::KeyTransition::Down : win::KeyTransition::Up,
            text ? win::KeyText::ArrivesSeparately : win::KeyText::FromKey, IsExtended(event.key.keysym.sym));
        break;
    }
    case SDL_TEXTINPUT: {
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

void SdlBackend::CursorMoved(POINT screenPoint) { SDL_WarpMouseInWindow(window, screenPoint.x, screenPoint.y); }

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
    lastSeenDesktopText = Utf8FromWindows1252(text);
    SDL_SetClipboardText(lastSeenDesktopText.c_str());
}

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
    Record(box, 0);
    return std::nullopt;
}

void SdlBackend::MessageBoxAnswered(int answer) { RecordAnswer(answer); }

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
    Present();
    return code;
}

} // namespace velk::backend
