#pragma once

// Dialog data exchange: moving values between a dialog's controls and members (DDX_*), checking
// them (DDV_*), and, on a property page, between members and the edited objects' properties
// (DDP_*, PropertyPage.h).
//
// A page's DoDataExchange lists, per control, DDP_ (the property), then DDX_ (the control), then
// any DDV_ checks of the same member, so that a failing check names the control it follows. When
// loading (m_bSaveAndValidate FALSE) the values go member -> control; when saving, control ->
// member, and a text that is not a number, or a check that fails, shows the platform's standard
// validation message, puts the focus on the offending control and stops the exchange (Fail).

#include <cstdint>
#include <string>

#include "platform/win/WinDef.h"

class CWnd;

namespace velk::control {

class COlePropertyPage;

// The standard validation messages ("%1" and "%2" stand for the limits).
inline constexpr const char* ValidationIntegerMessage = "Please enter an integer.";
inline constexpr const char* ValidationNumberMessage = "Please enter a number.";
inline constexpr const char* ValidationIntegerRangeMessage = "Please enter an integer between %1 and %2.";
inline constexpr const char* ValidationNumberRangeMessage = "Please enter a number between %1 and %2.";
inline constexpr const char* ValidationMaxCharsMessage = "Please enter no more than %1 characters.";

// Thrown by CDataExchange::Fail and caught by UpdateData; never leaves the exchange.
struct DataExchangeFailure { };

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate, COlePropertyPage* page = nullptr);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    COlePropertyPage* m_pPage; // the page whose DDP_ calls record properties; null in a plain dialog

    // The control of id (asserted to exist: a template and its exchange are written together),
    // remembered as the one a following check reports on.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    int LastControl() const { return lastControl; }

    // Shows `message` as the standard validation box, puts the focus on the last prepared
    // control (selecting an edit's text), and throws DataExchangeFailure.
    [[noreturn]] void Fail(const std::string& message);

private:
    int lastControl = 0;
    bool lastIsEdit = false;
};

void DDX_Text(CDataExchange* pDX, int id, std::string& value);
void DDX_Text(CDataExchange* pDX, int id, std::int16_t& value);
void DDX_Text(CDataExchange* pDX, int id, std::int32_t& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
// BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* pDX, int id, int& value);
// id is the first button of a group (WS_GROUP); value the index of the checked one, -1 for none.
void DDX_Radio(CDataExchange* pDX, int id, int& value);
// The selected item's index of a combo box (-1 for none).
void DDX_CBIndex(CDataExchange* pDX, int id, int& value);
// A combo box's text. Loading selects the first item that starts with the text, and shows the
// text as given where the box has an edit or no item matches exactly.
void DDX_CBString(CDataExchange* pDX, int id, std::string& value);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minimum, int maximum);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minimum, double maximum);
// At most `count` characters; loading also limits the edit control's text to that many.
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int count);

} // namespace velk::control
