// The button's face: frame and bevel of each look, the built-in icons' placement, size and
// recolouring, the user's pictures, and the caption (3D copy, grey text, pressed offset). Each
// face is drawn at an offset into a larger bitmap, so the block copy's placement is checked
// with it. Also writes the icon sheet and a screenshot of every look for a person to look at.

#include <set>
#include <utility>

#include "platform/gfx/ImageIO.h"
#include "tests/tolle/ButtonFixture.h"
#include "tolle/ButtonFace.h"
#include "tolle/icons/ButtonIcons.h"

namespace tolletest {
namespace {

using tolle::FaceState;

constexpr COLORREF FRAME = RGB(0, 0, 0);
constexpr COLORREF FACE = RGB(192, 192, 192);
constexpr COLORREF SHADOW = RGB(128, 128, 128);
constexpr COLORREF HIGHLIGHT = RGB(255, 255, 255);
constexpr COLORREF BEYOND = RGB(1, 2, 3); // the target around the face
constexpr int AT_X = 5;                   // where the face lies on the target
constexpr int AT_Y = 7;

// A face drawn onto a target bitmap at (AT_X, AT_Y); pixels are read relative to the face.
class Face {
public:
    Face(CTolleCtrl& button, FaceState look, int width, int height)
        : w(width), h(height)
    {
        bitmap = ::CreateBitmapFromSurface(gfx::Surface(width + 2 * AT_X, height + 2 * AT_Y, gfx::PixelFromColor(BEYOND)));
        dc.CreateCompatibleDC(nullptr);
        old = ::SelectObject(dc.m_hDC, bitmap);
        tolle::DrawButtonFace(button, &dc, CRect(AT_X, AT_Y, AT_X + width, AT_Y + height), look);
    }
    ~Face()
    {
        ::SelectObject(dc.m_hDC, old);
        ::DeleteObject(bitmap);
    }
    COLORREF At(int x, int y) const { return dc.GetPixel(AT_X + x, AT_Y + y); }
    std::set<std::pair<int, int>> PixelsOf(COLORREF color, const CRect& area) const
    {
        std::set<std::pair<int, int>> found;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (At(x, y) == color)
                    found.insert({x, y});
        return found;
    }
    gfx::Surface Image() const { return bitmap->surface; }

