#pragma once

// The stock property pages a control lists beside its own (CLSID_CFontPropPage,
// CLSID_CColorPropPage, CLSID_CPicturePropPage in OleControl.h):
//
//   Font      the stock Font property: face, size in points, bold, italic, underline, strikethrough;
//             Apply gives the object a new font object with those.
//   Colors    the colour properties of the first object (those its type information declares as
//             OLE_COLOR; without type information BackColor and ForeColor when it has them):
//             pick one, type its value (&HBBGGRR&, &H800000nn& for a system colour, or a
//             decimal number) or pick a standard colour from the list.
//   Pictures  the picture properties (declared IPictureDisp*; without type information
//             "Picture"): what one holds, a file to load (BMP, PNG or ICO), or Clear.
//
// Each edits the first object's values and writes changed ones to every object.

#include "platform/control/PropertyPage.h"

namespace velk::control {

// The stock page of a class id; null for any other id.
ComPtr<IPropertyPage> CreateStockPropertyPage(REFCLSID clsid);

// Colour text as the Colors page shows and reads it.
std::string FormatOleColor(OLE_COLOR color);
bool ParseOleColor(std::string_view text, OLE_COLOR& color);

enum StockPageControl : int {
    IDC_FONT_NAME = 101,
    IDC_FONT_SIZE = 102,
    IDC_FONT_BOLD = 103,
    IDC_FONT_ITALIC = 104,
    IDC_FONT_UNDERLINE = 105,
    IDC_FONT_STRIKETHROUGH = 106,
    IDC_COLOR_PROPERTY = 111,
    IDC_COLOR_VALUE = 112,
    IDC_COLOR_STANDARD = 113,
    IDC_PICTURE_PROPERTY = 121,
    IDC_PICTURE_DESCRIPTION = 122,
    IDC_PICTURE_FILE = 123,
    IDC_PICTURE_CLEAR = 124,
};

} // namespace velk::control
