#pragma once

// One character of UTF-8 at a time, for the conversions to and from the code pages the
// controls and the data files hold.

#include <cstddef>
#include <string>
#include <string_view>

namespace velk {

// `character` is at most U+10FFFF and not a surrogate.
void AppendUtf8(std::string& out, char32_t character);

struct Utf8Character {
    char32_t character;
    std::size_t length; // bytes; 0 when the sequence is malformed
};

// The character that starts at byte `at` (< utf8.size()). A truncated sequence, a stray
// continuation byte, an overlong form, a surrogate or a value past U+10FFFF is malformed.
Utf8Character DecodeUtf8(std::string_view utf8, std::size_t at);

} // namespace velk
