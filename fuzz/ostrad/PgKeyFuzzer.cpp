// Feeds arbitrary text to the translation of tag keys into SQL. Whatever the text, the
// translation ends with an error or with SQL of a known type; it never names anything but the
// table's quoted columns, so no text of the key reaches the SQL but digits of STR's arguments.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ostrad/pg/KeyTranslation.h"

namespace {

using namespace velk::ostrad;

std::vector<FieldDescriptor> Fields()
{
    const struct {
        const char* name;
        char type;
        std::uint16_t width;
    } columns[] = {{"LAST", 'C', 12}, {"FIRST", 'C', 10}, {"BORN", 'D', 8}, {"AMOUNT", 'N', 9}, {"ACTIVE", 'L', 1}, {"NOTES", 'M', 10}};
    std::vector<FieldDescriptor> fields;
    for (const auto& column : columns) {
        FieldDescriptor field;
        field.name = column.name;
        field.type = column.type;
        field.width = column.width;
        fields.push_back(field);
    }
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<FieldDescriptor> fields = Fields();
    static const std::vector<std::string> columns = {"\"c_last\"", "\"c_first\"", "\"c_born\"", "\"c_amount\"", "\"c_active\"", "\"c_notes\""};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto key = pg::TranslateKey(text, fields, columns);
    if (!key)
        return 0;
    if (key->sql.empty() || std::string_view("CNDL").find(key->type) == std::string_view::npos || (key->type == 'C' && key->width == 0))
        std::abort();
    // Quoted names are only the columns': every " in the SQL opens or closes one of them.
    for (std::size_t at = key->sql.find('"'); at != std::string::npos; at = key->sql.find('"', at)) {
        std::size_t end = key->sql.find('"', at + 1);
        if (end == std::string::npos || key->sql.compare(at, 3, "\"c_") != 0)
            std::abort();
        at = end + 1;
    }
    return 0;
}
