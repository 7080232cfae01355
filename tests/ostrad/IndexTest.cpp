// Index tags of the production compound index: order, movement, seeks, positions, upkeep on
// writes (also from a second process), rebuilds and corrupt files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempDirectory.h"
#include "ostrad/Engine.h"
#include "ostrad/Query.h"
#include "ostrad/index/CompoundIndex.h"
#include "ostrad/index/TagCursor.h"

namespace {

using namespace velk::ostrad;
using velk::Error;

// Compares what the index engine does with a reference order worked out without it. The fixture
// writes each Person into the table and also keeps it in expected, where record r is at r - 1;
// ExpectedOrder sorts that list, and the walks through DataFile must give the same record numbers.
// Tests that edit records must therefore change expected in step, and flush before they compare.
// Further tests fork writers that change the same files, alter index bytes on disk, or pack the
// table, and CompoundIndex's Check then reports whether the tags agree with the records.
struct Person {
    std::string name;
    double age;
    std::string born; // CCYYMMDD or blank
    bool ok;
};

// Deterministic values with many repeated names (duplicates compress, ties order by record).
Person MakePerson(std::uint32_t seed)
{
    static const char* const names[] = {"Smith", "Jones", "Adams", "Smithers", "baker", "Zed", "", "Ölund", "Smith John", "Andersson"};
    // Unsigned arithmetic wraps at 32 bits, so a seed gives the same person on every run. Seed 1
    // gives x = 2654448106, and from that the name " 38", age 54.6, birth date 20060514 and ok
    // true.
    std::uint32_t x = seed * 2654435761u + 12345u;
    Person person;
    // One value of x in three leaves the bare name. The others add a blank and a number below 97,
    // so some names are prefixes of others, and a few are entirely empty.
    person.name = std::string(names[x % 10]) + (x % 3 == 0 ? "" : " " + std::to_string(x % 97));
    // Ages run from -100.0 to 100.0 in tenths. The remainder becomes an int before 1000 is taken
    // off, because an unsigned value would wrap instead of going negative.
    person.age = static_cast<double>(static_cast<int>(x % 2001) - 1000) / 10.0;
    // Months run from 01 to 09 and days from 10 to 18, so each date exists in the calendar
    // whatever x is. One in seven is blank.
    person.born = x % 7 == 0 ? std::string(8, ' ') : std::to_string(1900 + x % 120) + "0" + std::to_string(1 + x % 9) + "1" + std::to_string(x % 9);
    person.ok = x % 4 != 0;
    return person;
}

class IndexTags : public ::testing::Test {
protected:
    std::filesystem::path DataPath() const { return directory / "people.dbf"; }

    void CreateTable(std::uint32_t records)
    {
        // The order of this list fixes the field numbers that Append and the tests use: 0 name, 1
        // age, 2 birth date, 3 ok.
        std::vector<FieldSpec> fields{{"NAME", 'C', 30, 0}, {"AGE", 'N', 7, 1}, {"BORN", 'D', 8, 0}, {"OK", 'L', 1, 0}};
        auto created = Table::Create(DataPath(), fields);
        ASSERT_TRUE(created) << created.GetError().Text();
        table = *created;
        Cursor cursor(table);
        for (std::uint32_t i = 1; i <= records; ++i)
            Append(cursor, MakePerson(i));
        // Flushed and checked here, so that a failed write stops the set-up instead of appearing
        // later as a wrong order.
        ASSERT_TRUE(cursor.Flush());
    }

    // Adds one record to both the table and the reference list. The list grows only once all
    // assignments have succeeded, which keeps record r at expected[r - 1]. A failed ASSERT leaves
    // this helper only, not the test that called it.
    void Append(Cursor& cursor, const Person& person)
    {
        ASSERT_TRUE(cursor.Append());
        ASSERT_TRUE(cursor.AssignText(0, person.name));
        ASSERT_TRUE(cursor.AssignNumber(1, person.age));
        ASSERT_TRUE(cursor.AssignText(2, person.born));
        ASSERT_TRUE(cursor.AssignLogical(3, person.ok));
        expected.push_back(person);
    }

    // Creates the table's index if there is none yet, then adds the tag. The result is null if the
    // tag could not be made.
    TagTree* AddTag(const TagSpec& spec)
    {
        auto index = table->EnsureIndex();
        EXPECT_TRUE(index) << index.GetError().Text();
        auto tag = (*index)->CreateTag(spec);
        EXPECT_TRUE(tag) << tag.GetError().Text();
        return tag ? *tag : nullptr;
    }

    // The record numbers in the order the tag must give, from `expected` (not from the engine).
    std::vector<std::uint32_t> ExpectedOrder(const std::function<std::string(const Person&)>& key,
                                             const std::function<bool(const Person&)>& filter = nullptr, bool unique = false,
                                             bool descending = false) const
    {
        // Pairs each key with its record number, which is the position in the list plus one.
        std::vector<std::pair<std::string, std::uint32_t>> entries;
        for (std::uint32_t i = 0; i < expected.size(); ++i)
            if (!filter || filter(expected[i]))
                entries.emplace_back(key(expected[i]), i + 1);
        // The sort is stable, so equal keys stay in record order, as the tag must list them.
        // std::string compares bytes as unsigned, so the bytes of Ö come after the ASCII letters.
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Runs after the sort, when equal keys are neighbours, and keeps the first of each run,
        // which is the lowest record number.
        if (unique)
            entries.erase(std::unique(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first == b.first; }), entries.end());
        std::vector<std::uint32_t> order;
        for (const auto& entry : entries)
            order.push_back(entry.second);
        // Reversed last of all. Equal keys then run from the highest record to the lowest, while a
        // unique descending tag still lists the lowest record of each key.
        if (descending)
            std::reverse(order.begin(), order.end());
        return order;
    }

