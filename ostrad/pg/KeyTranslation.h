#pragma once

// Tag key expressions as SQL: the part of the xBase expression language that a server index
// can order by the same way the file's tag does. Fields, UPPER, STR, DTOS and + on character
// values translate; anything else is refused with the reason, and the caller leaves that tag
// out. The translation assumes the columns as the migration creates them: character columns
// never null (blank is ''), other columns null for blank.
//
// Character parts of a concatenation are padded to their width, as the file's keys are, so
// "Smith" + "Anna" orders where the tag puts it and not before "Smithers".

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "ostrad/Field.h"

namespace velk::ostrad::pg {

struct KeySql {
    std::string sql;
    char type = 'C';        // 'C', 'N', 'D' or 'L', as the xBase expression's type
    std::size_t width = 0;  // of a character key
};

// `columns[i]` is the quoted column name of `fields[i]`.
Result<KeySql> TranslateKey(std::string_view expression, std::span<const FieldDescriptor> fields,
                            std::span<const std::string> columns);

} // namespace velk::ostrad::pg
