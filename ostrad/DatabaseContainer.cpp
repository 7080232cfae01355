// Long field names of a table that belongs to a database container (.dbc).

#include "ostrad/DatabaseContainer.h"

#include <algorithm>

#include "ostrad/CodePage.h"
#include "ostrad/Cursor.h"
#include "ostrad/Table.h"

namespace velk::ostrad {
namespace {

// Finds the long names of a table's fields by reading the container as an ordinary table.
// ReadLongFieldNames takes the container's name out of the header bytes, FindContainer looks for
// that file in the table's folder, and one forward pass over its records gathers the names.
// Failure is no error result but text in `problem` with `names` empty; a blank backlink leaves
// both empty. Names are compared and returned as Folded makes them: A to Z lowered, trailing
// blanks and zero bytes dropped, so that padded field text equals a plain file name.
std::string Folded(std::string_view text)
{
    std::string folded(text);
    // The test counts as 0 or 1, so 'A' (65) becomes 97 and a byte outside A to Z, such as one
    // above 127, stays as it is.
    for (char& c : folded)
        c = static_cast<char>(c + 32 * (c >= 'A' && c <= 'Z'));
    while (!folded.empty() && (folded.back() == ' ' || folded.back() == '\0'))
        folded.pop_back();
    return folded;
}

// The container's file: the name the header gives (a path written on another system, so only
// its last part counts), looked for beside the table in any letter case.
std::optional<std::filesystem::path> FindContainer(const std::filesystem::path& table, std::string_view named)
{
    const std::size_t slash = named.find_last_of("\\/:");
    const std::string wanted = Folded(slash == std::string_view::npos ? named : named.substr(slash + 1));
    std::filesystem::path folder = table.parent_path();
    // A bare file name has an empty parent path, which cannot be listed.
    if (folder.empty())
        folder = ".";
    // With an error code the listing does not throw: a folder that cannot be read ends the loop,
    // and the container counts as not found.
    std::error_code ignored;
    std::filesystem::directory_iterator entries(folder, ignored);
    for (std::size_t looked = 0; !ignored && entries != std::filesystem::directory_iterator() && looked < 100000; entries.increment(ignored), ++looked)
        if (Folded(entries->path().filename().string()) == wanted && entries->is_regular_file(ignored))
            return entries->path();
    return std::nullopt;
}

} // namespace

LongFieldNames ReadLongFieldNames(const std::filesystem::path& tablePath, std::string_view backlink, std::size_t dataFields)
{
    LongFieldNames result;
    // The name ends at the first zero byte, or takes all the bytes when there is none.
    const std::string named(backlink.substr(0, std::min(backlink.find('\0'), backlink.size())));
    if (named.find_first_not_of(' ') == std::string::npos)
        return result;
    std::optional<std::filesystem::path> path = FindContainer(tablePath, named);
    if (!path) {
        result.problem = "its long field names are in database container " + named + ", which is not beside it";
        return result;
    }
    const std::string containerName = path->filename().string();
    auto opened = Table::Open(*path, Access::ReadOnly);
    if (!opened) {
        result.problem = "its long field names are in database container " + containerName + ", which cannot be read: " + opened.GetError().Text();
        return result;
    }
    const std::shared_ptr<Table>& container = *opened;
    const int id = container->FieldIndex("OBJECTID"), parent = container->FieldIndex("PARENTID");
    const int type = container->FieldIndex("OBJECTTYPE"), name = container->FieldIndex("OBJECTNAME");
    if (id < 0 || parent < 0 || type < 0 || name < 0) {
        result.problem = "database container " + containerName + " lacks the OBJECTID, PARENTID, OBJECTTYPE and OBJECTNAME fields";
        return result;
    }
    const auto& fields = container->Fields();
    // Ids may be stored in binary or as text; text that is no number counts as -1.
    auto number = [&](Cursor& cursor, int field) {
        const FieldDescriptor& descriptor = fields[static_cast<std::size_t>(field)];
        std::string_view stored = cursor.RawText(static_cast<std::size_t>(field));
        return descriptor.IsBinaryNumber() ? BinaryNumber(descriptor, stored) : ParseNumber(stored).value_or(-1);
    };
    auto text = [&](Cursor& cursor, int field) { return Folded(cursor.RawText(static_cast<std::size_t>(field))); };

    const std::string tableName = Folded(tablePath.stem().string());
    std::optional<double> tableId;
    std::vector<std::string> names;
    Cursor cursor(container);
    // The first live record that matches sets tableId, and field records count only from then on.
    for (auto moved = cursor.GoFirst(); moved && *moved == Move::Done; moved = cursor.Skip(1)) {
        if (cursor.IsDeleted())
            continue;
        const std::string kind = text(cursor, type);
        if (!tableId && kind == "table" && text(cursor, name) == tableName)
            tableId = number(cursor, id);
        else if (tableId && kind == "field" && number(cursor, parent) == *tableId)
            names.push_back(text(cursor, name));
    }
    if (!tableId) {
        result.problem = "database container " + containerName + " does not list table " + tablePath.stem().string();
        return result;
    }
    // Names belong to fields by position, so a list of another length is refused whole.
    if (names.size() != dataFields) {
        result.problem = "database container " + containerName + " lists " + std::to_string(names.size()) + " fields for table "
                       + tablePath.stem().string() + ", which has " + std::to_string(dataFields);
        return result;
    }
    result.names = std::move(names);
    return result;
}

} // namespace velk::ostrad
