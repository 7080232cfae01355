#pragma once

// What an expression needs of the table it is parsed against: the names and types of the
// fields while it is parsed, and the stored text of the current record while it is evaluated.
// The engine binds these to a table and a cursor (ostrad/expression/TableBinding.h); tests and
// tools may bind them to anything that has fields.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ostrad/CodePage.h"

namespace velk::ostrad {

struct FieldInfo {
    char type = 'C';           // the descriptor's letter: C, N, F, D, L, M, B, G or another
    std::uint16_t width = 0;   // bytes in the record
    std::uint8_t decimals = 0; // N, F
    std::size_t index = 0;     // what RecordSource::RawText and MemoText take
};

class FieldResolver {
public:
    virtual ~FieldResolver() = default;
    // Case-insensitive; nullopt when the table has no such field.
    virtual std::optional<FieldInfo> Resolve(std::string_view name) const = 0;
    // The name by which ALIAS->FIELD may name the table itself (its file's base name).
    virtual std::string_view Alias() const = 0;
    // The code page of the fields' text: UPPER and LOWER change its letters.
    virtual CodePage TextCodePage() const { return CodePage::Windows1252; }
    // Why `name` (which Resolve did not find) names no field, when there is more to say than
    // that; empty otherwise.
    virtual std::string UnknownFieldReason(std::string_view name) const
    {
        (void)name;
        return {};
    }
};

class RecordSource {
public:
    virtual ~RecordSource() = default;
    // The stored bytes of a field of the current record, exactly `width` of them.
    virtual std::string_view RawText(std::size_t field) = 0;
    // The text of a memo field's memo, into `text` (whose capacity is reused); empty on a bad pointer.
    virtual void MemoText(std::size_t field, std::string& text) = 0;
    virtual std::uint32_t RecordNumber() = 0;
    virtual std::uint32_t RecordCount() = 0;
    virtual bool IsDeleted() = 0;
};

} // namespace velk::ostrad
