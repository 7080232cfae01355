// Links, notifications, enumerations, lent cursors and the master's handling of bad input.

#include "Fixture.h"

namespace sarveltest {
namespace {

using Links = MasterFixture;

// The container is half of the key: the right name under Form + 1 finds nothing, just as a wrong
// or an empty name does under Form.
TEST_F(Links, LinkFindsDataSourceByContainerAndNameIgnoringCase)
{
    UsePeople();
    EXPECT_NE(LinkControl(list, "PEOPLE", Form, KIND_LIST, 0, RecordNote), LinkHandle::None);
    EXPECT_NE(LinkControl(list, "people", Form, KIND_LIST, 0, RecordNote), LinkHandle::None);
    EXPECT_EQ(LinkControl(list, "People", Form + 1, KIND_LIST, 0, RecordNote), LinkHandle::None);
    EXPECT_EQ(LinkControl(list, "Nobody", Form, KIND_LIST, 0, RecordNote), LinkHandle::None);
    EXPECT_EQ(LinkControl(list, "", Form, KIND_LIST, 0, RecordNote), LinkHandle::None);
}

// Opening sends three rounds, each finished before the next: opened, then the current record, then
// the enable state. The last one reaches just the button that was linked with an action.
TEST_F(Links, OpenNotifiesEveryLinkInLinkOrderThenButtonsWithAnActionKind)
{
    UsePeople();
    LinkHandle first = LinkAs(combo, KIND_COMBO);
    LinkHandle second = LinkAs(list, KIND_LIST);
    LinkHandle third = LinkAs(button, KIND_BUTTON, static_cast<int>(ActionKind::NextRecord));
    int idleButtonControl = 0;
    // With action -1 the button hears of opening, moves and closing like any other link, but gets
    // no MN_ENABLESTATE.
    LinkHandle idle = LinkAs(&idleButtonControl, KIND_BUTTON, -1);
    EXPECT_EQ(IsDataSourceOpen(first), 0); // links to a closed source succeed and wait for 502
    ASSERT_TRUE(master->Sources().front()->Open());
    // The second number is the record for a move and an on or off flag for the enable state. The
    // source stands on record 1 of 4, so NextRecord is on.
    std::vector<Note> expected = {
        {combo, MN_OPENED, 0, 0},
        {list, MN_OPENED, 0, 0},
        {button, MN_OPENED, 0, 0},
        {&idleButtonControl, MN_OPENED, 0, 0},
        // then where the source stands, so that every control shows its record at once
        {combo, MN_RECORDMOVED, 0, 1},
        {list, MN_RECORDMOVED, 0, 1},
        {button, MN_RECORDMOVED, 0, 1},
        {&idleButtonControl, MN_RECORDMOVED, 0, 1},
        {button, MN_ENABLESTATE, 0, 1},
    };
    EXPECT_EQ(notes, expected);
    EXPECT_EQ(IsDataSourceOpen(second), 1);
    EXPECT_EQ(IsDataSourceOpen(third), 1);
    EXPECT_EQ(IsDataSourceOpen(idle), 1);

    // A link made while open is not told 502: it asks IsDataSourceOpen itself.
    notes.clear();
    int lateControl = 0;
    LinkHandle late = LinkAs(&lateControl);
    EXPECT_EQ(IsDataSourceOpen(late), 1);
    EXPECT_TRUE(notes.empty());

    // Closing: 501 to all before the file goes, then every action button is off.
    notes.clear();
    master->Sources().front()->Close();
    expected = {
        {combo, MN_CLOSED, 0, 0},          {list, MN_CLOSED, 0, 0},         {button, MN_CLOSED, 0, 0},
        {&idleButtonControl, MN_CLOSED, 0, 0}, {&lateControl, MN_CLOSED, 0, 0}, {button, MN_ENABLESTATE, 0, 0},
    };
    EXPECT_EQ(notes, expected);
    EXPECT_EQ(IsDataSourceOpen(first), 0);
}

// The combo's link does all the work here, yet the combo is told of each step as well. A control
// can therefore update itself from the notification alone, whoever made the change.
TEST_F(Links, MovesAndChangesNotifyEveryLinkIncludingTheOneThatActed)
{
    DataSource& people = UsePeople();
    ASSERT_TRUE(people.Open());
    LinkHandle comboLink = LinkAs(combo, KIND_COMBO);
    LinkAs(list);
    notes.clear();

    // Fields are numbered from 1, so the assignment reports field 1. Setting the deletion mark
    // reports -1, which no field number can be mistaken for.
    GoToRecordNumber(comboLink, 3);
    AssignFieldText(comboLink, 1, "Carter");
    SetDeleted(comboLink, 1);
    std::vector<Note> expected = {
        {combo, MN_RECORDMOVED, 0, 3}, {list, MN_RECORDMOVED, 0, 3},  {combo, MN_FIELDCHANGED, 1, 0},
        {list, MN_FIELDCHANGED, 1, 0}, {combo, MN_FIELDCHANGED, -1, 0}, {list, MN_FIELDCHANGED, -1, 0},
    };
    EXPECT_EQ(notes, expected);
}

TEST_F(Links, UnlinkedDuringBroadcastIsNotCalledAgainAndNewLinksWaitForTheNext)
{
    DataSource& people = UsePeople();
    ASSERT_TRUE(people.Open());
    LinkHandle listLink = LinkAs(list);
    LinkHandle comboLink = LinkAs(combo);
    int lateControl = 0;
    // The list is called first and changes the set of links in the middle of the broadcast: the
    // combo goes before its turn, the list goes during its own call, and a new link arrives.
    reaction = [&](void* control, int code, std::int32_t*) {
        if (control == list && code == MN_RECORDMOVED) {
            UnlinkControl(combo, comboLink);
            UnlinkControl(list, listLink); // itself, while being called
            LinkAs(&lateControl);
        }
    };
    notes.clear();
    ASSERT_TRUE(people.GoTo(2));
    // One note in all: the combo was removed in time, and the late link joined too late for this
    // move. It hears the next one, to record 3.
    EXPECT_EQ(notes, (std::vector<Note>{{list, MN_RECORDMOVED, 0, 2}}));

    reaction = nullptr;
    notes.clear();
    ASSERT_TRUE(people.GoTo(3));
    EXPECT_EQ(notes, (std::vector<Note>{{&lateControl, MN_RECORDMOVED, 0, 3}}));
    EXPECT_EQ(people.LinkCount(), 1u);
    // The old handles are stale: every operation on them is refused quietly.
    EXPECT_EQ(CurrentRecord(listLink), 0);
    // The combo's old handle asks for record 1, but the source must stay on 3.
    GoToRecordNumber(comboLink, 1);
    EXPECT_EQ(people.CurrentRecord(), 3u);
}

TEST_F(Links, LinkIsBusyWhileBroadcastingAndReentrantMovesNotifyInsideIt)
{
    DataSource& people = UsePeople();
    ASSERT_TRUE(people.Open());
    LinkHandle listLink = LinkAs(list);
    LinkAs(combo);
    std::vector<int> busySeen;
    reaction = [&](void* control, int code, std::int32_t* data) {
        busySeen.push_back(IsLinkBusy(listLink));
        // The test for record 2 ends the nesting: the inner broadcast carries 4, so the list does
        // not move the source a second time.
        if (control == list && code == MN_RECORDMOVED && data[1] == 2)
            GoToRecordNumber(listLink, 4); // a list that moves the source on being told
    };
    notes.clear();
    GoToRecordNumber(listLink, 2);
    std::vector<Note> expected = {
        {list, MN_RECORDMOVED, 0, 2},
        {list, MN_RECORDMOVED, 0, 4},
        {combo, MN_RECORDMOVED, 0, 4},
        {combo, MN_RECORDMOVED, 0, 2}, // the outer broadcast goes on with the value it began with
    };
    EXPECT_EQ(notes, expected);
    // The source stands on 4 although the last note the combo got said 2. A notification carries
    // the value its own broadcast began with, so after nested moves the source itself has to be
    // asked for the present record.
    EXPECT_EQ(people.CurrentRecord(), 4u);
    // Four routine calls were made, two of them to the combo, and the list's link counted as busy
    // in each. It is free again once the outer broadcast returns.
    EXPECT_EQ(busySeen, std::vector<int>(4, 1));
    EXPECT_EQ(IsLinkBusy(listLink), 0);
}

// Each move makes the routine skip one record further, which notifies it again from inside the
// call. How many calls this takes is left open: more than one proves that nesting happened, and
// fewer than a hundred that it ended.
TEST_F(Links, RoutineThatMovesOnEveryNotificationEndsInsteadOfRecursingForever)
{
    DataSource& people = UsePeople();
    ASSERT_TRUE(people.Open());
    LinkHandle listLink = LinkAs(list);
    reaction = [&](void*, int code, std::int32_t*) {
        if (code == MN_RECORDMOVED)
            SkipRecords(listLink, 1);
    };
    GoToRecordNumber(listLink, 1);
    EXPECT_GT(notes.size(), 1u);
    EXPECT_LT(notes.size(), 100u);
    // The nested calls must unwind completely, or the link would stay busy for good.
    EXPECT_EQ(IsLinkBusy(listLink), 0);
}

TEST_F(Links, MasterGoingAwayTellsEveryLink503AndNobodyAfterwards)
{
    DataSource& people = UsePeople();
    ASSERT_TRUE(people.Open());
    LinkHandle listLink = LinkAs(list);
    LinkAs(combo);
    LinkAs(button, KIND_BUTTON, static_cast<int>(ActionKind::Top));
    notes.clear();
    // The source is still open at this point, yet neither MN_CLOSED nor MN_ENABLESTATE is sent.
    // Each control gets just the one note that its link is gone.
    master.reset();
    std::vector<Note> expected = {{list, MN_LINKDROPPED, 0, 0}, {combo, MN_LINKDROPPED, 0, 0}, {button, MN_LINKDROPPED, 0, 0}};
    EXPECT_EQ(notes, expected);
    notes.clear();
    // What a control that ignored 503 might still call.
    GoTop(listLink);
    UnlinkControl(list, listLink);
    // A handle may be kept longer than the master it came from. Calls with it then do nothing or
    // answer with null or 0, and send no notes.
    EXPECT_EQ(GetDataFile(listLink), nullptr);
    EXPECT_EQ(IsDataSourceOpen(listLink), 0);
    EXPECT_TRUE(notes.empty());
}

TEST_F(Links, RoutineMayDestroyTheMasterDuringABroadcast)
{
    DataSource& people = UsePeople();
    ASSERT_TRUE(people.Open());
    LinkHandle listLink = LinkAs(list);
    LinkAs(combo);
    // The master goes away while GoToRecordNumber is still running on its source, so people must
    // not be used after that call.
    reaction = [&](void* control, int code, std::int32_t*) {
        if (control == list && code == MN_RECORDMOVED)
            master.reset(); // a script that closes the form from an event
    };
    notes.clear();
    GoToRecordNumber(listLink, 2);
    // The list hears the move and drops the master from inside its routine, which tells both links
    // that they are dropped. Back in the outer broadcast nothing more may be sent: the combo does
    // not hear of record 2.
    std::vector<Note> expected = {{list, MN_RECORDMOVED, 0, 2}, {list, MN_LINKDROPPED, 0, 0}, {combo, MN_LINKDROPPED, 0, 0}};
    EXPECT_EQ(notes, expected);
    EXPECT_EQ(master, nullptr);
}

TEST_F(Links, RoutineMayDestroyTheMasterWhileItStarts)
{
    master->SetDataSources({{.name = "People", .file = "people.dbf"}, {.name = "Again", .file = "people.dbf"}});
    LinkAs(list);
    LinkAs(combo, KIND_COMBO, 0, "Again");
    reaction = [&](void* control, int code, std::int32_t*) {
        if (control == list && code == MN_OPENED)
            master.reset();
    };
    // The plain pointer is kept because the fixture's own becomes null while Start is still
    // running.
    Master* starting = master.get();
    starting->Start();
    // Two things are cut short: the list gets no record move after its MN_OPENED, and the combo,
    // linked to the second source, is not told that it opened. Start may not go on to Again once
    // the master is gone.
    EXPECT_EQ(notes, (std::vector<Note>{{list, MN_OPENED, 0, 0}, {list, MN_LINKDROPPED, 0, 0}, {combo, MN_LINKDROPPED, 0, 0}}));
}

TEST_F(Links, ErrorHandlerMayDestroyTheMasterWhileItReports)
{
    // Each report leaves the master in the middle of something: opening, loading the list.
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"a missing initial tag while opening", [&] { UsePeople({.tag = "NOSUCH"}).Open(); }},
        {"a duplicate name while loading", [&] { master->SetDataSources({{.name = "A", .file = "x"}, {.name = "a", .file = "y"}}); }},
        {"a name another master has", [&] {
             UsePeople();
             auto other = std::make_unique<Master>(&site);
             other->SetContainerID(Form);
             // This replaces the handler that the loop has set, so the second master is the one
             // destroyed during its own SetDataSources. The fixture's master stays alive, holding
             // the name that causes the clash.
             site.onError = [&] { other.reset(); };
             other->SetDataSources({{.name = "People", .file = "people.dbf"}, {.name = "people", .file = "p.dbf"}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have destroyed the master, so it is built again as SetUp does it,
        // with folder and container in place before the case acts.
        if (!master) {
            master = std::make_unique<Master>(&site);
            master->SetBaseFolder(directory.path);
            master->SetContainerID(Form);
        }
        site.errors.clear();
        // The handler may run more than once in a case; resetting an empty pointer again does
        // nothing.
        site.onError = [&] { master.reset(); };
        c.act();
        site.onError = nullptr;
        EXPECT_FALSE(site.errors.empty());
    }
}

// ReserveLink gives out a handle before any control or routine belongs to it, so opening the
// source notifies nobody. LinkControlDirect then fills in that handle, returning 0, or -1 for a
// handle that was not reserved. As with other links made while the source is open, the first note
// is the next move.
TEST_F(Links, ReservedLinkIsNotifiedOnceLinkedDirect)
{
    DataSource& people = UsePeople();
    LinkHandle handedOut = people.ReserveLink();
    ASSERT_TRUE(people.Open());
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(LinkControlDirect(list, handedOut, KIND_LIST, 0, RecordNote), 0);
    EXPECT_EQ(LinkControlDirect(list, LinkHandle{999999}, KIND_LIST, 0, RecordNote), -1);
    GoToRecordNumber(handedOut, 2);
    EXPECT_EQ(notes, (std::vector<Note>{{list, MN_RECORDMOVED, 0, 2}}));
}

// Enumerations -----------------------------------------------------------------------------------

std::vector<std::string> EnumerateAll(const std::function<void(std::string&, std::int32_t&)>& step)
{
    std::vector<std::string> names;
    std::int32_t cookie = 0;
    // The bound keeps a cookie that fails to return to 0 from hanging the test.
    for (int calls = 0; calls < 100; ++calls) {
        // The marker would show up in the result if a call left the name alone. The name is
        // collected before the cookie is looked at, because the last name comes together with
        // cookie 0; an enumeration with nothing in it thus yields one empty name.
        std::string name = "unchanged";
        step(name, cookie);
        names.push_back(name);
        if (cookie == 0)
            break;
    }
    return names;
}

TEST_F(Links, EnumerationsFollowTheCookieProtocolInAStableOrder)
{
    UsePeople();
    MakePeople(directory / "plain.dbf", false);
    Master second(&site);
    second.SetBaseFolder(directory.path);
    second.SetContainerID(Form);
    second.SetDataSources({{.name = "Plain", .file = "plain.dbf"}, {.name = "Orders", .file = "missing.dbf"}});
    Master elsewhere(&site);
    elsewhere.SetContainerID(Form + 1);
    elsewhere.SetDataSources({{.name = "Other", .file = "plain.dbf"}});
    ASSERT_TRUE(master->Sources().front()->Open());

    auto sources = [](std::int32_t container) {
        return EnumerateAll([&](std::string& name, std::int32_t& cookie) { EnumDataSources(name, container, cookie); });
    };
    // Sources of one container are listed across masters: first the fixture's People, then Plain
    // and Orders in the order they were set. Orders is listed although its file does not exist.
    EXPECT_EQ(sources(Form), (std::vector<std::string>{"People", "Plain", "Orders"}));
    EXPECT_EQ(sources(Form + 1), (std::vector<std::string>{"Other"}));
    EXPECT_EQ(sources(77), (std::vector<std::string>{""}));

    auto fields = [](const char* source) {
        return EnumerateAll([&](std::string& name, std::int32_t& cookie) { EnumFields(source, Form, name, cookie); });
    };
    auto tags = [](const char* source) {
        return EnumerateAll([&](std::string& name, std::int32_t& cookie) { EnumTags(source, Form, name, cookie); });
    };
    EXPECT_EQ(fields("people"), (std::vector<std::string>{"NAME", "AMOUNT", "BORN"}));
    EXPECT_EQ(tags("People"), (std::vector<std::string>{"NAME", "AMOUNT"}));
    EXPECT_EQ(fields("Nobody"), (std::vector<std::string>{""}));
    // Closed sources (as at design time) answer from the file; a missing file has nothing.
    EXPECT_EQ(fields("Plain"), (std::vector<std::string>{"NAME", "AMOUNT", "BORN"}));
    EXPECT_EQ(tags("Plain"), (std::vector<std::string>{""}));
    EXPECT_EQ(fields("Orders"), (std::vector<std::string>{""}));
    // Reading the fields from the file must not leave the source open.
    EXPECT_FALSE(second.Find("Plain")->IsOpen());

    std::string name;
    std::int32_t cookie = 12345; // a cookie that no call handed out ends the enumeration
    EnumDataSources(name, Form, cookie);
    EXPECT_EQ(name, "");
    EXPECT_EQ(cookie, 0);
}

// Lent cursors ------------------------------------------------------------------------------------

TEST_F(Links, LentDataFileMovesOnItsOwnWithTheCurrentTagSelected)
{
    // The tag is given in lower case and still selects NAME.
    DataSource& people = UsePeople({.tag = "name"});
    ASSERT_TRUE(people.Open());
    LinkHandle listLink = LinkAs(list);
    EXPECT_EQ(people.CurrentRecord(), 2u); // Adams, first by name

    velk::ostrad::DataFile* own = GetDataFile(listLink);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(velk::ostrad::TagName(velk::ostrad::DataSelectedTag(own)), "NAME");
    EXPECT_EQ(velk::ostrad::DataGoLast(own), 0);
    EXPECT_EQ(velk::ostrad::DataRecordNumber(own), 1u); // Smith, last by name
    velk::ostrad::DataFile* another = GetDataFile(listLink);
    EXPECT_NE(another, own);
    // One step from Adams (2) is Baker (4) in name order. Had this cursor shared its position with
    // own, which stands on Smith, the last name, the skip could not have got there.
    EXPECT_EQ(velk::ostrad::DataSkip(another, 1), 0);
    EXPECT_EQ(velk::ostrad::DataRecordNumber(another), 4u);
    EXPECT_EQ(people.CurrentRecord(), 2u);
    // Moving a lent cursor is no move of the source, so the linked controls hear nothing.
    EXPECT_TRUE(NotesWithCode(MN_RECORDMOVED).empty());

    // What the master writes, a lent cursor reads.
    AssignFieldText(listLink, 1, "Aaron");
    FlushChanges(listLink);
    // own stands on record 1 and has to go to record 2 to read the new name, which comes back
    // padded to the field's eight characters.
    EXPECT_EQ(velk::ostrad::DataGoRecord(own, 2), 0);
    EXPECT_EQ(velk::ostrad::FieldText(velk::ostrad::DataFieldByNumber(own, 1)), "Aaron   ");

    ReleaseDataFile(listLink, own);
    ReleaseDataFile(listLink, own); // twice, or a handle it never lent: ignored
    ReleaseDataFile(listLink, nullptr);
    people.Close(); // takes `another` with it
    EXPECT_EQ(GetDataFile(listLink), nullptr);
}

// Bad input ------------------------------------------------------------------------------------

TEST_F(Links, DamagedDataFileOpensWithWhatCanBeReadAndSaysSoOnce)
{
    // Cut inside the third record: the header still counts four.
    const std::filesystem::path path = directory / "people.dbf";
    std::uint16_t header = 0, length = 0;
    {
        std::ifstream file(path, std::ios::binary);
        // A dBASE header keeps its own size at byte 8 and the record size at byte 10, each in two
        // bytes.
        file.seekg(8);
        file.read(reinterpret_cast<char*>(&header), 2);
        file.read(reinterpret_cast<char*>(&length), 2);
    }
    // A record takes 22 bytes: the deletion mark, 8 for NAME, 5 for AMOUNT and 8 for BORN. The
    // file is cut to the header plus 44 and 11 bytes, which leaves two whole records and half of
    // the third.
    std::filesystem::resize_file(path, header + 2u * length + length / 2u);
    DataSource& source = UsePeople({.tag = "NAME"});
    LinkHandle link = LinkAs(list);
    master->Start();
    ASSERT_TRUE(source.IsOpen());
    EXPECT_EQ(source.RecordCount(), 2u);
    ASSERT_FALSE(site.errors.empty());
    // Other damage may be reported beside the count, so the number of errors is left open. Each
    // must be an open error that names the source, and exactly one may speak of the four records.
    std::size_t counted = 0;
    for (const auto& [code, text] : site.errors) {
        EXPECT_EQ(code, MASTER_ERR_OPEN);
        EXPECT_NE(text.find("Data source People opens damaged: "), std::string::npos) << text;
        if (text.find("header counts 4 records") != std::string::npos)
            ++counted;
    }
    EXPECT_EQ(counted, 1u) << "the count that the file does not hold is told once";
    std::string name;
    EXPECT_EQ(ReadFieldText(link, 1, name), 0);
}

TEST_F(Links, DataFileThatCannotBeOpenedIsReportedWithItsNameAndStaysClosed)
{
    {
        std::ofstream corrupt(directory / "corrupt.dbf", std::ios::binary);
        corrupt << "this is no data file";
    }
    master->SetDataSources({{.name = "Missing", .file = "missing.dbf"}, {.name = "Corrupt", .file = "corrupt.dbf"}});
    LinkHandle link = LinkAs(list, KIND_LIST, 0, "Missing");
    EXPECT_NE(link, LinkHandle::None);
    master->Start();
    // The failure of the first source does not keep Start from trying the second, and the errors
    // come in list order.
    ASSERT_EQ(site.errors.size(), 2u);
    EXPECT_EQ(site.errors[0].first, MASTER_ERR_OPEN);
    EXPECT_NE(site.errors[0].second.find("missing.dbf"), std::string::npos) << site.errors[0].second;
    EXPECT_NE(site.errors[1].second.find("corrupt.dbf"), std::string::npos) << site.errors[1].second;
    EXPECT_EQ(IsDataSourceOpen(link), 0);
    EXPECT_TRUE(notes.empty());
    // Every operation on a closed source is refused without harm.
    std::string text = "x";
    // A refused read also empties the caller's string, so no old text can be taken for the field's
    // value.
    EXPECT_EQ(ReadFieldText(link, 1, text), -1);
    EXPECT_EQ(text, "");
    AppendRecord(link);
    PackDataFile(link);
    InvokeSearch(link);
    // A closed source answers as if at its end, which lets a loop that runs until IsEof stop at
    // once.
    EXPECT_EQ(IsEof(link), 1);
    EXPECT_EQ(CanPack(link), 0);
    // The search was refused before the site was asked for anything, so the user would see no
    // dialog for a closed source.
    EXPECT_EQ(site.searchesAsked, 0);
}

TEST_F(Links, EmptyAndDuplicateNamesAreRefusedAndNamed)
{
    std::vector<DataSourceSettings> settings = {
        {.name = "People", .file = "people.dbf"}, {.name = "PEOPLE", .file = "other.dbf"}, {.name = "", .file = "x.dbf"}};
    // One bad entry makes the call return false, but the good ones are still used: People becomes
    // a source while the other two are reported.
    EXPECT_FALSE(master->SetDataSources(settings));
    ASSERT_EQ(site.errors.size(), 2u);
    EXPECT_EQ(site.errors[0].first, MASTER_ERR_DATASOURCES);
    EXPECT_NE(site.errors[0].second.find("PEOPLE"), std::string::npos);
    // An entry without a name is reported by its file, the one thing that tells it apart.
    EXPECT_NE(site.errors[1].second.find("x.dbf"), std::string::npos);
    EXPECT_EQ(master->Sources().size(), 1u);
    EXPECT_EQ(master->DataSourceList(), settings); // kept whole for saving

    // A second master on the same form may not publish a name the first one has.
    site.errors.clear();
    Master second(&site);
    second.SetContainerID(Form);
    second.SetDataSources({{.name = "people", .file = "plain.dbf"}});
    ASSERT_EQ(site.errors.size(), 1u);
    EXPECT_NE(site.errors[0].second.find("people"), std::string::npos);
    // The refused source must not take the registered place of the first: a lookup still leads to
    // the fixture's master.
    EXPECT_EQ(Registry::Instance().Find(Form, "People"), master->Sources().front().get());
}

TEST_F(Links, InitialTagThatDoesNotExistIsReportedAndTheSourceOpensInRecordOrder)
{
    // A missing tag is reported but does not fail the opening. Without a tag the source starts on
    // record 1, Smith, where the NAME tag would have put it on 2, Adams.
    DataSource& people = UsePeople({.tag = "NOSUCH"});
    ASSERT_TRUE(people.Open());
    ASSERT_EQ(site.errors.size(), 1u);
    EXPECT_EQ(site.errors[0].first, MASTER_ERR_TAG);
    EXPECT_EQ(people.SelectedTagName(), "");
    EXPECT_EQ(people.CurrentRecord(), 1u);
}

} // namespace
} // namespace sarveltest