    // Any code other than 0 ends the walk, an error as well as the end. An error therefore shows
    // as a list that is too short, and callers add LastError to the message to tell the two apart.
    static std::vector<std::uint32_t> WalkForward(DataFile& data)
    {
        std::vector<std::uint32_t> order;
        for (int code = DataGoFirst(&data); code == 0; code = DataSkip(&data, 1))
            order.push_back(DataRecordNumber(&data));
        return order;
    }

    // Walks from the last record to the first and turns the list round, so both directions can be
    // compared with the same expected order.
    static std::vector<std::uint32_t> WalkBackward(DataFile& data)
    {
        std::vector<std::uint32_t> order;
        for (int code = DataGoLast(&data); code == 0; code = DataSkip(&data, -1))
            order.push_back(DataRecordNumber(&data));
        std::reverse(order.begin(), order.end());
        return order;
    }

    // Declared before table and so destroyed after it: this handle on the table is released while
    // the directory object still exists.
    TempDirectory directory;
    std::shared_ptr<Table> table;
    std::vector<Person> expected;
};

std::string PaddedName(const Person& person)
{
    // Keys have the fixed width of the field, so a short name is filled with blanks to 30 bytes.
    // Without that, the reference would compare strings of different lengths.
    std::string name = person.name;
    // Ö is two UTF-8 bytes here but goes in as bytes: the order is that of the bytes.
    name.resize(30, ' ');
    return name;
}

// Numbers as text that sorts like the value, for the reference order.
std::string SortableNumber(double value)
{
    // The leading digit puts negatives before the rest, and adding 100000 makes a larger negative
    // value give a larger text. So -12.5 becomes 00000099987.5 with its mark in front, and 12.5
    // the mark 1 and 0000000012.5. The order holds for negative values down to -100000.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%c%012.1f", value < 0 ? '0' : '1', value < 0 ? 100000.0 + value : value);
    return buffer;
}

TEST_F(IndexTags, WalkInKeyOrderForEveryKeyTypeAndFlag)
{
    // Enough records that a walk has to cross from leaf to leaf.
    CreateTable(1500); // several leaves and interior levels for the character tags
    struct Case {
        TagSpec spec;
        std::function<std::string(const Person&)> key;
        std::function<bool(const Person&)> filter;
    };
    // A specification gives the tag's name, key expression, filter expression, unique flag and
    // descending flag. The two functions beside it state the same key and filter in C++, so the
    // reference does not depend on the engine's expressions.
    const std::vector<Case> cases{
        {{"NAME", "NAME", "", false, false}, PaddedName, nullptr},
        {{"UNAME", "UPPER(NAME)", "", false, false},
         [](const Person& p) {
             // Only a to z change. The two bytes of Ö are left as they are, which is what the
             // reference expects of UPPER as well.
             std::string upper = PaddedName(p);
             for (char& c : upper)
                 c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
             return upper;
         },
         nullptr},
        {{"AGE", "AGE", "", false, false}, [](const Person& p) { return SortableNumber(p.age); }, nullptr},
        {{"BORN", "BORN", "", false, false}, [](const Person& p) { return p.born; }, nullptr},
        {{"OK", "OK", "", false, false}, [](const Person& p) { return std::string(p.ok ? "T" : "F"); }, nullptr},
        {{"OKNAME", "NAME", "OK .AND. AGE > 0", false, false}, PaddedName, [](const Person& p) { return p.ok && p.age > 0; }},
        {{"ONENAME", "NAME", "", true, false}, PaddedName, nullptr},
        {{"DESCNAME", "NAME", "", false, true}, PaddedName, nullptr},
        {{"DESCAGE", "AGE", "", true, true}, [](const Person& p) { return SortableNumber(p.age); }, nullptr},
    };
    // All tags are made before any is walked, so each is tested in a file it shares with the
    // others.
    for (const Case& test : cases)
        ASSERT_TRUE(AddTag(test.spec));
    // Reopened, so the tags come from the file.
    table.reset();
    auto reopened = Table::Open(DataPath());
    ASSERT_TRUE(reopened);
    table = *reopened;
    DataFile data(table);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.spec.name);
        IndexTag* tag = DataTagByName(&data, test.spec.name);
        ASSERT_NE(tag, nullptr);
        ASSERT_EQ(DataSelectTag(&data, tag), 0);
        // Each walk must give this list exactly: no record missing, none twice, and equal keys in
        // the right order.
        std::vector<std::uint32_t> want = ExpectedOrder(test.key, test.filter, test.spec.unique, test.spec.descending);
        EXPECT_EQ(WalkForward(data), want) << data.LastError();
        EXPECT_EQ(WalkBackward(data), want) << data.LastError();
    }
    EXPECT_TRUE(table->Index()->Check().empty());
}

