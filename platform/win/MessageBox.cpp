// Message boxes.

#include "platform/win/MessageBox.h"

#include "platform/win/Driver.h"
#include "platform/win/Window.h"

#include <algorithm>

namespace velk::win {

// Gets the answer to a message box from up to three sources: the driver first, then the installed
// modal implementation, or the plain box when none is installed. MessageBox packs its arguments
// into a record, and an id that is not among the buttons of the style is replaced by the default
// button. The installed implementation sits in one static slot, so setting another replaces it for
// all later boxes.
int ShowPlainMessageBox(const MessageBoxRecord& box);

namespace {

ModalMessageBox& Modal()
{
    static ModalMessageBox implementation;
    return implementation;
}

} // namespace

std::vector<int> MessageBoxButtons(UINT style)
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return { IDOK, IDCANCEL };
    case MB_ABORTRETRYIGNORE:
        return { IDABORT, IDRETRY, IDIGNORE };
    case MB_YESNOCANCEL:
        return { IDYES, IDNO, IDCANCEL };
    case MB_YESNO:
        return { IDYES, IDNO };
    case MB_RETRYCANCEL:
        return { IDRETRY, IDCANCEL };
    case MB_CANCELTRYCONTINUE:
        return { IDCANCEL, IDTRYAGAIN, IDCONTINUE };
    default:
        return { IDOK };
    }
}

int MessageBoxDefaultButton(UINT style)
{
    std::vector<int> buttons = MessageBoxButtons(style);
    // MB_YESNO with MB_DEFBUTTON2 gives 0x100 >> 8 = 1, so IDNO; with MB_DEFBUTTON3 the index is
    // 2, past the two buttons, so IDYES.
    std::size_t index = (style & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

void SetModalMessageBox(ModalMessageBox implementation) { Modal() = std::move(implementation); }

} // namespace velk::win

using namespace velk::win;

BOOL MessageBeep(UINT /*type*/)
{
    CurrentDriver().Beep();
    return TRUE;
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT style)
{
    if (owner != nullptr && !IsWindow(owner))
        owner = nullptr;
    MessageBoxRecord box { owner, caption ? caption : "Error", text ? text : "", style };
    std::vector<int> buttons = MessageBoxButtons(style);
    if (std::optional<int> answer = CurrentDriver().AnswerMessageBox(box)) {
        // An answer that names none of the box's buttons cannot have been given by a user.
        if (std::find(buttons.begin(), buttons.end(), *answer) != buttons.end())
            return *answer;
        return MessageBoxDefaultButton(style);
    }
    int answer = Modal() ? Modal()(box) : ShowPlainMessageBox(box);
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
        answer = MessageBoxDefaultButton(style);
    // Reached only when the driver gave no answer itself; it is told the final id, after any
    // replacement by the default.
    CurrentDriver().MessageBoxAnswered(answer);
    return answer;
}
