// The engine operations the controls call: failures on no data file, movement codes, positions,
// fields, expressions and queries.

#include "ostrad/Engine.h"

#include <cmath>
#include <gtest/gtest.h>

#include "SortedTag.h"
#include "tests/support/TempDirectory.h"
#include "ostrad/Query.h"

namespace {

using namespace velk::ostrad;
using velk::Result;

// One row of test data, held as text in the order SetUp assigns it to fields 0 to 4. Dates are
// written as year, month and day in eight digits, and an empty string leaves the field blank,
// which is how Jones comes to have no birth date.
struct Person {
    const char* name;
    const char* born;
    const char* amount;
    const char* active;
    const char* notes;
};

// Record order differs from name order on purpose, so that tag order and record order
// give different first records.
constexpr Person people[] = {
    {"Smith", "19970315", "12.5", "T", "first memo"},
    {"Adams", "19650101", "3", "F", ""},
    {"Smithers", "19970101", "12.5", "T", ""},
    {"Jones", "", "-4", "F", ""},
    {"Baker", "20010911", "100", "T", "last memo"},
};

// Builds the five-record table anew for each test, so a test may move the cursor or attach tags
// without affecting another. The members depend on their order: directory is declared first and so
// is destroyed last, after the data file and the table that live in it.
class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the character and numeric fields state a width. The others pass 0 and get the width
        // of their type: a blank BORN later reads as eight blanks.
        std::vector<FieldSpec> fields = {{"NAME", 'C', 10, 0}, {"BORN", 'D', 0, 0}, {"AMOUNT", 'N', 8, 2}, {"ACTIVE", 'L', 0, 0}, {"NOTES", 'M', 0, 0}};
        auto created = Table::Create(directory / "people.dbf", fields);
        // A fatal failure here ends SetUp, and the test body is then not run, so the tests can use
        // data without checking it.
        ASSERT_TRUE(created) << created.GetError().Text();
        table = *created;
        {
            // The inner block ends the writing cursor before the data file is made on the same
            // table. The numbers given to AssignText count fields from 0, while DataFieldByNumber
            // counts them from 1.
            Cursor writer(table);
            for (const Person& person : people) {
                ASSERT_TRUE(writer.Append());
                ASSERT_TRUE(writer.AssignText(0, person.name));
                ASSERT_TRUE(writer.AssignText(1, person.born));
                ASSERT_TRUE(writer.AssignText(2, person.amount));
                ASSERT_TRUE(writer.AssignText(3, person.active));
                ASSERT_TRUE(writer.AssignText(4, person.notes));
                ASSERT_TRUE(writer.Flush());
            }
        }
        data = std::make_unique<DataFile>(table);
    }

    // The record a fresh query with `condition` finds, 0 for none, -1 for rejected.
    long Find(std::string_view condition)
    {
        // The query works on the fixture's own data file, so a match moves the cursor that the
        // test sees. Both paths out free the query.
        Query* query = QueryCreate(data.get());
        if (QuerySetCondition(query, condition) != 0) {
            QueryFree(query, 0);
            return -1;
        }
        QueryPrepare(query);
        int found = QueryGoFirst(query);
        QueryFree(query, 0);
        // The record number comes from the data file, not from the query, so it can still be read
        // after QueryFree.
        return found == 0 ? static_cast<long>(DataRecordNumber(data.get())) : 0;
    }

    // Attaches an index over the key expression, limited to the records that pass the filter if
    // one is given. The tag is not selected, so movement stays in record order until the test
    // selects it.
    SortedTag& AddTag(std::string name, std::string_view key, std::string_view filter = {})
    {
        auto tag = std::make_unique<SortedTag>(*data, std::move(name), key, filter);
        // The reference is taken before the move, because the unique_ptr is empty afterwards. It
        // stays usable while the data file keeps the tag.
        SortedTag& added = *tag;
        data->AttachTag(std::move(tag));
        return added;
    }

    TempDirectory directory;
    std::shared_ptr<Table> table;
    std::unique_ptr<DataFile> data;
};

