#pragma once

// The window backend: the virtual screen shown in a desktop window through SDL2, the real
// clock, the desktop's mouse, keyboard and text input turned into the window system's input,
// and the desktop clipboard shared with ours.
//
// The desktop speaks UTF-8, the window system Windows-1252; text crosses in both directions
// through the conversion below, and a character that Windows-1252 cannot hold is reported on
// the standard error stream and left out, never replaced by a look-alike.

#include "platform/backend/Backend.h"

#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
union SDL_Event;

namespace velk::backend {

class SdlBackend final : public Backend {
public:
    // Opens the desktop window and installs the backend; nullptr (and why, in *error) when there
    // is no display or SDL cannot start. One at a time.
    static std::unique_ptr<SdlBackend> Open(SIZE screen, std::string* error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    DWORD Now() override;
    bool WaitForInput(std::optional<DWORD> deadline) override;
    SIZE ScreenSize() override { return screen; }
    void ScreenChanged() override { }
    void CursorMoved(POINT screenPoint) override;
    void CursorShapeChanged(unsigned shape) override;
    void PublishClipboardText(const std::string& text) override;
    std::optional<std::string> DesktopClipboardText() override;
    std::optional<int> AnswerMessageBox(const win::MessageBoxRecord& box) override;
    void MessageBoxAnswered(int answer) override;

    // Runs the loop (processing desktop events as they come) for that much real time.
    void AdvanceTime(DWORD milliseconds) override;
    int Run() override;

    // Shows the current screen in the desktop window if anything changed since the last time.
    void Present();
    // The pixels the desktop window shows now, read back from it.
    gfx::Surface PresentedPixels();
    // Takes every event the desktop has delivered and turns it into input.
    void ProcessDesktopEvents();

private:
    explicit SdlBackend(SIZE screenSize) : screen(screenSize) { }
    void Translate(const SDL_Event& event);

    SIZE screen;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    gfx::Surface frame;
    unsigned long presentedGeneration = 0;
    std::string lastSeenDesktopText; // UTF-8, as last published or imported
    SDL_Cursor* shownCursor = nullptr;
};

// Windows-1252 and UTF-8. The second gives std::nullopt for bytes that are not UTF-8; each
// character that Windows-1252 has no code for is counted in *unmapped and left out.
std::string Utf8FromWindows1252(const std::string& text);
std::optional<std::string> Windows1252FromUtf8(const std::string& text, int* unmapped);

} // namespace velk::backend
