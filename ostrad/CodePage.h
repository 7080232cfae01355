#pragma once

// The 8-bit code pages that data files are written in, and conversion to and from UTF-8 at the
// boundary where text leaves or enters the engine (CSV, the command line). Inside the engine,
// text stays in the file's code page.

#include <cstdint>
#include <string>
#include <string_view>

#include "ostrad/Result.h"

namespace velk::ostrad {

enum class CodePage : std::uint8_t { Windows1252, Dos437, Dos850, Windows1250, Windows1251 };

// The code page of a header's language-driver byte (offset 29). Unknown bytes and 0 (none
// given) read as Windows-1252.
CodePage CodePageOfLanguageDriver(std::uint8_t driver);

// The language-driver byte written for a code page.
std::uint8_t LanguageDriverOf(CodePage codePage);

std::string_view CodePageName(CodePage codePage);

// Every byte has a character in these code pages (unassigned Windows-1252 bytes map to the
// C1 controls of the same value), so this never fails.
std::string ToUtf8(std::string_view text, CodePage codePage);

// Fails on malformed UTF-8 and on a character that the code page cannot hold; the error's
// location is "character N" (from 1), the reason names the character as U+XXXX.
Result<std::string> FromUtf8(std::string_view utf8, CodePage codePage);

} // namespace velk::ostrad
