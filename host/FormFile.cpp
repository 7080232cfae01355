// Form files: a form's caption, size, font, back colour and script, and its controls in tab order,
// each with ProgID, name, rectangle and persisted properties in exchange order.

#include "host/FormFile.h"

#include "base/Windows1252.h"

#include <array>
#include <fstream>
#include <limits>
#include <sstream>

namespace velk::host {
namespace {

using nlohmann::ordered_json;

// The bound applies to both sides of a form and is inclusive: with the lower limit of 1 that
// ParseFormFile passes, 8192 is accepted, while 0 and 8193 are reported and leave the form's
// initial size in place.
constexpr int MaximumFormSide = 8192;
// Bounds all four numbers of a control's rectangle; x and y may also be as low as the negative of
// it, width and height go down to 0.
constexpr int MaximumControlSide = 32767;
// Copying, printing and converting a JSON value recurse once per level, so a file nested
// deeper than any form needs could exhaust the stack; such text is refused before parsing.
constexpr int MaximumNesting = 100;

// True when no array or object in `text` lies deeper than MaximumNesting; brackets inside
// strings do not count. Text that is not JSON is left for the parser to report.
bool NestingWithinLimit(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // The character after a backslash is skipped unseen, so an escaped quote does not end
            // the string: in "a\"[b" the bracket still counts as text. A backslash at the very end
            // moves i past the size, which simply ends the loop.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The depth is raised before it is compared, so 100 open brackets pass and the 101st
            // refuses the text.
            if (++depth > MaximumNesting)
                return false;
        } else if (c == ']' || c == '}') {
            // Stray closing brackets can take the depth below zero. That does not hide deep
            // nesting from the parser, which stops with an error at the first stray bracket before
            // it reaches what follows.
            --depth;
        }
    }
    return true;
}

// Checks JSON values one by one and turns them into the form's types. A value that does not fit is
// added to the caller's problem list and comes back as nothing, so the caller can keep its default
// or drop the item and read on; no method here ends the whole load.
class Reader {
public:
    Reader(const std::filesystem::path& file, std::vector<std::string>& found) : path(file.string()), problems(found) { }

    // Joins file, place and reason, as in "a.json: control 'Ok': rect x: must be between ...". The
    // reason stays UTF-8, so callers convert Windows-1252 text back before quoting it.
    void Problem(std::string_view place, std::string_view reason)
    {
        problems.push_back(path + ": " + std::string(place) + ": " + std::string(reason));
    }

    // A string member converted to Windows-1252; nothing (and a problem) when it is of another
    // type or holds a character Windows-1252 cannot show.
    std::optional<std::string> Text(const ordered_json& value, std::string_view place)
    {
        if (!value.is_string()) {
            Problem(place, "expected a string, got " + std::string(value.type_name()));
            return std::nullopt;
        }
        // The file holds UTF-8 while the form's strings are Windows-1252. An empty string is a
        // valid result here; callers that need some text test for it themselves.
        std::optional<std::string> text = Windows1252FromUtf8(value.get_ref<const std::string&>());
        if (!text)
            Problem(place, "holds a character that Windows-1252 cannot show");
        return text;
    }