    const int w;
    const int h;

private:
    HBITMAP bitmap;
    HGDIOBJ old;
    CDC dc;
};

class ButtonFace : public ButtonFixture {
protected:
    ComPtr<CTolleCtrl> Button(const std::string& caption = "")
    {
        ComPtr<CTolleCtrl> button = NewButton();
        button->SetText(caption);
        return button;
    }
    // The look the next face is drawn with: Disabled is a disabled button's Up look.
    void Look(CTolleCtrl& button, FaceState wanted)
    {
        button.SetEnabled(wanted != FaceState::Disabled);
        shownLook = wanted == FaceState::Disabled ? FaceState::Up : wanted;
    }
    FaceState shownLook = FaceState::Up;
};

ComPtr<com::IDispatch> SolidPicture(COLORREF color)
{
    HBITMAP bitmap = ::CreateBitmapFromSurface(gfx::Surface(4, 4, gfx::PixelFromColor(color)));
    control::CPictureHolder holder;
    holder.CreateFromBitmap(bitmap, true);
    return holder.GetPictureDispatch();
}

// Checks that the opaque pixels of built-in icon `id` lie on the face from (x, y).
void ExpectIconAt(const Face& face, UINT id, int x, int y)
{
    gfx::Picture icon = tolle::icons::BuildIcon(id);
    ASSERT_NE(icon.Icon(), nullptr);
    const IconObject& image = *icon.Icon();
    int opaque = 0;
    for (int iy = 0; iy < 32; ++iy)
        for (int ix = 0; ix < 32; ++ix)
            if (image.mask[static_cast<std::size_t>(iy * 32 + ix)] == 0) {
                ++opaque;
                ASSERT_EQ(face.At(x + ix, y + iy), gfx::ColorFromPixel(image.color.At(ix, iy)))
                    << "icon " << id << " pixel " << ix << "," << iy;
            }
    EXPECT_GT(opaque, 20) << "icon " << id << " has hardly anything on it";
}

TEST(ButtonIcons, ArtHasEverySetInBothSizesAndSmallGlyphsStayInTheirCorner)
{
    using namespace tolle::icons;
    std::set<std::pair<UINT, GlyphSize>> seen;
    for (const GlyphArt& art : Glyphs()) {
        SCOPED_TRACE(art.name);
        EXPECT_TRUE(seen.insert({art.base, art.size}).second) << "twice";
        EXPECT_EQ((art.base - FirstIconId) % 6, 0u);
        const int width = art.size == GlyphSize::Small ? SmallGlyphWidth : ButtonIconSize;
        const int height = art.size == GlyphSize::Small ? SmallGlyphHeight : ButtonIconSize;
        std::string_view grid(art.grid);
        ASSERT_EQ(grid.front(), '\n');
        grid.remove_prefix(1);
        int rows = 0;
        while (!grid.empty()) {
            const std::size_t end = grid.find('\n');
            ASSERT_NE(end, std::string_view::npos);
            EXPECT_EQ(static_cast<int>(end), width) << "row " << rows;
            for (char letter : grid.substr(0, end)) {
                gfx::Pixel color = 0;
                EXPECT_TRUE(letter == '.' || GlyphPalette(letter, color)) << "letter " << letter;
            }
            grid.remove_prefix(end + 1);
            ++rows;
        }
        EXPECT_EQ(rows, height);
    }
    EXPECT_EQ(seen.size(), 42u);
    for (UINT id = FirstIconId; id <= LastIconId; ++id) {
        gfx::Picture icon = BuildIcon(id);
        ASSERT_NE(icon.Icon(), nullptr) << id;
        ASSERT_EQ(icon.Size(), CSize(32, 32)) << id;
        if ((id - FirstIconId) % 6 >= 3)
            continue;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (x >= SmallGlyphWidth || y >= SmallGlyphHeight) {
                    ASSERT_EQ(icon.Icon()->mask[static_cast<std::size_t>(y * 32 + x)], 1) << id << " at " << x << "," << y;
                }
            }
    }
    EXPECT_TRUE(BuildIcon(799).IsEmpty());
    EXPECT_TRUE(BuildIcon(926).IsEmpty());
}

TEST_F(ButtonFace, EachLookHasItsFrameWidthAndBevelLines)
{
    // Down the middle of the left edge and across the middle of the bottom edge, outside in.
    struct Case {
        FaceState look;
        std::vector<COLORREF> left;   // x = 0, 1, 2, ... at y = h/2
        std::vector<COLORREF> bottom; // y = h-1, h-2, ... at x = w/2
        std::vector<COLORREF> top;    // y = 0, 1, 2, ... at x = w/2
    };
    const Case cases[] = {
        {FaceState::Up, {FRAME, HIGHLIGHT, HIGHLIGHT, FACE}, {FRAME, SHADOW, SHADOW, FACE}, {FRAME, HIGHLIGHT, HIGHLIGHT, FACE}},
        {FaceState::Disabled, {FRAME, HIGHLIGHT, HIGHLIGHT, FACE}, {FRAME, SHADOW, SHADOW, FACE}, {FRAME, HIGHLIGHT, HIGHLIGHT, FACE}},
        {FaceState::Focus, {FRAME, FRAME, HIGHLIGHT, HIGHLIGHT, FACE}, {FRAME, FRAME, SHADOW, SHADOW, FACE},
         {FRAME, FRAME, HIGHLIGHT, HIGHLIGHT, FACE}},
        {FaceState::Down, {FRAME, FRAME, SHADOW, FACE}, {FRAME, FRAME, FACE}, {FRAME, FRAME, SHADOW, FACE}},
    };
    for (const Case& test : cases) {
        ComPtr<CTolleCtrl> button = Button();
        Look(*button, test.look);
        Face face(*button, shownLook, 60, 30);
        const int look = static_cast<int>(test.look);
        for (std::size_t i = 0; i < test.left.size(); ++i)
            EXPECT_EQ(face.At(static_cast<int>(i), 15), test.left[i]) << "look " << look << " left " << i;
        // The right edge is built like the bottom one.
        for (std::size_t i = 0; i < test.bottom.size(); ++i) {
            EXPECT_EQ(face.At(30, 29 - static_cast<int>(i)), test.bottom[i]) << "look " << look << " bottom " << i;
            EXPECT_EQ(face.At(59 - static_cast<int>(i), 15), test.bottom[i]) << "look " << look << " right " << i;
        }
        for (std::size_t i = 0; i < test.top.size(); ++i)
            EXPECT_EQ(face.At(30, static_cast<int>(i)), test.top[i]) << "look " << look << " top " << i;
        // The block covers the face exactly.
        EXPECT_EQ(face.At(-1, 15), BEYOND);
        EXPECT_EQ(face.At(60, 15), BEYOND);
        EXPECT_EQ(face.At(30, 30), BEYOND);
        EXPECT_EQ(face.At(30, -1), BEYOND);
    }
}

TEST_F(ButtonFace, BevelLinesLeaveOutTheirEndPoints)
{
    ComPtr<CTolleCtrl> button = Button();
    Look(*button, FaceState::Up);
    Face up(*button, shownLook, 60, 30);
    // (L+1, B-2) starts the outer highlight path; its shadow path starts at (L+2, B-2), so the
    // bottom-left corner of the bevel is highlight then shadow.
    EXPECT_EQ(up.At(1, 28), HIGHLIGHT);
    EXPECT_EQ(up.At(2, 28), SHADOW);
    // The outer shadow ends at (R-2, T+1), not drawn: the highlight line lies there.
    EXPECT_EQ(up.At(58, 1), HIGHLIGHT);
    EXPECT_EQ(up.At(58, 2), SHADOW);

    Look(*button, FaceState::Down);
    Face down(*button, shownLook, 60, 30);
    // The single shadow line starts at (L+2, B-3), just above the 2-pixel frame, and stops
    // short of (R-2, T+2).
    EXPECT_EQ(down.At(2, 27), SHADOW);
    EXPECT_EQ(down.At(2, 28), FRAME);
    EXPECT_EQ(down.At(57, 2), SHADOW);
    EXPECT_EQ(down.At(58, 2), FRAME);
}

TEST_F(ButtonFace, BuiltInIconIsSmallUpTo38AndLargeFrom39)
{
    struct Case {
        int width, height;
        UINT id; // Next Record (824): Up look +1 small, +4 large
        int x, y;
    };
    const Case cases[] = {
        {38, 60, 825, 38 / 2 - 11, 60 / 2 - 10},
        {60, 38, 825, 60 / 2 - 11, 38 / 2 - 10},
        {39, 39, 828, 39 / 2 - 16, 39 / 2 - 16},
        {20, 20, 825, 0, 0}, // L + w/2 - 11 is negative: clamped
    };
    for (const Case& test : cases) {
        ComPtr<CTolleCtrl> button = Button("hidden");
        Put(*button, "UseBitmaps", Variant(true));
        Put(*button, "DefaultBitmaps", Variant(std::int16_t {5}));
        Put(*button, "CaptionVisible", Variant(true)); // no caption over a built-in icon, whatever it says
        Look(*button, FaceState::Up);
        Face face(*button, shownLook, test.width, test.height);
        SCOPED_TRACE(std::to_string(test.width) + " by " + std::to_string(test.height));
        ExpectIconAt(face, test.id, test.x, test.y);
        const CRect iconRect(test.x, test.y, test.x + 32, test.y + 32);
        for (auto [x, y] : face.PixelsOf(RGB(0, 0, 0), CRect(3, 3, test.width - 3, test.height - 3)))
            EXPECT_TRUE(iconRect.PtInRect(CPoint(x, y))) << "black beside the icon at " << x << "," << y;
    }
}

TEST_F(ButtonFace, PressedLookShowsItsIconOnePixelRightAndDown)
{
    ComPtr<CTolleCtrl> button = Button();
    Put(*button, "UseBitmaps", Variant(true));
    Put(*button, "DefaultBitmaps", Variant(std::int16_t {2})); // Bottom: 806
    Look(*button, FaceState::Focus);
    Face focus(*button, shownLook, 60, 60);
    ExpectIconAt(focus, 806 + 3, 60 / 2 - 16, 60 / 2 - 16);
    Look(*button, FaceState::Down);
    Face down(*button, shownLook, 60, 60);
    ExpectIconAt(down, 806 + 3, 60 / 2 - 16 + 1, 60 / 2 - 16 + 1);
    Look(*button, FaceState::Disabled);
    Face disabled(*button, shownLook, 60, 60);
    ExpectIconAt(disabled, 806 + 5, 60 / 2 - 16, 60 / 2 - 16);
}

TEST_F(ButtonFace, IconSetsFollowTheTableWithVerticalAlternates)
{
    using tolle::IconSetBase;
    const std::pair<int, std::pair<UINT, UINT>> table[] = {
        {1, {800, 800}}, {2, {806, 890}}, {3, {818, 818}}, {4, {830, 902}}, {5, {824, 896}},
        {6, {836, 836}}, {7, {848, 914}}, {8, {842, 908}}, {9, {854, 854}}, {10, {860, 860}},
        {11, {866, 866}}, {12, {812, 878}}, {13, {872, 920}}, {14, {884, 884}}, {-3, {884, 884}},
        {99, {884, 884}},
    };
    for (const auto& [value, bases] : table) {
        EXPECT_EQ(IconSetBase(value, false), bases.first) << value;
        EXPECT_EQ(IconSetBase(value, true), bases.second) << value;
    }
    // SelectPicture's id: + 3 large, + 1 Up, + 2 Disabled, + 0 Down and Focus.
    ComPtr<CTolleCtrl> button = Button();
    Put(*button, "DefaultBitmaps", Variant(std::int16_t {13}));
    Put(*button, "UseAltBitmaps", Variant(true));
    const std::pair<FaceState, UINT> looks[] = {
        {FaceState::Down, 920}, {FaceState::Focus, 920}, {FaceState::Up, 921}, {FaceState::Disabled, 922}};
    for (const auto& [look, id] : looks)
        for (bool large : {false, true}) {
            control::CPictureHolder* holder = tolle::SelectPicture(*button, look, large);
            ASSERT_EQ(holder, &button->BuiltinPicture());
            gfx::Picture expected = tolle::icons::BuildIcon(id + (large ? 3 : 0));
            ASSERT_EQ(holder->GetType(), PICTYPE_ICON);
            EXPECT_EQ(holder->GetImage().Icon()->color.Pixels(), expected.Icon()->color.Pixels()) << id;
            EXPECT_EQ(holder->GetImage().Icon()->mask, expected.Icon()->mask) << id;
        }
}

TEST_F(ButtonFace, ScalingButtonInRunModeLoadsItsIconOnlyThroughItsWindow)
{
    ComPtr<CTolleCtrl> button = Button();
    Put(*button, "DefaultBitmaps", Variant(std::int16_t {5}));
    Put(*button, "ScaleButton", Variant(true));
    const gfx::Picture before = button->BuiltinPicture().GetImage();
    // No window yet: the previous picture stays.
    EXPECT_EQ(tolle::SelectPicture(*button, FaceState::Up, false), &button->BuiltinPicture());
    EXPECT_TRUE(button->BuiltinPicture().GetImage() == before);
    // In design mode it comes from the module's resources.
    site->SetUserMode(false);
    tolle::SelectPicture(*button, FaceState::Up, false);
    ASSERT_EQ(button->BuiltinPicture().GetType(), PICTYPE_ICON);
    EXPECT_EQ(button->BuiltinPicture().GetImage().Size(), CSize(32, 32));
    EXPECT_EQ(button->BuiltinPicture().GetImage().Icon()->mask, tolle::icons::BuildIcon(825).Icon()->mask);
}

TEST_F(ButtonFace, RedBackColorReplacesOnlyTheIconsLightGrey)
{
    // Flush Changes: a disk whose shutter is light grey, with white and dark grey on it.
    gfx::Picture icon = tolle::icons::BuildIcon(818 + 4);
    const IconObject& image = *icon.Icon();
    ComPtr<CTolleCtrl> button = Button();
    Put(*button, "UseBitmaps", Variant(true));
    Put(*button, "DefaultBitmaps", Variant(std::int16_t {3}));
    Put(*button, "BackColor", Variant(static_cast<std::int32_t>(RGB(255, 0, 0))));
    Look(*button, FaceState::Up);
    Face face(*button, shownLook, 50, 50);
    const int x0 = 50 / 2 - 16;
    const int y0 = 50 / 2 - 16;
    std::map<COLORREF, int> seen;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (image.mask[static_cast<std::size_t>(y * 32 + x)] != 0)
                continue;
            const COLORREF original = gfx::ColorFromPixel(image.color.At(x, y));
            ++seen[original];
            const COLORREF expected = original == FACE ? RGB(255, 0, 0) : original;
            ASSERT_EQ(face.At(x0 + x, y0 + y), expected) << x << "," << y;
        }
    EXPECT_GT(seen[FACE], 0);
    EXPECT_GT(seen[HIGHLIGHT], 0);
    EXPECT_GT(seen[SHADOW], 0);
    EXPECT_EQ(face.At(25, 48), SHADOW); // the bevel keeps the standard shadow
}

