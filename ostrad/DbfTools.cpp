// The work behind `velk dbf`: describing, dumping, importing and checking data files.

#include "ostrad/DbfTools.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "ostrad/CodePage.h"
#include "ostrad/Csv.h"
#include "ostrad/Engine.h"
#include "ostrad/Progress.h"
#include "ostrad/index/CompoundIndex.h"

namespace velk::ostrad {
namespace {

// Turns tables into listings and descriptions, fills them from CSV and reports what is wrong in
// them. DumpTable walks one cursor and writes rows as it goes, so that a large table is never held
// in memory; values stay in the file's code page until they are put into the output as UTF-8.
// ImportCsv goes the other way: each row becomes a pending record on a cursor, is handed to a
// BulkAppend, and counts only once that is committed after the last row. CheckTable opens the file
// read-only and collects problems instead of stopping at the first.
std::string HexByte(std::uint8_t value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[value >> 4] + digits[value & 0xF];
}

// The value of a field of the cursor's current record as dump shows it, in the file's code page.
// A null value (Visual FoxPro's _NullFlags) shows as empty; a memo as its whole text.
Result<std::string> DumpValue(Cursor& cursor, std::size_t field)
{
    Table& table = cursor.GetTable();
    const FieldDescriptor& descriptor = table.Fields()[field];
    const FieldDescriptor* nullFlags = table.NullFlagsField();
    // The null test comes before the value is looked at, since a null field still has bytes in the
    // record. The whole record is passed because the flags lie in a field of their own.
    if (nullFlags && IsNullValue(descriptor, cursor.RecordBytes(), nullFlags))
        return std::string();
    // The record holds only a pointer to the memo, so RawText would not give its text.
    if (descriptor.IsMemo())
        return cursor.MemoText(field);
    if (nullFlags)
        return TrimmedText(descriptor, StoredValue(descriptor, cursor.RecordBytes(), nullFlags));
    return TrimmedText(descriptor, cursor.RawText(field));
}

// Appends text in the file's code page to a CSV line as UTF-8, quoted when it holds a comma, a
// quote or a line break. Plain ASCII, the usual case, is copied after one look at each byte.
void AppendCsvText(std::string& line, std::string_view text, CodePage codePage)
{
    // The first byte that needs converting or quoting sends the whole text through AppendCsvField.
    // Nothing has been added to the line by then, so no part appears twice.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80 || c == ',' || c == '"' || c == '\r' || c == '\n') {
            AppendCsvField(line, ToUtf8(text, codePage));
            return;
        }
    line.append(text);
}

// Appends a field's value as DumpValue gives it, straight from the record where the stored text
// only needs trimming (no string is made for it). `nullable`: the table has null flags.
Result<void> AppendCsvValue(Cursor& cursor, std::size_t field, CodePage codePage, bool nullable, std::string& line)
{
    const FieldDescriptor& descriptor = cursor.GetTable().Fields()[field];
    // The view points into the cursor's record, so it is used up here, before the cursor can move.
    // Tables with null flags, memos and values without a view take the slower way through
    // DumpValue.
    if (!nullable && !descriptor.IsMemo())
        if (std::optional<std::string_view> view = TrimmedView(descriptor, cursor.RawText(field))) {
            AppendCsvText(line, *view, codePage);
            return {};
        }
    auto value = DumpValue(cursor, field);
    if (!value)
        return value.GetError();
    AppendCsvText(line, *value, codePage);
    return {};
}

// The fields a listing shows: all but the table's own system columns (_NullFlags).
std::vector<std::size_t> ShownFields(const Table& table)
{
    // Holds indexes into Fields(), not positions in the listing, so they can be passed to the
    // cursor as they are.
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < table.Fields().size(); ++i)
        if (!table.Fields()[i].IsSystem())
            shown.push_back(i);
    return shown;
}

