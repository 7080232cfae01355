#pragma once

// A headless screen with the system classes registered, and a parent window that records the
// notifications and colour requests its children send it.

#include "platform/backend/Headless.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/GdiObjects.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velk::widgets::test {

struct Notification {
    HWND from;
    WORD code;
};

struct ColorRequest {
    UINT message;
    HWND from;
};

class WidgetTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // A child of the recording parent, in the 8-pixel classic font.
    HWND Create(const char* className, DWORD style, int x, int y, int width, int height, const char* text = "",
        DWORD exStyle = 0, int id = 7);

    std::vector<WORD> CodesFrom(HWND window) const;
    void ClearRecords()
    {
        notifications.clear();
        colorRequests.clear();
    }
    POINT Screen(HWND window, int x, int y) const;
    void Click(HWND window, int x, int y) { screen.Click(Screen(window, x, y)); }
    void Type(const std::string& text);
    // Key down and up with modifiers held around it.
    void Chord(std::initializer_list<int> modifiers, int key);
    static std::string Text(HWND window) { return velk::win::WindowText(window); }
    static std::pair<DWORD, DWORD> Selection(HWND edit);

    static LRESULT CALLBACK_Parent(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    backend::HeadlessBackend screen;
    HWND parent = nullptr;
    HFONT font = nullptr;
    static std::vector<Notification> notifications;
    static std::vector<ColorRequest> colorRequests;
    // When set, the parent answers WM_CTLCOLOREDIT/LISTBOX with this brush.
    static HBRUSH answerBrush;
};

inline COLORREF ColorAt(const gfx::Surface& surface, int x, int y) { return gfx::ColorFromPixel(surface.At(x, y)); }

// Records every message that reaches a subclassed window before passing it on.
class Spy {
public:
    explicit Spy(HWND window);
    ~Spy();
    Spy(const Spy&) = delete;
    Spy& operator=(const Spy&) = delete;
    std::vector<UINT> messages;
    std::vector<std::pair<UINT, LPARAM>> calls;
    int Count(UINT message) const;

private:
    static LRESULT CALLBACK_Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window;
    WNDPROC previous;
};

} // namespace velk::widgets::test
