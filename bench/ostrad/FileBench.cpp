// Data-file benchmarks: a full scan reading every field as text, opening a file and reading
// one record on small and large files, appending records one by one and in bulk, importing a CSV.
//
// The test files are the people files of bench/ostrad/BenchFiles.h, which compare_peers.py
// reads too.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/resource.h>

#include "bench/ostrad/BenchFiles.h"
#include "ostrad/DbfTools.h"

namespace {

using namespace velk::ostrad;
using namespace velk::bench;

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
BENCHMARK(FullScanEveryFieldAsText)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);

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
BENCHMARK(OpenAndReadOneRecord)->Arg(1'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

// What `velk dbf dump --csv` does, in the process, to a stream that drops what it is given: on
// the people file with a memo in one record of 100 (0) and in one of 5 (1).
void DumpCsv(benchmark::State& state)
{
    const auto path = PeopleFile(1'000'000, state.range(0) == 0 ? 100 : 5);
    struct NullBuffer : std::streambuf {
        int overflow(int c) override { return c; }
        std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    } null;
    std::ostream out(&null);
    for (auto _ : state) {
        auto table = Table::Open(path, Access::ReadOnly);
        if (!table)
            Fail(table.GetError());
        Cursor cursor(*table);
        DumpOptions options;
        options.csv = true;
        if (auto dumped = DumpTable(cursor, out, options); !dumped)
            Fail(dumped.GetError());
    }
    ReportPeakMemory(state);
}
BENCHMARK(DumpCsv)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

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
