#pragma once

// The tooltip control, class "tooltips_class32", and its wrapper CToolTipCtrl.
//
// A tool is a window and a rectangle in its client area (or, with TTF_IDISHWND, the whole client
// area of the window named by uId) with a text. The owner relays its mouse messages with
// TTM_RELAYEVENT (a MSG whose lParam holds the point in the client coordinates of its hwnd).
// Timing, all on the window system's clock:
// - the tip appears once the pointer has rested in a tool for the initial delay (500 ms): every
//   relayed move inside the tool before then starts the wait again;
// - moving straight from one shown tool to another shows the next one after the reshow delay
//   (100 ms);
// - the tip hides when the pointer leaves the tool, on a relayed button press, on TTM_POP,
//   on TTM_ACTIVATE(FALSE) and after the auto-pop delay (5000 ms); after a press or an auto-pop
//   it does not come back until the pointer has left the tool.
// Without TTS_ALWAYSTIP a tip shows only while the tool's top-level window is the active one.
// TTM_SETDELAYTIME changes the delays (TTDT_AUTOMATIC: initial d, auto-pop 10 d, reshow d / 5;
// a negative value restores the defaults).
//
// The tip is a top-most popup with a black border, filled with COLOR_INFOBK (the pale yellow of
// the classic scheme) and its text in COLOR_INFOTEXT, placed below and right of the pointer and
// kept on the screen; it never takes the activation. A text may hold "\n" line breaks; tabs are
// expanded. LPSTR_TEXTCALLBACK texts are not supported: such a tool shows an empty tip.

#include "platform/win/Wnd.h"

#include <string>

inline constexpr const char* TOOLTIPS_CLASS = "tooltips_class32";

inline constexpr DWORD TTS_ALWAYSTIP = 0x01;
inline constexpr DWORD TTS_NOPREFIX = 0x02;

inline constexpr UINT TTF_IDISHWND = 0x0001;
inline constexpr UINT TTF_CENTERTIP = 0x0002;
inline constexpr UINT TTF_SUBCLASS = 0x0010;

inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;
inline constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
inline constexpr UINT TTM_ADDTOOL = WM_USER + 4;
inline constexpr UINT TTM_DELTOOL = WM_USER + 5;
inline constexpr UINT TTM_NEWTOOLRECT = WM_USER + 6;
inline constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
inline constexpr UINT TTM_GETTOOLINFO = WM_USER + 8;
inline constexpr UINT TTM_SETTOOLINFO = WM_USER + 9;
inline constexpr UINT TTM_GETTEXT = WM_USER + 11;
inline constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 12;
inline constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
inline constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19;
inline constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20;
inline constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
inline constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
inline constexpr UINT TTM_POP = WM_USER + 28;

inline constexpr WPARAM TTDT_AUTOMATIC = 0;
inline constexpr WPARAM TTDT_RESHOW = 1;
inline constexpr WPARAM TTDT_AUTOPOP = 2;
inline constexpr WPARAM TTDT_INITIAL = 3;

inline char* const LPSTR_TEXTCALLBACK = reinterpret_cast<char*>(-1);

struct TOOLINFO {
    UINT cbSize = sizeof(TOOLINFO);
    UINT uFlags = 0;
    HWND hwnd = nullptr; // the window that holds the tool
    UINT_PTR uId = 0;    // the tool's id; with TTF_IDISHWND the handle of the tool window
    RECT rect {};        // in hwnd's client coordinates (ignored with TTF_IDISHWND)
    HINSTANCE hinst = nullptr;
    char* lpszText = nullptr; // TTM_GETTEXT: a buffer of at least 80 bytes
    LPARAM lParam = 0;
};

namespace velk::widgets {

void RegisterToolTipClass();

} // namespace velk::widgets

class CToolTipCtrl : public CWnd {
public:
    // A tooltip owned by parent's top-level window.
    BOOL Create(CWnd* parent, DWORD style = 0);
    using CWnd::Create;
    // A tool for window: its whole client area (TTF_IDISHWND) when rect is null and id 0, else
    // the rectangle (the client area when null) under a nonzero id.
    BOOL AddTool(CWnd* window, const char* text, const RECT* rect = nullptr, UINT_PTR id = 0);
    void DelTool(CWnd* window, UINT_PTR id = 0);
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(activate)); }
    void UpdateTipText(const char* text, CWnd* window, UINT_PTR id = 0);
    void SetToolRect(CWnd* window, UINT_PTR id, const RECT* rect);
    void RelayEvent(MSG* message) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message)); }
    void SetDelayTime(UINT delay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(delay)); }
    void SetDelayTime(DWORD which, int delay) { SendMessage(TTM_SETDELAYTIME, which, delay); }
    int GetDelayTime(DWORD which) const { return static_cast<int>(SendMessage(TTM_GETDELAYTIME, which)); }
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    std::string GetText(CWnd* window, UINT_PTR id = 0) const;
    void Pop() { SendMessage(TTM_POP); }

private:
    // id 0 names the tool that is the whole window (TTF_IDISHWND), as AddTool without a
    // rectangle makes it.
    static TOOLINFO ToolFor(CWnd* window, UINT_PTR id);
};
