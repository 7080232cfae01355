// The column list of a VelkGrid and its persisted text.

#include "grid/GridColumns.h"

#include "base/Ascii.h"
#include "base/RecordValue.h"
#include "foundation/FormatProperties.h"

#include <algorithm>
#include <charconv>
#include <functional>

namespace velk::grid {

namespace {

// Takes the whole text or nothing. "12" gives 12 and "-5" gives -5, which is left to the caller's
// range check. An empty text, " 12", "+12" and a number too large for 32 bits give nothing.
std::optional<std::int32_t> WholeNumber(std::string_view text)
{
    std::int32_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Both tests are needed: from_chars reads 12 from "12px" without an error and only its end
    // pointer shows that text was left over.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// Accepts 1, 0, true and false in any case. Another word, such as "yes", gives nothing, so that
// the caller can tell a bad value from false.
std::optional<bool> Flag(std::string_view text)
{
    const std::string lowered = AsciiLower(text);
    if (lowered == "1" || lowered == "true")
        return true;
    if (lowered == "0" || lowered == "false")
        return false;
    return std::nullopt;
}

// One setting of a column: how it is read from its text (false: the value does not fit) and
// written (nothing: it holds its default).
struct ColumnKey {
    const char* name;
    // Each reader checks first and stores last, so a value it refuses leaves the column unchanged.
    std::function<bool(GridColumn&, const std::string&)> read;
    // A key left out has to come back as its default, so the value compared with must be the one a
    // new GridColumn starts with.
    std::function<std::optional<std::string>(const GridColumn&)> write;
};

// The comparison is made on the value itself and the text is passed separately, because numbers
// and flags are compared in their own type but written as strings.
template<typename Value> std::optional<std::string> Unless(const Value& value, const Value& fallback, std::string text)
{
    return value == fallback ? std::nullopt : std::optional<std::string>(std::move(text));
}

// The pointer to member is captured by value, which lets one function serve all the plain text
// settings. Any text is taken, the empty one included.
ColumnKey TextKey(const char* name, std::string format::FormatSettings::*member)
{
    return {name,
        [member](GridColumn& column, const std::string& value) {
            column.format.*member = value;
            return true;
        },
        [member](const GridColumn& column) {
            return Unless(column.format.*member, DefaultColumnFormat().*member, column.format.*member);
        }};
}

// Exactly one character is taken. An empty or longer value fails here, where the property setters
// of CGridColumn would replace or shorten it.
ColumnKey CharacterKey(const char* name, std::string format::FormatSettings::*member)
{
    return {name,
        [member](GridColumn& column, const std::string& value) {
            if (value.size() != 1)
                return false;
            column.format.*member = value;
            return true;
        },
        [member](const GridColumn& column) {
            return Unless(column.format.*member, DefaultColumnFormat().*member, column.format.*member);
        }};
}

// Reads true and false as well as the digits but writes only 1 or 0, so a saved text can differ
// from the one it was read from.
ColumnKey FlagKey(const char* name, bool format::FormatSettings::*member)
{
    return {name,
        [member](GridColumn& column, const std::string& value) {
            std::optional<bool> flag = Flag(value);
            if (!flag)
                return false;
            column.format.*member = *flag;
            return true;
        },
        [member](const GridColumn& column) {
            return Unless(column.format.*member, DefaultColumnFormat().*member,
                std::string(column.format.*member ? "1" : "0"));
        }};
}

// Takes 0 up to and including the highest choice.
ColumnKey ChoiceKey(const char* name, std::int16_t format::FormatSettings::*member, std::int16_t highest)
{
    return {name,
        [member, highest](GridColumn& column, const std::string& value) {
            std::optional<std::int32_t> number = WholeNumber(value);
            // The range is tested before the value is narrowed to 16 bits. Otherwise 65536 would
            // turn into 0 and pass.
            if (!number || *number < 0 || *number > highest)
                return false;
            column.format.*member = static_cast<std::int16_t>(*number);
            return true;
        },
        [member](const GridColumn& column) {
            return Unless(column.format.*member, DefaultColumnFormat().*member, std::to_string(column.format.*member));
        }};
}

// The one table for both directions: ColumnsText writes the keys in this order and ParseColumns
// looks them up by name. Renaming a key makes texts that hold the old name fail as an unknown key.
const std::vector<ColumnKey>& Keys()
{
    using S = format::FormatSettings;
    // DataField is the one key written even when it is empty. A column with nothing but defaults
    // still gives the line "DataField=", whereas a blank line would be skipped on reading and the
    // column lost. Case can be set in this text but has no property in CGridColumn.
    static const std::vector<ColumnKey> keys = {
        {"DataField",
            [](GridColumn& column, const std::string& value) {
                column.DataField = value;
                return true;
            },
            [](const GridColumn& column) { return std::optional<std::string>(column.DataField); }},
        {"Caption",
            [](GridColumn& column, const std::string& value) {
                column.Caption = value;
                return true;
            },
            [](const GridColumn& column) { return Unless(column.Caption, std::string(), column.Caption); }},
        {"Width",
            [](GridColumn& column, const std::string& value) {
                std::optional<std::int32_t> width = WholeNumber(value);
                // The same limits as CGridColumn::SetWidth, so a width set by a script can be read
                // back from the saved text.
                if (!width || *width < MinimumColumnWidth || *width > MaximumColumnWidth)
                    return false;
                column.Width = *width;
                return true;
            },
            [](const GridColumn& column) {
                return Unless(column.Width, DefaultColumnWidth, std::to_string(column.Width));
            }},
        {"Alignment",
            [](GridColumn& column, const std::string& value) {
                std::optional<std::int32_t> alignment = WholeNumber(value);
                if (!alignment || *alignment < ColumnAlignment::Left || *alignment > ColumnAlignment::General)
                    return false;
                column.Alignment = static_cast<std::int16_t>(*alignment);
                return true;
            },
            [](const GridColumn& column) {
                return Unless(
                    column.Alignment, std::int16_t {ColumnAlignment::General}, std::to_string(column.Alignment));
            }},
        {"ReadOnly",
            [](GridColumn& column, const std::string& value) {
                std::optional<bool> flag = Flag(value);
                if (!flag)
                    return false;
                column.ReadOnly = *flag;
                return true;
            },
            [](const GridColumn& column) { return Unless(column.ReadOnly, false, std::string("1")); }},
        ChoiceKey("FormatType", &S::FormatType, 3),
        TextKey("Mask", &S::Mask),
        {"Decimals",
            [](GridColumn& column, const std::string& value) {
                std::optional<std::int32_t> decimals = WholeNumber(value);
                if (!decimals || *decimals < 0 || *decimals > 10)
                    return false;
                column.format.Decimals = static_cast<std::int16_t>(*decimals);
                return true;
            },
            [](const GridColumn& column) {
                return Unless(
                    column.format.Decimals, DefaultColumnFormat().Decimals, std::to_string(column.format.Decimals));
            }},
        CharacterKey("DecimalChar", &S::DecimalChar),
        FlagKey("ThouSeparatorEnabled", &S::ThouSeparatorEnabled),
        CharacterKey("ThouSeparatorChar", &S::ThouSeparatorChar),
        TextKey("PositiveLeader", &S::PositiveLeader),
        TextKey("PositiveTrailer", &S::PositiveTrailer),
        TextKey("NegativeLeader", &S::NegativeLeader),
        TextKey("NegativeTrailer", &S::NegativeTrailer),
        ChoiceKey("FormatStripping", &S::FormatStripping, 3),
        ChoiceKey("Case", &S::Case, 2),
        FlagKey("AllowPrompt", &S::AllowPrompt),
        CharacterKey("PromptChar", &S::PromptChar),
        FlagKey("PromptIncluded", &S::PromptIncluded),
    };
    return keys;
}

// Ignores case, so "width" finds Width. The pointer stays valid because the table is static and
// does not change after it is built; an unknown name gives nullptr.
const ColumnKey* FindKey(std::string_view name)
{
    const std::string wanted = AsciiLower(name);
    for (const ColumnKey& key : Keys())
        if (AsciiLower(key.name) == wanted)
            return &key;
    return nullptr;
}

} // namespace

// The writers above compare with these settings, so changing one here also changes which values
// are left out of the text.
format::FormatSettings DefaultColumnFormat()
{
    // A cell shows and edits a date or a mask as the combo does, month names filled in and the
    // unfilled places prompted, editing or not; an amount takes no room before it for a sign it
    // does not have.
    format::FormatSettings settings = foundation::ControlFormatDefaults();
    settings.AutoMonthFillin = true;
    settings.AllowPrompt = true;
    settings.PositiveLeader = "";
    return settings;
}

// Writes one line for each column, with a line break between lines but none after the last. A
// column with DataField NAME, Caption Name and defaults elsewhere gives
// "DataField=NAME;Caption=Name". An empty list gives an empty text, which ParseColumns turns back
// into an empty list.
std::string ColumnsText(const std::vector<GridColumn>& columns)
{
    std::string text;
    for (const GridColumn& column : columns) {
        std::string line;
        for (const ColumnKey& key : Keys()) {
            // Values are escaped because the reader cuts at line breaks and semicolons before it
            // looks at a value.
            if (std::optional<std::string> value = key.write(column))
                line += (line.empty() ? "" : ";") + std::string(key.name) + "=" + EscapeRecordValue(*value);
        }
        text += (text.empty() ? "" : "\r\n") + line;
    }
    return text;
}

// All or nothing: the first bad item ends the reading, and no columns are returned, not even those
// already read. An empty text is no failure and gives an empty list. The reason is written only on
// failure, and why may be null.
std::optional<std::vector<GridColumn>> ParseColumns(std::string_view text, std::string* why)
{
    std::vector<GridColumn> columns;
    int lineNumber = 0;
    // Holds lineNumber by reference, so the message names the line being read when it is called.
    auto fail = [&](const std::string& reason) -> std::optional<std::vector<GridColumn>> {
        if (why)
            *why = "column line " + std::to_string(lineNumber) + ": " + reason;
        return std::nullopt;
    };
    std::string_view rest = text;
    while (!rest.empty()) {
        // Counted before blank lines are skipped, so the number matches the line in the text, not
        // the column.
        ++lineNumber;
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // Cutting at the line feed and dropping a carriage return here accepts both kinds of line
        // ending.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Only lines that are empty or all spaces are skipped. A line holding just ";" is not
        // blank and adds a column of defaults.
        if (line.find_first_not_of(' ') == std::string_view::npos)
            continue;
        GridColumn column;
        while (!line.empty()) {
            const std::size_t next = line.find(';');
            std::string_view item = line.substr(0, next);
            line = next == std::string_view::npos ? std::string_view() : line.substr(next + 1);
            // Lets a doubled or trailing semicolon pass.
            if (item.empty())
                continue;
            const std::size_t equals = item.find('=');
            // "=5" is refused for having no name, while "Mask=" is accepted and sets an empty
            // mask. Only the first equals sign divides, so a value may contain more of them.
            if (equals == std::string_view::npos || equals == 0)
                return fail("'" + std::string(item) + "' is not Key=Value");
            const std::string_view name = item.substr(0, equals);
            // The name is not trimmed: " Width" with a leading space is an unknown key.
            const ColumnKey* key = FindKey(name);
            if (!key)
                return fail("unknown key '" + std::string(name) + "'");
            // Unescaped only after the line has been cut, so a semicolon written as %3B becomes
            // part of the value and does not end the item.
            std::optional<std::string> value = UnescapeRecordValue(item.substr(equals + 1));
            if (!value)
                return fail(std::string(key->name) + ": a % is not followed by two hexadecimal digits");
            // A key given twice on a line is read twice, and the later value stays.
            if (!key->read(column, *value))
                return fail(std::string(key->name) + ": '" + *value + "' is not a value it takes");
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

} // namespace velk::grid