TEST_F(Engine, EveryOperationOnNoDataFileFailsPlainly)
{
    // A null handle gives a fixed answer for each kind of result: -1 where a code is returned, 0
    // for a record number, count, position or field type, an empty text, or a null pointer where
    // an object is expected.
    EXPECT_EQ(DataGoFirst(nullptr), -1);
    EXPECT_EQ(DataGoLast(nullptr), -1);
    EXPECT_EQ(DataSkip(nullptr, 1), -1);
    EXPECT_EQ(DataGoRecord(nullptr, 1), -1);
    EXPECT_EQ(DataRecordNumber(nullptr), 0u);
    EXPECT_EQ(DataRecordCount(nullptr), 0u);
    EXPECT_EQ(DataPosition(nullptr), 0.0);
    EXPECT_EQ(DataSetPosition(nullptr, 0.5), -1);
    EXPECT_EQ(DataSelectedTag(nullptr), nullptr);
    EXPECT_EQ(DataTagByName(nullptr, "NAME"), nullptr);
    EXPECT_EQ(DataSelectTag(nullptr, nullptr), -1);
    EXPECT_EQ(TagName(nullptr), "");
    EXPECT_EQ(TagSeekCurrent(nullptr, nullptr), -1);
    EXPECT_EQ(DataFieldNumber(nullptr, "NAME"), -1);
    EXPECT_EQ(DataFieldByNumber(nullptr, 1), nullptr);
    EXPECT_EQ(DataFieldByName(nullptr, "NAME"), nullptr);
    EXPECT_EQ(FieldText(nullptr), "");
    EXPECT_EQ(FieldType(nullptr), 0);
    EXPECT_EQ(ExprParse(nullptr, "NAME", nullptr), nullptr);
    EXPECT_EQ(ExprEvaluate(nullptr, nullptr), -1);
    EXPECT_EQ(ExprTrue(nullptr), -1);
    EXPECT_EQ(QueryCreate(nullptr), nullptr);
    EXPECT_EQ(QuerySetCondition(nullptr, ".T."), -1);
    EXPECT_EQ(QueryGoFirst(nullptr), -1);
}

TEST_F(Engine, MovementCodesInRecordOrder)
{
    // The codes seen here are 0 for a move that lands on a record, 3 for running past the end or
    // asking for a record that does not exist, and 4 for running into the start.
    DataFile* file = data.get();
    EXPECT_EQ(DataRecordCount(file), 5u);
    EXPECT_EQ(DataGoFirst(file), 0);
    EXPECT_EQ(DataRecordNumber(file), 1u);
    // Moving back from record 1 reports 4 but leaves the cursor on record 1, so the start has no
    // position of its own.
    EXPECT_EQ(DataSkip(file, -1), 4);
    EXPECT_EQ(DataRecordNumber(file), 1u);
    EXPECT_EQ(DataSkip(file, 3), 0);
    EXPECT_EQ(DataRecordNumber(file), 4u);
    // The end does have one: two steps from record 4 of 5 stop at record 6, one more than the
    // count, however far the skip would have gone.
    EXPECT_EQ(DataSkip(file, 2), 3);
    EXPECT_EQ(DataRecordNumber(file), 6u);
    EXPECT_EQ(DataGoLast(file), 0);
    EXPECT_EQ(DataRecordNumber(file), 5u);
    EXPECT_EQ(DataGoRecord(file, 2), 0);
    EXPECT_EQ(DataGoRecord(file, 0), 3);
    EXPECT_EQ(DataGoRecord(file, 99), 3);

    auto empty = Table::Create(directory / "empty.dbf", std::vector<FieldSpec>{{"NAME", 'C', 10, 0}});
    ASSERT_TRUE(empty);
    DataFile none(*empty);
    // With no records there is no first or last one to land on, so both moves and the positioning
    // report 3, and the position reads 0 instead of dividing by a count of nothing.
    EXPECT_EQ(DataGoFirst(&none), 3);
    EXPECT_EQ(DataGoLast(&none), 3);
    EXPECT_EQ(DataSetPosition(&none, 0.5), 3);
    EXPECT_EQ(DataPosition(&none), 0.0);
}

