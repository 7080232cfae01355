// A bound list over a server table of 1,000 and of 10,000,000 rows, in the order of its NAME
// index: the first fill when the list links, then Page Down 50 times (each a step of the
// timing), and a type-ahead seek on the index through the engine. A step's cost must not grow
// with the table: the list reads only the rows it shows ("rows" counts the records read).
//
// Run inside a private cluster: `pg_cluster_run pavin_server_bench` (pg_cluster_run names the
// cluster in VELK_PG_CONNECTION). The tables bench_1000 and bench_10000000 (NAME C(30), names
// in a scrambled order) are made in the cluster by the benchmark itself.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchData.h"
#include "bench/support/BenchForm.h"
#include "bench/support/ServerTables.h"
#include "ostrad/Engine.h"
#include "ostrad/Table.h"
#include "ostrad/pg/Connection.h"
#include "ostrad/pg/Migration.h"
#include "ostrad/pg/ServerTable.h"
#include "pavin/PavinCtrl.h"
#include "platform/backend/Headless.h"
#include "platform/control/PropertyBag.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"
#include "sarvel/DataSource.h"
#include "sarvel/Master.h"
#include "sarvel/MasterOperations.h"
#include "tests/control/TestSite.h"

namespace {

using namespace velk;
using com::Variant;

using bench::Connection;

// The table of `rows` rows, made once per cluster (names in a scrambled order, tag NAME).
std::string ServerTable(std::int64_t rows) { return bench::NamesTable(rows); }

// A form with a master over the server table and a 20-row list over NAME in the NAME tag's order.
class Form : public bench::BenchForm {
public:
    explicit Form(std::int64_t rows) : BenchForm(Connection(), ServerTable(rows), "NAME", "VelkList1")
    {
        sarvel::DataSource& source = *master->Sources().front();
        ostrad::DataFile* lent = source.LendDataFile();
        if (!lent)
            bench::Fail("the server data source did not open");
        sharedTable = lent->GetCursor().SharedTable();
        (void)source.ReturnDataFile(lent);
    }
    ~Form()
    {
        if (list)
            list->InPlaceDeactivate();
        list = nullptr;
    }

    void Link()
    {
        if (list)
            list->InPlaceDeactivate();
        list = com::MakeComObject<pavin::CPavinCtrl>();
        list->SetSite(site.Get());
        auto bag = com::MakeComObject<control::CPropertyBag>(std::vector<control::CPropertyBag::Entry> {
            {"DataSource", Variant("People")}, {"DataExpr", Variant("NAME")}, {"DataTag", Variant("NAME")}, {"DataAction", Variant(std::int16_t {1})}});
        (void)list->Load(bag.Get(), nullptr);
        RECT position {10, 10, 170, 130};
        (void)list->InPlaceActivate(&position);
        const int itemHeight = static_cast<int>(::SendMessage(list->GetSafeHwnd(), LB_GETITEMHEIGHT, 0, 0));
        position.bottom = 10 + 20 * itemHeight;
        (void)list->SetObjectRects(&position);
        master->SetContainerID(list->ContainerID());
        for (int paint = 0; paint < 2; ++paint) {
            list->InvalidateControl();
            ::UpdateWindow(list->GetSafeHwnd());
            screen.Pump();
        }
        if (::SendMessage(list->GetSafeHwnd(), LB_GETCOUNT, 0, 0) <= 0 || list->GetTopIndex() <= 0)
            bench::Fail("the list did not fill");
    }

    std::uint64_t RecordsRead() { return sharedTable->RecordsRead(); }

