// Dialog data exchange: moving values between a dialog's controls and members (DDX_*), checking
// them (DDV_*), and, on a property page, between members and the edited objects' properties (DDP_*,
// PropertyPage.h).

#include "platform/control/DataExchange.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <strings.h>

#include "platform/control/PropertyPage.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/win/DialogManager.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"
#include "platform/win/Wnd.h"

namespace velk::control {

namespace {

// Reads a window's text in two calls, the length first and then the characters, and returns an
// empty string for a window without text.
std::string TextOf(HWND window)
{
    int length = ::GetWindowTextLength(window);
    // GetWindowText writes a terminating null and counts it in the size it is given, hence one
    // extra character here; the resize below drops it again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    int copied = ::GetWindowText(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied < 0 ? 0 : copied));
    return text;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A whole decimal integer within [minimum, maximum], blanks around it allowed.
bool ParseInteger(std::string_view text, long long minimum, long long maximum, long long& value)
{
    // std::from_chars accepts neither leading blanks nor a plus sign, so both go before the call.
    // A lone "+" leaves nothing and is refused like an empty text.
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    long long parsed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // An overflow sets the error, and trailing text leaves `end` short: "12x" stops at the x and
    // fails. On failure `value` keeps what it had.
    if (error != std::errc() || end != text.data() + text.size() || parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

// Parses a whole finite number with blanks allowed around it; `value` is written on success alone,
// which DDX_Text relies on.
bool ParseNumber(std::string_view text, double& value)
{
    // strtod needs a terminated string, which a string_view does not promise, so the trimmed part
    // is copied.
    std::string trimmed(Trimmed(text));
    if (trimmed.empty())
        return false;
    char* end = nullptr;
    double parsed = std::strtod(trimmed.c_str(), &end);
    // The finite test turns away "inf" and "nan", which strtod accepts, and "1e999", which it
    // turns into infinity.
    if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Fills the first "%1" and the first "%2" of a message. A marker the message lacks is skipped, so
// messages with one limit leave out `second`.
std::string WithArguments(std::string message, const std::string& first, const std::string& second = {})
{
    for (auto [marker, replacement] : {std::pair {"%1", &first}, std::pair {"%2", &second}}) {
        std::size_t at = message.find(marker);
        if (at != std::string::npos)
            message.replace(at, 2, *replacement);
    }
    return message;
}

// Shared body of the integer DDX_Text overloads. The limits come from the member's own type, so
// "40000" fails for a 16-bit member with the plain integer message, before a DDV_ check runs.
template<typename Integer>
void ExchangeInteger(CDataExchange* pDX, int id, Integer& value)
{
    HWND control = pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        ::SetWindowText(control, std::to_string(value).c_str());
        return;
    }
    long long parsed = 0;
    if (!ParseInteger(TextOf(control), std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max(), parsed))
        pDX->Fail(ValidationIntegerMessage);
    // Reached after a successful parse, since Fail throws; the range is already checked, so the
    // cast loses nothing.
    value = static_cast<Integer>(parsed);
}

bool IsClass(HWND window, const char* name)
{
    return window != nullptr && ::strcasecmp(win::ClassNameOf(window).c_str(), name) == 0;
}

// Check boxes and push buttons share the "Button" class, so the style decides. The type bits hold
// a number, not flags, so they are masked and compared whole: BS_AUTORADIOBUTTON (9) does not
// contain the bit of BS_RADIOBUTTON (4).
bool IsRadioButton(HWND window)
{
    if (!IsClass(window, "Button"))
        return false;
    DWORD kind = static_cast<DWORD>(::GetWindowLong(window, GWL_STYLE)) & BS_TYPEMASK;
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

} // namespace

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate, COlePropertyPage* page)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog), m_pPage(page)
{
    assert(dialog != nullptr && dialog->m_hWnd != nullptr);
}

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    assert(control != nullptr && "the exchange names a control the template does not have");
    lastControl = id;
    lastIsEdit = false;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    // PrepareCtrl clears lastIsEdit, so the flag has to be set after it.
    HWND control = PrepareCtrl(id);
    lastIsEdit = true;
    return control;
}

// Reports on the control prepared last, so a check must directly follow the exchange of its own
// control. While loading, it throws without a box or a focus change.
void CDataExchange::Fail(const std::string& message)
{
    if (m_bSaveAndValidate) {
        std::string caption = m_pPage ? m_pPage->GetCaption() : m_pDlgWnd->GetWindowText();
        ::MessageBox(m_pDlgWnd->m_hWnd, message.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        // The focus moves once the modal box has closed, because the box takes it while it is up.
        if (HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, lastControl)) {
            ::SetFocus(control);
            if (lastIsEdit)
                ::SendMessage(control, EM_SETSEL, 0, static_cast<LPARAM>(-1));
        }
    }
    throw DataExchangeFailure {};
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value)
{
    HWND control = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = TextOf(control);
    else
        ::SetWindowText(control, value.c_str());
}

void DDX_Text(CDataExchange* pDX, int id, std::int16_t& value) { ExchangeInteger(pDX, id, value); }
void DDX_Text(CDataExchange* pDX, int id, std::int32_t& value) { ExchangeInteger(pDX, id, value); }

void DDX_Text(CDataExchange* pDX, int id, double& value)
{
    HWND control = pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        char text[64];
        // 15 significant digits show 0.1 as "0.1"; 17 would show 0.10000000000000001.
        std::snprintf(text, sizeof text, "%.*g", std::numeric_limits<double>::digits10, value);
        ::SetWindowText(control, text);
        return;
    }
    if (!ParseNumber(TextOf(control), value))
        pDX->Fail(ValidationNumberMessage);
}

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    HWND control = pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
    } else {
        // A value other than the three button states shows as unchecked, so -1 does not appear as
        // a check mark.
        int state = (value == BST_CHECKED || value == BST_INDETERMINATE) ? value : BST_UNCHECKED;
        ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(state), 0);
    }
}

