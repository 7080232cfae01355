// The worked examples of docs/formatting.md, run through the formatter: every row of every
// example table must show and store exactly what the guide says, so the guide cannot drift
// from the formatter.
//
// An example table follows a line `<!-- formatter examples: Name=Value ... -->` that gives
// the table's settings over a fresh combo's edit settings. Its rows are
//   | settings | steps | shows | stored | note |
// with the settings, steps and results as code spans; `·` stands for a blank. Steps:
//   load TEXT    the field's value TEXT arrives (stored form)
//   show TEXT    the text TEXT is given in display form
//   at N         put the caret at display position N (after load and show it is at 0)
//   select A-B   select the display positions [A, B) for the next key
//   type TEXT    type TEXT one key at a time, each where the previous key left the caret
//   backspace, delete   the Backspace and Delete keys
// A row without load or show starts from an empty field.

#include "format/CFormatter.h"
#include "format/MonthNameSource.h"
#include "format/TodaySource.h"

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using velk::format::CFormatter;
using velk::format::FormatSettings;

// The dot is two bytes in UTF-8, so the search uses a two-byte string and not a single char. After
// a replacement the search resumes at the blank just written, which cannot match again, so the
// loop ends.
std::string Unblank(std::string text)
{
    static const std::string dot = "\xC2\xB7";
    for (std::size_t at = text.find(dot); at != std::string::npos; at = text.find(dot, at))
        text.replace(at, dot.size(), " ");
    return text;
}

// Returns the text between backtick pairs, in order, with the dots turned into blanks. An empty
// pair yields an empty string, which is how a row states that nothing is shown or stored; text
// outside the pairs is dropped.
std::vector<std::string> CodeSpans(const std::string& cell)
{
    std::vector<std::string> spans;
    static const std::regex span("`([^`]*)`");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), span); it != std::sregex_iterator(); ++it)
        spans.push_back(Unblank((*it)[1].str()));
    return spans;
}

// Splits a table row into its cells. The caller has checked that the row starts with a pipe, so
// the scan begins at index 1.
std::vector<std::string> Cells(const std::string& row)
{
    std::vector<std::string> cells;
    std::string cell;
    bool inCode = false;
    for (std::size_t i = 1; i < row.size(); ++i) {
        const char c = row[i];
        if (c == '`')
            inCode = !inCode;
        // A pipe inside a code span belongs to the cell: "| a | `b|c` |" gives the two cells " a "
        // and " `b|c` ". A cell is stored when its closing pipe is met, so whatever follows the
        // last pipe is left out.
        if (c == '|' && !inCode) {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    return cells;
}

// Accepts a text only if all of it is an int: "-4" passes, while "", "3x", " 3" and a value too
// large for int give nullopt.
std::optional<int> Number(const std::string& text)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The settings of a fresh combo's edit portion: what a form gets when it sets nothing.
FormatSettings ComboEditDefaults()
{
    FormatSettings settings;
    settings.FormatStripping = 3;
    settings.AllowPrompt = true;
    settings.PromptChar = "_";
    settings.AutoMonthFillin = true;
    settings.Decimals = 2;
    settings.DecimalChar = ".";
    settings.ThouSeparatorChar = ",";
    settings.PositiveLeader = " ";
    settings.NegativeLeader = "-";
    settings.MaxLength = 256;
    return settings;
}

// Applies one `Name=Value`; the error says what is wrong with it.
std::optional<std::string> Apply(FormatSettings& settings, const std::string& assignment)
{
    // Splitting at the first equals sign lets the value itself contain more of them, and "Mask="
    // gives an empty value.
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos)
        return "not Name=Value: " + assignment;
    const std::string name = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);
    auto boolean = [&](bool& field) -> std::optional<std::string> {
        if (value != "true" && value != "false")
            return name + " must be true or false";
        field = value == "true";
        return std::nullopt;
    };
    // The generic parameter lets one lambda fill fields of different types; the parsed int is cast
    // to whatever type the field has.
    auto integer = [&](auto& field) -> std::optional<std::string> {
        auto parsed = Number(value);
        if (!parsed)
            return name + " must be a whole number";
        field = static_cast<std::remove_reference_t<decltype(field)>>(*parsed);
        return std::nullopt;
    };
    if (name == "FormatType") return integer(settings.FormatType);
    if (name == "Case") return integer(settings.Case);
    if (name == "FormatStripping") return integer(settings.FormatStripping);
    if (name == "Decimals") return integer(settings.Decimals);
    if (name == "MaxLength") return integer(settings.MaxLength);
    if (name == "AllowPrompt") return boolean(settings.AllowPrompt);
    if (name == "PromptIncluded") return boolean(settings.PromptIncluded);
    if (name == "AutoMonthFillin") return boolean(settings.AutoMonthFillin);
    if (name == "ThouSeparatorEnabled") return boolean(settings.ThouSeparatorEnabled);
    // Text settings are taken as they come, the empty text included, so they have no error case.
    if (name == "Mask") { settings.Mask = value; return std::nullopt; }
    if (name == "PromptChar") { settings.PromptChar = value; return std::nullopt; }
    if (name == "DecimalChar") { settings.DecimalChar = value; return std::nullopt; }
    if (name == "ThouSeparatorChar") { settings.ThouSeparatorChar = value; return std::nullopt; }
    if (name == "PositiveLeader") { settings.PositiveLeader = value; return std::nullopt; }
    if (name == "PositiveTrailer") { settings.PositiveTrailer = value; return std::nullopt; }
    if (name == "NegativeLeader") { settings.NegativeLeader = value; return std::nullopt; }
    if (name == "NegativeTrailer") { settings.NegativeTrailer = value; return std::nullopt; }
    if (name == "DefaultDate") {
        try {
            std::size_t used = 0;
            settings.DefaultDate = std::stod(value, &used);
            // stod stops at the first character it cannot use, so "12x" would pass as 12 without
            // this check on how much was read. A text with no number at all, or one out of range,
            // makes it throw instead.
            if (used != value.size())
                return name + " must be a number";
        } catch (const std::exception&) {
            return name + " must be a number";
        }
        return std::nullopt;
    }
    return "unknown setting " + name;
}