    com::ComPtr<pavin::CPavinCtrl> list;
    std::shared_ptr<ostrad::Table> sharedTable; // the records every cursor of the source reads
};

void OpenAndFill(benchmark::State& state)
{
    (void)ServerTable(state.range(0)); // made before the timing
    for (auto _ : state) {
        Form form(state.range(0));
        form.Link();
    }
}
BENCHMARK(OpenAndFill)->Arg(1'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(10);

// 50 Page Downs from the top: the time is per step.
void PageDown50(benchmark::State& state)
{
    Form form(state.range(0));
    form.Link();
    std::uint64_t read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        form.list->OnKeyDown(VK_HOME, 1, 0);
        const std::uint64_t before = form.RecordsRead();
        state.ResumeTiming();
        for (int step = 0; step < 50; ++step)
            form.list->OnKeyDown(VK_NEXT, 1, 0);
        state.PauseTiming();
        read += form.RecordsRead() - before;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 50);
    state.counters["rows per step"] = static_cast<double>(read) / static_cast<double>(state.iterations() * 50);
    state.counters["per step"] = benchmark::Counter(static_cast<double>(state.iterations() * 50), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PageDown50)->Arg(1'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A drag of the scroll box to the middle: on the large table the place comes from the index's
// histogram, not a count. The first row shown must be near the middle of the names.
void ThumbToTheMiddle(benchmark::State& state)
{
    Form form(state.range(0));
    form.Link();
    for (auto _ : state) {
        ::SendMessage(form.list->GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), 0);
        state.PauseTiming();
        const std::int32_t record = form.list->GetTopIndex();
        // Names are R and i * 7919 mod rows: the middle of the name order is rows / 2.
        const double name = static_cast<double>((static_cast<std::int64_t>(record) * 7919) % state.range(0));
        if (std::abs(name / static_cast<double>(state.range(0)) - 0.5) > 0.05)
            bench::Fail("the drag to the middle shows record " + std::to_string(record) + " first");
        ::SendMessage(form.list->GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
        state.ResumeTiming();
    }
}
BENCHMARK(ThumbToTheMiddle)->Arg(1'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond)->Iterations(20);

// Saving an edit: a record of the table changed and flushed through the engine, each one
// statement that checks the row's version (the move to the record is not timed).
void EditAndFlush(benchmark::State& state)
{
    const std::string name = ServerTable(state.range(0));
    static std::vector<std::string> versioned; // the benchmark runs this more than once per table
    if (std::find(versioned.begin(), versioned.end(), name) == versioned.end()) {
        auto server = ostrad::pg::Connection::Open(Connection());
        if (!server || !ostrad::pg::AddRowVersions(**server, name))
            bench::Fail("cannot give " + name + " row versions");
        versioned.push_back(name);
    }
    auto table = ostrad::pg::OpenServerTable(Connection(), name, ostrad::Access::ReadWrite);
    if (!table || (*table)->IsReadOnly())
        bench::Fail(table ? name + " opened read-only" : table.GetError().Text());
    ostrad::Cursor cursor(*table);
    std::uint32_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto record = static_cast<std::uint32_t>(1 + (static_cast<std::int64_t>(i++) * 104729) % state.range(0));
        if (!cursor.GoTo(record))
            bench::Fail("cannot go to record " + std::to_string(record));
        std::string text(cursor.RawText(0));
        text = text.substr(0, text.find_last_not_of(' ') + 1);
        text = text.ends_with('X') ? text.substr(0, text.size() - 1) : text + "X"; // back and forth
        state.ResumeTiming();
        if (!cursor.AssignText(0, text))
            bench::Fail("the assignment was refused");
        if (auto flushed = cursor.Flush(); !flushed)
            bench::Fail(flushed.GetError().Text());
    }
}
BENCHMARK(EditAndFlush)->Arg(1'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

// What the combo's type-ahead does per key: a seek of the typed prefix on the tag, on the engine.
void TypeAheadSeek(benchmark::State& state)
{
    auto table = ostrad::pg::OpenServerTable(Connection(), ServerTable(state.range(0)));
    if (!table)
        bench::Fail(table.GetError().Text());
    ostrad::DataFile data(*table);
    ostrad::IndexTag* tag = data.TagByName("NAME");
    if (!tag)
        bench::Fail("no tag NAME");
    data.SelectTag(tag);
    std::uint32_t i = 0;
    std::string prefix;
    for (auto _ : state) {
        prefix = "R" + std::to_string(10000000 + (i++ * 104729) % 9000000).substr(1, 4);
        ostrad::KeyValue key;
        key.type = 'C';
        key.text = prefix;
        auto found = tag->Seek(data.GetCursor(), key, ostrad::SeekMode::AtLeast);
        if (!found)
            bench::Fail(found.GetError().Text());
        benchmark::DoNotOptimize(ostrad::FieldText(data.FieldByIndex(0)));
    }
}
BENCHMARK(TypeAheadSeek)->Arg(1'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

} // namespace
