// The host's boundary between UTF-8 (form files, Lua, the command line, transcripts) and the
// Windows-1252 text that the controls and the platform hold.

#include "host/Windows1252.h"

#include <algorithm>
#include <iterator>

namespace velk::host {
namespace {

// The code points of bytes 0x80-0x9F; the five bytes Windows-1252 leaves unassigned map to
// the C1 controls of the same number, so that every byte makes the round trip.
constexpr char32_t highHalf[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The next code point of `utf8` at `index` (advanced past it), or nothing for a malformed,
// overlong or surrogate sequence.
std::optional<char32_t> DecodeOne(std::string_view utf8, std::size_t& index)
{
    auto byteAt = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
    unsigned char lead = byteAt(index);
    // The leading one bits of the first byte give the length; a stray continuation byte or 0xF8
    // and above gives 0.
    int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || index + static_cast<std::size_t>(length) > utf8.size())
        return std::nullopt;
    // Keeps the payload bits: E2 82 AC has length 3, mask 0x0F, and builds 0x2, 0x82, then 0x20AC.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int continuation = 1; continuation < length; ++continuation) {
        unsigned char next = byteAt(index + static_cast<std::size_t>(continuation));
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length: C0 80 decodes to 0, below 0x80, so it is overlong.
    constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    index += static_cast<std::size_t>(length);
    return code;
}

} // namespace

std::string Utf8FromWindows1252(std::string_view text)
{
    std::string utf8;
    utf8.reserve(text.size());
    for (char byte : text) {
        auto value = static_cast<unsigned char>(byte);
        char32_t code = value >= 0x80 && value < 0xA0 ? highHalf[value - 0x80] : value;
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // Three bytes are enough, as the table's largest value is 0x2122.
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

std::optional<std::string> Windows1252FromUtf8(std::string_view utf8)
{
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t index = 0; index < utf8.size();) {
        std::optional<char32_t> code = DecodeOne(utf8, index);
        if (!code)
            return std::nullopt;
        // U+0080 to U+009F must go through the table: U+0081 is in it, U+0080 is not and fails.
        if (*code < 0x80 || (*code >= 0xA0 && *code <= 0xFF)) {
            text += static_cast<char>(*code);
            continue;
        }
        const char32_t* found = std::find(std::begin(highHalf), std::end(highHalf), *code);
        if (found == std::end(highHalf))
            return std::nullopt;
        text += static_cast<char>(0x80 + (found - highHalf));
    }
    return text;
}

} // namespace velk::host
