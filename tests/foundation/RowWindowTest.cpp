// The bound row window over a real data file with a production index, shown through a fake
// sink: where the rows stand after a refill around a record, what is selected, the orders with
// few or no records, a target that moved in the order since the rows were read, and a data file
// that fails.

#include "foundation/RowWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ostrad/index/CompoundIndex.h"
#include "platform/backend/Headless.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "tests/support/TempDirectory.h"

namespace {

using namespace velk;
using namespace velk::foundation;
using Records = std::vector<std::int32_t>;
using Placed = BoundRowWindow::Placed;

constexpr std::int32_t kRecords = 20;
constexpr std::int32_t kRows = 5;

// The list the window shows: each row's text is "#" and its record number.
class FakeSink final : public RowSink {
public:
    std::string CurrentRowText() override { return "#" + std::to_string(access->CurrentRecordNumber()); }
    std::int32_t ShownRowCount() override { return static_cast<std::int32_t>(rows.size()); }
    void RemoveAllRows() override { rows.clear(); }
    void InsertRow(std::int32_t row, const std::string& text) override
    {
        ASSERT_LE(row, static_cast<std::int32_t>(rows.size()));
        rows.insert(rows.begin() + row, text);
    }
    void BeginFill() override { ++fills; }
    void ShowNoEntries(NoEntries why) override
    {
        rows.assign(1, NoTagEntriesText);
        noEntries.push_back(why);
    }
    void SelectRow(std::int32_t row) override { selected = row; }

    RecordAccess* access = nullptr;
    std::vector<std::string> rows;
    std::int32_t selected = -2; // -2: never set
    std::vector<NoEntries> noEntries;
    int fills = 0;
};

class Reporter final : public ErrorReporter {
public:
    bool ReportError(std::int32_t, const std::string&) override { return false; }
};

class RowWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Record r is named so that the NAME order runs from record 20 down to record 1; KEEP
        // holds records 3, 6 and 9 (order 9, 6, 3); NEVER holds none.
        const std::vector<ostrad::FieldSpec> fields = {{"NAME", 'C', 10, 0}, {"KEEP", 'L', 0, 0}, {"NEVER", 'L', 0, 0}};
        auto created = ostrad::Table::Create(directory.path / "rows.dbf", fields);
        ASSERT_TRUE(created) << created.GetError().Text();
        table = *created;
        {
            ostrad::Cursor writer(table);
            for (std::int32_t record = 1; record <= kRecords; ++record) {
                ASSERT_TRUE(writer.Append());
                ASSERT_TRUE(writer.AssignText(0, NameAt(kRecords + 1 - record)));
                ASSERT_TRUE(writer.AssignText(1, record % 3 == 0 && record < 10 ? "T" : "F"));
                ASSERT_TRUE(writer.AssignText(2, "F"));
                ASSERT_TRUE(writer.Flush());
            }
        }
        auto index = table->EnsureIndex();
        ASSERT_TRUE(index) << index.GetError().Text();
        for (const ostrad::TagSpec& spec : {ostrad::TagSpec {"NAME", "NAME", "", false, false},
                                            ostrad::TagSpec {"KEEP", "NAME", "KEEP", false, false},
                                            ostrad::TagSpec {"NEVER", "NAME", "NEVER", false, false}}) {
            auto made = (*index)->CreateTag(spec);
            ASSERT_TRUE(made) << made.GetError().Text();
        }
        data = std::make_unique<ostrad::DataFile>(table);
        listData = data.get();
        sink.access = &access;
        UseOrder("NAME");
        window.SetShownOrder("NAME"); // as a control records the order it opened the file in
        window.Size(kRows);
    }

    static std::string NameAt(std::int32_t place) { return "N" + std::to_string(100 + place); }

    void UseOrder(const std::string& order)
    {
        tag = order;
        ASSERT_EQ(access.SelectListTag(), 1);
    }

    // The NAME order from `top` on, as many rows as the window has.
    static Records From(std::int32_t top)
    {
        Records rows;
        for (std::int32_t record = top; record >= 1 && rows.size() < static_cast<std::size_t>(kRows); --record)
            rows.push_back(record);
        return rows;
    }

    // The rows the sink shows, as record numbers; and they agree with the window's map.
    Records Shown()
    {
        Records shown;
        for (std::size_t row = 0; row < sink.rows.size(); ++row) {
            shown.push_back(std::stoi(sink.rows[row].substr(sink.rows[row].find('#') + 1)));
            EXPECT_EQ(window.Records()[row], shown.back()) << "row " << row;
        }
        for (std::size_t row = sink.rows.size(); row < window.Records().size(); ++row)
            EXPECT_EQ(window.Records()[row], -1) << "an empty row maps to no record";
        return shown;
    }

    TempDirectory directory;
    std::shared_ptr<ostrad::Table> table;
    std::unique_ptr<ostrad::DataFile> data;
    DataFileHandle listData = nullptr;
    ExprHandle listExpr = nullptr;
    bool listIsExpression = false;
    std::string expression = "NAME";
    std::string tag;
    bool portionOk = true;
    Reporter reporter;
    RecordAccess access {ListFields {listData, listExpr, listIsExpression, expression, tag, portionOk},
                         ListControlAccess, reporter};
    FakeSink sink;
    BoundRowWindow window {sink};
};

