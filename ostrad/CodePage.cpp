// The code pages that data files are written in, and conversion to and from UTF-8 at the boundary
// where text leaves or enters the engine (CSV, the command line).

#include "ostrad/CodePage.h"

#include "base/Utf8.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>
#include <vector>

namespace velk::ostrad {
namespace {

// high*: the characters of bytes 0x80 to 0xFF (0x00 to 0x7F are ASCII in every page here);
// upper*/lower*: each byte in the other case; pairs*: the two-byte characters of a page of
// them, singles*: its one-byte characters past ASCII.
#include "CodePageTables.inc"

// Converts text between UTF-8 and the code pages of data files, changes and compares case within a
// page, and translates pages to and from language driver bytes and names. Text functions ask
// SingleByteOf first; a null answer leaves a page of one- and two-byte characters, found by
// DoubleByteOf, or UTF-8 itself, which has no table here. ToUtf8 has no error result and marks a
// byte without a character by a private-use code point, while FromUtf8 stops at the first
// character it cannot write. The sorted lists for encoding are built once per two-byte page and
// only read afterwards.
struct SingleByte {
    const std::uint16_t* high;
    const std::uint8_t* upper;
    const std::uint8_t* lower;
};

// Pastes the page's name onto the three table prefixes: VELK_SINGLE_BYTE(Dos437) becomes
// SingleByte{highDos437, upperDos437, lowerDos437}.
#define VELK_SINGLE_BYTE(name) SingleByte{high##name, upper##name, lower##name}
// In the order of the CodePage enumeration, up to Latin1.
constexpr std::array<SingleByte, 23> singleBytePages{
    VELK_SINGLE_BYTE(Windows1252), VELK_SINGLE_BYTE(Dos437),      VELK_SINGLE_BYTE(Dos850),      VELK_SINGLE_BYTE(Windows1250),
    VELK_SINGLE_BYTE(Windows1251), VELK_SINGLE_BYTE(Dos852),      VELK_SINGLE_BYTE(Dos866),      VELK_SINGLE_BYTE(Dos865),
    VELK_SINGLE_BYTE(Dos861),      VELK_SINGLE_BYTE(Dos737),      VELK_SINGLE_BYTE(Dos857),      VELK_SINGLE_BYTE(Dos860),
    VELK_SINGLE_BYTE(Dos863),      VELK_SINGLE_BYTE(Windows874),  VELK_SINGLE_BYTE(Windows1253), VELK_SINGLE_BYTE(Windows1254),
    VELK_SINGLE_BYTE(Windows1255), VELK_SINGLE_BYTE(Windows1256), VELK_SINGLE_BYTE(Windows1257), VELK_SINGLE_BYTE(MacRoman),
    VELK_SINGLE_BYTE(Mazovia),     VELK_SINGLE_BYTE(Latin2),      VELK_SINGLE_BYTE(Koi8r),
};
#undef VELK_SINGLE_BYTE

// Latin-1's bytes are their own characters; its cases are those of Windows-1252 but for the
// bytes 0x80 to 0x9F, which are controls there.
struct Latin1Tables {
    std::uint16_t high[128];
    std::uint8_t upper[256];
    std::uint8_t lower[256];
    Latin1Tables()
    {
        for (int i = 0; i < 128; ++i)
            high[i] = static_cast<std::uint16_t>(0x80 + i);
        for (int i = 0; i < 256; ++i) {
            const bool control = i >= 0x80 && i < 0xA0;
            upper[i] = control ? static_cast<std::uint8_t>(i) : upperWindows1252[i];
            lower[i] = control ? static_cast<std::uint8_t>(i) : lowerWindows1252[i];
            // A Windows-1252 letter may have its other case among 0x80 to 0x9F, as ÿ (0xFF) has Ÿ
            // at 0x9F. Latin-1 has a control there, so such a byte stays as it is instead of
            // turning into one.
            if (upper[i] >= 0x80 && upper[i] < 0xA0)
                upper[i] = static_cast<std::uint8_t>(i);
            if (lower[i] >= 0x80 && lower[i] < 0xA0)
                lower[i] = static_cast<std::uint8_t>(i);
        }
    }
};
const Latin1Tables latin1;

// Finds a page by using the enumeration value as the index, so the array and the enumeration must
// keep the same order. Latin1 lies outside the array because its tables are computed. Null means a
// two-byte page or UTF-8, and callers branch on that.
const SingleByte* SingleByteOf(CodePage codePage)
{
    static const SingleByte latin1Page{latin1.high, latin1.upper, latin1.lower};
    const auto index = static_cast<std::size_t>(codePage);
    if (index < singleBytePages.size())
        return &singleBytePages[index];
    return codePage == CodePage::Latin1 ? &latin1Page : nullptr;
}

// Pages of one- and two-byte characters. A byte past ASCII that is no character on its own
// leads a pair; the pairs' grid runs over leads 0x81 to 0xFE and trails 0x40 to 0xFE.
struct DoubleByte {
    const std::uint16_t* pairs;
    const std::uint16_t* singles; // bytes 0x80 to 0xFF, 0 for a lead byte
};
constexpr std::uint8_t FirstLead = 0x81, LastLead = 0xFE, FirstTrail = 0x40, LastTrail = 0xFE;
// 0xFE - 0x40 + 1 = 191 cells for each lead byte; with 126 leads the grid has 24066 cells.
constexpr std::size_t Trails = LastTrail - FirstTrail + 1;
constexpr CodePage FirstDoubleByte = CodePage::Gbk;
// Indexed by the distance from FirstDoubleByte, so these must follow the order of the enumeration
// from Gbk on.
constexpr std::array<DoubleByte, 4> doubleBytePages{
    DoubleByte{pairsGbk, singlesGbk}, DoubleByte{pairsShiftJis, singlesShiftJis}, DoubleByte{pairsBig5, singlesBig5},
    DoubleByte{pairsKorean, singlesKorean},
};

const DoubleByte* DoubleByteOf(CodePage codePage)
{
    const auto index = static_cast<std::size_t>(codePage) - static_cast<std::size_t>(FirstDoubleByte);
    // For a page before Gbk the unsigned subtraction wraps round to a huge number; the comparisons
    // keep it from being used as an index. Null also answers for UTF-8, so callers that may be
    // given it test the pointer.
    return codePage >= FirstDoubleByte && index < doubleBytePages.size() ? &doubleBytePages[index] : nullptr;
}

// The range test has to come first: it keeps byte - 0x80 from going below zero for ASCII. Bytes
// 0x80 and 0xFF lie outside the range and so never lead a pair, whatever their entry in singles.
bool IsLead(const DoubleByte& page, unsigned char byte) { return byte >= FirstLead && byte <= LastLead && page.singles[byte - 0x80] == 0; }

// Looks a pair up in the grid, row by lead and column by trail, and gives 0 when the bytes form no
// pair or the cell is empty. Lead 0x82 with trail 0xA0 is cell 1 * 191 + 96 = 287.
char32_t PairCharacter(const DoubleByte& page, unsigned char lead, unsigned char trail)
{
    if (!IsLead(page, lead) || trail < FirstTrail || trail > LastTrail)
        return 0;
    return page.pairs[(lead - FirstLead) * Trails + (trail - FirstTrail)];
}

// A page's characters sorted by code point with their bytes (one or two), for encoding;
// built at the first use of each page.
using Encoding = std::vector<std::pair<char16_t, std::uint16_t>>;
const Encoding& EncodingOf(CodePage codePage)
{
    static std::array<Encoding, doubleBytePages.size()> tables;
    static std::array<std::once_flag, doubleBytePages.size()> built;
    const auto index = static_cast<std::size_t>(codePage) - static_cast<std::size_t>(FirstDoubleByte);
    // Threads that ask for the same page at once wait for a single build; later calls read the
    // finished list without a lock. The index is not checked, so the page must be a two-byte one;
    // FromUtf8 has dealt with UTF-8 and the single-byte pages before it comes here.
    std::call_once(built[index], [&] {
        const DoubleByte& page = doubleBytePages[index];
        Encoding& entries = tables[index];
        for (std::size_t i = 0; i < 128; ++i)
            if (page.singles[i] != 0)
                entries.emplace_back(static_cast<char16_t>(page.singles[i]), static_cast<std::uint16_t>(0x80 + i));
        // Runs PairCharacter's formula backwards: cell 287 gives lead 0x81 + 287 / 191 = 0x82 and
        // trail 0x40 + 287 % 191 = 0xA0, stored as 0x82A0. Cells under a byte that is a character
        // on its own are left out, since decoding would not read a pair there.
        for (std::size_t i = 0; i < Trails * (LastLead - FirstLead + 1); ++i)
            if (page.pairs[i] != 0 && IsLead(page, static_cast<unsigned char>(FirstLead + i / Trails)))
                entries.emplace_back(static_cast<char16_t>(page.pairs[i]), static_cast<std::uint16_t>((FirstLead + i / Trails) << 8 | (FirstTrail + i % Trails)));
        // The sort has to be stable: where several codes share a character, the first one added
        // stays first, and that is the one the search in FromUtf8 finds. One-byte codes were added
        // before pairs, so the shorter form wins.
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    });
    return tables[index];
}

constexpr char32_t UnmappedBase = 0xF700; // U+F700 + byte: a byte with no character

// Makes the key for name lookup: ASCII letters in upper case, without spaces, hyphens and
// underscores, so that "iso_8859-1" and "ISO 8859-1" both become "ISO88591".
std::string UpperAscii(std::string_view name)
{
    std::string upper;
    for (char c : name)
        if (c != ' ' && c != '-' && c != '_')
            upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    return upper;
}

// Writes exactly text.size() bytes and no terminator. Each position is read before it is written,
// so out may be the text's own buffer. Single-byte pages change case by table; in two-byte pages
// and UTF-8 only ASCII letters change.
template <bool upper>
void ChangeCase(std::string_view text, char* out, CodePage codePage)
{
    if (const SingleByte* page = SingleByteOf(codePage)) {
        const std::uint8_t* table = upper ? page->upper : page->lower;
        for (std::size_t i = 0; i < text.size(); ++i)
            out[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
        return;
    }
    const unsigned char first = upper ? 'a' : 'A';
    const DoubleByte* pairs = DoubleByteOf(codePage);
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // A lead byte at the very end has no partner and falls through to the line below, which
        // leaves it alone because it is no ASCII letter.
        if (pairs && IsLead(*pairs, c) && i + 1 < text.size()) {
            out[i] = text[i];
            ++i;
            out[i] = text[i]; // a trail byte may look like an ASCII letter
            continue;
        }
        // The cast makes bytes below the first letter wrap to large values, so one comparison
        // covers both ends of the alphabet. Flipping 0x20 turns 'q' (0x71) into 'Q' (0x51) and
        // back.
        out[i] = static_cast<char>(c ^ (static_cast<unsigned char>(c - first) < 26 ? 0x20 : 0));
    }
}

} // namespace

// Several driver bytes lead to one page, so the byte cannot be recovered from the result. An
// unlisted byte, 0x00 among them, gives nothing; CodePageOfLanguageDriver turns that into
// Windows-1252.
std::optional<CodePage> LanguageDriverCodePage(std::uint8_t driver)
{
    switch (driver) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11: case 0x15: case 0x18: case 0x19: case 0x1B:
        return CodePage::Dos437;
    case 0x02: case 0x0A: case 0x0E: case 0x10: case 0x12: case 0x14: case 0x16: case 0x1A: case 0x1D: case 0x25: case 0x37:
        return CodePage::Dos850;
    case 0x03: case 0x57: case 0x58: case 0x59: return CodePage::Windows1252;
    case 0x04: return CodePage::MacRoman;
    case 0x08: case 0x17: case 0x66: return CodePage::Dos865;
    case 0x1C: case 0x6C: return CodePage::Dos863;
    case 0x1F: case 0x22: case 0x23: case 0x40: case 0x64: case 0x87: return CodePage::Dos852;
    case 0x24: return CodePage::Dos860;
    case 0x26: case 0x65: return CodePage::Dos866;
    case 0x4D: case 0x7A: return CodePage::Gbk;
    case 0x13: case 0x7B: return CodePage::ShiftJis;
    case 0x4F: case 0x78: return CodePage::Big5;
    case 0x4E: case 0x79: return CodePage::Korean;
    case 0x50: case 0x7C: return CodePage::Windows874;
    case 0x67: return CodePage::Dos861;
    case 0x69: return CodePage::Mazovia;
    case 0x6A: case 0x86: return CodePage::Dos737;
    case 0x6B: case 0x88: return CodePage::Dos857;
    case 0x7D: return CodePage::Windows1255;
    case 0x7E: return CodePage::Windows1256;
    case 0xC8: return CodePage::Windows1250;
    case 0xC9: return CodePage::Windows1251;
    case 0xCA: return CodePage::Windows1254;
    case 0xCB: return CodePage::Windows1253;
    case 0xCC: return CodePage::Windows1257;
    default: return std::nullopt;
    }
}

