// Index-tag benchmarks on 1,000,000 records: building a character tag of width 30 beside a
// plain qsort of the same keys, seeks, a walk through a whole tag, the first page of 20 rows
// at random fractions, and opening a file with five tags to show its first 20 rows in tag
// order on 1,000 and 1,000,000 records.
//
// The files (ID N(8), NAME C(30), CITY C(20), BORN D, BALANCE N(12,2), ACTIVE L) are made once
// in $VELK_BENCH_DIR (default /tmp/velk-bench) as tagged-N.dbf with tagged-N.cdx.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ostrad/Engine.h"
#include "ostrad/Table.h"
#include "ostrad/index/CompoundIndex.h"

namespace {

using namespace velk::ostrad;

std::filesystem::path BenchDirectory()
{
    const char* configured = std::getenv("VELK_BENCH_DIR");
    std::filesystem::path directory = configured ? configured : "/tmp/velk-bench";
    std::filesystem::create_directories(directory);
    return directory;
}

const std::vector<FieldSpec> fields = {
    {"ID", 'N', 8, 0}, {"NAME", 'C', 30, 0}, {"CITY", 'C', 20, 0}, {"BORN", 'D', 0, 0}, {"BALANCE", 'N', 12, 2}, {"ACTIVE", 'L', 0, 0},
};

const std::vector<TagSpec> fiveTags = {
    {"NAME", "NAME", "", false, false},
    {"CITYNAME", "CITY + NAME", "", false, false},
    {"BORN", "BORN", "", false, false},
    {"BALANCE", "BALANCE", "", false, true},
    {"ACTIVEID", "ID", "ACTIVE", false, false},
};

// Names in an order unrelated to the record order, so the sort has work to do.
std::string NameOf(std::uint32_t i)
{
    static const char* names[] = {"Smith", "Jones", "Taylor", "Brown", "Wilson", "Evans", "Thomas", "Roberts"};
    const std::uint32_t scrambled = (i * 2654435761u) % 1'000'003u;
    return std::string(names[scrambled % 8]) + " " + std::to_string(scrambled);
}

void Fail(const Error& error)
{
    std::fprintf(stderr, "%s\n", error.Text().c_str());
    std::exit(1);
}

std::filesystem::path TaggedFile(std::uint32_t records)
{
    const std::filesystem::path path = BenchDirectory() / ("tagged-" + std::to_string(records) + ".dbf");
    if (std::filesystem::exists(path)) {
        auto existing = Table::Open(path, Access::ReadOnly);
        if (existing && (*existing)->RecordCount() == records && (*existing)->Index() && (*existing)->Index()->Tags().size() == fiveTags.size())
            return path;
    }
    CreateOptions options;
    options.replaceExisting = true;
    auto table = Table::Create(path, fields, options);
    if (!table)
        Fail(table.GetError());
    {
        static const char* cities[] = {"Leeds", "York", "Bath", "Derby", "Wells", "Ripon"};
        Cursor cursor(*table);
        for (std::uint32_t i = 0; i < records; ++i) {
            (void)cursor.Append();
            (void)cursor.AssignNumber(0, i + 1);
            (void)cursor.AssignText(1, NameOf(i));
            (void)cursor.AssignText(2, cities[i % 6]);
            (void)cursor.AssignDate(3, Date::FromDayNumber(2440000 + (i * 37) % 20000));
            (void)cursor.AssignNumber(4, (static_cast<double>(i % 100000) - 50000) / 4);
            (void)cursor.AssignLogical(5, i % 3 == 0);
        }
        if (auto flushed = cursor.Flush(); !flushed)
            Fail(flushed.GetError());
    }
    auto index = (*table)->EnsureIndex();
    if (!index)
        Fail(index.GetError());
    for (const TagSpec& spec : fiveTags)
        if (auto created = (*index)->CreateTag(spec); !created)
            Fail(created.GetError());
    return path;
}

int CompareKeys(const void* a, const void* b) { return std::memcmp(a, b, 30); }

// The baseline: the 1,000,000 NAME keys (30 bytes each, as the tag holds them) sorted by
// qsort with memcmp. Collecting them is not timed.
void QsortOfTheSameKeys(benchmark::State& state)
{
    const auto path = TaggedFile(1'000'000);
    auto table = Table::Open(path, Access::ReadOnly);
    std::string keys;
    for (std::uint32_t record = 1; record <= (*table)->RecordCount(); ++record)
        keys += (*(*table)->RecordBytes(record)).substr((*table)->Fields()[1].offset, 30);
    for (auto _ : state) {
        state.PauseTiming();
        std::string work = keys;
        state.ResumeTiming();
        std::qsort(work.data(), work.size() / 30, 30, CompareKeys);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(QsortOfTheSameKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading the records, evaluating the key, sorting and writing the nodes of one new tag.
void BuildCharacterTagOfWidth30(benchmark::State& state)
{
    const auto source = TaggedFile(1'000'000);
    const auto path = BenchDirectory() / "build-1000000.dbf";
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(CompoundIndex::PathFor(path));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(CompoundIndex::PathFor(path));
        auto table = Table::Open(path);
        auto index = (*table)->EnsureIndex();
        state.ResumeTiming();
        auto created = (*index)->CreateTag({"NAME", "NAME", "", false, false});
        if (!created)
            Fail(created.GetError());
    }
}
BENCHMARK(BuildCharacterTagOfWidth30)->Unit(benchmark::kMillisecond)->Iterations(3);

void SeekExistingKeys(benchmark::State& state)
{
    auto table = Table::Open(TaggedFile(1'000'000), Access::ReadOnly);
    DataFile data(*table);
    IndexTag* tag = data.TagByName("NAME");
    std::mt19937 random(7);
    std::vector<double> micros;
    for (auto _ : state) {
        const std::string name = NameOf(random() % 1'000'000);
        KeyValue value;
        value.text = name;
        auto start = std::chrono::steady_clock::now();
        auto found = tag->Seek(data.GetCursor(), value, SeekMode::AtLeast);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (!found || *found != Move::Done)
            Fail(Error{"seek", "did not find " + name});
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
BENCHMARK(SeekExistingKeys)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void SkipThroughTheWholeTag(benchmark::State& state)
{
    auto table = Table::Open(TaggedFile(1'000'000), Access::ReadOnly);
    DataFile data(*table);
    data.SelectTag(data.TagByName("NAME"));
    std::uint32_t visited = 0;
    for (auto _ : state) {
        visited = 0;
        for (int code = DataGoFirst(&data); code == 0; code = DataSkip(&data, 1))
            ++visited;
    }
    if (visited != 1'000'000)
        Fail(Error{"skip", "visited " + std::to_string(visited)});
    state.counters["records"] = visited;
}
BENCHMARK(SkipThroughTheWholeTag)->Unit(benchmark::kMillisecond)->Iterations(3);

void FirstPageOf20RowsAtAnyFraction(benchmark::State& state)
{
    auto table = Table::Open(TaggedFile(1'000'000), Access::ReadOnly);
    DataFile data(*table);
    data.SelectTag(data.TagByName("NAME"));
    std::mt19937 random(11);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const double fraction = static_cast<double>(random() % 1'000'001) / 1'000'000.0;
        int code = DataSetPosition(&data, fraction);
        for (int row = 0; row < 20 && code == 0; ++row) {
            bytes += data.GetCursor().RawText(1).size();
            benchmark::DoNotOptimize(DataPosition(&data));
            code = DataSkip(&data, 1);
        }
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(FirstPageOf20RowsAtAnyFraction)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// What a form does on start: open the file (its index with five tags comes along), select a
// tag, show the first 20 rows.
void OpenWithFiveTagsAndShowFirst20(benchmark::State& state)
{
    const auto path = TaggedFile(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        auto table = Table::Open(path, Access::ReadOnly);
        DataFile data(*table);
        data.SelectTag(data.TagByName("CITYNAME"));
        int code = DataGoFirst(&data);
        for (int row = 0; row < 20 && code == 0; ++row) {
            benchmark::DoNotOptimize(data.GetCursor().RawText(1).data());
            code = DataSkip(&data, 1);
        }
    }
}
BENCHMARK(OpenWithFiveTagsAndShowFirst20)->Arg(1'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

} // namespace
