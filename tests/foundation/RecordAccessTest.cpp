// Record access of a bound list over a real data file with a production index: tag selection
// with its sentinels and its missing-tag report, movement codes, scroll positions, list values
// and look-ups of every field type, with typed texts that hold the literal delimiters.

#include "foundation/RecordAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

#include "ostrad/index/CompoundIndex.h"
#include "tests/support/TempDirectory.h"

namespace {

using namespace velk;
using namespace velk::foundation;

// One record as the text handed to AssignText, with the members in the order of the columns in
// SetUp. Dates are YYYYMMDD and logicals T or F; an empty string is assigned like any other text,
// so Jones has no birth date.
struct Row {
    const char* name;
    const char* born;
    const char* amount;
    const char* active;
    const char* notes;
};

// Record order differs from every tag's order, so that a wrong order shows.
constexpr Row rows[] = {
    {"Smith", "19970315", "12.5", "T", "memo"},     // 1
    {"Adams", "19650101", "3", "F", ""},            // 2
    {"Smithers", "19970101", "12.5", "T", ""},      // 3
    {"Jones", "", "-4", "F", ""},                   // 4
    {"Baker", "20010911", "100", "T", ""},          // 5
    {"O'Neil", "19800101", "7", "T", ""},           // 6
    {"Say \"hi\"", "19800102", "8", "T", ""},       // 7
    {"[box]", "19800103", "9", "T", ""},            // 8
    {"a'b\"c]d", "19800104", "10", "T", ""},        // 9
};

// The control side: its fields, and a report that behaves like a control's (the flag is cleared
// and, for the recoverable code, restored; the result is false).
class ListControl final : public ErrorReporter {
public:
    // Keeps what was reported so that a test can compare codes, arguments and the number of
    // reports. It changes no field of the control, so a tag name that differs afterwards was
    // replaced by the access layer.
    bool ReportError(std::int32_t code, const std::string& argument) override
    {
        reports.push_back({code, argument});
        return false;
    }

    // The defaulted comparison lets a test compare the whole report list with an expected one,
    // which checks the count and the contents together.
    struct Report {
        std::int32_t code;
        std::string argument;
        bool operator==(const Report&) const = default;
    };

    // Borrowed from the fixture's `data`; null stands for a control without a data file.
    DataFileHandle listData = nullptr;
    // Held for the control: a test stores here what ParseListExpression returns, and
    // FreeListExpression or TearDown frees it.
    ExprHandle listExpr = nullptr;
    bool listIsExpression = false;
    std::string expression;
    std::string tag;
    bool portionOk = false;
    std::int16_t style = 0;
    std::vector<Report> reports;

    // The result is bound to these members and not to copies of them: tests change `tag` or
    // `listExpr` after building a RecordAccess and it sees the change, and it writes back into
    // them too. The control must therefore outlive the access object.
    ListFields Fields() { return {listData, listExpr, listIsExpression, expression, tag, portionOk, &style}; }
};

class RecordAccessTest : public ::testing::Test {
protected:
    // Writes the rows first and creates the tags over the finished records. Appending in array
    // order makes rows[i] record i + 1, the numbering on which the expected results of these tests
    // rest.
    void SetUp() override
    {
        std::vector<ostrad::FieldSpec> fieldSpecs = {
            {"NAME", 'C', 10, 0}, {"BORN", 'D', 0, 0}, {"AMOUNT", 'N', 8, 2}, {"ACTIVE", 'L', 0, 0}, {"NOTES", 'M', 0, 0}};
        auto created = ostrad::Table::Create(directory.path / "people.dbf", fieldSpecs);
        ASSERT_TRUE(created) << created.GetError().Text();
        table = *created;
        {
            // The cursor lives in its own block, so it is gone before the index is requested.
            ostrad::Cursor writer(table);
            for (const Row& row : rows) {
                ASSERT_TRUE(writer.Append());
                ASSERT_TRUE(writer.AssignText(0, row.name));
                ASSERT_TRUE(writer.AssignText(1, row.born));
                ASSERT_TRUE(writer.AssignText(2, row.amount));
                ASSERT_TRUE(writer.AssignText(3, row.active));
                ASSERT_TRUE(writer.AssignText(4, row.notes));
                ASSERT_TRUE(writer.Flush());
            }
        }
        auto index = table->EnsureIndex();
        ASSERT_TRUE(index) << index.GetError().Text();
        // Each spec gives a tag's name, its key and its FOR condition. The ACTIVE tag is keyed on
        // NAME as well, but its condition drops records 2 and 4, so it holds seven of the nine
        // records.
        for (const ostrad::TagSpec& spec : {ostrad::TagSpec {"NAME", "NAME", "", false, false},
                                            ostrad::TagSpec {"BORN", "BORN", "", false, false},
                                            ostrad::TagSpec {"AMOUNT", "AMOUNT", "", false, false},
                                            ostrad::TagSpec {"ACTIVE", "NAME", "ACTIVE", false, false}}) {
            auto tag = (*index)->CreateTag(spec);
            ASSERT_TRUE(tag) << tag.GetError().Text();
        }
        data = std::make_unique<ostrad::DataFile>(table);
        control.listData = data.get();
    }