TEST_F(Engine, PositionsAreExactFractionsOfRecordOrder)
{
    DataFile* file = data.get();
    struct Case {
        std::uint32_t record;
        double position;
    };
    // The position is (record - 1) / (count - 1), so record 2 of 5 gives 1/4 = 0.25. Record 6,
    // past the end, reads 1.0 like the last record. These fractions are exact in binary, which is
    // why plain equality will do.
    for (Case c : {Case{1, 0.0}, Case{2, 0.25}, Case{3, 0.5}, Case{5, 1.0}, Case{6, 1.0}}) {
        (void)DataGoRecord(file, c.record);
        EXPECT_EQ(DataPosition(file), c.position) << "record " << c.record;
    }
    struct SetCase {
        double fraction;
        std::uint32_t record;
    };
    // The way back rounds to the nearest record: 0.6 * 4 = 2.4 gives step 2 and record 3, while
    // 0.7 * 4 = 2.8 gives step 3 and record 4. Fractions outside 0 to 1 are held to the ends, and
    // a NaN goes to record 1.
    for (SetCase c : {SetCase{0.0, 1}, SetCase{0.5, 3}, SetCase{0.6, 3}, SetCase{0.7, 4}, SetCase{1.0, 5}, SetCase{7.0, 5},
                      SetCase{-1.0, 1}, SetCase{std::nan(""), 1}}) {
        EXPECT_EQ(DataSetPosition(file, c.fraction), 0) << c.fraction;
        EXPECT_EQ(DataRecordNumber(file), c.record) << c.fraction;
    }
}

TEST_F(Engine, FieldsByNameAndNumberGiveTheStoredText)
{
    DataFile* file = data.get();
    // Field numbers start at 1, which leaves 0 free to mean an unknown name; -1 is kept for a null
    // data file. Names match in either case.
    EXPECT_EQ(DataFieldNumber(file, "name"), 1);
    EXPECT_EQ(DataFieldNumber(file, "NOTES"), 5);
    EXPECT_EQ(DataFieldNumber(file, "NOSUCH"), 0);
    EXPECT_EQ(DataFieldByNumber(file, 0), nullptr);
    EXPECT_EQ(DataFieldByNumber(file, 6), nullptr);
    EXPECT_EQ(DataFieldByName(file, "nosuch"), nullptr);
    (void)DataGoRecord(file, 1);
    // Text comes back at the full field width: a name is padded on the right, a number is set to
    // the right with its two decimals, and a memo has just its own length.
    EXPECT_EQ(FieldText(DataFieldByName(file, "name")), "Smith     ");
    EXPECT_EQ(FieldTextList(DataFieldByNumber(file, 1)), "Smith     ");
    EXPECT_EQ(FieldText(DataFieldByName(file, "AMOUNT")), "   12.50");
    EXPECT_EQ(FieldText(DataFieldByName(file, "BORN")), "19970315");
    EXPECT_EQ(FieldText(DataFieldByName(file, "NOTES")), "first memo");
    const char types[] = {'C', 'D', 'N', 'L', 'M'};
    for (int number = 1; number <= 5; ++number)
        EXPECT_EQ(FieldType(DataFieldByNumber(file, number)), types[number - 1]);
    (void)DataGoRecord(file, 4);
    // Jones has no birth date, and the field gives eight blanks, not an empty text.
    EXPECT_EQ(FieldText(DataFieldByName(file, "BORN")), "        ");
}

