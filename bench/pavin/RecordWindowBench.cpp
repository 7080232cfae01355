// The list's record window over 1,000, 1,000,000 and 10,000,000 records: the first fill when the list
// links, Page Down, End, a thumb drag to the middle and a resize to twice the height, each on a
// 10-row list in record mode beside a real master, in the headless backend. The step's cost
// must not grow with the file: the window reads only the records it shows.
//
// The files (NAME C(10)) are made once in $VELK_BENCH_DIR (default /tmp/velk-bench) as
// pavin-N.dbf, and recognised by their stamps (bench/support/BenchData.h).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchData.h"
#include "bench/support/BenchForm.h"
#include "ostrad/Cursor.h"
#include "ostrad/Table.h"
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
#include "sarvel/Master.h"
#include "sarvel/MasterOperations.h"
#include "tests/control/TestSite.h"

namespace {

using namespace velk;
using com::Variant;

std::filesystem::path RecordsFile(std::uint32_t records)
{
    using namespace velk::ostrad;
    const std::string count = std::to_string(records);
    return bench::MadeOnce(bench::BenchDirectory(), "pavin-" + count + ".dbf", "pavin v2, " + count + " records R1, R2, ...", {}, [&](const std::filesystem::path& path) {
        CreateOptions options;
        options.replaceExisting = true;
        const std::vector<FieldSpec> fields = {{"NAME", 'C', 10, 0}};
        auto table = Table::Create(path, fields, options);
        if (!table)
            bench::Fail(table.GetError().Text());
        auto bulk = BulkAppend::Begin(*table);
        if (!bulk)
            bench::Fail(bulk.GetError().Text());
        Cursor cursor(*table);
        for (std::uint32_t i = 1; i <= records; ++i) {
            (void)cursor.Append();
            (void)cursor.AssignText(0, "R" + std::to_string(i));
            if (!cursor.AppendTo(**bulk))
                bench::Fail("cannot append to " + path.string());
        }
        if (!(*bulk)->Commit())
            bench::Fail("cannot write " + path.string());
    });
}

// The read calls of one run of `step`; run on a form of its own, the step starts with the
// engine's caches as the list's link left them.
using bench::ReadCallsOf;

// A form with a master over the file and a 10-row list in record mode over NAME.
class Form : public bench::BenchForm {
public:
    explicit Form(std::uint32_t records) : BenchForm(RecordsFile(records), "", "VelkList1") { }
    ~Form()
    {
        if (list)
            list->InPlaceDeactivate();
        list = nullptr;
    }

    // Creates the list and paints it until it has linked and filled its window.
    void Link()
    {
        if (list)
            list->InPlaceDeactivate();
        list = com::MakeComObject<pavin::CPavinCtrl>();
        list->SetSite(site.Get());
        auto bag = com::MakeComObject<control::CPropertyBag>(std::vector<control::CPropertyBag::Entry> {
            {"DataSource", Variant("People")}, {"DataExpr", Variant("NAME")}, {"DataAction", Variant(std::int16_t {1})}});
        (void)list->Load(bag.Get(), nullptr);
        RECT position {10, 10, 170, 130};
        (void)list->InPlaceActivate(&position);
        itemHeight = static_cast<int>(::SendMessage(list->GetSafeHwnd(), LB_GETITEMHEIGHT, 0, 0));
        Resize(10);
        master->SetContainerID(list->ContainerID());
        for (int paint = 0; paint < 2; ++paint) {
            list->InvalidateControl();
            ::UpdateWindow(list->GetSafeHwnd());
            screen.Pump();
        }
        if (::SendMessage(list->GetSafeHwnd(), LB_GETCOUNT, 0, 0) <= 0 || list->GetTopIndex() != 1) {
            std::fprintf(stderr, "the list did not fill\n");
            std::exit(1);
        }
    }
    void Resize(int rows)
    {
        RECT position {10, 10, 170, 10 + rows * itemHeight};
        (void)list->SetObjectRects(&position);
    }
    void Home() { list->OnKeyDown(VK_HOME, 1, 0); }

    com::ComPtr<pavin::CPavinCtrl> list;
    int itemHeight = 0;
};

void FirstFill(benchmark::State& state)
{
    Form form(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state)
        form.Link();
    state.counters["reads"] = ReadCallsOf([&] {
        Form cold(static_cast<std::uint32_t>(state.range(0)));
        cold.Link();
    });
}
BENCHMARK(FirstFill)->Arg(1'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

void PageDown(benchmark::State& state)
{
    Form form(static_cast<std::uint32_t>(state.range(0)));
    form.Link();
    for (auto _ : state) {
        form.list->OnKeyDown(VK_NEXT, 1, 0);
        state.PauseTiming();
        form.Home();
        state.ResumeTiming();
    }
    {
        Form cold(static_cast<std::uint32_t>(state.range(0)));
        cold.Link();
        state.counters["reads"] = ReadCallsOf([&] { cold.list->OnKeyDown(VK_NEXT, 1, 0); });
    }
}
BENCHMARK(PageDown)->Arg(1'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

void End(benchmark::State& state)
{
    Form form(static_cast<std::uint32_t>(state.range(0)));
    form.Link();
    for (auto _ : state) {
        form.list->OnKeyDown(VK_END, 1, 0);
        state.PauseTiming();
        form.Home();
        state.ResumeTiming();
    }
    {
        Form cold(static_cast<std::uint32_t>(state.range(0)));
        cold.Link();
        state.counters["reads"] = ReadCallsOf([&] { cold.list->OnKeyDown(VK_END, 1, 0); });
    }
}
BENCHMARK(End)->Arg(1'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

void ThumbToTheMiddle(benchmark::State& state)
{
    Form form(static_cast<std::uint32_t>(state.range(0)));
    form.Link();
    for (auto _ : state) {
        ::SendMessage(form.list->GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), 0);
        state.PauseTiming();
        ::SendMessage(form.list->GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
        state.ResumeTiming();
    }
    {
        Form cold(static_cast<std::uint32_t>(state.range(0)));
        cold.Link();
        state.counters["reads"] = ReadCallsOf(
            [&] { ::SendMessage(cold.list->GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), 0); });
    }
}
BENCHMARK(ThumbToTheMiddle)->Arg(1'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

void ResizeToTwiceTheHeight(benchmark::State& state)
{
    Form form(static_cast<std::uint32_t>(state.range(0)));
    form.Link();
    form.list->OnKeyDown(VK_END, 1, 0);
    for (auto _ : state) {
        form.Resize(20);
        state.PauseTiming();
        form.Resize(10);
        state.ResumeTiming();
    }
    {
        Form cold(static_cast<std::uint32_t>(state.range(0)));
        cold.Link();
        cold.list->OnKeyDown(VK_END, 1, 0);
        state.counters["reads"] = ReadCallsOf([&] { cold.Resize(20); });
    }
}
BENCHMARK(ResizeToTwiceTheHeight)->Arg(1'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

} // namespace