TEST_F(IndexTags, MovementCodesAtTheEndsAndOnAnEmptyTag)
{
    // The codes tested here are 0 for a move that lands on a record, 3 for the end of the file and
    // 4 for a move stopped at the first record.
    CreateTable(50);
    AddTag({"NAME", "NAME", "", false, false});
    AddTag({"NONE", "NAME", "AGE > 5000", false, false});
    DataFile data(table);
    ASSERT_EQ(DataSelectTag(&data, DataTagByName(&data, "name")), 0); // by name, any case
    const std::vector<std::uint32_t> order = ExpectedOrder(PaddedName);

    EXPECT_EQ(DataGoLast(&data), 0);
    EXPECT_EQ(DataRecordNumber(&data), order.back());
    EXPECT_EQ(DataSkip(&data, 1), 3);
    // End of file stands one past the last record number, here 50 + 1, whatever the tag's order
    // is.
    EXPECT_EQ(DataRecordNumber(&data), 51u); // end of file
    EXPECT_EQ(DataSkip(&data, 1), 3);
    // From end of file, the first step back lands on the last record and the second on the one
    // before it.
    EXPECT_EQ(DataSkip(&data, -2), 0); // from end of file, back over the last
    EXPECT_EQ(DataRecordNumber(&data), order[order.size() - 2]);
    EXPECT_EQ(DataSkip(&data, -1000), 4); // before the first: on the first
    EXPECT_EQ(DataRecordNumber(&data), order.front());
    // Starts from the first record, where the stopped move left the cursor, and so lands on
    // order[10].
    EXPECT_EQ(DataSkip(&data, 10), 0);
    EXPECT_EQ(DataRecordNumber(&data), order[10]);
    EXPECT_EQ(DataSkip(&data, 0), 0);
    EXPECT_EQ(DataRecordNumber(&data), order[10]);
    EXPECT_EQ(DataSkip(&data, 1000), 3);

    // Ages stop at 100, so the filter AGE > 5000 lets no record through. Moves on the empty tag
    // give end of file and not an error.
    ASSERT_EQ(DataSelectTag(&data, DataTagByName(&data, "NONE")), 0);
    EXPECT_EQ(DataGoFirst(&data), 3);
    EXPECT_EQ(DataGoLast(&data), 3);
    EXPECT_EQ(DataSetPosition(&data, 0.5), 3);
    EXPECT_EQ(DataPosition(&data), 0.0);
    EXPECT_EQ(DataTagByName(&data, "missing"), nullptr);
    // A null tag switches back to the order of record numbers.
    EXPECT_EQ(DataSelectTag(&data, nullptr), 0); // record order
    EXPECT_EQ(DataGoFirst(&data), 0);
    EXPECT_EQ(DataRecordNumber(&data), 1u);
}

TEST_F(IndexTags, SkipFromARecordOffTheTagStartsWhereItsKeyWouldGo)
{
    CreateTable(40);
    AddTag({"OKNAME", "NAME", "OK", false, false});
    DataFile data(table);
    IndexTag* tag = DataTagByName(&data, "OKNAME");
    ASSERT_EQ(DataSelectTag(&data, tag), 0);
    const std::vector<std::uint32_t> order = ExpectedOrder(PaddedName, [](const Person& p) { return p.ok; });
    // The order without the filter. It has a place for the records the tag leaves out, which is
    // where a skip from them has to start.
    const std::vector<std::uint32_t> all = ExpectedOrder(PaddedName);
    for (std::uint32_t record = 1; record <= expected.size(); ++record) {
        SCOPED_TRACE(record);
        // Going to a record by number works even if the selected tag does not list it. The cursor
        // is then on a record that has no place in the tag.
        ASSERT_EQ(DataGoRecord(&data, record), 0);
        const bool included = expected[record - 1].ok;
        EXPECT_EQ(TagSeekCurrent(&data, tag), included ? 0 : 3);
        if (included)
            continue;
        // The next record of the tag is the first included one after it in full key order.
        auto at = std::find(all.begin(), all.end(), record);
        // The search may begin at the record itself, as it is known to fail the filter at this
        // point.
        auto next = std::find_if(at, all.end(), [&](std::uint32_t r) { return expected[r - 1].ok; });
        int code = DataSkip(&data, 1);
        // No listed record follows in key order, so the skip has to run to the end of the file.
        if (next == all.end()) {
            EXPECT_EQ(code, 3);
        } else {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(DataRecordNumber(&data), *next);
        }
    }
    // Record 0 does not exist, and the cursor is left at end of file.
    ASSERT_EQ(DataGoRecord(&data, 0), 3);
    EXPECT_EQ(TagSeekCurrent(&data, tag), 3);
    EXPECT_EQ(TagSeekCurrent(&data, nullptr), 3); // at end of file: no place in record order either
}

