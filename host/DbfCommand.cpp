// `velk dbf SUBCOMMAND ...`: create, import, info, dump, pack and check data files.

#include "host/DbfCommand.h"
#include "host/ProgressBar.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "ostrad/Cursor.h"
#include "ostrad/DbfTools.h"
#include "ostrad/Engine.h"
#include "ostrad/Table.h"
#include "ostrad/expression/TableBinding.h"
#include "ostrad/index/CompoundIndex.h"
#include "ostrad/index/OtherIndexFile.h"
#include "ostrad/index/TagCursor.h"
#include "ostrad/pg/Connection.h"
#include "ostrad/pg/Migration.h"
#include "ostrad/pg/ServerDump.h"

namespace velk::host {
namespace {

using Arguments = std::span<const std::string_view>;

// One row of the table at the end, which both the dispatch and the usage text read. `run` gets the
// arguments after the subcommand's name.
struct Subcommand {
    std::string_view name;
    std::string_view synopsis;
    int (*run)(Arguments arguments, std::ostream& out, std::ostream& err);
};

// Declared here because the subcommands call them first: Usage prints the table that holds those
// very subcommands, and FindTag is defined further down than Dump.
int Usage(std::ostream& err, std::string_view problem);
ostrad::IndexTag* FindTag(ostrad::DataFile& data, std::string_view name, std::ostream& err);

// For a command that was well formed but didn't succeed: status 1, where Usage returns 2. Both
// return their status, so callers can report and leave in one statement.
int Fail(std::ostream& err, const Error& error)
{
    err << "velk dbf: " << error.Text() << '\n';
    return ExitFailure;
}

// What opening the file found of an interrupted write: tags rebuilt, or tags that cannot be used.
void WarnAboutIndex(ostrad::Table& table, std::ostream& err)
{
    // A table without an index has nothing to warn about.
    ostrad::CompoundIndex* index = table.Index();
    if (!index)
        return;
    // The note is told in any case, while an interrupted write and damage exclude each other
    // below: damage is looked at only when no interruption is reported.
    if (!index->RecoveryNote().empty())
        err << "velk dbf: warning: " << index->RecoveryNote() << '\n';
    if (index->Interrupted())
        err << "velk dbf: warning: " << index->Interrupted()->Text() << '\n';
    else if (auto damage = index->Damage())
        err << "velk dbf: warning: " << damage->Text() << "; the index is not written to until velk dbf reindex rebuilds it\n";
}

// Splits arguments into positional ones and --options; options listed in `withValue` take
// the next argument as their value.
struct ParsedArguments {
    // The views point into the caller's arguments and are valid only as long as those are.
    std::vector<std::string_view> positional;
    // In the order given, with repeats kept. A flag has "" as its value.
    std::vector<std::pair<std::string_view, std::string_view>> options;
    // Empty when the parsing went well. Otherwise the parsing stopped at the problem and the rest
    // is incomplete, so callers check this first.
    std::string problem;