TEST_F(ButtonFace, RecolouringWalksThirtyThreeSquareAndIgnoresPixelsOffTheBitmap)
{
    ComPtr<CTolleCtrl> button = Button();
    Put(*button, "BackColor", Variant(static_cast<std::int32_t>(RGB(0, 0, 255))));
    Put(*button, "HighlightColor", Variant(static_cast<std::int32_t>(RGB(0, 255, 0))));
    Put(*button, "ShadowColor", Variant(static_cast<std::int32_t>(RGB(255, 0, 255))));
    HBITMAP bitmap = ::CreateBitmapFromSurface(gfx::Surface(40, 40, gfx::PixelFromColor(FACE)));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, bitmap);
    dc.SetPixel(3, 4, SHADOW);
    dc.SetPixel(5, 6, HIGHLIGHT);
    tolle::RecolorIcon(*button, &dc, CRect(2, 2, 34, 34));
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(34, 34), RGB(0, 0, 255)); // both ends included
    EXPECT_EQ(dc.GetPixel(35, 34), FACE);
    EXPECT_EQ(dc.GetPixel(1, 2), FACE);
    EXPECT_EQ(dc.GetPixel(3, 4), RGB(255, 0, 255));
    EXPECT_EQ(dc.GetPixel(5, 6), RGB(0, 255, 0));
    // Mostly off the bitmap on every side.
    tolle::RecolorIcon(*button, &dc, CRect(-30, -30, 2, 2));
    tolle::RecolorIcon(*button, &dc, CRect(30, 30, 62, 62));
    EXPECT_EQ(dc.GetPixel(39, 39), RGB(0, 0, 255));
    ::SelectObject(dc.m_hDC, old);
    ::DeleteObject(bitmap);
}