// What a row produced. When error is set, the steps could not be run and both texts are empty, so
// the caller must look at error first.
struct Outcome {
    std::string display;
    std::string stored;
    std::optional<std::string> error;
};

// Runs the steps in order on a new formatter, so nothing carries over from one row to the next.
// The first malformed step ends the run with an error.
Outcome RunSteps(const FormatSettings& settings, const std::vector<std::string>& steps)
{
    // A fixed day keeps the results from depending on the date on which the test runs.
    static const velk::format::FixedToday today({2026, 12, 20});
    CFormatter formatter(velk::format::EnglishMonthNames(), today);
    formatter.settings = settings;
    // The selection handed to the next key, as display positions; equal ends mean a plain caret.
    int selStart = 0;
    int selEnd = 0;
    bool loaded = false;
    // Gives the field its empty start just before the first key, or at the end if no step did. The
    // flag keeps later keys from wiping what is already there, and the selection is left alone, so
    // an earlier "at" still counts.
    auto load = [&] {
        if (!loaded)
            formatter.SetStored("");
        loaded = true;
    };
    auto afterEdit = [&] { selStart = selEnd = formatter.GetCaret(); };
    for (const std::string& step : steps) {
        const std::size_t blank = step.find(' ');
        const std::string verb = step.substr(0, blank);
        // Only the first blank separates verb and argument, so "type a b" types the three
        // characters "a b". A step without a blank is all verb, with an empty argument.
        const std::string argument = blank == std::string::npos ? "" : step.substr(blank + 1);
        if (verb == "load" || verb == "show") {
            if (verb == "load")
                formatter.SetStored(argument);
            else
                formatter.SetDisplayText(argument);
            loaded = true;
            selStart = selEnd = 0;
        } else if (verb == "at") {
            auto position = Number(argument);
            if (!position)
                return {{}, {}, "at needs a position: " + step};
            selStart = selEnd = *position;
        } else if (verb == "select") {
            const std::size_t dash = argument.find('-');
            auto from = Number(argument.substr(0, dash));
            // Without a dash the first Number call gets the whole argument, and this nullopt is
            // what makes "select 4" an error.
            auto to = dash == std::string::npos ? std::nullopt : Number(argument.substr(dash + 1));
            if (!from || !to)
                return {{}, {}, "select needs A-B: " + step};
            selStart = *from;
            selEnd = *to;
        } else if (verb == "type") {
            load();
            if (argument.empty())
                return {{}, {}, "type needs a text: " + step};
            for (char key : argument) {
                formatter.TypeChar(key, 1, selStart, selEnd);
                // The caret moves after each key, so a selection is replaced by the first key
                // alone and the rest are typed behind it.
                afterEdit();
            }
        } else if (verb == "backspace" && argument.empty()) {
            load();
            formatter.Backspace(1, selStart, selEnd);
            afterEdit();
        } else if (verb == "delete" && argument.empty()) {
            load();
            formatter.DeleteForward(1, selStart, selEnd);
            afterEdit();
        } else {
            return {{}, {}, "unknown step: " + step};
        }
    }
    // A row with no load, show or key still needs the empty text set before its display and stored
    // form are read.
    load();
    return {formatter.GetDisplay(), formatter.GetStored(), std::nullopt};
}

