// The combo's painting: the first paints that start both links, the value a notification
// loaded, the drawn imitation of a combo box at design time (when the control has no window of
// its own), the flat border over the system look when Appearance is 0, and the container's
// colour below a simple combo's list.
//
// Every line below runs from its first point to its last and leaves the last pixel out, as the
// platform draws lines; the coordinates are chosen with that in mind. Drawing objects live for
// one paint and the context leaves with the pen, brush, font and mapping mode it came with.

#include <string_view>

#include "drosk/DroskCtrl.h"
#include "foundation/PaintObjects.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/widgets/ComboBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace velk::drosk {

namespace {

using foundation::SolidBrush;
using foundation::SolidPen;

// The text whose height, plus a margin of 4 above and below, is the imitation's field height.
constexpr std::string_view MeasuredAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";
constexpr int FieldMargin = 8;

// The context's pen, brush, font and mapping mode as they were, put back on leaving.
class DrawingStateScope {
public:
    explicit DrawingStateScope(HDC dc)
        : context(dc), pen(::GetCurrentObject(dc, OBJ_PEN)), brush(::GetCurrentObject(dc, OBJ_BRUSH)),
          font(::GetCurrentObject(dc, OBJ_FONT)), mapMode(::SetMapMode(dc, MM_TEXT))
    {
    }
    ~DrawingStateScope()
    {
        ::SelectObject(context, pen);
        ::SelectObject(context, brush);
        ::SelectObject(context, font);
        ::SetMapMode(context, mapMode);
    }
    DrawingStateScope(const DrawingStateScope&) = delete;
    DrawingStateScope& operator=(const DrawingStateScope&) = delete;

private:
    HDC context;
    HGDIOBJ pen;
    HGDIOBJ brush;
    HGDIOBJ font;
    int mapMode;
};

void Polyline3(HDC dc, POINT from, POINT through, POINT to)
{
    ::MoveToEx(dc, from.x, from.y, nullptr);
    ::LineTo(dc, through.x, through.y);
    ::LineTo(dc, to.x, to.y);
}

// A pressed-in frame of two pixels: shadow and black above and left, highlight and face below
// and right.
void DrawSunkenBorder(HDC dc, const RECT& box)
{
    const int l = box.left;
    const int t = box.top;
    const int r = box.right;
    const int b = box.bottom;
    {
        SolidPen black(dc, RGB(0, 0, 0));
        Polyline3(dc, {l + 1, b - 3}, {l + 1, t + 1}, {r - 2, t + 1});
    }
    {
        SolidPen shadow(dc, ::GetSysColor(COLOR_BTNSHADOW));
        Polyline3(dc, {l, b - 2}, {l, t}, {r - 1, t});
    }
    {
        SolidPen highlight(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        Polyline3(dc, {l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1});
    }
    SolidPen face(dc, ::GetSysColor(COLOR_BTNFACE));
    Polyline3(dc, {l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t});
}

// A raised button frame: black and shadow below and right, face and highlight above and left.
void DrawRaisedBorder(HDC dc, const RECT& box)
{
    const int l = box.left;
    const int t = box.top;
    const int r = box.right;
    const int b = box.bottom;
    {
        SolidPen black(dc, RGB(0, 0, 0));
        Polyline3(dc, {l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1});
    }
    {
        SolidPen face(dc, ::GetSysColor(COLOR_BTNFACE));
        Polyline3(dc, {l, b - 2}, {l, t}, {r - 1, t});
    }
    {
        SolidPen highlight(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        Polyline3(dc, {l + 1, b - 3}, {l + 1, t + 1}, {r - 2, t + 1});
    }
    SolidPen shadow(dc, ::GetSysColor(COLOR_BTNSHADOW));
    Polyline3(dc, {l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t});
}

// The drop-down button: a raised face with a downward arrow of four shortening lines.
void DrawDropButton(HDC dc, const RECT& button)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    {
        SolidPen pen(dc, face);
        SolidBrush brush(dc, face);
        ::Rectangle(dc, button.left, button.top, button.right, button.bottom);
    }
    DrawRaisedBorder(dc, button);
    const int y = button.top + (button.bottom - button.top - 4) / 2;
    SolidPen black(dc, RGB(0, 0, 0));
    for (int step = 0; step < 4; ++step) {
        ::MoveToEx(dc, button.left + 5 + step, y + step, nullptr);
        ::LineTo(dc, button.right - 5 - step, y + step);
    }
}

} // namespace

int CDroskCtrl::ImitationFieldHeight(HDC dc)
{
    SIZE extent {};
    ::GetTextExtentPoint(dc, MeasuredAlphabet.data(), static_cast<int>(MeasuredAlphabet.size()), &extent);
    return extent.cy + FieldMargin;
}

void CDroskCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid)
{
    UpdateContainerID();
    if (IsRunMode() && Style != Style::SimpleCombo && GetSafeHwnd()) {
        const bool enlarged = controlWindow.sizeCheckPending && EnlargeForDroppedList(bounds);
        controlWindow.sizeCheckPending = false;
        if (enlarged)
            return;
    }
    if (!IsRunMode() && !controlWindow.firstPaintDone) {
        controlWindow.firstPaintDone = true;
        ShowTextAtDesignTime();
    }
    if (PaintStarting()) {
        controlWindow.firstPaintDone = true;
        LinkEditPortion();
    }
    if (IsRunMode() && !listPortion.linkTried) {
        listPortion.linkTried = true;
        if (listPortion.link == foundation::LinkHandle::None)
            LinkListPortion();
    }
    if (editPortion.textRefreshPending && !editPortion.inNotification) {
        editPortion.textRefreshPending = false;
        ShowEditText(formats.edit.settings.FormatType != FormatType::None ? formats.edit.GetDisplay()
                                                                          : editPortion.lastFieldValue);
    }
    if (!dc)
        return;
    if (!IsRunMode() && !GetSafeHwnd()) {
        DrawImitation(*dc, bounds);
        return;
    }
    COleControl::OnDraw(dc, bounds, invalid);
    if (!IsRunMode())
        return;
    if (GetAppearance() == foundation::Appearance::Flat)
        DrawFlatBorder(*dc, bounds);
    if (Style == Style::SimpleCombo)
        PaintBelowSimpleList(*dc, bounds);
}

