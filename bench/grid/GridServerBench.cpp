// The grid over a server table of 1,000 and of 10,000,000 rows, the same steps as grid_bench
// over files: linking (the first fill of its rows), 50 Page Downs from the first record, Ctrl+End
// to the last and a type-to-find (Find) of a name, on a grid of 10 rows in the order of the NAME
// index beside a real master. No step may grow with the table: "records" counts the records the
// engine read for a step (the server's rows fetched), which must follow the rows shown.
//
// Run inside a private cluster: `pg_cluster_run grid_server_bench`. The tables bench_1000 and
// bench_10000000 are made in the cluster by the benchmark itself (bench/support's NamesTable,
// the tables of pavin_server_bench).

#include "bench/grid/GridBenchForm.h"
#include "bench/support/ServerTables.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using namespace velk;

class Form : public bench::GridForm {
public:
    explicit Form(std::int64_t rows)
        : GridForm(bench::Connection(), bench::NamesTable(rows), "NAME", "Grid")
    { }
};

void Open(benchmark::State& state)
{
    (void)bench::NamesTable(state.range(0)); // made before the timing
    double records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Form form(state.range(0));
        state.ResumeTiming();
        records = form.RecordsReadOf([&] { form.Link(); });
    }
    state.counters["records"] = records;
}
BENCHMARK(Open)->Arg(1'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(10);

// Runs `step` in each iteration from the first record (the move there is not timed); gives the
// records it read in all of them.
template<typename Step> double FromTheFirstRecord(benchmark::State& state, Form& form, Step step)
{
    double records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        form.First();
        state.ResumeTiming();
        records += form.RecordsReadOf(step);
    }
    return records;
}

// 50 Page Downs from the first record: the time is per step.
void PageDown50Times(benchmark::State& state)
{
    Form form(state.range(0));
    form.Link();
    const double records = FromTheFirstRecord(state, form, [&] {
        for (int page = 0; page < 50; ++page)
            form.Key(VK_NEXT);
    });
    const auto steps = static_cast<double>(state.iterations() * 50);
    state.counters["records per step"] = records / steps;
    state.counters["per step"] = benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PageDown50Times)->Arg(1'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);

void JumpToTheEnd(benchmark::State& state)
{
    Form form(state.range(0));
    form.Link();
    const double records = FromTheFirstRecord(state, form, [&] { form.Key(VK_END, true); });
    state.counters["records"] = records / static_cast<double>(state.iterations());
}
BENCHMARK(JumpToTheEnd)->Arg(1'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond)->Iterations(20);

// Find of a name from the middle of the table's order, by its first six characters.
void TypeToFind(benchmark::State& state)
{
    Form form(state.range(0));
    form.Link();
    // Row i is named R and the eight digits of i * 7919 mod rows: R0000, R0050... run through
    // the order, so the middle of the names starts with the digits of rows / 2.
    const std::string middle = std::to_string(state.range(0) / 2 + 100000000).substr(1);
    const std::string wanted = "R" + middle.substr(0, 5);
    for (auto _ : state) {
        state.PauseTiming();
        form.First();
        state.ResumeTiming();
        if (form.grid->Find(wanted) == 0) {
            state.SkipWithError("Find found nothing");
            break;
        }
    }
    form.First();
    state.counters["records"] = form.RecordsReadOf([&] { (void)form.grid->Find(wanted); });
}
BENCHMARK(TypeToFind)->Arg(1'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond)->Iterations(20);

} // namespace
