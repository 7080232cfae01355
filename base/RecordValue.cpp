/*
 * Percent-encodes the characters that would break a record's text and decodes them again. Since %
 * is itself encoded, decoding an encoded value gives back the same bytes.
 */
#include "base/RecordValue.h"

#include "base/Ascii.h"

namespace velk {

std::string EscapeRecordValue(std::string_view value)
{
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '%': escaped += "%25"; break;
        case ';': escaped += "%3B"; break;
        case '=': escaped += "%3D"; break;
        case '\r': escaped += "%0D"; break;
        case '\n': escaped += "%0A"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

std::optional<std::string> UnescapeRecordValue(std::string_view value)
{
    std::string plain;
    plain.reserve(value.size());
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (value[at] != '%') {
            plain += value[at];
            continue;
        }
        // A digit past the end counts as -1, so "%4" at the end fails the whole value.
        const int high = at + 1 < value.size() ? HexDigitValue(value[at + 1]) : -1;
        const int low = at + 2 < value.size() ? HexDigitValue(value[at + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        plain += static_cast<char>(high * 16 + low);
        // With the loop's own step this passes both digits, so %253B gives %3B and is not decoded
        // twice.
        at += 2;
    }
    return plain;
}

} // namespace velk