TEST_F(IndexTags, SeekExactNearestAndNoneInBothDirections)
{
    CreateTable(0);
    Cursor cursor(table);
    // The records are 1 Smith, 2 Adams, 3 Smithers, 4 Jones and 5 Smith, and the record numbers in
    // the table of cases refer to this order.
    for (const char* name : {"Smith", "Adams", "Smithers", "Jones", "Smith"})
        Append(cursor, Person{name, 1, "        ", true});
    ASSERT_TRUE(cursor.Flush());
    AddTag({"NAME", "NAME", "", false, false});
    AddTag({"DNAME", "NAME", "", false, true});
    AddTag({"AGE", "AGE", "", false, false});
    DataFile data(table);
    // AtLeast asks for the first entry at or past the value in the tag's own direction, After for
    // the first entry past all that match it. Exact is true when the key found begins with the
    // value.
    struct Case {
        const char* tag;
        const char* value;
        SeekMode mode;
        int record; // 0: none
        bool exact;
    };
    const std::vector<Case> cases{
        {"NAME", "Smith", SeekMode::AtLeast, 1, true},        // the first of two equal keys
        {"NAME", "Smi", SeekMode::AtLeast, 1, true},          // a shorter value compares over its length
        {"NAME", "Smithers", SeekMode::AtLeast, 3, true},
        {"NAME", "Smith ", SeekMode::AtLeast, 1, true},       // trailing blanks are blanks
        {"NAME", "Smithz", SeekMode::AtLeast, 0, false},      // nothing from there on
        {"NAME", "B", SeekMode::AtLeast, 4, false},           // nearest following: Jones
        {"NAME", "Smi", SeekMode::After, 0, false},           // after every key that begins with it
        {"NAME", "Adams", SeekMode::After, 4, false},
        {"NAME", "", SeekMode::AtLeast, 2, true},
        {"DNAME", "Smith", SeekMode::AtLeast, 3, true},       // first in descending order that begins with it
        {"DNAME", "Smith ", SeekMode::AtLeast, 5, true},      // of two equal keys, the later record comes first
        {"DNAME", "Ba", SeekMode::AtLeast, 2, false},         // nearest following downwards: Adams
        {"DNAME", "Aa", SeekMode::AtLeast, 0, false},
        {"DNAME", "Jones", SeekMode::After, 2, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.tag) + " " + test.value);
        // LastSeekWasExact is called on TagCursor, so the tag has to be cast down from the type
        // the lookup returns.
        auto* tag = dynamic_cast<TagCursor*>(DataTagByName(&data, test.tag));
        ASSERT_NE(tag, nullptr);
        KeyValue value;
        value.type = 'C';
        value.text = test.value;
        auto moved = tag->Seek(data.GetCursor(), value, test.mode);
        ASSERT_TRUE(moved) << moved.GetError().Text();
        // With nothing found there is no record to look at, so the remaining checks are skipped.
        if (test.record == 0) {
            EXPECT_EQ(*moved, Move::EndOfFile);
            continue;
        }
        EXPECT_EQ(*moved, Move::Done);
        EXPECT_EQ(data.GetCursor().RecordNumber(), static_cast<std::uint32_t>(test.record));
        EXPECT_EQ(tag->LastSeekWasExact(), test.exact);
    }
    // A numeric value suits the AGE tag but not the NAME tag, where the seek has to fail and not
    // compare unlike keys.
    KeyValue number;
    number.type = 'N';
    number.number = 1;
    EXPECT_FALSE(DataTagByName(&data, "NAME")->Seek(data.GetCursor(), number, SeekMode::AtLeast)); // wrong type: an error
    auto found = DataTagByName(&data, "AGE")->Seek(data.GetCursor(), number, SeekMode::AtLeast);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, Move::Done);
}