// Counts characters by leaving out UTF-8 continuation bytes (10xxxxxx): the two bytes C3 A9 count
// as one. Columns are measured this way, as byte counts would misalign accented text.
std::size_t Utf8Length(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

// An unlisted code gives "unknown" rather than an error; DescribeTable prints the byte itself
// beside the name.
std::string VersionName(std::uint8_t version)
{
    switch (version) {
    case 0x02: return "FoxBASE";
    case 0x03: return "dBASE III";
    case 0x04: return "dBASE IV";
    case 0x05: return "dBASE V";
    case 0x30: case 0x31: case 0x32: return "FoxPro (0x30 family)";
    case 0x43: case 0x63: return "dBASE IV SQL";
    case 0x83: return "dBASE III with memo";
    case 0x84: return "dBASE IV with memo";
    case 0x8B: return "dBASE IV with memo";
    case 0x8E: return "dBASE IV with SQL table";
    case 0xCB: return "dBASE IV SQL with memo";
    case 0xF5: return "FoxPro 2 with memo";
    case 0xFB: return "FoxBASE with memo";
    default: return "unknown";
    }
}

// An explicit order goes before a tag, and a tag before record-number order. In record order
// `from` counts deleted records too, while `limit` counts only rows written. The cursor is left
// where the walk ended.
Result<void> DumpTable(Cursor& cursor, std::ostream& out, const DumpOptions& options)
{
    Table& table = cursor.GetTable();
    const auto fields = table.Fields();
    const CodePage codePage = table.GetCodePage();
    // In another program's order: the records it lists, from `from`; a record it lists that
    // the file does not have is an error (the index belongs to another file, or is stale).
    std::size_t orderAt = options.from - 1;
    auto stepInOrder = [&]() -> Result<Move> {
        // Record 0 puts the cursor at end of file, so a finished list ends the main loop just as
        // the other walks do.
        if (orderAt >= options.order->size())
            return cursor.GoTo(0);
        const std::uint32_t record = (*options.order)[orderAt++];
        // GoTo would take a number past the count for end of file and quietly cut the listing
        // short, hence the test before the move.
        if (record < 1 || record > table.RecordCount())
            return Error{table.FileName(), "the index lists record " + std::to_string(record) + ", which the file does not have ("
                                               + std::to_string(table.RecordCount()) + " records)"};
        return cursor.GoTo(record);
    };
    auto moved = options.order ? stepInOrder() : options.tag ? options.tag->GoFirst(cursor) : cursor.GoFirst();
    auto next = [&]() { return options.order ? stepInOrder() : options.tag ? options.tag->Skip(cursor, 1) : cursor.Skip(1); };
    if (!moved)
        return moved.GetError();
    // The explicit order already began at `from`, so only the other two walks skip ahead: from 3
    // moves two records on. With no records the first move is not Done and nothing is skipped.
    if (!options.order && options.from > 1 && *moved == Move::Done) {
        moved = options.tag ? options.tag->Skip(cursor, static_cast<std::int64_t>(options.from) - 1)
                            : cursor.Skip(static_cast<std::int64_t>(options.from) - 1);
        if (!moved)
            return moved.GetError();
    }

    const std::vector<std::size_t> shown = ShownFields(table);
    std::vector<std::string> names;
    if (options.recordNumbers)
        names.emplace_back("RECNO");
    if (options.deleted)
        names.emplace_back("DELETED");
    for (std::size_t field : shown)
        names.push_back(ToUtf8(fields[field].name, codePage));

    // The plain listing streams too: its columns are as wide as the fields (memos shown cut
    // to a line of MemoColumnWidth), so no record needs to be seen before the first is written.
    constexpr std::size_t MemoColumnWidth = 40;
    // Widths are pushed in the same order as the names and, later, the cells (record number,
    // deletion mark, fields), because writeRow pairs them by position.
    std::vector<std::size_t> widths;
    // At least the 5 characters of RECNO. The number measured is one above the count, so 99999
    // records give a column 6 wide.
    if (options.recordNumbers)
        widths.push_back(std::max<std::size_t>(5, std::to_string(table.RecordCount() + 1).size()));
    if (options.deleted)
        widths.push_back(7);
    for (std::size_t field : shown)
        widths.push_back(std::max<std::size_t>(Utf8Length(ToUtf8(fields[field].name, codePage)), fields[field].IsMemo() ? MemoColumnWidth : fields[field].width));
    std::string line;
    // Writes the heading in both formats, but data rows only in the plain one. It may change the
    // cells it is given, so they must not be needed afterwards.
    auto writeRow = [&](std::vector<std::string>& cells) {
        line.clear();
        if (options.csv) {
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (i > 0)
                    line += ',';
                AppendCsvField(line, cells[i]);
            }
            line += CsvLineEnd;
        } else {
            for (std::size_t i = 0; i < cells.size(); ++i) {
                std::string& cell = cells[i];
                // A line break inside a value would split the row, so it becomes a blank.
                std::replace(cell.begin(), cell.end(), '\n', ' ');
                std::replace(cell.begin(), cell.end(), '\r', ' ');
                if (Utf8Length(cell) > widths[i]) {
                    // Keeps three characters fewer than the width, to leave room for the dots: at
                    // width 40 the loop runs for 0 to 36, which keeps 37. The inner loop steps
                    // over a character's continuation bytes, so the cut never falls inside one.
                    std::size_t cut = 0;
                    for (std::size_t characters = 0; cut < cell.size() && characters + 3 < widths[i]; ++characters)
                        do
                            ++cut;
                        while (cut < cell.size() && (static_cast<unsigned char>(cell[cut]) & 0xC0) == 0x80);
                    cell.resize(cut);
                    cell += "...";
                }
                if (i > 0)
                    line += "  ";
                line += cell;
                line.append(widths[i] - Utf8Length(cell), ' ');
            }
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            line += '\n';
        }
        out << line;
    };
    writeRow(names);
    std::uint32_t written = 0;
    std::vector<std::string> values;
    // CSV rows go into the line straight from the records, and out in large writes.
    constexpr std::size_t CsvWriteBytes = 64 * 1024;
    const bool nullable = table.NullFlagsField() != nullptr;
    // writeRow leaves the heading in `line`. CSV rows are gathered in the same string from here
    // on, so without this the heading would be written twice.
    line.clear();
    // A limit of 0 gives the heading alone.
    while (*moved != Move::EndOfFile && !(options.limit && written >= *options.limit)) {
        // Deleted records are passed over without counting towards the limit.
        if (!options.deleted && cursor.IsDeleted()) {
            moved = next();
            if (!moved)
                return moved.GetError();
            continue;
        }
        if (options.csv) {
            bool first = true;
            // The exchange gives true once, for the first column, and false after that, so each
            // later column gets a comma before it whichever optional columns are on.
            auto separate = [&] {
                if (!std::exchange(first, false))
                    line += ',';
            };
            if (options.recordNumbers) {
                separate();
                line += std::to_string(cursor.RecordNumber());
            }
            if (options.deleted) {
                separate();
                // The mark is * or nothing, the same two values ImportCsv takes in a DELETED
                // column.
                if (cursor.IsDeleted())
                    line += '*';
            }
            for (std::size_t field : shown) {
                separate();
                VELK_TRY(AppendCsvValue(cursor, field, codePage, nullable, line));
            }
            line += CsvLineEnd;
            // Tested after whole rows, so a write may be longer than CsvWriteBytes by part of a
            // row.
            if (line.size() >= CsvWriteBytes) {
                out << line;
                line.clear();
            }
            ++written;
            moved = next();
            if (!moved)
                return moved.GetError();
            continue;
        }
        values.clear();
        if (options.recordNumbers)
            values.push_back(std::to_string(cursor.RecordNumber()));
        if (options.deleted)
            values.emplace_back(cursor.IsDeleted() ? "*" : "");
        for (std::size_t field : shown) {
            auto value = DumpValue(cursor, field);
            if (!value)
                return value.GetError();
            values.push_back(ToUtf8(*value, codePage));
        }
        writeRow(values);
        ++written;
        moved = next();
        if (!moved)
            return moved.GetError();
    }
    // Writes the CSV rows still gathered. In the plain listing `line` holds the last row, which
    // writeRow has already written.
    if (options.csv)
        out << line;
    out.flush();
    return {};
}

