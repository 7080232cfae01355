// The window system's own modal message box, used when the driver does not answer boxes itself
// and no dialog machinery has installed a box of its own: the text, a row of buttons in the
// classic look, keyboard and mouse choice, and a nested message loop with the owner disabled.

#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/NonClient.h"
#include "platform/win/Painting.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace velk::win {

namespace {

// Shows a message box and returns the id of the chosen button. ShowPlainMessageBox lays the box
// out from the measured text, creates the window and runs a nested message loop, while
// BoxProcedure handles painting, mouse and keys. The two meet in one BoxState on the caller's
// stack, which the window reaches through GWLP_USERDATA. The procedure never destroys the window:
// it only writes a nonzero answer, and the loop sees it after the dispatch, ends, and does the
// teardown in a fixed order.
constexpr const char* BoxClass = "VelkPlainMessageBox";
constexpr int Margin = 12;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 23;
constexpr int ButtonGap = 6;
constexpr int MaximumTextWidth = 400;

// Valid only while ShowPlainMessageBox runs, so the window must be detached from it before that
// function returns. buttons and buttonRects run in parallel: the same index names a button's id
// and its place.
struct BoxState {
    std::string text;
    std::vector<int> buttons;
    std::vector<CRect> buttonRects; // client coordinates
    CRect textRect;
    // An index into buttons, used without a check when Enter or Space is pressed, so it must
    // always name an existing button.
    int focused = 0;
    // The index of the button held by the mouse, or -1. It stays set while the pointer wanders
    // off, so the button is drawn pressed until the release.
    int pressed = -1;
    // 0 means that the box is still open; this works because the button ids are all nonzero.
    int answer = 0;
    int cancelAnswer = 0; // what Escape and closing give; 0 when the box has no way out but a button
};

const char* LabelOf(int id)
{
    switch (id) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    case IDTRYAGAIN:
        return "Try Again";
    case IDCONTINUE:
        return "Continue";
    default:
        return "?";
    }
}

// Null until the state is attached after creation, and again once it is detached before
// destruction.
BoxState* StateOf(HWND window) { return reinterpret_cast<BoxState*>(GetWindowLongPtr(window, GWLP_USERDATA)); }

