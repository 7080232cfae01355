#pragma once

// The host's boundary between UTF-8 (form files, Lua, the command line, transcripts) and the
// Windows-1252 text that the controls and the platform hold.

#include <optional>
#include <string>
#include <string_view>

namespace velk::host {

std::string Utf8FromWindows1252(std::string_view text);

// Nothing when the text is not valid UTF-8 or holds a character Windows-1252 has no byte for.
std::optional<std::string> Windows1252FromUtf8(std::string_view utf8);

} // namespace velk::host