bool CDroskCtrl::EnlargeForDroppedList(const CRect& bounds)
{
    HWND window = GetSafeHwnd();
    const auto itemHeight = static_cast<int>(::SendMessage(window, CB_GETITEMHEIGHT, 0, 0));
    if (itemHeight <= 0)
        return false;
    int width = 0;
    int height = 0;
    GetControlSize(&width, &height);
    const int wanted = 9 * itemHeight + bounds.Height();
    if (height >= wanted)
        return false;
    ::SendMessage(window, WM_SETREDRAW, FALSE, 0);
    const BOOL resized = SetControlSize(width, wanted);
    if (!::IsWindow(window) || GetSafeHwnd() != window)
        return false; // the control was made anew; its own first paint continues
    ::SendMessage(window, WM_SETREDRAW, TRUE, 0);
    if (!resized)
        return false;
    InvalidateControl();
    return true;
}

// The first design-time paint shows Text as the property holds it: a display form with
// FormatStripping 0, a stored form otherwise.
void CDroskCtrl::ShowTextAtDesignTime()
{
    const std::string value = Text;
    // The control's own name, which Text starts as, is no date: the design view shows an empty
    // date field and leaves Text as it is (a mask already shows its empty picture).
    if (formats.edit.settings.FormatType == FormatType::Date && value == DisplayName()) {
        formats.edit.SetDisplayText("");
        return;
    }
    if (formats.edit.settings.FormatStripping == FormatStripping::None)
        WriteText(value);
    else
        SetValueFromData(value);
}