void Paint(HWND window, BoxState& state)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ previousFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    CRect text = state.textRect;
    DrawText(dc, state.text.c_str(), static_cast<int>(state.text.size()), &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    for (std::size_t i = 0; i < state.buttons.size(); ++i) {
        CRect box = state.buttonRects[i];
        bool isFocused = static_cast<int>(i) == state.focused;
        // The focused button gives its outermost pixel to a dark frame, and the button itself is
        // drawn inside it. A button from x 12 to 87 then has its edge from 13 to 86 and its focus
        // rectangle from 16 to 83.
        if (isFocused) {
            FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
            box.DeflateRect(1, 1);
        }
        bool isPressed = static_cast<int>(i) == state.pressed;
        if (isPressed) {
            FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
            FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
        } else {
            DrawEdge(dc, &box, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        }
        CRect label = box;
        // The label moves with the pressed look, down and right by a pixel.
        if (isPressed)
            label.OffsetRect(1, 1);
        DrawText(dc, LabelOf(state.buttons[i]), -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (isFocused) {
            CRect focus = box;
            focus.DeflateRect(3, 3);
            DrawFocusRect(dc, &focus);
        }
    }
    // The stock font was only borrowed for this context, so the previous one goes back before the
    // context is given up.
    SelectObject(dc, previousFont);
    EndPaint(window, &paint);
}

int ButtonAt(const BoxState& state, LPARAM lParam)
{
    POINT point = MAKEPOINT(lParam);
    for (std::size_t i = 0; i < state.buttonRects.size(); ++i)
        if (state.buttonRects[i].PtInRect(point))
            return static_cast<int>(i);
    // No button. In the release handler this can't equal the pressed index, which is at least 0
    // there.
    return -1;
}

LRESULT BoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    BoxState* state = StateOf(window);
    // Messages sent while CreateWindowEx and DestroyWindow run arrive with no state attached, and
    // take the default handling.
    if (state == nullptr)
        return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(window, *state);
        return 0;
    // Reports the background as erased, because Paint fills the whole client area itself.
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        int index = ButtonAt(*state, lParam);
        if (index >= 0) {
            state->pressed = index;
            state->focused = index;
            // With the capture the release arrives here even when the pointer has left the box;
            // otherwise the button would stay pressed.
            SetCapture(window);
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        if (state->pressed >= 0) {
            int index = state->pressed;
            state->pressed = -1;
            ReleaseCapture();
            InvalidateRect(window, nullptr, FALSE);
            // The press counts only if it ends on the button where it began. Releasing elsewhere
            // cancels it, though the focus stays on that button.
            if (ButtonAt(*state, lParam) == index)
                state->answer = state->buttons[static_cast<std::size_t>(index)];
        }
        return 0;
    case WM_KEYDOWN: {
        int count = static_cast<int>(state->buttons.size());
        switch (wParam) {
        case VK_RETURN:
        case VK_SPACE:
            state->answer = state->buttons[static_cast<std::size_t>(state->focused)];
            return 0;
        case VK_ESCAPE:
            // A box such as Yes/No has no cancel answer, so Escape does nothing and the loop goes
            // on.
            if (state->cancelAnswer != 0)
                state->answer = state->cancelAnswer;
            return 0;
        case VK_LEFT:
        case VK_UP:
            // Adding count - 1 instead of subtracting 1 keeps the left side of % from going
            // negative: with three buttons, 0 becomes (0 + 2) % 3 = 2, the last one.
            state->focused = (state->focused + count - 1) % count;
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case VK_RIGHT:
        case VK_DOWN:
        case VK_TAB:
            state->focused = (state->focused + 1) % count;
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        default:
            return 0;
        }
    }
    // Not passed on to DefWindowProc, which would destroy the window. Closing is treated as Escape
    // and leaves the destruction to the loop's owner.
    case WM_CLOSE:
        if (state->cancelAnswer != 0)
            state->answer = state->cancelAnswer;
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

void RegisterBoxClass()
{
    WNDCLASS existing;
    // The class stays registered after the first box, so later boxes find it here.
    if (GetClassInfo(nullptr, BoxClass, &existing))
        return;
    WNDCLASS windowClass {};
    windowClass.lpszClassName = BoxClass;
    windowClass.lpfnWndProc = BoxProcedure;
    RegisterClass(&windowClass);
}

} // namespace

// Returns the chosen id. If the window can't be created, or goes away or the program quits before
// a choice, the default button's id is returned instead.
int ShowPlainMessageBox(const MessageBoxRecord& box)
{
    RegisterBoxClass();
    BoxState state;
    state.text = box.text;
    state.buttons = MessageBoxButtons(box.style);
    int defaultButton = MessageBoxDefaultButton(box.style);
    // Turns the default button's id into its index. The id must be one of the buttons, as find
    // would otherwise give the index past the last one.
    state.focused = static_cast<int>(std::find(state.buttons.begin(), state.buttons.end(), defaultButton) - state.buttons.begin());
    // Cancel is the way out when there is one, and a lone button such as OK serves as its own.
    // With several buttons and no Cancel the value stays 0.
    if (std::find(state.buttons.begin(), state.buttons.end(), IDCANCEL) != state.buttons.end())
        state.cancelAnswer = IDCANCEL;
    else if (state.buttons.size() == 1)
        state.cancelAnswer = state.buttons.front();

    // Measure the text in the box's font.
    HDC screenDC = GetDC(nullptr);
    HGDIOBJ previousFont = SelectObject(screenDC, GetStockObject(DEFAULT_GUI_FONT));
    // DT_CALCRECT wraps the text at this width and sets the height; the width shrinks when the
    // text is narrower. The flags must match those in Paint, or the text would break differently
    // from what was measured.
    CRect measured(0, 0, MaximumTextWidth, 0);
    DrawText(screenDC, state.text.c_str(), static_cast<int>(state.text.size()), &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(screenDC, previousFont);
    ReleaseDC(nullptr, screenDC);

    int count = static_cast<int>(state.buttons.size());
    int rowWidth = count * ButtonWidth + (count - 1) * ButtonGap;
    // The wider of text and button row decides. Two buttons take 2 * 75 + 6 = 156, so with a text
    // of 100 by 13 the client area is 156 + 24 = 180 wide and 12 + 13 + 12 + 23 + 12 = 72 high.
    // The buttons then start at x 12 and 93, with y 37.
    int clientWidth = std::max(measured.Width(), rowWidth) + 2 * Margin;
    int clientHeight = Margin + measured.Height() + Margin + ButtonHeight + Margin;
    // An empty text may measure zero wide; the rectangle keeps at least one pixel.
    state.textRect = CRect(Margin, Margin, Margin + std::max(measured.Width(), 1), Margin + measured.Height());
    int left = (clientWidth - rowWidth) / 2;
    int top = clientHeight - Margin - ButtonHeight;
    for (int i = 0; i < count; ++i)
        state.buttonRects.emplace_back(left + i * (ButtonWidth + ButtonGap), top, left + i * (ButtonWidth + ButtonGap) + ButtonWidth,
            top + ButtonHeight);

    // CreateWindowEx takes the size of the whole window, so the frame on both sides and the
    // caption are added to the client area.
    int width = clientWidth + 2 * DialogFrameWidth;
    int height = clientHeight + 2 * DialogFrameWidth + CaptionHeight;
    // The owner may be given as a child window; it is the top-level window around it that must be
    // disabled.
    HWND owner = box.owner ? GetAncestor(box.owner, GA_ROOT) : nullptr;
    RECT around;
    GetWindowRect(owner ? owner : GetDesktopWindow(), &around);
    // Centred on the owner, or on the desktop without one, but never left of or above the screen's
    // origin. An owner from 100 to 300 and a box 280 wide give 100 + (200 - 280) / 2 = 60.
    int x = std::max(0, static_cast<int>(around.left + (around.right - around.left - width) / 2));
    int y = std::max(0, static_cast<int>(around.top + (around.bottom - around.top - height) / 2));

    HWND window = CreateWindowEx(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, BoxClass, box.caption.c_str(), WS_POPUP | WS_CAPTION, x, y,
        width, height, owner, nullptr, nullptr, nullptr);
    // The owner has not been disabled yet, so there is nothing to undo.
    if (window == nullptr)
        return defaultButton;
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    // An owner that was already disabled, for example by an outer modal window, must stay so
    // afterwards.
    bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    CancelPopupsForModal(window);
    ShowWindow(window, SW_SHOW);
    SetFocus(window);

    MSG message;
    bool quit = false;
    // The window can also disappear without an answer, for instance along with its owner, and
    // waiting on would then never end. The null filter in GetMessage lets the thread's other
    // windows go on receiving their messages.
    while (state.answer == 0 && IsWindow(window)) {
        if (!GetMessage(&message, nullptr, 0, 0)) {
            quit = true;
            break;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    int answer = state.answer != 0 ? state.answer : defaultButton;
    if (IsWindow(window)) {
        // Detached first, so that the messages sent during destruction no longer reach the state.
        SetWindowLongPtr(window, GWLP_USERDATA, 0);
        // The owner is enabled before the box goes, so that it can take the activation back.
        if (ownerWasEnabled)
            EnableWindow(owner, TRUE);
        DestroyWindow(window);
    } else if (ownerWasEnabled) {
        EnableWindow(owner, TRUE);
    }
    // The owner may have been destroyed by a message dispatched in the loop.
    if (owner != nullptr && IsWindow(owner))
        SetActiveWindow(owner);
    if (quit)
        PostQuitMessage(static_cast<int>(message.wParam)); // the outer loop must see the quit too
    return answer;
}

} // namespace velk::win
