// The bound list portion against a real master over data files made in the test: the row window
// in tag order as the master moves (to the end, just below the window, far below, above, to a
// record the tag leaves out), short and empty files, choosing a row, and the look-up that makes
// the list follow the typed text.

#include <algorithm>
#include <functional>

#include "ostrad/Cursor.h"
#include "ostrad/Engine.h"
#include "ostrad/Table.h"
#include "ostrad/index/CompoundIndex.h"
#include "sarvel/Master.h"
#include "sarvel/MasterOperations.h"
#include "tests/drosk/ComboFixture.h"
#include "tests/sarvel/Fixture.h"

namespace drosktest {
namespace {

using Entry = control::CPropertyBag::Entry;

// Record r holds NAME "Rnnn", CODE the digits of 1000 - r (so the CODE tag runs backwards through
// the records) and NUM r; the tag LOW holds only the records with NUM <= 50, in NAME order; the
// tag NAME holds them all in NAME order.
void MakeRecords(const std::filesystem::path& path, int count)
{
    using namespace velk::ostrad;
    std::vector<FieldSpec> fields = {{"NAME", 'C', 4, 0}, {"CODE", 'C', 4, 0}, {"NUM", 'N', 5, 0}};
    auto created = Table::Create(path, fields);
    ASSERT_TRUE(created) << created.GetError().Text();
    {
        Cursor writer(*created);
        for (int r = 1; r <= count; ++r) {
            std::string name = std::to_string(r);
            std::string code = std::to_string(1000 - r);
            name = "R" + std::string(3 - std::min<std::size_t>(3, name.size()), '0') + name;
            code = std::string(4 - std::min<std::size_t>(4, code.size()), '0') + code;
            ASSERT_TRUE(writer.Append());
            ASSERT_TRUE(writer.AssignText(0, name));
            ASSERT_TRUE(writer.AssignText(1, code));
            ASSERT_TRUE(writer.AssignText(2, std::to_string(r)));
            ASSERT_TRUE(writer.Flush());
        }
    }
    auto index = (*created)->EnsureIndex();
    ASSERT_TRUE(index) << index.GetError().Text();
    ASSERT_TRUE((*index)->CreateTag(TagSpec {"CODE", "CODE", "", false, false}));
    ASSERT_TRUE((*index)->CreateTag(TagSpec {"LOW", "NAME", "NUM <= 50", false, false}));
    ASSERT_TRUE((*index)->CreateTag(TagSpec {"NAME", "NAME", "", false, false}));
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

class ListPortion : public ComboFixture {
protected:
    void TearDown() override
    {
        if (observer != sarvel::LinkHandle::None)
            sarvel::UnlinkControl(&observerControl, observer);
        ComboFixture::TearDown();
        master.reset();
    }

    // A run-mode combo listing NAME of `count` records in CODE order beside a master, painted once.
    void Bind(int count, std::vector<Entry> extra = {})
    {
        std::vector<Entry> properties = {{"DataSourceList", Variant("People")},
                                         {"DataFieldExprList", Variant("NAME")},
                                         {"DataTagList", Variant("CODE")}};
        properties.insert(properties.end(), extra.begin(), extra.end());
        Start(count, std::move(properties));
        ASSERT_EQ(recorder.LinksTo("People"), 1);
    }

    // A run-mode combo with these properties beside a master publishing `count` records as
    // "People" (opened at once unless `opened` is false), painted once.
    void Start(int count, std::vector<Entry> properties, bool opened = true)
    {
        MakeRecords(directory / "people.dbf", count);
        Create(true, std::move(properties));
        lookUpSink = com::MakeEventSink([this](com::DISPID id, std::span<Variant> arguments) {
            if (id == drosk::eventidLookUp) {
                lookUpTexts.push_back(arguments[0].Value().GetString());
                if (!lookUpReplacement.empty())
                    arguments[1].AssignThroughReference(Variant(lookUpReplacement));
            } else if (id == com::DISPID_KEYDOWN && swallowKeys) {
                arguments[0].AssignThroughReference(Variant(std::int16_t {0}));
            } else if (id == drosk::eventidReposition) {
                repositions.push_back({arguments[0].Value().GetI4(), arguments[1].Value().GetI4()});
            }
        });
        std::uint32_t cookie = 0;
        ASSERT_EQ(control->Advise(lookUpSink.Get(), &cookie), com::S_OK);
        master = std::make_unique<sarvel::Master>(&masterSite);
        master->SetBaseFolder(directory.path);
        sarvel::DataSourceSettings people {"People", "people.dbf"};
        people.openOnStart = opened;
        master->SetDataSources({people});
        master->SetContainerID(control->ContainerID());
        master->Start();
        observer = sarvel::LinkControl(&observerControl, "People", control->ContainerID(), sarvel::KIND_LIST, 0,
                                       sarveltest::RecordNote);
        ASSERT_NE(observer, sarvel::LinkHandle::None);
        Activate();
    }

    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        const auto count = ::SendMessage(control->GetSafeHwnd(), CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char row[64] {};
            ::SendMessage(control->GetSafeHwnd(), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
            rows.push_back(Trimmed(row));
        }
        return rows;
    }
    // Records in CODE order: the record shown in row i of a window starting at record `first`.
    std::vector<std::int32_t> Window(std::int32_t first)
    {
        std::vector<std::int32_t> records;
        for (std::int32_t i = 0; i < RowCount(); ++i)
            records.push_back(first - i);
        return records;
    }
    LRESULT SelectedRow() { return ::SendMessage(control->GetSafeHwnd(), CB_GETCURSEL, 0, 0); }

    sarveltest::TempDirectory directory;
    sarveltest::RecordingSite masterSite;
    std::unique_ptr<sarvel::Master> master;
    int observerControl = 0;
    sarvel::LinkHandle observer = sarvel::LinkHandle::None;
    com::ComPtr<com::IDispatch> lookUpSink;
    std::vector<std::string> lookUpTexts;
    std::string lookUpReplacement;
    bool swallowKeys = false; // the KeyDown handler sets the key to 0
    std::vector<std::pair<std::int32_t, std::int32_t>> repositions;
};

TEST_F(ListPortion, TheWindowFollowsTheMasterInTagOrder)
{
    Bind(100);
    const std::int32_t rows = RowCount();
    ASSERT_GT(rows, 2) << "measured from the list window";
    EXPECT_EQ(rows, RowsThatFit()) << "measured from the list window";
    ASSERT_LT(rows, 40);
    EXPECT_EQ(ShownRecords().size(), static_cast<std::size_t>(rows));

    // The master starts on record 1, the last in CODE order: the window ends there.
    EXPECT_EQ(ShownRecords(), Window(rows));
    EXPECT_EQ(SelectedRow(), rows - 1);
    EXPECT_EQ(SelectedRecord(), 1);
    EXPECT_TRUE(ScrollBarShown());
    std::vector<std::string> shown = Rows();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(rows));
    EXPECT_EQ(shown.front(), "R" + std::string(rows < 10 ? "00" : "0") + std::to_string(rows));
    EXPECT_EQ(shown.back(), "R001");

    struct Step {
        std::int32_t target;
        std::int32_t firstRow; // the record of the window's first row afterwards
        LRESULT selected;
        const char* what;
    };
    const Step steps[] = {
        {100, 100, 0, "the first record in tag order"},
        {100 - rows, 99, rows - 1, "just below the window: it moves by one row"},
        {50, 50, 0, "far below: the record becomes the first row"},
        {51, 51, 0, "just above: the record becomes the first row"},
        {49, 51, 2, "inside the window: the window stays"},
    };
    for (const Step& step : steps) {
        sarvel::GoToRecordNumber(observer, step.target);
        EXPECT_EQ(ShownRecords(), Window(step.firstRow)) << step.what;
        EXPECT_EQ(SelectedRow(), step.selected) << step.what;
        EXPECT_EQ(SelectedRecord(), step.target) << step.what;
    }
    EXPECT_EQ(Get("ListIndex").result.GetI4(), 49);
}

TEST_F(ListPortion, AShortFileLeavesEmptyRowsAndAnEmptyFileShowsNoEntries)
{
    Bind(5);
    const std::int32_t rows = RowsThatFit();
    ASSERT_GT(rows, 5);
    EXPECT_EQ(RowCount(), 5) << "the rows below the last record stay empty";
    EXPECT_EQ(ShownRecords(), (std::vector<std::int32_t> {5, 4, 3, 2, 1}));
    EXPECT_FALSE(ScrollBarShown());
    EXPECT_EQ(Rows(), (std::vector<std::string> {"R005", "R004", "R003", "R002", "R001"}));
    EXPECT_EQ(SelectedRow(), 4);
    EXPECT_EQ(Trimmed(EditText()), "R001") << "an unbound edit portion takes the list value";

    // Below a window that is not full there is no record to step to.
    sarvel::GoToRecordNumber(observer, 3);
    RECT combo {};
    ::GetWindowRect(control->GetSafeHwnd(), &combo);
    ::SetCursorPos(combo.left + 5, combo.bottom + 30);
    control->ListCaptureTick();
    EXPECT_EQ(sarvel::CurrentRecord(observer), 3);

    // Another tag refills the rows in its own order.
    ASSERT_TRUE(Put("DataTagList", Variant("LOW")).Succeeded());
    EXPECT_EQ(Rows(), (std::vector<std::string> {"R001", "R002", "R003", "R004", "R005"}));
}

TEST_F(ListPortion, AnEmptyFileShowsTheNoEntriesRow)
{
    Bind(0);
    EXPECT_EQ(Rows(), (std::vector<std::string> {"<No Tag Entries>"}));
    EXPECT_EQ(SelectedRecord(), 0);
    EXPECT_EQ(EditText(), "");
}

TEST_F(ListPortion, ARecordTheTagLeavesOutShowsTheListFromItsStartWithNothingSelected)
{
    Bind(100, {});
    ASSERT_TRUE(Put("DataTagList", Variant("LOW")).Succeeded());
    sarvel::GoToRecordNumber(observer, 10);
    ASSERT_EQ(SelectedRecord(), 10);
    sarvel::GoToRecordNumber(observer, 80); // NUM 80 is not in LOW
    EXPECT_EQ(SelectedRecord(), 0);
    EXPECT_EQ(SelectedRow(), -1);
    EXPECT_EQ(ShownRecords().front(), 10) << "the rows are kept while the tag is unchanged";
    ASSERT_TRUE(Put("DataTagList", Variant("CODE")).Succeeded());
    ASSERT_TRUE(Put("DataTagList", Variant("LOW")).Succeeded());
    EXPECT_EQ(ShownRecords().front(), 1) << "a new tag order starts from its first record";
    EXPECT_EQ(SelectedRow(), -1);
}

TEST_F(ListPortion, ChoosingARowMovesTheMasterAndFiresSelChangeThenReposition)
{
    Bind(100);
    fired.clear();
    ASSERT_TRUE(Put("ListIndex", Variant(std::int32_t {60})).Succeeded());
    EXPECT_EQ(sarvel::CurrentRecord(observer), 60);
    EXPECT_EQ(SelectedRecord(), 60);
    EXPECT_EQ(ShownRecords().front(), 60);
    auto selChange = std::find(fired.begin(), fired.end(), drosk::eventidSelChange);
    auto reposition = std::find(fired.begin(), fired.end(), drosk::eventidReposition);
    ASSERT_NE(selChange, fired.end());
    ASSERT_NE(reposition, fired.end());
    EXPECT_LT(selChange - fired.begin(), reposition - fired.begin());
    ASSERT_EQ(repositions.size(), 1u);
    EXPECT_EQ(repositions[0], (std::pair<std::int32_t, std::int32_t> {60, 1}));

    // The user picks the third row: the combo window's selection notification chooses it.
    const std::int32_t third = ShownRecords()[2];
    ::SendMessage(control->GetSafeHwnd(), CB_SETCURSEL, 2, 0);
    control->OnComboSelectionNotification(CBN_SELCHANGE);
    EXPECT_EQ(sarvel::CurrentRecord(observer), third);
    EXPECT_EQ(SelectedRecord(), third);
    EXPECT_EQ(Trimmed(EditText()), "R0" + std::to_string(third));
    ASSERT_EQ(repositions.size(), 2u);
    EXPECT_EQ(repositions[1], (std::pair<std::int32_t, std::int32_t> {third, 60}));

    // A record number the file lacks chooses nothing.
    ASSERT_TRUE(Put("ListIndex", Variant(std::int32_t {1000})).Succeeded());
    EXPECT_EQ(sarvel::CurrentRecord(observer), third);
    EXPECT_EQ(repositions.size(), 2u);
}

TEST_F(ListPortion, TheListFollowsTheLookUpOfTheTypedText)
{
    Bind(100);
    // Style 0: the window scrolls to the record found without selecting it.
    ASSERT_TRUE(Put("Text", Variant("R042")).Succeeded());
    EXPECT_EQ(control->FollowValueInList(), 0);
    EXPECT_EQ(lookUpTexts.back(), "R042");
    EXPECT_EQ(ShownRecords().front(), 42);
    EXPECT_EQ(SelectedRow(), -1);
    EXPECT_EQ(SelectedRecord(), 0);
    EXPECT_EQ(sarvel::CurrentRecord(observer), 1) << "a look-up does not move the master";

    // The handler's replacement is searched for instead; the edit value stays.
    lookUpReplacement = "R070";
    EXPECT_EQ(control->FollowValueInList(), 0);
    EXPECT_EQ(ShownRecords().front(), 70);
    EXPECT_EQ(GetString("Text"), "R042");
    lookUpReplacement.clear();

    // A text that matches no record exactly gives no row and selects nothing.
    ASSERT_TRUE(Put("Text", Variant("R04Z")).Succeeded());
    EXPECT_EQ(control->FollowValueInList(), -1);
    EXPECT_EQ(SelectedRow(), -1);
    EXPECT_EQ(lookUpTexts.size(), 3u);
}

// Keys while the list has the keyboard, from the master on record 1 (the last in CODE order).
TEST_F(ListPortion, NavigationKeysChooseRecordsInTagOrder)
{
    Bind(100);
    const std::int32_t rows = RowCount();
    struct Step {
        std::int16_t key;
        std::int32_t record; // the master's record afterwards
        bool chooses;
        const char* what;
    };
    const Step steps[] = {
        {40, 1, false, "Down on the last record stays"},
        {38, 2, true, "Up"},
        {36, 100, true, "Home"},
        {34, 100 - (rows - 1), true, "Page Down moves rowCount - 1 records"},
        {35, 1, true, "End"},
        {33, rows, true, "Page Up"},
        {40, rows - 1, true, "Down"},
    };
    for (const Step& step : steps) {
        repositions.clear();
        EXPECT_TRUE(control->ListKeyDown(step.key)) << step.what;
        EXPECT_EQ(sarvel::CurrentRecord(observer), step.record) << step.what;
        EXPECT_EQ(SelectedRecord(), step.record) << step.what;
        EXPECT_EQ(repositions.size(), step.chooses ? 1u : 0u) << step.what;
        EXPECT_EQ(Trimmed(EditText()), Trimmed(GetString("Text"))) << step.what;
    }
    EXPECT_FALSE(control->ListKeyDown(65)) << "a letter is the platform's";

    // A KeyDown handler that sets the key to 0 stops the navigation.
    swallowKeys = true;
    repositions.clear();
    EXPECT_FALSE(control->ListKeyDown(38));
    EXPECT_EQ(sarvel::CurrentRecord(observer), rows - 1);
    EXPECT_TRUE(repositions.empty());
    swallowKeys = false;

    // Without a selection, the first key chooses the first shown row; Left and Right do not.
    ASSERT_TRUE(Put("ListIndex", Variant(std::int32_t {-1})).Succeeded());
    EXPECT_FALSE(control->ListKeyDown(37));
    const std::int32_t first = ShownRecords().front();
    EXPECT_TRUE(control->ListKeyDown(38));
    EXPECT_EQ(sarvel::CurrentRecord(observer), first);
}

TEST_F(ListPortion, ScrollCodesMoveTheWindowButNotTheMaster)
{
    Bind(100);
    const std::int32_t rows = RowCount();
    struct Step {
        int code;
        int position;
        std::int32_t firstRow;
        const char* what;
    };
    const Step steps[] = {
        {SB_TOP, 0, 100, "top"},
        {SB_LINEDOWN, 0, 99, "line down"},
        {SB_LINEUP, 0, 100, "line up"},
        {SB_LINEUP, 0, 100, "line up at the top stays"},
        {SB_PAGEDOWN, 0, 100 - (rows - 1), "page down"},
        {SB_PAGEUP, 0, 100, "page up"},
        {SB_BOTTOM, 0, rows, "bottom: the window ends on the last record"},
    };
    for (const Step& step : steps) {
        control->ListScroll(step.code, step.position);
        EXPECT_EQ(ShownRecords().front(), step.firstRow) << step.what;
        EXPECT_EQ(sarvel::CurrentRecord(observer), 1) << step.what;
    }
    EXPECT_EQ(SelectedRow(), rows - 1) << "the selected record is still shown";
    EXPECT_EQ(ScrollPosition(), 1000);
    control->ListScroll(SB_TOP, 0);
    EXPECT_EQ(ScrollPosition(), 0);
    EXPECT_EQ(SelectedRow(), -1) << "the selected record left the window";
    EXPECT_TRUE(control->ListScroll(SB_THUMBPOSITION, 500));
    EXPECT_GT(ScrollPosition(), 400);
    EXPECT_LT(ScrollPosition(), 600);
    // A click on the thumb that does not move it reports the position it has: the rows stay.
    control->ListScroll(SB_PAGEDOWN, 0);
    const std::vector<std::int32_t> shown = ShownRecords();
    const int position = ScrollPosition();
    EXPECT_TRUE(control->ListScroll(SB_THUMBPOSITION, position));
    EXPECT_EQ(ShownRecords(), shown);
    EXPECT_EQ(ScrollPosition(), position);
    EXPECT_FALSE(control->ListScroll(SB_ENDSCROLL, 0));
    control->ListScroll(SB_BOTTOM, 0);
    EXPECT_EQ(ScrollPosition(), 1000) << "after the thumb position the thumb follows the records again";
}

TEST_F(ListPortion, ATallerListRefillsFromTheSameFirstRecord)
{
    Bind(100);
    const std::int32_t rows = RowCount();
    sarvel::GoToRecordNumber(observer, 60);
    ASSERT_EQ(ShownRecords().front(), 60);
    RECT window {};
    ::GetWindowRect(control->GetSafeHwnd(), &window);
    const int itemHeight = static_cast<int>(::SendMessage(control->GetSafeHwnd(), CB_GETITEMHEIGHT, 0, 0));
    ::MoveWindow(control->GetSafeHwnd(), 10, 10, window.right - window.left,
                 window.bottom - window.top + 120 + 3 * itemHeight, TRUE);
    control->ListResized();
    EXPECT_GT(RowCount(), rows);
    EXPECT_EQ(ShownRecords().size(), static_cast<std::size_t>(RowCount()));
    EXPECT_EQ(ShownRecords().front(), 60);
    EXPECT_EQ(Rows().size(), static_cast<std::size_t>(RowCount()));
}

TEST_F(ListPortion, DraggingBelowTheListChoosesTheNextRecordOnTheTimer)
{
    Bind(100);
    sarvel::GoToRecordNumber(observer, 60);
    RECT list {};
    ::GetWindowRect(ListWindow(), &list);
    ::SetCursorPos(list.left + 5, list.bottom + 10);
    control->ListMouseMove(MK_LBUTTON);
    EXPECT_EQ(sarvel::CurrentRecord(observer), 60) << "the step completes on the timer";
    const std::int32_t below = ShownRecords().back() - 1;
    control->ListTimer();
    EXPECT_EQ(sarvel::CurrentRecord(observer), below);
    control->ListTimer();
    EXPECT_EQ(sarvel::CurrentRecord(observer), below) << "one step a move";

    ::SetCursorPos(list.left + 5, (list.top + list.bottom) / 2);
    control->ListMouseMove(MK_LBUTTON);
    control->ListTimer();
    EXPECT_EQ(sarvel::CurrentRecord(observer), below) << "inside the list nothing scrolls";
}

// The list's capture tick while the button is held chooses at once, measured against the
// control window: below it the record after the last row, above it the one before the first.
TEST_F(ListPortion, ACaptureTickOutsideTheControlChoosesTheNeighbourOfTheWindow)
{
    Bind(100);
    sarvel::GoToRecordNumber(observer, 60);
    RECT combo {};
    ::GetWindowRect(control->GetSafeHwnd(), &combo);
    for (const bool below : {true, false}) {
        const auto& rows = ShownRecords();
        const std::int32_t expected = below ? rows.back() - 1 : rows.front() + 1;
        ::SetCursorPos(combo.left + 5, below ? combo.bottom + 30 : combo.top - 10);
        control->ListCaptureTick();
        EXPECT_EQ(sarvel::CurrentRecord(observer), expected) << (below ? "below" : "above");
        control->ListTimer();
        EXPECT_EQ(sarvel::CurrentRecord(observer), expected) << "the tick left no step waiting";
    }
    ::SetCursorPos(combo.left + 5, (combo.top + combo.bottom) / 2);
    const std::int32_t before = sarvel::CurrentRecord(observer);
    control->ListCaptureTick();
    EXPECT_EQ(sarvel::CurrentRecord(observer), before) << "inside the control nothing is chosen";
}

// ConnectToMaster takes a link that the master handed out. On a closed data source it links
// without filling; the rows come when the source opens, around the record it opens on (the
// master tells where it stands right after it opened), and follow the next move.
TEST_F(ListPortion, ConnectToMasterOnAClosedSourceFillsOnceTheMasterOpens)
{
    Start(100, {{"DataFieldExprList", Variant("NAME")}, {"DataTagList", Variant("CODE")}}, false);
    sarvel::DataSource* people = master->Find("People");
    ASSERT_NE(people, nullptr);
    const sarvel::LinkHandle handedOut = people->ReserveLink();
    ASSERT_TRUE(Call("ConnectToMaster", {Variant(static_cast<std::int32_t>(handedOut)), Variant("People")}).Succeeded());
    EXPECT_TRUE(recorder.live.contains(handedOut));
    EXPECT_EQ(GetString("DataSourceList"), "People");
    EXPECT_EQ(recorder.Count("GetDataFile"), 0) << "no data file before the source opens";
    EXPECT_TRUE(Rows().empty());

    ASSERT_TRUE(people->Open());
    EXPECT_EQ(recorder.Count("GetDataFile"), 1);
    EXPECT_NE(recorder.lastDataFile, nullptr);
    EXPECT_EQ(Rows().size(), static_cast<std::size_t>(RowCount()));
    EXPECT_EQ(SelectedRecord(), sarvel::CurrentRecord(observer));
    sarvel::GoToRecordNumber(observer, 42);
    EXPECT_EQ(Rows().size(), static_cast<std::size_t>(RowCount()));
    EXPECT_EQ(SelectedRecord(), 42);
    EXPECT_EQ(ShownRecords().front(), 42);
    EXPECT_TRUE(errors.empty());
}

// A link the master does not know is reported like a data source it lacks, and links nothing;
// a good link on an open source then fills the list at once.
TEST_F(ListPortion, ConnectToMasterWithAnUnknownLinkReportsAndLinksNothing)
{
    Start(100, {{"DataFieldExprList", Variant("NAME")}, {"DataTagList", Variant("CODE")}});
    errorResponse = 0;
    ASSERT_TRUE(Call("ConnectToMaster", {Variant(std::int32_t {999999}), Variant("People")}).Succeeded());
    EXPECT_TRUE(recorder.live.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -60);
    EXPECT_NE(errors[0].description.find("People"), std::string::npos) << errors[0].description;
    EXPECT_TRUE(Rows().empty());

    const sarvel::LinkHandle handedOut = master->Find("People")->ReserveLink();
    ASSERT_TRUE(Call("ConnectToMaster", {Variant(static_cast<std::int32_t>(handedOut)), Variant("People")}).Succeeded());
    EXPECT_TRUE(recorder.live.contains(handedOut));
    EXPECT_EQ(ShownRecords().back(), 1) << "the master stands on record 1, the last in CODE order";
    EXPECT_EQ(SelectedRow(), RowCount() - 1);
}

// A drop-down list (Style 2) shows its value as the selected row: a look-up selects the record it
// finds and nothing when no record equals the text (no >= search is made); a chosen row stays
// selected; a press outside the rows chooses nothing.
TEST_F(ListPortion, ADropDownListSelectsWhatItFindsAndKeepsTheChosenRowSelected)
{
    Bind(100, {{"Style", Variant(std::int16_t {2})}});
    ASSERT_TRUE(Put("Text", Variant("R042")).Succeeded());
    const std::int32_t found = control->FollowValueInList();
    ASSERT_GE(found, 0);
    EXPECT_EQ(ShownRecords()[static_cast<std::size_t>(found)], 42);
    EXPECT_EQ(SelectedRow(), found);
    EXPECT_EQ(SelectedRecord(), 42);
    EXPECT_EQ(sarvel::CurrentRecord(observer), 1) << "a look-up does not move the master";

    ASSERT_TRUE(Put("Text", Variant("R04Z")).Succeeded());
    EXPECT_EQ(control->FollowValueInList(), -1);
    EXPECT_EQ(ShownRecords().front(), 100) << "the first record in CODE order";
    EXPECT_EQ(SelectedRow(), -1);
    EXPECT_EQ(SelectedRecord(), 0);
    EXPECT_EQ(GetString("Text"), "R04Z") << "the value is not replaced by the first record's";

    const std::int32_t picked = ShownRecords()[3];
    ::SendMessage(control->GetSafeHwnd(), CB_SETCURSEL, 3, 0);
    control->OnComboSelectionNotification(CBN_SELCHANGE);
    EXPECT_EQ(sarvel::CurrentRecord(observer), picked);
    EXPECT_EQ(SelectedRecord(), picked);
    ASSERT_GE(SelectedRow(), 0);
    EXPECT_EQ(ShownRecords()[static_cast<std::size_t>(SelectedRow())], picked);
    EXPECT_EQ(Trimmed(GetString("Text")), "R0" + std::to_string(picked));

    control->ListButtonDown(-4, -4);
    ::SendMessage(control->GetSafeHwnd(), CB_SETCURSEL, 0, 0);
    control->OnComboSelectionNotification(CBN_SELCHANGE);
    EXPECT_EQ(sarvel::CurrentRecord(observer), picked) << "a press outside the rows chooses nothing";
    ASSERT_GE(SelectedRow(), 0);
    EXPECT_EQ(ShownRecords()[static_cast<std::size_t>(SelectedRow())], picked);
    const std::int32_t first = ShownRecords()[0];
    ::SendMessage(control->GetSafeHwnd(), CB_SETCURSEL, 0, 0);
    control->OnComboSelectionNotification(CBN_SELCHANGE);
    EXPECT_EQ(sarvel::CurrentRecord(observer), first) << "only the one choice after the press was left out";
}

// An unbound list beside a bound edit portion: a chosen item is written into the field, and
// opening the list writes the first item that begins with the field's value, letter case and
// the field's trailing blanks aside.
TEST_F(ListPortion, AnUnboundListWritesTheChosenItemIntoTheEditField)
{
    Start(5, {{"DataSourceEdit", Variant("People")}, {"DataFieldEdit", Variant("NAME")}});
    for (const char* item : {"Q123", "r077", "R050"})
        ASSERT_TRUE(Call("AddItem", {Variant(item), Variant(std::int32_t {-1})}).Succeeded());
    std::string field;
    ASSERT_EQ(sarvel::ReadFieldText(observer, 1, field), 0);
    ASSERT_EQ(field, "R001");

    ::SendMessage(control->GetSafeHwnd(), CB_SETCURSEL, 2, 0);
    control->OnComboSelectionNotification(CBN_SELCHANGE);
    ASSERT_EQ(sarvel::ReadFieldText(observer, 1, field), 0);
    EXPECT_EQ(field, "R050");

    sarvel::AssignFieldText(observer, 1, "R0");
    ASSERT_EQ(Trimmed(EditText()), "R0");
    control->OnComboSelectionNotification(CBN_DROPDOWN);
    ASSERT_EQ(sarvel::ReadFieldText(observer, 1, field), 0);
    EXPECT_EQ(field, "r077");
    EXPECT_EQ(sarvel::CurrentRecord(observer), 1);
}

// An unbound list with a format and no edit field: a chosen item goes through the format (Text
// reads its stored form), and opening the list selects the item that the display begins.
TEST_F(ListPortion, AnUnboundFormattedListTakesTheChosenItemThroughTheFormat)
{
    Start(5, {{"FormatType", Variant(std::int16_t {2})}, {"Mask", Variant("(999) 999-9999")}});
    for (const char* item : {"5551234567", "5559876543"})
        ASSERT_TRUE(Call("AddItem", {Variant(item), Variant(std::int32_t {-1})}).Succeeded());
    ASSERT_EQ(Rows(), (std::vector<std::string> {"(555) 123-4567", "(555) 987-6543"}));

    ::SendMessage(control->GetSafeHwnd(), CB_SETCURSEL, 1, 0);
    control->OnComboSelectionNotification(CBN_SELCHANGE);
    EXPECT_EQ(GetString("Text"), "5559876543");

    ASSERT_TRUE(Put("ListIndex", Variant(std::int32_t {-1})).Succeeded());
    ASSERT_EQ(SelectedRow(), -1);
    control->OnComboSelectionNotification(CBN_DROPDOWN);
    EXPECT_EQ(SelectedRow(), 1);
}

// Decimals is checked against MaxLength - 2 of both formats before either changes: a list
// portion that took the width of its field (NAME, 4) keeps it once unbound, and refuses what
// the edit portion would take.
TEST_F(ListPortion, TheListFormatsRefusalOfDecimalsLeavesTheEditPartAlone)
{
    Bind(5);
    ASSERT_TRUE(Put("Decimals", Variant(std::int16_t {1})).Succeeded());
    ASSERT_TRUE(Put("DataSourceList", Variant("<None>")).Succeeded());
    EXPECT_EQ(control->ListFormat().settings.MaxLength, 4) << "the field's width";
    CallOutcome tooLarge = Put("Decimals", Variant(std::int16_t {4}));
    EXPECT_EQ(tooLarge.error.bstrDescription, "The VelkCombo1 Decimals property is too large");
    EXPECT_EQ(GetNumber("Decimals"), 1) << "the list's refusal leaves the edit part alone";
}

// The list never walks the file: whatever moves the window reads a few times rowCount records.
// The file has 999 records, far more than that bound. (A look-up goes through a tag whose key
// is the list's field, here NAME; without such a tag the engine has to scan.)
TEST_F(ListPortion, EveryStepReadsAFewWindowsOfRecordsNotTheFile)
{
    Bind(999);
    ASSERT_TRUE(Put("DataTagList", Variant("NAME")).Succeeded());
    const std::int32_t rows = RowCount();
    ASSERT_NE(recorder.lastDataFile, nullptr);
    ostrad::Table& table = recorder.lastDataFile->GetTable();
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"the master moves far", [&] { sarvel::GoToRecordNumber(observer, 500); }},
        {"the master moves to the record just below",
            [&] { sarvel::GoToRecordNumber(observer, ShownRecords().back() + 1); }},
        {"End", [&] { control->ListKeyDown(35); }},
        {"Page Up", [&] { control->ListKeyDown(33); }},
        {"Home", [&] { control->ListKeyDown(36); }},
        {"thumb to the middle", [&] { control->ListScroll(SB_THUMBPOSITION, 500); }},
        {"page down", [&] { control->ListScroll(SB_PAGEDOWN, 0); }},
        {"a look-up",
            [&] {
                Put("Text", Variant("R321"));
                control->FollowValueInList();
            }},
        {"a look-up that finds nothing",
            [&] {
                Put("Text", Variant("S"));
                control->FollowValueInList();
            }},
        {"a taller list",
            [&] {
                ::MoveWindow(control->GetSafeHwnd(), 10, 10, 160, 400, TRUE);
                control->ListResized();
            }},
    };
    for (const Step& step : steps) {
        const std::uint64_t before = table.RecordsRead();
        step.act();
        EXPECT_LE(table.RecordsRead() - before, static_cast<std::uint64_t>(6 * std::max(rows, RowCount()) + 10))
            << step.what;
    }
    EXPECT_GT(RowCount(), rows) << "the last step made the rows more";
}

} // namespace
} // namespace drosktest