    // Both limits are inclusive. A number written with a fraction, even 3.0, is held as floating
    // point by the JSON library and is refused as not an integer.
    std::optional<std::int64_t> Integer(const ordered_json& value, std::string_view place, std::int64_t low, std::int64_t high)
    {
        if (!value.is_number_integer()) {
            Problem(place, "expected an integer, got " + std::string(value.type_name()));
            return std::nullopt;
        }
        // An unsigned value above the signed maximum would turn negative when converted:
        // 18446744073709551615 would become -1 and pass as an x position. Holding it at the signed
        // maximum makes the range check below refuse it, and the message still prints the number
        // as written.
        std::int64_t number = value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())
                                  ? std::numeric_limits<std::int64_t>::max()
                                  : value.get<std::int64_t>();
        if (number < low || number > high) {
            Problem(place, "must be between " + std::to_string(low) + " and " + std::to_string(high) + ", got " + value.dump());
            return std::nullopt;
        }
        return number;
    }

    std::optional<bool> Boolean(const ordered_json& value, std::string_view place)
    {
        if (!value.is_boolean()) {
            Problem(place, "expected true or false, got " + std::string(value.type_name()));
            return std::nullopt;
        }
        return value.get<bool>();
    }

    // Settings are taken independently: a bad or unknown one is reported and its field in font
    // keeps the value it had, while the others still apply.
    void ReadFont(const ordered_json& value, FormFont& font)
    {
        if (!value.is_object()) {
            Problem("font", "expected an object, got " + std::string(value.type_name()));
            return;
        }
        for (const auto& [key, member] : value.items()) {
            std::string place = "font." + key;
            if (key == "name") {
                // A null name was already reported by Text, so the second branch adds a problem
                // only for a string that converted but is empty.
                if (auto name = Text(member, place); name && !name->empty())
                    font.name = *name;
                else if (name)
                    Problem(place, "must not be empty");
            } else if (key == "size") {
                // The type is tested first because get<double> throws on a value that is not a
                // number. Whole and fractional sizes are both accepted; 0 is refused and 1000 is
                // allowed.
                if (!member.is_number() || member.get<double>() <= 0 || member.get<double>() > 1000)
                    Problem(place, "expected a size in points between 0 and 1000, got " + member.dump());
                else
                    font.size = member.get<double>();
            } else if (key == "bold") {
                if (auto bold = Boolean(member, place))
                    font.bold = *bold;
            } else if (key == "italic") {
                if (auto italic = Boolean(member, place))
                    font.italic = *italic;
            } else {
                Problem(place, "unknown font setting");
            }
        }
    }

    // Name, ProgID and rectangle are required, and a fault in one of them drops the control.
    // Faults in the properties or unknown settings are reported but the control is kept. The index
    // counts from 0 and is shown from 1, so the first entry is "control 1".
    std::optional<ControlDescription> ReadControl(const ordered_json& entry, std::size_t index)
    {
        std::string place = "control " + std::to_string(index + 1);
        if (!entry.is_object()) {
            Problem(place, "expected an object, got " + std::string(entry.type_name()));
            return std::nullopt;
        }
        ControlDescription control;
        if (auto name = entry.find("name"); name == entry.end()) {
            Problem(place, "has no \"name\"");
            return std::nullopt;
        } else if (auto text = Text(*name, place + ": name")) {
            if (!IsScriptIdentifier(*text)) {
                Problem(place + ": name", "'" + Utf8FromWindows1252(*text) + "' is not a valid name (letters, digits and '_', not starting with a digit)");
                return std::nullopt;
            }
            if (*text == FormOwnName) {
                Problem(place + ": name", "'Form' is the form's own name (its handlers are Form_Load and Form_Unload); give the control another");
                return std::nullopt;
            }
            control.name = *text;
        } else {
            // Text has already reported why the name could not be used, so nothing is added here.
            return std::nullopt;
        }
        // From here on problems name the control instead of its position. The name has passed
        // IsScriptIdentifier and is plain ASCII, so it needs no conversion for the message.
        place = "control '" + control.name + "'";
        if (auto progId = entry.find("progid"); progId == entry.end()) {
            Problem(place, "has no \"progid\"");
            return std::nullopt;
        } else if (auto text = Text(*progId, place + ": progid"); text && !text->empty()) {
            control.progId = *text;
        } else {
            if (text)
                Problem(place + ": progid", "must not be empty");
            return std::nullopt;
        }
        if (auto rect = entry.find("rect"); rect == entry.end()) {
            Problem(place, "has no \"rect\"");
            return std::nullopt;
        } else if (!rect->is_array() || rect->size() != 4) {
            Problem(place + ": rect", "expected [x, y, width, height], got " + rect->dump());
            return std::nullopt;
        } else {
            std::array<int, 4> numbers{};
            constexpr std::array<const char*, 4> parts{"x", "y", "width", "height"};
            for (std::size_t part = 0; part < 4; ++part) {
                // The first two numbers are a position and may be negative, for a control partly
                // or wholly off the form's left or top edge; the last two are sizes and start at
                // 0.
                std::int64_t low = part < 2 ? -MaximumControlSide : 0;
                auto number = Integer((*rect)[part], place + ": rect " + parts[part], low, MaximumControlSide);
                // A rectangle is taken whole or not at all: one bad number, already reported by
                // Integer, drops the control.
                if (!number)
                    return std::nullopt;
                numbers[part] = static_cast<int>(*number);
            }
            control.x = numbers[0];
            control.y = numbers[1];
            control.width = numbers[2];
            control.height = numbers[3];
        }
        if (auto properties = entry.find("properties"); properties != entry.end()) {
            if (!properties->is_object()) {
                Problem(place + ": properties", "expected an object, got " + std::string(properties->type_name()));
            } else {
                // Values are kept as raw JSON, unchecked, because their types depend on the
                // control. The list follows the order in the file, which ordered_json preserves
                // and SaveFormFile writes back.
                for (const auto& [key, value] : properties->items()) {
                    if (auto name = Windows1252FromUtf8(key))
                        control.properties.emplace_back(*name, value);
                    else
                        Problem(place + ": property '" + key + "'", "the name holds a character that Windows-1252 cannot show");
                }
            }
        }
        // Reached only once the required settings were accepted. A misspelt "rect", for instance,
        // is reported as a missing one and the control is gone before this loop runs.
        for (const auto& [key, value] : entry.items()) {
            if (key != "name" && key != "progid" && key != "rect" && key != "properties")
                Problem(place + ": " + key, "unknown control setting");
        }
        return control;
    }

