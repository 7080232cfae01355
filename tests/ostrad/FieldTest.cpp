// Field values: number formatting and parsing, logicals and dates as the data files keep them.

#include "ostrad/CodePage.h"
#include "ostrad/Csv.h"
#include "ostrad/Date.h"
#include "ostrad/Field.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace velk::ostrad;

// Checks the conversions between the bytes a field stores and the values and text a program works
// with: numbers, logicals, dates, field specifications, code pages, CSV records and binary field
// types. Many of the tests are tables of input and expected result run through one function, with
// the input streamed into the failure message so that the failing row can be told apart. Where two
// conversions undo each other, or two roads lead to the same text, a loop compares them over a
// range of values. The tests share no state, so their order does not matter.
TEST(FormatNumber, FollowsDBaseRoundingAlignmentAndOverflow)
{
    // The expected text has the full field width: the number stands at the right with blanks
    // before it, and a number too wide for the field becomes asterisks over the whole width
    // instead of being cut.
    struct Case {
        double value;
        int width;
        int decimals;
        const char* text;
    } cases[] = {
        {12.5, 8, 2, "   12.50"},
        {-3, 6, 2, " -3.00"},
        {2.675, 6, 2, "  2.68"},    // decimal rounding, not the binary value's 2.67
        {-2.5, 4, 0, "  -3"},       // half away from zero
        {0.004, 5, 2, " 0.00"},
        {-0.004, 5, 2, " 0.00"},    // no negative zero
        {999.995, 6, 2, "******"},  // rounds up to 1000.00, which needs 7
        {99.5, 3, 0, "100"},
        {1234567.891, 12, 2, "  1234567.89"},
        {123456, 5, 0, "*****"},
        {0.5, 1, 0, "1"},
        {1e25, 10, 0, "**********"},
        {12345678901234.0, 14, 0, "12345678901234"},
        {0.000123, 8, 6, "0.000123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.width, c.decimals), c.text) << c.value << " in " << c.width << "," << c.decimals;
}

// Decimal text goes in digit for digit, past what a double holds, with the same rounding,
// alignment and overflow as a number.
TEST(FormatDecimalText, KeepsEveryDigitAndRoundsAsNumbersDo)
{
    // An empty stored means the text is not a plain decimal number. That differs from overflow,
    // which still gives a value, the row of asterisks. Exponents are refused here, although
    // ParseNumber reads 1e3 as 1000.
    struct Case {
        const char* text;
        int width;
        int decimals;
        std::optional<std::string> stored;
    } cases[] = {
        {"123456789012345.6789", 20, 4, "123456789012345.6789"},
        {"999999999999999.9999", 20, 4, "999999999999999.9999"},
        {"-99999999999999.9999", 20, 4, "-99999999999999.9999"},
        {"12345678901234567890", 20, 0, "12345678901234567890"},
        {"0.00000000000000000001", 20, 18, "0.000000000000000000"},
        {"2.675", 6, 2, "  2.68"},
        {"-2.5", 4, 0, "  -3"},
        {"-0.004", 5, 2, " 0.00"},
        {"999.995", 6, 2, "******"},
        {"00012.5", 5, 1, " 12.5"},
        {".5", 4, 2, "0.50"},
        {"+7.", 3, 0, "  7"},
        {"1234567890123456789012345", 20, 0, "********************"},
        {"1e3", 6, 0, std::nullopt},
        {"1.2.3", 6, 0, std::nullopt},
        {"-", 6, 0, std::nullopt},
        {".", 6, 0, std::nullopt},
        {"12a", 6, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDecimalText(c.text, c.width, c.decimals), c.stored) << c.text << " in " << c.width << "," << c.decimals;
    // Where a double holds the digits, both roads give the same text.
    for (int i = -2000; i <= 2000; i += 7)
        for (int decimals : {0, 1, 2, 3}) {
            // Built by integer arithmetic, so no double takes part: i = -1230 gives the parts -1
            // and 230, hence -1.230. Adding 1000 and dropping the first digit keeps leading zeros,
            // so 5 becomes 005.
            const std::string text = std::to_string(i / 1000) + "." + std::to_string(std::abs(i) % 1000 + 1000).substr(1);
            // Integer division makes -5 / 1000 a plain 0 and loses the sign, so it is put back by
            // hand between -1000 and 0. From -1000 down the whole part carries its own.
            const std::string signedText = i < 0 && i > -1000 ? "-" + text : text;
            EXPECT_EQ(*FormatDecimalText(signedText, 8, decimals), FormatNumber(*ParseNumber(signedText), 8, decimals)) << signedText;
        }
}

TEST(ParseNumber, ReadsStoredNumbersAndRejectsTheRest)
{
    // No value covers both a blank field and text that is not a number, so a caller cannot tell
    // these two apart from the result. Blanks around a number are skipped, but a blank inside it
    // is refused.
    struct Case {
        const char* stored;
        std::optional<double> value;
    } cases[] = {
        {"   12.50", 12.5}, {"-3", -3}, {"+4", 4}, {" .5", 0.5}, {"-.25 ", -0.25}, {"1e3", 1000},
        {"      ", std::nullopt}, {"", std::nullopt}, {"***", std::nullopt}, {"12a", std::nullopt},
        {"1 2", std::nullopt}, {"-", std::nullopt}, {"--1", std::nullopt}, {"12\0\0", 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseNumber(c.stored), c.value) << '\'' << c.stored << '\'';
}

TEST(ParseLogical, AcceptsEveryDBaseSpelling)
{
    for (const char* text : {"T", "t", "Y", "y"})
        EXPECT_EQ(ParseLogical(text), Logical::True) << text;
    for (const char* text : {"F", "f", "N", "n"})
        EXPECT_EQ(ParseLogical(text), Logical::False) << text;
    // Unrecognised text is not an error: it reads as Unknown, just like a blank or a question
    // mark.
    for (const char* text : {"?", " ", "", "x"})
        EXPECT_EQ(ParseLogical(text), Logical::Unknown) << text;
}

// FromStored has three outcomes, and the tests keep them apart: a date, an empty date for blank or
// missing text, and failure for anything else.
TEST(Date, StoredFormRoundTripsAndRejectsImpossibleDays)
{
    EXPECT_EQ(Date::FromStored("20240229")->ToStored(), "20240229");
    EXPECT_TRUE(Date::FromStored("        ")->IsEmpty());
    EXPECT_TRUE(Date::FromStored("")->IsEmpty());
    EXPECT_EQ(Date().ToStored(), "        ");
    // In turn: 29 February outside a leap year, month 13, seven characters, dashes among the
    // digits, year zero, day zero, and a letter in the last place.
    for (const char* bad : {"20230229", "19001301", "2024011", "2024-1-1", "00000101", "20240100", "2024010x"})
        EXPECT_FALSE(Date::FromStored(bad)) << bad;
}

TEST(Date, DayNumbersCountDaysAndWeekdays)
{
    const Date first = *Date::FromYearMonthDay(2000, 1, 1);
    EXPECT_EQ(first.DayNumber(), 2451545);
    EXPECT_EQ(first.DayOfWeek(), 7); // a Saturday
    // January has 31 days and February 29 in the leap year 2000, which makes 60.
    EXPECT_EQ(Date::FromYearMonthDay(2000, 3, 1)->DayNumber() - first.DayNumber(), 60);
    // 2451604 is 59 days after 1 January 2000, so it is 29 February. 5373484 is the last day
    // number accepted; one more gives an empty date, as 0 does, and not an error.
    for (std::int64_t day : {1721426LL, 2299161LL, 2451604LL, 5373484LL})
        EXPECT_EQ(Date::FromDayNumber(day).DayNumber(), day);
    EXPECT_TRUE(Date::FromDayNumber(5373485).IsEmpty());
    EXPECT_TRUE(Date::FromDayNumber(0).IsEmpty());
}

TEST(FieldSpec, ParsesAndDefaultsAndRejects)
{
    // The parts are name, type, width and decimals. Lower case is accepted and comes back in upper
    // case.
    auto spec = ParseFieldSpec("balance:n:12:2");
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->name, "BALANCE");
    EXPECT_EQ(spec->type, 'N');
    EXPECT_EQ(spec->width, 12);
    EXPECT_EQ(spec->decimals, 2);
    // A specification without a width takes one from its type.
    EXPECT_EQ(ParseFieldSpec("BORN:D")->width, 8);
    EXPECT_EQ(ParseFieldSpec("NOTES:M")->width, 10);
    EXPECT_EQ(ParseFieldSpec("NAME:C")->width, 10);
    // Each entry breaks one rule, among them: a name of eleven characters, a name starting with a
    // digit, a character width of 0 or 255, a number of width 3 with 2 decimals, which has no room
    // for a digit before the point, and decimals on a type that has none.
    for (const char* bad : {"NAME", "NAME:", "NAME:X:5", "ELEVENCHARS:C:5", "1ST:C:5", "NA-ME:C:5", "NAME:C:255", "NAME:C:0",
                            "QTY:N:3:2", "BORN:D:9", "OK:L:1:1", "A:C:5:1", "A:N:x", "A:C:1:2:3", ":C:5"})
        EXPECT_FALSE(ParseFieldSpec(bad)) << bad;
}

TEST(TrimmedText, ShowsValuesAsDumpWritesThem)
{
    FieldDescriptor character{"NAME", 'C', 6, 0, 1}, numeric{"N", 'N', 6, 2, 1}, date{"D", 'D', 8, 0, 1}, logical{"L", 'L', 1, 0, 1};
    // Character values lose only their trailing blanks, since leading ones may be data. Numbers
    // lose the leading blanks that aligned them.
    EXPECT_EQ(TrimmedText(character, "  ab  "), "  ab");
    EXPECT_EQ(TrimmedText(numeric, "  1.50"), "1.50");
    EXPECT_EQ(TrimmedText(date, "        "), "");
    EXPECT_EQ(TrimmedText(date, "19991231"), "19991231");
    // Every spelling of a logical is shown as one letter, so y comes out as T, and an unknown
    // value as empty text.
    EXPECT_EQ(TrimmedText(logical, "y"), "T");
    EXPECT_EQ(TrimmedText(logical, "?"), "");
    EXPECT_EQ(TrimmedText(logical, " "), "");
}

TEST(CodePage, ConvertsBothWaysAndNamesWhatDoesNotFit)
{
    // 0x80 is the euro sign in this page, while 0x81 has no character assigned. It still converts,
    // to U+0081, so that no stored byte is lost on the way to UTF-8 and back.
    const std::string windows1252 = "Jos\xE9 \x80 \x81";
    const std::string utf8 = ToUtf8(windows1252, CodePage::Windows1252);
    EXPECT_EQ(utf8, "Jos\xC3\xA9 \xE2\x82\xAC \xC2\x81");
    EXPECT_EQ(*FromUtf8(utf8, CodePage::Windows1252), windows1252);
    for (int byte = 0; byte < 256; ++byte)
        for (CodePage page : {CodePage::Windows1252, CodePage::Dos437, CodePage::Dos850, CodePage::Windows1250, CodePage::Windows1251}) {
            // Built with an explicit length, so that byte 0 makes a string of one character and
            // not an empty one.
            std::string one(1, static_cast<char>(byte));
            EXPECT_EQ(*FromUtf8(ToUtf8(one, page), page), one) << byte;
        }
    auto snowman = FromUtf8("ab\xE2\x98\x83", CodePage::Windows1252);
    ASSERT_FALSE(snowman);
    // The location counts characters from 1: a and b come before the snowman, so it is the third.
    EXPECT_EQ(snowman.GetError().location, "character 3");
    EXPECT_NE(snowman.GetError().reason.find("U+2603"), std::string::npos);
    // In turn: a lead byte with nothing after it, one followed by a byte that cannot continue it,
    // a three-byte sequence cut after two, an overlong slash, a surrogate, and a byte UTF-8 never
    // uses.
    for (const char* malformed : {"\xC3", "\xC3\x28", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xFF"})
        EXPECT_FALSE(FromUtf8(malformed, CodePage::Windows1252)) << malformed;
    EXPECT_EQ(ToUtf8("\x81", CodePage::Dos850), "\xC3\xBC");
}

// Every byte of every 8-bit page round-trips; the pages of two-byte characters decode and
// encode their pairs (a trail byte may be an ASCII letter) and their single bytes.
TEST(CodePage, EveryPageRoundTripsAndTwoByteCharactersStayWhole)
{
    // Relies on the enumerators from 0 to Latin1 being the single-byte pages. A page placed after
    // Latin1 is not covered by this loop.
    for (int page = 0; page <= static_cast<int>(CodePage::Latin1); ++page)
        for (int byte = 0; byte < 256; ++byte) {
            const std::string one(1, static_cast<char>(byte));
            auto back = FromUtf8(ToUtf8(one, static_cast<CodePage>(page)), static_cast<CodePage>(page));
            ASSERT_TRUE(back) << page << " " << byte;
            EXPECT_EQ(*back, one) << page << " " << byte;
        }
    struct Case {
        CodePage page;
        const char* bytes;
        const char* utf8;
    } cases[] = {
        {CodePage::Gbk, "\xD6\xD0\x81\x41\x80", "\xE4\xB8\xAD\xE4\xB8\x84\xE2\x82\xAC"},            // 中丄€
        {CodePage::ShiftJis, "\x83\x4A\xB6", "\xE3\x82\xAB\xEF\xBD\xB6"},                              // カ, half-width ｶ
        {CodePage::Big5, "\xB0\xEA", "\xE5\x9C\x8B"},                                                      // 國
        {CodePage::Korean, "\xC7\xD1", "\xED\x95\x9C"},                                                    // 한
        {CodePage::Latin2, "\xE8", "\xC4\x8D"},                                                              // č
        {CodePage::Koi8r, "\xD2", "\xD1\x80"},                                                               // р
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUtf8(c.bytes, c.page), c.utf8) << CodePageName(c.page);
        auto encoded = FromUtf8(c.utf8, c.page);
        ASSERT_TRUE(encoded) << CodePageName(c.page) << ": " << encoded.GetError().Text();
        EXPECT_EQ(*encoded, c.bytes) << CodePageName(c.page);
    }
    // ToLower writes through a bare pointer, so the string must already have the length of the
    // input.
    std::string lower(2, '\0');
    ToLower("\x81\x41", lower.data(), CodePage::Gbk);
    EXPECT_EQ(lower, "\x81\x41"); // 丄, not a lead byte and an 'a'
    EXPECT_EQ(ToUtf8("\x81", CodePage::Gbk), "\xEF\x9E\x81"); // a lead byte alone: U+F781
    EXPECT_FALSE(FromUtf8("\xE4\xB8\xAD", CodePage::Windows1252));
}

TEST(Csv, ReadsQuotedFieldsLineBreaksAndReportsBadQuotes)
{
    std::istringstream input("a,b,c\r\n\"x,1\",\"say \"\"hi\"\"\",\r\n\"two\nlines\",,z\nlast");
    CsvReader reader(input, "t.csv");
    std::vector<std::vector<std::string>> rows;
    std::vector<std::size_t> lines;
    while (true) {
        // Next has three results: an error, an empty optional at the end of the input, and a row.
        // Hence the two checks before the double dereference.
        auto row = reader.Next();
        ASSERT_TRUE(row) << row.GetError().Text();
        if (!row->has_value())
            break;
        rows.push_back(**row);
        lines.push_back(reader.RecordLine());
    }
    std::vector<std::vector<std::string>> expected = {{"a", "b", "c"}, {"x,1", "say \"hi\"", ""}, {"two\nlines", "", "z"}, {"last"}};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(lines, (std::vector<std::size_t>{1, 2, 3, 5}));

    // The first never closes its quote; the second has text between a closing quote and the comma.
    for (const char* bad : {"\"open", "\"a\"b,c"}) {
        std::istringstream broken(bad);
        CsvReader badReader(broken, "bad.csv");
        EXPECT_FALSE(badReader.Next()) << bad;
    }
    std::string out;
    // AppendCsvField adds no separator, so the caller writes the comma. Quotes appear only around
    // a value that needs them, with inner quotes doubled.
    AppendCsvField(out, "plain");
    out += ',';
    AppendCsvField(out, "a \"b\", c");
    EXPECT_EQ(out, "plain,\"a \"\"b\"\", c\"");
}

} // namespace

namespace {

TEST(FoxProBinaryFields, ReadAsNumbersAndDateTimes)
{
    using namespace velk::ostrad;
    // Type B stands for two things, told apart by width: 8 bytes are a binary double, 10 a memo
    // reference.
    const FieldDescriptor integer{"I", 'I', 4, 0, 1}, currency{"Y", 'Y', 8, 4, 1}, real{"B", 'B', 8, 0, 1}, memo{"B", 'B', 10, 0, 1};
    // The length is passed because such values may contain zero bytes, which would end a plain
    // literal early. The bytes are little-endian: F9 FF FF FF is -7 in two's complement.
    EXPECT_EQ(TrimmedText(integer, std::string("\xF9\xFF\xFF\xFF", 4)), "-7");
    // 0x3039 is 12345, and a currency value counts ten-thousandths, hence 1.2345.
    EXPECT_EQ(TrimmedText(currency, std::string("\x39\x30\0\0\0\0\0\0", 8)), "1.2345");
    EXPECT_EQ(TrimmedText(real, std::string("\0\0\0\0\0\0\xF8\x3F", 8)), "1.5");
    EXPECT_TRUE(real.IsBinaryNumber());
    EXPECT_FALSE(real.IsMemo());
    EXPECT_TRUE(memo.IsMemo());
    // 2451545 is 1 January 2000; 45296000 ms is 12:34:56.
    EXPECT_EQ(DateTimeText(std::string("\x59\x68\x25\x00\x80\x29\xB3\x02", 8)), "20000101123456");
    EXPECT_EQ(DateTimeText(std::string(8, '\0')), "");
}

} // namespace