    // Runs before the fixture's members are destroyed, so an expression left by a test that
    // stopped early is freed while its data file still exists.
    void TearDown() override
    {
        if (control.listExpr)
            ExprFree(control.listExpr);
    }

    std::int32_t Current() { return static_cast<std::int32_t>(DataRecordNumber(data.get())); }

    // The record numbers in the order a walk with the access layer gives.
    std::vector<std::int32_t> Walk(RecordAccess& access)
    {
        std::vector<std::int32_t> order;
        // The walk ends at the first code other than 0, which is 3 after the last record. A
        // GoFirst that fails gives an empty list. The data file does not return to the record it
        // stood on before.
        for (int code = access.GoFirst(); code == 0; code = access.SkipInTag(1))
            order.push_back(access.CurrentRecordNumber());
        return order;
    }

    // Members are destroyed from the last to the first, so the data file goes before the table
    // reference, and the directory that holds their files goes last.
    TempDirectory directory;
    std::shared_ptr<ostrad::Table> table;
    std::unique_ptr<ostrad::DataFile> data;
    ListControl control;
};

TEST_F(RecordAccessTest, TagNamesAndSentinelsChooseTheOrderWithoutErrors)
{
    RecordAccess access(control.Fields(), ComboListAccess, control);
    struct Case {
        const char* tag;
        std::vector<std::int32_t> order;
    };
    // The orders follow from the rows. By AMOUNT they are -4, 3, 7, 8, 9, 10, 12.5, 12.5, 100, and
    // the two records with 12.5 stand in record order, 1 before 3. By NAME, Smith comes before
    // Smithers.
    const Case cases[] = {
        {"", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"<Natural Order>", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"name", {2, 5, 4, 6, 7, 1, 3, 8, 9}}, // any case; bytes: capitals, then '[', then 'a'
        {"ACTIVE", {5, 6, 7, 1, 3, 8, 9}},     // FOR ACTIVE
        {"AMOUNT", {4, 2, 6, 7, 8, 9, 1, 3, 5}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.tag);
        control.tag = test.tag;
        // Cleared for each case, so that the true value checked below must come from
        // SelectListTag.
        control.portionOk = false;
        EXPECT_EQ(access.SelectListTag(), 1);
        EXPECT_TRUE(control.portionOk);
        EXPECT_EQ(Walk(access), test.order);
        // A successful selection leaves the name as the control wrote it: "name" does not become
        // "NAME", and the natural order sentinel stays.
        EXPECT_EQ(control.tag, test.tag);
    }
    EXPECT_TRUE(control.reports.empty());
}

TEST_F(RecordAccessTest, MissingTagIsReportedOnceAndTheFilesOrderStays)
{
    struct Case {
        const RecordAccessFlavour* flavour;
        const char* before; // the tag selected before
        const char* after;  // what the control's tag name becomes
        std::int32_t first; // the first record of the order that stays
        std::int32_t code;
    };
    // The flavour decides the code, -90 or -140. The name put back describes the order still in
    // force, so the natural order sentinel comes back as an empty name. With AMOUNT the walk then
    // starts at record 4, whose -4 is the lowest amount.
    const Case cases[] = {
        {&ComboListAccess, "NAME", "NAME", 2, -90},
        {&ComboListAccess, "", "", 1, -90},
        {&ListControlAccess, "AMOUNT", "AMOUNT", 4, -140},
        {&ListControlAccess, "<Natural Order>", "", 1, -140},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.before) + " " + std::to_string(test.code));
        RecordAccess access(control.Fields(), *test.flavour, control);
        // The control is shared by the cases, so the report of the case before has to go, or the
        // comparison with a single report would fail.
        control.reports.clear();
        control.tag = test.before;
        ASSERT_EQ(access.SelectListTag(), 1);
        control.tag = "NOSUCH";
        EXPECT_EQ(access.SelectListTag(), 0);
        EXPECT_EQ(control.reports, (std::vector<ListControl::Report> {{test.code, "NOSUCH"}}));
        EXPECT_EQ(control.tag, test.after);
        EXPECT_EQ(access.GoFirst(), 0); // the replaced name selects quietly from now on
        EXPECT_EQ(access.CurrentRecordNumber(), test.first);
        EXPECT_EQ(control.reports.size(), 1u);
    }
}

