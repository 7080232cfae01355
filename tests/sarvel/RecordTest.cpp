// The record buffer, navigation, availability and the enable states, maintenance, searching
// and the structure queries.

#include "Fixture.h"

namespace sarveltest {
namespace {

using Records = MasterFixture;

// Opens the table a second time, read-only, and reads through a cursor of its own. The result is
// therefore what has been written to the file, independent of the change buffer of the DataSource
// under test. RawText counts fields from 0 while the link functions count from 1, so field 0 here
// is the name that Read gets as field 1.
std::string StoredName(const std::filesystem::path& path, std::uint32_t record)
{
    auto table = velk::ostrad::Table::Open(path, velk::ostrad::Access::ReadOnly);
    EXPECT_TRUE(table);
    velk::ostrad::Cursor cursor(*table);
    EXPECT_TRUE(cursor.GoTo(record));
    // The text is copied into a string because the cursor and the table end with this function.
    // The padding stays on it, so comparisons need the full eight characters.
    return std::string(cursor.RawText(0));
}

// Reads through the link, so a pending assignment shows up here before StoredName can see it. A
// return of 0 is success; a field number outside the structure gives -1 and would fail the
// expectation.
std::string Read(LinkHandle link, int field)
{
    std::string text;
    EXPECT_EQ(ReadFieldText(link, field, text), 0);
    return text;
}

// Compares three views of one record: the link, a separate table on the file, and the cursor lent
// by the master. Before the record is left only the first shows the new name.
TEST_F(Records, AssignmentsStayInTheBufferUntilTheRecordIsLeft)
{
    DataSource& people = UsePeople();
    ASSERT_TRUE(people.Open());
    LinkHandle link = LinkAs(combo, KIND_COMBO);
    AssignFieldText(link, 1, "Carter");
    // Six letters come back as eight characters: the buffer holds the value already padded to the
    // field width.
    EXPECT_EQ(Read(link, 1), "Carter  ");
    EXPECT_EQ(StoredName(directory / "people.dbf", 1), "Smith   ");
    EXPECT_EQ(CanFlush(link), 1);
    EXPECT_EQ(CanUndo(link), 1);
    // A lent cursor reads the file, not the buffer.
    velk::ostrad::DataFile* own = GetDataFile(link);
    EXPECT_EQ(velk::ostrad::FieldText(velk::ostrad::DataFieldByNumber(own, 1)), "Smith   ");

    // Leaving the record is what writes the buffer. No tag is selected, so one step goes from
    // record 1, Smith, to record 2, Adams.
    SkipRecords(link, 1);
    EXPECT_EQ(StoredName(directory / "people.dbf", 1), "Carter  ");
    EXPECT_EQ(CanFlush(link), 0);
    EXPECT_EQ(Read(link, 1), "Adams   ");
}

// Choosing the value a field holds (a list's row that matches it) is no edit: nothing to
// save, to undo or to ask about when the form closes.
TEST_F(Records, AssigningTheValueAFieldHoldsLeavesTheRecordClean)
{
    DataSource& people = UsePeople();
    ASSERT_TRUE(people.Open());
    LinkHandle link = LinkAs(combo, KIND_COMBO);
    EXPECT_EQ(AssignFieldText(link, 1, "Smith"), 0);
    EXPECT_EQ(AssignFieldText(link, 1, "Smith   "), 0);
    EXPECT_EQ(CanFlush(link), 0);
    EXPECT_EQ(CanUndo(link), 0);
    EXPECT_FALSE(people.HasUnsavedChanges());
    EXPECT_EQ(AssignFieldText(link, 1, "Smithy"), 0);
    EXPECT_EQ(CanUndo(link), 1);
}

// Changes put back to what the record held (a cell's edit given up, a typed value typed back, a
// deletion mark set and taken off) leave it clean again: nothing to save or undo, the edit lock
// goes, and the controls hear of it. Other changes of the record keep it changed. A blank
// appended record stays the untouched append that leaving takes away.
TEST_F(Records, ChangesPutBackLeaveTheRecordClean)
{
    DataSource& people = UsePeople();
    ASSERT_TRUE(people.Open());
    LinkHandle link = LinkAs(combo, KIND_COMBO);
    LinkAs(button, KIND_BUTTON, static_cast<int>(ActionKind::Flush));
    auto clean = [&] { return !people.HasUnsavedChanges() && CanFlush(link) == 0 && CanUndo(link) == 0; };

    EXPECT_EQ(AssignFieldText(link, 1, "Carter"), 0);
    notes.clear();
    EXPECT_EQ(AssignFieldText(link, 1, "Smith"), 0);
    EXPECT_TRUE(clean());
    ASSERT_FALSE(NotesWithCode(MN_FIELDCHANGED).empty());
    EXPECT_EQ(NotesWithCode(MN_FIELDCHANGED).front(), (Note{combo, MN_FIELDCHANGED, 1, 0}));
    EXPECT_EQ(NotesWithCode(MN_ENABLESTATE), (std::vector<Note>{{button, MN_ENABLESTATE, 0, 0}})) << "Save goes off";
    {
        // Nobody holds the record: another program may edit it now.
        auto other = velk::ostrad::Table::Open(directory / "people.dbf");
        ASSERT_TRUE(other);
        auto lock = (*other)->LockForEdit(1);
        ASSERT_TRUE(lock);
        EXPECT_FALSE(*lock) << "the edit lock was left held";
        (*other)->UnlockForEdit(1);
    }

    // Two fields changed: putting one back leaves the other to save.
    AssignFieldText(link, 1, "Carter");
    AssignFieldText(link, 2, "77");
    AssignFieldText(link, 1, "Smith");
    EXPECT_FALSE(clean());
    EXPECT_EQ(Read(link, 1), "Smith   ");
    AssignFieldNumber(link, 2, 12.5);
    EXPECT_TRUE(clean());

    SetDeleted(link, 1);
    EXPECT_EQ(CanUndo(link), 1);
    SetDeleted(link, 0);
    EXPECT_TRUE(clean());

    // An appended record typed into and emptied again is as blank as it came: Undo still takes
    // it away, and so does leaving it.
    AppendRecord(link);
    ASSERT_EQ(people.RecordCount(), 5u);
    AssignFieldText(link, 1, "x");
    AssignFieldText(link, 1, "");
    EXPECT_FALSE(people.HasUnsavedChanges());
    EXPECT_EQ(CanUndo(link), 1);
    GoToRecordNumber(link, 1);
    EXPECT_EQ(people.RecordCount(), 4u);
    EXPECT_EQ(StoredName(directory / "people.dbf", 1), "Smith   ");
}

TEST_F(Records, UndoDropsTheBufferAndRefreshRereadsTheRecord)
{
    DataSource& people = UsePeople();
    ASSERT_TRUE(people.Open());
    LinkHandle link = LinkAs(combo, KIND_COMBO);
    AssignFieldText(link, 1, "Carter");
    UndoChanges(link);
    EXPECT_EQ(Read(link, 1), "Smith   ");
    EXPECT_EQ(CanUndo(link), 0);

    AssignFieldText(link, 1, "Carter");
    {
        // Another writer changes the record in the file meanwhile.
        auto table = velk::ostrad::Table::Open(directory / "people.dbf");
        ASSERT_TRUE(table);
        velk::ostrad::Cursor writer(*table);
        ASSERT_TRUE(writer.AssignText(1, "77"));
        ASSERT_TRUE(writer.Flush());
    }
    notes.clear();
    RefreshRecord(link);
    EXPECT_EQ(Read(link, 1), "Smith   ");
    EXPECT_EQ(Read(link, 2), " 77.0");
    // The record state changed, and the lists place the record again in an order that another
    // program may have changed.
    EXPECT_EQ(notes, (std::vector<Note>{{combo, MN_FIELDCHANGED, -1, 0}, {combo, MN_RECORDMOVED, 0, 1}}));
    SkipRecords(link, 1);
    EXPECT_EQ(StoredName(directory / "people.dbf", 1), "Smith   ");
}

// The cases run one after another on the same record without undo, so what a later check finds
// unchanged is the value left by an earlier assignment.
TEST_F(Records, AssignedValuesFollowTheFieldsRules)
{
    DataSource& people = UsePeople();
    ASSERT_TRUE(people.Open());
    LinkHandle link = LinkAs(combo, KIND_COMBO);
    struct Case {
        int field;
        const char* text;
        const char* stored;
    } cases[] = {
        {1, "Montgomery", "Montgome"}, // cut to the width
        {2, "  42 ", " 42.0"},          // blanks around a number, as a field shows it
        {3, "20240229", "20240229"},
        {3, "", "        "},
    };
    // Reading back through the link shows the stored form at once, before anything reaches the
    // file: 42 with blanks around it becomes " 42.0", right-aligned in five characters with one
    // decimal.
    for (const Case& c : cases) {
        AssignFieldText(link, c.field, c.text);
        EXPECT_EQ(Read(link, c.field), c.stored) << c.text;
    }
    // 2.25 is exact in binary, so this is a true tie at one decimal. It must go up to 2.3;
    // rounding half to even would give 2.2.
    AssignFieldNumber(link, 2, 2.25);
    EXPECT_EQ(Read(link, 2), "  2.3");
    EXPECT_TRUE(site.errors.empty());

    // Text a field cannot take is reported and changes nothing.
    AssignFieldText(link, 3, "tomorrow");
    // The date is still blank from the last case of the table, so the refused text has not touched
    // it.
    EXPECT_EQ(Read(link, 3), "        ");
    ASSERT_EQ(site.errors.size(), 1u);
    EXPECT_EQ(site.errors[0].first, MASTER_ERR_VALUE);
    // The message has to name the field, so that the user can tell which value was refused.
    EXPECT_NE(site.errors[0].second.find("BORN"), std::string::npos);

    // So is a number too wide for its field: it is not stored as asterisks.
    AssignFieldText(link, 2, "123456");
    // With its decimal, 123456 needs eight characters and the field has five. The earlier 2.3 must
    // survive.
    EXPECT_EQ(Read(link, 2), "  2.3");
    ASSERT_EQ(site.errors.size(), 2u);
    EXPECT_EQ(site.errors[1].first, MASTER_ERR_VALUE);
    EXPECT_NE(site.errors[1].second.find("does not fit in N(5,1)"), std::string::npos) << site.errors[1].second;
}

// The structure has fields 1 to 3, so 0, -3, 4 and 99 all miss it, and the first call has no link
// at all. Such calls are dropped silently, unlike a bad value for an existing field, which is
// reported to the site.
TEST_F(Records, AssignmentsWithoutAPlaceToGoAreIgnored)
{
    DataSource& people = UsePeople();
    ASSERT_TRUE(people.Open());
    LinkHandle link = LinkAs(combo, KIND_COMBO);
    // Opening and linking may have left notes; clearing them makes the later check speak for the
    // ignored assignments alone.
    notes.clear();
    AssignFieldText(LinkHandle::None, 1, "x");
    AssignFieldText(link, 0, "x");
    AssignFieldText(link, -3, "x");
    AssignFieldText(link, 4, "x");
    AssignFieldNumber(link, 99, 1);
    std::string text;
    // Reading does tell the caller about a bad field number, by -1, where assigning stays silent.
    EXPECT_EQ(ReadFieldText(link, 0, text), -1);
    EXPECT_EQ(ReadFieldText(link, 4, text), -1);
    EXPECT_EQ(CanUndo(link), 0);
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(site.errors.empty());
}

// Assignment, deletion mark, append and pack are tried in turn, and none may alter the record or
// the count of 4. The queries must agree with that refusal, while refresh stays available because
// it only reads.
TEST_F(Records, ReadOnlySourceIgnoresChanges)
{
    DataSource& people = UsePeople({.readOnly = true});
    ASSERT_TRUE(people.Open());
    LinkHandle link = LinkAs(combo, KIND_COMBO);
    AssignFieldText(link, 1, "Carter");
    SetDeleted(link, 1);
    AppendRecord(link);
    PackDataFile(link);
    EXPECT_EQ(Read(link, 1), "Smith   ");
    EXPECT_EQ(IsDeleted(link), 0);
    EXPECT_EQ(people.RecordCount(), 4u);
    EXPECT_EQ(CanToggleDeletion(link), 0);
    EXPECT_EQ(CanPack(link), 0);
    EXPECT_EQ(CanReindex(link), 0);
    EXPECT_EQ(CanRefresh(link), 1);
}

// Sorted by name the file runs Adams 2, Baker 4, Jones 3, Smith 1. Each step starts where the one
// before it ended, so the steps cannot be reordered without new expected numbers: two on from
// record 4 passes 3 and ends on 1.
TEST_F(Records, NavigationFollowsTheTagAndStopsAtTheEnds)
{
    DataSource& people = UsePeople({.tag = "NAME"});
    ASSERT_TRUE(people.Open());
    LinkHandle link = LinkAs(list);
    struct Step {
        const char* what;
        std::function<void()> move;
        std::int32_t record;
    } steps[] = {
        {"opened on the first by name", [] {}, 2},
        {"next", [&] { SkipRecords(link, 1); }, 4},
        {"two on", [&] { SkipRecords(link, 2); }, 1},
        {"past the end stops on the last", [&] { SkipRecords(link, 5); }, 1},
        {"before the start stops on the first", [&] { SkipRecords(link, -50); }, 2},
        {"bottom", [&] { GoBottom(link); }, 1},
        {"top", [&] { GoTop(link); }, 2},
        {"by number", [&] { GoToRecordNumber(link, 3); }, 3},
        {"a record that does not exist", [&] { GoToRecordNumber(link, 5); }, 3},
        {"record 0", [&] { GoToRecordNumber(link, 0); }, 3},
        {"a negative record", [&] { GoToRecordNumber(link, -1); }, 3},
    };
    for (const Step& step : steps) {
        step.move();
        EXPECT_EQ(CurrentRecord(link), step.record) << step.what;
    }
    EXPECT_EQ(GetPageSize(link), 10);
    // The second argument is the opposite of the expected answer here, and again in the test of
    // the empty file, which shows that the result comes from the source's setting and not from the
    // argument.
    EXPECT_EQ(KeepsOwnPosition(link, 1), 0);

    // Refused moves notify nothing; a move to the current record still notifies 505.
    notes.clear();
    GoToRecordNumber(link, 9);
    EXPECT_TRUE(notes.empty());
    GoToRecordNumber(link, 3);
    EXPECT_EQ(notes, (std::vector<Note>{{list, MN_RECORDMOVED, 0, 3}}));

    // The order changes with the selected tag.
    ASSERT_TRUE(people.SelectTag("AMOUNT"));
    // Selecting a tag only decides the order; going to the top makes that order visible as a
    // record number.
    GoTop(link);
    EXPECT_EQ(CurrentRecord(link), 3); // -4
    ASSERT_TRUE(people.SelectTag(""));
    GoTop(link);
    EXPECT_EQ(CurrentRecord(link), 1);
}

// Record number 0 means that there is no current record. Both ends are reported at once, and moves
// or changes must cope with having nothing to act on.
TEST_F(Records, EmptyFileHasNoCurrentRecord)
{
    MakePeople(directory / "empty.dbf", true, 0);
    master->SetDataSources({{.name = "Empty", .file = "empty.dbf", .tag = "NAME", .pageSize = 0, .keepOwnPosition = true}});
    DataSource& empty = *master->Sources().front();
    ASSERT_TRUE(empty.Open());
    LinkHandle link = LinkAs(list, KIND_LIST, 0, "Empty");
    EXPECT_EQ(IsBof(link), 1);
    EXPECT_EQ(IsEof(link), 1);
    EXPECT_EQ(CurrentRecord(link), 0);
    // With no record to move to, fill or mark, these four calls must leave the position at 0.
    SkipRecords(link, 1);
    GoBottom(link);
    AssignFieldText(link, 1, "x");
    SetDeleted(link, 1);
    EXPECT_EQ(CurrentRecord(link), 0);
    // The source is set up with a page size of 0 but reports 1, so a page move always covers at
    // least one record.
    EXPECT_EQ(GetPageSize(link), 1);
    EXPECT_EQ(KeepsOwnPosition(link, 0), 1);

    // The first append gives the file a current record, which ends the state in which both ends
    // are true.
    AppendRecord(link);
    EXPECT_EQ(CurrentRecord(link), 1);
    EXPECT_EQ(IsEof(link), 0);
}

// Availability and the enabled state of each action kind ----------------------------------------------

TEST_F(Records, EnableStateOfEachActionKindFollowsThePosition)
{
    DataSource& people = UsePeople({.tag = "NAME"});
    ASSERT_TRUE(people.Open());
    LinkHandle link = LinkAs(list);
    enum Where { First, Middle, Last, Unsaved };
    // first, middle, last record by name, and the first with an unsaved change
    struct Row {
        ActionKind action;
        bool enabled[4];
    } rows[] = {
        {ActionKind::Top, {false, true, true, false}},
        {ActionKind::PreviousPage, {false, true, true, false}},
        {ActionKind::PreviousRecord, {false, true, true, false}},
        {ActionKind::Search, {true, true, true, true}},
        {ActionKind::NextRecord, {true, true, false, true}},
        {ActionKind::NextPage, {true, true, false, true}},
        {ActionKind::Bottom, {true, true, false, true}},
        {ActionKind::Append, {true, true, true, true}},
        {ActionKind::ToggleDeletion, {true, true, true, true}},
        {ActionKind::Undo, {false, false, false, true}},
        {ActionKind::Reindex, {true, true, true, true}},
        {ActionKind::Pack, {true, true, true, true}},
        {ActionKind::Flush, {false, false, false, true}},
        {ActionKind::Refresh, {true, true, true, true}},
    };
    std::vector<int> buttonControls(std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i)
        LinkAs(&buttonControls[i], KIND_BUTTON, static_cast<int>(rows[i].action));
    auto place = [&](Where where) {
        notes.clear();
        switch (where) {
        case First: GoTop(link); break;
        case Middle: GoToRecordNumber(link, 3); break;
        case Last: GoBottom(link); break;
        case Unsaved:
            GoTop(link);
            notes.clear();
            AssignFieldText(link, 2, "1");
            break;
        }
    };
    for (Where where : {First, Middle, Last, Unsaved}) {
        place(where);
        std::vector<Note> states = NotesWithCode(MN_ENABLESTATE);
        ASSERT_EQ(states.size(), std::size(rows)) << where;
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            EXPECT_EQ(states[i].control, &buttonControls[i]);
            EXPECT_EQ(states[i].second, rows[i].enabled[where] ? 1 : 0) << "action " << static_cast<int>(rows[i].action) << " at " << where;
            EXPECT_EQ(people.ActionEnabled(rows[i].action), rows[i].enabled[where]);
        }
    }
    // A flush is a change of state too: Flush and Undo go off.
    notes.clear();
    FlushChanges(link);
    std::vector<Note> states = NotesWithCode(MN_ENABLESTATE);
    ASSERT_EQ(states.size(), std::size(rows));
    EXPECT_EQ(states[9].second, 0);
    EXPECT_EQ(states[12].second, 0);
    // The written record may have moved in the order: every link is told where it stands.
    EXPECT_EQ(NotesWithCode(MN_RECORDMOVED).size(), std::size(rows) + 1);
    EXPECT_EQ(NotesWithCode(MN_RECORDMOVED).front(), (Note{list, MN_RECORDMOVED, 0, CurrentRecord(link)}));
    // A flush with nothing to write moves nothing.
    notes.clear();
    FlushChanges(link);
    EXPECT_TRUE(NotesWithCode(MN_RECORDMOVED).empty());
}

// The buttons are linked while the source is still closed, so the states sent by opening and by
// closing can both be observed.
TEST_F(Records, ReadOnlyAndClosedSourcesSwitchTheirButtonsOff)
{
    DataSource& people = UsePeople({.readOnly = true});
    LinkHandle append = LinkAs(button, KIND_BUTTON, static_cast<int>(ActionKind::Append));
    int nextControl = 0;
    LinkAs(&nextControl, KIND_BUTTON, static_cast<int>(ActionKind::NextRecord));
    ASSERT_TRUE(people.Open());
    // Opening leaves Append off because the source is read-only, while NextRecord goes on, as the
    // first of four records has a successor.
    EXPECT_EQ(NotesWithCode(MN_ENABLESTATE), (std::vector<Note>{{button, MN_ENABLESTATE, 0, 0}, {&nextControl, MN_ENABLESTATE, 0, 1}}));
    EXPECT_EQ(CanRefresh(append), 1);
    notes.clear();
    people.Close();
    EXPECT_EQ(NotesWithCode(MN_ENABLESTATE), (std::vector<Note>{{button, MN_ENABLESTATE, 0, 0}, {&nextControl, MN_ENABLESTATE, 0, 0}}));
    // Search is enabled at every position of an open source, so here the closing alone turns it
    // off.
    EXPECT_FALSE(people.ActionEnabled(ActionKind::Search));
    EXPECT_EQ(CanRefresh(append), 0);
}

// Append, deletion marks, pack and reindex -------------------------------------------------------------

TEST_F(Records, AppendAddsABlankRecordAndMovesToIt)
{
    DataSource& people = UsePeople({.tag = "NAME"});
    ASSERT_TRUE(people.Open());
    LinkHandle link = LinkAs(list);
    AssignFieldText(link, 1, "Aaron"); // the buffer of the record left is written first
    notes.clear();
    AppendRecord(link);
    EXPECT_EQ(people.RecordCount(), 5u);
    EXPECT_EQ(CurrentRecord(link), 5);
    EXPECT_EQ(Read(link, 1), "        ");
    // The move tells that it is onto a record Append made (a grid starts it at its first column).
    EXPECT_EQ(NotesWithCode(MN_RECORDMOVED), (std::vector<Note>{{list, MN_RECORDMOVED, 1, 5}}));
    EXPECT_EQ(StoredName(directory / "people.dbf", 2), "Aaron   ");
    // The blank record has its place in the tag at once: first by name.
    velk::ostrad::DataFile* own = GetDataFile(link);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(velk::ostrad::DataGoFirst(own), 0);
    EXPECT_EQ(velk::ostrad::DataRecordNumber(own), 5);
    ReleaseDataFile(link, own);
}

// Closing writes the buffer first; a control that empties itself when told 501 (and assigns
// the empty value on the way) writes nothing into the record.
TEST_F(Records, WhatAControlAssignsWhileTheSourceClosesIsNotWritten)
{
    DataSource& people = UsePeople();
    ASSERT_TRUE(people.Open());
    LinkHandle link = LinkAs(combo, KIND_COMBO);
    AssignFieldText(link, 1, "Carter"); // the user's edit: kept
    reaction = [&](void*, int code, std::int32_t*) {
        if (code == MN_CLOSED) {
            AssignFieldText(link, 1, "");
            AssignFieldText(link, 2, "0");
        }
    };
    people.Close();
    reaction = nullptr;
    EXPECT_EQ(StoredName(directory / "people.dbf", 1), "Carter  ");
    auto table = velk::ostrad::Table::Open(directory / "people.dbf", velk::ostrad::Access::ReadOnly);
    ASSERT_TRUE(table);
    velk::ostrad::Cursor cursor(*table);
    ASSERT_TRUE(cursor.GoTo(1));
    EXPECT_EQ(std::string(cursor.RawText(1)), " 12.5");
}

// What a user leaves of an append: a record filled in stays; one left as blank as it came, by
// moving away, undoing, appending again or closing, goes from the file again.
TEST_F(Records, AnAppendedRecordLeftBlankIsNotKept)
{
    DataSource& people = UsePeople({.tag = "NAME"});
    ASSERT_TRUE(people.Open());
    LinkHandle link = LinkAs(list);
    auto countOnDisk = [&] {
        auto table = velk::ostrad::Table::Open(directory / "people.dbf", velk::ostrad::Access::ReadOnly);
        EXPECT_TRUE(table);
        return table ? (*table)->RecordCount() : 0u;
    };
    GoToRecordNumber(link, 3);

    AppendRecord(link);
    EXPECT_EQ(countOnDisk(), 5u);
    SkipRecords(link, 1); // away, untouched: gone, and the move lands where it would have
    EXPECT_EQ(countOnDisk(), 4u);
    EXPECT_EQ(CurrentRecord(link), 2); // Adams followed the blank record by name

    AppendRecord(link);
    AppendRecord(link); // a second append from an untouched one replaces it
    EXPECT_EQ(countOnDisk(), 5u);
    AssignFieldText(link, 1, "Xu");
    UndoChanges(link); // typed and undone: never filled
    EXPECT_EQ(countOnDisk(), 4u);
    EXPECT_EQ(CurrentRecord(link), 2); // back where the appends started
    EXPECT_EQ(CanUndo(link), 0);

    AppendRecord(link);
    AssignFieldText(link, 1, "Xu");
    GoTop(link); // filled in: kept
    EXPECT_EQ(countOnDisk(), 5u);
    EXPECT_EQ(StoredName(directory / "people.dbf", 5), "Xu      ");
    GoToRecordNumber(link, 5);
    UndoChanges(link); // a saved record is not undone away
    EXPECT_EQ(countOnDisk(), 5u);

    AppendRecord(link);
    AssignFieldText(link, 1, "Yu");
    FlushChanges(link);
    UndoChanges(link); // saved filled, then undo: nothing to undo, the record stays
    EXPECT_EQ(countOnDisk(), 6u);

    AppendRecord(link);
    SetDeleted(link, 1);
    SkipRecords(link, 1); // marked deleted but never filled: gone too
    EXPECT_EQ(countOnDisk(), 6u);

    AppendRecord(link);
    people.Close(); // left untouched when the source closes
    EXPECT_EQ(countOnDisk(), 6u);
    ASSERT_TRUE(people.Open());

    AppendRecord(link);
    EXPECT_EQ(CurrentRecord(link), 7);
    {
        // Another program appends after it meanwhile: it cannot be cut off the end, so it is
        // marked deleted for the next pack.
        auto table = velk::ostrad::Table::Open(directory / "people.dbf");
        ASSERT_TRUE(table);
        velk::ostrad::Cursor writer(*table);
        ASSERT_TRUE(writer.Append());
        ASSERT_TRUE(writer.AssignText(0, "Other"));
        ASSERT_TRUE(writer.Flush());
    }
    SkipRecords(link, 1);
    EXPECT_EQ(countOnDisk(), 8u);
    GoToRecordNumber(link, 7);
    EXPECT_EQ(IsDeleted(link), 1);
    EXPECT_TRUE(site.errors.empty());
}

TEST_F(Records, DeletionMarkThenPackRemovesTheRecordAndMovesToTheFirst)
{
    DataSource& people = UsePeople({.tag = "NAME"});
    ASSERT_TRUE(people.Open());
    LinkHandle link = LinkAs(list);
    // Jones is marked, unmarked and marked again, so both directions of the mark are seen before
    // the pack relies on it.
    GoToRecordNumber(link, 3);
    SetDeleted(link, 1);
    EXPECT_EQ(IsDeleted(link), 1);
    SetDeleted(link, 0);
    EXPECT_EQ(IsDeleted(link), 0);
    SetDeleted(link, 1);
    // The pack starts from a surviving record that is not first by name, so ending on record 2 is
    // the pack's own move.
    GoToRecordNumber(link, 1);
    notes.clear();
    PackDataFile(link);
    EXPECT_EQ(people.RecordCount(), 3u);
    EXPECT_EQ(CurrentRecord(link), 2); // Adams, first by name, is record 2 still
    EXPECT_EQ(NotesWithCode(MN_RECORDMOVED), (std::vector<Note>{{list, MN_RECORDMOVED, 0, 2}}));
    // After the pack Baker has become record 3, so the order by name is 2, 3, 1 and two steps
    // reach Smith. A tag still listing Jones would end elsewhere.
    SkipRecords(link, 2);
    EXPECT_EQ(Read(link, 1), "Smith   "); // Jones is gone; the tag was rebuilt
}

// The new name is still only in the buffer when the reindex begins. It must be written first, or
// the rebuilt tag would keep record 1 last as Smith instead of first as Aaron.
TEST_F(Records, ReindexRebuildsTheTagsAndMovesToTheFirst)
{
    DataSource& people = UsePeople({.tag = "NAME"});
    ASSERT_TRUE(people.Open());
    LinkHandle link = LinkAs(list);
    GoToRecordNumber(link, 1);
    AssignFieldText(link, 1, "Aaron");
    ReindexDataFile(link);
    EXPECT_EQ(CurrentRecord(link), 1);
    EXPECT_EQ(StoredName(directory / "people.dbf", 1), "Aaron   ");
    // Adams now follows Aaron, which confirms the rebuilt order beyond its first entry.
    SkipRecords(link, 1);
    EXPECT_EQ(CurrentRecord(link), 2);
    EXPECT_TRUE(site.errors.empty());
}

// Searching ---------------------------------------------------------------------------------------------

TEST_F(Records, SearchFindsAValueInTheTagOrAFieldAndOtherwiseStays)
{
    // Rows that name a tag search in that tag, rows that name a field search in that field. Text
    // matches from its start, so Jo finds Jones but Jonas does not. Numbers are compared by value,
    // with blanks around them ignored. An unknown field or a value that is no number is simply not
    // found.
    DataSource& people = UsePeople({.tag = "NAME"});
    ASSERT_TRUE(people.Open());
    LinkHandle link = LinkAs(list);
    struct Case {
        const char* tag;
        const char* field;
        const char* value;
        std::int32_t record; // 0: not found
    } cases[] = {
        {"NAME", "", "Jones", 3},     {"NAME", "", "Jo", 3},          {"NAME", "", "Jonas", 0},
        {"NAME", "", "Zed", 0},       {"AMOUNT", "", "100", 4},       {"AMOUNT", "", " -4 ", 3},
        {"AMOUNT", "", "5", 0},       {"AMOUNT", "", "many", 0},      {"", "name", "Bak", 4},
        {"", "AMOUNT", "12.50", 1},   {"", "BORN", "19650101", 2},    {"", "BORN", "2001", 0},
        {"", "NOSUCH", "x", 0},       {"", "NAME", "x' .OR. .T.", 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(people.SelectTag(c.tag));
        // Each case starts on record 2, so staying put can be told from finding another record.
        GoToRecordNumber(link, 2);
        // The fixture's site replies with this request when the search asks what to look for.
        site.answer = SearchRequest{c.field, c.value};
        int noMatchBefore = site.noMatchShown;
        InvokeSearch(link);
        if (c.record) {
            EXPECT_EQ(CurrentRecord(link), c.record) << c.tag << " " << c.field << " " << c.value;
            // For the birth date 19650101 the match is record 2, where the search began. Only the
            // unchanged count of no-match messages shows that it was found.
            EXPECT_EQ(site.noMatchShown, noMatchBefore);
        } else {
            EXPECT_EQ(CurrentRecord(link), 2) << c.tag << " " << c.field << " " << c.value;
            EXPECT_EQ(site.noMatchShown, noMatchBefore + 1);
        }
    }
    // Cancel does nothing.
    site.answer.reset();
    notes.clear();
    InvokeSearch(link);
    EXPECT_EQ(CurrentRecord(link), 2);
    EXPECT_TRUE(notes.empty());
}

// Structure -------------------------------------------------------------------------------------------------

TEST_F(Records, FieldStructureComesFromTheDataFile)
{
    // The link is made before opening, so the same handle is asked first without and then with a
    // known structure.
    DataSource& people = UsePeople();
    LinkHandle link = LinkAs(list);
    EXPECT_EQ(FieldNumberByName(link, "NAME"), 0); // nothing known while closed
    ASSERT_TRUE(people.Open());
    // Names match whatever their case, and the numbers start at 1, which leaves 0 free to mean not
    // found.
    EXPECT_EQ(FieldNumberByName(link, "amount"), 2);
    EXPECT_EQ(FieldNumberByName(link, "Born"), 3);
    EXPECT_EQ(FieldNumberByName(link, "NOSUCH"), 0);
    EXPECT_EQ(FieldNumberByName(LinkHandle::None, "NAME"), 0);
    EXPECT_EQ(FieldTypeOf(link, 2), 'N');
    EXPECT_EQ(FieldWidth(link, 2), 5);
    EXPECT_EQ(FieldDecimals(link, 2), 1);
    EXPECT_EQ(FieldTypeOf(link, 3), 'D');
    EXPECT_EQ(FieldWidth(link, 3), 8);
    // Type, width and decimals of a field outside 1 to 3 are 0 and raise no error.
    EXPECT_EQ(FieldTypeOf(link, 0), 0);
    EXPECT_EQ(FieldWidth(link, 4), 0);
    EXPECT_EQ(FieldDecimals(link, -1), 0);
}

// A bad memo pointer reads as an empty memo and raises one Error event per record and field,
// with what the command line's warning says, not one per read.
TEST_F(Records, ABadMemoPointerRaisesAnErrorEventOnce)
{
    for (const char* name : {"memo-pointer-past-end.dbf", "memo-pointer-past-end.fpt"})
        std::filesystem::copy_file(std::filesystem::path("../ostrad/malformed") / name, directory / name);
    DataSourceSettings settings;
    settings.file = "memo-pointer-past-end.dbf";
    DataSource& source = UsePeople(settings);
    ASSERT_TRUE(source.Open());
    LinkHandle link = LinkAs(combo);
    for (int read = 0; read < 3; ++read)
        EXPECT_EQ(Read(link, 1), "");
    ASSERT_EQ(site.errors.size(), 1u);
    EXPECT_EQ(site.errors[0].first, MASTER_ERR_MEMO);
    EXPECT_NE(site.errors[0].second.find("memo block 999 is past the end of memo-pointer-past-end.fpt"), std::string::npos) << site.errors[0].second;
}

// Two data sources over one file exclude each other as two programs do: the record one of
// them edits cannot be changed by the other until the edit is written or dropped, and every way
// of ending an edit lets the record go; other records stay free. A record written meanwhile is
// first shown as written, and the change is refused once.
TEST_F(Records, EditLockHoldsARecordFromItsFirstChangeUntilItIsWrittenOrDropped)
{
    master->SetDataSources({DataSourceSettings{"A", "people.dbf"}, DataSourceSettings{"B", "people.dbf"}});
    DataSource& a = *master->Find("A");
    DataSource& b = *master->Find("B");
    ASSERT_TRUE(a.Open());
    ASSERT_TRUE(b.Open());
    struct Ending {
        const char* name;
        std::function<void()> end;
        bool writes; // then B, which showed the record before, is first shown what A wrote
    } endings[] = {
        {"flush", [&] { EXPECT_TRUE(a.Flush()); }, true},
        {"undo", [&] { EXPECT_TRUE(a.Undo()); }, false},
        {"move", [&] { EXPECT_TRUE(a.GoTo(2)); }, true},
        {"refresh", [&] { EXPECT_TRUE(a.Refresh()); }, false},
        {"close", [&] { a.Close(); }, true},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        ASSERT_TRUE(a.Open() && a.GoTo(1) && b.GoTo(1));
        ASSERT_TRUE(a.AssignText(1, ending.name));
        site.errors.clear();
        int refusal = 0;
        EXPECT_FALSE(b.AssignText(1, "Other", &refusal));
        EXPECT_EQ(refusal, MASTER_ERR_LOCKED);
        EXPECT_EQ(b.SetDeleted(true), false);
        ASSERT_EQ(site.errors.size(), 2u);
        EXPECT_EQ(site.errors[0].second,
                  "Record 1 of data source B is being edited in another form or data source of this program; it can be changed once "
                  "that edit is saved or undone");
        EXPECT_FALSE(b.HasUnsavedChanges());
        ASSERT_TRUE(b.GoTo(3));
        EXPECT_TRUE(b.AssignText(1, "Free")) << "another record";
        ASSERT_TRUE(b.Undo() && b.GoTo(1));

        ending.end();
        site.errors.clear();
        if (ending.writes) {
            EXPECT_FALSE(b.AssignText(1, "Other", &refusal));
            EXPECT_EQ(refusal, MASTER_ERR_CHANGED);
            std::string written = ending.name;
            EXPECT_EQ(b.FieldText(1), written + std::string(8 - written.size(), ' ')) << "B shows what A wrote";
        }
        EXPECT_TRUE(b.AssignText(1, "Other"));
        ASSERT_TRUE(b.Undo());
        EXPECT_EQ(site.errors.size(), ending.writes ? 1u : 0u);
        ASSERT_TRUE(a.IsOpen() || a.Open());
        ASSERT_TRUE(a.GoTo(1) && a.Undo());
    }
}

} // namespace
} // namespace sarveltest
