// Message boxes as dialogs: the icon of the box's kind, the text (broken into lines at most 300
// pixels wide; "&" shows as itself), and a centred row of buttons with the box's default button
// focused.

#include "platform/widgets/MessageBoxDialog.h"

#include "platform/widgets/Static.h"
#include "platform/widgets/SystemIcons.h"
#include "platform/win/DialogManager.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace velk::widgets {

namespace {

// Turns a message box record into an in-memory dialog template and runs it modally.
// ShowDialogMessageBox takes the buttons and the default from the style, measures the text in
// pixels, converts the sizes to dialog units and lays out icon, text and button row. It passes a
// BoxAnswer on its own stack to BoxProcedure, which sets the focus and ends the dialog with the id
// that becomes the result. InstallDialogMessageBox registers that function as the modal box.
constexpr int Margin = 7;        // dialog units
constexpr int ButtonWidth = 50;
constexpr int ButtonHeight = 14;
constexpr int ButtonGap = 4;
constexpr int IconGap = 7;
constexpr int MaximumTextWidth = 300; // pixels
constexpr int TextId = 0xFFFF;
constexpr int IconId = 20;

// "&" marks the mnemonic letter; OK and Cancel carry none. An id outside the list still gets a
// visible label, "?".
const char* LabelOf(int id)
{
    switch (id) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "&Abort";
    case IDRETRY:
        return "&Retry";
    case IDIGNORE:
        return "&Ignore";
    case IDYES:
        return "&Yes";
    case IDNO:
        return "&No";
    case IDTRYAGAIN:
        return "&Try Again";
    case IDCONTINUE:
        return "&Continue";
    default:
        return "?";
    }
}

// The names use the "#number" form that the static control reads as a system icon, so they must
// match the constants in SystemIcons.h: "#32515" is IconExclamation. Null means no icon, and the
// layout then reserves no room for one.
const char* IconNameOf(UINT style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
        return "#32513";
    case MB_ICONQUESTION:
        return "#32514";
    case MB_ICONEXCLAMATION:
        return "#32515";
    case MB_ICONASTERISK:
        return "#32516";
    default:
        return nullptr;
    }
}

// Lives on the stack of ShowDialogMessageBox, which outlasts the modal loop; the dialog holds just
// a pointer to it.
struct BoxAnswer {
    std::vector<int> buttons;
    int defaultButton = IDOK;
    int cancelAnswer = 0; // what Escape and closing give; 0: nothing
};

