// The grid over 1,000 and 10,000,000 records: linking (the first fill of its rows), 50 Page
// Downs from the first record, Ctrl+End to the last and a type-to-find (Find) of a name, each
// on a grid of 10 rows in the order of the NAME tag beside a real master, in the headless
// backend. No step may grow with the file: the grid reads only the rows it shows, and the
// search seeks the tag. Each step counts the records the engine read for it ("records", every
// cursor of the data source together) and the read system calls ("reads").
//
// The files (NAME C(10) in a scrambled order, AGE N(3), tag NAME) are made once in
// $VELK_BENCH_DIR (default /tmp/velk-bench) as grid-N.dbf, recognised by their stamps.

#include "bench/support/BenchData.h"
#include "bench/grid/GridBenchForm.h"
#include "ostrad/Cursor.h"
#include "ostrad/Table.h"
#include "ostrad/index/CompoundIndex.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace velk;
using com::Variant;

// Record r's name: nine digits of a multiplicative scramble of r, so that the NAME order is
// unrelated to the record order.
std::string NameOf(std::uint32_t record)
{
    const std::uint64_t scrambled = (static_cast<std::uint64_t>(record) * 2654435761u) % 1000000000u;
    std::string digits = std::to_string(scrambled);
    return "N" + std::string(9 - digits.size(), '0') + digits;
}

std::filesystem::path RecordsFile(std::uint32_t records)
{
    using namespace velk::ostrad;
    const std::string count = std::to_string(records);
    return bench::MadeOnce(bench::BenchDirectory(), "grid-" + count + ".dbf",
        "grid v1, " + count + " scrambled names N000000000, ages, tag NAME", {".cdx"},
        [&](const std::filesystem::path& path) {
            CreateOptions options;
            options.replaceExisting = true;
            const std::vector<FieldSpec> fields = {{"NAME", 'C', 10, 0}, {"AGE", 'N', 3, 0}};
            auto table = Table::Create(path, fields, options);
            if (!table)
                bench::Fail(table.GetError().Text());
            {
                auto bulk = BulkAppend::Begin(*table);
                if (!bulk)
                    bench::Fail(bulk.GetError().Text());
                Cursor cursor(*table);
                for (std::uint32_t r = 1; r <= records; ++r) {
                    (void)cursor.Append();
                    (void)cursor.AssignText(0, NameOf(r));
                    (void)cursor.AssignText(1, std::to_string(r % 100));
                    if (!cursor.AppendTo(**bulk))
                        bench::Fail("cannot append to " + path.string());
                }
                if (!(*bulk)->Commit())
                    bench::Fail("cannot write " + path.string());
            }
            auto index = (*table)->EnsureIndex();
            if (!index)
                bench::Fail(index.GetError().Text());
            if (!(*index)->CreateTag(TagSpec {"NAME", "NAME", "", false, false}))
                bench::Fail("cannot make the NAME tag of " + path.string());
        });
}

using bench::ReadCallsOf;

// A form with a master over the file and a grid of its two fields in the NAME tag's order.
class Form : public bench::GridForm {
public:
    explicit Form(std::uint32_t records)
        : GridForm(RecordsFile(records), "NAME", "Grid")
    { }
};

void Open(benchmark::State& state)
{
    Form form(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state)
        form.Link();
    state.counters["reads"] = ReadCallsOf([&] {
        Form cold(static_cast<std::uint32_t>(state.range(0)));
        cold.Link();
    });
    Form cold(static_cast<std::uint32_t>(state.range(0)));
    state.counters["records"] = cold.RecordsReadOf([&] { cold.Link(); });
}
BENCHMARK(Open)->Arg(1'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

void PageDown50Times(benchmark::State& state)
{
    Form form(static_cast<std::uint32_t>(state.range(0)));
    form.Link();
    auto pages = [&] {
        for (int page = 0; page < 50; ++page)
            form.Key(VK_NEXT);
    };
    for (auto _ : state) {
        pages();
        state.PauseTiming();
        form.First();
        state.ResumeTiming();
    }
    form.First();
    state.counters["reads"] = ReadCallsOf(pages);
    form.First();
    state.counters["records"] = form.RecordsReadOf(pages);
}
BENCHMARK(PageDown50Times)->Arg(1'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

void JumpToTheEnd(benchmark::State& state)
{
    Form form(static_cast<std::uint32_t>(state.range(0)));
    form.Link();
    for (auto _ : state) {
        form.Key(VK_END, true);
        state.PauseTiming();
        form.First();
        state.ResumeTiming();
    }
    form.First();
    state.counters["reads"] = ReadCallsOf([&] { form.Key(VK_END, true); });
    form.First();
    state.counters["records"] = form.RecordsReadOf([&] { form.Key(VK_END, true); });
}
BENCHMARK(JumpToTheEnd)->Arg(1'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

void TypeToFind(benchmark::State& state)
{
    const auto records = static_cast<std::uint32_t>(state.range(0));
    Form form(records);
    form.Link();
    // A name from the middle of the file, by its first seven characters.
    const std::string wanted = NameOf(records / 2).substr(0, 7);
    for (auto _ : state) {
        if (form.grid->Find(wanted) == 0) {
            state.SkipWithError("Find found nothing");
            break;
        }
        state.PauseTiming();
        form.First();
        state.ResumeTiming();
    }
    form.First();
    state.counters["reads"] = ReadCallsOf([&] { (void)form.grid->Find(wanted); });
    form.First();
    state.counters["records"] = form.RecordsReadOf([&] { (void)form.grid->Find(wanted); });
}
BENCHMARK(TypeToFind)->Arg(1'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

} // namespace
