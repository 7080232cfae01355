#pragma once

// The system list box, class "ListBox", and the list of a combo box, class "ComboLBox".
//
// Items are Windows-1252 strings with a pointer-sized value each. With LBS_SORT every added
// string goes where the case-insensitive order puts it (after the items that compare equal);
// LB_INSERTSTRING never sorts. Finding (LB_FINDSTRING: the item begins with the text;
// LB_FINDSTRINGEXACT: the whole item) ignores case, starts after the given index and wraps.
//
// Selection. Single selection unless LBS_EXTENDEDSEL (extended, which wins when both are given)
// or LBS_MULTIPLESEL (each click or space toggles an item). The caret item carries the focus
// rectangle. Programs change the selection without notifications.
//
// Notifications to the parent (WM_COMMAND, low word the control id):
// - LBN_SELCHANGE (LBS_NOTIFY) after each change of the selection that the user makes with
//   the mouse or the keyboard.
// - LBN_SELCANCEL (LBS_NOTIFY) once when a press of the left button that began on an item ends:
//   the user completed a choice with the mouse (the list control acts on this code only).
// - LBN_DBLCLK (LBS_NOTIFY) on a double-click on an item.
// - LBN_SETFOCUS, LBN_KILLFOCUS.
//
// While the left button is held outside the list after a press in it, the list scrolls by one
// item per capture tick: a system timer of ListCaptureTickInterval that sends the list itself
// WM_SYSTIMER (0x0118), so a subclass can take the tick over.
//
// Colours come from the parent (WM_CTLCOLORLISTBOX); a combo box's list asks its combo box.
// Selected items show in COLOR_HIGHLIGHT/COLOR_HIGHLIGHTTEXT, disabled text in COLOR_GRAYTEXT.
// A list created with WS_VSCROLL (WS_HSCROLL) keeps that scroll bar's range and position in
// step with its items; one given a scroll bar later leaves that bar to whoever added it.
// Without LBS_NOINTEGRALHEIGHT the window's height is cut to a whole number of items.

#include "platform/win/WinDef.h"

inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_NOREDRAW = 0x0004;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_USETABSTOPS = 0x0080;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_MULTICOLUMN = 0x0200;
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
inline constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
inline constexpr DWORD LBS_NODATA = 0x2000;
inline constexpr DWORD LBS_NOSEL = 0x4000;
inline constexpr DWORD LBS_COMBOBOX = 0x8000;

inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_SELITEMRANGEEX = 0x0183;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETSEL = 0x0185;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETSEL = 0x0187;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_SELECTSTRING = 0x018C;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_FINDSTRING = 0x018F;
inline constexpr UINT LB_GETSELCOUNT = 0x0190;
inline constexpr UINT LB_GETSELITEMS = 0x0191;
inline constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
inline constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
inline constexpr UINT LB_SETCOLUMNWIDTH = 0x0195;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMRECT = 0x0198;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_SELITEMRANGE = 0x019B;
inline constexpr UINT LB_SETANCHORINDEX = 0x019C;
inline constexpr UINT LB_GETANCHORINDEX = 0x019D;
inline constexpr UINT LB_SETCARETINDEX = 0x019E;
inline constexpr UINT LB_GETCARETINDEX = 0x019F;
inline constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
inline constexpr UINT LB_INITSTORAGE = 0x01A8;
inline constexpr UINT LB_ITEMFROMPOINT = 0x01A9;

inline constexpr LRESULT LB_OKAY = 0;
inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT LB_ERRSPACE = -2;

inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD LBN_SELCANCEL = 3;
inline constexpr WORD LBN_SETFOCUS = 4;
inline constexpr WORD LBN_KILLFOCUS = 5;
inline constexpr WORD LBN_ERRSPACE = 0xFFFE; // -2 in the notification's word

namespace velk::widgets {

inline constexpr const char* ListBoxClassName = "ListBox";
inline constexpr const char* ComboListClassName = "ComboLBox";
inline constexpr UINT ListCaptureTickInterval = 100;
inline constexpr UINT_PTR ListCaptureTickId = 1;

void RegisterListBoxClasses();

} // namespace velk::widgets
