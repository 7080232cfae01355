// The form designer's handles, grid, new control names, and saving a form safely.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

#include "host/Designer.h"
#include "host/FormFile.h"

namespace velk::host {
namespace {

using Handle = Designer::Handle;

// Checks the designer's geometry and naming through calls that need no open window, then the
// saving of a form through real files. Dragged turns a handle and two mouse points into a new
// rectangle, HandleAt and HandleRects place the handles around a control, and NameFor picks a free
// name. The FormSave fixture gives each saving test a new folder holding a known form file, so a
// test can tell whether SaveFormFile replaced it or left it alone. Text makes rectangles
// comparable and readable in failure messages.
std::string Text(const RECT& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

TEST(Designer, DragMovesTheEdgesOfItsHandleSnappedToTheGrid)
{
    // The start lies off the grid of 4, so an edge that was wrongly snapped shows up as a changed
    // 10, 50 or 30.
    const RECT start{10, 10, 50, 30};
    struct Case {
        const char* what;
        Handle handle;
        POINT to; // from 100,100
        const char* expected;
    };
    // A move snaps the top left corner and keeps the size: 9 right and 1 down take 10,10 to 19,11,
    // which snaps to 20,12, and the 40 by 20 size gives 60,32. An axis without movement is not
    // snapped. A handle moves its own edges only, and one dragged past the opposite edge stops 4
    // from it, even off the grid: the right edge stops at 10 + 4 = 14.
    const Case cases[] = {
        {"no movement changes nothing, even off the grid", Handle::None, {100, 100}, "10,10,50,30"},
        {"a move snaps the corner", Handle::None, {109, 101}, "20,12,60,32"},
        {"a sideways move keeps the row", Handle::None, {105, 100}, "16,10,56,30"},
        {"a move to negative coordinates snaps downward", Handle::None, {81, 85}, "-8,-4,32,16"},
        {"halves go up", Handle::None, {100, 104}, "10,16,50,36"},
        {"top left", Handle::TopLeft, {103, 97}, "12,8,50,30"},
        {"top", Handle::Top, {103, 97}, "10,8,50,30"},
        {"top right", Handle::TopRight, {103, 97}, "10,8,52,30"},
        {"right", Handle::Right, {103, 97}, "10,10,52,30"},
        {"bottom right", Handle::BottomRight, {103, 97}, "10,10,52,28"},
        {"bottom", Handle::Bottom, {103, 97}, "10,10,50,28"},
        {"bottom left", Handle::BottomLeft, {103, 97}, "12,10,50,28"},
        {"left", Handle::Left, {103, 97}, "12,10,50,30"},
        {"the right edge stops short of the left", Handle::Right, {0, 100}, "10,10,14,30"},
        {"the left edge stops short of the right", Handle::Left, {200, 100}, "46,10,50,30"},
        {"the top stops short of the bottom", Handle::Top, {100, 200}, "10,26,50,30"},
        {"the bottom stops short of the top", Handle::Bottom, {100, 0}, "10,10,50,14"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(Text(Designer::Dragged(start, each.handle, {100, 100}, each.to)), each.expected) << each.what;
}

TEST(Designer, HandlesSitOnTheFrameAroundTheControl)
{
    const RECT control{20, 20, 60, 40}; // the frame runs from 19,19 to 60,40
    struct Case {
        POINT point;
        Handle expected;
    };
    // The top left handle is centred on 19,19 and covers 16 to 21 both ways, so 15 and 22 miss it.
    // The middle handles sit at the halves rounded down: (19 + 60) / 2 is 39 and (19 + 40) / 2 is
    // 29. At the far corner 63,43 is just outside.
    const Case cases[] = {
        {{19, 19}, Handle::TopLeft},  {{16, 16}, Handle::TopLeft},  {{21, 21}, Handle::TopLeft},
        {{22, 22}, Handle::None},     {{15, 15}, Handle::None},     {{39, 19}, Handle::Top},
        {{60, 19}, Handle::TopRight}, {{60, 29}, Handle::Right},    {{60, 40}, Handle::BottomRight},
        {{39, 40}, Handle::Bottom},   {{19, 40}, Handle::BottomLeft}, {{19, 29}, Handle::Left},
        {{40, 30}, Handle::None},     {{63, 43}, Handle::None},
    };
    for (const Case& each : cases)
        EXPECT_EQ(Designer::HandleAt(control, each.point), each.expected) << each.point.x << "," << each.point.y;
    for (const RECT& handle : Designer::HandleRects(control)) {
        EXPECT_EQ(handle.right - handle.left, Designer::HandleSize);
        EXPECT_EQ(handle.bottom - handle.top, Designer::HandleSize);
    }
}

TEST(Designer, NewControlsAreNamedAfterTheirClassWithTheFirstFreeNumber)
{
    // The transparent comparison lets find take a string_view without building a string.
    std::set<std::string, std::less<>> taken{"VelkCombo1", "VelkCombo2", "Test1"};
    auto isTaken = [&](std::string_view name) { return taken.find(name) != taken.end(); };
    struct Case {
        const char* progId;
        const char* expected;
    };
    // The name comes from the middle part of the ProgID, or the whole of it when there are no
    // dots, with a final "Ctrl" removed. The lowest free number follows: VelkCombo1 and VelkCombo2
    // are taken, so the next is VelkCombo3. A part that starts with a digit, contains a space or
    // is empty gives way to "Control".
    const Case cases[] = {
        {"DROSK.VelkComboCtrl.1", "VelkCombo3"},
        {"PAVIN.VelkListCtrl.1", "VelkList1"},
        {"CTLTEST.TestCtrl.1", "Test2"},
        {"Plain", "Plain1"},
        {"X.Ctrl.1", "Ctrl1"},          // nothing would be left of the name without "Ctrl"
        {"BAD.9Lives.1", "Control1"},   // not a name a script can use
        {"BAD.with space.1", "Control1"},
        {"", "Control1"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(Designer::NameFor(each.progId, isTaken), each.expected) << each.progId;
}

// Keeps a form file with known contents on disk and a different form in memory, so the contents
// show which of the two is there after a save.
class FormSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder;
        // clearing it first removes what an aborted run with the same id left.
        folder = std::filesystem::temp_directory_path() / ("velk-designer-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = folder / "form.json";
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // a test starts.
        std::ofstream(path) << original;
        form.path = path;
        form.caption = "Saved";
        form.controls.push_back(ControlDescription{"A.Ctrl.1", "One", 1, 2, 30, 40, {{"Label", "x"}}});
    }
    // Runs even when an ASSERT ends the test early, so the folder does not stay behind.
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Contents() const
    {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    const std::string original = "{\"caption\": \"before\"}\n";
    std::filesystem::path folder;
    std::filesystem::path path;
    FormDescription form;
};

TEST_F(FormSave, AFailedWriteLeavesTheFormFileAsItWas)
{
    // The temporary file beside the form cannot be made: a folder has its name.
    std::filesystem::create_directory(folder / "form.json.saving");
    // A folder in the way makes the write fail for every user, while missing write permission
    // would not stop root.
    Result<void> saved = SaveFormFile(form, path);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.GetError().Text().find("cannot write the form file"), std::string::npos) << saved.GetError().Text();
    EXPECT_EQ(Contents(), original);

    // A path whose folder is a file.
    Result<void> inside = SaveFormFile(form, path / "inner.json");
    EXPECT_FALSE(inside);
    EXPECT_EQ(Contents(), original);
}

TEST_F(FormSave, ASavedFormReplacesTheFileWholeAndLeavesNothingBeside)
{
    ASSERT_TRUE(SaveFormFile(form, path));
    Result<FormLoad> load = LoadFormFile(path);
    ASSERT_TRUE(load) << load.GetError().Text();
    // A load can succeed and still list problems, so success alone would not show that the saved
    // file is sound.
    EXPECT_TRUE(load->problems.empty());
    EXPECT_EQ(load->form.caption, "Saved");
    // Stops the test before controls[0] is read from an empty list.
    ASSERT_EQ(load->form.controls.size(), 1u);
    EXPECT_EQ(load->form.controls[0].name, "One");
    EXPECT_EQ(load->form.controls[0].properties.at(0).second, "x");
    // Counts what is in the folder after the save; the form itself must be the one entry, since
    // the iterator does not report the dot entries.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 1u) << "a temporary file stayed beside the form";
}

} // namespace
} // namespace velk::host
