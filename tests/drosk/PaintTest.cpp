// The combo's painting: the imitation drawn at design time while the control has no window (its
// frames, text box, drop-down button with its arrow, and the simple combo's list box, at the
// coordinates the geometry fixes), the design-time height of text plus 8 and the run-mode
// enlargement for the dropped list, the flat border over the system look, and the container's
// colour below a simple combo's list.

#include <algorithm>
#include <fstream>

#include "platform/gfx/Color.h"
#include "platform/gfx/ImageIO.h"
#include "tests/drosk/ComboFixture.h"

namespace drosktest {
namespace {

using Entry = control::CPropertyBag::Entry;

// What the imitation never paints: a colour no system colour of the scheme has.
constexpr COLORREF Untouched = RGB(255, 0, 255);
constexpr COLORREF Black = RGB(0, 0, 0);

class Canvas {
public:
    Canvas(int width, int height) : surface(width, height, gfx::PixelFromColor(Untouched)), dc(CreateSurfaceDC(&surface)) { }
    ~Canvas() { DeleteDC(dc); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    COLORREF At(int x, int y) const { return gfx::ColorFromPixel(surface.At(x, y)); }
    bool Blank() const
    {
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if (At(x, y) != Untouched)
                    return false;
        return true;
    }

    gfx::Surface surface;
    HDC dc;
};

// The height of the measuring alphabet in the control's font, plus 8.
int TextFieldHeight(CDroskCtrl& control)
{
    Canvas scratch(1, 1);
    ::SelectObject(scratch.dc, control.GetFontHandle());
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";
    SIZE size {};
    ::GetTextExtentPoint32(scratch.dc, alphabet.c_str(), static_cast<int>(alphabet.size()), &size);
    return size.cy + 8;
}

int ControlHeight(CDroskCtrl& control)
{
    int width = 0;
    int height = 0;
    control.GetControlSize(&width, &height);
    return height;
}

using ComboPaint = ComboFixture;

// The system colours of the fixed scheme, by the role they play in the borders.
const COLORREF Face = RGB(192, 192, 192);
const COLORREF Shadow = RGB(128, 128, 128);
const COLORREF Highlight = RGB(255, 255, 255);

TEST_F(ComboPaint, TheDesignTimeImitationDrawsEachAppearanceAndStyleAtItsGeometry)
{
    struct Case {
        std::int16_t appearance;
        std::int16_t style;
    };
    const COLORREF back = RGB(255, 255, 224); // BackColor, told apart from the highlight
    for (Case c : {Case {0, 0}, Case {0, 1}, Case {0, 2}, Case {1, 0}, Case {1, 1}, Case {1, 2}}) {
        SCOPED_TRACE(testing::Message() << "Appearance " << c.appearance << ", Style " << c.style);
        Create(false, {{"Appearance", Variant(c.appearance)}, {"Style", Variant(c.style)},
                       {"BackColor", Variant(static_cast<std::int32_t>(back))}});
        const int h = TextFieldHeight(*control);
        const int l = 10;
        const int t = 10;
        const int r = 170;
        const int b = 110;
        const RECT bounds {l, t, r, b};
        {
            // The first paint brings a drop-down to the field's height and draws nothing; a
            // simple combo keeps its height.
            ASSERT_TRUE(control->SetControlSize(r - l, b - t));
            Canvas first(200, 130);
            ASSERT_EQ(control->DrawInto(first.dc, &bounds), com::S_OK);
            EXPECT_EQ(ControlHeight(*control), c.style == 1 ? b - t : h);
            EXPECT_EQ(first.Blank(), c.style != 1);
        }
        Canvas canvas(200, 130);
        ASSERT_EQ(control->DrawInto(canvas.dc, &bounds), com::S_OK);
        auto at = [&](int x, int y) { return canvas.At(x, y); };
        const bool flat = c.appearance == 0;
        if (flat) {
            for (POINT p : {POINT {l, t}, POINT {r - 1, t}, POINT {l, t + h - 1}, POINT {r - 1, t + h - 1}, POINT {l, t + h / 2}})
                EXPECT_EQ(at(p.x, p.y), Black) << p.x << "," << p.y;
            EXPECT_EQ(at(l + 1, t + 1), back);
            EXPECT_EQ(at(l + 1, t + h - 2), back);
        } else {
            EXPECT_EQ(at(l, t), Shadow);
            EXPECT_EQ(at(l, t + h - 2), Shadow);
            EXPECT_EQ(at(l + 1, t + 1), Black);
            EXPECT_EQ(at(r - 3, t + 1), Black);
            EXPECT_EQ(at(l, t + h - 1), Highlight);
            EXPECT_EQ(at(r - 1, t), Highlight);
            EXPECT_EQ(at(l + 1, t + h - 2), Face);
            EXPECT_EQ(at(r - 2, t + 1), Face);
            EXPECT_EQ(at(l + 2, t + 2), back) << "the rectangle inside the border is drawn in BackColor";
        }
        if (c.style != 1) {
            EXPECT_EQ(at(l + 5, t + h + 1), Untouched) << "nothing below the field";
            // The button box and its raised border.
            const int bl = r - 19;
            const int bt = t + 2;
            const int br = r - 2;
            const int bb = t + h - (flat ? 2 : 1);
            EXPECT_EQ(at(br - 1, bb - 1), Black);
            EXPECT_EQ(at(bl, bb - 1), Black);
            EXPECT_EQ(at(br - 1, bt), Black);
            EXPECT_EQ(at(bl, bt), Face);
            EXPECT_EQ(at(bl, bb - 2), Face);
            EXPECT_EQ(at(bl + 1, bt + 1), Highlight);
            EXPECT_EQ(at(br - 3, bt + 1), Highlight);
            EXPECT_EQ(at(bl + 1, bb - 2), Shadow);
            EXPECT_EQ(at(br - 2, bt + 1), Shadow);
            EXPECT_EQ(at(bl + 2, bt + 2), Face);
            // The arrow: four black lines, each one pixel shorter at both ends than the one above.
            const int y = bt + (bb - bt - 4) / 2;
            for (int step = 0; step < 4; ++step) {
                SCOPED_TRACE(step);
                EXPECT_EQ(at(bl + 4 + step, y + step), Face);
                EXPECT_EQ(at(bl + 5 + step, y + step), Black);
                EXPECT_EQ(at(br - 6 - step, y + step), Black);
                EXPECT_EQ(at(br - 5 - step, y + step), Face);
            }
            EXPECT_EQ(at((bl + br) / 2, y - 1), Face);
            EXPECT_EQ(at((bl + br) / 2, y + 4), Face);
        } else {
            EXPECT_EQ(at(r - 10, t + h / 2), back) << "a simple combo has no button";
            // The list box below the text box, sunken.
            const int lt = t + h - 2 + (flat ? 2 : 3);
            EXPECT_EQ(at(l + 5, lt - 1), flat ? Black : Untouched) << "flat: the field's frame; 3D: a gap";
            EXPECT_EQ(at(l, lt), Shadow);
            EXPECT_EQ(at(l + 1, lt + 1), Black);
            EXPECT_EQ(at(l, b - 1), Highlight);
            EXPECT_EQ(at(r - 1, b - 1), Highlight);
            EXPECT_EQ(at(r - 2, b - 2), Face);
            EXPECT_EQ(at(l + 2, lt + 2), back);
            EXPECT_EQ(at(r - 3, b - 3), back);
        }
        control = nullptr;
    }
}

// The text box shows Text, or the display form when a format is set, written at the box's top
// left corner with ForeColor on BackColor and clipped to the box: exactly what the same text
// drawn there on its own looks like.
TEST_F(ComboPaint, TheImitationWritesTheValueAtTheTextBoxCorner)
{
    struct Case {
        const char* name;
        std::vector<Entry> properties;
        const char* shown;
        const char* text; // Text read back afterwards
    };
    const std::vector<Case> cases = {
        {"the display name by default", {}, "VelkCombo1", "VelkCombo1"},
        {"a stored date", {{"FormatType", Variant(std::int16_t {1})}, {"Mask", Variant("CCYY/MM/DD")}, {"Text", Variant("19800101")}},
         "1980/01/01", "19800101"},
        // Text of FormatStripping 0 holds the display form; taken as a stored value it would be lost.
        {"a displayed date",
         {{"FormatType", Variant(std::int16_t {1})}, {"FormatStripping", Variant(std::int16_t {0})},
          {"Mask", Variant("CCYY/MM/DD")}, {"Text", Variant("1980/01/01")}},
         "1980/01/01", "1980/01/01"},
        {"nothing", {{"Text", Variant("")}}, "", ""},
    };
    const COLORREF fore = RGB(0, 0, 160);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Entry> properties = c.properties;
        properties.push_back({"ForeColor", Variant(static_cast<std::int32_t>(fore))});
        Create(false, properties);
        const int h = TextFieldHeight(*control);
        ASSERT_TRUE(control->SetControlSize(160, h));
        const RECT bounds {0, 0, 160, h};
        Canvas canvas(160, h);
        ASSERT_EQ(control->DrawInto(canvas.dc, &bounds), com::S_OK);
        EXPECT_EQ(GetString("Text"), c.text);

        const RECT textBox {3, 3, 160 - 20, h - 2}; // left of the button
        Canvas expected(160, h);
        {
            HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
            ::FillRect(expected.dc, &textBox, white);
            ::DeleteObject(white);
            ::SelectObject(expected.dc, control->GetFontHandle());
            ::SetTextColor(expected.dc, fore);
            ::SetBkColor(expected.dc, RGB(255, 255, 255));
            ::ExtTextOut(expected.dc, textBox.left, textBox.top, ETO_CLIPPED, &textBox, c.shown,
                         static_cast<UINT>(std::string_view(c.shown).size()), nullptr);
        }
        int differing = 0;
        int ink = 0;
        for (int y = textBox.top; y < textBox.bottom; ++y)
            for (int x = textBox.left; x < textBox.right; ++x) {
                differing += canvas.At(x, y) != expected.At(x, y);
                ink += canvas.At(x, y) != RGB(255, 255, 255);
            }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(ink > 0, *c.shown != '\0');
        control = nullptr;
    }
}

// A drop-down combo box keeps to its field's height whatever it is given; the window that
// holds it does the same, so that it covers nothing below the field.
TEST_F(ComboPaint, TheWindowHoldingADropDownCoversOnlyItsField)
{
    for (std::int16_t style : {0, 1, 2}) {
        SCOPED_TRACE(style);
        Create(true, {{"Style", Variant(style)}});
        Activate(); // placed 120 high
        RECT own {};
        RECT holder {};
        ::GetWindowRect(control->GetSafeHwnd(), &own);
        ::GetWindowRect(::GetParent(control->GetSafeHwnd()), &holder);
        if (style == 1) {
            EXPECT_EQ(own.bottom - own.top, 120);
        } else {
            EXPECT_LT(own.bottom - own.top, 40) << "the field alone";
        }
        EXPECT_EQ(holder.bottom - holder.top, own.bottom - own.top);
        if (style != 1) {
            // A window made anew keeps the dropped list's height of the one before.
            RECT dropped {};
            ::SendMessage(control->GetSafeHwnd(), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
            control->RecreateControlWindow();
            Paint();
            RECT again {};
            ::SendMessage(control->GetSafeHwnd(), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&again));
            EXPECT_EQ(again.bottom - again.top, dropped.bottom - dropped.top);
            EXPECT_GT(again.bottom - again.top, 60);
            ::GetWindowRect(control->GetSafeHwnd(), &own);
            ::GetWindowRect(::GetParent(control->GetSafeHwnd()), &holder);
            EXPECT_EQ(holder.bottom - holder.top, own.bottom - own.top);
        }
        control->InPlaceDeactivate();
        control = nullptr;
    }
}

// At its first run-mode paint a drop-down lower than nine list items plus its field is made that
// high, once; a simple combo and a tall enough drop-down keep their height.
TEST_F(ComboPaint, RunModeEnlargesADropDownOnceForNineRowsOfItsList)
{
    struct Case {
        std::int16_t style;
        int placed;
        bool enlarged;
    } cases[] = {{0, 24, true}, {2, 60, true}, {0, 400, false}, {1, 60, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Style " << c.style << ", placed " << c.placed);
        Create(true, {{"Style", Variant(c.style)}});
        Activate(c.placed);
        HWND window = control->GetSafeHwnd();
        const auto item = static_cast<int>(::SendMessage(window, CB_GETITEMHEIGHT, 0, 0));
        RECT field {};
        ::GetClientRect(window, &field);
        EXPECT_EQ(ControlHeight(*control), c.enlarged ? 9 * item + field.bottom : c.placed);

        ASSERT_TRUE(control->SetControlSize(160, c.placed));
        Paint();
        EXPECT_EQ(ControlHeight(*control), c.placed) << "only the first paint enlarges";
        control->InPlaceDeactivate();
        control = nullptr;
    }
}

// The control's client area as the screen shows it.
struct ClientShot {
    gfx::Surface shot;
    POINT origin {};
    RECT client {};
    COLORREF At(int x, int y) const { return gfx::ColorFromPixel(shot.At(origin.x + x, origin.y + y)); }
};

ClientShot ShootClient(backend::HeadlessBackend& screen, HWND window)
{
    ClientShot result {screen.Screenshot(window), {}, {}};
    RECT outer {};
    ::GetWindowRect(window, &outer);
    POINT origin {0, 0};
    ::ClientToScreen(window, &origin);
    result.origin = POINT {origin.x - outer.left, origin.y - outer.top};
    ::GetClientRect(window, &result.client);
    return result;
}

TEST_F(ComboPaint, AFlatComboHasABlackBorderAndALineOfBackColorAroundItsField)
{
    const COLORREF back = RGB(255, 255, 224);
    for (std::int16_t style : {0, 1, 2}) {
        SCOPED_TRACE(style);
        Create(true, {{"Appearance", Variant(std::int16_t {0})}, {"Style", Variant(style)},
                      {"BackColor", Variant(static_cast<std::int32_t>(back))}});
        Activate();
        Paint();
        ClientShot s = ShootClient(screen, control->GetSafeHwnd());
        const int w = s.client.right;
        const int item = static_cast<int>(::SendMessage(control->GetSafeHwnd(), CB_GETITEMHEIGHT, 0, 0));
        const int y = style == 1 ? item + 8 : s.client.bottom; // the field's bottom
        for (POINT p : {POINT {0, 0}, POINT {w - 1, 0}, POINT {0, y - 1}, POINT {w - 1, y - 1}, POINT {w / 2, 0},
                        POINT {w / 2, y - 1}, POINT {0, y / 2}, POINT {w - 1, y / 2}})
            EXPECT_EQ(s.At(p.x, p.y), Black) << p.x << "," << p.y;
        for (POINT p : {POINT {1, 1}, POINT {w - 2, 1}, POINT {1, y - 2}, POINT {w - 2, y - 2}, POINT {w / 2, 1},
                        POINT {w / 2, y - 2}, POINT {1, y / 2}, POINT {w - 2, y / 2}})
            EXPECT_EQ(s.At(p.x, p.y), back) << p.x << "," << p.y;
        if (style == 1) {
            EXPECT_NE(s.At(0, y + 2), Black) << "the border goes round the field, not the list";
        }
        control->InPlaceDeactivate();
        control = nullptr;
    }
    // The raised system look stays when Appearance is 1.
    Create(true);
    Activate();
    ClientShot s = ShootClient(screen, control->GetSafeHwnd());
    EXPECT_NE(s.At(0, 0), Black);
    EXPECT_NE(s.At(1, 1), ::GetSysColor(COLOR_WINDOW));
}

TEST_F(ComboPaint, BelowASimpleCombosListTheContainerColorShows)
{
    const COLORREF container = RGB(0, 128, 0);
    Create(true, {{"Style", Variant(std::int16_t {1})}, {"ContainerColor", Variant(static_cast<std::int32_t>(container))},
                  {"ListItems", Variant("Red\r\nGreen\r\nBlue")}});
    RECT position {10, 10, 170, 130};
    ASSERT_EQ(control->InPlaceActivate(&position), com::S_OK);
    Paint();
    ClientShot s = ShootClient(screen, control->GetSafeHwnd());
    RECT list {};
    ::GetWindowRect(ListWindow(), &list);
    POINT listBottom {0, list.bottom};
    ::ScreenToClient(control->GetSafeHwnd(), &listBottom);
    ASSERT_LT(listBottom.y, s.client.bottom) << "the list keeps to whole rows and leaves a strip below it";
    for (int y = listBottom.y; y < s.client.bottom; ++y)
        for (int x : {0, s.client.right / 2, s.client.right - 1})
            EXPECT_EQ(s.At(x, y), container) << x << "," << y;
    EXPECT_NE(s.At(s.client.right / 2, listBottom.y - 3), container) << "the list itself is the list's";
}

// Pictures for a person to look at: each style and appearance at design time (the imitation) and
// at run time (the system look, flat where Appearance is 0), side by side on one form.
TEST_F(ComboPaint, ScreenshotsOfEachStyleAndAppearance)
{
    std::filesystem::path folder = std::filesystem::path(VELK_DROSK_SHOT_DIR) / "screens";
    std::filesystem::create_directories(folder);
    for (bool runMode : {false, true}) {
        Canvas picture(400, 300);
        {
            HBRUSH face = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
            const RECT all {0, 0, 400, 300};
            ::FillRect(picture.dc, &all, face);
            ::DeleteObject(face);
        }
        std::vector<com::ComPtr<CDroskCtrl>> combos;
        for (std::int16_t appearance : {0, 1}) {
            for (std::int16_t style : {0, 1, 2}) {
                Create(runMode, {{"Appearance", Variant(appearance)}, {"Style", Variant(style)},
                                 {"Text", Variant(std::string("Style ") + std::to_string(style))},
                                 {"ListItems", Variant("Red\r\nGreen\r\nBlue")}});
                const RECT bounds {10 + 130 * style, 10 + 140 * appearance, 130 + 130 * style, 130 + 140 * appearance};
                if (runMode) {
                    ASSERT_EQ(control->InPlaceActivate(&bounds), com::S_OK);
                    Paint();
                    Paint();
                } else {
                    ASSERT_EQ(control->DrawInto(picture.dc, &bounds), com::S_OK);
                    ASSERT_EQ(control->DrawInto(picture.dc, &bounds), com::S_OK);
                }
                combos.push_back(control);
            }
        }
        gfx::Surface shot = runMode ? screen.Screenshot(form) : picture.surface;
        auto png = gfx::EncodePng(shot);
        ASSERT_TRUE(png);
        std::ofstream file(folder / (runMode ? "combo-looks-run.png" : "combo-looks-design.png"), std::ios::binary);
        file.write(reinterpret_cast<const char*>(png.Value().data()), static_cast<std::streamsize>(png.Value().size()));
        EXPECT_TRUE(file.good());
        for (auto& combo : combos)
            combo->InPlaceDeactivate();
        control = nullptr;
    }
}

} // namespace
} // namespace drosktest