TEST_F(ButtonFace, UserPictureStretchesOverTheFaceAndAnEmptyOneLeavesThePlainFace)
{
    ComPtr<CTolleCtrl> button = Button("Go");
    Put(*button, "UseBitmaps", Variant(true));
    Put(*button, "CaptionVisible", Variant(false));
    ASSERT_TRUE(Put(*button, "BitmapUp", Variant(SolidPicture(RGB(0, 0, 255)))).Succeeded());
    Look(*button, FaceState::Up);
    Face up(*button, shownLook, 60, 30);
    EXPECT_EQ(up.PixelsOf(RGB(0, 0, 255), CRect(0, 0, 60, 30)).size(), 60u * 30u);

    Put(*button, "CaptionVisible", Variant(true));
    Look(*button, FaceState::Down);
    Face down(*button, shownLook, 60, 30);
    EXPECT_EQ(down.At(1, 15), FRAME);
    EXPECT_EQ(down.At(2, 15), SHADOW);
    EXPECT_EQ(down.At(3, 15), FACE);
    EXPECT_FALSE(down.PixelsOf(RGB(0, 0, 0), CRect(5, 5, 55, 25)).empty()) << "no caption";
    EXPECT_TRUE(down.PixelsOf(RGB(0, 0, 255), CRect(0, 0, 60, 30)).empty());
}

