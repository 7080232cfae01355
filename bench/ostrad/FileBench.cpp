// Data-file benchmarks: a full scan reading every field as text, opening a file and reading
// one record on small and large files, appending records one by one and in bulk, importing a CSV.
//
// The test files (ID N(8), NAME C(30), CITY C(20), BORN D, BALANCE N(12,2), ACTIVE L, NOTES M
// with a memo in one record of 100) are made once in $VELK_BENCH_DIR (default
// /tmp/velk-bench) as people-N.dbf, so that compare_peers.py reads the very same file.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/resource.h>

#include "ostrad/Cursor.h"
#include "ostrad/DbfTools.h"
#include "ostrad/Table.h"

namespace {

using namespace velk::ostrad;

std::filesystem::path BenchDirectory()
{
    const char* configured = std::getenv("VELK_BENCH_DIR");
    std::filesystem::path directory = configured ? configured : "/tmp/velk-bench";
    std::filesystem::create_directories(directory);
    return directory;
}

const std::vector<FieldSpec> peopleFields = {
    {"ID", 'N', 8, 0}, {"NAME", 'C', 30, 0}, {"CITY", 'C', 20, 0}, {"BORN", 'D', 0, 0},
    {"BALANCE", 'N', 12, 2}, {"ACTIVE", 'L', 0, 0}, {"NOTES", 'M', 0, 0},
};

// Fills one appended record; record i (from 0) gets a memo when i % 100 == 0.
void FillPerson(Cursor& cursor, std::uint32_t i)
{
    static const char* names[] = {"Smith", "Jones", "Taylor", "Brown", "Wilson", "Evans", "Thomas", "Roberts"};
    static const char* cities[] = {"Leeds", "York", "Bath", "Derby", "Wells", "Ripon"};
    (void)cursor.AssignNumber(0, i + 1);
    (void)cursor.AssignText(1, std::string(names[i % 8]) + " " + std::to_string(i));
    (void)cursor.AssignText(2, cities[i % 6]);
    (void)cursor.AssignDate(3, Date::FromDayNumber(2440000 + (i * 37) % 20000));
    (void)cursor.AssignNumber(4, (static_cast<double>(i % 100000) - 50000) / 4);
    (void)cursor.AssignLogical(5, i % 3 == 0);
    if (i % 100 == 0)
        (void)cursor.AssignText(6, "Note for record " + std::to_string(i + 1) + ": called about the account.");
}

std::filesystem::path PeopleFile(std::uint32_t records)
{
    const std::filesystem::path path = BenchDirectory() / ("people-" + std::to_string(records) + ".dbf");
    if (std::filesystem::exists(path)) {
        auto existing = Table::Open(path, Access::ReadOnly);
        if (existing && (*existing)->RecordCount() == records)
            return path;
    }
    CreateOptions options;
    options.replaceExisting = true;
    auto table = Table::Create(path, peopleFields, options);
    if (!table) {
        std::fprintf(stderr, "%s\n", table.GetError().Text().c_str());
        std::exit(1);
    }
    Cursor cursor(*table);
    for (std::uint32_t i = 0; i < records; ++i) {
        (void)cursor.Append();
        FillPerson(cursor, i);
    }
    (void)cursor.Flush();
    return path;
}

void ReportPeakMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Every field of every record as text: the stored text of each field, the memo's text for
// the memo field.
void FullScanEveryFieldAsText(benchmark::State& state)
{
    const auto path = PeopleFile(static_cast<std::uint32_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto table = Table::Open(path, Access::ReadOnly);
        Cursor cursor(*table);
        const std::size_t fields = (*table)->Fields().size();
        bytes = 0;
        for (auto moved = cursor.GoFirst(); *moved == Move::Done; moved = cursor.Skip(1))
            for (std::size_t field = 0; field < fields; ++field) {
                if ((*table)->Fields()[field].IsMemo())
                    bytes += cursor.MemoText(field)->size();
                else
                    bytes += cursor.RawText(field).size();
            }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["records"] = static_cast<double>(state.range(0));
    ReportPeakMemory(state);
}
BENCHMARK(FullScanEveryFieldAsText)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);

void OpenAndReadOneRecord(benchmark::State& state)
{
    const auto records = static_cast<std::uint32_t>(state.range(0));
    const auto path = PeopleFile(records);
    for (auto _ : state) {
        auto table = Table::Open(path, Access::ReadOnly);
        Cursor cursor(*table);
        (void)cursor.GoTo(records / 2);
        benchmark::DoNotOptimize(cursor.RawText(1).data());
    }
    ReportPeakMemory(state);
}
BENCHMARK(OpenAndReadOneRecord)->Arg(1'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

void Append100000Records(benchmark::State& state)
{
    const auto path = BenchDirectory() / "append.dbf";
    for (auto _ : state) {
        state.PauseTiming();
        CreateOptions options;
        options.replaceExisting = true;
        auto table = Table::Create(path, peopleFields, options);
        state.ResumeTiming();
        Cursor cursor(*table);
        for (std::uint32_t i = 0; i < 100'000; ++i) {
            (void)cursor.Append();
            FillPerson(cursor, i);
        }
        (void)cursor.Flush();
    }
    ReportPeakMemory(state);
}
BENCHMARK(Append100000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same records as Append100000Records, handed to one bulk append (what an import does).
void BulkAppend100000Records(benchmark::State& state)
{
    const auto path = BenchDirectory() / "bulk.dbf";
    for (auto _ : state) {
        state.PauseTiming();
        CreateOptions options;
        options.replaceExisting = true;
        auto table = Table::Create(path, peopleFields, options);
        state.ResumeTiming();
        auto bulk = BulkAppend::Begin(*table);
        Cursor cursor(*table);
        for (std::uint32_t i = 0; i < 100'000; ++i) {
            (void)cursor.Append();
            FillPerson(cursor, i);
            (void)cursor.AppendTo(**bulk);
        }
        (void)(*bulk)->Commit();
    }
    ReportPeakMemory(state);
}
BENCHMARK(BulkAppend100000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

// ImportCsv of 100,000 rows of the same fields from a CSV in memory: parsing, conversion from
// UTF-8 and the fields' assignment rules included.
void ImportCsv100000Rows(benchmark::State& state)
{
    const auto path = BenchDirectory() / "import.dbf";
    std::string csv = "ID,NAME,CITY,BORN,BALANCE,ACTIVE,NOTES\r\n";
    for (std::uint32_t i = 0; i < 100'000; ++i)
        csv += std::to_string(i + 1) + ",\"Smith, " + std::to_string(i) + "\",Leeds," + Date::FromDayNumber(2440000 + (i * 37) % 20000).ToStored() + ","
               + std::to_string((static_cast<double>(i % 100000) - 50000) / 4) + "," + (i % 3 == 0 ? "T" : "F") + ","
               + (i % 100 == 0 ? "Called about the account." : "") + "\r\n";
    for (auto _ : state) {
        state.PauseTiming();
        CreateOptions options;
        options.replaceExisting = true;
        auto table = Table::Create(path, peopleFields, options);
        std::istringstream input(csv);
        state.ResumeTiming();
        auto imported = ImportCsv(*table, input, "people.csv");
        if (!imported || *imported != 100'000)
            state.SkipWithError("import failed");
    }
    ReportPeakMemory(state);
}
BENCHMARK(ImportCsv100000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