TEST_F(Engine, ExpressionsExposeLengthAndTypeAndEvaluateOnTheCurrentRecord)
{
    DataFile* file = data.get();
    ParseError error;
    EXPECT_EQ(ExprParse(file, "TRIM(NAME) + ", &error), nullptr);
    // Positions count from 1. The text is 13 characters long, so 14 points just past its end,
    // where the missing operand should begin.
    EXPECT_EQ(error.position, 14u);
    EXPECT_EQ(ExprParse(file, "NOSUCH", nullptr), nullptr);

    Expr* list = ExprParse(file, "TRIM(NAME)+\", \"+DTOC(BORN)", 0);
    ASSERT_NE(list, nullptr);
    // The length is the most the result can take, known from the field widths: 10 for NAME, 2 for
    // the comma and blank, 8 for the date. The text found below has only 18 characters.
    EXPECT_EQ(list->length, 20);
    EXPECT_EQ(list->type, 'C');
    (void)DataGoRecord(file, 3);
    const char* text = nullptr;
    EXPECT_EQ(ExprEvaluate(list, &text), 0);
    // One more than the stated length leaves room for the closing zero, so a result of full length
    // still fits.
    std::vector<char> buffer(static_cast<std::size_t>(list->length) + 1);
    CopyText(buffer.data(), text, buffer.size());
    EXPECT_STREQ(buffer.data(), "Smithers, 01/01/97");
    // A character expression is neither true nor false, so it gives the failure code -1, which a
    // caller must not take for true.
    EXPECT_EQ(ExprTrue(list), -1);
    ExprFree(list);

    Expr* active = ExprParse(file, "ACTIVE", 0);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->type, 76);
    // The cursor is still on record 3, which is active. The same parsed expression gives 0 once
    // the cursor moves to record 2, as it reads the current record at each call.
    EXPECT_EQ(ExprTrue(active), 1);
    (void)DataGoRecord(file, 2);
    EXPECT_EQ(ExprTrue(active), 0);
    ExprFree(active);
}

