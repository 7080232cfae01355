// The list window as far as the binding and the record window need it: the styles it is created
// with, the paints that refresh the size and then link, and the messages of record mode (scroll
// requests, navigation keys, drag auto-scroll, the list's own capture tick, resizing).

#include "pavin/PavinCtrl.h"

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
    DWORD style = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
    // Record mode draws its own scroll bar over a fixed range; every other list lets the list
    // window keep its scroll bar in step with its items.
    bool recordMode = IsRecordMode() && IsRunMode();
    if (!recordMode)
        style |= WS_VSCROLL;
    if (GetSorted())
        style |= LBS_SORT;
    if (!IsBound()) {
        if (multiSelect == 1)
            style |= LBS_MULTIPLESEL;
        else if (multiSelect == 2)
            style |= LBS_EXTENDEDSEL;
        if (columns >= 1)
            style = (style & ~WS_VSCROLL) | LBS_MULTICOLUMN | WS_HSCROLL;
    }
    ownScrollBar = !recordMode;
    cs.style |= static_cast<LONG>(style);
    return COleControl::PreCreateWindow(cs);
}

int CPavinCtrl::OnCreate(CREATESTRUCT* cs)
{
    if (COleControl::OnCreate(cs) == -1)
        return -1;
    if (columns >= 1 && !IsBound()) {
        int width = 0;
        int height = 0;
        GetControlSize(&width, &height);
        SendList(LB_SETCOLUMNWIDTH, static_cast<WPARAM>(width / columns));
    }
    if (!IsBound())
        LoadListItems();
    // A new window has no rows: the row map must be laid out afresh.
    DropRowMap();
    return 0;
}

void CPavinCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid)
{
    bool firstRunPaint = PaintStarting();
    (void)firstRunPaint;
    if (IsRunMode() && GetSafeHwnd()) {
        if (sizeRefreshPending) {
            // The first run-mode paint only settles the size; the next one links.
            sizeRefreshPending = false;
            InvalidateControl();
        } else if (!runStarted) {
            runStarted = true;
            LinkList();
        }
    }
    COleControl::OnDraw(dc, bounds, invalid);
}

LRESULT CPavinCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_VSCROLL:
        if (OnRecordScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam))))
            return 0;
        break;
    case WM_SYSTIMER:
        // The list window's own capture scrolling never runs: in record mode the rows it would
        // scroll are not the records that follow.
        if (wParam == widgets::ListCaptureTickId) {
            CaptureTick();
            return 0;
        }
        break;
    case control::OCM_COMMAND:
        if (HIWORD(wParam) == LBN_SELCANCEL)
            OnUserChoice();
        break;
    default:
        break;
    }
    return COleControl::WindowProc(message, wParam, lParam);
}

void CPavinCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    bool navigation = key >= VK_PRIOR && key <= VK_DOWN;
    if (navigation) {
        auto code = static_cast<std::int16_t>(key);
        FireKeyDown(&code, static_cast<std::int16_t>((shiftDown ? 1 : 0) + (ctrlDown ? 2 : 0)));
    }
    bool handled = false;
    if (access.GoToRecord(selectedRecord) == fd::DATA_OK) {
        int moved = fd::DATA_NONE;
        switch (key) {
        case VK_SHIFT:
            shiftDown = true;
            break;
        case VK_CONTROL:
            ctrlDown = true;
            break;
        case VK_PRIOR:
            moved = access.SkipInTag(1 - rowCount);
            if (moved == fd::DATA_BOF)
                moved = access.GoFirst();
            handled = true;
            break;
        case VK_NEXT:
            moved = access.SkipInTag(rowCount - 1);
            if (moved == fd::DATA_EOF)
                moved = access.GoLast();
            handled = true;
            break;
        case VK_END:
            moved = access.GoLast();
            handled = true;
            break;
        case VK_HOME:
            moved = access.GoFirst();
            handled = true;
            break;
        case VK_LEFT:
        case VK_UP:
            moved = access.SkipInTag(-1);
            handled = true;
            break;
        case VK_RIGHT:
        case VK_DOWN:
            moved = access.SkipInTag(1);
            handled = true;
            break;
        default:
            break;
        }
        if (handled) {
            if (moved == fd::DATA_OK)
                fd::GoToRecordNumber(listLink, access.CurrentRecordNumber());
            else
                access.GoToRecord(selectedRecord);
        }
    }
    if (!handled) {
        // A navigation key fired KeyDown above already; it goes straight to the list window.
        if (navigation)
            CWnd::OnKeyDown(key, repeat, flags);
        else
            COleControl::OnKeyDown(key, repeat, flags);
    }
}

void CPavinCtrl::OnKeyUp(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_SHIFT)
        shiftDown = false;
    else if (key == VK_CONTROL)
        ctrlDown = false;
    COleControl::OnKeyUp(key, repeat, flags);
}

void CPavinCtrl::OnMouseMove(UINT flags, CPoint point)
{
    COleControl::OnMouseMove(flags, point);
    if ((flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == MK_LBUTTON)
        DragAutoScrollStep();
}

void CPavinCtrl::OnTimer(UINT_PTR id)
{
    if (id == autoScrollTimerId && autoScrollTimerId != 0 && autoScrolling) {
        ::KillTimer(GetSafeHwnd(), autoScrollTimerId);
        autoScrollTimerId = 0;
        SelectRecord(access.CurrentRecordNumber());
        autoScrolling = false;
        return;
    }
    COleControl::OnTimer(id);
}

void CPavinCtrl::OnSize(UINT type, int width, int height)
{
    COleControl::OnSize(type, width, height);
    ResizeRowMap();
}

} // namespace velk::pavin
