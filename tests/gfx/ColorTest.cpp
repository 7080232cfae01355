// System colours of the classic scheme and the translation of OLE colours.

#include "platform/gfx/Color.h"
#include "platform/gfx/GdiObjects.h"

#include <gtest/gtest.h>

namespace {

// Checks the system colour table and the translation of OLE colours with two tables of cases. The
// first test reads each index as a colour and, where the index is in range, also as a brush, so
// the two sources have to agree. The second runs valid and refused OLE colours through both
// translation functions and compares how each reports failure.
TEST(SystemColours, ClassicSchemeByIndex)
{
    struct Case {
        int index;
        COLORREF color;
    };
    const Case cases[] = {
        { COLOR_BTNFACE, RGB(192, 192, 192) },
        { COLOR_BTNSHADOW, RGB(128, 128, 128) },
        { COLOR_BTNHIGHLIGHT, RGB(255, 255, 255) },
        { COLOR_WINDOW, RGB(255, 255, 255) },
        { COLOR_WINDOWFRAME, RGB(0, 0, 0) },
        { COLOR_WINDOWTEXT, RGB(0, 0, 0) },
        { COLOR_BTNTEXT, RGB(0, 0, 0) },
        { COLOR_HIGHLIGHT, RGB(0, 0, 128) },
        { COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255) },
        { COLOR_GRAYTEXT, RGB(128, 128, 128) },
        { COLOR_INFOBK, RGB(255, 255, 225) },
        { COLOR_INFOTEXT, RGB(0, 0, 0) },
        { COLOR_3DDKSHADOW, RGB(0, 0, 0) },
        { COLOR_3DLIGHT, RGB(192, 192, 192) },
        { -1, 0 },
        { 31, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetSysColor(c.index), c.color) << c.index;
        // The rows for -1 and 31 only check that GetSysColor answers 0 for an index outside the
        // table.
        if (c.index >= 0 && c.index < COLOR_COUNT) {
            LOGBRUSH brush {};
            GetObject(GetSysColorBrush(c.index), sizeof brush, &brush);
            EXPECT_EQ(brush.lbColor, c.color) << c.index;
        }
    }
    EXPECT_EQ(GetSysColorBrush(COLOR_COUNT), nullptr);
}

TEST(SystemColours, TranslateColorResolvesOleColours)
{
    struct Case {
        OLE_COLOR color;
        bool valid;
        COLORREF expected;
    };
    // A set top bit marks a system colour index: 0x80000005 is index 5, the window colour. In
    // 0x02102030 the leading 2 is dropped and 0x00102030 remains.
    const Case cases[] = {
        { RGB(1, 2, 3), true, RGB(1, 2, 3) },
        { 0x80000005, true, RGB(255, 255, 255) }, // window
        { 0x8000000F, true, RGB(192, 192, 192) }, // button face
        { 0x80000012, true, RGB(0, 0, 0) },       // button text
        { 0x02102030, true, 0x00102030 },         // palette-relative RGB
        { 0x8000001F, false, 0 },                 // index past the table
        { 0x80010005, false, 0 },                 // stray bits above the index
        { 0x01000003, false, 0 },                 // palette index: no palettes
        { 0xFF000000, false, 0 },
    };
    for (const Case& c : cases) {
        // The odd starting value shows whether a refused colour wrote to the result.
        // TranslateColor has no such output and returns 0 instead, which is why refused rows still
        // carry an expected value of 0.
        COLORREF result = 0x12345678;
        EXPECT_EQ(TranslateOleColor(c.color, &result) != FALSE, c.valid) << std::hex << c.color;
        if (c.valid)
            EXPECT_EQ(result, c.expected) << std::hex << c.color;
        else
            EXPECT_EQ(result, 0x12345678u) << "left untouched";
        EXPECT_EQ(TranslateColor(c.color), c.expected) << std::hex << c.color;
    }
}

} // namespace
