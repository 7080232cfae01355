#pragma once

// RFC 4180 CSV: fields separated by commas, records by CRLF (LF alone is read too), a field
// quoted with " when it holds a comma, a quote or a line break, a quote inside doubled.

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace velk::ostrad {

class CsvReader {
public:
    // `name` is what errors call the input (a file name).
    CsvReader(std::istream& input, std::string name);

    // The next record's fields; nullopt at the end of the input. An unterminated quote or
    // text after a closing quote is an error naming the line.
    Result<std::optional<std::vector<std::string>>> Next();
    // The same into `fields`, whose strings are reused; false at the end of the input.
    Result<bool> Next(std::vector<std::string>& fields);

    // The line on which the record last returned began (from 1).
    std::size_t RecordLine() const { return recordLine; }

private:
    std::istream& input;
    std::string name;
    std::size_t line = 1;
    std::size_t recordLine = 0;
};

// Appends one field, quoted when it must be.
void AppendCsvField(std::string& out, std::string_view field);

inline constexpr std::string_view CsvLineEnd = "\r\n";

} // namespace velk::ostrad
