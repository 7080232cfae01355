#pragma once

// What the system window classes share. Only platform/widgets includes this.
//
// Each class keeps its state in a C++ object whose pointer sits in the window's first extra
// bytes (offset 0): created at WM_NCCREATE, deleted at WM_NCDESTROY. A message that arrives
// before or after (the pointer is null) gets DefWindowProc.

#include "base/FlagScope.h"
#include "platform/gfx/DC.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"

#include <array>
#include <string>
#include <string_view>

namespace velk::widgets {

inline constexpr int StateSlot = 0;

template <class State>
State* StateOf(HWND window)
{
    return reinterpret_cast<State*>(GetWindowLongPtr(window, StateSlot));
}

template <class State>
void AttachState(HWND window, State* state)
{
    SetWindowLongPtr(window, StateSlot, reinterpret_cast<LONG_PTR>(state));
}

// Registers a class whose extra bytes hold the state pointer; does nothing when the class is
// registered already.
void RegisterWidgetClass(const char* name, WNDPROC procedure, UINT classStyle);

// WM_COMMAND to target with the sender's control id and the notification code.
void Notify(HWND sender, HWND target, WORD code);

// Asks target for the colours of sender (WM_CTLCOLOR*: wParam the context, lParam the sender);
// when target gives no brush (or there is none), the default colours of that request are set.
// The context's text and background colours are left as the answer set them.
HBRUSH RequestColors(HWND sender, HWND target, UINT message, HDC dc);

// The font a widget draws with: the one set by WM_SETFONT, else the system font.
HFONT FontOrDefault(HFONT font);

// Advance widths of the 256 characters of a font and its line height (tmHeight).
struct FontMetrics {
    std::array<int, 256> widths {};
    int height = 16;
    int ascent = 13;
    int averageWidth = 7;

    int WidthOf(std::string_view text) const;
};
FontMetrics MeasureFont(HFONT font);

// Windows-1252 case folding, as list boxes sort and search: letters compare without case,
// everything else by its code.
unsigned char FoldCase(unsigned char character);
int CompareWithoutCase(std::string_view first, std::string_view second);
bool StartsWithoutCase(std::string_view text, std::string_view prefix);

// The pointer-sized lParam of a WM_GETTEXT-like call as a writable buffer.
inline char* BufferOf(LPARAM value) { return reinterpret_cast<char*>(value); }
inline const char* TextOf(LPARAM value) { return value ? reinterpret_cast<const char*>(value) : ""; }

// Copies text into a caller's buffer of `size` bytes (terminated); returns the count copied.
LRESULT CopyOut(const std::string& text, char* buffer, std::size_t size);

// A paint cycle that works both for WM_PAINT with a given context (wParam) and for a normal one.
class PaintScope {
public:
    PaintScope(HWND window, WPARAM givenContext);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC dc() const { return context; }

private:
    HWND window;
    HDC context;
    bool own;
    PAINTSTRUCT paint {};
};

// Selects an object for the life of the scope and puts the previous one back.
template <class Handle>
class SelectScope {
public:
    SelectScope(HDC dc, Handle object) : context(dc), previous(SelectObject(dc, object)) { }
    ~SelectScope()
    {
        if (previous != nullptr)
            SelectObject(context, previous);
    }
    SelectScope(const SelectScope&) = delete;
    SelectScope& operator=(const SelectScope&) = delete;

private:
    HDC context;
    Handle previous;
};

// Between a combo box and its list (ComboBox.cpp, ListBox.cpp).
enum class ComboListEvent {
    SelectionChanged, // the user moved the selection (keys; a click in a simple combo's list)
    Chosen,           // the user chose the selected item with the mouse in the dropped list
    Cancelled,        // a press outside the dropped list, or it lost the capture
    DoubleClicked,    // a double-click on an item of a simple combo's list
    ButtonReleased,   // the press that dropped the list ended without a choice
};
void OnComboListEvent(HWND combo, ComboListEvent event);
// The dropped list takes every mouse message through the capture; pressFromCombo says that
// the left button that dropped it is still held (releasing it over an item chooses that item).
void SetComboListDropped(HWND list, bool dropped, bool pressFromCombo);
// The combo box's field gained or lost the focus; `other` is the window losing or getting it.
void ComboFieldFocus(HWND combo, bool gained, HWND other);

} // namespace velk::widgets
