// The list window as far as the binding and the record window need it: the styles it is created
// with, the paints that refresh the size and then link, and the messages of record mode (scroll
// requests, navigation keys, drag auto-scroll, the list's own capture tick, resizing).

#include "pavin/PavinCtrl.h"

#include <optional>

#include "foundation/RowWindow.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/GdiObjects.h"
#include "platform/widgets/ListBox.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Timers.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace velk::pavin {

namespace fd = foundation;

BOOL CPavinCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = "LISTBOX";
    listBox.ownScrollBar = false;
    DWORD style = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
    if (!IsBound()) {
        if (columns == 0) {
            style |= WS_VSCROLL;
            listBox.ownScrollBar = true;
        } else {
            style |= LBS_MULTICOLUMN | WS_HSCROLL;
        }
        if (multiSelect == 2)
            style |= LBS_EXTENDEDSEL | LBS_MULTIPLESEL;
        else if (multiSelect == 1)
            style |= LBS_MULTIPLESEL;
        if (sorted)
            style |= LBS_SORT;
    } else if (IsValueMode()) {
        if (sorted)
            style |= LBS_SORT;
        style |= WS_VSCROLL;
        listBox.ownScrollBar = true;
    }
    // Any other bound list is one unsorted column with single selection; record mode draws a
    // scroll bar of its own over a fixed range.
    if (GetAppearance() == fd::Appearance::Flat)
        style |= WS_BORDER;
    else
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    cs.style |= static_cast<LONG>(style);
    return COleControl::PreCreateWindow(cs);
}

int CPavinCtrl::OnCreate(CREATESTRUCT* cs)
{
    if (COleControl::OnCreate(cs) == -1)
        return -1;
    if (columns >= 1 && !IsBound()) {
        RECT client {};
        ::GetClientRect(GetSafeHwnd(), &client);
        SendList(LB_SETCOLUMNWIDTH, static_cast<WPARAM>((client.right - client.left) / columns));
    }
    if (!IsBound())
        LoadListItems();
    // A new window has no rows: the row map must be laid out afresh.
    DropRowMap();
    return 0;
}

void CPavinCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid)
{
    PaintStarting(); // the form's identity while it is pending
    if (!IsRunMode()) {
        if (dc)
            DrawPlaceholder(dc->m_hDC, bounds);
        return;
    }
    if (listBox.sizeRefreshPending) {
        // The first run-mode paint (and the first after a re-creation) only settles the size;
        // the next one links.
        listBox.sizeRefreshPending = false;
        int width = 0;
        int height = 0;
        GetControlSize(&width, &height);
        SetControlSize(width, height);
        InvalidateControl();
        return;
    }
    if (!listBox.runStarted) {
        if (!GetVisibility() && GetSafeHwnd())
            ::ShowWindow(GetSafeHwnd(), SW_HIDE);
        listBox.runStarted = true;
        LinkList();
        // LinkList may have re-created the window; the new one paints itself after its size
        // refresh.
        if (listBox.sizeRefreshPending)
            return;
    }
    COleControl::OnDraw(dc, bounds, invalid);
}

void CPavinCtrl::DrawPlaceholder(HDC dc, const CRect& bounds)
{
    const COLORREF back = TranslateColor(GetBackColor());
    HBRUSH fill = ::CreateSolidBrush(back);
    ::FillRect(dc, &bounds, fill);
    ::DeleteObject(fill);

    const int left = bounds.left;
    const int top = bounds.top;
    const int right = bounds.right;
    const int bottom = bounds.bottom;
    HGDIOBJ previousPen = nullptr;
    HGDIOBJ previousBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    CRect textArea = bounds;
    if (GetAppearance() == fd::Appearance::Flat) {
        previousPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
        ::Rectangle(dc, left, top, right, bottom);
        textArea.DeflateRect(2, 2);
    } else {
        HPEN backPen = ::CreatePen(PS_SOLID, 1, back);
        previousPen = ::SelectObject(dc, backPen);
        ::Rectangle(dc, left + 2, top + 2, right - 2, bottom - 2);
        // The sunken border: each polyline ends one pixel short of its last point.
        auto polyline = [dc](POINT from, POINT through, POINT to) {
            ::MoveToEx(dc, from.x, from.y, nullptr);
            ::LineTo(dc, through.x, through.y);
            ::LineTo(dc, to.x, to.y);
        };
        ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
        polyline({left + 1, bottom - 3}, {left + 1, top + 1}, {right - 2, top + 1});
        HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
        ::SelectObject(dc, shadow);
        polyline({left, bottom - 2}, {left, top}, {right - 1, top});
        HPEN highlight = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        ::SelectObject(dc, highlight);
        polyline({left, bottom - 1}, {right - 1, bottom - 1}, {right - 1, top - 1});
        HPEN face = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
        ::SelectObject(dc, face);
        polyline({left + 1, bottom - 2}, {right - 2, bottom - 2}, {right - 2, top});
        ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
        for (HPEN pen : {backPen, shadow, highlight, face})
            ::DeleteObject(pen);
        textArea.DeflateRect(3, 3);
    }
    ::SelectObject(dc, previousBrush);
    ::SelectObject(dc, previousPen);

    const std::string& caption = InternalGetText();
    if (caption.empty())
        return;
    HGDIOBJ previousFont = ::SelectObject(dc, GetFontHandle());
    ::SetTextColor(dc, TranslateColor(GetForeColor()));
    ::SetBkColor(dc, back);
    ::SetTextAlign(dc, TA_LEFT | TA_TOP);
    ::ExtTextOut(dc, textArea.left, textArea.top, ETO_CLIPPED, &textArea, caption.c_str(), static_cast<UINT>(caption.size()),
                 nullptr);
    ::SelectObject(dc, previousFont);
}

