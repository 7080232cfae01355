#pragma once

// The master's modal search dialog: with a tag selected, a value to find in the tag's order;
// in record order, a field (from a drop-down list of the data file's fields) and a value.
// OK hands back the request; Cancel hands back nothing.

#include <optional>
#include <string>
#include <vector>

#include "platform/win/Dialog.h"
#include "sarvel/DataSource.h"

namespace velk::sarvel {

inline constexpr int IDC_SEARCH_VALUE = 1001; // the value to find
inline constexpr int IDC_SEARCH_FIELD = 1002; // the field, in record order

class CSearchDialog : public CDialog {
public:
    // `tag` "" asks for a field among `fields`.
    CSearchDialog(std::string tag, std::vector<std::string> fields, CWnd* parent);

    // Shows the dialog; the request when the user chose OK.
    std::optional<SearchRequest> Ask();

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::string tag;
    std::vector<std::string> fields;
    SearchRequest answer;
};

} // namespace velk::sarvel