TEST_F(IndexTags, PositionsRunFromZeroToOneAndRoundTrip)
{
    CreateTable(3000);
    AddTag({"NAME", "NAME", "", false, false});
    AddTag({"DNAME", "NAME", "", false, true});
    DataFile data(table);
    for (const char* name : {"NAME", "DNAME"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(DataSelectTag(&data, DataTagByName(&data, name)), 0);
        ASSERT_EQ(DataGoFirst(&data), 0);
        EXPECT_EQ(DataPosition(&data), 0.0);
        // Starts below 0, so that the first position, which is exactly 0, passes the test for
        // strict growth.
        double previous = -1;
        std::uint32_t walked = 0;
        // GoFirst has already succeeded, so the loop starts with code 0 and handles the first
        // record before it skips.
        for (int code = 0; code == 0; code = DataSkip(&data, 1)) {
            const std::uint32_t record = DataRecordNumber(&data);
            const double position = DataPosition(&data);
            // Each record needs a position of its own. If two shared one, setting it could not
            // bring back both.
            ASSERT_GT(position, previous) << "at step " << walked;
            previous = position;
            // Setting the position moves the cursor, so it must land on the same record, or the
            // next skip would go on from the wrong place.
            ASSERT_EQ(DataSetPosition(&data, position), 0);
            ASSERT_EQ(DataRecordNumber(&data), record) << "at step " << walked;
            ++walked;
        }
        EXPECT_EQ(walked, 3000u);
        // The loop stores the position before each skip, so this is the position of the last
        // record, which must be exactly 1.
        EXPECT_EQ(previous, 1.0);
        EXPECT_EQ(DataPosition(&data), 1.0); // end of file
        ASSERT_EQ(DataSetPosition(&data, 1.0), 0);
        const std::uint32_t last = DataRecordNumber(&data);
        ASSERT_EQ(DataGoLast(&data), 0);
        EXPECT_EQ(DataRecordNumber(&data), last);
        // Fractions spread over the order: a quarter lands within a few percent of a quarter.
        ASSERT_EQ(DataSetPosition(&data, 0.25), 0);
        std::uint32_t steps = 0;
        // Counts the records before the one reached by stepping back until a skip no longer lands
        // on a record.
        while (DataSkip(&data, -1) == 0)
            ++steps;
        // 3000 records have 2999 steps between them. The tolerance lets the landing place be
        // between 600 and 899 steps from the start.
        EXPECT_NEAR(static_cast<double>(steps) / 2999.0, 0.25, 0.05);
    }
}

TEST_F(IndexTags, WritesKeepEveryTagRight)
{
    CreateTable(600);
    AddTag({"NAME", "NAME", "", false, false});
    AddTag({"AGE", "AGE", "", false, true});
    AddTag({"OKNAME", "NAME", "OK .AND. .NOT. DELETED()", false, false});
    AddTag({"BORN", "BORN", "", false, false});
    // Unique tags keep the first record of each key through edits, deletions and recalls.
    AddTag({"UNAME", "NAME", "", true, false});
    // Both unique and filtered: when the listed record of a name is deleted, the next live one
    // with that name has to take its place.
    AddTag({"ULIVE", "NAME", ".NOT. DELETED()", true, true});
    DataFile data(table);
    // Edits go through the cursor that the walks use too, so the tags are tested on a cursor which
    // has itself made changes.
    Cursor& cursor = data.GetCursor();
    std::uint32_t seed = 7;
    // A plain generator that wraps at 32 bits, so each run makes the same edits in the same
    // sequence.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 3; ++round) {
        for (int change = 0; change < 300; ++change) {
            const std::uint32_t record = 1 + next() % static_cast<std::uint32_t>(expected.size());
            ASSERT_TRUE(cursor.GoTo(record));
            // A reference into the list, so each edit below reaches the reference values as well
            // as the table.
            Person& person = expected[record - 1];
            switch (next() % 4) {
            case 0: // many records to one key: leaves empty out of their old keys and split under the new
                person.name = round == 1 ? "Same" : MakePerson(next()).name;
                ASSERT_TRUE(cursor.AssignText(0, person.name));
                break;
            case 1:
                person.age = static_cast<double>(static_cast<int>(next() % 2001) - 1000) / 10.0;
                ASSERT_TRUE(cursor.AssignNumber(1, person.age));
                break;
            case 2:
                person.ok = !person.ok;
                ASSERT_TRUE(cursor.AssignLogical(3, person.ok));
                break;
            default: // marking deletion moves it out of OKNAME only
                ASSERT_TRUE(cursor.SetDeleted(!cursor.IsDeleted()));
                break;
            }
        }
        for (int i = 0; i < 100; ++i)
            Append(cursor, MakePerson(next()));
        // Pending changes must be written before the record bytes are read and the tags walked.
        ASSERT_TRUE(cursor.Flush());
        // Person has no field for deletion, so the marks are read back from the table. The first
        // byte of a record is an asterisk when it is deleted.
        std::vector<bool> deleted;
        for (std::uint32_t r = 1; r <= expected.size(); ++r) {
            auto bytes = table->RecordBytes(r);
            ASSERT_TRUE(bytes);
            deleted.push_back((*bytes)[0] == '*');
        }
        auto walk = [&](const char* name) {
            EXPECT_EQ(DataSelectTag(&data, DataTagByName(&data, name)), 0);
            return WalkForward(data);
        };
        EXPECT_EQ(walk("NAME"), ExpectedOrder(PaddedName));
        EXPECT_EQ(walk("AGE"), ExpectedOrder([](const Person& p) { return SortableNumber(p.age); }, nullptr, false, true));
        std::vector<std::uint32_t> okOrder;
        for (std::uint32_t r : ExpectedOrder(PaddedName))
            if (expected[r - 1].ok && !deleted[r - 1])
                okOrder.push_back(r);
        EXPECT_EQ(walk("OKNAME"), okOrder);
        EXPECT_EQ(walk("BORN"), ExpectedOrder([](const Person& p) { return p.born; }));
        EXPECT_EQ(walk("UNAME"), ExpectedOrder(PaddedName, nullptr, true));
        std::vector<std::uint32_t> liveOrder;
        std::vector<std::string> seen;
        // ExpectedOrder's unique option would keep the first record of a name even if it is
        // deleted, so the live records are picked by hand: the first live one for each name, in
        // ascending order, turned round afterwards because the tag is descending.
        for (std::uint32_t r : ExpectedOrder(PaddedName))
            if (!deleted[r - 1] && std::find(seen.begin(), seen.end(), PaddedName(expected[r - 1])) == seen.end()) {
                seen.push_back(PaddedName(expected[r - 1]));
                liveOrder.push_back(r);
            }
        std::reverse(liveOrder.begin(), liveOrder.end());
        EXPECT_EQ(walk("ULIVE"), liveOrder);
        std::vector<Error> problems = table->Index()->Check();
        // The text after << is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(problems.empty()) << problems.front().Text();
    }
}

// A, A, B under a unique tag: the listed record of a key changes and the next record with
// that key takes its place; an earlier record that gains the key displaces the listed one.
TEST_F(IndexTags, AUniqueTagKeepsOneEntryPerKeyThroughEdits)
{
    std::vector<FieldSpec> fields{{"NAME", 'C', 4, 0}};
    auto created = Table::Create(DataPath(), fields);
    ASSERT_TRUE(created);
    table = *created;
    Cursor cursor(table);
    for (const char* name : {"A", "A", "B"}) {
        ASSERT_TRUE(cursor.Append());
        ASSERT_TRUE(cursor.AssignText(0, name));
    }
    ASSERT_TRUE(cursor.Flush());
    TagTree* tag = AddTag({"U", "NAME", "", true, false});
    ASSERT_TRUE(tag);
    // Writes the tag as the first letter of each key with its record number, in tag order, so that
    // A1 B3 means record 1 under A and record 3 under B.
    auto entries = [&] {
        std::string listed;
        auto all = table->Index()->Entries(*tag);
        EXPECT_TRUE(all);
        for (const IndexEntry& entry : *all)
            listed += entry.key.substr(0, 1) + std::to_string(entry.record) + " ";
        return listed;
    };
    // Flushes after each change, so the index is up to date when entries reads it.
    auto set = [&](std::uint32_t record, const char* name) {
        ASSERT_TRUE(cursor.GoTo(record));
        ASSERT_TRUE(cursor.AssignText(0, name));
        ASSERT_TRUE(cursor.Flush());
    };
    EXPECT_EQ(entries(), "A1 B3 ");
    set(1, "C");
    EXPECT_EQ(entries(), "A2 B3 C1 ");
    set(3, "A"); // a later record with a listed key adds nothing
    EXPECT_EQ(entries(), "A2 C1 ");
    set(1, "A"); // an earlier one takes the key's place
    EXPECT_EQ(entries(), "A1 ");
    set(2, "D");
    set(1, "D");
    // The first change leaves A1 D2. The second moves record 1 to D, where it displaces record 2
    // because its number is lower, and record 3 takes over A.
    EXPECT_EQ(entries(), "A3 D1 ");
    EXPECT_TRUE(table->Index()->Check().empty());
    DataFile data(table);
    ASSERT_EQ(DataSelectTag(&data, DataTagByName(&data, "U")), 0);
    ASSERT_TRUE(cursor.GoTo(1));
    ASSERT_TRUE(cursor.SetDeleted(true));
    ASSERT_TRUE(cursor.Flush());
    ASSERT_TRUE(table->Pack());
    // Record 1 is gone, so the old record 2 with D becomes 1 and the old record 3 with A becomes
    // 2.
    EXPECT_EQ(entries(), "A2 D1 ");
    EXPECT_TRUE(table->Index()->Check().empty());
}

