// The master's modal search dialog, built as a dialog template and run to a request.

#include "sarvel/SearchDialog.h"

#include "platform/widgets/ComboBox.h"
#include "platform/win/MessageBox.h"

namespace velk::sarvel {
namespace {

// Without a tag the rows start at 8, 26 and 46, and the buttons end at 60 of 70. With a tag they
// start at 8, 19 and 39, and end at 53 of 62. A change to a row's step needs the height above
// changed with it.
velk::win::DialogTemplate SearchTemplate(const std::string& tag)
{
    velk::win::DialogTemplate dialog;
    dialog.width = 186;
    dialog.height = tag.empty() ? 70 : 62;
    dialog.style |= DS_CENTER;
    dialog.caption = "Search";
    int y = 8;
    int valueLeft = 50;
    if (tag.empty()) {
        dialog.Add(velk::win::LText("Field:", velk::win::IDC_STATIC, 7, y + 2, 40, 8));
        dialog.Add(velk::win::ComboBoxItem(IDC_SEARCH_FIELD, 50, y, 129, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP));
        y += 18;
        dialog.Add(velk::win::LText("Value:", velk::win::IDC_STATIC, 7, y + 2, 40, 8));
    } else {
        // A tag's name is as long as ten characters: the label gets a line of its own above
        // the value, so that it shows whole.
        dialog.Add(velk::win::LText("Find in " + tag + ":", velk::win::IDC_STATIC, 7, y, 172, 8));
        y += 11;
        valueLeft = 7;
    }
    // The right edge stays at 179 in both layouts: 50 + 129 or 7 + 172.
    dialog.Add(velk::win::EditText(IDC_SEARCH_VALUE, valueLeft, y, 179 - valueLeft, 12));
    y += 20;
    dialog.Add(velk::win::DefPushButton("OK", IDOK, 75, y, 50, 14));
    dialog.Add(velk::win::PushButton("Cancel", IDCANCEL, 129, y, 50, 14));
    return dialog;
}

} // namespace

// The base is initialized before the members, so the template reads tagName before it is moved
// from.
CSearchDialog::CSearchDialog(std::string tagName, std::vector<std::string> fieldNames, CWnd* parent)
    : CDialog(SearchTemplate(tagName), parent), tag(std::move(tagName)), fields(std::move(fieldNames))
{
}

std::optional<SearchRequest> CSearchDialog::Ask()
{
    if (DoModal() != IDOK)
        return std::nullopt;
    return answer;
}

BOOL CSearchDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (tag.empty()) {
        // The combo box exists only in the layout without a tag. Its style has no CBS_SORT, so
        // entries keep the order of the fields, which OnOK relies on to turn the selection into a
        // name.
        for (const std::string& field : fields)
            SendDlgItemMessage(IDC_SEARCH_FIELD, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(field.c_str()));
        SendDlgItemMessage(IDC_SEARCH_FIELD, CB_SETCURSEL, 0);
    }
    return TRUE;
}

void CSearchDialog::OnOK()
{
    // Read before CDialog::OnOK ends the dialog, while the controls still exist.
    answer.value = GetDlgItemText(IDC_SEARCH_VALUE);
    if (tag.empty()) {
        auto selected = static_cast<int>(SendDlgItemMessage(IDC_SEARCH_FIELD, CB_GETCURSEL));
        // CB_GETCURSEL gives -1 when nothing is selected, as with an empty field list; the field
        // name is then empty.
        answer.field = selected >= 0 && static_cast<std::size_t>(selected) < fields.size() ? fields[static_cast<std::size_t>(selected)] : std::string();
    }
    CDialog::OnOK();
}

} // namespace velk::sarvel