// Works all or nothing: the heading is checked before the bulk append begins, and a bad row later
// abandons the rows queued before it. Returns the number of records added. Fields that no column
// names stay blank. `valuesCut` may be null.
Result<std::uint32_t> ImportCsv(const std::shared_ptr<Table>& sharedTable, std::istream& csv, std::string_view csvName,
                                const ImportOptions& options, std::uint32_t* valuesCut)
{
    if (valuesCut)
        *valuesCut = 0;
    Table& table = *sharedTable;
    const std::string source(csvName);
    CsvReader reader(csv, source);
    auto header = reader.Next();
    if (!header)
        return header.GetError();
    // An error and the end of the input are told apart: here reading went well but there was no
    // row at all.
    if (!header->has_value())
        return Error{source, "empty input: the first row must name the fields"};
    // Stand beside field indexes, which are 0 or more; -1 is left for a name that is no field and
    // neither special column.
    constexpr int DeletedColumn = -2;
    constexpr int IgnoredColumn = -3;
    std::vector<int> columns;
    for (const std::string& rawName : **header) {
        std::string name = rawName;
        // `columns` is empty only at the first name, the one place the mark can be. Left in, it
        // would keep that name from matching its field.
        if (columns.empty() && name.starts_with("\xEF\xBB\xBF"))
            name.erase(0, 3); // the byte-order mark some spreadsheet programs put first
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
        // The table's own fields are looked up first, so a real field called DELETED or RECNO
        // takes its values like any other.
        int index = table.FieldIndex(name);
        if (index < 0 && upper == "DELETED")
            index = DeletedColumn;
        else if (index < 0 && upper == "RECNO")
            index = IgnoredColumn;
        if (index == -1)
            return Error{source + ": line 1", "column '" + name + "' is not a field of " + table.FileName()};
        // Two columns for one field would overwrite each other. A second DELETED is caught too, as
        // its code repeats; RECNO may repeat because its values are not used.
        if (index != IgnoredColumn && std::find(columns.begin(), columns.end(), index) != columns.end())
            return Error{source + ": line 1", "column '" + name + "' is given twice"};
        columns.push_back(index);
    }

    const CodePage codePage = table.GetCodePage();
    auto bulk = BulkAppend::Begin(sharedTable, options.wait);
    if (!bulk)
        return bulk.GetError();
    // The first error stays the one reported. When the removal fails as well, that is added to its
    // reason, since the table may then still hold rows of this import.
    auto undo = [&](Error error) -> Result<std::uint32_t> {
        if (auto removed = (*bulk)->Abandon(); !removed)
            error.reason += " (and the rows added before it could not be removed: " + removed.GetError().Text() + ")";
        return error;
    };
    std::uint32_t added = 0;
    {
        // The block ends the cursor before the commit. Its destructor flushes pending changes, so
        // a half-filled record must be dropped with Discard() before an error return, or it would
        // still go to the table.
        Cursor cursor(sharedTable);
        std::vector<std::string> values;
        while (true) {
            ReportProgress(added, 0);
            auto row = reader.Next(values);
            if (!row) {
                cursor.Discard();
                return undo(row.GetError());
            }
            if (!*row)
                break;
            // Where the row is, for errors only: most rows never need it spelt out.
            const auto place = [&] { return source + ": row " + std::to_string(added + 1) + " (line " + std::to_string(reader.RecordLine()) + ")"; };
            // Blank lines are not counted in `added`, so the row number in an error passes over
            // them, while the line number comes from the reader.
            if (values.size() == 1 && values[0].empty())
                continue; // a blank line
            // Values go to fields by position only, so a missing or extra one could put the rest
            // into the wrong fields.
            if (values.size() != columns.size()) {
                cursor.Discard();
                return undo(Error{place(), "has " + std::to_string(values.size()) + " values, the header row names " + std::to_string(columns.size())});
            }
            auto appended = cursor.Append();
            if (!appended)
                return undo(appended.GetError());
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (columns[i] == IgnoredColumn)
                    continue;
                if (columns[i] == DeletedColumn) {
                    if (values[i] != "*" && !values[i].empty()) {
                        cursor.Discard();
                        return undo(Error{place() + ", column DELETED", "'" + values[i] + "' is neither * nor empty"});
                    }
                    if (auto marked = cursor.SetDeleted(values[i] == "*"); !marked) {
                        cursor.Discard();
                        return undo(marked.GetError());
                    }
                    continue;
                }
                const std::size_t field = static_cast<std::size_t>(columns[i]);
                const auto fieldPlace = [&] { return place() + ", field " + table.Fields()[field].name; };
                // Converted before the width is tested, because widths count bytes in the file's
                // code page: é is two bytes in UTF-8 but one in Windows-1252. Text that cannot be
                // converted stops the import.
                auto text = FromUtf8(values[i], codePage);
                if (!text) {
                    cursor.Discard();
                    return undo(Error{fieldPlace() + ", " + text.GetError().location, text.GetError().reason});
                }
                const FieldDescriptor& descriptor = table.Fields()[field];
                // AssignText cuts character text at the width without an error, so a loss must be
                // noticed here. Blanks past the width do not count: in C(5) "abcde  " is taken as
                // it is, while "abcdef" is refused or, with `truncate`, stored as "abcde" and
                // counted in `valuesCut`.
                if (descriptor.type == FieldTypes::Character && text->size() > descriptor.width
                    && text->find_first_not_of(' ', descriptor.width) != std::string::npos) {
                    if (!options.truncate) {
                        cursor.Discard();
                        return undo(Error{fieldPlace(), "'" + values[i] + "' does not fit in C(" + std::to_string(descriptor.width)
                                                            + "): it is " + std::to_string(text->size()) + " characters long"});
                    }
                    text->resize(descriptor.width);
                    if (valuesCut)
                        ++*valuesCut;
                }
                // Only the reason is kept, because the row, line and field found here tell more
                // than the location the cursor gives.
                if (auto assigned = cursor.AssignText(field, *text); !assigned) {
                    cursor.Discard();
                    return undo(Error{fieldPlace(), assigned.GetError().reason});
                }
            }
            // On success the cursor is at end of file with nothing pending, ready for the next
            // Append(). On an error the record stays pending, hence the Discard().
            if (auto queued = cursor.AppendTo(**bulk); !queued) {
                cursor.Discard();
                return undo(Error{place(), queued.GetError().Text()});
            }
            ++added;
        }
    }
    if (auto committed = (*bulk)->Commit(); !committed)
        return committed.GetError();
    return added;
}

