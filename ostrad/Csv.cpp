// RFC 4180 CSV: fields separated by commas, records by CRLF (LF alone is read too), a field quoted
// with " when it holds a comma, a quote or a line break, a quote inside doubled.

#include "ostrad/Csv.h"

namespace velk::ostrad {

CsvReader::CsvReader(std::istream& stream, std::string inputName) : input(stream), name(std::move(inputName)) { }

Result<std::optional<std::vector<std::string>>> CsvReader::Next()
{
    std::vector<std::string> fields;
    auto read = Next(fields);
    if (!read)
        return read.GetError();
    if (!*read)
        return std::optional<std::vector<std::string>>();
    return std::optional<std::vector<std::string>>(std::move(fields));
}

Result<bool> CsvReader::Next(std::vector<std::string>& fields)
{
    // Characters come straight from the stream's buffer: a formatted get() per character
    // costs more than the rest of an import. The strings of `fields` are reused, so a run of
    // rows allocates only when a value is longer than any before it in its column.
    std::size_t count = 0;
    auto nextField = [&]() -> std::string& {
        if (count == fields.size())
            fields.emplace_back();
        std::string& field = fields[count++];
        field.clear();
        return field;
    };
    auto finish = [&] {
        fields.resize(count);
        return true;
    };
    if (!input.rdbuf()) {
        fields.clear();
        return false;
    }
    std::streambuf& buffer = *input.rdbuf();
    int c = buffer.sbumpc();
    if (c == std::char_traits<char>::eof()) {
        fields.clear();
        return false;
    }
    recordLine = line;
    std::string* field = &nextField();
    bool quoted = false;     // inside a quoted field
    bool afterQuote = false; // a quoted field has closed; only a separator may follow
    while (true) {
        if (c == std::char_traits<char>::eof()) {
            if (quoted)
                return Error{name + ": line " + std::to_string(recordLine), "quoted field is not closed"};
            return finish();
        }
        const char ch = static_cast<char>(c);
        if (quoted) {
            if (ch == '"') {
                if (buffer.sgetc() == '"') {
                    buffer.sbumpc();
                    *field += '"';
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                if (ch == '\n')
                    ++line;
                *field += ch;
            }
        } else if (ch == ',') {
            field = &nextField();
            afterQuote = false;
        } else if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && buffer.sgetc() == '\n')
                buffer.sbumpc();
            ++line;
            return finish();
        } else if (afterQuote) {
            return Error{name + ": line " + std::to_string(line), "text after the closing quote of a field"};
        } else if (ch == '"' && field->empty()) {
            quoted = true;
        } else {
            *field += ch;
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
