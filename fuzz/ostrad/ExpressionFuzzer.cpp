// Feeds arbitrary text to the expression parser and evaluates whatever parses on every record
// of a small in-memory table whose values sit at the edges (blank and impossible dates, blank
// and overflowed numbers, an empty memo, a deleted record). Checks the promises a parsed
// expression makes: the text result never exceeds the result length and is zero-terminated.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrad/expression/Expression.h"

namespace {

using namespace velk::ostrad;

// One field of the in-memory table. The width is also the number of bytes RawText hands out for
// it, whatever the row's literal holds.
struct Column {
    const char* name;
    char type;
    std::uint16_t width;
    std::uint8_t decimals;
};

constexpr Column columns[] = {
    {"NAME", 'C', 10, 0}, {"BORN", 'D', 8, 0}, {"AMOUNT", 'N', 8, 2}, {"QTY", 'N', 4, 0},
    {"ACTIVE", 'L', 1, 0}, {"NOTES", 'M', 10, 0}, {"ODD", 'Y', 8, 0},
};

// One record, its values in the order of the columns array, since the same index picks the column
// and the value. A new column needs a value at the same place in every row.
struct Row {
    const char* values[7];
    bool deleted;
};

// Values other than the memo are padded to the full column width. The last NAME has a zero byte
// after "abc" and still counts ten characters.
constexpr Row rows[] = {
    {{"Smith     ", "19970315", "   12.50", "   3", "T", "a memo", "\x01\x02\x03\x04\x05\x06\x07\x08"}, false},
    {{"          ", "        ", "        ", "    ", " ", "", "        "}, true},
    {{"\xFF\x80'\"[]{}  ", "99991231", "********", "-999", "?", "x", "zzzzzzzz"}, false},
    {{"abc\0def  x", "00000000", "-0.00000", "9999", "n", "", "        "}, false},
};

// Serves both halves of the run: Parse looks names up in it, and the Evaluate calls read the
// record that current selects.
class FuzzTable final : public FieldResolver, public RecordSource {
public:
    std::optional<FieldInfo> Resolve(std::string_view name) const override
    {
        for (std::size_t i = 0; i < std::size(columns); ++i) {
            std::string_view column = columns[i].name;
            bool same = column.size() == name.size();
            // Clearing bit 0x20 folds a lower-case letter to upper case ('n' 0x6E becomes 'N'
            // 0x4E), so names match in either case. The column names must therefore be upper-case
            // letters; a digit in one would never match.
            for (std::size_t c = 0; same && c < name.size(); ++c)
                same = (name[c] & ~0x20) == column[c];
            if (same)
                return FieldInfo{columns[i].type, columns[i].width, columns[i].decimals, i};
        }
        return std::nullopt;
    }
    std::string_view Alias() const override { return "PEOPLE"; }
    // The explicit width keeps blanks and embedded zero bytes; a length taken from the terminator
    // would cut the last NAME to three characters.
    std::string_view RawText(std::size_t field) override { return {rows[current].values[field], columns[field].width}; }
    void MemoText(std::size_t field, std::string& text) override { text = rows[current].values[field]; }
    // Record numbers start at 1, while current starts at 0.
    std::uint32_t RecordNumber() override { return static_cast<std::uint32_t>(current + 1); }
    std::uint32_t RecordCount() override { return static_cast<std::uint32_t>(std::size(rows)); }
    bool IsDeleted() override { return rows[current].deleted; }

    // Moved by the fuzz loop; it must be below the row count whenever a value is read.
    std::size_t current = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzTable table;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ParseResult parsed = Expression::Parse(text, table);
    if (!parsed) {
        // Error positions count from 1, and size + 1 means just past the end: a two-byte text
        // allows 1 to 3, an empty one only 1.
        if (parsed.GetError().position < 1 || parsed.GetError().position > size + 1 || parsed.GetError().reason.empty())
            std::abort();
        return 0;
    }
    Expression& expression = parsed.Value();
    (void)expression.Canonical();
    (void)expression.AsKeyComparison();
    for (table.current = 0; table.current < std::size(rows); ++table.current) {
        std::string_view result = expression.EvaluateText(table);
        // The terminator lies one past the view, so the length is checked first.
        if (result.size() > static_cast<std::size_t>(expression.Length()) || result.data()[result.size()] != '\0')
            std::abort();
        // Only the evaluator matching the expression's type is called; its value is dropped, as
        // the call itself is the test.
        switch (expression.Type()) {
        case 'L': (void)expression.EvaluateLogical(table); break;
        case 'N': (void)expression.EvaluateNumber(table); break;
        case 'D': (void)expression.EvaluateDate(table); break;
        default: break;
        }
    }
    return 0;
}
