// Globally unique identifiers: parsing both cases, formatting, refusing malformed text, ordering.

#include "platform/com/Guid.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using namespace velk::com;

// Checks that GUID text is parsed at run time and at compile time to the same value, formatted
// back in upper case, refused when malformed, and ordered and hashed by value.
TEST(Guid, ParsesBothCasesAndFormatsUpperCase)
{
    std::optional<GUID> guid = ParseGuid("{00020400-0000-0000-c000-000000000046}");
    ASSERT_TRUE(guid);
    EXPECT_EQ(guid->Data1, 0x00020400u);
    EXPECT_EQ(guid->Data2, 0);
    EXPECT_EQ(guid->Data3, 0);
    // Data4 holds the last sixteen digits as eight bytes: "c000" gives 0xC0 and 0x00, and the
    // final "46" gives 0x46 in the last byte.
    EXPECT_EQ(guid->Data4[0], 0xC0);
    EXPECT_EQ(guid->Data4[7], 0x46);
    EXPECT_EQ(FormatGuid(*guid), "{00020400-0000-0000-C000-000000000046}");

    const char* text = "{6E550A3C-0194-4A07-BEEC-977F181EF154}";
    EXPECT_EQ(FormatGuid(*ParseGuid(text)), text);
    EXPECT_EQ(*ParseGuid(text), GuidLiteral("{6E550A3C-0194-4A07-BEEC-977F181EF154}"));
    // A static_assert needs a constant expression, so this also proves that GuidLiteral works at
    // compile time.
    static_assert(GuidLiteral("{00000000-0000-0000-C000-000000000046}").Data4[0] == 0xC0);
}

TEST(Guid, RejectsMalformedText)
{
    // The misplaced dash and the inner blank keep the correct length of 38 characters, so a length
    // check alone would not refuse them.
    for (const char* text : {
             "",
             "6E550A3C-0194-4A07-BEEC-977F181EF154",     // no braces
             "{6E550A3C-0194-4A07-BEEC-977F181EF15}",    // one digit short
             "{6E550A3C-0194-4A07-BEEC-977F181EF1544}",  // one digit long
             "{6E550A3C-0194-4A07-BEEC977F-181EF154}",   // dash misplaced
             "{6E550A3C+0194-4A07-BEEC-977F181EF154}",   // not a dash
             "{6E550A3G-0194-4A07-BEEC-977F181EF154}",   // not hexadecimal
             "{6E550A3C-0194-4A07-BEEC-977F181EF154",    // no closing brace
             "{ 6E550A3C-0194-4A07-BEEC-977F181EF15}",   // blank inside
         })
        EXPECT_FALSE(ParseGuid(text)) << text;
}

TEST(Guid, OrdersAndHashesByValue)
{
    GUID a = GuidLiteral("{00000001-0000-0000-0000-000000000000}");
    GUID b = GuidLiteral("{00000000-0000-0000-0000-000000000001}");
    EXPECT_NE(a, b);
    // The single 1 sits in Data1 of a and in the last byte of b. The order shows that Data1
    // outweighs Data4.
    EXPECT_LT(b, a);
    std::unordered_set<GUID> set{a, b, a};
    // The second a must hash and compare equal to the first, which leaves two elements.
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(GUID_NULL, GUID{});
}

} // namespace
