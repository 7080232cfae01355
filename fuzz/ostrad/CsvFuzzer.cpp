// Feeds arbitrary bytes to the CSV reader, through both of its entry points, and checks what it
// promises: it ends (with records, an error or the end of the input), the line a record began on
// never goes backwards, and records it read, written again with AppendCsvField, read back the same.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ostrad/Csv.h"

namespace {

using namespace velk::ostrad;

std::vector<std::vector<std::string>> ReadAll(const std::string& text, bool reuseFields)
{
    std::istringstream input(text);
    CsvReader reader(input, "fuzz.csv");
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    std::size_t lastLine = 0;
    for (;;) {
        if (reuseFields) {
            auto more = reader.Next(fields);
            if (!more || !*more)
                break;
            records.push_back(fields);
        } else {
            auto next = reader.Next();
            if (!next || !*next)
                break;
            records.push_back(std::move(**next));
        }
        if (reader.RecordLine() < lastLine)
            std::abort();
        lastLine = reader.RecordLine();
    }
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto records = ReadAll(text, false);
    if (ReadAll(text, true) != records)
        std::abort(); // the two entry points read the same records

    std::string written;
    for (const auto& record : records) {
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i > 0)
                written += ',';
            AppendCsvField(written, record[i]);
        }
        written += CsvLineEnd;
    }
    std::vector<std::vector<std::string>> reread = ReadAll(written, true);
    // An empty record writes an empty line, which the reader may read as one empty field.
    auto normalised = records;
    for (auto& record : normalised)
        if (record.empty())
            record.emplace_back();
    for (auto& record : reread)
        if (record.empty())
            record.emplace_back();
    if (reread != normalised)
        std::abort();
    return 0;
}
