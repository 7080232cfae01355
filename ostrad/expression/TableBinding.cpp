// Binds expressions to the engine's tables and cursors: field names resolve against a table's
// descriptors, and evaluation reads the cursor's current record.

#include "ostrad/expression/TableBinding.h"

#include "base/Ascii.h"

#include <cctype>

namespace velk::ostrad {

TableFields::TableFields(const Table& boundTable) : table(boundTable)
{
    alias = AsciiUpper(table.Path().stem().string());
}

std::optional<FieldInfo> TableFields::Resolve(std::string_view name) const
{
    // A negative index means no such field and becomes nullopt, which the parser reports as an
    // error.
    int index = table.FieldIndex(name);
    if (index < 0)
        return std::nullopt;
    const FieldDescriptor& field = table.Fields()[static_cast<std::size_t>(index)];
    return FieldInfo{field.type, field.width, field.decimals, static_cast<std::size_t>(index)};
}

void CursorRecord::MemoText(std::size_t field, std::string& text)
{
    // A memo that cannot be read shows as empty; the table keeps the warning.
    Result<std::string> memo = cursor.MemoText(field);
    // Clearing matters because the caller's string may still hold an earlier memo.
    if (memo)
        text = std::move(*memo);
    else
        text.clear();
}

} // namespace velk::ostrad