// Goes from the header's facts to the fields and then the index tags. Field names and the index's
// expressions and errors are converted from the file's code page.
void DescribeTable(Table& table, std::ostream& out)
{
    out << "file: " << table.FileName() << '\n';
    out << "version: " << HexByte(table.Version()) << " (" << VersionName(table.Version()) << ")\n";
    const Date updated = table.LastUpdate();
    out << "last update: " << (updated.IsEmpty() ? std::string("none") : updated.ToStored()) << '\n';
    out << "records: " << table.RecordCount() << '\n';
    out << "header length: " << table.HeaderLength() << '\n';
    out << "record length: " << table.RecordLength() << '\n';
    out << "code page: " << CodePageName(table.GetCodePage()) << " (" << table.CodePageSource();
    // The driver byte is added only when the source text does not mention the language driver
    // itself.
    if (table.CodePageSource().find("language driver") == std::string::npos)
        out << ", language driver " << HexByte(table.LanguageDriver());
    out << ")\n";
    out << "production index flag: " << (table.HasProductionIndexFlag() ? "set" : "clear") << '\n';
    if (table.GetMemoFormat() == MemoFormat::None) {
        out << "memo file: none\n";
    } else {
        // Indexed by the number behind MemoFormat, so the order must follow that enum. None is
        // dealt with above and does not reach the first entry.
        static constexpr const char* formats[] = {"none", "dBASE III", "dBASE IV", "FoxPro"};
        out << "memo file: " << table.MemoPath().filename().string() << " (" << formats[static_cast<int>(table.GetMemoFormat())]
            << ", block size " << table.MemoBlockSize() << ")\n";
    }
    out << "fields: " << table.Fields().size() << '\n';
    const CodePage codePage = table.GetCodePage();
    // Numbers start at 1 and count system fields too, so each is the field's index plus one.
    std::size_t number = 0;
    for (const FieldDescriptor& field : table.Fields()) {
        out << "  " << ++number << ' ' << ToUtf8(field.name, codePage) << ' ' << field.type << ' ' << field.width;
        if (field.IsNumeric())
            out << ' ' << static_cast<int>(field.decimals);
        // A system field that is nullable as well shows only the system mark.
        if (field.IsSystem())
            out << " (system)";
        else if (field.flags & FieldFlags::Nullable)
            out << " (nullable)";
        out << '\n';
    }
    if (CompoundIndex* index = table.Index()) {
        out << "index: " << index->FileName();
        // An index that cannot be read has no tags to list. Returning here loses nothing else, as
        // the index comes last.
        if (index->LoadError()) {
            out << " (unreadable: " << ToUtf8(index->LoadError()->Text(), codePage) << ")\n";
            return;
        }
        out << ", " << index->Tags().size() << (index->Tags().size() == 1 ? " tag" : " tags") << '\n';
        for (const auto& tag : index->Tags()) {
            out << "  " << ToUtf8(tag->name, codePage) << ": " << ToUtf8(tag->keySource, codePage);
            if (!tag->forSource.empty())
                out << " FOR " << ToUtf8(tag->forSource, codePage);
            if (tag->unique)
                out << " UNIQUE";
            if (tag->descending)
                out << " DESCENDING";
            // An unusable tag is still listed, with its reason, so that the number of tags above
            // matches the lines below.
            if (tag->broken)
                out << " (unusable: " << ToUtf8(tag->broken->reason, codePage) << ")";
            out << '\n';
        }
    }
}