TEST_F(Engine, CopyTextKeepsRoomForTheZero)
{
    char buffer[6];
    // The size counts the closing zero, so six bytes hold five characters. The return value is the
    // number copied, not the length of the source.
    EXPECT_EQ(CopyText(buffer, "abcdefgh", sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(CopyText(buffer, "ab", sizeof buffer), 2u);
    EXPECT_STREQ(buffer, "ab");
    // With room for the zero alone nothing is copied, yet the buffer still ends up as a valid
    // empty string. A null source gives the same result.
    EXPECT_EQ(CopyText(buffer, "ab", 1), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(CopyText(buffer, nullptr, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
}

TEST_F(Engine, QueriesFindTheFirstMatchingRecordInRecordOrder)
{
    // The conditions run with no tag selected, so the expected number is the lowest matching
    // record. For example, both Smith and Smithers begin with 'Smi', and Smith, record 1, wins.
    struct Case {
        const char* condition;
        long record; // 0: none; -1: rejected
    } cases[] = {
        {"NAME = 'Smi'", 1},
        {"NAME == 'Smithers'", 3},
        {"NAME = 'Zed'", 0},
        {"NAME >= 'J'", 1},
        {"DTOS(BORN) >= '19970101'", 1},
        {"DTOS(BORN) < '19700101'", 2},
        {"AMOUNT = VAL('12.5')", 1},
        {"AMOUNT = VAL('100')", 5},
        {"ACTIVE = .F.", 2},
        {"EMPTY(BORN)", 4},
        {"'memo' $ NOTES .AND. RECNO() > 1", 5},
        {"NAME = ", -1},
        {"NAME", -1}, // not logical
        {"NOSUCH = 1", -1},
    };
    // Starting on record 2 makes an unwanted move visible. A search without a match and a rejected
    // condition must both leave the cursor there.
    for (const Case& c : cases) {
        (void)DataGoRecord(data.get(), 2);
        EXPECT_EQ(Find(c.condition), c.record) << c.condition;
        if (c.record <= 0) {
            EXPECT_EQ(DataRecordNumber(data.get()), 2u) << c.condition << " moved the cursor";
        }
    }
}

TEST_F(Engine, QueriesSeekThroughAMatchingTagAndFindWhatAScanFinds)
{
    SortedTag& byName = AddTag("BYNAME", "UPPER(NAME)");
    SortedTag& byBorn = AddTag("BYBORN", "BORN");
    SortedTag& byAmount = AddTag("AMOUNT", "AMOUNT");
    // The field seeks states whether the query can use the selected tag, which takes a condition
    // on the tag's own key expression. The field record is the first match in tag order:
    // 'UPPER(NAME) >= 'C'' gives Jones, record 4, although Smith has a lower record number.
    struct Case {
        const char* tag;
        const char* condition;
        bool seeks;
        std::uint32_t record; // in tag order; 0 for none
    } cases[] = {
        {"BYNAME", "UPPER(NAME) = 'SMI'", true, 1},
        {"BYNAME", "upper(name)='SMITHE'", true, 3},
        {"BYNAME", "UPPER(NAME) == 'SMITH'", true, 1},
        {"BYNAME", "UPPER(NAME) == 'SMIT'", true, 0},
        {"BYNAME", "UPPER(NAME) >= 'C'", true, 4},
        {"BYNAME", "UPPER(NAME) > 'SMITH'", true, 0}, // EXACT OFF: every SMITH* equals 'SMITH'
        {"BYNAME", "UPPER(NAME) > 'JONES'", true, 1},
        {"BYNAME", "UPPER(NAME) < 'B'", true, 2},
        {"BYNAME", "UPPER(NAME) <= 'A'", true, 2},
        {"BYNAME", "UPPER(NAME) = 'ZZ'", true, 0},
        {"BYNAME", "NAME = 'Smi'", false, 1}, // not the key: scanned in tag order
        {"BYNAME", "ACTIVE", false, 5},       // Baker comes first by name
        {"BYBORN", "BORN >= STOD('19970101')", true, 3},
        {"BYBORN", "BORN = CTOD('03/15/97')", true, 1},
        {"BYBORN", "BORN > {}", true, 2},
        {"BYBORN", "BORN < CTOD('01/01/60')", true, 4}, // the blank date comes first
        {"AMOUNT", "AMOUNT >= 10", true, 1},
        {"AMOUNT", "AMOUNT = VAL('12.5')", true, 1},
        {"AMOUNT", "AMOUNT > 12.5", true, 5},
        {"AMOUNT", "AMOUNT < 0", true, 4},
    };
    for (const Case& c : cases) {
        IndexTag* tag = DataTagByName(data.get(), c.tag);
        ASSERT_NE(tag, nullptr);
        ASSERT_EQ(DataSelectTag(data.get(), tag), 0);
        // The reference: the condition tried on every record in tag order.
        Expr* reference = ExprParse(data.get(), c.condition, nullptr);
        ASSERT_NE(reference, nullptr) << c.condition;
        std::uint32_t first = 0;
        // The value in first also ends the loop. That works because record numbers start at 1, so
        // 0 can only mean that nothing has matched yet.
        for (int moved = DataGoFirst(data.get()); moved == 0 && !first; moved = DataSkip(data.get(), 1))
            if (ExprTrue(reference) == 1)
                first = DataRecordNumber(data.get());
        ExprFree(reference);
        EXPECT_EQ(first, c.record) << c.condition << " (reference)";

        (void)DataGoRecord(data.get(), 2);
        // The reference scan has moved the cursor, so it was put back on record 2 first. The
        // counters of the three tags are added up, which lets one check cover whichever tag is
        // selected.
        int seeksBefore = byName.seeks + byBorn.seeks + byAmount.seeks;
        Query query(*data);
        ASSERT_TRUE(query.SetCondition(c.condition));
        query.Prepare();
        EXPECT_EQ(query.SeeksInTag(), c.seeks) << c.condition;
        Result<Move> found = query.GoFirst();
        ASSERT_TRUE(found);
        // The record number counts only if the move was Done. Otherwise the cursor is back on
        // record 2, which would look like a match.
        EXPECT_EQ(*found == Move::Done ? data->GetCursor().RecordNumber() : 0u, c.record) << c.condition;
        if (c.record == 0) {
            EXPECT_EQ(data->GetCursor().RecordNumber(), 2u) << c.condition << " moved the cursor";
        }
        bool usedSeek = byName.seeks + byBorn.seeks + byAmount.seeks > seeksBefore;
        // A condition with '<' matches from the start of the tag, so the query goes to the first
        // key and needs no seek there, even though SeeksInTag is true. The others have to seek to
        // their starting key.
        bool seekKind = std::string_view(c.condition).find('<') == std::string_view::npos;
        EXPECT_EQ(usedSeek, c.seeks && seekKind) << c.condition;
    }
}

// A key that continues with a byte below the blank sorts before the blank-padded key that
// == looks for; the seek must not stop on it.
TEST(EngineQuery, ExactEqualitySeeksThePaddedKey)
{
    TempDirectory directory;
    auto created = Table::Create(directory / "names.dbf", std::vector<FieldSpec>{{"NAME", 'C', 8, 0}});
    ASSERT_TRUE(created);
    {
        Cursor writer(*created);
        // The tag orders these as records 1, 2, 3, since byte 0x01 sorts below the blank that pads
        // record 2. A seek for the bare five letters would stop on record 1, where == is false.
        for (const char* name : {"SMITH\x01", "SMITH", "SMITHS"}) {
            ASSERT_TRUE(writer.Append());
            ASSERT_TRUE(writer.AssignText(0, name));
        }
        ASSERT_TRUE(writer.Flush());
    }
    DataFile data(*created);
    auto tag = std::make_unique<SortedTag>(data, "NAME", "NAME");
    SortedTag& byName = *tag;
    data.AttachTag(std::move(tag));
    data.SelectTag(&byName);
    Query query(data);
    ASSERT_TRUE(query.SetCondition("NAME == 'SMITH'"));
    query.Prepare();
    EXPECT_TRUE(query.SeeksInTag());
    Result<Move> found = query.GoFirst();
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, Move::Done);
    EXPECT_EQ(data.GetCursor().RecordNumber(), 2u);
    // A single seek with the padded key lands directly on record 2.
    EXPECT_EQ(byName.seeks, 1);
}

TEST_F(Engine, TagsAreSelectedByNameAndOrderMovementAndPositions)
{
    // The tag keeps the spelling it was given, as TagName shows, but is found by name in either
    // case. The second tag holds only the active records.
    AddTag("ByName", "NAME");
    AddTag("Active", "NAME", "ACTIVE");
    DataFile* file = data.get();
    EXPECT_EQ(DataSelectedTag(file), nullptr);
    IndexTag* byName = DataTagByName(file, "BYNAME");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(TagName(byName), "ByName");
    EXPECT_EQ(DataTagByName(file, "NoSuch"), nullptr);

    // This tag belongs to a second data file on the same table. Sharing the table is not enough,
    // and selecting the tag is refused.
    DataFile other(table);
    auto foreign = std::make_unique<SortedTag>(other, "X", "NAME");
    EXPECT_EQ(DataSelectTag(file, foreign.get()), -1);

    ASSERT_EQ(DataSelectTag(file, byName), 0);
    EXPECT_EQ(DataSelectedTag(file), byName);
    // By name: Adams 2, Baker 5, Jones 4, Smith 1, Smithers 3.
    EXPECT_EQ(DataGoFirst(file), 0);
    EXPECT_EQ(DataRecordNumber(file), 2u);
    EXPECT_EQ(DataSkip(file, 2), 0);
    EXPECT_EQ(DataRecordNumber(file), 4u);
    // With a tag selected, positions follow its order: Jones is third of five by name, so 2/4 =
    // 0.5, although the record number is 4.
    EXPECT_EQ(DataPosition(file), 0.5);
    EXPECT_EQ(DataSkip(file, -5), 4);
    EXPECT_EQ(DataGoLast(file), 0);
    EXPECT_EQ(DataRecordNumber(file), 3u);
    EXPECT_EQ(DataPosition(file), 1.0);
    // 0.25 * 4 is one step from the first key, which is Baker, record 5.
    EXPECT_EQ(DataSetPosition(file, 0.25), 0);
    EXPECT_EQ(DataRecordNumber(file), 5u);

    IndexTag* activeOnly = DataTagByName(file, "active");
    (void)DataGoRecord(file, 2); // Adams is not active
    // The filter keeps Adams out of this tag, so the current record has no place in it and the
    // seek reports 3. A null tag stands for record order, where any existing record has a place.
    EXPECT_EQ(TagSeekCurrent(file, activeOnly), 3);
    EXPECT_EQ(TagSeekCurrent(file, byName), 0);
    EXPECT_EQ(TagSeekCurrent(file, nullptr), 0);
    (void)DataGoRecord(file, 0);
    // Asking for record 0 leaves the cursor on no record, so there is nothing to look up even in
    // record order.
    EXPECT_EQ(TagSeekCurrent(file, nullptr), 3);

    // Selecting no tag returns to record order, so the first record is Smith again and not Adams.
    EXPECT_EQ(DataSelectTag(file, nullptr), 0);
    EXPECT_EQ(DataGoFirst(file), 0);
    EXPECT_EQ(DataRecordNumber(file), 1u);
}

} // namespace