private:
    std::string path;
    // Refers to the list inside the FormLoad being filled, which must outlive the reader.
    std::vector<std::string>& problems;
};

} // namespace

// Accepts what Lua can use as a global's name: "Name_1" passes, while "", "1st" and "end" fail.
// Letters are compared by ASCII range, so neither the locale nor accented Windows-1252 letters
// change the result. Keywords match by exact case, so "End" is allowed.
bool IsScriptIdentifier(std::string_view name)
{
    // The size is fixed: a longer list does not compile until 22 is raised. A shorter one would
    // leave empty entries, which match nothing because empty names are refused earlier.
    static constexpr std::array<std::string_view, 22> keywords{
        "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "goto", "if",
        "in", "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while"};
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (name.empty() || !isLetter(name.front()))
        return false;
    for (char c : name) {
        if (!isLetter(c) && !isDigit(c))
            return false;
    }
    return std::find(keywords.begin(), keywords.end(), name) == keywords.end();
}

// Fails only when the text as a whole is no form: nested too deep, not JSON, or not an object.
// Faults in single settings go to load.problems and the result still succeeds, so callers must
// look at the problems too.
Result<FormLoad> ParseFormFile(std::string_view text, const std::filesystem::path& path)
{
    if (!NestingWithinLimit(text))
        return Error{path.string(), "not a JSON form file: arrays and objects nest deeper than " + std::to_string(MaximumNesting) + " levels"};
    ordered_json document;
    try {
        // Just the parse is guarded against exceptions. The reading below therefore tests a
        // value's type before each get or get_ref, which throw on a mismatch.
        document = ordered_json::parse(text);
    } catch (const ordered_json::exception& error) {
        return Error{path.string(), std::string("not a JSON form file: ") + error.what()};
    }
    if (!document.is_object())
        return Error{path.string(), "a form file holds a JSON object, not " + std::string(document.type_name())};

    FormLoad load;
    FormDescription& form = load.form;
    form.path = path;
    Reader reader(path, load.problems);
    for (const auto& [key, value] : document.items()) {
        if (key == "caption") {
            if (auto caption = reader.Text(value, "caption"))
                form.caption = *caption;
        } else if (key == "width" || key == "height") {
            if (auto side = reader.Integer(value, key, 1, MaximumFormSide))
                (key == "width" ? form.width : form.height) = static_cast<int>(*side);
        } else if (key == "font") {
            reader.ReadFont(value, form.font);
        } else if (key == "backColor") {
            // The upper limit is the largest 32-bit value, so the cast loses nothing.
            if (auto color = reader.Integer(value, "backColor", 0, 0xFFFFFFFF))
                form.backColor = static_cast<std::uint32_t>(*color);
        } else if (key == "script") {
            if (!value.is_string() || value.get_ref<const std::string&>().empty())
                reader.Problem("script", "expected the path of a Lua file, got " + value.dump());
            else
                form.script = path.parent_path() / std::filesystem::path(value.get_ref<const std::string&>());
        } else if (key == "controls") {
            if (!value.is_array()) {
                reader.Problem("controls", "expected an array, got " + std::string(value.type_name()));
                continue;
            }
            // The array order becomes the order of form.controls, which is the tab order. A
            // control that cannot be read is skipped and the rest move up.
            for (std::size_t index = 0; index < value.size(); ++index) {
                std::optional<ControlDescription> control = reader.ReadControl(value[index], index);
                if (!control)
                    continue;
                // Names become script globals, so two controls cannot share one; the first keeps
                // it. The comparison is by exact case, so "Ok" and "OK" are different controls.
                bool taken = std::any_of(form.controls.begin(), form.controls.end(),
                                         [&](const ControlDescription& other) { return other.name == control->name; });
                if (taken)
                    reader.Problem("control '" + control->name + "'", "the name is used by an earlier control; this one is left out");
                else
                    form.controls.push_back(std::move(*control));
            }
        } else {
            reader.Problem(key, "unknown form setting");
        }
    }
    return load;
}

Result<FormLoad> LoadFormFile(const std::filesystem::path& path)
{
    // Binary mode hands the bytes to the parser unchanged, without line-end translation.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Error{path.string(), "cannot open the form file"};
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file is no read error: copying nothing sets the fail state on the text stream, not
    // on the file. It goes on as empty text and is refused by the parser.
    if (file.bad())
        return Error{path.string(), "cannot read the form file"};
    return ParseFormFile(text.str(), path);
}

