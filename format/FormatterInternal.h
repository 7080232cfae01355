#pragma once

// Character classes and small text helpers shared by the formatter's per-type steps. Only the
// ASCII digits and letters belong to a class; bytes of 128 and above belong to none, so that
// no step depends on the C library's locale.

#include "base/Ascii.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace velk::format::detail {

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
inline bool SameLetter(char a, char b)
{
    return IsAsciiLetter(a) && ToAsciiUpper(a) == ToAsciiUpper(b);
}

inline int Length(const std::string& text)
{
    return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
}

// Position arithmetic on values that come from outside: never overflows.
inline int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The characters [start, end) of text, clipped to the text.
inline std::string Substring(const std::string& text, long long start, long long end)
{
    const long long size = static_cast<long long>(text.size());
    start = std::clamp<long long>(start, 0, size);
    end = std::clamp<long long>(end, 0, size);
    if (end <= start)
        return {};
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

} // namespace velk::format::detail