INT_PTR BoxProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer, hence the check under WM_COMMAND.
    auto* answer = reinterpret_cast<BoxAnswer*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        answer = reinterpret_cast<BoxAnswer*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(answer->defaultButton), 0);
        // A wParam that is a handle needs TRUE as lParam; with FALSE the message would mean next
        // or previous control.
        SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, answer->defaultButton)), TRUE);
        return FALSE; // the focus is set
    }
    case WM_COMMAND: {
        if (answer == nullptr)
            return FALSE;
        int id = LOWORD(wParam);
        if (std::find(answer->buttons.begin(), answer->buttons.end(), id) != answer->buttons.end()) {
            EndDialog(dialog, id);
            return TRUE;
        }
        // Reached when the box has no Cancel button. With a lone OK button Escape ends the box
        // with IDOK; in a Yes/No box cancelAnswer is 0, so Escape is ignored and the box stays
        // open.
        if (id == IDCANCEL && answer->cancelAnswer != 0) {
            EndDialog(dialog, answer->cancelAnswer);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// Four horizontal or eight vertical units make one base unit. Both round up so that nothing is cut
// off: 32 pixels at a base width of 6 give (128 + 5) / 6 = 22 units, not 21.
int PixelsToUnitsX(int pixels, int baseX) { return (pixels * 4 + baseX - 1) / baseX; }
int PixelsToUnitsY(int pixels, int baseY) { return (pixels * 8 + baseY - 1) / baseY; }

} // namespace

int ShowDialogMessageBox(const win::MessageBoxRecord& box)
{
    BoxAnswer answer;
    answer.buttons = win::MessageBoxButtons(box.style);
    answer.defaultButton = win::MessageBoxDefaultButton(box.style);
    if (std::find(answer.buttons.begin(), answer.buttons.end(), IDCANCEL) != answer.buttons.end())
        answer.cancelAnswer = IDCANCEL;
    else if (answer.buttons.size() == 1 && answer.buttons.front() == IDOK)
        answer.cancelAnswer = IDOK;

    win::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    dialog.exStyle = WS_EX_TOPMOST;
    dialog.caption = box.caption;

    // Measure the text in the dialog font to size the box in dialog units.
    HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, dialog.fontFace.c_str());
    // Text and base units are measured with the same font, so the pixel sizes convert at a
    // consistent scale.
    SIZE units = win::DialogBaseUnitsOf(font);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, static_cast<HGDIOBJ>(font));
    CRect measured(0, 0, MaximumTextWidth, 0);
    // DT_CALCRECT draws nothing and shrinks or grows the rectangle to the broken text. DT_NOPREFIX
    // has to agree with SS_NOPREFIX on the label below, or "&" would be measured differently from
    // how it is shown.
    DrawText(dc, box.text.c_str(), static_cast<int>(box.text.size()), &measured,
        DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    // The font must leave the device context before it can be deleted.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(font);

    const char* iconName = IconNameOf(box.style);
    int iconWidth = iconName ? PixelsToUnitsX(32, units.cx) : 0;
    int iconHeight = iconName ? PixelsToUnitsY(32, units.cy) : 0;
    // At least one pixel is assumed, so an empty text still gets a label. The two extra units keep
    // the label a little wider than the measured lines, since a narrower one would break them
    // again.
    int textWidth = PixelsToUnitsX(std::max<int>(measured.Width(), 1), units.cx) + 2;
    int textHeight = PixelsToUnitsY(std::max<int>(measured.Height(), 1), units.cy);
    int count = static_cast<int>(answer.buttons.size());
    // Three buttons take 3 * 50 + 2 * 4 = 158 units, so the dialog is at least 158 + 2 * 7 = 172
    // wide.
    int rowWidth = count * ButtonWidth + (count - 1) * ButtonGap;
    int textLeft = Margin + (iconName ? iconWidth + IconGap : 0);
    int contentWidth = textLeft + textWidth + Margin;
    dialog.width = std::max(contentWidth, rowWidth + 2 * Margin);
    int contentHeight = std::max(iconHeight, textHeight);
    int buttonTop = Margin + contentHeight + Margin;
    dialog.height = buttonTop + ButtonHeight + Margin;

    if (iconName != nullptr)
        dialog.Add(win::IconItem(iconName, IconId, Margin, Margin, iconWidth, iconHeight));
    // Text shorter than the icon is centred beside it: heights 20 and 8 give 7 + 6 = 13. Taller
    // text starts at the margin.
    int textTop = Margin + std::max(0, (iconHeight - textHeight) / 2);
    dialog.Add(win::LText(box.text, TextId, textLeft, textTop, textWidth, textHeight, SS_NOPREFIX));
    int left = (dialog.width - rowWidth) / 2;
    for (int i = 0; i < count; ++i) {
        int id = answer.buttons[static_cast<std::size_t>(i)];
        int x = left + i * (ButtonWidth + ButtonGap);
        // WS_GROUP on the first button alone makes the row one group, within which the arrow keys
        // move.
        dialog.Add(id == answer.defaultButton ? win::DefPushButton(LabelOf(id), id, x, buttonTop, ButtonWidth, ButtonHeight, WS_TABSTOP | (i == 0 ? WS_GROUP : 0))
                                              : win::PushButton(LabelOf(id), id, x, buttonTop, ButtonWidth, ButtonHeight, WS_TABSTOP | (i == 0 ? WS_GROUP : 0)));
    }

    // A modal dialog disables its owner, so a child control is replaced by its top-level window.
    HWND owner = box.owner ? GetAncestor(box.owner, GA_ROOT) : nullptr;
    INT_PTR result = DialogBoxIndirectParam(nullptr, &dialog, owner, BoxProcedure, reinterpret_cast<LPARAM>(&answer));
    // Button ids are positive, so zero or less means the dialog did not run; the box then answers
    // with its default button.
    if (result <= 0)
        return answer.defaultButton;
    return static_cast<int>(result);
}

void InstallDialogMessageBox() { win::SetModalMessageBox(ShowDialogMessageBox); }

} // namespace velk::widgets