void CDroskCtrl::DrawImitation(CDC& dc, const CRect& bounds)
{
    HDC context = dc.GetSafeHdc();
    DrawingStateScope restore(context);
    ::SelectObject(context, GetFontHandle());
    const int fieldHeight = ImitationFieldHeight(context);
    if (Style != Style::SimpleCombo) {
        int width = 0;
        int height = 0;
        GetControlSize(&width, &height);
        // A container that refuses the size gets the imitation at the size it keeps, rather
        // than a paint that asks again and again.
        if (height != fieldHeight && SetControlSize(width, fieldHeight)) {
            GetControlSize(&width, &height);
            if (height == fieldHeight) {
                InvalidateControl();
                return;
            }
        }
    }

    const COLORREF back = TranslateColor(GetBackColor());
    const int l = bounds.left;
    const int t = bounds.top;
    const int r = bounds.right;
    const int b = bounds.bottom;
    const bool flat = GetAppearance() == foundation::Appearance::Flat;
    SolidBrush backBrush(context, back);
    CRect textBox;
    CRect buttonBox;
    if (flat) {
        ::SelectObject(context, ::GetStockObject(BLACK_PEN));
        ::Rectangle(context, l, t, r, t + fieldHeight);
        textBox = CRect(l + 2, t + 2, r - 2, t + fieldHeight - 2);
        buttonBox = CRect(r - 19, t + 2, r - 2, t + fieldHeight - 2);
    } else {
        {
            SolidPen backPen(context, back);
            ::Rectangle(context, l + 2, t + 2, r - 2, t + fieldHeight - 2);
        }
        DrawSunkenBorder(context, CRect(l, t, r, t + fieldHeight));
        textBox = CRect(l + 3, t + 3, r - 3, t + fieldHeight - 2);
        buttonBox = CRect(r - 19, t + 2, r - 2, t + fieldHeight - 1);
    }

    const std::string shown = formats.edit.settings.FormatType != FormatType::None ? formats.edit.GetDisplay() : Text;
    if (!shown.empty()) {
        ::SetTextColor(context, TranslateColor(GetForeColor()));
        ::SetBkColor(context, back);
        // An amount lines up at the right, as in the field at run time.
        const bool number = formats.edit.settings.FormatType == FormatType::Numeric;
        const UINT alignment = ::SetTextAlign(context, (number ? TA_RIGHT : TA_LEFT) | TA_TOP);
        const int right = Style != Style::SimpleCombo ? buttonBox.left - 1 : textBox.right - 1;
        ::ExtTextOut(context, number ? right : textBox.left, textBox.top, ETO_CLIPPED, &textBox, shown.data(),
                     static_cast<UINT>(shown.size()), nullptr);
        ::SetTextAlign(context, alignment);
    }

    if (Style != Style::SimpleCombo) {
        DrawDropButton(context, buttonBox);
    } else {
        const CRect listBox(l, textBox.bottom + (flat ? 2 : 3), r, b);
        {
            SolidPen backPen(context, back);
            ::Rectangle(context, listBox.left + 2, listBox.top + 2, listBox.right - 2, listBox.bottom - 2);
        }
        DrawSunkenBorder(context, listBox);
    }
}

// Over the system's sunken edge of the field: a black line at the outside and one of BackColor
// inside it, so that the field looks flat.
void CDroskCtrl::DrawFlatBorder(CDC& dc, const CRect& bounds)
{
    HDC context = dc.GetSafeHdc();
    DrawingStateScope restore(context);
    const int l = bounds.left;
    const int t = bounds.top;
    const int r = bounds.right;
    int y = bounds.bottom;
    if (Style == Style::SimpleCombo) {
        const LRESULT itemHeight = SendCombo(CB_GETITEMHEIGHT, 0);
        if (itemHeight > 0)
            y = t + static_cast<int>(itemHeight) + FieldMargin;
    }
    {
        SolidPen black(context, RGB(0, 0, 0));
        Polyline3(context, {l, y - 2}, {l, t}, {r - 1, t});
        Polyline3(context, {l, y - 1}, {r - 1, y - 1}, {r - 1, t - 1});
    }
    SolidPen back(context, TranslateColor(GetBackColor()));
    Polyline3(context, {l + 1, y - 2}, {r - 2, y - 2}, {r - 2, t});
    Polyline3(context, {l + 1, y - 3}, {l + 1, t + 1}, {r - 2, t + 1});
}

// A simple combo's list keeps to whole rows, so the control is taller than the field and the
// list together; what the list leaves below it takes the container's colour.
void CDroskCtrl::PaintBelowSimpleList(CDC& dc, const CRect& bounds)
{
    if (!editPortion.window || !listPortion.window || !::IsWindow(editPortion.window)
        || !::IsWindow(listPortion.window))
        return;
    CRect listClient;
    CRect editClient;
    ::GetClientRect(listPortion.window, &listClient);
    ::GetClientRect(editPortion.window, &editClient);
    const int left = bounds.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - listClient.Width() - 4;
    const int top = listClient.Height() + editClient.Height();
    HDC context = dc.GetSafeHdc();
    DrawingStateScope restore(context);
    const COLORREF colour = TranslateColor(ContainerColor);
    SolidPen pen(context, colour);
    SolidBrush brush(context, colour);
    ::Rectangle(context, bounds.left + left, bounds.top + top, bounds.right, bounds.bottom);
}

} // namespace velk::drosk
