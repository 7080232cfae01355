#pragma once

// The system edit field, class "Edit": single- or multi-line text with a caret and a selection,
// keyboard and mouse editing, the clipboard, and EN_* notifications to its parent.
//
// Text and positions. The text is Windows-1252; a multi-line field keeps its line breaks as
// "\r\n" (a lone "\n" also breaks a line). The selection is [start, end) with the caret at one
// end; EM_SETSEL(start, end) leaves the caret at `end`. Positions never fall inside a "\r\n".
//
// Notifications (WM_COMMAND to the parent, low word the control id): EN_UPDATE and then
// EN_CHANGE after every change that the user makes or that EM_REPLACESEL, WM_CUT, WM_PASTE,
// WM_CLEAR or WM_UNDO make, and after WM_SETTEXT of a single-line field; EN_MAXTEXT when the
// text limit (or, without ES_AUTOHSCROLL, the field's width) cut an insertion short;
// EN_SETFOCUS and EN_KILLFOCUS.
//
// Colours: the field asks its parent with WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC while it is
// read-only or disabled (the classic grey face); disabled text is COLOR_GRAYTEXT. The selection
// shows in COLOR_HIGHLIGHT/COLOR_HIGHLIGHTTEXT while the field has the focus (always with
// ES_NOHIDESEL).
//
// Inside a combo box (its parent's class is "ComboBox") the field hands the keys that belong to
// the combo box to it: F4, Up, Down, Page Up, Page Down, Enter, Escape, and Alt+Up/Alt+Down.

#include "platform/win/WinDef.h"

inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_OEMCONVERT = 0x0400;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_NUMBER = 0x2000;

inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_GETRECT = 0x00B2;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_LINEINDEX = 0x00BB;
inline constexpr UINT EM_LINELENGTH = 0x00C1;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
inline constexpr UINT EM_GETLINE = 0x00C4;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETLIMITTEXT = 0x00C5;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9;
inline constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
inline constexpr UINT EM_POSFROMCHAR = 0x00D6;
inline constexpr UINT EM_CHARFROMPOS = 0x00D7;

inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_ERRSPACE = 0x0500;
inline constexpr WORD EN_MAXTEXT = 0x0501;

namespace velk::widgets {

inline constexpr const char* EditClassName = "Edit";
// The limit a new field starts with, and the one EM_LIMITTEXT(0) sets.
inline constexpr std::size_t EditDefaultLimit = 32767;
inline constexpr std::size_t EditMaximumLimit = 0x7FFFFFFE;

void RegisterEditClass();

} // namespace velk::widgets
