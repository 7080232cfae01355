// Form files: reading every setting, faults reported by file, control and property, round trips.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "host/FormFile.h"

namespace velk::host {
namespace {

// The path serves for messages and as the base of relative paths; the text itself comes from the
// argument. A load that fails outright is recorded as a test failure and gives back an empty form,
// so the caller runs on. Problems within a form that did load are left for the caller to check.
FormLoad Parse(std::string_view text)
{
    Result<FormLoad> load = ParseFormFile(text, "/forms/f.json");
    EXPECT_TRUE(load) << (load ? "" : load.GetError().Text());
    return load ? std::move(load).Value() : FormLoad{};
}

TEST(FormFile, ReadsEverySettingWithControlsInFileOrder)
{
    FormLoad load = Parse(R"({"caption": "Kunden €", "width": 320, "height": 200,
        "font": {"name": "Arial", "size": 10, "bold": true, "italic": false},
        "backColor": 2147483663, "script": "sub/f.lua",
        "controls": [
          {"progid": "B.Ctrl.1", "name": "Second", "rect": [1, 2, 30, 40], "properties": {"Z": 1, "A": "x"}},
          {"progid": "A.Ctrl.1", "name": "First", "rect": [-5, 0, 0, 0]}]})");
    EXPECT_TRUE(load.problems.empty());
    const FormDescription& form = load.form;
    // The JSON is UTF-8 while the form holds Windows-1252, where the euro sign is the single byte
    // 0x80.
    EXPECT_EQ(form.caption, "Kunden \x80");
    EXPECT_EQ(form.width, 320);
    EXPECT_EQ(form.font.name, "Arial");
    EXPECT_TRUE(form.font.bold);
    // 2147483663 is 0x80000000 + 15, too large for a signed 32-bit integer, so the colour has to
    // be read as unsigned.
    EXPECT_EQ(form.backColor, 0x8000000Fu);
    // A relative script path is resolved against the folder of the form file, not the working
    // directory.
    EXPECT_EQ(form.script, std::filesystem::path("/forms/sub/f.lua"));
    ASSERT_EQ(form.controls.size(), 2u);
    EXPECT_EQ(form.controls[0].name, "Second");
    EXPECT_EQ(form.controls[0].height, 40);
    ASSERT_EQ(form.controls[0].properties.size(), 2u);
    EXPECT_EQ(form.controls[0].properties[0].first, "Z"); // exchange order, not sorted
    // A position may be negative, and this control's zero width and height and missing properties
    // are no problem either.
    EXPECT_EQ(form.controls[1].x, -5);
}

TEST(FormFile, EachFaultIsAProblemNamingFileControlAndProperty)
{
    struct Case {
        const char* json;
        const char* problem;     // expected within the one problem reported
        // A control without a usable progid, name or rect is dropped, as is a later one with a
        // name already taken. Bad properties or an unknown setting leave it in the form.
        std::size_t controlsLeft;
    };
    // Messages name a control by its name once that is known to be valid, otherwise by its place
    // counted from 1. So 'end', a reserved word in Lua, is reported under "control 1".
    const Case cases[] = {
        {R"({"width": 0})", "/forms/f.json: width: must be between 1 and 8192", 0},
        {R"({"width": 1.5})", "width: expected an integer", 0},
        {R"({"caption": 3})", "caption: expected a string", 0},
        {R"({"caption": "\u4E2D"})", "caption: holds a character that Windows-1252 cannot show", 0},
        {R"({"font": {"size": -1}})", "font.size: expected a size", 0},
        {R"({"font": {"weight": 700}})", "font.weight: unknown font setting", 0},
        {R"({"backColor": -1})", "backColor: must be between", 0},
        {R"({"script": ""})", "script: expected the path", 0},
        {R"({"controls": {}})", "controls: expected an array", 0},
        {R"({"controls": [{"name": "A", "rect": [0,0,1,1]}]})", "control 'A': has no \"progid\"", 0},
        {R"({"controls": [{"progid": "P", "rect": [0,0,1,1]}]})", "control 1: has no \"name\"", 0},
        {R"({"controls": [{"progid": "P", "name": "end", "rect": [0,0,1,1]}]})", "control 1: name: 'end' is not a valid name", 0},
        {R"({"controls": [{"progid": "P", "name": "A"}]})", "control 'A': has no \"rect\"", 0},
        {R"({"controls": [{"progid": "P", "name": "A", "rect": [0,0,-1,1]}]})", "control 'A': rect width: must be between 0", 0},
        {R"({"controls": [{"progid": "P", "name": "A", "rect": [0,0,"1",1]}]})", "control 'A': rect width: expected an integer", 0},
        {R"({"controls": [{"progid": "P", "name": "A", "rect": [0,0,1,1], "properties": []}]})", "control 'A': properties: expected an object", 1},
        {R"({"controls": [{"progid": "P", "name": "A", "rect": [0,0,1,1], "tab": 1}]})", "control 'A': tab: unknown control setting", 1},
        {R"({"controls": [{"progid": "P", "name": "A", "rect": [0,0,1,1]}, {"progid": "Q", "name": "A", "rect": [0,0,1,1]}]})",
         "control 'A': the name is used by an earlier control", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        FormLoad load = Parse(c.json);
        // One fault must not bring follow-up problems with it. The assertion also guards the index
        // on the next line.
        ASSERT_EQ(load.problems.size(), 1u);
        EXPECT_NE(load.problems[0].find(c.problem), std::string::npos) << load.problems[0];
        EXPECT_EQ(load.form.controls.size(), c.controlsLeft);
    }
}

TEST(FormFile, OnlyUnreadableTextStopsTheLoad)
{
    // In turn: nothing at all, an object cut short, two valid JSON values that are not objects,
    // and a string whose byte 0xC3 starts a UTF-8 sequence that never continues.
    for (const char* text : {"", "{", "[1, 2]", "\"form\"", "{\"caption\": \"\xC3\"}"}) {
        Result<FormLoad> load = ParseFormFile(text, "/forms/f.json");
        ASSERT_FALSE(load) << text;
        EXPECT_EQ(load.GetError().location, "/forms/f.json");
    }
    // Nesting: the copy and print of a value recurse per level, so a deep one is refused
    // whole; brackets inside a string do not count.
    std::string deep = "{\"controls\": [{\"name\": \"a\", \"progid\": \"A.B.1\", \"rect\": [0, 0, 1, 1], \"properties\": {\"P\": " +
                       std::string(200000, '[') + std::string(200000, ']') + "}}]}";
    Result<FormLoad> tooDeep = ParseFormFile(deep, "/forms/f.json");
    ASSERT_FALSE(tooDeep);
    EXPECT_NE(tooDeep.GetError().reason.find("nest deeper"), std::string::npos);
    // The escaped quote does not end the string, so the brace after it is still text and must not
    // count as nesting.
    FormLoad bracketsInText = Parse("{\"caption\": \"" + std::string(500, '[') + "\\\"{\"}");
    EXPECT_EQ(bracketsInText.form.caption, std::string(500, '[') + "\"{");
    // The 96 arrays stand inside the root object, the controls array, the control and its
    // properties, which makes 100 levels, and that depth still loads.
    std::string deepest = "{\"controls\": [{\"name\": \"a\", \"progid\": \"A.B.1\", \"rect\": [0, 0, 1, 1], \"properties\": {\"P\": " +
                          std::string(96, '[') + std::string(96, ']') + "}}]}";
    EXPECT_EQ(Parse(deepest).form.controls.size(), 1u);

    Result<FormLoad> missing = LoadFormFile("/no/such/form.json");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.GetError().Text().find("cannot open"), std::string::npos);
}

TEST(FormFile, SavedFormReadsBackTheSame)
{
    FormLoad load = Parse(R"({"caption": "Grüße", "width": 100, "height": 50, "backColor": 255,
        "controls": [{"progid": "A.Ctrl.1", "name": "A", "rect": [1, 2, 3, 4], "properties": {"Text": "ä", "N": 5}}]})");
    // The process id keeps test runs going on at the same time from writing the same file.
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("velk-form-" + std::to_string(::getpid()) + ".json");
    load.form.script = path.parent_path() / "x.lua";
    ASSERT_TRUE(SaveFormFile(load.form, path));
    Result<FormLoad> again = LoadFormFile(path);
    // Removed before the result is asserted, so that a failed load leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->problems.empty());
    EXPECT_EQ(again->form.caption, load.form.caption);
    EXPECT_EQ(again->form.script, load.form.script);
    ASSERT_EQ(again->form.controls.size(), 1u);
    EXPECT_EQ(again->form.controls[0].properties, load.form.controls[0].properties);
    EXPECT_EQ(again->form.controls[0].width, 3);
}

} // namespace
} // namespace velk::host
