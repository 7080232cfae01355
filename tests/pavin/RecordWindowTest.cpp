// The record window of record mode against a real master and data file: where a record lands
// in the window, the scroll requests, the keys, resizing, and the binding's errors.

#include "ListFixture.h"

#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/VirtualKeys.h"

namespace pavintest {
namespace {

using RecordWindow = ListFixture;

// Sends the list what a scroll bar would send: the request in the low word and the position in the
// high word. The position counts only for the thumb requests. SendMessage returns after the list
// has handled it, so the rows can be checked at once.
void Scroll(CPavinCtrl& list, WORD request, int position = 0)
{
    ::SendMessage(list.GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(request, static_cast<WORD>(position)), 0);
}

// Calls the key handler directly with a repeat count of one, so the list needs no focus and no
// message loop.
void Key(CPavinCtrl& list, UINT key) { list.OnKeyDown(key, 1, 0); }

TEST_F(RecordWindow, FewerRecordsThanRowsLeaveEmptyRowsAndNoScrollBar)
{
    RecordList(3);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(RowsThatFit(), 10);
    // Rows gives the record number shown in each row that fits and -1 for an empty row, while
    // WindowRows counts only the filled ones.
    std::vector<std::int32_t> expected = {1, 2, 3, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(WindowRows(), 3);
    EXPECT_EQ(RowText(0), "R001");
    EXPECT_FALSE(ScrollBarShown());
    EXPECT_EQ(SelectedRow(), 0);
    // In record mode ListIndex is a record number counted from 1, while SelectedRow is a window
    // row counted from 0. ListCount gives no number of records, just -1.
    EXPECT_EQ(Get("ListIndex").result.GetI4(), 1);
    EXPECT_EQ(Get("ListCount").result.GetI4(), -1);
}

TEST_F(RecordWindow, ExactlyAWindowOfRecordsNeedsNoScrollBar)
{
    // The boundary case: ten records fill ten rows exactly, and the bar must not appear until
    // there is one more.
    RecordList(10);
    EXPECT_EQ(Rows(), Range(1, 10));
    EXPECT_FALSE(ScrollBarShown());
}

TEST_F(RecordWindow, TheWindowFollowsTheDataSource)
{
    RecordList(100);
    EXPECT_EQ(Rows(), Range(1, 10));
    EXPECT_TRUE(ScrollBarShown());
    EXPECT_EQ(::GetScrollPos(control->GetSafeHwnd(), SB_VERT), 0);

    MoveTo(2); // visible: the window stays
    EXPECT_EQ(Rows(), Range(1, 10));
    EXPECT_EQ(SelectedRow(), 1);

    MoveTo(11); // just below: one row down, selected on the last row
    EXPECT_EQ(Rows(), Range(2, 11));
    EXPECT_EQ(SelectedRow(), 9);

    MoveTo(50); // far below: it becomes the first row
    EXPECT_EQ(Rows(), Range(50, 59));
    EXPECT_EQ(SelectedRow(), 0);
    // The bar runs from 0 to 1000 whatever the number of records. Record 50 of 100 should stand
    // near 500, and the wide limits allow for an approximate position.
    int middle = ::GetScrollPos(control->GetSafeHwnd(), SB_VERT);
    EXPECT_GT(middle, 400);
    EXPECT_LT(middle, 600);

    // From record 96 only five rows could be filled, 96 to 100. The window steps back to 91 to
    // stay full, which puts record 96 on row 5.
    MoveTo(96); // too few follow: the window ends at the last record
    EXPECT_EQ(Rows(), Range(91, 100));
    EXPECT_EQ(SelectedRow(), 5);
    EXPECT_EQ(::GetScrollPos(control->GetSafeHwnd(), SB_VERT), 1000);

    MoveTo(20); // above: it becomes the first row
    EXPECT_EQ(Rows(), Range(20, 29));
    EXPECT_EQ(SelectedRow(), 0);
}

TEST_F(RecordWindow, TheStepBackThatReachesTheBeginningOnItsLastStep)
{
    // Nine records in ten rows: record 5 is fifth in CODE order (9, 8, 7, 6, 5, ...); four
    // records follow it, so five steps back are needed and the fifth meets the beginning.
    RecordList(9);
    // The list is moved to a middle record while still in natural order, so the new tag has to
    // build the window with records on both sides of the current one.
    MoveTo(5);
    ASSERT_TRUE(Put("DataTag", Variant("CODE")).Succeeded());
    std::vector<std::int32_t> expected = {9, 8, 7, 6, 5, 4, 3, 2, 1, -1};
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(SelectedRow(), 4);
    EXPECT_EQ(RowText(4), "R005");
}

TEST_F(RecordWindow, PageKeysAndEndMoveTheDataSourceNotTheWindow)
{
    RecordList(100);
    // The page key goes to the last visible record, 10, which needs no scrolling. Page up then
    // goes to the first visible one.
    Key(*control, VK_NEXT);
    EXPECT_EQ(Current(), 10);
    EXPECT_EQ(SelectedRow(), 9);
    Key(*control, VK_PRIOR);
    EXPECT_EQ(Current(), 1);
    Key(*control, VK_END);
    EXPECT_EQ(Current(), 100);
    EXPECT_EQ(Rows(), Range(91, 100));
    Key(*control, VK_DOWN); // past the end: nothing moves
    EXPECT_EQ(Current(), 100);
    Key(*control, VK_UP);
    EXPECT_EQ(Current(), 99);
    Key(*control, VK_HOME);
    EXPECT_EQ(Current(), 1);
    // No choice events for key moves; the navigation keys fire KeyDown.
    EXPECT_EQ(std::count(fired.begin(), fired.end(), pavin::eventidSelChange), 0);
    // Six keys were pressed, and the VK_DOWN that moved nothing at the end is counted too.
    EXPECT_EQ(std::count(fired.begin(), fired.end(), com::DISPID_KEYDOWN), 6);
}

TEST_F(RecordWindow, ScrollRequestsMoveOnlyTheWindow)
{
    RecordList(100);
    Scroll(*control, SB_LINEDOWN);
    EXPECT_EQ(Rows(), Range(2, 11));
    EXPECT_EQ(SelectedRow(), -1); // record 1 is out of sight
    EXPECT_EQ(Current(), 1);
    // A page is one row less than the window: from 2 to 11 it moves on by nine, so the old last
    // row becomes the new first one. Page up goes back by the same nine, from 10 to 1.
    Scroll(*control, SB_PAGEDOWN);
    EXPECT_EQ(Rows(), Range(11, 20));
    Scroll(*control, SB_LINEUP);
    EXPECT_EQ(Rows(), Range(10, 19));
    Scroll(*control, SB_PAGEUP);
    EXPECT_EQ(Rows(), Range(1, 10));
    EXPECT_EQ(SelectedRow(), 0); // record 1 is back in sight and still the selected one
    Scroll(*control, SB_BOTTOM);
    EXPECT_EQ(Rows(), Range(91, 100));
    Scroll(*control, SB_TOP);
    EXPECT_EQ(Rows(), Range(1, 10));

    // 500 is half of the bar's 1000, so the window should start near record 50. The data source
    // stays on record 1 throughout.
    Scroll(*control, SB_THUMBPOSITION, 500);
    ASSERT_GE(Rows().front(), 45);
    EXPECT_LE(Rows().front(), 55);
    EXPECT_EQ(Current(), 1);
    int position = ::GetScrollPos(control->GetSafeHwnd(), SB_VERT);
    EXPECT_GT(position, 400);
    EXPECT_LT(position, 600);
}

TEST_F(RecordWindow, TheWheelScrollsThreeRecordsANotchAndTheThumbScrollsWhileDragged)
{
    RecordList(1000);
    HWND list = control->GetSafeHwnd();
    RECT bounds {};
    ::GetWindowRect(list, &bounds);
    // The wheel and the mouse work in screen coordinates, so the points are taken from the
    // window's rectangle on the screen.
    const POINT inside {bounds.left + 20, bounds.top + 20};
    // A negative turn goes towards the end. Two notches of three records each move the first row
    // from 1 to 7, and one notch back gives 4.
    screen.Wheel(-2 * WHEEL_DELTA, inside);
    EXPECT_EQ(Rows(), Range(7, 16)) << "two notches down";
    EXPECT_EQ(Current(), 1) << "the wheel moves only the window";
    screen.Wheel(WHEEL_DELTA, inside);
    EXPECT_EQ(Rows(), Range(4, 13));
    // Five notches would go back fifteen records from record 4, so the window has to stop at the
    // beginning.
    screen.Wheel(5 * WHEEL_DELTA, inside);
    EXPECT_EQ(Rows(), Range(1, 10)) << "it stops at the first record";

    // The thumb, pressed and dragged halfway down the bar: the rows follow before the release.
    const int arrow = ::GetSystemMetrics(SM_CYVSCROLL);
    const int barX = bounds.right - 3 - ::GetSystemMetrics(SM_CXVSCROLL) / 2;
    // With the window at the first record the thumb lies directly under the upper arrow button; a
    // few pixels further down is a point on the thumb itself.
    const POINT thumb {barX, bounds.top + 2 + arrow + 3};
    screen.MoveMouse(thumb);
    screen.PressButton(win::MouseButton::Left, thumb);
    const POINT middle {barX, (bounds.top + bounds.bottom) / 2};
    // Halfway down the bar of 1000 records means a first row near 500. The limits are wide because
    // the exact record depends on the pixel sizes of the bar and the thumb.
    screen.MoveMouse(middle);
    const std::int32_t dragged = Rows().front();
    EXPECT_GT(dragged, 350);
    EXPECT_LT(dragged, 650);
    screen.MoveMouse(POINT {barX, bounds.bottom - arrow - 6});
    EXPECT_GT(Rows().front(), dragged) << "further down the bar, further through the records";
    // Letting go must keep the window where the drag left it and must not fall back to where the
    // thumb was pressed.
    screen.ReleaseButton(win::MouseButton::Left, POINT {barX, bounds.bottom - arrow - 6});
    EXPECT_GT(Rows().front(), dragged);
    EXPECT_EQ(Current(), 1);
}

TEST_F(RecordWindow, AClickOnTheThumbThatDoesNotMoveItLeavesTheWindow)
{
    RecordList(1000);
    HWND list = control->GetSafeHwnd();
    // The beginning, the middle and the very last window are tried in turn. Pages move by nine
    // records, so the second stop is record 307, the first of 1, 10, 19 and so on that reaches
    // 301, and the third is 991 exactly.
    for (std::int32_t start : {1, 301, 991}) {
        for (int page = 0; page < 100 && Rows().front() < start; ++page)
            Scroll(*control, SB_PAGEDOWN);
        // Many records share one position of the bar, so working the first row out from the
        // position again could land on a neighbouring record. An unchanged position must therefore
        // leave the rows alone.
        const std::vector<std::int32_t> before = Rows();
        const int position = ::GetScrollPos(list, SB_VERT);
        // A press and release on the thumb: the bar reports the position it already has.
        Scroll(*control, SB_THUMBPOSITION, position);
        Scroll(*control, SB_ENDSCROLL);
        EXPECT_EQ(Rows(), before) << "from record " << before.front();
        EXPECT_EQ(::GetScrollPos(list, SB_VERT), position);
    }
    // Moved by a pixel's worth, the thumb does move the window.
    Scroll(*control, SB_TOP);
    Scroll(*control, SB_THUMBPOSITION, 500);
    EXPECT_GT(Rows().front(), 400);
    EXPECT_EQ(Current(), 1);
}

TEST_F(RecordWindow, TopIndexStartsTheWindowAtARecord)
{
    RecordList(100);
    // TopIndex takes a record number and moves only the window. Record 1 stays the selected one,
    // out of sight, so no row is selected while ListIndex is still 1.
    ASSERT_TRUE(Put("TopIndex", Variant(std::int32_t {50})).Succeeded());
    EXPECT_EQ(Rows(), Range(50, 59));
    EXPECT_EQ(SelectedRow(), -1);
    EXPECT_EQ(Get("TopIndex").result.GetI4(), 50);
    EXPECT_EQ(Get("ListIndex").result.GetI4(), 1); // the selected record is unchanged

    ASSERT_TRUE(Put("TopIndex", Variant(std::int32_t {1})).Succeeded());
    // Record 11 lies just below a window of 1 to 10, so the window moves by a single row and 11
    // ends up last, not first. TopIndex follows the same rule here as a move of the data source.
    ASSERT_TRUE(Put("TopIndex", Variant(std::int32_t {11})).Succeeded());
    EXPECT_EQ(Rows(), Range(2, 11));
    // A record that does not exist is no error for the caller; the window just stays.
    ASSERT_TRUE(Put("TopIndex", Variant(std::int32_t {101})).Succeeded()); // no such record
    EXPECT_EQ(Rows(), Range(2, 11));
}

TEST_F(RecordWindow, DoublingTheHeightDoublesTheRows)
{
    RecordList(100);
    MoveTo(30);
    ASSERT_EQ(Rows(), Range(30, 39));
    // The first record holds its place when the window grows, and the new rows are filled below it
    // with 40 to 49.
    Resize(20);
    EXPECT_EQ(RowsThatFit(), 20);
    EXPECT_EQ(Rows(), Range(30, 49));
}

TEST_F(RecordWindow, ATagOrdersTheRowsAndAnEmptyOrderShowsNoEntries)
{
    // A list over 30 records with ten rows and the CODE tag. CODE falls as the record number
    // rises, so the order runs from 30 down to 1.
    RecordList(30, 10, "CODE");
    // Record 1 is the last in CODE order: the window ends there.
    std::vector<std::int32_t> backwards;
    for (std::int32_t r = 10; r >= 1; --r)
        backwards.push_back(r);
    EXPECT_EQ(Rows(), backwards);
    EXPECT_EQ(SelectedRow(), 9);

    // An unknown tag is reported through the error event and not by the put, which succeeds. The
    // former tag comes back and the list stays enabled, unlike the failures of a source or an
    // expression.
    ASSERT_TRUE(Put("DataTag", Variant("NOSUCH")).Succeeded());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -140);
    EXPECT_EQ(Get("DataTag").result.GetString(), "CODE");
    EXPECT_TRUE(control->GetEnabled());
}

TEST_F(RecordWindow, AChoiceMovesTheDataSourceAndFiresSelChangeThenReposition)
{
    RecordList(100);
    MoveTo(5);
    // Drops what the move to record 5 fired, so that the comparison sees the events of the choice
    // alone.
    fired.clear();
    ASSERT_TRUE(Put("ListIndex", Variant(std::int32_t {8})).Succeeded());
    EXPECT_EQ(Current(), 8);
    EXPECT_EQ(SelectedRow(), 7);
    std::vector<com::DISPID> events = {pavin::eventidSelChange, pavin::eventidReposition};
    EXPECT_EQ(fired, events);
    ASSERT_EQ(repositions.size(), 1u);
    // The event carries the new record first and the one left behind second.
    EXPECT_EQ(repositions[0], std::make_pair(8, 5));

    // Record 42 is outside the window and has to be read from the data, yet the data source must
    // still be on record 8 afterwards. A number past the last record gives an empty text.
    EXPECT_EQ(GetIndexed("List", Variant(std::int32_t {42})).result.GetString(), "R042");
    EXPECT_EQ(Current(), 8);
    EXPECT_EQ(GetIndexed("List", Variant(std::int32_t {101})).result.GetString(), "");

    // -1 takes the selection away, and ListIndex then reads as -1 too.
    ASSERT_TRUE(Put("ListIndex", Variant(std::int32_t {-1})).Succeeded());
    EXPECT_EQ(Get("ListIndex").result.GetI4(), -1);
    EXPECT_EQ(SelectedRow(), -1);
}

// The master's refusal is all the first half needs: a master that answers itself, without a
// form or a file.
TEST_F(RecordWindow, AnUnknownDataSourceOrExpressionReportsAndDisables)
{
    testsupport::RecordingMaster answering;
    Create(true, {{"DataSource", Variant("Nobody")}, {"DataExpr", Variant("NAME")},
                  {"DataAction", Variant(std::int16_t {1})}});
    // The recording master is handed over before the activation, because that is when the list
    // asks for its link.
    control->UseMaster(answering);
    Activate();
    // A single call is expected: after the refused link the list must not go on to ask for data or
    // to release anything.
    EXPECT_EQ(answering.calls, (std::vector<std::string> {"LinkControl Nobody 5 0"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -120);
    EXPECT_EQ(errors[0].description, "VelkList1: Unable to link to DataSource:Nobody");
    EXPECT_FALSE(control->GetEnabled());
    // The list cannot be enabled by hand while its source is not linked; the request is ignored.
    control->SetEnabled(true);
    EXPECT_FALSE(control->GetEnabled());
    EXPECT_EQ(WindowRows(), 0);

    // The first list goes before the second half starts, and its error is cleared so that the next
    // count covers the new list alone.
    control->InPlaceDeactivate();
    control = nullptr;
    errors.clear();
    UseMaster(5);
    // This time the source exists and the expression is unfinished, so the link succeeds and the
    // error is -130, not -120.
    Create(true, {{"DataSource", Variant("People")}, {"DataExpr", Variant("NAME +")},
                  {"DataAction", Variant(std::int16_t {1})}});
    Activate();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -130);
    EXPECT_FALSE(control->GetEnabled());
}

TEST_F(RecordWindow, ExpressionsShowRawTextAndLogicalsShowTOrF)
{
    RecordList(3);
    // Putting a new expression on a running list reads the rows again. TRIM removes the padding of
    // NAME, so the dash follows the name directly.
    ASSERT_TRUE(Put("DataExpr", Variant("TRIM(NAME) + '-' + CODE")).Succeeded());
    EXPECT_EQ(RowText(0), "R001-0999");
    // The expression holds for record 2 alone, which gives F in the first row and T in the second.
    ASSERT_TRUE(Put("DataExpr", Variant("RECNO() = 2")).Succeeded());
    EXPECT_EQ(RowText(0), "F");
    EXPECT_EQ(RowText(1), "T");
}

TEST_F(RecordWindow, ValueModeWritesTheStoredOrTheDisplayFormByFormatStripping)
{
    struct Case {
        std::int16_t stripping;
        const char* written;
    };
    // With stripping 3 or 1 the plain digits are written; with 0 the text goes out as the mask
    // shows it.
    const Case cases[] = {{3, "5551234567"}, {1, "5551234567"}, {0, "(555) 123-4567"}};
    for (const Case& entry : cases) {
        // The handle belongs to the master of the previous round and is forgotten, since each
        // round builds a new master and new files.
        masterLink = sarvel::LinkHandle::None;
        UseMaster(3);
        Create(true, {{"DataSource", Variant("People")},
                      {"DataExpr", Variant("PHONE")},
                      {"DataAction", Variant(std::int16_t {2})},
                      {"FormatType", Variant(std::int16_t {2})},
                      {"Mask", Variant("(999) 999-9999")},
                      {"FormatStripping", Variant(std::int16_t {3})},
                      {"ListItems", Variant("5551234567\r\n5559876543")}});
        Activate();
        ASSERT_EQ(WindowRows(), 2) << entry.stripping;
        EXPECT_EQ(RowText(0), "(555) 123-4567");
        // The list is always created with 3, so the items enter it alike in each round. The value
        // under test is set afterwards and affects only what the choice writes.
        ASSERT_TRUE(Put("FormatStripping", Variant(entry.stripping)).Succeeded());
        // In value mode ListIndex counts items from 0, and choosing one writes it to the bound
        // field of the current record.
        ASSERT_TRUE(Put("ListIndex", Variant(std::int32_t {0})).Succeeded());
        std::string value;
        ASSERT_EQ(sarvel::ReadFieldText(MasterLink(), 3, value), 0);
        // PHONE holds ten characters, so the expected text is cut to that: "(555) 123-4567"
        // arrives as "(555) 123-", while the ten digits fit whole.
        EXPECT_EQ(value, std::string(entry.written).substr(0, 10)) << entry.stripping;
        // Moving the data source clears the selection and keeps the items.
        MoveTo(2);
        EXPECT_EQ(SelectedRow(), -1);
        EXPECT_EQ(Get("ListCount").result.GetI4(), 2);
        control->InPlaceDeactivate();
        control = nullptr;
        // The master works on the data files, so it goes first; the files are then removed so that
        // the next round can make its own.
        master.reset();
        std::filesystem::remove_all(directory.path / "people.dbf");
        std::filesystem::remove_all(directory.path / "people.cdx");
    }
}

TEST_F(RecordWindow, AValueModeListKeepsItsItemsWhenDataExprOrDataTagChange)
{
    UseMaster(5);
    Create(true, {{"DataSource", Variant("People")}, {"DataExpr", Variant("NAME")},
                  {"DataAction", Variant(std::int16_t {2})}, {"ListItems", Variant("one\r\ntwo")},
                  {"FormatStripping", Variant(std::int16_t {0})}});
    Activate();
    ASSERT_EQ(WindowRows(), 2);
    // A record list would fill its rows again after these puts. Here the rows are the list's own
    // items and have to stay.
    ASSERT_TRUE(Put("DataExpr", Variant("CODE")).Succeeded());
    ASSERT_TRUE(Put("DataTag", Variant("CODE")).Succeeded());
    EXPECT_EQ(WindowRows(), 2);
    EXPECT_EQ(RowText(1), "two");
    ASSERT_TRUE(Put("ListIndex", Variant(std::int32_t {1})).Succeeded());
    std::string value;
    // The choice goes to the new expression's field, CODE, which is field 2. It is four characters
    // wide, so "two" comes back with one space added.
    ASSERT_EQ(sarvel::ReadFieldText(MasterLink(), 2, value), 0);
    EXPECT_EQ(value, "two ");
}

TEST_F(RecordWindow, DragAutoScrollChoosesOneRecordPastTheWindowPerTick)
{
    RecordList(100);
    RECT bounds {};
    ::GetWindowRect(control->GetSafeHwnd(), &bounds);
    ::SetCursorPos(bounds.left + 5, bounds.bottom + 20);
    // The cursor is below the window, as in a drag past the lower edge. The step itself only
    // starts a timer, so the current record does not change yet.
    control->DragAutoScrollStep();
    EXPECT_EQ(Current(), 1) << "the step waits for its timer";
    screen.AdvanceTime(200);
    screen.Pump();
    // The window showed 1 to 10, so the tick chooses record 11, and the window follows by one row
    // to keep it visible.
    EXPECT_EQ(Current(), 11);
    screen.AdvanceTime(200);
    screen.Pump();
    EXPECT_EQ(Current(), 11) << "one step a tick, and no timer left";
    EXPECT_EQ(Rows(), Range(2, 11));
    // The list window's own capture tick steps the same way, at once.
    ::SendMessage(control->GetSafeHwnd(), WM_SYSTIMER, 1, 0);
    EXPECT_EQ(Current(), 12);
}

TEST_F(RecordWindow, ANewDataSourceAtRunTimeRelinksAndShowsNothingUntilDataExprIsSet)
{
    RecordList(30);
    ASSERT_EQ(recorder.live.size(), 1u);
    // The recorder keeps the open links by handle. Remembering this one shows later that the list
    // got a new link and did not keep the old.
    const sarvel::LinkHandle first = recorder.live.begin()->first;
    // Even the same name counts as a new source: the old link is given up, another is made, and
    // DataExpr and DataTag are emptied.
    ASSERT_TRUE(Put("DataSource", Variant("People")).Succeeded());
    ASSERT_EQ(recorder.live.size(), 1u);
    EXPECT_NE(recorder.live.begin()->first, first);
    EXPECT_EQ(recorder.Count("UnlinkControl"), 1);
    EXPECT_EQ(Get("DataExpr").result.GetString(), "");
    EXPECT_EQ(Get("DataTag").result.GetString(), "");
    // Without an expression there is nothing to show, so the move leaves ListIndex at -1. The
    // source's position still counts: once DataExpr is set, the window starts at record 20.
    MoveTo(20);
    EXPECT_EQ(Get("ListIndex").result.GetI4(), -1);
    ASSERT_TRUE(Put("DataExpr", Variant("NAME")).Succeeded());
    EXPECT_EQ(Rows(), Range(20, 29));
    EXPECT_EQ(RowText(0), "R020");

    // A field change of the current record is no reason to move the window.
    std::int32_t data[2] = {1, 0};
    // The notification is called directly, the way the master would call it, with the control as
    // its first argument. A null control must be accepted and answered with 0.
    CPavinCtrl::NotificationRoutine(control.Get(), sarvel::MN_FIELDCHANGED, data);
    EXPECT_EQ(Rows(), Range(20, 29));
    EXPECT_EQ(CPavinCtrl::NotificationRoutine(nullptr, sarvel::MN_RECORDMOVED, data), 0);
}

TEST_F(RecordWindow, ClosingAndReopeningTheDataSourceAttachesAfresh)
{
    RecordList(20);
    // Clearing forgets the recorded calls but not the open links, so the later check that one link
    // is still live remains valid.
    recorder.Clear();
    master->Sources().front()->Close();
    EXPECT_EQ(recorder.Count("ReleaseDataFile"), 1) << "the data file goes with the closed source";
    EXPECT_EQ(WindowRows(), 0);
    EXPECT_EQ(recorder.live.size(), 1u) << "the link stays";
    // Reopening fetches the data file again over the link that stayed. Record 15 then has only
    // five records after it, so the window ends at 20.
    ASSERT_TRUE(master->Sources().front()->Open());
    EXPECT_EQ(recorder.Count("GetDataFile"), 1);
    EXPECT_NE(recorder.lastDataFile, nullptr);
    MoveTo(15);
    EXPECT_EQ(Rows(), Range(11, 20));

    recorder.Clear();
    master.reset(); // 503: the link is forgotten without calling back
    EXPECT_EQ(recorder.Count("UnlinkControl"), 0);
    EXPECT_EQ(recorder.Count("ReleaseDataFile"), 1) << "the data file goes back as the link drops";
    recorder.Clear();
    // Painting and moving would both reach for the data. Whatever the list still calls after the
    // master is gone must carry no link, because the old handle is worthless by then.
    Paint();
    MoveTo(1);
    for (std::size_t i = 0; i < recorder.calls.size(); ++i)
        EXPECT_EQ(recorder.callLinks[i], sarvel::LinkHandle::None) << recorder.calls[i] << ": 503 forgot the link";
}

} // namespace
} // namespace pavintest
