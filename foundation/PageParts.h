#pragma once

// What the controls' property pages are built of: the page frame, the styles of their combo
// boxes, fixed items, a value shown over a filled list, and the lists of a Data page (the data
// sources, fields and tags of the edited control's form) with their refills.

#include "platform/control/DataExchange.h"
#include "platform/widgets/ComboBox.h"
#include "platform/win/DialogTemplate.h"
#include "platform/win/WinDef.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace velk::foundation {

class CVelkControl;

// The combo boxes of the pages sort, so that "<None>" and "<Natural Order>" take their sorted
// places among the names.
inline constexpr DWORD PageDropDownListStyle = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT;
inline constexpr DWORD PageDropDownComboStyle = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT;
inline constexpr DWORD PageSimpleComboStyle = WS_TABSTOP | WS_VSCROLL | CBS_SIMPLE | CBS_SORT;

// Every page: 250 by 110 dialog units in 8-point "MS Sans Serif".
win::DialogTemplate PageFrame();

// Adds `items` to the combo box `id` of `dialog`, in order.
void AddItems(HWND dialog, int id, std::initializer_list<const char*> items);

// The form of the control whose pages are open; none without one.
std::optional<std::int32_t> ContainerOf(const CVelkControl* control);

// A value shown over a filled list: its item selected when the list holds it, and the text as
// given either way (a designer may have typed a name the master does not offer).
void ShowText(HWND dialog, int id, const std::string& text);

// A page control bound to a property: its value exchanged with the control and with the property
// in one call (the platform's DDX and DDP exchanges). Check: a check box; Index: a drop-down
// list's index; Text: an edit field; String: a combo box's text; Radio: a group of radio buttons.
void BindCheck(control::CDataExchange* pDX, int id, int& value, const char* property);
void BindIndex(control::CDataExchange* pDX, int id, int& value, const char* property);
void BindText(control::CDataExchange* pDX, int id, std::string& value, const char* property);
void BindText(control::CDataExchange* pDX, int id, std::int32_t& value, const char* property);
void BindString(control::CDataExchange* pDX, int id, std::string& value, const char* property);
void BindRadio(control::CDataExchange* pDX, int id, int& value, const char* property);

// The lists of a Data page: its data-source combo box, its field (or expression) combo box where
// it has one (field 0), and its tag combo box where it has one (tag 0).
struct DataPageLists {
    int source = 0;
    int field = 0;
    int tag = 0;
    // How the page shows a value over a refilled list: with its item selected (ShowText), or
    // only as the field's text.
    bool selectShown = true;

    // Fills every list for the data source `dataSource`, the source list without `leftOut`
    // (the name another part of the control is bound to), and shows the values again:
    // filling a combo box empties its field. A page without a field list ignores `fieldValue`.
    void Fill(HWND page, std::optional<std::int32_t> container, const std::string& dataSource,
        const std::string& fieldValue, const std::string& tagValue, std::string_view leftOut = {}) const;
    // Fills the lists again around what the page shows now (typed or chosen).
    void Refill(HWND page, std::optional<std::int32_t> container, std::string_view leftOut = {}) const;
    // The user chose `chosen` in the source list (none: no row): the field and tag lists are
    // those of the chosen data source.
    void SourceChosen(HWND page, std::optional<std::int32_t> container, std::string_view chosen) const;
    // A WM_COMMAND of the page: a selection change of the source list fills the field and tag
    // lists for the chosen data source; a change to no row leaves them, unless `noRowNamesNone`
    // (then the field list holds only "<None>").
    void OnCommand(HWND page, WPARAM wParam, std::optional<std::int32_t> container, bool noRowNamesNone = false) const;
};

} // namespace velk::foundation
