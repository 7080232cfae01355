#pragma once

// A table held in memory, for expression tests that need no file: fields are declared as
// "NAME:TYPE:WIDTH[:DEC]" and records given as the stored text of each field.

#include <string>
#include <vector>

#include "base/Ascii.h"
#include "ostrad/expression/FieldSource.h"

class MemoryTable final : public velk::ostrad::FieldResolver, public velk::ostrad::RecordSource {
public:
    struct Column {
        std::string name;
        char type;
        std::uint16_t width;
        std::uint8_t decimals;
    };
    struct Row {
        // One value for each column, in column order; reading a value that is absent throws
        // std::out_of_range.
        std::vector<std::string> values; // stored text; memo fields: the memo's text
        bool deleted = false;
    };

    MemoryTable(std::string tableAlias, std::vector<Column> tableColumns) : alias(std::move(tableAlias)), columns(std::move(tableColumns)) { }

    void Add(Row row) { rows.push_back(std::move(row)); }
    void GoTo(std::size_t recordNumber) { current = recordNumber; }

    std::optional<velk::ostrad::FieldInfo> Resolve(std::string_view name) const override
    {
        // Column names are upper case; a name matches in any case.
        const std::string upper = velk::AsciiUpper(name);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (upper == columns[i].name)
                return velk::ostrad::FieldInfo{columns[i].type, columns[i].width, columns[i].decimals, i};
        }
        return std::nullopt;
    }
    std::string_view Alias() const override { return alias; }

    // The view points into the stored row, so a later Add may invalidate it. Record 0 or one past
    // the last throws here, not in GoTo.
    std::string_view RawText(std::size_t field) override { return rows.at(current - 1).values.at(field); }
    void MemoText(std::size_t field, std::string& text) override { text = rows.at(current - 1).values.at(field); }
    std::uint32_t RecordNumber() override { return static_cast<std::uint32_t>(current); }
    std::uint32_t RecordCount() override { return static_cast<std::uint32_t>(rows.size()); }
    bool IsDeleted() override { return rows.at(current - 1).deleted; }

private:
    std::string alias;
    std::vector<Column> columns;
    std::vector<Row> rows;
    std::size_t current = 1;
};