CodePage CodePageOfLanguageDriver(std::uint8_t driver) { return LanguageDriverCodePage(driver).value_or(CodePage::Windows1252); }

// Picks one driver byte for each page, and LanguageDriverCodePage reads it back as the same page.
// A file that carried another byte of that page, such as 0x57 for Windows-1252, would get 0x03
// from here.
std::uint8_t LanguageDriverOf(CodePage codePage)
{
    switch (codePage) {
    case CodePage::Windows1252: return 0x03;
    case CodePage::Dos437: return 0x01;
    case CodePage::Dos850: return 0x02;
    case CodePage::Windows1250: return 0xC8;
    case CodePage::Windows1251: return 0xC9;
    case CodePage::Dos852: return 0x64;
    case CodePage::Dos866: return 0x65;
    case CodePage::Dos865: return 0x66;
    case CodePage::Dos861: return 0x67;
    case CodePage::Dos737: return 0x6A;
    case CodePage::Dos857: return 0x6B;
    case CodePage::Dos860: return 0x24;
    case CodePage::Dos863: return 0x6C;
    case CodePage::Windows874: return 0x7C;
    case CodePage::Windows1253: return 0xCB;
    case CodePage::Windows1254: return 0xCA;
    case CodePage::Windows1255: return 0x7D;
    case CodePage::Windows1256: return 0x7E;
    case CodePage::Windows1257: return 0xCC;
    case CodePage::MacRoman: return 0x04;
    case CodePage::Mazovia: return 0x69;
    case CodePage::Gbk: return 0x7A;
    case CodePage::ShiftJis: return 0x7B;
    case CodePage::Big5: return 0x78;
    case CodePage::Korean: return 0x79;
    // These pages have no driver byte in the table above. 0x00 reads back as no page at all, so
    // the page has to be remembered in some other way than by this byte.
    case CodePage::Latin2:
    case CodePage::Koi8r:
    case CodePage::Latin1:
    case CodePage::Utf8: return 0x00;
    }
    // Reached only by a value that is none of the cases above.
    return 0x03;
}