namespace {

// What is wrong with a field's stored text, or empty.
std::string FieldProblem(const FieldDescriptor& field, std::string_view stored)
{
    switch (field.type) {
    case FieldTypes::Numeric:
    case FieldTypes::Float:
        // Blanks and zero bytes are an empty number, and a field full of asterisks is how a value
        // too wide for it is stored; neither is a problem.
        if (stored.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos || stored.find_first_not_of('*') == std::string_view::npos)
            return {};
        return ParseNumber(stored) ? std::string() : "'" + std::string(stored) + "' is not a number";
    case FieldTypes::Date:
        // Blank dates pass, as FromStored gives the empty date for them. It gives nothing for a
        // day that does not exist, so 20230230 is reported.
        return Date::FromStored(stored) ? std::string() : "'" + std::string(stored) + "' is not a date";
    case FieldTypes::Logical:
        // The length 11 is spelt out because the set ends in a zero byte, at which a plain literal
        // would stop. Only the field's first byte is tested.
        return stored.empty() || std::string_view("TtFfYyNn? \0", 11).find(stored[0]) != std::string_view::npos ? std::string()
                                                                                          : "'" + std::string(stored) + "' is not a logical value";
    // Other types have no rule here, so their bytes are not judged.
    default:
        return {};
    }
}

} // namespace

