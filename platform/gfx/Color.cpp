// System colours and the translation of OLE colours.

#include "platform/gfx/Color.h"

#include <array>

namespace {

// The classic grey scheme, by system colour index.
constexpr std::array<COLORREF, COLOR_COUNT> ClassicScheme = {
    RGB(192, 192, 192), // COLOR_SCROLLBAR
    RGB(0, 128, 128),   // COLOR_BACKGROUND
    RGB(0, 0, 128),     // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(192, 192, 192), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(0, 0, 128),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(192, 192, 192), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),       // COLOR_3DDKSHADOW
    RGB(192, 192, 192), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(0, 0, 0),       // 25, unused
    RGB(0, 0, 255),     // COLOR_HOTLIGHT
    RGB(16, 132, 208),  // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128),     // COLOR_MENUHILIGHT
    RGB(192, 192, 192), // COLOR_MENUBAR
};

} // namespace

COLORREF GetSysColor(int index)
{
    if (index < 0 || index >= COLOR_COUNT)
        return 0;
    return ClassicScheme[static_cast<std::size_t>(index)];
}

BOOL TranslateOleColor(OLE_COLOR color, COLORREF* result)
{
    switch (color >> 24) {
    case 0x00:
    case 0x02:
        *result = color & 0x00FFFFFF;
        return TRUE;
    case 0x80: {
        // The index sits in the low 16 bits; anything in bits 16-23 makes it no colour.
        const DWORD index = color & 0x00FFFFFF;
        if (index >= static_cast<DWORD>(COLOR_COUNT))
            return FALSE;
        *result = GetSysColor(static_cast<int>(index));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

COLORREF TranslateColor(OLE_COLOR color)
{
    COLORREF result = RGB(0, 0, 0);
    TranslateOleColor(color, &result);
    return result;
}