LRESULT CPavinCtrl::OnListColors(HDC dc)
{
    return AnswerColours(dc, listBox.backBrush);
}

LRESULT CPavinCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (fd::DragStep::IsCaptureTick(message, wParam)) {
        CaptureTick();
        return 0;
    }
    switch (message) {
    case WM_VSCROLL:
        if (OnRecordScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam))))
            return 0;
        break;
    case WM_CHAR: {
        // The list window selects the next item that begins with a typed letter.
        const auto before = static_cast<std::int32_t>(SendList(LB_GETCURSEL));
        const LRESULT result = COleControl::WindowProc(message, wParam, lParam);
        ChooseKeySelection(before);
        return result;
    }
    case control::OCM_COMMAND:
        // The list window reports a choice the user completed with the mouse as LBN_SELCANCEL;
        // selection changes by keys or by the program run no choice.
        if (HIWORD(wParam) == LBN_SELCANCEL)
            OnUserChoice();
        return 0;
    case control::OCM_CTLCOLORLISTBOX:
        return OnListColors(reinterpret_cast<HDC>(wParam));
    default:
        break;
    }
    return COleControl::WindowProc(message, wParam, lParam);
}

BOOL CPavinCtrl::PreTranslateMessage(MSG* message)
{
    // The arrows go to the key-down handler untranslated, so that a container's dialog
    // navigation never takes them from the list.
    if (message && message->message == WM_KEYDOWN && message->wParam >= VK_LEFT && message->wParam <= VK_DOWN) {
        // Sent rather than called, so that the list window's own handling sees the message.
        ::SendMessage(GetSafeHwnd(), WM_KEYDOWN, message->wParam, message->lParam);
        return TRUE;
    }
    return COleControl::PreTranslateMessage(message);
}

void CPavinCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    listBox.tip.Cancel(fd::HideShownTip::Yes);
    bool navigation = key >= VK_PRIOR && key <= VK_DOWN;
    if (navigation) {
        auto code = static_cast<std::int16_t>(key);
        FireKeyDown(&code, static_cast<std::int16_t>((listBox.shiftDown ? 1 : 0) + (listBox.ctrlDown ? 2 : 0)));
    }
    bool handled = false;
    if (access.GoToRecord(binding.rows.SelectedRecord()) == fd::DATA_OK) {
        if (key == VK_SHIFT)
            listBox.shiftDown = true;
        else if (key == VK_CONTROL)
            listBox.ctrlDown = true;
        // Left and Right step like Up and Down in a list of one column.
        const UINT step = key == VK_LEFT ? VK_UP : key == VK_RIGHT ? VK_DOWN : key;
        const std::int32_t rows = binding.rows.RowCount();
        if (const std::optional<int> moved = fd::MoveForNavigationKey(access, static_cast<int>(step), rows)) {
            handled = true;
            if (*moved == fd::DATA_OK)
                Master().GoToRecordNumber(binding.link, access.CurrentRecordNumber());
            else
                access.GoToRecord(binding.rows.SelectedRecord());
        }
    }
    if (!handled) {
        const auto before = static_cast<std::int32_t>(SendList(LB_GETCURSEL));
        // A navigation key fired KeyDown above already; it goes straight to the list window.
        if (navigation)
            CWnd::OnKeyDown(key, repeat, flags);
        else
            COleControl::OnKeyDown(key, repeat, flags);
        // In value mode the row a key selects is the value chosen: what the list shows is what
        // the field holds.
        if (IsValueMode())
            ChooseKeySelection(before);
    }
}

void CPavinCtrl::OnKeyUp(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_SHIFT)
        listBox.shiftDown = false;
    else if (key == VK_CONTROL)
        listBox.ctrlDown = false;
    COleControl::OnKeyUp(key, repeat, flags);
}

void CPavinCtrl::PressLeft()
{
    HWND self = GetSafeHwnd();
    if (self && ::GetFocus() != self)
        ::SetFocus(self);
    if (self && ::GetCapture() != self)
        ::SetCapture(self);
    listBox.tip.Cancel(fd::HideShownTip::Yes);
}

void CPavinCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    PressLeft();
    COleControl::OnLButtonDown(flags, point);
}

void CPavinCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    PressLeft();
    COleControl::OnLButtonDblClk(flags, point);
}

void CPavinCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    HWND self = GetSafeHwnd();
    if (self && ::GetCapture() == self)
        ::ReleaseCapture();
    listBox.tip.Cancel(fd::HideShownTip::No);
    COleControl::OnLButtonUp(flags, point);
}

void CPavinCtrl::OnMouseMove(UINT flags, CPoint point)
{
    listBox.tip.OnMouseMove(flags, point);
    if ((flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)) == MK_LBUTTON)
        DragAutoScrollStep();
    COleControl::OnMouseMove(flags, point);
}

// Timer 1 is both the hover timer and the drag auto-scroll timer; only one runs at a time, since a
// press ends the hover wait before a drag can start.
void CPavinCtrl::OnTimer(UINT_PTR id)
{
    if (id != fd::TipTimerId) {
        COleControl::OnTimer(id);
        return;
    }
    if (listBox.tip.hover.tipTimerActive)
        listBox.tip.OnTimer();
    listBox.dragStep.Tick(GetSafeHwnd(), [this] { SelectRecord(access.CurrentRecordNumber()); });
}

void CPavinCtrl::OnSize(UINT type, int width, int height)
{
    COleControl::OnSize(type, width, height);
    ResizeRowMap();
}

} // namespace velk::pavin
