// Picture objects and the picture holder; font objects and the font holder.

#include <gtest/gtest.h>

#include "platform/com/DispatchCall.h"
#include "platform/control/FontHolder.h"
#include "platform/control/PictureHolder.h"
#include "platform/gfx/Surface.h"

namespace velk::control::test {
namespace {

// Pixels carry alpha in the top byte and blue in the lowest. GetPixel returns a COLORREF with red
// lowest, so the tests compare with RGB(0, 0, 255) and not with this constant.
constexpr gfx::Pixel Blue = 0xFF0000FFu;

// A memory context over a white 100 by 60 bitmap.
class Canvas {
public:
    Canvas() : bitmap(::CreateBitmapFromSurface(gfx::Surface(100, 60, 0xFFFFFFFFu)))
    {
        dc = ::CreateCompatibleDC(nullptr);
        // The context's first object is kept because GDI does not delete a bitmap while it is
        // selected. The destructor therefore selects this one again, then deletes the context and
        // the bitmap.
        previous = ::SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        ::SelectObject(dc, previous);
        ::DeleteDC(dc);
        ::DeleteObject(bitmap);
    }
    COLORREF At(int x, int y) const { return ::GetPixel(dc, x, y); }

    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ previous;
};

// The caller owns the handle. Passing it to CreateFromBitmap with true hands it over; without that
// the caller must still delete it.
HBITMAP SolidBitmap(int width, int height, gfx::Pixel pixel)
{
    return ::CreateBitmapFromSurface(gfx::Surface(width, height, pixel));
}

TEST(PictureHolder, TypesFollowWhatTheHolderWasGiven)
{
    CPictureHolder holder;
    // A holder has two empty states: uninitialized, with no picture object to give out, and none,
    // with a picture that has no image.
    EXPECT_EQ(holder.GetType(), PICTYPE_UNINITIALIZED);
    EXPECT_FALSE(holder.GetPictureDispatch());
    holder.CreateEmpty();
    EXPECT_EQ(holder.GetType(), PICTYPE_NONE);
    HBITMAP bitmap = SolidBitmap(64, 40, Blue);
    holder.CreateFromBitmap(bitmap);
    EXPECT_EQ(holder.GetType(), PICTYPE_BITMAP);
    EXPECT_EQ(::GetObjectType(bitmap), OBJ_BITMAP) << "without transfer the caller keeps the handle";
    ::DeleteObject(bitmap);
    HICON icon = ::CreateIconFromPixels(gfx::Surface(32, 32, Blue), {}, false);
    // With true the holder takes over the icon, so the test does not destroy it.
    holder.CreateFromIcon(icon, true);
    EXPECT_EQ(holder.GetType(), PICTYPE_ICON);
    // Release leads back to uninitialized, not to the empty picture that CreateEmpty makes.
    holder.Release();
    EXPECT_EQ(holder.GetType(), PICTYPE_UNINITIALIZED);
}

TEST(PictureHolder, SizeIsInHimetricAtNinetySixDpi)
{
    CPictureHolder holder;
    holder.CreateFromBitmap(SolidBitmap(64, 40, Blue), true);
    SIZE size = holder.GetSizeHimetric();
    EXPECT_EQ(size.cx, 1693); // 64 * 2540 / 96 = 1693.3
    EXPECT_EQ(size.cy, 1058); // 40 * 2540 / 96 = 1058.3
    // A himetric unit is 0.01 mm, 2540 to the inch. The way back has to round to the nearest
    // pixel: 1693 * 96 / 2540 is 63.99, and cutting that off would lose a pixel on each round
    // trip.
    EXPECT_EQ(PixelsFromHimetric(size.cx), 64);
    EXPECT_EQ(PixelsFromHimetric(size.cy), 40);
    EXPECT_EQ(HimetricFromPixels(96), 2540);
    EXPECT_EQ(HimetricFromPixels(-96), -2540);
    com::CallOutcome width = com::InvokeByName(*holder.GetPictureDispatch(), "width", com::DISPATCH_PROPERTYGET);
    ASSERT_TRUE(width.Succeeded());
    EXPECT_EQ(width.result, com::Variant(std::int32_t{1693}));
    com::CallOutcome type = com::InvokeByName(*holder.GetPictureDispatch(), "Type", com::DISPATCH_PROPERTYGET);
    EXPECT_EQ(type.result, com::Variant(std::int16_t{PICTYPE_BITMAP}));
}

TEST(PictureHolder, RendersStretchedIntoTheRectangleOnly)
{
    CPictureHolder holder;
    holder.CreateFromBitmap(SolidBitmap(4, 4, Blue), true);
    Canvas canvas;
    // The right and bottom edges are exclusive, so the 4 by 4 bitmap is stretched over columns 10
    // to 49 and rows 20 to 39. The points below test both inner corners and the pixels just
    // outside.
    holder.Render(canvas.dc, RECT {10, 20, 50, 40});
    EXPECT_EQ(canvas.At(10, 20), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(49, 39), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(50, 39), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(9, 20), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(10, 40), RGB(255, 255, 255));

    CPictureHolder empty;
    // Both empty states are drawn into a strip the first picture did not touch, and it must stay
    // white.
    empty.Render(canvas.dc, RECT {60, 0, 100, 60});
    empty.CreateEmpty();
    empty.Render(canvas.dc, RECT {60, 0, 100, 60});
    EXPECT_EQ(canvas.At(70, 10), RGB(255, 255, 255));
}

TEST(PictureHolder, DispatchRoundTripSharesThePictureAndRefusesOtherObjects)
{
    CPictureHolder first;
    first.CreateFromBitmap(SolidBitmap(8, 8, Blue), true);
    CPictureHolder second;
    ASSERT_TRUE(second.SetPictureDispatch(first.GetPictureDispatch().Get()));
    // The same image handle on both sides shows that the picture is shared, whereas a font holder
    // takes a copy.
    EXPECT_EQ(second.GetImage(), first.GetImage());
    EXPECT_TRUE(second.SetPictureDispatch(nullptr));
    EXPECT_EQ(second.GetType(), PICTYPE_NONE) << "null empties the holder";

    CFontHolder font;
    // A real automation object of the wrong kind, so the refusal has to come from looking at what
    // the object is and not from a null check.
    ComPtr<IDispatch> notAPicture = font.GetFontDispatch();
    second.CreateFromBitmap(SolidBitmap(2, 2, Blue), true);
    EXPECT_FALSE(second.SetPictureDispatch(notAPicture.Get()));
    EXPECT_EQ(second.GetType(), PICTYPE_BITMAP) << "a refused object changes nothing";

    PictureDispatch converted;
    EXPECT_EQ(com::VariantTraits<PictureDispatch>::FromVariant(com::Variant(notAPicture), converted), com::DISP_E_TYPEMISMATCH);
    // An empty variant converts to no picture and counts as success, while a number is a mismatch.
    EXPECT_EQ(com::VariantTraits<PictureDispatch>::FromVariant(com::Variant(), converted), com::S_OK);
    EXPECT_FALSE(converted.object);
    EXPECT_EQ(com::VariantTraits<PictureDispatch>::FromVariant(com::Variant(std::int32_t{5}), converted), com::DISP_E_TYPEMISMATCH);
}

TEST(FontHolder, DefaultFontAndItsLogFont)
{
    CFontHolder holder;
    // The description is read without a call to InitializeFont, so the holder supplies the default
    // font by itself.
    FONTDESC description = holder.GetDescription();
    EXPECT_EQ(description.lpstrName, "MS Sans Serif");
    EXPECT_EQ(description.cySize, 8.25);
    HFONT handle = holder.GetFontHandle();
    ASSERT_NE(handle, nullptr);
    LOGFONT logFont {};
    ASSERT_GT(::GetObject(handle, sizeof logFont, &logFont), 0);
    // A negative height asks GDI for the character height without internal leading: 8.25 * 96 / 72
    // = 11.
    EXPECT_EQ(logFont.lfHeight, -11); // 8.25 points at 96 dpi
    EXPECT_EQ(logFont.lfWeight, 400);
    EXPECT_STREQ(logFont.lfFaceName, "MS Sans Serif");
}

TEST(FontHolder, ChangesThroughTheFontObjectReachTheHolderAndAreChecked)
{
    int notifications = 0;
    // The callback counts accepted changes made through the font object. InitializeFont does not
    // count, as the total of 2 after two property puts shows.
    CFontHolder holder([&] { ++notifications; });
    holder.InitializeFont();
    ComPtr<IDispatch> font = holder.GetFontDispatch();
    EXPECT_TRUE(com::InvokeByName(*font, "Bold", com::DISPATCH_PROPERTYPUT, {com::Variant(true)}).Succeeded());
    EXPECT_TRUE(com::InvokeByName(*font, "Size", com::DISPATCH_PROPERTYPUT, {com::Variant(12.0)}).Succeeded());
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(holder.GetDescription().sWeight, 700);
    LOGFONT logFont {};
    ::GetObject(holder.GetFontHandle(), sizeof logFont, &logFont);
    // The handle is fetched again after the change, since the new size needs a new font: 12 * 96 /
    // 72 = 16.
    EXPECT_EQ(logFont.lfHeight, -16) << "the handle follows the change";

    com::CallOutcome badSize = com::InvokeByName(*font, "Size", com::DISPATCH_PROPERTYPUT, {com::Variant(-3.0)});
    EXPECT_EQ(badSize.Code(), com::CTL_E_INVALIDPROPERTYVALUE);
    com::CallOutcome badName = com::InvokeByName(*font, "Name", com::DISPATCH_PROPERTYPUT, {com::Variant("")});
    EXPECT_EQ(badName.Code(), com::CTL_E_INVALIDPROPERTYVALUE);
    // The refused values leave the last good size in place and do not notify.
    EXPECT_EQ(holder.GetDescription().cySize, 12.0);
    EXPECT_EQ(notifications, 2);
}

TEST(FontHolder, SettingAFontTakesACopyAndRefusesOtherObjects)
{
    CFontHolder source;
    FONTDESC arial;
    arial.lpstrName = "Arial";
    arial.cySize = 10;
    source.InitializeFont(&arial);
    int notifications = 0;
    CFontHolder target([&] { ++notifications; });
    ComPtr<IDispatch> sourceFont = source.GetFontDispatch();
    ASSERT_TRUE(target.SetFontDispatch(sourceFont.Get()));
    EXPECT_EQ(target.GetDescription(), arial);
    com::InvokeByName(*sourceFont, "Italic", com::DISPATCH_PROPERTYPUT, {com::Variant(true)});
    EXPECT_FALSE(target.GetDescription().fItalic) << "the target holds its own copy";
    // Neither taking over a font nor changing the source afterwards calls the target's callback.
    EXPECT_EQ(notifications, 0);

    CPictureHolder picture;
    picture.CreateEmpty();
    EXPECT_FALSE(target.SetFontDispatch(picture.GetPictureDispatch().Get()));
    EXPECT_EQ(target.GetDescription(), arial);

    CFontHolder fromAmbient;
    // With no description given, the font object passed second supplies the values, including the
    // italic style set on it above.
    fromAmbient.InitializeFont(nullptr, sourceFont.Get());
    EXPECT_EQ(fromAmbient.GetDescription().lpstrName, "Arial");
    EXPECT_TRUE(fromAmbient.GetDescription().fItalic);
}

} // namespace
} // namespace velk::control::test
