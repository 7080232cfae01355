// Globally unique identifiers: class ids, interface ids, type library ids.

#include "platform/com/Guid.h"

#include <cstdio>

namespace velk::com {

// Converts GUIDs between their braced text and the struct; parsing goes through the header's
// constexpr parser, so runtime text and compile-time literals obey the same rules.
std::optional<GUID> ParseGuid(std::string_view text)
{
    return detail::ParseGuidText(text);
}

std::string FormatGuid(const GUID& guid)
{
    // 38 characters of text plus the terminating null.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), static_cast<unsigned>(guid.Data2), static_cast<unsigned>(guid.Data3),
                  guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6],
                  guid.Data4[7]);
    return text;
}

} // namespace velk::com