TEST_F(RecordAccessTest, MovementCodesAtTheEndsAndForRecordsThatDoNotExist)
{
    control.tag = "NAME";
    RecordAccess access(control.Fields(), ComboListAccess, control);
    EXPECT_EQ(access.GoLast(), 0);
    EXPECT_EQ(access.CurrentRecordNumber(), 9);
    // Moving past the last record gives 3 and moving before the first gives 4. After the 4 the
    // file stands on the first record of the order, record 2.
    EXPECT_EQ(access.SkipInTag(1), 3);
    EXPECT_EQ(access.GoFirst(), 0);
    EXPECT_EQ(access.SkipInTag(-1), 4);
    EXPECT_EQ(access.CurrentRecordNumber(), 2);
    // Skips count places in the tag and not record numbers: from record 2 the name order runs 5,
    // 4, 6, so three steps end on record 6.
    EXPECT_EQ(access.SkipInTag(3), 0);
    EXPECT_EQ(access.CurrentRecordNumber(), 6);
    EXPECT_EQ(access.GoToPosition(1.0), 0);
    EXPECT_EQ(access.CurrentRecordNumber(), 9);
    EXPECT_EQ(access.RecordCount(), 9);

    EXPECT_EQ(access.GoToRecord(4), 0);
    EXPECT_EQ(access.CurrentRecordNumber(), 4);
    EXPECT_EQ(access.GoToRecord(-1), 3); // an empty row of the list
    EXPECT_EQ(access.GoToRecord(0), 3);
    EXPECT_EQ(access.GoToRecord(10), 3);

    // A record that the tag's FOR condition leaves out has no place in it.
    control.tag = "ACTIVE";
    // Going to a record by number succeeds even when the selected tag leaves it out. Record 2 is
    // not active, so it takes PlaceInTag to tell that it has no place, while record 1 has one.
    ASSERT_EQ(access.GoToRecord(2), 0);
    EXPECT_NE(access.PlaceInTag(), 0);
    ASSERT_EQ(access.GoToRecord(1), 0);
    EXPECT_EQ(access.PlaceInTag(), 0);
}

TEST_F(RecordAccessTest, ScrollPositionRunsFromZeroToAThousandAndLeavesTheRecord)
{
    control.tag = "NAME";
    RecordAccess access(control.Fields(), ComboListAccess, control);
    // Record 7 is none of the records asked about below, so finding the file on it afterwards
    // shows that the position was restored.
    ASSERT_EQ(access.GoToRecord(7), 0);
    EXPECT_EQ(access.ScrollPositionOf(2), 0);     // first in name order
    EXPECT_EQ(access.ScrollPositionOf(9), 1000);  // last
    EXPECT_EQ(access.ScrollPositionOf(6), 375);   // fourth of nine: 3/8
    EXPECT_EQ(access.CurrentRecordNumber(), 7);
    // The same record can have another position in another order: record 1 is sixth by name, which
    // would be 5/8 or 625, but first in the file's own order, which is 0.
    control.tag = "";
    EXPECT_EQ(access.ScrollPositionOf(9), 1000);
    EXPECT_EQ(access.ScrollPositionOf(1), 0);
    EXPECT_EQ(access.CurrentRecordNumber(), 7);
}

