#pragma once

// System colours and the translation of OLE colours.
//
// The platform has one colour scheme, the classic grey one, fixed so that every drawing is the
// same on every machine: button face 192,192,192; shadow 128,128,128; highlight and window
// 255,255,255; window frame and text 0,0,0. The index values are the usual ones.

#include "platform/gfx/WinTypes.h"

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_DESKTOP = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_3DSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DHIGHLIGHT = 20;
inline constexpr int COLOR_3DHILIGHT = 20;
inline constexpr int COLOR_BTNHILIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_HOTLIGHT = 26;
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
inline constexpr int COLOR_MENUHILIGHT = 29;
inline constexpr int COLOR_MENUBAR = 30;
inline constexpr int COLOR_COUNT = 31; // indices 0 to 30; 25 is unused and reads as black

// The colour of a system colour index; 0 (black) for an index outside 0..30.
COLORREF GetSysColor(int index);

// OLE colours. The high byte says what the low bytes hold: 0x00 an RGB value, 0x02 a
// palette-relative RGB value (taken as the RGB value: the platform has no palettes),
// 0x80 a system colour index in the low 16 bits. Anything else is not a colour.
inline constexpr OLE_COLOR OLE_SYSTEM_COLOR_FLAG = 0x80000000;

// TRUE and the RGB value in *result, or FALSE (and *result untouched) for an OLE colour that
// names no colour: an unknown high byte or a system index outside 0..30.
BOOL TranslateOleColor(OLE_COLOR color, COLORREF* result);

// The RGB value of an OLE colour; black for one that names no colour (as controls draw it).
COLORREF TranslateColor(OLE_COLOR color);