// The reverse of Unblank, for failure messages: " 12" prints as `·12`, so leading, trailing and
// missing blanks can be seen.
std::string Visible(const std::string& text)
{
    std::string shown;
    for (char c : text)
        shown += c == ' ' ? std::string("\xC2\xB7") : std::string(1, c);
    return "`" + shown + "`";
}

TEST(FormattingGuide, EveryExampleShowsAndStoresWhatTheGuideSays)
{
    std::ifstream guide(VELK_DOCS_DIR "/formatting.md");
    ASSERT_TRUE(guide) << "cannot read " VELK_DOCS_DIR "/formatting.md";
    static const std::regex marker(R"(^<!-- formatter examples:(.*)-->\s*$)");

    std::string line;
    int lineNumber = 0;
    int tables = 0;
    // Empty while outside an example table, which makes the loop skip ordinary tables in the
    // guide.
    std::optional<FormatSettings> tableSettings;
    bool inTable = false;
    int rowInTable = 0;
    while (std::getline(guide, line)) {
        ++lineNumber;
        std::smatch match;
        if (std::regex_match(line, match, marker)) {
            ++tables;
            tableSettings = ComboEditDefaults();
            // The settings are split at white space first and unblanked afterwards, so a blank
            // inside a value has to be written as a dot.
            std::istringstream words(match[1].str());
            for (std::string word; words >> word;)
                if (auto error = Apply(*tableSettings, Unblank(word)))
                    ADD_FAILURE() << "line " << lineNumber << ": " << *error;
            inTable = false;
            continue;
        }
        if (!tableSettings)
            continue;
        // This tests whether the line starts with a pipe. Lines between the marker and its table
        // are passed over; the first such line after the rows ends the table and drops its
        // settings.
        if (line.rfind("|", 0) != 0) {
            if (inTable)
                tableSettings.reset(); // the table ended
            continue;
        }
        if (!inTable) {
            inTable = true;
            rowInTable = 0;
        }
        if (++rowInTable <= 2)
            continue; // the header and its rule
        SCOPED_TRACE("docs/formatting.md line " + std::to_string(lineNumber) + ": " + line);
        const std::vector<std::string> cells = Cells(line);
        if (cells.size() < 4) {
            ADD_FAILURE() << "an example row has settings, steps, shows and stored cells";
            continue;
        }
        // A copy, so that a row's own settings do not leak into the rows below it.
        FormatSettings settings = *tableSettings;
        for (const std::string& assignment : CodeSpans(cells[0]))
            if (auto error = Apply(settings, assignment))
                ADD_FAILURE() << *error;
        const std::vector<std::string> shows = CodeSpans(cells[2]);
        const std::vector<std::string> stored = CodeSpans(cells[3]);
        // An expected empty text still needs its empty code span; a blank cell is reported as a
        // mistake in the row.
        if (shows.size() != 1 || stored.size() != 1) {
            ADD_FAILURE() << "shows and stored are one code span each";
            continue;
        }
        const Outcome outcome = RunSteps(settings, CodeSpans(cells[1]));
        if (outcome.error) {
            ADD_FAILURE() << *outcome.error;
            continue;
        }
        EXPECT_EQ(Visible(outcome.display), Visible(shows[0])) << "shows";
        EXPECT_EQ(Visible(outcome.stored), Visible(stored[0])) << "stored";
    }
    // Without this check the test would pass without running a row if the markers were renamed or
    // lost.
    EXPECT_GE(tables, 3) << "the guide's example tables were not found";
}

} // namespace