std::optional<CodePage> CodePageByName(std::string_view name)
{
    // Skips white space and a UTF-8 byte order mark in front, in whatever order they come; the
    // mark goes as three bytes, and a 0xEF that does not begin one goes alone. The text may thus
    // be the raw content of a small file.
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t' || name.front() == '\r' || name.front() == '\n' || name.front() == '\xEF'))
        name.remove_prefix(name.front() == '\xEF' && name.starts_with("\xEF\xBB\xBF") ? 3 : 1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r' || name.back() == '\n' || name.back() == '\0'))
        name.remove_suffix(1);
    std::string key = UpperAscii(name);
    // A maker's prefix is dropped only when a digit follows, so "cp-437" becomes "CP437" and then
    // "437", while a bare "CP" stays whole and matches nothing. What remains starts with a digit,
    // so no later prefix can match it again.
    for (std::string_view prefix : {"WINDOWS", "ANSI", "CP", "IBM", "DOS", "MSDOS"})
        if (key.starts_with(prefix) && key.size() > prefix.size() && key[prefix.size()] >= '0' && key[prefix.size()] <= '9')
            key.erase(0, prefix.size());
    static constexpr std::pair<std::string_view, CodePage> names[] = {
        {"UTF8", CodePage::Utf8}, {"65001", CodePage::Utf8},
        {"1252", CodePage::Windows1252}, {"437", CodePage::Dos437}, {"850", CodePage::Dos850},
        {"1250", CodePage::Windows1250}, {"1251", CodePage::Windows1251}, {"852", CodePage::Dos852},
        {"866", CodePage::Dos866}, {"865", CodePage::Dos865}, {"861", CodePage::Dos861}, {"737", CodePage::Dos737},
        {"857", CodePage::Dos857}, {"860", CodePage::Dos860}, {"863", CodePage::Dos863}, {"874", CodePage::Windows874},
        {"1253", CodePage::Windows1253}, {"1254", CodePage::Windows1254}, {"1255", CodePage::Windows1255},
        {"1256", CodePage::Windows1256}, {"1257", CodePage::Windows1257}, {"10000", CodePage::MacRoman},
        {"MACROMAN", CodePage::MacRoman}, {"620", CodePage::Mazovia}, {"MAZOVIA", CodePage::Mazovia},
        {"936", CodePage::Gbk}, {"GBK", CodePage::Gbk}, {"GB2312", CodePage::Gbk},
        {"932", CodePage::ShiftJis}, {"SHIFTJIS", CodePage::ShiftJis}, {"SJIS", CodePage::ShiftJis}, {"WINDOWS31J", CodePage::ShiftJis},
        {"950", CodePage::Big5}, {"BIG5", CodePage::Big5}, {"949", CodePage::Korean}, {"EUCKR", CodePage::Korean},
        {"UHC", CodePage::Korean}, {"KSC5601", CodePage::Korean}, {"LATIN2", CodePage::Latin2}, {"ISO88592", CodePage::Latin2},
        {"88592", CodePage::Latin2}, {"28592", CodePage::Latin2}, {"KOI8R", CodePage::Koi8r}, {"20866", CodePage::Koi8r},
        {"ISO88591", CodePage::Latin1}, {"88591", CodePage::Latin1}, {"LATIN1", CodePage::Latin1}, {"28591", CodePage::Latin1},
    };
    for (const auto& [known, codePage] : names)
        if (key == known)
            return codePage;
    return std::nullopt;
}

// The wording is for people, and FromUtf8 puts it into its errors. Not each name reads back
// through CodePageByName: "GBK (936)" becomes the key "GBK(936)", which is not in the list.
std::string_view CodePageName(CodePage codePage)
{
    switch (codePage) {
    case CodePage::Windows1252: return "Windows-1252";
    case CodePage::Dos437: return "437";
    case CodePage::Dos850: return "850";
    case CodePage::Windows1250: return "Windows-1250";
    case CodePage::Windows1251: return "Windows-1251";
    case CodePage::Dos852: return "852";
    case CodePage::Dos866: return "866";
    case CodePage::Dos865: return "865";
    case CodePage::Dos861: return "861";
    case CodePage::Dos737: return "737";
    case CodePage::Dos857: return "857";
    case CodePage::Dos860: return "860";
    case CodePage::Dos863: return "863";
    case CodePage::Windows874: return "Windows-874";
    case CodePage::Windows1253: return "Windows-1253";
    case CodePage::Windows1254: return "Windows-1254";
    case CodePage::Windows1255: return "Windows-1255";
    case CodePage::Windows1256: return "Windows-1256";
    case CodePage::Windows1257: return "Windows-1257";
    case CodePage::MacRoman: return "Mac Roman";
    case CodePage::Mazovia: return "Mazovia";
    case CodePage::Latin1: return "ISO-8859-1";
    case CodePage::Gbk: return "GBK (936)";
    case CodePage::ShiftJis: return "Shift-JIS (932)";
    case CodePage::Big5: return "Big5 (950)";
    case CodePage::Korean: return "Korean (949)";
    case CodePage::Latin2: return "ISO-8859-2";
    case CodePage::Koi8r: return "KOI8-R";
    case CodePage::Utf8: return "UTF-8";
    }
    return "Windows-1252";
}

// Gives some output for each input byte instead of failing, so damaged text can still be shown.
// The result may be longer than the text; the reserve is only a starting size.
std::string ToUtf8(std::string_view text, CodePage codePage)
{
    std::string out;
    out.reserve(text.size());
    if (const SingleByte* page = SingleByteOf(codePage)) {
        for (char c : text) {
            auto byte = static_cast<unsigned char>(c);
            AppendUtf8(out, byte < 0x80 ? byte : page->high[byte - 0x80]);
        }
        return out;
    }
    for (std::size_t at = 0; at < text.size();) {
        auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++at;
        } else if (codePage == CodePage::Utf8) {
            auto [c, length] = DecodeUtf8(text, at);
            // Length 0 means the bytes here are malformed. Only one byte is used up, so decoding
            // picks up again at the next one; a stray 0xFF becomes U+F7FF.
            if (length == 0) {
                AppendUtf8(out, UnmappedBase + byte);
                ++at;
            } else {
                out.append(text.substr(at, length));
                at += length;
            }
        } else {
            // The pointer cannot be null here for a page of the enumeration: single-byte pages
            // returned above and UTF-8 took the branch before.
            const DoubleByte& page = *DoubleByteOf(codePage);
            // A lead byte that ends the text counts as having no pair, which also keeps the read
            // inside the text.
            char32_t c = at + 1 < text.size() ? PairCharacter(page, byte, static_cast<unsigned char>(text[at + 1])) : 0;
            if (c != 0) {
                AppendUtf8(out, c);
                at += 2;
            } else {
                // Without a valid pair only this byte is used up, and the next is looked at
                // afresh, so a wrong trail that is an ASCII character survives. A lead byte 0x82
                // cut off at the end becomes U+F782.
                AppendUtf8(out, page.singles[byte - 0x80] != 0 ? page.singles[byte - 0x80] : UnmappedBase + byte);
                ++at;
            }
        }
    }
    return out;
}

