#pragma once

// The system combo box, class "ComboBox": a field (an "Edit" child for CBS_SIMPLE and
// CBS_DROPDOWN; drawn by the combo box itself for CBS_DROPDOWNLIST) and a list of class
// "ComboLBox" (a child below the field for CBS_SIMPLE; a popup that drops below the combo box
// for the other kinds). The edit child is created first, so GetWindow(combo, GW_CHILD) finds it
// and GW_HWNDNEXT from it finds a simple combo's list.
//
// Geometry. The field is the font height + 8 high (CB_GETITEMHEIGHT(-1), the selection field,
// is the font height + 2). A drop-down combo box always keeps the field's height: the height it
// is created with, or resized to, beyond that becomes the dropped list's height (cut to whole
// items, at least one; the list is that size even while closed). The list is resized at once,
// and the combo box gets WM_SIZE with the requested height before it shrinks back.
//
// The drop-down: the button (or, for CBS_DROPDOWNLIST, the whole field), F4 and Alt+Down/Up
// drop or close it. Dropped, the list has the capture: the selection follows the pointer, a
// click on an item (or releasing the button that dropped the list over an item) chooses it,
// Enter chooses the selected item, a click outside or Escape closes without a choice, and
// losing the focus closes it the same way.
//
// Notifications to the parent (WM_COMMAND, low word the control id):
// - CBN_DROPDOWN before the list shows; CBN_SELENDOK (a choice) or CBN_SELENDCANCEL, then
//   CBN_CLOSEUP, when it closes.
// - CBN_SELCHANGE after the user moved the selection by key (closed or dropped) and on every
//   mouse choice (before CBN_SELENDOK), with the field already showing the item.
// - CBN_EDITUPDATE and CBN_EDITCHANGE when the user (not the combo box itself) changed the
//   edit child's text; CBN_DBLCLK in a simple combo's list; CBN_SETFOCUS, CBN_KILLFOCUS.
//
// Colours. The edit child and the list ask the combo box (WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX
// with their own handles in lParam), so a subclass of the combo box sees them; the combo box
// passes them on to its parent. The list asks first when it paints first: for a drop-down combo
// box, when it first drops.
//
// CB_SETCURSEL(-1) clears the selection and the field's text; CB_RESETCONTENT empties the list
// and the field's text, as on the classic platform.

#include "platform/win/WinDef.h"

#include <optional>
#include <string>

inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_OEMCONVERT = 0x0080;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
inline constexpr DWORD CBS_DISABLENOSCROLL = 0x0800;
inline constexpr DWORD CBS_UPPERCASE = 0x2000;
inline constexpr DWORD CBS_LOWERCASE = 0x4000;

inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_SETEDITSEL = 0x0142;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SELECTSTRING = 0x014D;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
inline constexpr UINT CB_SETITEMHEIGHT = 0x0153;
inline constexpr UINT CB_GETITEMHEIGHT = 0x0154;
inline constexpr UINT CB_SETEXTENDEDUI = 0x0155;
inline constexpr UINT CB_GETEXTENDEDUI = 0x0156;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
inline constexpr UINT CB_GETTOPINDEX = 0x015B;
inline constexpr UINT CB_SETTOPINDEX = 0x015C;
inline constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
inline constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;

inline constexpr LRESULT CB_OKAY = 0;
inline constexpr LRESULT CB_ERR = -1;
inline constexpr LRESULT CB_ERRSPACE = -2;

inline constexpr WORD CBN_ERRSPACE = 0xFFFF; // -1 in the notification's word
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_DBLCLK = 2;
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_EDITCHANGE = 5;
inline constexpr WORD CBN_EDITUPDATE = 6;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;
inline constexpr WORD CBN_SELENDOK = 9;
inline constexpr WORD CBN_SELENDCANCEL = 10;

namespace velk::widgets {

inline constexpr const char* ComboBoxClassName = "ComboBox";
// The control ids of a combo box's children, as on the classic platform.
inline constexpr int ComboEditId = 1001;
inline constexpr int ComboListId = 1000;
// The button's width (SM_CXVSCROLL) and the sunken edge around the field.
inline constexpr int ComboButtonWidth = 16;
inline constexpr int ComboEdge = 2;

void RegisterComboBoxClass();

// The text of item `row` of a combo box's list; "" when there is no such item.
std::string ComboItemText(HWND combo, LRESULT row);
// The text of the selected item; none when nothing is selected.
std::optional<std::string> ComboSelectedText(HWND combo);

} // namespace velk::widgets
