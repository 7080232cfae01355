// Which tag keys become SQL and which are refused, with the reason the migration reports.
// That the SQL orders as the tag does is checked against a server in MigrationTest.

#include <gtest/gtest.h>

#include "ostrad/pg/KeyTranslation.h"

namespace {

using namespace velk::ostrad;
using velk::Result;

// Feeds tag key expressions to the translator and checks the SQL, type and width that come back,
// or the exact reason for a refusal. The constructor builds one fixed table of six fields, and
// Translate passes it along with each key. No server takes part, so the tests compare text and
// numbers only.
class KeyTranslationTest : public ::testing::Test {
protected:
    KeyTranslationTest()
    {
        const struct {
            const char* name;
            char type;
            std::uint16_t width;
        } columns[] = {{"LAST", 'C', 12}, {"FIRST", 'C', 10}, {"BORN", 'D', 8}, {"AMOUNT", 'N', 9}, {"ACTIVE", 'L', 1}, {"NOTES", 'M', 10}};
        for (const auto& column : columns) {
            FieldDescriptor field;
            field.name = column.name;
            field.type = column.type;
            field.width = column.width;
            fields.push_back(field);
            // Goes in step with fields: the entry at an index is the quoted SQL name of the field
            // at the same index.
            names.push_back("\"" + std::string(column.name) + "\"");
        }
    }

    Result<pg::KeySql> Translate(const std::string& key) { return pg::TranslateKey(key, fields, names); }

    std::vector<FieldDescriptor> fields;
    std::vector<std::string> names;
};

TEST_F(KeyTranslationTest, TranslatesFieldsFunctionsAndConcatenation)
{
    struct Case {
        std::string key;
        char type;
        // Only character keys carry a width; number, date and logical keys expect 0. Concatenation
        // adds widths: DTOS gives 8 and LAST 12, so DTOS(BORN)+LAST is 20.
        std::size_t width;
    };
    const Case cases[] = {
        {"LAST", 'C', 12},           {"upper( last )", 'C', 12}, {"AMOUNT", 'N', 0},       {"BORN", 'D', 0},
        {"ACTIVE", 'L', 0},          {"DTOS(BORN)", 'C', 8},     {"STR(AMOUNT)", 'C', 10}, {"STR(AMOUNT, 12, 2)", 'C', 12},
        {"DTOS(BORN)+LAST", 'C', 20}, {"((LAST)+(FIRST))", 'C', 22},
    };
    for (const Case& test : cases) {
        // The second case, "upper( last )", shows that letter case and inner blanks make no
        // difference to functions or fields.
        auto key = Translate(test.key);
        ASSERT_TRUE(key) << test.key << ": " << key.GetError().Text();
        EXPECT_EQ(key->type, test.type) << test.key;
        EXPECT_EQ(key->width, test.width) << test.key;
    }
    // Each character part is padded to its width, as the file's keys are.
    EXPECT_EQ(Translate("UPPER(LAST)+FIRST")->sql, "(rpad(upper(\"LAST\"), 12) || rpad(\"FIRST\", 10))");
    // A null amount counts as 0, and the rounded number is padded on the left, so that the text
    // lines up by its digits.
    EXPECT_EQ(Translate("STR(AMOUNT,10,2)")->sql, "lpad(round(coalesce(\"AMOUNT\", 0)::numeric, 2)::text, 10)");
}

TEST_F(KeyTranslationTest, RefusesWhatTheServerCannotOrderTheSameWay)
{
    // Each key is paired with its full reason, compared for equality, so rewording a message means
    // changing it here too. STR(AMOUNT,3,5) is refused because 5 decimals cannot fit in 3
    // characters.
    const std::pair<std::string, std::string> cases[] = {
        {"SUBSTR(LAST,1,3)", "SUBSTR() has no server equivalent"},
        {"AMOUNT+AMOUNT", "+ on values that are not characters"},
        {"LAST+AMOUNT", "+ on values that are not characters"},
        {"DTOS(LAST)", "DTOS of something other than a date field"},
        {"DTOS(DTOS(BORN))", "DTOS of something other than a date field"},
        {"UPPER(AMOUNT)", "UPPER of a value that is not characters"},
        {"STR(LAST)", "STR of a value that is not a number"},
        {"STR(AMOUNT,3,5)", "STR with width 3 and 5 decimals"},
        {"STR(AMOUNT,-1)", "STR takes whole numbers for its width and decimals"},
        {"NOSUCH", "no field NOSUCH"},
        {"NOTES", "field NOTES of type M cannot be a server key"},
        {"(LAST", "a ( without its )"},
        {"UPPER(LAST", "UPPER( without its )"},
        {"LAST)", "unexpected ')'"},
        {"'x'+LAST", "unexpected '''"},
        {"", "ends too soon"},
    };
    for (const auto& [key, reason] : cases) {
        auto translated = Translate(key);
        ASSERT_FALSE(translated) << key << " gave " << translated->sql;
        EXPECT_EQ(translated.GetError().reason, reason) << key;
    }
}

} // namespace