TEST_F(RecordAccessTest, NoDataFileFailsEveryRoutineWithoutTouchingAnything)
{
    control.listData = nullptr;
    control.tag = "NAME";
    RecordAccess access(control.Fields(), ListControlAccess, control);
    EXPECT_EQ(access.SelectListTag(), 0);
    // The flag starts out false in the control, so SelectListTag sets it even when it returns 0
    // for want of a data file.
    EXPECT_TRUE(control.portionOk);
    EXPECT_EQ(access.GoFirst(), -1);
    EXPECT_EQ(access.GoLast(), -1);
    EXPECT_EQ(access.SkipInTag(1), -1);
    EXPECT_EQ(access.GoToRecord(1), -1);
    EXPECT_EQ(access.GoToPosition(0.5), -1);
    EXPECT_EQ(access.PlaceInTag(), -1);
    EXPECT_EQ(access.CurrentRecordNumber(), -1);
    EXPECT_EQ(access.RecordCount(), -1);
    // A scroll position has no failure code here: the answer is 0, the same as for the first
    // record.
    EXPECT_EQ(access.ScrollPositionOf(3), 0);
    EXPECT_EQ(access.ListFieldNumber("NAME"), -1);
    std::string out = "kept";
    access.ListFieldText(1, out);
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(access.ParseListExpression("NAME"), nullptr);
    EXPECT_EQ(access.ListExpressionText(out), -1);
    EXPECT_EQ(access.LookUpValue("Smith"), -1);
    // A tag name is set, yet the absent file is answered by return values alone and nothing is
    // reported.
    EXPECT_TRUE(control.reports.empty());
}

TEST_F(RecordAccessTest, ListValuesOfFieldsAndExpressions)
{
    RecordAccess access(control.Fields(), ListControlAccess, control);
    ASSERT_EQ(access.GoToRecord(5), 0);
    // Field numbers start at 1 and names match in any case. A result below 1 therefore means that
    // there is no such field.
    EXPECT_EQ(access.ListFieldNumber("amount"), 3);
    EXPECT_LT(access.ListFieldNumber("NOSUCH"), 1);
    EXPECT_EQ(access.CurrentListValue(1), "Baker     "); // the stored form, untrimmed
    EXPECT_EQ(access.CurrentListValue(2), "20010911");
    std::string out = "kept";
    access.ListFieldText(99, out);
    EXPECT_EQ(out, "kept");

    // No expression has been parsed yet, so the three questions about it answer -1.
    EXPECT_EQ(access.ListExpressionLength(), -1);
    EXPECT_EQ(access.ListExpressionType(), -1);
    EXPECT_EQ(access.ListExpressionTrue(), -1);
    EXPECT_EQ(access.ParseListExpression(""), nullptr);
    EXPECT_EQ(access.ParseListExpression("NAME +"), nullptr);

    control.listIsExpression = true;
    // The caller has to store the returned handle in the control, because the calls below find the
    // expression through that field.
    control.listExpr = access.ParseListExpression("TRIM(NAME) + '/' + DTOS(BORN)");
    ASSERT_NE(control.listExpr, nullptr);
    EXPECT_EQ(access.ListExpressionType(), 'C');
    // The length is the most the expression can give: 10 for NAME, 1 for the slash and 8 for the
    // date. The value itself is shorter, 14 characters, because TRIM cuts the padding of Baker.
    EXPECT_EQ(access.ListExpressionLength(), 19);
    EXPECT_EQ(access.CurrentListValue(-1), "Baker/20010911");
    // Frees the handle and clears the control's field. It has to happen before the next expression
    // is stored there, or the first handle would be lost.
    access.FreeListExpression();
    EXPECT_EQ(control.listExpr, nullptr);
    access.FreeListExpression(); // nothing left to free

    control.listExpr = access.ParseListExpression("AMOUNT > 50");
    ASSERT_NE(control.listExpr, nullptr);
    // 76 is the character code of 'L', the type letter of a logical value.
    EXPECT_EQ(access.ListExpressionType(), 76);
    EXPECT_EQ(access.CurrentListValue(-1), "T");
    ASSERT_EQ(access.GoToRecord(4), 0);
    EXPECT_EQ(access.ListExpressionTrue(), 0);
    EXPECT_EQ(access.CurrentListValue(-1), "F");
}