    bool Has(std::string_view option) const
    {
        return std::any_of(options.begin(), options.end(), [&](const auto& entry) { return entry.first == option; });
    }
};

// Sorts the arguments without knowing what they mean: `x.dbf --field A:C:10 --replace` gives one
// positional argument and the options (--field, A:C:10) and (--replace, ""). Options and
// positional arguments may be mixed in any order.
ParsedArguments Parse(Arguments arguments, std::initializer_list<std::string_view> flags,
                      std::initializer_list<std::string_view> withValue)
{
    ParsedArguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // Only two dashes make an option, so a value such as -5 can be given to `seek` as it is. A
        // bare "--" is positional too and doesn't end the options.
        if (!argument.starts_with("--") || argument == "--") {
            parsed.positional.push_back(argument);
            continue;
        }
        if (std::find(flags.begin(), flags.end(), argument) != flags.end()) {
            parsed.options.emplace_back(argument, "");
        } else if (std::find(withValue.begin(), withValue.end(), argument) != withValue.end()) {
            if (i + 1 >= arguments.size()) {
                parsed.problem = std::string(argument) + " needs a value";
                return parsed;
            }
            // The next argument is taken as the value whatever it looks like: in `--tag --csv` the
            // tag is named "--csv". Advancing `i` keeps it from being read again as an argument of
            // its own.
            parsed.options.emplace_back(argument, arguments[++i]);
        } else {
            parsed.problem = "unknown option '" + std::string(argument) + "'";
            return parsed;
        }
    }
    return parsed;
}

// Accepts digits only, and all of the text must be used: "", "-1", " 5", "12x" and 4294967296,
// which is too large for 32 bits, are refused. `value` may already hold the leading digits when
// the result is false, as with "12x", so callers must not go on with it.
bool ParseCount(std::string_view text, std::uint32_t& value)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The code page `--codepage NAME` asks for (nullopt when not given); false after a usage
// message when NAME is not one.
bool CodePageOption(const ParsedArguments& parsed, std::optional<ostrad::CodePage>& codePage, std::ostream& err)
{
    // Each --codepage given must be a known one; the last takes effect.
    for (const auto& [option, value] : parsed.options)
        if (option == "--codepage") {
            codePage = ostrad::CodePageByName(value);
            if (!codePage) {
                Usage(err, "--codepage '" + std::string(value) + "' is not a code page this engine knows (1252, 437, 850, 852, 866, 1250, 1251, UTF-8, GBK, Mazovia, ...)");
                return false;
            }
        }
    return true;
}

// The commands' FILE (the first argument), opened read-only in the code page `--codepage`
// names; null, with the problem told and `status` set to the exit code, when it cannot be.
std::shared_ptr<ostrad::Table> OpenToRead(const ParsedArguments& parsed, std::ostream& err, int& status)
{
    // Stays empty without --codepage, and is handed to Open that way. Callers have checked that
    // there is a first argument before they come here. `status` is written only on failure.
    std::optional<ostrad::CodePage> codePage;
    if (!CodePageOption(parsed, codePage, err)) {
        status = ExitUsage;
        return nullptr;
    }
    auto table = ostrad::Table::Open(std::filesystem::path(parsed.positional[0]), ostrad::Access::ReadOnly, codePage);
    if (!table) {
        status = Fail(err, table.GetError());
        return nullptr;
    }
    return *table;
}

// The index file `--index FILE` names (another program's .ndx, .ntx or .mdx; `--tag` picks
// an .mdx's tag), its key type taken from its expression on the data file where that parses.
Result<std::unique_ptr<ostrad::OtherIndexFile>> OpenOtherIndex(const ParsedArguments& parsed, ostrad::Table& table)
{
    // Unlike OptionValue, this loop lets the last of a repeated option win. Without --tag the tag
    // stays empty.
    std::string_view path, tag;
    for (const auto& [option, value] : parsed.options) {
        if (option == "--index")
            path = value;
        else if (option == "--tag")
            tag = value;
    }
    // The file is opened once to learn its key expression. Only when that expression, parsed
    // against the table's fields, yields another type than the file was opened with is it opened a
    // second time with the right one.
    auto first = ostrad::OtherIndexFile::Open(std::filesystem::path(path), tag);
    if (!first)
        return first.GetError();
    ostrad::TableFields fields(table);
    ostrad::ParseResult key = ostrad::Expression::Parse((*first)->KeyExpression(), fields);
    // An expression that can't be parsed leaves the first opening's type in force and isn't an
    // error.
    if (!key || key.Value().Type() == (*first)->KeyType())
        return first;
    return ostrad::OtherIndexFile::Open(std::filesystem::path(path), tag, key.Value().Type());
}

// Makes an empty data file from the --field options. All arguments are checked before Create is
// called, so a usage error leaves no file behind.
int Create(Arguments arguments, std::ostream& out, std::ostream& err)
{
    ParsedArguments parsed = Parse(arguments, {"--replace"}, {"--field", "--format"});
    if (!parsed.problem.empty())
        return Usage(err, parsed.problem);
    if (parsed.positional.size() != 1)
        return Usage(err, "create takes one FILE");
    std::vector<ostrad::FieldSpec> fields;
    ostrad::CreateOptions options;
    // Only --replace asks for an existing file to be overwritten.
    options.replaceExisting = parsed.Has("--replace");
    for (const auto& [option, value] : parsed.options) {
        if (option == "--field") {
            auto spec = ostrad::ParseFieldSpec(value);
            if (!spec)
                return Usage(err, spec.GetError().Text());
            // The fields are passed to Create in the order they appear on the command line.
            fields.push_back(*spec);
        } else if (option == "--format") {
            // Without --format the flavour CreateOptions starts with is used; if it is repeated,
            // the last one counts.
            if (value == "dbase3")
                options.flavour = ostrad::FileFlavour::DBase3;
            else if (value == "dbase4")
                options.flavour = ostrad::FileFlavour::DBase4;
            else if (value == "foxpro")
                options.flavour = ostrad::FileFlavour::FoxPro2;
            else
                return Usage(err, "--format is dbase3, dbase4 or foxpro");
        }
    }
    if (fields.empty())
        return Usage(err, "create needs at least one --field NAME:TYPE[:WIDTH[:DEC]]");
    auto table = ostrad::Table::Create(std::filesystem::path(parsed.positional[0]), fields, options);
    if (!table)
        return Fail(err, table.GetError());
    (void)out;
    // Success is silent: the status alone tells it.
    return ExitSuccess;
}

// How long import waits by default for another program's append, import or pack to finish.
constexpr std::uint32_t DefaultImportWaitSeconds = 60;

// Appends a CSV's rows to a data file. The CSV is opened before the table, so a wrong CSV name is
// reported without touching the data file.
int Import(Arguments arguments, std::ostream& out, std::ostream& err)
{
    ParsedArguments parsed = Parse(arguments, {"--truncate"}, {"--wait"});
    if (!parsed.problem.empty())
        return Usage(err, parsed.problem);
    if (parsed.positional.size() != 2)
        return Usage(err, "import takes FILE and CSV");
    ostrad::ImportOptions options;
    options.truncate = parsed.Has("--truncate");
    std::uint32_t waitSeconds = DefaultImportWaitSeconds;
    // Waiting is limited to 86400 seconds, which is one day; 0 is allowed. The range is tested
    // only after the number was parsed whole, as the test reads what ParseCount wrote.
    for (const auto& [option, value] : parsed.options)
        if (option == "--wait" && (!ParseCount(value, waitSeconds) || waitSeconds > 86400))
            return Usage(err, "--wait takes a number of seconds from 0 to 86400, not '" + std::string(value) + "'");
    options.wait.limit = std::chrono::seconds(waitSeconds);
    // Called when the import has to wait, with the text of what it waits for. The flush puts the
    // message on the screen before the wait rather than after it.
    options.wait.waiting = [&err, waitSeconds](const std::string& what) {
        err << "velk dbf: " << what << "; waiting up to " << waitSeconds << (waitSeconds == 1 ? " second" : " seconds") << '\n';
        err.flush();
    };
    std::filesystem::path csvPath(parsed.positional[1]);
    // Binary, so the bytes reach the importer unchanged and the read position can be compared with
    // the file's size on disk.
    std::ifstream csv(csvPath, std::ios::binary);
    if (!csv)
        return Fail(err, Error{csvPath.filename().string(), "cannot open"});
    auto table = ostrad::Table::Open(std::filesystem::path(parsed.positional[0]));
    if (!table)
        return Fail(err, table.GetError());
    WarnAboutIndex(**table, err);
    // The table can be open and still not be writable, so this is tested before the import begins.
    if ((*table)->IsReadOnly())
        return Fail(err, Error{(*table)->FileName(), "file is read-only"});
    // ImportCsv counts here the values it had to shorten; the number is reported only when
    // --truncate allowed that.
    std::uint32_t cut = 0;
    // A CSV's rows are not counted before the import: how far it is goes by the bytes read.
    std::error_code sizeError;
    // The form with an error code doesn't throw. On an error the size returned is meaningless,
    // which is why the progress function looks at `sizeError` first.
    const auto csvSize = static_cast<double>(std::filesystem::file_size(csvPath, sizeError));
    // The second function gives the share done as bytes read over the file's size: 250,000 of
    // 1,000,000 bytes is 0.25. It gives -1 when the size isn't known or is 0, which also avoids
    // dividing by zero.
    auto added = WithProgress(err, "import", "rows", [&] { return ostrad::ImportCsv(*table, csv, csvPath.filename().string(), options, &cut); },
                              [&](std::uint64_t, std::uint64_t) { return sizeError || csvSize <= 0 ? -1.0 : static_cast<double>(csv.tellg()) / csvSize; });
    if (!added)
        return Fail(err, added.GetError());
    out << *added << (*added == 1 ? " record imported" : " records imported");
    if (options.truncate)
        out << ", " << cut << (cut == 1 ? " value" : " values") << " cut to the field's width";
    out << '\n';
    return ExitSuccess;
}

// Describes the file on `out`. The index's and the table's warnings go to `err`, so redirected
// output holds the description alone.
int Info(Arguments arguments, std::ostream& out, std::ostream& err)
{
    ParsedArguments parsed = Parse(arguments, {}, {"--codepage"});
    if (!parsed.problem.empty())
        return Usage(err, parsed.problem);
    if (parsed.positional.size() != 1)
        return Usage(err, "info takes one FILE");
    int status = ExitSuccess;
    auto table = OpenToRead(parsed, err, status);
    if (!table)
        return status;
    WarnAboutIndex(*table, err);
    ostrad::DescribeTable(*table, out);
    // Warnings don't change the status: a file that could be described counts as a success.
    for (const auto& warning : table->Warnings())
        err << "velk dbf: warning: " << warning.Text() << '\n';
    return ExitSuccess;
}

// The value of `--option`, or "" when it is not given.
std::string_view OptionValue(const ParsedArguments& parsed, std::string_view option)
{
    // The first of a repeated option wins here. A flag and an option with an empty value also give
    // "", so callers use Has where it matters whether the option was given.
    for (const auto& [name, value] : parsed.options)
        if (name == option)
            return value;
    return {};
}

// `dump --connection CONN --table NAME --csv [--deleted] [--recno] [--tag NAME]`: a server
// table as CSV, in the form a file's dump takes.
int DumpServer(const ParsedArguments& parsed, std::ostream& out, std::ostream& err)
{
    // --connection was already seen by Dump. A file name as well would leave it open which of the
    // two to dump, so it is refused.
    if (!parsed.positional.empty() || !parsed.Has("--table"))
        return Usage(err, "dump of a server table takes --connection CONN --table NAME, and no FILE");
    if (!parsed.Has("--csv"))
        return Usage(err, "dump of a server table writes CSV only: add --csv");
    // Dump's parser accepts these for files. They are refused here by name, because otherwise the
    // user would get a full dump and not learn that the option had no effect.
    for (std::string_view fileOnly : {"--from", "--limit", "--codepage", "--index"})
        if (parsed.Has(fileOnly))
            return Usage(err, std::string(fileOnly) + " is for data files, not server tables");
    auto server = ostrad::pg::Connection::Open(OptionValue(parsed, "--connection"));
    if (!server)
        return Fail(err, server.GetError());
    ostrad::pg::ServerDumpOptions options;
    options.deleted = parsed.Has("--deleted");
    options.recordNumbers = parsed.Has("--recno");
    // "" when no --tag was given.
    options.tag = OptionValue(parsed, "--tag");
    if (auto dumped = ostrad::pg::DumpServerTable(**server, OptionValue(parsed, "--table"), out, options); !dumped)
        return Fail(err, dumped.GetError());
    return ExitSuccess;
}

// Handles both files and server tables. The options of both are parsed together, and --connection
// decides which way it goes; --table without it is refused, so it can't be overlooked.
int Dump(Arguments arguments, std::ostream& out, std::ostream& err)
{
    ParsedArguments parsed = Parse(arguments, {"--csv", "--deleted", "--recno"}, {"--from", "--limit", "--tag", "--codepage", "--index", "--connection", "--table"});
    if (!parsed.problem.empty())
        return Usage(err, parsed.problem);
    if (parsed.Has("--connection"))
        return DumpServer(parsed, out, err);
    if (parsed.Has("--table"))
        return Usage(err, "--table names a server table: give --connection too");
    if (parsed.positional.size() != 1)
        return Usage(err, "dump takes one FILE");
    ostrad::DumpOptions options;
    for (const auto& [option, value] : parsed.options) {
        if (option == "--csv")
            options.csv = true;
        else if (option == "--deleted")
            options.deleted = true;
        else if (option == "--recno")
            options.recordNumbers = true;
        else if (option == "--from") {
            // Record numbers start at 1, so 0 is refused along with anything that isn't a number.
            if (!ParseCount(value, options.from) || options.from == 0)
                return Usage(err, "--from takes a record number from 1");
        } else if (option == "--limit") {
            // Parsed into a local variable, so options.limit is set only from a valid number.
            std::uint32_t limit = 0;
            if (!ParseCount(value, limit))
                return Usage(err, "--limit takes a count");
            options.limit = limit;
        }
    }
    int status = ExitSuccess;
    auto table = OpenToRead(parsed, err, status);
    if (!table)
        return status;
    WarnAboutIndex(*table, err);
    // Provides the cursor that DumpTable walks and owns the tag options.tag may point to, so it
    // has to outlive the dump.
    ostrad::DataFile data(table);
    // Declared outside the branch because options.order keeps a pointer to it until DumpTable is
    // done.
    std::vector<std::uint32_t> order;
    // With --index the records come in the order of another program's index file, and --tag then
    // picks a tag within that file. Only without --index does --tag name a tag of the table's own
    // index.
    if (parsed.Has("--index")) {
        auto index = OpenOtherIndex(parsed, *table);
        if (!index)
            return Fail(err, index.GetError());
        // Collects the record numbers in the index's order; returning true asks for the next
        // entry. The whole index is walked before the first row is printed, so an error found on
        // the way leaves no partial output.
        if (auto walked = (*index)->Walk([&](const ostrad::OtherIndexEntry& entry) {
                order.push_back(entry.record);
                return true;
            });
            !walked)
            return Fail(err, walked.GetError());
        options.order = &order;
    } else {
        // FindTag has already said what is wrong when it returns null, so only the status is left
        // to return.
        for (const auto& [option, value] : parsed.options)
            if (option == "--tag" && !(options.tag = FindTag(data, value, err)))
                return ExitFailure;
    }
    if (auto dumped = ostrad::DumpTable(data.GetCursor(), out, options); !dumped)
        return Fail(err, dumped.GetError());
    // Read after the dump, so that warnings added while the rows were read are included.
    for (const auto& warning : table->Warnings())
        err << "velk dbf: warning: " << warning.Text() << '\n';
    return ExitSuccess;
}

// Removes the deleted records from the file for good. Nothing is written when the table turns out
// to be read-only.
int Pack(Arguments arguments, std::ostream& out, std::ostream& err)
{
    ParsedArguments parsed = Parse(arguments, {}, {});
    if (!parsed.problem.empty())
        return Usage(err, parsed.problem);
    if (parsed.positional.size() != 1)
        return Usage(err, "pack takes one FILE");
    auto table = ostrad::Table::Open(std::filesystem::path(parsed.positional[0]));
    if (!table)
        return Fail(err, table.GetError());
    WarnAboutIndex(**table, err);
    if ((*table)->IsReadOnly())
        return Fail(err, Error{(*table)->FileName(), "file is read-only"});
    auto packed = WithProgress(err, "pack", "records", [&] { return (*table)->Pack(); });
    if (!packed)
        return Fail(err, packed.GetError());
    out << packed->recordsKept << " records kept, " << packed->recordsRemoved << " removed";
    // The memo file's size before and after is told only for a table that has one.
    if ((*table)->GetMemoFormat() != ostrad::MemoFormat::None)
        out << "; memo file " << packed->memoBytesBefore << " -> " << packed->memoBytesAfter << " bytes";
    out << '\n';
    return ExitSuccess;
}

// Takes the path straight to CheckTable instead of opening the table here, so a file that can't be
// opened properly becomes one of the problems listed.
int Check(Arguments arguments, std::ostream& out, std::ostream& err)
{
    ParsedArguments parsed = Parse(arguments, {}, {});
    if (!parsed.problem.empty())
        return Usage(err, parsed.problem);
    if (parsed.positional.size() != 1)
        return Usage(err, "check takes one FILE");
    std::vector<Error> problems = ostrad::CheckTable(std::filesystem::path(parsed.positional[0]));
    if (problems.empty()) {
        out << "ok\n";
        return ExitSuccess;
    }
    // The problems are this command's result and go to `out`; only their count goes to `err`. Any
    // problem gives status 1, so a script can test the status alone.
    for (const Error& problem : problems)
        out << problem.Text() << '\n';
    err << "velk dbf: " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " found\n";
    return ExitFailure;
}

// `eval FILE EXPR [--record N]`: one line "TYPE LENGTH [TEXT]", the text result as the engine
// gives it (characters untrimmed, numbers right-aligned in the length, dates CCYYMMDD,
// logicals T or F); a parse error is "error at P: REASON" on stderr, exit status 1.
int Eval(Arguments arguments, std::ostream& out, std::ostream& err)
{
    ParsedArguments parsed = Parse(arguments, {}, {"--record", "--codepage"});
    if (!parsed.problem.empty())
        return Usage(err, parsed.problem);
    if (parsed.positional.size() != 2)
        return Usage(err, "eval takes a FILE and an EXPR");
    // Record 1 is used when --record isn't given.
    std::uint32_t record = 1;
    for (const auto& [option, value] : parsed.options)
        if (option == "--record" && (!ParseCount(value, record) || record == 0))
            return Usage(err, "--record needs a record number from 1, not '" + std::string(value) + "'");
    int status = ExitSuccess;
    auto table = OpenToRead(parsed, err, status);
    if (!table)
        return status;
    WarnAboutIndex(*table, err);
    const ostrad::CodePage textCodePage = table->GetCodePage();
    // The command line is UTF-8 while the engine compares and stores text in the table's code
    // page, so the expression is converted on the way in and the result on the way out. An
    // expression with characters the code page lacks is a usage error.
    auto text = ostrad::FromUtf8(parsed.positional[1], textCodePage);
    if (!text)
        return Usage(err, "EXPR, " + text.GetError().Text());
    ostrad::DataFile data(table);
    bool recordGiven = parsed.Has("--record");
    // Only a record the user asked for is checked against the count. For the default of 1 in an
    // empty table, DataGoRecord decides.
    if (recordGiven && record > table->RecordCount()) {
        err << "velk dbf: " << table->FileName() << " has no record " << record << " (it has " << table->RecordCount() << ")\n";
        return ExitFailure;
    }
    // A negative result is an error, whose text the DataFile keeps.
    if (ostrad::DataGoRecord(&data, record) < 0) {
        err << "velk dbf: " << data.LastError() << '\n';
        return ExitFailure;
    }
    // Filled by the parser when it fails. The reason is converted as well, since it may quote text
    // in the table's code page.
    ostrad::ParseError error;
    ostrad::Expr* expression = ostrad::ExprParse(&data, *text, &error);
    if (!expression) {
        err << "error at " << error.position << ": " << ostrad::ToUtf8(error.reason, textCodePage) << '\n';
        return ExitFailure;
    }
    // The whole text result, also past a zero byte that CHR(0) may have put into it.
    std::string_view result = expression->expression.EvaluateText(data.CurrentRecord());
    // Type and length are read from the expression, so it is freed only after the line is written.
    out << expression->type << ' ' << expression->length << " [" << ostrad::ToUtf8(result, textCodePage) << "]\n";
    ostrad::ExprFree(expression);
    return ExitSuccess;
}

// The tag of that name, or null after saying why there is none (a tag the index holds but
// cannot use is named with its problem).
ostrad::IndexTag* FindTag(ostrad::DataFile& data, std::string_view name, std::ostream& err)
{
    // TagByName gives usable tags only. The rest of the function finds out which of four reasons
    // applies, from the most general to the most particular: no index, an index that couldn't be
    // loaded, a tag that is broken, or no tag of that name.
    if (ostrad::IndexTag* tag = data.TagByName(name))
        return tag;
    ostrad::Table& table = data.GetTable();
    ostrad::CompoundIndex* index = table.Index();
    if (!index) {
        // Names the index file that was looked for, so the user can see whether it is missing or
        // called something else.
        err << "velk dbf: " << table.FileName() << " has no index (no " << ostrad::CompoundIndex::PathFor(table.Path()).filename().string() << ")\n";
    } else if (index->LoadError()) {
        Fail(err, *index->LoadError());
    } else if (ostrad::TagTree* broken = index->FindTag(name); broken && broken->broken) {
        Fail(err, *broken->broken);
    } else {
        // Lists the tags there are, which usually shows a misspelt name at once.
        err << "velk dbf: " << index->FileName() << " has no tag " << name;
        if (index->Tags().empty())
            err << "; it has no tags";
        else
            err << "; its tags:";
        for (const auto& tag : index->Tags())
            err << ' ' << tag->name;
        err << '\n';
    }
    return nullptr;
}

// `index FILE --tag NAME --key EXPR [--for COND] [--unique] [--descending]`: builds the tag
// (replacing one of that name) in the file's production index, creating the index if need be.
int Index(Arguments arguments, std::ostream& out, std::ostream& err)
{
    // The order of the steps keeps a mistake from changing anything: the arguments, the table's
    // access and the text conversions are all checked before the index is created or opened for
    // the tag.
    ParsedArguments parsed = Parse(arguments, {"--unique", "--descending"}, {"--tag", "--key", "--for"});
    if (!parsed.problem.empty())
        return Usage(err, parsed.problem);
    if (parsed.positional.size() != 1)
        return Usage(err, "index takes one FILE");
    ostrad::TagSpec spec;
    spec.unique = parsed.Has("--unique");
    spec.descending = parsed.Has("--descending");
    // Still in the command line's UTF-8. They are converted once the table is open, as only the
    // table knows its code page.
    std::string_view key, condition;
    for (const auto& [option, value] : parsed.options) {
        if (option == "--tag")
            spec.name = value;
        else if (option == "--key")
            key = value;
        else if (option == "--for")
            condition = value;
    }
    // --for may be missing; its condition is then empty, the same as for `--for ""`.
    if (spec.name.empty() || key.empty())
        return Usage(err, "index needs --tag NAME and --key EXPR");
    auto table = ostrad::Table::Open(std::filesystem::path(parsed.positional[0]));
    if (!table)
        return Fail(err, table.GetError());
    WarnAboutIndex(**table, err);
    if ((*table)->IsReadOnly())
        return Fail(err, Error{(*table)->FileName(), "file is read-only"});
    const ostrad::CodePage codePage = (*table)->GetCodePage();
    auto keyText = ostrad::FromUtf8(key, codePage);
    auto conditionText = ostrad::FromUtf8(condition, codePage);
    if (!keyText)
        return Usage(err, "--key, " + keyText.GetError().Text());
    if (!conditionText)
        return Usage(err, "--for, " + conditionText.GetError().Text());
    spec.key = *keyText;
    spec.forCondition = *conditionText;
    // Creates the index file if the table has none, so it comes after the conversions: text that
    // can't be converted doesn't leave a new, empty index behind.
    auto index = (*table)->EnsureIndex();
    if (!index)
        return Fail(err, index.GetError());
    // The number of keys in the new tag, written by CreateTag. With --for or --unique it can be
    // smaller than the number of records.
    std::size_t keys = 0;
    auto created = WithProgress(err, "index", "records", [&] { return (*index)->CreateTag(spec, &keys); });
    if (!created)
        return Fail(err, created.GetError());
    out << "tag " << (*created)->name << ": " << keys << (keys == 1 ? " key" : " keys") << '\n';
    return ExitSuccess;
}

// Rebuilds the tags the table's index already has. It creates no index: a table without one is an
// error here, and `index` is the command that makes one.
int Reindex(Arguments arguments, std::ostream& out, std::ostream& err)
{
    ParsedArguments parsed = Parse(arguments, {}, {});
    if (!parsed.problem.empty())
        return Usage(err, parsed.problem);
    if (parsed.positional.size() != 1)
        return Usage(err, "reindex takes one FILE");
    auto table = ostrad::Table::Open(std::filesystem::path(parsed.positional[0]));
    if (!table)
        return Fail(err, table.GetError());
    // Told before the rebuild, while the index is still in the state the warning describes.
    WarnAboutIndex(**table, err);
    if ((*table)->IsReadOnly())
        return Fail(err, Error{(*table)->FileName(), "file is read-only"});
    ostrad::CompoundIndex* index = (*table)->Index();
    if (!index)
        return Fail(err, Error{(*table)->FileName(), "has no index to rebuild"});
    if (auto rebuilt = WithProgress(err, "reindex", "records", [&] { return index->Reindex(true); }); !rebuilt)
        return Fail(err, rebuilt.GetError());
    // A tag that couldn't be rebuilt is dropped with a warning and the command still succeeds, so
    // the status alone doesn't show the loss. The count printed below is of the tags that remain.
    for (const Error& lost : index->DroppedTags())
        err << "velk dbf: warning: " << lost.Text() << "; the tag is left out (make it again with velk dbf index)\n";
    out << index->Tags().size() << (index->Tags().size() == 1 ? " tag" : " tags") << " rebuilt\n";
    return ExitSuccess;
}

// `seek FILE --tag NAME VALUE`: the first record in tag order whose key is VALUE (exact), or
// failing that the first after it (nearest); "none" and status 1 when there is neither.
// VALUE is a key value in the tag's type (text; a number; CCYYMMDD; T or F), never an expression.
int Seek(Arguments arguments, std::ostream& out, std::ostream& err)
{
    // Searches in one of two ways: through another program's index file when --index is given,
    // otherwise through a tag of the table's own index. Both print the record's number and "exact"
    // or "nearest", or "none" with status 1.
    ParsedArguments parsed = Parse(arguments, {}, {"--tag", "--codepage", "--index"});
    if (!parsed.problem.empty())
        return Usage(err, parsed.problem);
    if (parsed.positional.size() != 2 || !(parsed.Has("--tag") || parsed.Has("--index")))
        return Usage(err, "seek takes FILE --tag NAME VALUE, or FILE --index INDEXFILE [--tag NAME] VALUE");
    int status = ExitSuccess;
    auto table = OpenToRead(parsed, err, status);
    if (!table)
        return status;
    if (parsed.Has("--index")) {
        auto index = OpenOtherIndex(parsed, *table);
        if (!index)
            return Fail(err, index.GetError());
        // Here the value is passed on as text, without the conversion to the key's type that the
        // table's own tags need below.
        auto value = ostrad::FromUtf8(parsed.positional[1], table->GetCodePage());
        if (!value)
            return Usage(err, "VALUE, " + value.GetError().Text());
        auto found = (*index)->Seek(*value);
        if (!found)
            return Fail(err, found.GetError());
        // Record numbers start at 1, so 0 can stand for nothing found.
        if (found->record == 0) {
            out << "none\n";
            return ExitFailure;
        }
        out << found->record << (found->exact ? " exact" : " nearest") << '\n';
        return ExitSuccess;
    }
    WarnAboutIndex(*table, err);
    ostrad::DataFile data(table);
    // Never null after the loop: without --index the check above has made sure that --tag was
    // given, and a name that isn't found leaves the function.
    ostrad::IndexTag* tag = nullptr;
    for (const auto& [option, value] : parsed.options)
        if (option == "--tag" && !(tag = FindTag(data, value, err)))
            return ExitFailure;
    auto text = ostrad::FromUtf8(parsed.positional[1], table->GetCodePage());
    if (!text)
        return Usage(err, "VALUE, " + text.GetError().Text());
    ostrad::KeyValue key;
    // The type of the tag's expression decides how VALUE is read, so 100 is text for a character
    // tag and a number for a numeric one.
    key.type = tag->KeyExpression().Type();
    switch (key.type) {
    // Taken as typed, blanks included.
    case 'C': key.text = *text; break;
    case 'N': {
        std::optional<double> number = ostrad::ParseNumber(*text);
        if (!number)
            return Usage(err, "tag " + std::string(tag->Name()) + " has numeric keys and '" + std::string(parsed.positional[1]) + "' is not a number");
        key.number = *number;
        break;
    }
    case 'D': {
        // The form dates have in the file: 31 January 2024 is 20240131.
        std::optional<ostrad::Date> date = ostrad::Date::FromStored(*text);
        if (!date)
            return Usage(err, "tag " + std::string(tag->Name()) + " has date keys and '" + std::string(parsed.positional[1]) + "' is not CCYYMMDD");
        key.date = *date;
        break;
    }
    default: {
        ostrad::Logical logical = ostrad::ParseLogical(*text);
        // The length is tested as well, so that longer words are refused even if their first
        // letter would do.
        if (text->size() != 1 || logical == ostrad::Logical::Unknown)
            return Usage(err, "tag " + std::string(tag->Name()) + " has logical keys and '" + std::string(parsed.positional[1]) + "' is not T or F");
        key.logical = logical == ostrad::Logical::True;
    }
    }
    // AtLeast stops at the first key that isn't before the value in the tag's order. That one
    // search serves both answers: the key itself, or the next one after it.
    auto found = tag->Seek(data.GetCursor(), key, ostrad::SeekMode::AtLeast);
    if (!found)
        return Fail(err, found.GetError());
    if (*found != ostrad::Move::Done) {
        out << "none\n";
        return ExitFailure;
    }
    // Only a TagCursor knows whether its last search hit the key exactly, so it has to be asked
    // before the tag is searched again. For another kind of tag the cast gives null and the answer
    // is "nearest".
    const auto* cdxTag = dynamic_cast<const ostrad::TagCursor*>(tag);
    out << data.GetCursor().RecordNumber() << (cdxTag && cdxTag->LastSeekWasExact() ? " exact" : " nearest") << '\n';
    return ExitSuccess;
}

// `to-pg FILE --connection CONN [--table NAME] [--replace]`: the file as a new server table,
// with an index for each tag whose key the server can order by.
int ToServer(Arguments arguments, std::ostream& out, std::ostream& err)
{
    // Copies a data file to the server without changing the file, which is opened read-only. The
    // file is opened before the connection is made, so a wrong file name is reported without
    // reaching the server.
    ParsedArguments parsed = Parse(arguments, {"--replace"}, {"--connection", "--table", "--codepage"});
    if (!parsed.problem.empty())
        return Usage(err, parsed.problem);
    if (parsed.positional.size() != 1 || !parsed.Has("--connection"))
        return Usage(err, "to-pg takes FILE --connection CONN");
    int status = ExitSuccess;
    auto table = OpenToRead(parsed, err, status);
    if (!table)
        return status;
    WarnAboutIndex(*table, err);
    auto server = ostrad::pg::Connection::Open(OptionValue(parsed, "--connection"));
    if (!server)
        return Fail(err, server.GetError());
    ostrad::pg::MigrationOptions options;
    // "" when --table isn't given. The name actually used is taken from the result and shown in
    // the last line.
    options.table = OptionValue(parsed, "--table");
    options.replace = parsed.Has("--replace");
    auto migrated = WithProgress(err, "to-pg", "records", [&] { return ostrad::pg::MigrateTable(*table, **server, options); });
    if (!migrated)
        return Fail(err, migrated.GetError());
    for (const auto& warning : table->Warnings())
        err << "velk dbf: warning: " << warning.Text() << '\n';
    // A tag whose key the server can't order by is skipped with its reason. The records are copied
    // all the same, so the status stays 0.
    for (const auto& skipped : migrated->skippedTags)
        err << "velk dbf: tag " << skipped.name << " has no server index: " << skipped.reason << '\n';
    out << migrated->rows << (migrated->rows == 1 ? " record" : " records") << " copied to table " << migrated->table;
    // The list is left out when no tag was indexed, rather than ending the line in an empty
    // heading.
    if (!migrated->indexedTags.empty()) {
        out << "; indexed tags:";
        for (const std::string& tag : migrated->indexedTags)
            out << ' ' << tag;
    }
    out << '\n';
    return ExitSuccess;
}

// Every subcommand of `velk dbf`, in the order the usage lists them.
constexpr std::array subcommands{
    Subcommand{"create", "create FILE --field NAME:TYPE[:WIDTH[:DEC]]... [--format dbase3|dbase4|foxpro] [--replace]", Create},
    Subcommand{"import", "import FILE CSV [--truncate] [--wait SECONDS]", Import},
    Subcommand{"info", "info FILE [--codepage CP]", Info},
    Subcommand{"dump", "dump FILE|--connection CONN --table NAME [--csv] [--from N] [--limit N] [--deleted] [--recno] [--tag NAME] [--index FILE] [--codepage CP]", Dump},
    Subcommand{"pack", "pack FILE", Pack},
    Subcommand{"check", "check FILE", Check},
    Subcommand{"eval", "eval FILE EXPR [--record N] [--codepage CP]", Eval},
    Subcommand{"index", "index FILE --tag NAME --key EXPR [--for COND] [--unique] [--descending]", Index},
    Subcommand{"reindex", "reindex FILE", Reindex},
    Subcommand{"seek", "seek FILE --tag NAME VALUE | seek FILE --index FILE [--tag NAME] VALUE [--codepage CP]", Seek},
    Subcommand{"to-pg", "to-pg FILE --connection CONN [--table NAME] [--replace] [--codepage CP]", ToServer},
};

// Prints the problem, if there is one, and then every subcommand's synopsis. An empty `problem` is
// for a command line that named no subcommand. The result is ExitUsage, so callers return it
// directly.
int Usage(std::ostream& err, std::string_view problem)
{
    if (!problem.empty())
        err << "velk dbf: " << problem << '\n';
    err << "usage:\n";
    PrintDbfSynopses(err, "  ");
    return ExitUsage;
}

bool AsksForHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

} // namespace

