// The shared helpers below every layer: the result type and its early return, byte order,
// leap years, ASCII case, the scoped flag, UTF-8 and Windows-1252, a record list's values.

#include "base/Ascii.h"
#include "base/Calendar.h"
#include "base/Endian.h"
#include "base/FlagScope.h"
#include "base/RecordValue.h"
#include "base/Result.h"
#include "base/Utf8.h"
#include "base/Windows1252.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace velk {
namespace {

// Source of both outcomes for the tests below: an Error and a plain int each convert to
// Result<int> on return. Described and Checked pass the failure on although their own value types
// differ, so the early return has to carry the Error alone and not the whole Result<int>.
Result<int> Parsed(bool ok)
{
    if (!ok)
        return Error{"form.json: byte 4", "not a number"};
    return 7;
}

Result<std::string> Described(bool ok, int* reached)
{
    VELK_TRY(Parsed(ok));
    // Reached only after Parsed succeeded, because VELK_TRY returns from the function on an error.
    // The counter lets the test tell a real early return from a body that ran on and failed later.
    ++*reached;
    return std::string("seven");
}

Result<void> Checked(bool ok)
{
    VELK_TRY(Parsed(ok));
    // Result<void> has no value to hold, so empty braces mean success.
    return {};
}

TEST(ResultTest, CarriesValueOrLocatedErrorAndTryReturnsTheError)
{
    Result<int> value = Parsed(true);
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, 7);

    int reached = 0;
    Result<std::string> failed = Described(false, &reached);
    ASSERT_FALSE(failed);
    EXPECT_EQ(reached, 0);
    // Text puts ": " between location and reason. When the location is empty, as in the last check
    // of this test, the separator is dropped as well.
    EXPECT_EQ(failed.GetError().Text(), "form.json: byte 4: not a number");
    Result<std::string> passed = Described(true, &reached);
    ASSERT_TRUE(passed);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(passed->size(), 5u);

    EXPECT_TRUE(Checked(true));
    EXPECT_EQ(Checked(false).GetError().reason, "not a number");
    EXPECT_EQ((Error{"", "no location"}).Text(), "no location");
}

TEST(EndianTest, ReadsAndWritesEitherOrderWithoutSignExtension)
{
    // High bytes as plain (signed) char must not spread their sign into the value.
    const char bytes[] = {'\x01', '\xFF', '\x80', '\x7F'};
    // The first byte is the lowest: 0x01 + (0xFF << 8) = 0xFF01. In the 32-bit read, 0xFF widened
    // as a negative char would become 0xFFFFFF00 after its shift and swamp the two bytes above it.
    EXPECT_EQ(ReadLittle16(bytes), 0xFF01u);
    EXPECT_EQ(ReadLittle32(bytes), 0x7F80FF01u);
    EXPECT_EQ(ReadBig32(bytes), 0x01FF807Fu);
    const std::uint8_t unsignedBytes[] = {0xFE, 0xCA, 0xEF, 0xBE};
    EXPECT_EQ(ReadLittle32(unsignedBytes), 0xBEEFCAFEu);

    // A binary field's bytes: 4 of an integer, 8 of a double; past 8, only the first 8 count.
    const char wide[] = "\x01\x02\x03\x04\x05\x06\x07\x88\xFF\xFF";
    // The second argument is the number of bytes to take. With 4 the upper half stays zero, with 0
    // nothing is read, and with 10 the two trailing 0xFF bytes must leave no trace.
    EXPECT_EQ(ReadLittle64(wide, 4), 0x04030201u);
    EXPECT_EQ(ReadLittle64(wide), 0x8807060504030201u);
    EXPECT_EQ(ReadLittle64(wide, 10), 0x8807060504030201u);
    EXPECT_EQ(ReadLittle64(wide, 0), 0u);

    struct Case {
        std::uint32_t value;
    };
    for (Case c : {Case{0}, Case{1}, Case{0x80}, Case{0xFFFF}, Case{0x12345678}, Case{0xFFFFFFFF}}) {
        std::array<char, 4> little {}, big {};
        WriteLittle32(little.data(), c.value);
        WriteBig32(big.data(), c.value);
        EXPECT_EQ(ReadLittle32(little.data()), c.value);
        EXPECT_EQ(ReadBig32(big.data()), c.value);
        // A round trip alone would also pass if both pairs used the same byte order. This ties the
        // layouts together: for 0x12345678 the first little-endian byte and the last big-endian
        // byte are both 0x78.
        EXPECT_EQ(little[0], big[3]);
        std::array<std::uint8_t, 2> half {};
        // The cast keeps the low 16 bits, so 0x12345678 is written and expected back as 0x5678.
        WriteLittle16(half.data(), static_cast<std::uint16_t>(c.value));
        EXPECT_EQ(ReadLittle16(half.data()), static_cast<std::uint16_t>(c.value));
    }
}