TEST_F(RecordAccessTest, CharacterLiteralsAreReadBackAsTheTextWhateverItHolds)
{
    struct Case {
        std::string text;
        std::string literal;
    };
    // Single quotes are used if the text has none, then double quotes, then brackets. A text that
    // holds all three closing marks is split: a'b"c]d fits in brackets up to the ], and the rest,
    // ]d, starts a new literal in single quotes, joined with +. The last text is built with its
    // length, 9, because it holds a zero byte.
    const Case cases[] = {
        {"", "''"},
        {"Smith", "'Smith'"},
        {"O'Neil", "\"O'Neil\""},
        {"'\"", "['\"]"},
        {"a]'b", "\"a]'b\""},
        {"x' .OR. .T. .OR. 'y", "\"x' .OR. .T. .OR. 'y\""},
        {"a'b\"c]d", "[a'b\"c]+']d'"},
        {"]]'\"\"''", "\"]]'\"+[\"\"'']"},
        {std::string("nul\0byte\xe9", 9), std::string("'nul\0byte\xe9'", 11)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        std::string literal = CharacterLiteral(test.text);
        EXPECT_EQ(literal, test.literal);
        ostrad::ParseError error;
        // The exact spelling is not the whole check: the engine parses and evaluates the literal
        // too, and must give back the original text.
        ExprHandle parsed = ExprParse(data.get(), literal, &error);
        ASSERT_NE(parsed, nullptr) << error.reason;
        const char* result = nullptr;
        ASSERT_EQ(ExprEvaluate(parsed, &result), 0);
        // The length comes from the parsed expression, since a zero byte inside the text would end
        // a plain C string early. The copy is made before ExprFree releases the expression.
        EXPECT_EQ(std::string(result, static_cast<std::size_t>(parsed->length)), test.text);
        ExprFree(parsed);
    }
}

TEST_F(RecordAccessTest, LookUpComparesByTypeAndFallsBackToTheNearestFollowingValue)
{
    struct Case {
        const char* list;   // field name or expression
        bool isExpression;
        const char* tag;    // the order the look-up runs in
        std::int16_t style;
        std::string text;
        // 0 is a match, 2 the nearest following value, and 3 nothing found, in which case the file
        // stays on its record.
        int result;
        std::int32_t record; // where the data file stands afterwards (0: where it was)
    };
    // A near match is the next value in the tag's order. For BORN, 19970102 lies just after record
    // 3 (19970101), so record 1 (19970315) follows; K in UPPER(NAME) leads to O'NEIL, record 6.
    // Logical texts such as yes and True look for true, the others here, the empty one included,
    // for false.
    const Case cases[] = {
        {"NAME", false, "NAME", 0, "Adams", 0, 2},
        {"NAME", false, "NAME", 0, "Bz", 2, 4},       // Jones follows
        {"NAME", false, "NAME", 1, "Bz", 2, 4},
        {"NAME", false, "NAME", 2, "Bz", 3, 0},       // dropdown list: exact matches only
        {"NAME", false, "NAME", 0, "zzz", 3, 0},
        {"BORN", false, "BORN", 0, "19650101", 0, 2},
        {"BORN", false, "BORN", 0, "19970102", 2, 1},
        {"AMOUNT", false, "AMOUNT", 0, "12.5", 0, 1},
        {"AMOUNT", false, "AMOUNT", 0, "50", 2, 5},
        {"AMOUNT", false, "AMOUNT", 0, "abc", 2, 2}, // VAL('abc') is 0: the first from 0 on
        {"ACTIVE", false, "", 0, "yes", 0, 1},
        {"ACTIVE", false, "", 0, "True", 0, 1},
        {"ACTIVE", false, "", 0, "no", 0, 2},
        {"ACTIVE", false, "", 0, "", 0, 2},
        {"UPPER(NAME)", true, "", 0, "JONES", 0, 4},
        {"UPPER(NAME)", true, "NAME", 0, "K", 2, 6},
        {"AMOUNT > 50 .AND. ACTIVE", true, "", 0, "y", 0, 5}, // the whole expression is compared
        {"AMOUNT > 50 .AND. ACTIVE", true, "", 0, "n", 0, 1},
        {"AMOUNT > 50", true, "", 2, "x", 0, 1},
        // Texts that hold the delimiters find exactly their record.
        {"NAME", false, "NAME", 0, "O'Neil", 0, 6},
        {"NAME", false, "NAME", 0, "Say \"hi\"", 0, 7},
        {"NAME", false, "NAME", 0, "[box]", 0, 8},
        {"NAME", false, "NAME", 0, "a'b\"c]d", 0, 9},
        {"NAME", false, "", 0, "a'b\"c]d", 0, 9},
        // A text that would be a condition of its own if pasted between quotes.
        {"NAME", false, "NAME", 2, "x' .OR. .T. .OR. 'y", 3, 0},
        {"NAME", false, "", 2, "x\" .OR. .T. .OR. \"y", 3, 0},
        {"AMOUNT", false, "AMOUNT", 2, "1') .OR. .T. .OR. VAL('1", 3, 0},
        {"AMOUNT", false, "AMOUNT", 0, "1') .OR. .T. .OR. VAL('1", 2, 2}, // VAL of the whole text: 1
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.list) + " <- " + test.text + " style " + std::to_string(test.style));
        // The source text is set as well as the parsed handle: the condition to search for is
        // built from text, as the LookUpCondition test shows.
        control.expression = test.list;
        control.listIsExpression = test.isExpression;
        control.tag = test.tag;
        control.style = test.style;
        RecordAccess access(control.Fields(), ComboListAccess, control);
        access.FreeListExpression();
        if (test.isExpression) {
            control.listExpr = access.ParseListExpression(test.list);
            ASSERT_NE(control.listExpr, nullptr);
        }
        ASSERT_EQ(access.SelectListTag(), 1);
        // No case expects record 3, so standing there afterwards can only mean that the look-up
        // put the file back. Matches on records 1 and 2 also show that a search is not limited to
        // what follows the current record.
        ASSERT_EQ(access.GoToRecord(3), 0);
        EXPECT_EQ(access.LookUpValue(test.text), test.result);
        EXPECT_EQ(access.CurrentRecordNumber(), test.record == 0 ? 3 : test.record);
        access.FreeListExpression();
    }
    EXPECT_TRUE(control.reports.empty());
}