TEST_F(ButtonFace, FocusedDisabledButtonWithoutPictureKeepsTheFocusFrame)
{
    ComPtr<CTolleCtrl> button = Button("Go");
    Put(*button, "UseBitmaps", Variant(true));
    button->SetEnabled(false);
    shownLook = FaceState::Focus;
    Face face(*button, shownLook, 60, 30);
    EXPECT_EQ(face.At(1, 15), FRAME);
    EXPECT_EQ(face.At(2, 15), HIGHLIGHT);
}

TEST_F(ButtonFace, CaptionHasItsHighlightCopyOnePixelRightAndBelow)
{
    // Text is antialiased, so the checks compare ink: every pixel that is not the face colour.
    // A copy at a whole-pixel offset has exactly the same coverage, moved.
    using Pixels = std::set<std::pair<int, int>>;
    auto ink = [](const Face& face, const CRect& area) {
        Pixels found;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (face.At(x, y) != FACE)
                    found.insert({x, y});
        return found;
    };
    auto moved = [](const Pixels& pixels, int by) {
        Pixels result;
        for (auto [x, y] : pixels)
            result.insert({x + by, y + by});
        return result;
    };
    ComPtr<CTolleCtrl> button = Button("HIM");
    Put(*button, "HighlightColor", Variant(static_cast<std::int32_t>(RGB(255, 0, 0))));
    Put(*button, "Caption3DText", Variant(false));
    Look(*button, FaceState::Up);
    const CRect inside(4, 4, 76, 26);
    Face flat(*button, shownLook, 80, 30);
    const Pixels text = ink(flat, inside);
    ASSERT_GT(text.size(), 10u);
    CRect extent(80, 30, 0, 0);
    for (auto [x, y] : text)
        extent.UnionRect(extent.IsRectEmpty() ? CRect(x, y, x + 1, y + 1) : extent, CRect(x, y, x + 1, y + 1));

    Put(*button, "Caption3DText", Variant(true));
    Face raised(*button, shownLook, 80, 30);
    Pixels both = text;
    both.merge(moved(text, 1));
    EXPECT_EQ(ink(raised, inside), both);
    int reddish = 0;
    for (auto [x, y] : moved(text, 1))
        if (!text.contains({x, y})) {
            const COLORREF pixel = raised.At(x, y);
            reddish += GetRValue(pixel) > GetGValue(pixel) + 20;
        }
    EXPECT_GT(reddish, 5);

    // Pressed, both copies move one pixel right and down; the dotted box lies outside the ink.
    Look(*button, FaceState::Down);
    Face pressed(*button, shownLook, 80, 30);
    const CRect movedArea(extent.left + 1, extent.top + 1, extent.right + 2, extent.bottom + 2);
    EXPECT_EQ(ink(pressed, movedArea), moved(both, 1));
}

