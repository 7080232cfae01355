// Reading and writing the DataSources text: one data source a line of Key=Value items.

#include "sarvel/DataSourceList.h"

#include <charconv>
#include <optional>

#include "base/RecordValue.h"
#include "ostrad/pg/Connection.h"
#include "sarvel/Registry.h"

namespace velk::sarvel {
namespace {

// Inclusive upper bound for PageSize. ParseLine both checks against it and quotes it in its
// message, so the two stay in step.
constexpr std::int32_t MaxPageSize = 32767;

// Nullopt means the text is no flag at all, which lets the caller tell a bad value from a plain
// false. An empty value is therefore refused rather than taken as false.
std::optional<bool> ParseFlag(std::string_view value)
{
    if (value == "1" || SameName(value, "true"))
        return true;
    if (value == "0" || SameName(value, "false"))
        return false;
    return std::nullopt;
}

// One line; the reason when it is not sound.
std::optional<std::string> ParseLine(std::string_view line, DataSourceSettings& settings)
{
    // Each pass cuts one item off the front of the line and stores it at once, so settings may be
    // half filled when a reason is returned; the caller must then drop it. Keys may come in any
    // order, and a repeated key overwrites the earlier value.
    while (!line.empty()) {
        // The line is split before any value is unescaped, so a semicolon that belongs to a value
        // has to arrive escaped or it ends the item there.
        std::size_t end = line.find(';');
        std::string_view item = line.substr(0, end);
        line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
        // Doubled or trailing semicolons are harmless: "Name=a;;Tag=b;" gives just two items.
        if (item.empty())
            continue;
        // Only the first equals sign separates, so later ones stay in the value: "Connection=a=b"
        // gives the key Connection and the value "a=b".
        std::size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            return "\"" + std::string(item) + "\" is not Key=Value";
        std::string_view key = item.substr(0, equals);
        std::optional<std::string> value = UnescapeRecordValue(item.substr(equals + 1));
        if (!value)
            return "the value of " + std::string(key) + " has a bad % escape";
        // Writes the target only when the value parses; otherwise the setting keeps what it had
        // and the reason goes to problem.
        auto flag = [&](bool& target) -> std::optional<std::string> {
            std::optional<bool> parsed = ParseFlag(*value);
            if (!parsed)
                return std::string(key) + " must be 0 or 1, not \"" + *value + "\"";
            target = *parsed;
            return std::nullopt;
        };
        std::optional<std::string> problem;
        if (SameName(key, "Name"))
            settings.name = *value;
        else if (SameName(key, "File"))
            settings.file = *value;
        else if (SameName(key, "Connection")) {
            settings.connection = *value;
            if (std::optional<std::string> refused = ostrad::pg::ConnectionProblem(*value))
                problem = "Connection " + *refused;
        } else if (SameName(key, "Table"))
            settings.table = *value;
        else if (SameName(key, "Tag"))
            settings.tag = *value;
        else if (SameName(key, "ReadOnly"))
            problem = flag(settings.readOnly);
        else if (SameName(key, "KeepOwnPosition"))
            problem = flag(settings.keepOwnPosition);
        else if (SameName(key, "OpenOnStart"))
            problem = flag(settings.openOnStart);
        else if (SameName(key, "PageSize")) {
            std::int32_t size = 0;
            auto [rest, error] = std::from_chars(value->data(), value->data() + value->size(), size);
            // The number must use up the whole value: "12x" stops at the x and is refused, as are
            // an empty value, a leading space or plus sign, and a number too large for 32 bits.
            if (error != std::errc() || rest != value->data() + value->size() || size < 1 || size > MaxPageSize)
                problem = "PageSize must be a whole number from 1 to " + std::to_string(MaxPageSize) + ", not \"" + *value + "\"";
            else
                settings.pageSize = size;
        } else
            problem = "unknown key \"" + std::string(key) + "\"";
        if (problem)
            return problem;
    }
    // These checks span several keys, so they wait until the whole line is read. They test for
    // empty values, which makes "File=" the same as leaving File out.
    if (!settings.connection.empty() && !settings.file.empty())
        return std::string("a data source has either a File or a Connection, not both");
    if (!settings.connection.empty() && settings.table.empty())
        return std::string("a Connection needs the Table on the server");
    if (settings.connection.empty() && !settings.table.empty())
        return std::string("a Table needs the Connection of its server");
    return std::nullopt;
}

} // namespace

// Lines are judged independently: a bad one adds an entry to problems and the rest are still read,
// so a caller can get sources and problems from the same text. Sources keep the order of their
// lines.
ParsedDataSources ParseDataSources(std::string_view text)
{
    ParsedDataSources parsed;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Text with CRLF line ends would otherwise carry the carriage return into the last value
        // of each line.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        // Made anew for each line, so keys left out keep their defaults and nothing carries over
        // from the line before.
        DataSourceSettings settings;
        if (std::optional<std::string> problem = ParseLine(line, settings))
            parsed.problems.push_back({lineNumber, *problem});
        else
            parsed.sources.push_back(std::move(settings));
    }
    return parsed;
}

// Writes lines that ParseDataSources can read back. An empty list gives an empty text, and the
// last line has no newline after it.
std::string FormatDataSources(const std::vector<DataSourceSettings>& sources)
{
    std::string text;
    for (const DataSourceSettings& settings : sources) {
        if (!text.empty())
            text += '\n';
        // A non-empty connection decides which pair is written, and the other pair is left out,
        // since ParseLine refuses a mixture. Text values are escaped so that their own separators
        // don't split the line. The page size is written unchecked, so it must lie from 1 to
        // MaxPageSize to be read back.
        text += "Name=" + EscapeRecordValue(settings.name) +
                (settings.connection.empty() ? ";File=" + EscapeRecordValue(settings.file)
                                             : ";Connection=" + EscapeRecordValue(settings.connection) + ";Table=" + EscapeRecordValue(settings.table)) +
                ";Tag=" + EscapeRecordValue(settings.tag) +
                ";ReadOnly=" + (settings.readOnly ? "1" : "0") + ";PageSize=" + std::to_string(settings.pageSize) +
                ";KeepOwnPosition=" + (settings.keepOwnPosition ? "1" : "0") + ";OpenOnStart=" + (settings.openOnStart ? "1" : "0");
    }
    return text;
}

} // namespace velk::sarvel