// At most `limit` problems are listed, with one closing entry for the rest: 13 problems at a limit
// of 10 give 11 entries, the last saying "3 more". A file that cannot be opened gives its error
// alone, whatever the limit.
std::vector<Error> CheckTable(const std::filesystem::path& path, std::size_t limit)
{
    std::vector<Error> problems;
    std::size_t more = 0;
    auto add = [&](Error error) {
        if (problems.size() < limit)
            problems.push_back(std::move(error));
        else
            ++more;
    };
    auto opened = Table::Open(path, Access::ReadOnly);
    if (!opened) {
        problems.push_back(opened.GetError());
        return problems;
    }
    Table& table = **opened;
    const auto fields = table.Fields();
    // Smaller blocks than any writer uses put memo blocks inside the memo file's header.
    constexpr std::uint32_t SmallestMemoBlock = 32;
    if (table.HasMemoFile() && table.MemoBlockSize() < SmallestMemoBlock)
        add(Error{table.MemoPath().filename().string() + ": header", "block size " + std::to_string(table.MemoBlockSize())
                                                                         + " is smaller than any writer uses (" + std::to_string(SmallestMemoBlock) + ")"});
    for (std::uint32_t recordNumber = 1; recordNumber <= table.RecordCount(); ++recordNumber) {
        auto bytes = table.RecordBytes(recordNumber);
        if (!bytes) {
            add(bytes.GetError());
            // Ends the walk over the records only; the warnings and the index are still gone
            // through.
            break;
        }
        const std::string record(*bytes); // memo reads below may reuse the cache
        const std::string place = table.FileName() + ": record " + std::to_string(recordNumber);
        if (record[0] != ' ' && record[0] != '*')
            add(Error{place, "deletion flag is " + HexByte(static_cast<std::uint8_t>(record[0])) + ", not blank or *"});
        for (const FieldDescriptor& field : fields) {
            std::string_view stored = std::string_view(record).substr(field.offset, field.width);
            if (field.IsMemo()) {
                // The text is not used: what counts is whether the memo can be read.
                auto text = table.ReadMemo(field, stored, recordNumber);
                if (!text)
                    add(text.GetError());
                continue;
            }
            if (std::string problem = FieldProblem(field, stored); !problem.empty())
                add(Error{place + ", field " + field.name, problem});
        }
    }
    // Added after the record problems and before those of the index, so under a small limit the
    // record problems are the ones listed.
    for (const Warning& warning : table.Warnings())
        add(warning);
    if (CompoundIndex* index = table.Index())
        for (Error& problem : index->Check())
            add(std::move(problem));
    // Pushed directly, because add() would only count it once the limit is reached.
    if (more > 0)
        problems.push_back(Error{table.FileName(), std::to_string(more) + " more problems not listed"});
    return problems;
}

} // namespace velk::ostrad