TEST_F(ButtonFace, FocusBoxEnclosesTheCaptionAndAnEmptyCaptionDrawsNothing)
{
    ComPtr<CTolleCtrl> button = Button("HIM");
    Look(*button, FaceState::Focus);
    Face focus(*button, shownLook, 80, 30);
    Look(*button, FaceState::Up);
    Face up(*button, shownLook, 80, 30);
    // The dotted box: black pixels on the focus face that the raised face lacks, outside the
    // text itself, in every other position of the box's top line.
    const auto focusBlack = focus.PixelsOf(RGB(0, 0, 0), CRect(4, 4, 76, 26));
    const auto upBlack = up.PixelsOf(RGB(0, 0, 0), CRect(4, 4, 76, 26));
    ASSERT_GT(focusBlack.size(), upBlack.size());
    int top = 30;
    for (auto [x, y] : focusBlack)
        if (!upBlack.contains({x, y}))
            top = std::min(top, y);
    int onTopLine = 0;
    for (int x = 4; x < 76; ++x)
        onTopLine += focus.At(x, top) == RGB(0, 0, 0);
    EXPECT_GT(onTopLine, 5);
    EXPECT_LT(onTopLine, 72 / 2 + 2) << "the box is dotted";

    button->SetText("");
    Look(*button, FaceState::Focus);
    Face empty(*button, shownLook, 80, 30);
    EXPECT_TRUE(empty.PixelsOf(RGB(0, 0, 0), CRect(4, 4, 76, 26)).empty());
}

