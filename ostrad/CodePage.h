#pragma once

// The code pages that data files are written in, and conversion to and from UTF-8 at the
// boundary where text leaves or enters the engine (CSV, the command line). Inside the engine,
// text stays in the file's code page: 8-bit pages byte for byte, GBK as its one- and two-byte
// characters (and Shift-JIS, Big5 and the Korean page likewise), UTF-8 as it is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace velk::ostrad {

enum class CodePage : std::uint8_t {
    Windows1252, Dos437, Dos850, Windows1250, Windows1251, Dos852, Dos866, Dos865, Dos861, Dos737, Dos857,
    Dos860, Dos863, Windows874, Windows1253, Windows1254, Windows1255, Windows1256, Windows1257, MacRoman,
    Mazovia, Latin2, Koi8r, Latin1, Gbk, ShiftJis, Big5, Korean, Utf8,
};

// The code page of a header's language-driver byte (offset 29); nullopt for 0 (none given) and
// for a byte this engine does not know.
std::optional<CodePage> LanguageDriverCodePage(std::uint8_t driver);

// As LanguageDriverCodePage, with Windows-1252 for the bytes it gives none.
CodePage CodePageOfLanguageDriver(std::uint8_t driver);

// The language-driver byte written for a code page (0 for UTF-8 and Latin-1, which no driver names).
std::uint8_t LanguageDriverOf(CodePage codePage);

// A code page by the name a .cpg file or `--codepage` gives: "UTF-8", "1252", "CP1252",
// "ANSI 1252", "Windows-1250", "437", "ISO-8859-1", "GBK", "936", "Mazovia", ... (any case;
// blanks and line ends around it are ignored). nullopt for a name not known.
std::optional<CodePage> CodePageByName(std::string_view name);

std::string_view CodePageName(CodePage codePage);

// Never fails: a byte with no character (a GBK lead byte without its trail, a malformed UTF-8
// byte) comes out as the private-use character U+F700 + byte.
std::string ToUtf8(std::string_view text, CodePage codePage);

// Fails on malformed UTF-8 and on a character that the code page cannot hold; the error's
// location is "character N" (from 1), the reason names the character as U+XXXX.
Result<std::string> FromUtf8(std::string_view utf8, CodePage codePage);

// Upper and lower case in a code page, byte count unchanged: the letters of the code page
// that have their other case in it (ä/Ä, ø/Ø, ÿ/Ÿ in Windows-1252); in the pages of two-byte
// characters and in UTF-8 the ASCII letters only, never a byte of a two-byte character. `out` holds text.size() bytes.
void ToUpper(std::string_view text, char* out, CodePage codePage);
void ToLower(std::string_view text, char* out, CodePage codePage);
// Whether two texts are equal ignoring case as ToUpper sees it.
bool EqualIgnoringCase(std::string_view a, std::string_view b, CodePage codePage);

} // namespace velk::ostrad