// Reads the table above, so a new subcommand shows up in the usage, in `velk dbf help` and in
// `velk help` without further changes.
void PrintDbfSynopses(std::ostream& stream, std::string_view indent)
{
    for (const Subcommand& subcommand : subcommands)
        stream << indent << "velk dbf " << subcommand.synopsis << '\n';
}

// Picks the subcommand and runs it with the remaining arguments. Requests for help are answered
// first, on `out` and with status 0, without opening a file.
int RunDbfCommand(Arguments arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.empty())
        return Usage(err, "");
    // `velk dbf help [SUBCOMMAND]` reads as `velk help dbf [SUBCOMMAND]` does.
    if (arguments.front() == "help" && arguments.size() == 2) {
        // `help pack` is turned into `pack --help` and sent through this function again. It can't
        // go round for ever: `help help` becomes `--help --help`, which the next test answers.
        const std::string_view asked[] = {arguments[1], "--help"};
        return RunDbfCommand(asked, out, err);
    }
    // Also where `velk help dbf` arrives, as a single --help. `help` with more than one name after
    // it shows the full list too.
    if (AsksForHelp(arguments.front()) || arguments.front() == "help") {
        out << "usage:\n";
        PrintDbfSynopses(out, "  ");
        out << "\nThe data files' formats, expressions and each subcommand: docs/dbf.md.\n";
        return ExitSuccess;
    }
    auto subcommand = std::ranges::find(subcommands, arguments.front(), &Subcommand::name);
    if (subcommand == subcommands.end())
        return Usage(err, "unknown subcommand '" + std::string(arguments.front()) + "'");
    // Looked for in any position, so `pack FILE --help` prints the usage and packs nothing. This
    // also means that --help and -h can't be given as a value to search for or as an expression.
    if (std::ranges::any_of(arguments.subspan(1), AsksForHelp)) {
        out << "usage: velk dbf " << subcommand->synopsis << '\n';
        return ExitSuccess;
    }
    return subcommand->run(arguments.subspan(1), out, err);
}

} // namespace velk::host
