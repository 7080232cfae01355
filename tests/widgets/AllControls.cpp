// The dialog template with every kind of control.

#include "tests/widgets/AllControls.h"

#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Static.h"
#include "platform/win/MessageBox.h"

namespace velk::widgets::test {

// Builds a 250 by 150 dialog in code, measured in dialog units, and returns it by value, so each
// caller may change its own copy. The order of the Add calls is part of the result: it sets the
// tab order and the extent of the groups.
win::DialogTemplate AllControlsTemplate()
{
    win::DialogTemplate page;
    page.caption = "All Controls";
    page.width = 250;
    page.height = 150;
    page.style |= DS_CENTER;
    // Placed right before the edit, so Alt+N moves the focus there.
    page.Add(win::LText("&Name:", -1, 7, 9, 30, 8));
    page.Add(win::EditText(200, 40, 7, 80, 12));
    page.Add(win::GroupBox("Format Type", -1, 7, 24, 60, 55));
    // WS_GROUP opens the radio group, which ends where the first check box sets WS_GROUP again.
    page.Add(win::AutoRadioButton("None", 201, 12, 34, 50, 10, WS_GROUP | WS_TABSTOP));
    page.Add(win::AutoRadioButton("Date", 202, 12, 46, 50, 10));
    page.Add(win::AutoRadioButton("Masked", 203, 12, 58, 50, 10));
    page.Add(win::AutoCheckBox("Allow Prompt", 204, 75, 30, 60, 10, WS_GROUP | WS_TABSTOP));
    page.Add(win::AutoCheckBox("Disabled", 205, 75, 44, 60, 10, WS_TABSTOP | WS_DISABLED));
    page.Add(win::RText("Char:", -1, 75, 60, 25, 8));
    // Surrounds the centred label: 102 to 138 across encloses its 104 to 136.
    page.Add(win::Control("", -1, "Static", SS_BLACKFRAME, 102, 57, 36, 14));
    page.Add(win::CText("+1,234", 206, 104, 60, 32, 8));
    page.Add(win::IconItem("#32515", 207, 145, 7, 21, 20));
    page.Add(win::LText("C\tCentury digit\nYY\tYear digits", 208, 145, 32, 100, 20));
    page.Add(win::Control("", -1, "Static", SS_ETCHEDFRAME, 143, 30, 104, 24));
    page.Add(win::ListBoxItem(209, 7, 84, 60, 40, WS_TABSTOP | WS_VSCROLL));
    // The height of 60 includes the dropped list.
    page.Add(win::ComboBoxItem(210, 75, 84, 65, 60, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL));
    page.Add(win::DefPushButton("OK", IDOK, 140, 130, 50, 14));
    page.Add(win::PushButton("Cancel", IDCANCEL, 195, 130, 50, 14));
    return page;
}

} // namespace velk::widgets::test
