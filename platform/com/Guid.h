#pragma once

// Globally unique identifiers: class ids, interface ids, type library ids.
//
// Text form (registry format): 38 characters, braces included, hexadecimal digits in either
// case on input and upper case on output:
//
//   {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
//    Data1    Data2 Data3 Data4[0..1] Data4[2..7]
//
// Data1 to Data3 are read as big-endian numbers; Data4 is eight bytes in text order.

#include "base/Ascii.h"

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velk::com {

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::array<std::uint8_t, 8> Data4{};

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
    friend constexpr auto operator<=>(const GUID&, const GUID&) = default;
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL{};

namespace detail {

// The one parser behind ParseGuid and the compile-time literal.
constexpr std::optional<GUID> ParseGuidText(std::string_view text)
{
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
        return std::nullopt;
    std::string_view body = text.substr(1, 36);
    std::array<std::uint8_t, 16> bytes{};
    std::size_t byteIndex = 0;
    for (std::size_t position = 0; position < body.size();) {
        if (position == 8 || position == 13 || position == 18 || position == 23) {
            if (body[position] != '-')
                return std::nullopt;
            ++position;
            continue;
        }
        int high = HexDigitValue(body[position]);
        int low = position + 1 < body.size() ? HexDigitValue(body[position + 1]) : -1;
        if (high < 0 || low < 0 || position + 1 == 8 || position + 1 == 13 || position + 1 == 18 || position + 1 == 23)
            return std::nullopt;
        bytes[byteIndex++] = static_cast<std::uint8_t>(high * 16 + low);
        position += 2;
    }
    GUID guid;
    guid.Data1 = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16
        | static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    guid.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    guid.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    for (std::size_t index = 0; index < 8; ++index)
        guid.Data4[index] = bytes[8 + index];
    return guid;
}

} // namespace detail

// Parses the 38-character braced form; anything else (no braces, misplaced dashes, a
// non-hexadecimal digit, extra characters) gives nothing.
std::optional<GUID> ParseGuid(std::string_view text);

// The braced upper-case form.
std::string FormatGuid(const GUID& guid);

// A GUID written in source as its braced text; a malformed literal does not compile.
consteval GUID GuidLiteral(std::string_view text)
{
    std::optional<GUID> guid = detail::ParseGuidText(text);
    if (!guid)
        throw "malformed GUID literal";
    return *guid;
}

} // namespace velk::com

template<>
struct std::hash<velk::com::GUID> {
    std::size_t operator()(const velk::com::GUID& guid) const noexcept
    {
        std::uint64_t low = 0;
        for (std::uint8_t byte : guid.Data4)
            low = low << 8 | byte;
        std::uint64_t high = static_cast<std::uint64_t>(guid.Data1) << 32 | static_cast<std::uint64_t>(guid.Data2) << 16 | guid.Data3;
        return std::hash<std::uint64_t>{}(high ^ (low * 0x9E3779B97F4A7C15ULL));
    }
};