TEST(CalendarTest, LeapYearsAndMonthLengths)
{
    struct Case {
        int year;
        bool leap;
    };
    // Century years decide the rule: 1900 and 2100 divide by 100 but not by 400 and stay common,
    // while 1600 and 2000 divide by 400 and are leap. February's length must agree with the same
    // answer.
    for (Case c : {Case{2024, true}, Case{2023, false}, Case{1900, false}, Case{2000, true}, Case{2100, false},
                   Case{1600, true}, Case{4, true}, Case{9999, false}}) {
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    }
    EXPECT_EQ(DaysInMonth(2023, 1), 31);
    EXPECT_EQ(DaysInMonth(2023, 4), 30);
    EXPECT_EQ(DaysInMonth(2023, 12), 31);
}

TEST(AsciiTest, ChangesOnlyAsciiLetters)
{
    // "Ärger_z9" in Windows-1252 and "é" in UTF-8: bytes past 0x7F stay as they are.
    const std::string text = "\xC4rger_z9 \xC3\xA9";
    EXPECT_EQ(AsciiUpper(text), "\xC4RGER_Z9 \xC3\xA9");
    EXPECT_EQ(AsciiLower("NAME@[Z]`"), "name@[z]`"); // @ [ ` sit next to the letters
    // '{' is 0x7B, right after 'z'. An upper bound one too high would subtract 0x20 and give '['.
    EXPECT_EQ(ToAsciiUpper('{'), '{');

    struct Case {
        std::string_view a, b;
        bool equal;
    };
    // '@' (0x40) and '`' (0x60) differ by 0x20, exactly as a letter's two cases do, and so do 0xE4
    // and 0xC4. A comparison that merely masks that bit would wrongly call both pairs equal.
    for (Case c : {Case{"City", "CITY", true}, Case{"city", "cit", false}, Case{"", "", true}, Case{"\xE4", "\xC4", false},
                   Case{"a@", "A`", false}}) {
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " " << c.b;
    }
    EXPECT_TRUE(StartsWithIgnoringAsciiCase("Velkomen", "VEL"));
    // The text matches as far as it goes but is shorter than the prefix, so the length has to
    // count as well.
    EXPECT_FALSE(StartsWithIgnoringAsciiCase("Ve", "VEL"));
}

TEST(FlagScopeTest, SetsForTheScopeAndRestoresThePreviousValueWhenNested)
{
    bool flag = false;
    {
        FlagScope outer(flag);
        EXPECT_TRUE(flag);
        {
            // The flag is already true here, so true is the value this scope has to put back.
            FlagScope inner(flag);
            EXPECT_TRUE(flag);
        }
        EXPECT_TRUE(flag) << "the inner scope's end must not clear the outer scope's flag";
    }
    EXPECT_FALSE(flag);

    // The lambda captures the flag by reference, so the check after the call sees whether the
    // guard's destructor ran on the early return.
    auto returnsEarly = [&](bool early) {
        FlagScope guard(flag);
        if (early)
            return 1;
        return 2;
    };
    EXPECT_EQ(returnsEarly(true), 1);
    EXPECT_FALSE(flag);
}

TEST(Utf8Test, EncodesAndDecodesEveryLengthAndRefusesMalformedSequences)
{
    struct Case {
        char32_t character;
        std::string_view utf8;
    };
    // One character for each encoded length from one to four bytes, then the highest code point.
    // U+20AC splits into the bits 0010, 000010 and 101100, which gives E2 82 AC.
    for (Case c : {Case{U'A', "A"}, Case{0xE9, "\xC3\xA9"}, Case{0x20AC, "\xE2\x82\xAC"}, Case{0x1F600, "\xF0\x9F\x98\x80"},
                   Case{0x10FFFF, "\xF4\x8F\xBF\xBF"}}) {
        std::string out;
        AppendUtf8(out, c.character);
        EXPECT_EQ(out, c.utf8);
        // Decoding starts at a byte offset and also returns how many bytes the character took, so
        // a caller can step on by that length. A length of 0 marks a malformed sequence.
        Utf8Character decoded = DecodeUtf8(c.utf8, 0);
        EXPECT_EQ(decoded.character, c.character);
        EXPECT_EQ(decoded.length, c.utf8.size());
    }
    for (std::string_view malformed : {
             "\x80",             // a continuation byte alone
             "\xC3",             // cut short
             "\xE2\x82",         // cut short
             "\xC3(",            // no continuation
             "\xC0\x80",         // overlong NUL
             "\xE0\x80\xAF",     // overlong '/'
             "\xED\xA0\x80",     // a surrogate
             "\xF4\x90\x80\x80", // past U+10FFFF
             "\xF8\x88\x80\x80", // no such lead byte
         }) {
        EXPECT_EQ(DecodeUtf8(malformed, 0).length, 0u) << testing::PrintToString(malformed);
    }
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9", 1).character, 0xE9u);
}