// All or nothing: the first character that is malformed or missing from the page ends the
// conversion with an error, and what was written so far is dropped.
Result<std::string> FromUtf8(std::string_view utf8, CodePage codePage)
{
    // Every code page here keeps ASCII as it is: plain text needs no decoding.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(utf8);
    const SingleByte* page = SingleByteOf(codePage);
    std::string out;
    out.reserve(utf8.size());
    // Counts characters from 1, not bytes, so that an error names the place as a reader would
    // count it.
    std::size_t characterNumber = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        ++characterNumber;
        auto [c, length] = DecodeUtf8(utf8, at);
        if (length == 0)
            return Error{"character " + std::to_string(characterNumber), "malformed UTF-8"};
        // A UTF-8 target is copied as it is, but only after decoding, so malformed input is
        // refused there too.
        if (c < 0x80 || codePage == CodePage::Utf8) {
            out.append(utf8.substr(at, length));
            at += length;
            continue;
        }
        at += length;
        int encoded = -1;
        if (page) {
            // Searches from 0x80 upwards, so a character found at two bytes gets the lower one.
            for (int i = 0; i < 128; ++i)
                if (page->high[i] == c) {
                    encoded = 0x80 + i;
                    break;
                }
            if (encoded >= 0) {
                out += static_cast<char>(encoded);
                continue;
            }
        } else if (c < 0x10000) {
            const Encoding& table = EncodingOf(codePage);
            // The branch admits only code points below 0x10000, as the cast to 16 bits would
            // otherwise turn U+1F600 into 0xF600. The search gives the first entry not below the
            // wanted one, so it still has to be compared.
            auto found = std::lower_bound(table.begin(), table.end(), static_cast<char16_t>(c), [](const auto& entry, char16_t wanted) { return entry.first < wanted; });
            if (found != table.end() && found->first == c) {
                // Codes above 0xFF are pairs and go out lead byte first: 0x82A0 is written as
                // 0x82, 0xA0.
                if (found->second > 0xFF)
                    out += static_cast<char>(found->second >> 8);
                out += static_cast<char>(found->second & 0xFF);
                continue;
            }
        }
        static constexpr char hex[] = "0123456789ABCDEF";
        std::string name = "U+";
        // Four hexadecimal digits up to U+FFFF and six beyond: U+20AC, but U+01F600.
        for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
            name += hex[(c >> shift) & 0xF];
        return Error{"character " + std::to_string(characterNumber), name + " has no place in code page " + std::string(CodePageName(codePage))};
    }
    return out;
}