TEST_F(IndexTags, AnotherProcessesChangesAreSeenAndBothKeepTheTagRight)
{
    CreateTable(20);
    AddTag({"NAME", "NAME", "", false, false});
    DataFile data(table);
    ASSERT_EQ(DataSelectTag(&data, DataTagByName(&data, "NAME")), 0);
    // Places the cursor in the tag before the children write, so that this process holds a view of
    // the index which their changes make out of date.
    ASSERT_EQ(DataGoFirst(&data), 0);
    // Two writers at once, each in its own process, each appending and changing keys.
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int status = 0;
            {
                // Each child opens the table for itself instead of using the handle inherited
                // through fork, and so acts as a separate program.
                auto own = Table::Open(DataPath());
                if (!own) {
                    ::_exit(10);
                }
                // Cursor and table live in an inner block, because _exit runs no destructors. They
                // are destroyed at its end, before the process goes.
                Cursor cursor(*own);
                for (int i = 0; i < 60 && status == 0; ++i) {
                    // Exit status 11 means an append failed, 12 a change and 10 the opening of the
                    // table, so the parent can tell where a child stopped.
                    if (!cursor.Append() || !cursor.AssignText(0, (child == 0 ? "Aaron " : "Zora ") + std::to_string(i)) || !cursor.Flush())
                        status = 11;
                    // Both children go through records 1 to 20 three times, so they compete for
                    // the same keys as well as for the end of the file.
                    if (!cursor.GoTo(1 + static_cast<std::uint32_t>(i % 20)) || !cursor.AssignText(0, "Moved " + std::to_string(child)) || !cursor.Flush())
                        status = 12;
                }
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }
    // This process's cursor notices before it walks.
    std::vector<std::uint32_t> order = WalkForward(data);
    // 20 records at the start and 60 from each of the two children.
    EXPECT_EQ(order.size(), 140u);
    std::vector<std::string> names;
    for (std::uint32_t record : order) {
        // The walk is already over, so jumping by record number does not disturb it. Each name is
        // copied into a string before the cursor moves on.
        ASSERT_EQ(DataGoRecord(&data, record), 0);
        names.emplace_back(data.GetCursor().RawText(0));
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    std::vector<Error> problems = table->Index()->Check();
    EXPECT_TRUE(problems.empty()) << problems.front().Text();
}

TEST_F(IndexTags, SeeksBesideAWriterInAnotherProcessAlwaysFindTheirKeys)
{
    CreateTable(400);
    AddTag({"NAME", "NAME", "", false, false});
    DataFile data(table);
    IndexTag* tag = data.TagByName("NAME");
    ASSERT_NE(tag, nullptr);
    // The writer changes the first 40 records and appends, splitting and rewriting nodes all
    // over the tree, while this process seeks the names of records it never touches: every
    // seek must land on its name, never fail on a node caught half written.
    pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        int status = 0;
        {
            auto own = Table::Open(DataPath());
            if (!own)
                ::_exit(10);
            Cursor cursor(*own);
            for (int i = 0; i < 400 && status == 0; ++i) {
                // Rewrites records 1 to 40 over and over under changing names, so their keys keep
                // moving about the tree.
                if (!cursor.GoTo(1 + static_cast<std::uint32_t>(i % 40)) || !cursor.AssignText(0, "Moved " + std::to_string(i * 7919 % 1000)) || !cursor.Flush())
                    status = 11;
                // One round in four also appends, 100 records in all.
                if (i % 4 == 0 && (!cursor.Append() || !cursor.AssignText(0, "New " + std::to_string(i)) || !cursor.Flush()))
                    status = 12;
            }
        }
        ::_exit(status);
    }
    int seeks = 0;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the writer is still running, so the seeks go on beside
    // it. If the writer ends early, the loop continues up to 1000 seeks; later calls return -1 and
    // leave the stored status as it was.
    while (::waitpid(writer, &status, WNOHANG) == 0 || seeks < 1000) {
        // Takes records 201 to 400 in turn, well away from the 40 that the writer changes.
        const Person& wanted = expected[200 + static_cast<std::size_t>(seeks % 200)];
        ++seeks;
        // Empty text would match any key and prove nothing. The counter has already moved on, so
        // the loop still ends.
        if (wanted.name.empty())
            continue;
        KeyValue value;
        value.text = wanted.name;
        auto found = tag->Seek(data.GetCursor(), value, SeekMode::AtLeast);
        ASSERT_TRUE(found) << found.GetError().Text();
        ASSERT_EQ(*found, Move::Done);
        // A record the writer changes may still stand in the tag under its old key for a
        // moment (its data goes down before its keys); any other record must hold the name.
        const std::uint32_t record = data.GetCursor().RecordNumber();
        // Checks only the records the writer leaves alone: it rewrites those up to 40 and appends
        // those above 400.
        if (record > 40 && record <= 400) {
            std::string_view name = data.GetCursor().RawText(0);
            // A seek compares over the length of the value, so the record found need only begin
            // with the wanted name.
            ASSERT_EQ(name.substr(0, wanted.name.size()), wanted.name) << "seek " << seeks << ", record " << record;
        }
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::vector<Error> problems = table->Index()->Check();
    EXPECT_TRUE(problems.empty()) << problems.front().Text();
}

TEST_F(IndexTags, CheckFindsATagOutOfStepAndReindexRepairsIt)
{
    CreateTable(200);
    AddTag({"NAME", "NAME", "", false, false});
    AddTag({"AGE", "AGE", "", false, false});
    // Releases the table before the file is changed directly, and it is opened again afterwards.
    table.reset();
    // A record changed behind the index's back (as by a tool that does not keep it).
    {
        std::fstream raw(DataPath(), std::ios::in | std::ios::out | std::ios::binary);
        char header[12];
        raw.read(header, sizeof header);
        // Bytes 8 and 9 hold the header length, low byte first. The casts matter because a char
        // may be signed: a byte of 0xA1 would otherwise count as -95.
        const auto headerLength = static_cast<unsigned char>(header[8]) | static_cast<unsigned char>(header[9]) << 8;
        // The first record starts right after the header, and one more byte passes over its
        // deletion mark. The write thus lands in NAME and turns " 38" into a name starting with
        // AAAAAA.
        raw.seekp(headerLength + 1);
        raw.write("AAAAAA", 6);
    }
    auto opened = Table::Open(DataPath());
    ASSERT_TRUE(opened);
    table = *opened;
    std::vector<Error> problems = table->Index()->Check();
    // Only the name was changed, so AGE still agrees with the records and must not be reported.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].Text().find("people.cdx: tag NAME"), std::string::npos) << problems[0].Text();
    ASSERT_TRUE(table->Index()->Reindex());
    EXPECT_TRUE(table->Index()->Check().empty());
    // Measured after the first rebuild, so that the second is compared with a file which has
    // already been rebuilt once.
    const auto size = std::filesystem::file_size(CompoundIndex::PathFor(DataPath()));
    ASSERT_TRUE(table->Index()->Reindex()); // alone with the file: rebuilt in place of the old, no growth
    EXPECT_EQ(std::filesystem::file_size(CompoundIndex::PathFor(DataPath())), size);
}

TEST_F(IndexTags, PackRenumbersAndTheTagsFollow)
{
    CreateTable(100);
    AddTag({"NAME", "NAME", "", false, false});
    {
        Cursor cursor(table);
        // Marks records 1, 4, 7 and so on up to 100, which is 34 of them, so 66 remain.
        for (std::uint32_t record = 1; record <= 100; record += 3) {
            ASSERT_TRUE(cursor.GoTo(record));
            ASSERT_TRUE(cursor.SetDeleted(true));
        }
    }
    std::vector<Person> kept;
    // The list counts from 0, so the deleted records 1, 4, 7 stand at 0, 3, 6. The rest close up
    // in order, just as Pack renumbers them, which makes list positions match record numbers
    // again.
    for (std::uint32_t i = 0; i < expected.size(); ++i)
        if (i % 3 != 0)
            kept.push_back(expected[i]);
    expected = kept;
    ASSERT_TRUE(table->Pack());
    DataFile data(table);
    ASSERT_EQ(DataSelectTag(&data, DataTagByName(&data, "NAME")), 0);
    EXPECT_EQ(WalkForward(data), ExpectedOrder(PaddedName));
    EXPECT_TRUE(table->Index()->Check().empty());
}

TEST_F(IndexTags, QueriesSeekThroughATagAndFindWhatAScanFinds)
{
    CreateTable(300);
    AddTag({"NAME", "NAME", "", false, false});
    DataFile data(table);
    ASSERT_EQ(DataSelectTag(&data, DataTagByName(&data, "NAME")), 0);
    // An equality with matches, a lower bound, an equality without a match, and a strict bound.
    for (const char* condition : {"NAME = 'Smith'", "NAME >= 'Smi'", "NAME = 'Nobody'", "NAME > 'Smithers 9'"}) {
        SCOPED_TRACE(condition);
        Query query(data);
        ASSERT_TRUE(query.SetCondition(condition));
        query.Prepare();
        // Makes sure that the query really uses the tag. Otherwise the comparison below would set
        // one scan against another.
        EXPECT_TRUE(query.SeeksInTag());
        auto seek = query.GoFirst();
        ASSERT_TRUE(seek);
        // Saved now, because the scan below moves the same cursor.
        const std::uint32_t sought = data.GetCursor().RecordNumber();
        // The same condition as a scan of the tag order.
        std::uint32_t scanned = 0;
        Expression expression = Expression::Parse(condition, data.Fields()).TakeValue();
        // Stops at the first match. Record numbers start at 1, so a scanned value of 0 at the end
        // means nothing matched.
        for (int code = DataGoFirst(&data); code == 0 && scanned == 0; code = DataSkip(&data, 1))
            if (expression.EvaluateLogical(data.CurrentRecord()))
                scanned = DataRecordNumber(&data);
        if (*seek == Move::Done)
            EXPECT_EQ(sought, scanned);
        else
            EXPECT_EQ(scanned, 0u);
    }
}

// Corrupt index files: each a small change to a sound one. The table still opens and reads in
// record order, the tag's operations fail with an error naming it, and nothing loops.
TEST_F(IndexTags, CorruptIndexIsAnErrorNamingTheTag)
{
    CreateTable(400);
    AddTag({"NAME", "NAME", "", false, false});
    TagTree* tag = table->Index()->FindTag("NAME");
    ASSERT_NE(tag, nullptr);
    // Copied out of the tag while the table is open, since the damage is done after it has been
    // released.
    const std::uint32_t headerAt = tag->headerOffset;
    const std::uint32_t rootAt = tag->root;
    const std::filesystem::path indexPath = CompoundIndex::PathFor(DataPath());
    table.reset();
    // The sound file is kept in memory, and each case damages a fresh copy of it, so that the
    // cases do not add up.
    std::string sound(std::filesystem::file_size(indexPath), '\0');
    std::ifstream(indexPath, std::ios::binary).read(sound.data(), static_cast<std::streamsize>(sound.size()));
    // Writes a 32-bit number in either byte order, because the index uses both: child pointers
    // inside a node go high byte first, while the root pointer in a header goes low byte first.
    // 0x7FFFFE00 written low byte first becomes 00 FE FF 7F.
    auto put32 = [](std::string& bytes, std::size_t at, std::uint32_t value, bool big) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (big ? 24 - 8 * i : 8 * i));
    };
    // The root is interior here (400 keys of 30 bytes): its first entry's child pointer sits
    // after the key and record number.
    const std::size_t firstChild = rootAt + 12 + 30 + 4;
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const std::vector<Case> cases{
        {"root pointer past the end", [&](std::string& b) { put32(b, headerAt, 0x7FFFFE00u, false); }},
        {"root pointer not a node", [&](std::string& b) { put32(b, headerAt, 1000, false); }},
        {"child points at its parent (cycle)", [&](std::string& b) { put32(b, firstChild, rootAt, true); }},
        {"child points at the tag header", [&](std::string& b) { put32(b, firstChild, headerAt, true); }},
        {"impossible key count", [&](std::string& b) { b[rootAt + 2] = '\xFF'; b[rootAt + 3] = '\x7F'; }},
        {"key length longer than the node", [&](std::string& b) { b[headerAt + 12] = '\xF0'; b[headerAt + 13] = '\x00'; }},
        {"key length zero", [&](std::string& b) { b[headerAt + 12] = 0; b[headerAt + 13] = 0; }},
        {"file cut short", [&](std::string& b) { b.resize(headerAt + 1024 + 512 * 3); }},
        {"every node zeroed", [&](std::string& b) { std::fill(b.begin() + headerAt + 1024, b.end(), '\0'); }},
        {"leaf keys longer than the tag says", [&](std::string& b) {
             // The first leaf follows the header; claim every key repeats 31 bytes.
             b[headerAt + 1024 + 21] = 8;
             b[headerAt + 1024 + 23] = 8;
         }},
        {"leaf points right at itself", [&](std::string& b) { put32(b, headerAt + 1024 + 8, headerAt + 1024, false); }},
        {"directory root past the end", [&](std::string& b) { put32(b, 0, 0x40000000u, false); }},
        {"key expression unreadable", [&](std::string& b) { std::memcpy(b.data() + headerAt + 512, "NAME+", 5); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::string bytes = sound;
        test.damage(bytes);
        // The stream is a temporary, so the damaged file is complete and closed before the table
        // is opened.
        std::ofstream(indexPath, std::ios::binary | std::ios::trunc) << bytes;
        auto opened = Table::Open(DataPath());
        // Damage to the index must not keep the table from opening, as the records themselves are
        // sound.
        ASSERT_TRUE(opened) << opened.GetError().Text();
        DataFile data(*opened);
        EXPECT_EQ(DataGoLast(&data), 0); // record order is untouched
        EXPECT_EQ(DataRecordNumber(&data), 400u);
        std::vector<Error> problems = (*opened)->Index()->Check();
        ASSERT_FALSE(problems.empty());
        // With the directory out of reach no tag can be read, so this one case has no tag to name.
        if (std::string(test.what) != "directory root past the end") {
            EXPECT_NE(problems.front().Text().find("tag NAME"), std::string::npos) << problems.front().Text();
        }
        // The damage may leave no tag to select, in which case the walk is left out.
        if (IndexTag* usable = DataTagByName(&data, "NAME")) {
            ASSERT_EQ(DataSelectTag(&data, usable), 0);
            int code = DataGoFirst(&data);
            // The table has 400 records, so 1000 steps are more than any sound walk needs. In a
            // cycle the code would still be 0 when the steps run out, and the check below would
            // fail instead of the test hanging.
            for (int steps = 0; code == 0 && steps < 1000; ++steps)
                code = DataSkip(&data, 1);
            // Either an error or the end of the order is accepted, since some damage leaves a
            // forward walk able to finish.
            EXPECT_TRUE(code == -1 || code == 3);
            if (code == -1) {
                EXPECT_NE(data.LastError().find("tag NAME"), std::string::npos) << data.LastError();
            }
            (void)DataSetPosition(&data, 0.5);
            (void)DataPosition(&data);
        }
        // Writes go on; the damaged tag is left for a rebuild, which repairs what it can read.
        Cursor cursor(*opened);
        // Record 1 is changed in the key field, so the write concerns the damaged tag as well and
        // must still succeed.
        ASSERT_TRUE(cursor.GoTo(1));
        ASSERT_TRUE(cursor.AssignText(0, "Changed"));
        ASSERT_TRUE(cursor.Flush());
    }
}

} // namespace