TEST_F(RowWindowTest, PlacesTheRowsAroundTheTarget)
{
    const struct Case {
        const char* what;
        std::int32_t top;      // the window's first record before; 0: a fresh window
        std::int32_t selected; // the record selected before
        std::int32_t target;
        RowTarget select;
        RowLayout layout;
        Records rows;
        std::int32_t selectedRow;
        std::int32_t selectedRecord;
    } cases[] = {
        {"a fresh window starts at the target", 0, 0, 15, RowTarget::Select, RowLayout::KeepWindow, From(15), 0, 15},
        {"the first record", 0, 0, 20, RowTarget::Select, RowLayout::KeepWindow, From(20), 0, 20},
        {"near the end the window ends at the last record", 0, 0, 2, RowTarget::Select, RowLayout::KeepWindow,
         From(5), 3, 2},
        {"the last record", 0, 0, 1, RowTarget::Select, RowLayout::KeepWindow, From(5), 4, 1},
        {"a shown target keeps the window", 15, 0, 13, RowTarget::Select, RowLayout::KeepWindow, From(15), 2, 13},
        {"a shown target at the end keeps the window", 5, 0, 3, RowTarget::Select, RowLayout::KeepWindow, From(5), 2,
         3},
        {"the record below the window moves it by one row", 15, 0, 10, RowTarget::Select, RowLayout::KeepWindow,
         From(14), 4, 10},
        {"the record above the window starts it", 15, 0, 16, RowTarget::Select, RowLayout::KeepWindow, From(16), 0,
         16},
        {"a far record starts the window", 15, 0, 8, RowTarget::Select, RowLayout::KeepWindow, From(8), 0, 8},
        {"forced, a shown target starts the window", 15, 0, 13, RowTarget::Select, RowLayout::Force, From(13), 0, 13},
        {"a scroll away leaves the selection unshown", 15, 13, 8, RowTarget::KeepSelected, RowLayout::KeepWindow,
         From(8), -1, 13},
        {"a scroll keeps the selected row shown", 15, 13, 14, RowTarget::KeepSelected, RowLayout::KeepWindow,
         From(14), 1, 13},
        {"a scroll with nothing selected selects nothing", 15, 0, 11, RowTarget::KeepSelected, RowLayout::KeepWindow,
         From(11), -1, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        window.Reset();
        window.SetShownOrder("NAME");
        window.Size(kRows);
        sink.rows.clear();
        if (test.top != 0) {
            ASSERT_EQ(window.Refill(access, test.top, "NAME", RowTarget::Select, RowLayout::Force), Placed::Around);
            ASSERT_EQ(window.Records().front(), test.top);
        }
        window.SetSelectedRecord(test.selected);
        EXPECT_EQ(window.Refill(access, test.target, "NAME", test.select, test.layout), Placed::Around);
        EXPECT_EQ(Shown(), test.rows);
        EXPECT_EQ(sink.selected, test.selectedRow);
        EXPECT_EQ(window.SelectedRecord(), test.selectedRecord);
        EXPECT_EQ(access.CurrentRecordNumber(), test.target) << "the data file is left on the target";
        EXPECT_TRUE(window.MoreRecords());
    }
}

TEST_F(RowWindowTest, WithoutACurrentRecordOrOutsideTheOrderTheOrderShowsFromItsBeginning)
{
    sink.selected = 3;
    window.SetSelectedRecord(17);
    EXPECT_EQ(window.Refill(access, 0, "NAME", RowTarget::Select), Placed::NoCurrentRecord);
    EXPECT_EQ(Shown(), From(20));
    EXPECT_EQ(sink.selected, -1);
    EXPECT_EQ(window.SelectedRecord(), 0);
    const int fills = sink.fills;
    EXPECT_EQ(window.Refill(access, 0, "NAME", RowTarget::Select), Placed::NoCurrentRecord);
    EXPECT_EQ(sink.fills, fills) << "rows that show the order stay";

    // Another order: the rows are laid out anew, the three records and two empty rows.
    UseOrder("KEEP");
    EXPECT_EQ(window.Refill(access, 4, "KEEP", RowTarget::Select), Placed::OutsideOrder);
    EXPECT_EQ(Shown(), (Records {9, 6, 3}));
    EXPECT_EQ(sink.selected, -1);
    EXPECT_FALSE(window.MoreRecords());
    EXPECT_EQ(access.CurrentRecordNumber(), 4);
    EXPECT_EQ(window.Refill(access, 6, "KEEP", RowTarget::Select), Placed::Around);
    EXPECT_EQ(Shown(), (Records {9, 6, 3}));
    EXPECT_EQ(sink.selected, 1);
    EXPECT_EQ(window.SelectedRecord(), 6);
    EXPECT_FALSE(window.MoreRecords());

    // An order without records: its one row says so, and why, and maps to no record.
    UseOrder("NEVER");
    EXPECT_EQ(window.Refill(access, 0, "NEVER", RowTarget::Select), Placed::NoCurrentRecord);
    EXPECT_EQ(window.Records(), Records(kRows, -1)) << "the rows of the old order are forgotten";
    EXPECT_EQ(window.Refill(access, 5, "NEVER", RowTarget::Select), Placed::OutsideOrder);
    EXPECT_EQ(sink.rows, (std::vector<std::string> {NoTagEntriesText}));
    EXPECT_EQ(sink.noEntries, (std::vector<NoEntries> {NoEntries::NoCurrentRecord, NoEntries::OutsideOrder}));
    EXPECT_EQ(sink.selected, -1);
}

// The rows are read afresh at each refill: a target whose key was written since the last fill
// is found where it stands now, not where the old rows had it.
TEST_F(RowWindowTest, ATargetThatMovedInTheOrderIsLaidOutAgainWhereItStandsNow)
{
    ASSERT_EQ(window.Refill(access, 15, "NAME", RowTarget::Select), Placed::Around);
    ASSERT_EQ(Shown(), From(15));
    {
        ostrad::Cursor writer(table);
        ASSERT_TRUE(writer.GoTo(13));
        ASSERT_TRUE(writer.AssignText(0, NameAt(kRecords + 1 - 4) + "A")); // between records 4 and 3
        ASSERT_TRUE(writer.Flush());
    }
    EXPECT_EQ(window.Refill(access, 13, "NAME", RowTarget::Select), Placed::Around);
    const Records rows = Shown();
    const auto row = window.RowOf(13);
    ASSERT_GE(row, 0) << "the moved target is shown";
    EXPECT_EQ(sink.selected, row);
    EXPECT_EQ(window.SelectedRecord(), 13);
    EXPECT_EQ(rows, (Records {4, 13, 3, 2, 1})) << "placed as a fresh window places a record near the end";
}

TEST_F(RowWindowTest, DeletedRecordsAreMarkedAndTheThumbFollowsTheWindow)
{
    {
        ostrad::Cursor writer(table);
        ASSERT_TRUE(writer.GoTo(19));
        ASSERT_TRUE(writer.SetDeleted(true));
        ASSERT_TRUE(writer.Flush());
    }
    ASSERT_EQ(window.Refill(access, 20, "NAME", RowTarget::Select), Placed::Around);
    EXPECT_EQ(sink.rows[0], "#20");
    EXPECT_EQ(sink.rows[1], std::string(DeletedRowMark) + "#19");
    EXPECT_EQ(window.PlaceScrollThumb(access, false), 0);
    ASSERT_EQ(window.Refill(access, 1, "NAME", RowTarget::Select), Placed::Around);
    EXPECT_EQ(window.PlaceScrollThumb(access, false), ScrollRange);
    EXPECT_EQ(window.ScrollPosition(), ScrollRange);
}

// The bar shows while records lie outside the rows and goes when they all fit; a hidden bar never
// shows for a moment on the way (its range set first would show it), so a window that measures
// its rows again on each resize, and shows its bar again from there, is not resized in a loop.
LRESULT CountSizes(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (auto* sizes = reinterpret_cast<int*>(::GetWindowLongPtr(window, GWLP_USERDATA)); sizes && message == WM_SIZE)
        ++*sizes;
    return ::DefWindowProc(window, message, wParam, lParam);
}

TEST_F(RowWindowTest, TheBarShowsOnlyWhileRecordsLieOutsideTheRows)
{
    backend::HeadlessBackend screen;
    static const bool registered = [] {
        WNDCLASS windowClass {};
        windowClass.lpfnWndProc = CountSizes;
        windowClass.lpszClassName = "VelkRowWindowTestList";
        return ::RegisterClass(&windowClass) != 0;
    }();
    ASSERT_TRUE(registered);
    HWND list = ::CreateWindowEx(0, "VelkRowWindowTestList", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    int sizes = 0;
    ::SetWindowLongPtr(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&sizes));
    auto barShown = [&] { return (::GetWindowLong(list, GWL_STYLE) & WS_VSCROLL) != 0; };

    UseOrder("KEEP"); // three records in five rows
    ASSERT_EQ(window.Refill(access, 6, "KEEP", RowTarget::Select), Placed::Around);
    ASSERT_FALSE(window.MoreRecords());
    window.ShowScrollBar(list, access, false);
    EXPECT_FALSE(barShown());
    EXPECT_EQ(sizes, 0) << "a bar that stays hidden resizes nothing";
    EXPECT_EQ(access.CurrentRecordNumber(), 6);

    UseOrder("NAME");
    ASSERT_EQ(window.Refill(access, 1, "NAME", RowTarget::Select), Placed::Around);
    ASSERT_TRUE(window.MoreRecords());
    window.ShowScrollBar(list, access, false);
    EXPECT_TRUE(barShown());
    EXPECT_EQ(sizes, 1);
    int minimum = -1;
    int maximum = -1;
    ::GetScrollRange(list, SB_VERT, &minimum, &maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, ScrollRange);
    EXPECT_EQ(::GetScrollPos(list, SB_VERT), ScrollRange) << "the last record shows";
    EXPECT_EQ(access.CurrentRecordNumber(), 1) << "the data file stays on its record";
    window.ShowScrollBar(list, access, false);
    EXPECT_EQ(sizes, 1) << "a bar shown again resizes nothing";

    UseOrder("KEEP");
    ASSERT_EQ(window.Refill(access, 6, "KEEP", RowTarget::Select), Placed::Around);
    window.ShowScrollBar(list, access, false);
    EXPECT_FALSE(barShown());
    EXPECT_EQ(sizes, 2) << "hidden once, in one step";
    ::DestroyWindow(list);
    screen.Pump();
}

// A data file that fails (here: gone) fills no row: every walk ends at the first code that is
// not a move, so nothing is read from a position the engine did not reach.
TEST_F(RowWindowTest, AFailingDataFileFillsNoRows)
{
    listData = nullptr;
    for (std::int32_t target : {0, 7}) {
        SCOPED_TRACE(target);
        sink.rows.clear();
        window.Refill(access, target, "NAME", RowTarget::Select);
        EXPECT_TRUE(sink.rows.empty());
        EXPECT_EQ(sink.fills, 0);
        EXPECT_TRUE(sink.noEntries.empty()) << "a failure is not an empty order";
        EXPECT_EQ(sink.selected, -1);
        EXPECT_EQ(window.SelectedRecord(), 0);
    }
    // The file back: the window works again.
    listData = data.get();
    EXPECT_EQ(window.Refill(access, 7, "NAME", RowTarget::Select), Placed::Around);
    EXPECT_EQ(Shown(), From(7));
}

TEST_F(RowWindowTest, AScrollMovesFromTheFirstRowAndNotFromAnEmptyOne)
{
    EXPECT_EQ(window.MoveForScroll(access, SB_LINEDOWN, 0), std::nullopt) << "no record in the first row";
    ASSERT_EQ(window.Refill(access, 15, "NAME", RowTarget::Select), Placed::Around);
    const struct {
        int request;
        std::optional<int> code;
        std::int32_t reached;
    } cases[] = {
        {SB_LINEDOWN, DATA_OK, 14},
        {SB_LINEUP, DATA_OK, 16},
        {SB_PAGEDOWN, DATA_OK, 15 - (kRows - 1)},
        {SB_PAGEUP, DATA_OK, 15 + (kRows - 1)},
        {SB_BOTTOM, DATA_OK, 1},
        {SB_ENDSCROLL, std::nullopt, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.request);
        EXPECT_EQ(window.MoveForScroll(access, test.request, 0), test.code);
        if (test.code) {
            EXPECT_EQ(access.CurrentRecordNumber(), test.reached);
        }
    }
}

TEST_F(RowWindowTest, WithoutRowsNothingIsShownAndSizingKeepsOrEmptiesTheRows)
{
    window.Size(0);
    EXPECT_FALSE(window.HasRows());
    EXPECT_EQ(window.Refill(access, 7, "NAME", RowTarget::Select), Placed::NoRows);
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_EQ(sink.selected, -2);

    window.Size(kRows);
    ASSERT_EQ(window.Refill(access, 12, "NAME", RowTarget::Select), Placed::Around);
    window.Size(kRows);
    EXPECT_EQ(window.Records(), From(12)) << "the same count keeps the rows";
    window.Size(kRows + 1);
    EXPECT_EQ(window.Records(), Records(kRows + 1, -1));
    window.Size(-3);
    EXPECT_FALSE(window.HasRows());
}

} // namespace