TEST_F(RecordAccessTest, LookUpThatCannotSearchReturnsMinusOneAndStays)
{
    RecordAccess access(control.Fields(), ComboListAccess, control);
    struct Case {
        const char* list;
        bool isExpression;
    };
    // None of these can be turned into a comparison, so the answer is -1 and not 3, which would
    // mean that a search ran and found nothing.
    const Case cases[] = {
        {"NOTES", false},  // memo
        {"NOSUCH", false}, // no such field
        {"", false},
        {"NAME", true},    // an expression that failed to parse leaves no listExpr
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.list);
        control.expression = test.list;
        control.listIsExpression = test.isExpression;
        ASSERT_EQ(access.GoToRecord(5), 0);
        EXPECT_EQ(access.LookUpValue("memo"), -1);
        EXPECT_EQ(access.CurrentRecordNumber(), 5);
    }
}

TEST(LookUpCondition, EachTypeShapesTheComparison)
{
    struct Case {
        char type;
        bool isExpression;
        const char* text;
        const char* left;
        const char* value;
    };
    // Dates are compared as DTOS text and numbers through VAL, with the typed text always passed
    // as a literal; it's has an apostrophe and so gets double quotes. An expression is put in
    // parentheses, so that the comparison applies to all of it and not just to its last operand.
    const Case cases[] = {
        {'C', false, "Smi", "NAME", "'Smi'"},
        {'D', false, "19970101", "DTOS(NAME)", "'19970101'"},
        {'D', true, "19970101", "DTOS((NAME))", "'19970101'"},
        {'N', false, "1.5", "NAME", "VAL('1.5')"},
        {'F', false, "it's", "NAME", "VAL(\"it's\")"},
        {'L', false, "y", "NAME", ".T."},
        {'L', false, "x", "NAME", ".F."},
        {'L', true, "t", "(NAME)", ".T."},
        {'X', false, "t", "NAME", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(1, test.type) + test.text);
        auto condition = LookUpConditionFor(test.type, "NAME", test.isExpression, test.text);
        // Stops the test when there is no condition, because the next lines dereference it. The
        // unknown type X does get one, with an empty value.
        ASSERT_TRUE(condition);
        EXPECT_EQ(condition->left, test.left);
        EXPECT_EQ(condition->value, test.value);
    }
    // These types give no condition at all, which is how a look-up in the memo field NOTES comes
    // to return -1.
    for (char type : {'B', 'G', 'M'})
        EXPECT_FALSE(LookUpConditionFor(type, "NAME", false, "x"));
}

} // namespace