void ToUpper(std::string_view text, char* out, CodePage codePage) { ChangeCase<true>(text, out, codePage); }
void ToLower(std::string_view text, char* out, CodePage codePage) { ChangeCase<false>(text, out, codePage); }

// Compares byte by byte in the page's own encoding, without converting. Texts of different length
// are unequal at once, since a case change here never alters the length.
bool EqualIgnoringCase(std::string_view a, std::string_view b, CodePage codePage)
{
    if (a.size() != b.size())
        return false;
    if (const SingleByte* page = SingleByteOf(codePage)) {
        // Both sides go through the upper-case table, so two bytes are equal when they share a
        // capital.
        for (std::size_t i = 0; i < a.size(); ++i)
            if (page->upper[static_cast<unsigned char>(a[i])] != page->upper[static_cast<unsigned char>(b[i])])
                return false;
        return true;
    }
    // Only ASCII letters are folded on this path, so in UTF-8 "é" and "É" stay different.
    auto upper = [](unsigned char c) { return static_cast<unsigned char>(c - 32 * (c >= 'a' && c <= 'z')); };
    const DoubleByte* pairs = DoubleByteOf(codePage);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // The pair is compared as a unit and its trail skipped; otherwise a trail of 0x61 would
        // match one of 0x41 as if they were "a" and "A".
        if (pairs && IsLead(*pairs, x) && i + 1 < a.size()) {
            // A two-byte character is equal only to itself.
            if (x != y || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (upper(x) != upper(y))
            return false;
    }
    return true;
}

} // namespace velk::ostrad
