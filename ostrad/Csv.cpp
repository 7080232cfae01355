#include "ostrad/Csv.h"

namespace velk::ostrad {

CsvReader::CsvReader(std::istream& stream, std::string inputName) : input(stream), name(std::move(inputName)) { }

Result<std::optional<std::vector<std::string>>> CsvReader::Next()
{
    // Characters come straight from the stream's buffer: a formatted get() per character
    // costs more than the rest of an import.
    if (!input.rdbuf())
        return std::optional<std::vector<std::string>>();
    std::streambuf& buffer = *input.rdbuf();
    std::vector<std::string> fields;
    std::string field;
    int c = buffer.sbumpc();
    if (c == std::char_traits<char>::eof())
        return std::optional<std::vector<std::string>>();
    recordLine = line;
    bool quoted = false;     // inside a quoted field
    bool afterQuote = false; // a quoted field has closed; only a separator may follow
    while (true) {
        if (c == std::char_traits<char>::eof()) {
            if (quoted)
                return Error{name + ": line " + std::to_string(recordLine), "quoted field is not closed"};
            fields.push_back(std::move(field));
            return std::optional<std::vector<std::string>>(std::move(fields));
        }
        const char ch = static_cast<char>(c);
        if (quoted) {
            if (ch == '"') {
                if (buffer.sgetc() == '"') {
                    buffer.sbumpc();
                    field += '"';
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                if (ch == '\n')
                    ++line;
                field += ch;
            }
        } else if (ch == ',') {
            fields.push_back(std::move(field));
            field.clear();
            afterQuote = false;
        } else if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && buffer.sgetc() == '\n')
                buffer.sbumpc();
            ++line;
            fields.push_back(std::move(field));
            return std::optional<std::vector<std::string>>(std::move(fields));
        } else if (afterQuote) {
            return Error{name + ": line " + std::to_string(line), "text after the closing quote of a field"};
        } else if (ch == '"' && field.empty()) {
            quoted = true;
        } else {
            field += ch;
        }
        c = buffer.sbumpc();
    }
}

void AppendCsvField(std::string& out, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace velk::ostrad