namespace {

// A value on one line, spaced as people write it by hand: {"Name": "People", "Tag": "NAME"}.
std::string Inline(const ordered_json& value)
{
    std::string text;
    if (value.is_object()) {
        // The key goes through dump as well, so that quotes and backslashes in it are escaped. An
        // empty text marks the first member; this holds because each member adds at least its
        // quotes and colon.
        for (const auto& [key, member] : value.items())
            text += (text.empty() ? "" : ", ") + ordered_json(key).dump() + ": " + Inline(member);
        return "{" + text + "}";
    }
    if (value.is_array()) {
        for (const ordered_json& element : value)
            text += (text.empty() ? "" : ", ") + Inline(element);
        return "[" + text + "]";
    }
    return value.dump();
}

// The form's settings a line each, then each control on two lines (what it is and where, then
// its properties), as the guides write forms.
std::string FormFileText(const ordered_json& document)
{
    std::string text = "{\n";
    for (const auto& [key, value] : document.items()) {
        // The controls are written last, whatever their place in the document, which is why each
        // setting's line can end in a comma.
        if (key == "controls")
            continue;
        text += "  " + ordered_json(key).dump() + ": " + Inline(value) + ",\n";
    }
    text += "  \"controls\": [";
    bool first = true;
    // The document is const, so reading a missing "controls" member here would be undefined;
    // SaveFormFile sets it even for a form without controls.
    for (const ordered_json& control : document["controls"]) {
        text += first ? "\n" : ",\n";
        first = false;
        text += "    {\"progid\": " + control["progid"].dump() + ", \"name\": " + control["name"].dump() +
                ", \"rect\": " + Inline(control["rect"]) + ",\n     \"properties\": " + Inline(control["properties"]) + "}";
    }
    // Without controls the brackets close on the same line, giving "controls": []; otherwise the
    // closing bracket gets its own line.
    text += first ? "]\n}\n" : "\n  ]\n}\n";
    return text;
}

} // namespace

// The reverse of ParseFormFile: strings go back to UTF-8, and settings appear in the order they
// are set here.
Result<void> SaveFormFile(const FormDescription& form, const std::filesystem::path& path)
{
    ordered_json document;
    document["caption"] = Utf8FromWindows1252(form.caption);
    document["width"] = form.width;
    document["height"] = form.height;
    document["font"] = {{"name", Utf8FromWindows1252(form.font.name)}, {"size", form.font.size},
                        {"bold", form.font.bold}, {"italic", form.font.italic}};
    document["backColor"] = form.backColor;
    if (!form.script.empty()) {
        // Written relative to where the form is being saved, so that loading resolves it to the
        // same script: forms/a.lua is "a.lua" for a form saved in forms and "../forms/a.lua" for
        // one saved in other. When no relative path exists, as between two drives, the result is
        // empty and the full path is written.
        std::filesystem::path relative = form.script.lexically_relative(path.parent_path());
        document["script"] = (relative.empty() ? form.script : relative).generic_string();
    }
    // Made explicitly as an array, since a default JSON value would be written as null when there
    // are no controls; the properties below are made an object for the same reason.
    ordered_json controls = ordered_json::array();
    for (const ControlDescription& control : form.controls) {
        ordered_json properties = ordered_json::object();
        for (const auto& [name, value] : control.properties)
            properties[Utf8FromWindows1252(name)] = value;
        controls.push_back({{"progid", Utf8FromWindows1252(control.progId)},
                            {"name", Utf8FromWindows1252(control.name)},
                            {"rect", {control.x, control.y, control.width, control.height}},
                            {"properties", std::move(properties)}});
    }
    document["controls"] = std::move(controls);

    // The whole file goes to a temporary file beside it first and is renamed over the form
    // only once written, so a failure at any point leaves the form file as it was.
    std::filesystem::path temporary = path;
    // Appends to the file name, so a.json gives a.json.saving in the same folder, and the rename
    // stays within one volume.
    temporary += ".saving";
    std::error_code error;
    {
        // The inner block closes the file before the rename, because Windows does not normally
        // rename or remove a file that is still open.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            return Error{path.string(), "cannot write the form file"};
        file << FormFileText(document);
        // Flushing here brings out errors that buffered writes have not yet shown, such as a full
        // disk, while the old form is still untouched.
        if (!file.flush()) {
            file.close();
            std::filesystem::remove(temporary, error);
            return Error{path.string(), "cannot write the form file"};
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // The same error variable is reused, so the reason the rename failed is lost here; a
        // failure to remove the temporary file is not reported either.
        std::filesystem::remove(temporary, error);
        return Error{path.string(), "cannot replace the form file"};
    }
    return {};
}

} // namespace velk::host
