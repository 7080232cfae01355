// Windows-1252 and its boundary with UTF-8.

#include "base/Windows1252.h"

#include "base/Utf8.h"

#include <algorithm>
#include <iterator>

namespace velk {
namespace {

// The characters of bytes 0x80-0x9F, where the code page differs from Latin-1.
constexpr char32_t highHalf[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char32_t CharacterOfWindows1252(unsigned char byte)
{
    // Outside 0x80-0x9F a byte's number is its code point, as in Latin-1.
    return byte >= 0x80 && byte < 0xA0 ? highHalf[byte - 0x80] : byte;
}

bool IsAssignedInWindows1252(unsigned char byte)
{
    // An unassigned byte is one the table maps to itself: 0x81 gives U+0081, while 0x80 gives
    // U+20AC.
    return !(byte >= 0x80 && byte < 0xA0 && highHalf[byte - 0x80] == byte);
}

std::optional<unsigned char> Windows1252ByteOf(char32_t character)
{
    // U+0080 to U+009F must go through the table: U+0081 is found there, but U+0080 is not, as
    // byte 0x80 is the euro sign.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<unsigned char>(character);
    const char32_t* found = std::find(std::begin(highHalf), std::end(highHalf), character);
    if (found == std::end(highHalf))
        return std::nullopt;
    // The place in the table gives the byte: U+2122 is at index 25, so 0x99.
    return static_cast<unsigned char>(0x80 + (found - highHalf));
}

std::string Utf8FromWindows1252(std::string_view text)
{
    std::string utf8;
    // Enough for plain ASCII only; other characters take two or three bytes and the string grows.
    utf8.reserve(text.size());
    for (char byte : text)
        AppendUtf8(utf8, CharacterOfWindows1252(static_cast<unsigned char>(byte)));
    return utf8;
}

std::optional<std::string> Windows1252FromUtf8(std::string_view utf8, Unmapped unmapped, int* leftOut)
{
    std::string text;
    text.reserve(utf8.size());
    int dropped = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character decoded = DecodeUtf8(utf8, at);
        // Tested before `at` moves, since a length of 0 would repeat the loop forever. Malformed
        // input fails in both modes.
        if (decoded.length == 0)
            return std::nullopt;
        at += decoded.length;
        if (std::optional<unsigned char> byte = Windows1252ByteOf(decoded.character))
            text += static_cast<char>(*byte);
        else if (unmapped == Unmapped::Refuse)
            return std::nullopt;
        else
            ++dropped;
    }
    // Reached on success only, so a failed conversion leaves the caller's count as it was.
    if (leftOut != nullptr)
        *leftOut = dropped;
    return text;
}

} // namespace velk
