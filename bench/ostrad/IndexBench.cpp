// Index-tag benchmarks: building a character tag of width 30 beside a plain qsort of the same
// keys, seeks beside a binary search of the same keys in memory, a walk through a whole tag,
// the first page of 20 rows at random fractions, opening a file with five tags to show its
// first 20 rows in tag order, and writing changed records under five tags; on up to
// 10,000,000 records.
//
// The files are the tagged files of bench/ostrad/BenchFiles.h.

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

#include "bench/ostrad/BenchFiles.h"
#include "ostrad/Engine.h"
#include "ostrad/Table.h"
#include "ostrad/index/CompoundIndex.h"

namespace {

using namespace velk::ostrad;
using namespace velk::bench;
using velk::Error;

int CompareKeys(const void* a, const void* b) { return std::memcmp(a, b, 30); }

std::uint32_t Records(const benchmark::State& state) { return static_cast<std::uint32_t>(state.range(0)); }

// The NAME keys of a tagged file, 30 bytes each as the tag holds them, in record order.
std::string NameKeys(std::uint32_t records)
{
    auto table = Table::Open(TaggedFile(records), Access::ReadOnly);
    if (!table)
        Fail(table.GetError());
    std::string keys;
    keys.reserve(static_cast<std::size_t>(records) * 30);
    for (std::uint32_t record = 1; record <= (*table)->RecordCount(); ++record)
        keys += (*(*table)->RecordBytes(record)).substr((*table)->Fields()[1].offset, 30);
    return keys;
}

// The name a seek looks for: the key of a random record, padded as the tag holds it.
std::string RandomKey(std::mt19937& random, std::uint32_t records)
{
    std::string name = ScrambledName(random() % records);
    name.resize(30, ' ');
    return name;
}

void ReportMedianAndP99(benchmark::State& state, std::vector<double>& micros)
{
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}

// The baseline of a tag build: the NAME keys sorted by qsort with memcmp. Collecting them is
// not timed.
void QsortOfTheSameKeys(benchmark::State& state)
{
    const std::string keys = NameKeys(Records(state));
    for (auto _ : state) {
        state.PauseTiming();
        std::string work = keys;
        state.ResumeTiming();
        std::qsort(work.data(), work.size() / 30, 30, CompareKeys);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(QsortOfTheSameKeys)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor of `velk dbf index`: the NAME keys read straight out of the data file (large
// sequential reads, the key bytes copied from each record) and sorted by qsort, all timed.
void ExtractAndQsortOfTheSameKeys(benchmark::State& state)
{
    const auto path = TaggedFile(Records(state));
    auto table = Table::Open(path, Access::ReadOnly);
    if (!table)
        Fail(table.GetError());
    const std::size_t headerBytes = (*table)->HeaderLength();
    const std::size_t recordBytes = (*table)->RecordLength();
    const std::size_t nameOffset = (*table)->Fields()[1].offset;
    const std::size_t records = (*table)->RecordCount();
    table->reset();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::string keys;
        keys.reserve(records * 30);
        std::vector<char> block(recordBytes * 16384);
        std::fseek(file, static_cast<long>(headerBytes), SEEK_SET);
        std::size_t got = 0;
        while (keys.size() < records * 30 && (got = std::fread(block.data(), recordBytes, 16384, file)) > 0)
            for (std::size_t r = 0; r < got; ++r)
                keys.append(block.data() + r * recordBytes + nameOffset, 30);
        std::fclose(file);
        std::qsort(keys.data(), keys.size() / 30, 30, CompareKeys);
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(ExtractAndQsortOfTheSameKeys)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading the records, evaluating the key, sorting and writing the nodes of one new tag.
void BuildCharacterTagOfWidth30(benchmark::State& state)
{
    const auto source = TaggedFile(Records(state));
    const auto path = BenchDirectory() / ("build-" + std::to_string(Records(state)) + ".dbf");
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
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
    std::filesystem::remove(CompoundIndex::PathFor(path));
    std::filesystem::remove(path);
}
BENCHMARK(BuildCharacterTagOfWidth30)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor of a seek: a binary search over the same keys, sorted, in memory.
void BinarySearchOfTheSameKeys(benchmark::State& state)
{
    const std::uint32_t records = Records(state);
    std::string keys = NameKeys(records);
    std::qsort(keys.data(), records, 30, CompareKeys);
    std::mt19937 random(7);
    std::vector<double> micros;
    for (auto _ : state) {
        const std::string wanted = RandomKey(random, records);
        auto start = std::chrono::steady_clock::now();
        const void* found = std::bsearch(wanted.data(), keys.data(), records, 30, CompareKeys);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (!found)
            Fail(Error{"bsearch", "did not find " + wanted});
    }
    ReportMedianAndP99(state, micros);
}
BENCHMARK(BinarySearchOfTheSameKeys)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// Seeks of random existing keys through the NAME tag, on a read-only open: the time of each,
// and the read system calls a seek makes on average.
void SeekExistingKeys(benchmark::State& state)
{
    const std::uint32_t records = Records(state);
    auto table = Table::Open(TaggedFile(records), Access::ReadOnly);
    DataFile data(*table);
    IndexTag* tag = data.TagByName("NAME");
    std::mt19937 random(7);
    std::vector<double> micros;
    const std::int64_t readsBefore = ReadSystemCalls();
    for (auto _ : state) {
        const std::string key = RandomKey(random, records);
        KeyValue value;
        value.text = key;
        auto start = std::chrono::steady_clock::now();
        auto found = tag->Seek(data.GetCursor(), value, SeekMode::AtLeast);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (!found || *found != Move::Done)
            Fail(Error{"seek", "did not find " + key});
    }
    state.counters["reads_per_seek"] = static_cast<double>(ReadSystemCalls() - readsBefore) / static_cast<double>(micros.size());
    ReportMedianAndP99(state, micros);
}
BENCHMARK(SeekExistingKeys)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond)->Iterations(20000);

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
BENCHMARK(OpenWithFiveTagsAndShowFirst20)->Arg(1'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

// What saving a form's record costs with five tags to keep: a changed NAME (two tags follow it)
// written into a copy of a tagged file, record by record at random; the time of each write.
void EditTaggedRecords(benchmark::State& state)
{
    const std::uint32_t records = Records(state);
    const auto path = TaggedFile(records).parent_path() / "edited.dbf";
    for (const char* extension : {".dbf", ".cdx"}) {
        std::filesystem::path from = TaggedFile(records), to = path;
        std::filesystem::copy_file(from.replace_extension(extension), to.replace_extension(extension),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    auto table = Table::Open(path);
    if (!table)
        Fail(table.GetError());
    Cursor cursor(*table);
    std::mt19937 random(11);
    std::vector<double> micros;
    for (auto _ : state) {
        const std::uint32_t record = 1 + static_cast<std::uint32_t>(random() % records);
        const std::string name = ScrambledName(static_cast<std::uint32_t>(random() % records));
        auto start = std::chrono::steady_clock::now();
        if (!cursor.GoTo(record) || !cursor.AssignText(1, name) || !cursor.Flush())
            Fail(Error{"edit", "record " + std::to_string(record) + " was not written"});
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportMedianAndP99(state, micros);
}
BENCHMARK(EditTaggedRecords)->Arg(100'000)->Unit(benchmark::kMicrosecond)->Iterations(5000);

} // namespace
