#pragma once

// Windows-1252, the code page of the text the controls, the platform and form files' strings
// hold, and its boundary with UTF-8 (form files, Lua, the command line, the desktop's text).
//
// The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the
// C1 controls of the same number, so that every byte survives the trip to UTF-8 and back.

#include <optional>
#include <string>
#include <string_view>

namespace velk {

char32_t CharacterOfWindows1252(unsigned char byte);

// False for the five unassigned bytes, which no font has a glyph for.
bool IsAssignedInWindows1252(unsigned char byte);

// The byte of a character; nothing when the code page has none.
std::optional<unsigned char> Windows1252ByteOf(char32_t character);

std::string Utf8FromWindows1252(std::string_view text);

// What a character with no byte in the code page does to a conversion from UTF-8.
enum class Unmapped {
    Refuse,   // the conversion fails
    LeaveOut, // the character is left out, and counted
};

// Nothing when `utf8` is malformed (see DecodeUtf8), or with Unmapped::Refuse holds a character
// that the code page has no byte for. With Unmapped::LeaveOut, `leftOut` (when given) counts
// the characters left out.
std::optional<std::string> Windows1252FromUtf8(std::string_view utf8, Unmapped unmapped = Unmapped::Refuse,
                                               int* leftOut = nullptr);

} // namespace velk
