#pragma once

// The lists of a Data property page: the data sources, fields and tags the master offers in the
// edited control's container, each filled into a combo box of the page. The combo boxes sort, so
// the first item ("<None>", "<Natural Order>") takes its sorted place among the names.
//
// containerId is that of the page's control; none when the pages were opened without a control
// (then each list holds only its first item, and typed names are still exchanged).

#include "platform/win/WinDef.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace velk::foundation {

// "<None>" and the data-source names of the container, except `leftOut` (compared as the master
// compares names, ignoring case): the name another part of the control is bound to already.
void FillDataSourceList(HWND combo, std::optional<std::int32_t> containerId, std::string_view leftOut = {});
// "<None>" and the field names of the data source ("" and "<None>" name none).
void FillFieldList(HWND combo, std::optional<std::int32_t> containerId, std::string_view dataSource);
// "<Natural Order>" and the tag names of the data source.
void FillTagList(HWND combo, std::optional<std::int32_t> containerId, std::string_view dataSource);

} // namespace velk::foundation
