#pragma once

// The system button, class "Button": push buttons (plain and default), check boxes (two- and
// three-state, manual and automatic), radio buttons (manual and automatic) and group boxes.
// Styles, messages, states and notifications are those of platform/win/DialogCodes.h.
//
// Clicking. A left press captures the mouse and shows the button pushed while the pointer stays
// on it; releasing it there clicks. Space does the same from the keyboard (pushed on key-down,
// click on key-up); Enter clicks a focused push button. BM_CLICK clicks as a press and release
// would (the button takes the focus). A click first changes the state of an automatic kind —
// an automatic check box toggles (three-state: unchecked, checked, indeterminate), an automatic
// radio button checks itself and unchecks every automatic radio button of its group (the run of
// siblings from a WS_GROUP control to the next) — and then sends BN_CLICKED to the parent.
// A double click sends BN_DOUBLECLICKED for manual radio buttons, user buttons and owner-drawn
// ones and for any button with BS_NOTIFY; other buttons take it as another press.
// BS_NOTIFY also sends BN_SETFOCUS and BN_KILLFOCUS. Group boxes take no input and let the mouse
// through to what lies below them.
//
// Look: the classic raised push button (a black frame around the default one, flat and sunken
// while pushed, the text one pixel down and right), the sunken check box and radio button with
// the text beside them (BS_LEFTTEXT: the box on the right), the etched group frame with its
// title, a dotted focus rectangle, and embossed grey text when disabled. Push buttons ask their
// parent for colours with WM_CTLCOLORBTN, the others with WM_CTLCOLORSTATIC; a group box is
// see-through inside its frame.

#include "platform/win/DialogCodes.h"
#include "platform/win/Wnd.h"

namespace velk::widgets {

void RegisterButtonClass();

} // namespace velk::widgets

// The MFC-style wrapper.
class CButton : public CWnd {
public:
    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    using CWnd::Create;
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    void SetState(BOOL pushed) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(pushed)); }
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    void Click() { SendMessage(BM_CLICK); }
};
