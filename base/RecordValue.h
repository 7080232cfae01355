#pragma once

// The values of a record list, the text of lines of Key=Value items parted by semicolons (the
// master's DataSources, the grid's Columns, a form file's records): in a value, %, ;, =, CR and
// LF are written %25, %3B, %3D, %0D and %0A, so that a value holds any of them.

#include <optional>
#include <string>
#include <string_view>

namespace velk {

std::string EscapeRecordValue(std::string_view value);

// Any %XX (two hexadecimal digits, either case) reads as its byte; nothing when a % is not
// followed by two of them.
std::optional<std::string> UnescapeRecordValue(std::string_view value);

} // namespace velk
