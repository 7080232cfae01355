#pragma once

// Long field names of a table that belongs to a database container (.dbc). Such a table's
// header keeps only names of up to 10 characters; the container, itself a data file (its
// memos in a .dct), holds the long ones. The table's header names its container in the 263
// bytes after the descriptors' end byte.
//
// In the container, a record of OBJECTTYPE "Table" whose OBJECTNAME is the table's base name
// has an OBJECTID; the records of OBJECTTYPE "Field" whose PARENTID is that id are the
// table's fields, in field order, their long names in OBJECTNAME.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace velk::ostrad {

struct LongFieldNames {
    std::vector<std::string> names; // one per data field (system fields left out), or empty
    std::string problem;            // why there are none, when the header names a container
};

// `backlink`: the header's bytes after the descriptors' end byte. `dataFields`: how many
// fields the table has that are not system fields.
LongFieldNames ReadLongFieldNames(const std::filesystem::path& table, std::string_view backlink, std::size_t dataFields);

} // namespace velk::ostrad