// Walks the sibling windows in z-order, so the buttons of a group must follow one another in the
// template. A sibling that is not a radio button, or the end of the list, also ends the group.
void DDX_Radio(CDataExchange* pDX, int id, int& value)
{
    HWND button = pDX->PrepareCtrl(id);
    assert(IsRadioButton(button));
    // Stays -1 if no button turns out to be checked. When loading, -1 equals no index and so
    // clears the whole group.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    // The group runs from the first button to the one before the next control with WS_GROUP.
    for (HWND each = button; IsRadioButton(each); each = ::GetWindow(each, GW_HWNDNEXT), ++index) {
        // The first button carries WS_GROUP itself and must not end its own group.
        if (each != button && (::GetWindowLong(each, GWL_STYLE) & static_cast<LONG>(WS_GROUP)) != 0)
            break;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessage(each, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessage(each, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

// CB_ERR is -1, so "no selection" passes through unchanged in both directions: reading gives -1,
// and setting -1 clears the selection.
void DDX_CBIndex(CDataExchange* pDX, int id, int& value)
{
    HWND control = pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

void DDX_CBString(CDataExchange* pDX, int id, std::string& value)
{
    HWND control = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        value = TextOf(control);
        return;
    }
    // Searches from the top for an item that begins with the text, ignoring case. "Red" may
    // therefore select "Redwood", and the edit part would show that until the text is set below.
    LRESULT found = ::SendMessage(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str()));
    // The combo box kinds are the numbers 1 to 3 in the two lowest style bits, so they are
    // compared as a whole; CBS_DROPDOWNLIST is the one without an edit.
    bool hasEdit = (static_cast<DWORD>(::GetWindowLong(control, GWL_STYLE)) & 0x3) != CBS_DROPDOWNLIST;
    if (found == CB_ERR || hasEdit)
        ::SetWindowText(control, value.c_str()); // a list-only box ignores a text it does not hold
}

// Both limits are included. With 1 and 10, a value of 0 shows "Please enter an integer between 1
// and 10."
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minimum, int maximum)
{
    if (!pDX->m_bSaveAndValidate || (value >= minimum && value <= maximum))
        return;
    pDX->Fail(WithArguments(ValidationIntegerRangeMessage, std::to_string(minimum), std::to_string(maximum)));
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minimum, double maximum)
{
    // Written as "inside the range" so that a NaN, which fails both comparisons, is refused.
    if (!pDX->m_bSaveAndValidate || (value >= minimum && value <= maximum))
        return;
    char low[32];
    char high[32];
    std::snprintf(low, sizeof low, "%g", minimum);
    std::snprintf(high, sizeof high, "%g", maximum);
    pDX->Fail(WithArguments(ValidationNumberRangeMessage, low, high));
}

// Works on the control prepared last, so it must come straight after the DDX_ call for the same
// member.
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int count)
{
    HWND control = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, pDX->LastControl());
    if (!pDX->m_bSaveAndValidate) {
        if (control != nullptr) {
            // Combo boxes and edits take the limit through different messages.
            bool combo = IsClass(control, "ComboBox");
            ::SendMessage(control, combo ? CB_LIMITTEXT : EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
        }
        return;
    }
    // Still needed when saving, because the control's limit holds for typing and not for text set
    // by the program. With a count of 5, "abcdef" fails.
    if (static_cast<int>(value.size()) > count)
        pDX->Fail(WithArguments(ValidationMaxCharsMessage, std::to_string(count)));
}

} // namespace velk::control