TEST(Windows1252Test, RoundTripsEveryByteAndRefusesWhatItCannotHold)
{
    std::string everyByte;
    // Starts at 1, so 255 bytes go through. The unassigned ones survive the trip only because they
    // map to control characters and back.
    for (int value = 1; value < 256; ++value)
        everyByte += static_cast<char>(value);
    std::optional<std::string> back = Windows1252FromUtf8(Utf8FromWindows1252(everyByte));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, everyByte);
    EXPECT_EQ(Utf8FromWindows1252("\x80"), "\xE2\x82\xAC");
    // The first text is well-formed UTF-8 for U+4E2D, which has no byte in the code page; the
    // other four are malformed. Without a mode argument both kinds are refused.
    for (const char* bad : {"\xE4\xB8\xAD", "\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(Windows1252FromUtf8(bad)) << bad;
}

TEST(Windows1252Test, UnassignedBytesStandForTheC1ControlsOfTheirNumber)
{
    EXPECT_EQ(Utf8FromWindows1252("\x80 \x9F \xE4 \x81"), "\xE2\x82\xAC \xC5\xB8 \xC3\xA4 \xC2\x81");
    // The loop covers 32 bytes and adds 1 for each assigned one, so 27 leaves five without a
    // character, 0x9D among them.
    int assigned = 0;
    for (int byte = 0x80; byte < 0xA0; ++byte)
        assigned += IsAssignedInWindows1252(static_cast<unsigned char>(byte));
    EXPECT_EQ(assigned, 27);
    EXPECT_FALSE(IsAssignedInWindows1252(0x9D));
    EXPECT_EQ(CharacterOfWindows1252(0x9D), 0x9Du);
    EXPECT_EQ(Windows1252ByteOf(0x0178), 0x9F);
    // Cutting 0x0100 down to a byte would give 0x00, so a character without a byte has to come
    // back as no value.
    EXPECT_EQ(Windows1252ByteOf(0x0100), std::nullopt);
}

TEST(Windows1252Test, CharactersWithoutAByteAreRefusedOrLeftOutAndCounted)
{
    // "Ā€Ω": U+0100 and U+03A9 have no byte in the code page.
    const std::string_view utf8 = "\xC4\x80\xE2\x82\xAC\xCE\xA9!";
    EXPECT_EQ(Windows1252FromUtf8(utf8), std::nullopt);
    // Starts at -1, so a result of 2 shows that the count was stored and not added to what was
    // there.
    int leftOut = -1;
    std::optional<std::string> lossy = Windows1252FromUtf8(utf8, Unmapped::LeaveOut, &leftOut);
    ASSERT_TRUE(lossy);
    EXPECT_EQ(*lossy, "\x80!");
    EXPECT_EQ(leftOut, 2);
    // Malformed text is refused whatever happens to unmapped characters.
    EXPECT_EQ(Windows1252FromUtf8("ok\xC0\x80", Unmapped::LeaveOut), std::nullopt);
}

TEST(RecordValueTest, EscapesTheFiveSeparatorsAndReadsAnyHexPairBack)
{
    // Holds each of the five escaped characters once or more, and a literal "%25". Its percent
    // sign is escaped too, giving "%2525"; otherwise reading back would turn the text into a bare
    // "%".
    const std::string every = "50% off; a=b\r\nnext %25 line";
    const std::string escaped = EscapeRecordValue(every);
    EXPECT_EQ(escaped, "50%25 off%3B a%3Db%0D%0Anext %2525 line");
    EXPECT_EQ(UnescapeRecordValue(escaped), every);
    EXPECT_EQ(EscapeRecordValue(""), "");
    EXPECT_EQ(UnescapeRecordValue("%e9t%C3%a9"), std::string("\xE9t\xC3\xA9")) << "either case";
    // The expected string is built with a length because a literal "\0" would convert to an empty
    // string.
    EXPECT_EQ(UnescapeRecordValue("%00"), std::string(1, '\0'));
    // Covers pairs cut short, digits that are not hexadecimal, and signs. "%+1" and "%-1" would
    // slip through a general number parser that accepts a leading sign, so both places must be
    // checked as digits.
    for (const char* broken : {"%", "%4", "a%G0", "%0G", "%+1", "%-1", "end%2"})
        EXPECT_EQ(UnescapeRecordValue(broken), std::nullopt) << broken;
}

} // namespace
} // namespace velk