TEST_F(ButtonFace, DisabledCaptionIsGreyAndOnlyItsFirst256Characters)
{
    const std::string caption(300, 'W');
    ComPtr<CTolleCtrl> button = Button(caption);
    Look(*button, FaceState::Disabled);
    // Wide enough for all 300 characters; the grey text starts 2 pixels into the text box.
    Face face(*button, shownLook, 4000, 30);
    int leftmost = 4000;
    int rightmost = -1;
    for (auto [x, y] : face.PixelsOf(RGB(0, 0, 0), CRect(4, 3, 3996, 27))) {
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
    }
    ASSERT_GE(rightmost, 0) << "no grey text";
    EXPECT_TRUE(face.PixelsOf(HIGHLIGHT, CRect(4, 3, 3996, 27)).empty()) << "no 3D copy when disabled";
    // The drawn run is 256 of the 300 characters' width, less what each glyph leaves blank.
    const double perCharacter = static_cast<double>(rightmost - leftmost) / 256.0;
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    ::SelectObject(measure.m_hDC, button->GetFontHandle());
    const int full = measure.GetTextExtent(caption).cx;
    const int first256 = measure.GetTextExtent(caption.substr(0, 256)).cx;
    EXPECT_NEAR(rightmost - leftmost, first256, full / 300.0 * 1.5) << perCharacter;
    EXPECT_LT(rightmost - leftmost, full - 40 * full / 300);
}

// Writes the icon sheet and the faces of every look into the build folder for a person to
// look at; it fails only when they cannot be written.
TEST_F(ButtonFace, WritesTheIconSheetAndScreenshotsOfEveryLook)
{
    ASSERT_TRUE(static_cast<bool>(gfx::SavePng(tolle::icons::IconSheet(2), TOLLE_TEST_OUTPUT "/button-icons.png")));
    struct Variant {
        const char* name;
        int defaultBitmaps;
        bool picture;
        int width, height;
    };
    const Variant variants[] = {{"caption", 0, false, 90, 30},      {"small icon", 4, false, 38, 38},
                                {"large icon", 11, false, 50, 50},  {"red back colour", 3, false, 50, 50},
                                {"tiny", 12, false, 20, 20},        {"picture for Up only", 0, true, 90, 30}};
    // Each face enlarged twice, one row per variant, the looks Up, Focus, Down, Disabled.
    constexpr int scale = 2;
    constexpr int cell = 100 * scale;
    constexpr int rowHeight = 60 * scale;
    gfx::Surface sheet(4 * cell, static_cast<int>(std::size(variants)) * rowHeight, gfx::PixelFromColor(RGB(236, 233, 216)));
    for (std::size_t row = 0; row < std::size(variants); ++row) {
        const Variant& variant = variants[row];
        int column = 0;
        for (FaceState look : {FaceState::Up, FaceState::Focus, FaceState::Down, FaceState::Disabled}) {
            ComPtr<CTolleCtrl> button = Button("Next >");
            Put(*button, "UseBitmaps", com::Variant(variant.defaultBitmaps != 0 || variant.picture));
            Put(*button, "DefaultBitmaps", com::Variant(static_cast<std::int16_t>(variant.defaultBitmaps)));
            if (std::string(variant.name) == "red back colour")
                Put(*button, "BackColor", com::Variant(static_cast<std::int32_t>(RGB(255, 0, 0))));
            if (variant.picture)
                Put(*button, "BitmapUp", com::Variant(SolidPicture(RGB(0, 128, 255))));
            Look(*button, look);
            Face face(*button, shownLook, variant.width, variant.height);
            for (int y = 0; y < variant.height * scale; ++y)
                for (int x = 0; x < variant.width * scale; ++x)
                    sheet.At(column * cell + 8 + x, static_cast<int>(row) * rowHeight + 8 + y) =
                        gfx::PixelFromColor(face.At(x / scale, y / scale));
            ++column;
        }
    }
    ASSERT_TRUE(static_cast<bool>(gfx::SavePng(sheet, TOLLE_TEST_OUTPUT "/button-looks.png")));
}

} // namespace
} // namespace tolletest
