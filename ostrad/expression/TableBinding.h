#pragma once

// Binds expressions to the engine's tables and cursors: field names resolve against a
// table's descriptors, and evaluation reads the cursor's current record.

#include <string>

#include "ostrad/Cursor.h"
#include "ostrad/Table.h"
#include "ostrad/expression/FieldSource.h"

namespace velk::ostrad {

class TableFields final : public FieldResolver {
public:
    explicit TableFields(const Table& table);
    std::optional<FieldInfo> Resolve(std::string_view name) const override;
    std::string_view Alias() const override { return alias; }
    std::string UnknownFieldReason(std::string_view name) const override { return table.UnknownFieldReason(name); }
    CodePage TextCodePage() const override { return table.GetCodePage(); }

private:
    const Table& table;
    std::string alias; // the file's base name, in upper case
};

class CursorRecord final : public RecordSource {
public:
    explicit CursorRecord(Cursor& current) : cursor(current) { }
    std::string_view RawText(std::size_t field) override { return cursor.RawText(field); }
    void MemoText(std::size_t field, std::string& text) override;
    std::uint32_t RecordNumber() override { return cursor.RecordNumber(); }
    std::uint32_t RecordCount() override { return cursor.GetTable().RecordCount(); }
    bool IsDeleted() override { return cursor.IsDeleted(); }

private:
    Cursor& cursor;
};

} // namespace velk::ostrad
