#pragma once

// The window backend, through SDL2: the real clock, the desktop's mouse, keyboard and text input
// turned into the window system's input, and the desktop clipboard shared with ours. It shows the
// window system in one of two ways:
// - Desktop: every shown top-level window is a desktop window of its own. A window with a caption
//   (a form, a dialog, a message box) shows its client area in a window the desktop frames, titled
//   with its text, moved and closed by the desktop; the others (a dropped list, a tooltip, a menu)
//   are undecorated popups at their place on the screen. Window-system screen coordinates are the
//   desktop's, divided by the scale.
// - Screen: the whole virtual screen, desktop colour and drawn frames included, in one desktop
//   window of the screen's size.
// With a scale above 1 every pixel is shown as scale by scale pixels of the desktop.
//
// The desktop speaks UTF-8, the window system Windows-1252; text crosses in both directions
// through the conversion below, and a character that Windows-1252 cannot hold is reported on
// the standard error stream and left out, never replaced by a look-alike.

#include "base/Windows1252.h"
#include "platform/backend/Backend.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
struct SDL_Surface;
union SDL_Event;

namespace velk::backend {

class SdlBackend final : public Backend {
public:
    static constexpr int MaximumScale = 4;

    // Opens the desktop window of the screen mode and installs the backend; nullptr (and why, in
    // *error) when there is no display or SDL cannot start. One at a time.
    static std::unique_ptr<SdlBackend> Open(SIZE screen, std::string* error, int scale = 1);
    // The same in desktop mode; the screen is the desktop's usable area.
    static std::unique_ptr<SdlBackend> OpenDesktop(std::string* error, int scale = 1);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    DWORD Now() override;
    bool WaitForInput(std::optional<DWORD> deadline) override;
    SIZE ScreenSize() override { return screen; }
    void CursorMoved(POINT screenPoint) override;
    void CursorShapeChanged(unsigned shape) override;
    void PublishClipboardText(const std::string& text) override;
    std::optional<std::string> DesktopClipboardText() override;
    std::optional<int> AnswerMessageBox(const win::MessageBoxRecord& box) override;
    void MessageBoxAnswered(int answer) override;

    // Runs the loop (processing desktop events as they come) for that much real time.
    void AdvanceTime(DWORD milliseconds) override;
    int Run() override;

    // Shows the current screen in the desktop window(s) if anything changed since the last time.
    void Present();
    // The pixels the desktop window shows now, read back from it; in desktop mode, those of the
    // desktop window showing `window` (empty when none does).
    gfx::Surface PresentedPixels(HWND window = nullptr);
    // Desktop mode: the desktop window showing a top-level window, nullptr when none does.
    SDL_Window* DesktopWindowOf(HWND window) const;
    // Takes every event the desktop has delivered and turns it into input.
    void ProcessDesktopEvents();

private:
    struct Shown {
        HWND window = nullptr;
        SDL_Window* desktopWindow = nullptr;
        std::uint32_t id = 0;
        RECT area {}; // as the desktop window was last placed, in screen coordinates
        std::string title;
    };
    explicit SdlBackend(SIZE screenSize, int pixelScale) : screen(screenSize), scale(pixelScale) { }
    static bool StartVideo(std::string* error);
    void Translate(const SDL_Event& event);
    void PresentDesktop();
    void WindowEvent(const SDL_Event& event);
    // The screen point of an event's window-relative position.
    POINT ScreenPoint(std::uint32_t windowId, int x, int y) const;
    void BringModalForward(std::uint32_t windowId);
    const Shown* ShownById(std::uint32_t windowId) const;
    void ForgetShown(std::size_t index);

    SIZE screen;
    int scale = 1;
    bool desktop = false;
    bool lastKeyWithLeftAlt = false; // the key that text input follows was pressed with left Alt
    std::vector<Shown> shown; // desktop mode, in the window system's z-order
    int buttonsHeld = 0;
    HWND keyboardWindow = nullptr; // the active window the desktop's keyboard focus was given to
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    gfx::Surface frame;
    unsigned long presentedGeneration = 0;
    std::string lastSeenDesktopText; // UTF-8, as last published or imported
    SDL_Cursor* shownCursor = nullptr;
};

// UTF-8 from the desktop (typed text, the clipboard) to Windows-1252: std::nullopt for bytes
// that are not UTF-8; each character that Windows-1252 has no code for is counted in
// *unmapped and left out, so that the rest still arrives.
std::optional<std::string> Windows1252FromUtf8(const std::string& text, int* unmapped);

} // namespace velk::backend
