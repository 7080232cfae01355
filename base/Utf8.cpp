// One character of UTF-8 at a time: encoding a code point, decoding the sequence at a place.

#include "base/Utf8.h"

#include <cassert>

namespace velk {

void AppendUtf8(std::string& out, char32_t c)
{
    assert(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF));
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Four bits go in the lead and six in each following byte: U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

Utf8Character DecodeUtf8(std::string_view utf8, std::size_t at)
{
    assert(at < utf8.size());
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80)
        return {lead, 1};
    // The lead's top bits give the length. A continuation byte (10xxxxxx) or a lead of F8 and
    // above gives 0.
    const std::size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    // The subtraction cannot wrap because `at` is below the size, and the test keeps the loop's
    // reads inside the text.
    if (length == 0 || length > utf8.size() - at)
        return {0, 0};
    // Drops the length bits from the lead: the mask is 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto continuation = static_cast<unsigned char>(utf8[at + i]);
        if ((continuation & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (continuation & 0x3F);
    }
    // Indexed by length, the least value that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, so it is refused as overlong.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {0, 0};
    return {c, length};
}

} // namespace velk
