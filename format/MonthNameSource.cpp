// The month names of the formatter's date pictures: the English ones, and the locale's
// converted to Windows-1252.

#include "format/MonthNameSource.h"

#include <array>
#include <cassert>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <string_view>

namespace velk::format {

namespace {

// Supplies long month names from two stateless sources, one asking the C library's locale data and
// one reading this fixed table. A locale name passes from nl_langinfo through ToWindows1252, and
// an empty result at either stage leads back to the table, so months 1 to 12 give a non-empty
// string. Callers share one object of each source by reference.
constexpr std::array<std::string_view, 12> englishNames = {
    "January",
    "February",
    "March",
    "April",
    "May",
    "June",
    "July",
    "August",
    "September",
    "October",
    "November",
    "December",
};

std::string EnglishName(int month)
{
    assert(month >= 1 && month <= 12);
    return std::string(englishNames[static_cast<std::size_t>(month - 1)]);
}

// Converts text of the locale's character set to Windows-1252; empty when any character
// has no Windows-1252 form, so that a name is never shown with a character replaced.
std::string ToWindows1252(const char* text, const char* codeset)
{
    const std::string_view source(text);
    bool plainAscii = true;
    // ASCII bytes are the same in Windows-1252, so "March" returns without opening a converter.
    // The cast matters where char is signed: byte 0xE4 would be negative there and pass as below
    // 128.
    for (const char c : source)
        plainAscii = plainAscii && static_cast<unsigned char>(c) < 128;
    if (plainAscii)
        return std::string(source);

    iconv_t converter = iconv_open("WINDOWS-1252", codeset);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string input(source);
    // Windows-1252 takes one byte per character, so this size cannot run out. "März" in UTF-8 has
    // 5 bytes and gets 14; iconv leaves outLeft at 10, and the resize below keeps 4.
    std::string output(input.size() * 2 + 4, '\0');
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0)
        return {};
    output.resize(output.size() - outLeft);
    return output;
}

class LocaleSource final : public MonthNameSource {
public:
    std::string LongMonthName(int month) const override
    {
        assert(month >= 1 && month <= 12);
        static constexpr std::array<nl_item, 12> items = {
            MON_1,
            MON_2,
            MON_3,
            MON_4,
            MON_5,
            MON_6,
            MON_7,
            MON_8,
            MON_9,
            MON_10,
            MON_11,
            MON_12,
        };
        const char* name = nl_langinfo(items[static_cast<std::size_t>(month - 1)]);
        if (name == nullptr || *name == '\0')
            return EnglishName(month);
        const char* codeset = nl_langinfo(CODESET);
        // With no codeset reported, "ASCII" makes a name with high bytes fail to convert, which
        // selects English.
        std::string converted = ToWindows1252(name, codeset != nullptr && *codeset != '\0' ? codeset : "ASCII");
        return converted.empty() ? EnglishName(month) : converted;
    }
};

class EnglishSource final : public MonthNameSource {
public:
    std::string LongMonthName(int month) const override { return EnglishName(month); }
};

} // namespace

const MonthNameSource& LocaleMonthNames()
{
    static const LocaleSource source;
    return source;
}

const MonthNameSource& EnglishMonthNames()
{
    static const EnglishSource source;
    return source;
}

} // namespace velk::format
