// The combo's drop-down list over 1,000, 1,000,000 and 10,000,000 records in the order of a tag: opening the
// form's combo (create, link, first fill), dropping the list down, Page Down and End in the
// dropped list (each chooses a record, the master moves and MN_RECORDMOVED refills the rows),
// typing a three-character prefix into the edit field (three look-ups through the tag, each
// refilling the rows) and typing a letter that no name begins with. Every step is a message to the control's windows in
// the headless backend, beside a real master. The step's cost must not grow with the file: the list reads only about
// the records it shows.
//
// The files (NAME C(10), names scrambled against the record order, one tag NAME) are made once
// in the build tree (VELK_DROSK_BENCH_DIR) as combo-N.dbf, recognised by their stamps
// (bench/support/BenchData.h); $VELK_BENCH_DIR puts them elsewhere.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchData.h"
#include "bench/support/BenchForm.h"
#include "drosk/DroskCtrl.h"
#include "ostrad/Cursor.h"
#include "ostrad/Engine.h"
#include "ostrad/Table.h"
#include "ostrad/index/CompoundIndex.h"
#include "platform/backend/Headless.h"
#include "platform/com/DispatchCall.h"
#include "platform/control/PropertyBag.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"
#include "sarvel/DataSource.h"
#include "sarvel/Master.h"
#include "tests/control/TestSite.h"

namespace {

using namespace velk;
using com::Variant;

// The combo is this high: a field of 21 pixels and a drop-down list of eight 13-pixel rows.
constexpr int ComboHeight = 21 + 8 * 13 + 2;
// Record r is named "P" and the seven digits of r * 48271 modulo 10^7: unique, scrambled, and the
// same on both files for the same record number.
constexpr std::uint64_t NameFactor = 48271;
// Record 500's name begins with it in both files.
constexpr const char* TypedPrefix = "P41";

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "drosk_bench: %s\n", why.c_str());
    std::exit(1);
}

std::string NameOf(std::uint32_t record)
{
    std::string digits = std::to_string(record * NameFactor % 10'000'000);
    return "P" + std::string(7 - digits.size(), '0') + digits;
}

// The name that comes first in the tag, found by walking the names (not the file).
std::string FirstName(std::uint32_t records)
{
    std::string first = NameOf(1);
    for (std::uint32_t r = 2; r <= records; ++r)
        first = std::min(first, NameOf(r));
    return first;
}

std::filesystem::path RecordsFile(std::uint32_t records)
{
    using namespace velk::ostrad;
    const std::string count = std::to_string(records);
    return bench::MadeOnce(bench::BenchDirectory(VELK_DROSK_BENCH_DIR), "combo-" + count + ".dbf", "combo v2, " + count + " scrambled names, tag NAME", {".cdx"},
                           [&](const std::filesystem::path& path) {
                               CreateOptions options;
                               options.replaceExisting = true;
                               const std::vector<FieldSpec> fields = {{"NAME", 'C', 10, 0}};
                               auto table = Table::Create(path, fields, options);
                               if (!table)
                                   Fail(table.GetError().Text());
                               {
                                   auto bulk = BulkAppend::Begin(*table);
                                   if (!bulk)
                                       Fail(bulk.GetError().Text());
                                   Cursor cursor(*table);
                                   for (std::uint32_t r = 1; r <= records; ++r) {
                                       (void)cursor.Append();
                                       (void)cursor.AssignText(0, NameOf(r));
                                       if (!cursor.AppendTo(**bulk))
                                           Fail("cannot append to " + path.string());
                                   }
                                   if (!(*bulk)->Commit())
                                       Fail("cannot write " + path.string());
                               }
                               auto index = (*table)->EnsureIndex();
                               if (!index)
                                   Fail(index.GetError().Text());
                               if (!(*index)->CreateTag(TagSpec {"NAME", "NAME", "", false, false}))
                                   Fail("cannot make the NAME tag of " + path.string());
                           });
}

// A form with a master over the file and a combo whose list shows NAME in the order of the tag.
class Form : public bench::BenchForm {
public:
    explicit Form(std::uint32_t records) : BenchForm(RecordsFile(records), "", "VelkCombo1")
    {
        source = master->Sources().front().get();
        if (!source->IsOpen())
            Fail("cannot open " + RecordsFile(records).string());
        counted = source->LendDataFile();
        if (!counted)
            Fail("no data file lent");
    }
    ~Form()
    {
        if (combo)
            combo->InPlaceDeactivate();
        combo = nullptr;
        source->ReturnDataFile(counted);
    }
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Records the engine has read from the file so far, by every cursor on it.
    std::uint64_t RecordsRead() { return counted->GetTable().RecordsRead(); }

    // Creates the combo and paints it until it has linked and filled its rows.
    void Open()
    {
        if (combo)
            combo->InPlaceDeactivate();
        combo = com::MakeComObject<drosk::CDroskCtrl>();
        combo->SetSite(site.Get());
        auto bag = com::MakeComObject<control::CPropertyBag>(std::vector<control::CPropertyBag::Entry> {
            {"DataSourceList", Variant("People")},
            {"DataFieldExprList", Variant("NAME")},
            {"DataTagList", Variant("NAME")}});
        (void)combo->Load(bag.Get(), nullptr);
        RECT position {10, 10, 170, 10 + ComboHeight};
        (void)combo->InPlaceActivate(&position);
        master->SetContainerID(combo->ContainerID());
        for (int paint = 0; paint < 2; ++paint) {
            combo->InvalidateControl();
            ::UpdateWindow(combo->GetSafeHwnd());
            screen.Pump();
        }
        if (Rows() == 0 || RowTextAt(0).empty())
            Fail("the list did not fill");
    }
    void Drop()
    {
        ::SendMessage(combo->GetSafeHwnd(), CB_SHOWDROPDOWN, TRUE, 0);
        screen.Pump();
    }
    void CloseUp()
    {
        ::SendMessage(combo->GetSafeHwnd(), CB_SHOWDROPDOWN, FALSE, 0);
        screen.Pump();
    }
    // A key pressed while the dropped list has the keyboard.
    void Key(WPARAM key) { ::SendMessage(combo->ListWindow(), WM_KEYDOWN, key, 1); }
    void Type(const std::string& text)
    {
        for (char typed : text)
            ::SendMessage(combo->EditWindow(), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(typed)), 1);
    }
    // The value as the edit portion holds it, not only the edit field's text.
    void ClearText() { (void)com::InvokeByName(*combo, "Text", com::DISPATCH_PROPERTYPUT, {Variant("")}); }
    // The rows the list holds, and the text of one.
    std::int32_t Rows() const
    {
        return static_cast<std::int32_t>(::SendMessage(combo->GetSafeHwnd(), CB_GETCOUNT, 0, 0));
    }
    std::string RowTextAt(int row) const
    {
        char text[256] {};
        if (::SendMessage(combo->GetSafeHwnd(), CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0) >= 256)
            return "";
        ::SendMessage(combo->GetSafeHwnd(), CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
        return text;
    }
    // The selected record as ListIndex gives it; 0 for none.
    std::int32_t Selected() const { return std::max(combo->GetListIndex(), std::int32_t {0}); }
    // The list's selected record is the master's current one.
    bool Chose() const
    {
        const std::int32_t selected = Selected();
        return selected > 0 && static_cast<std::uint32_t>(selected) == source->CurrentRecord();
    }

    sarvel::DataSource* source = nullptr;
    ostrad::DataFile* counted = nullptr;
    com::ComPtr<drosk::CDroskCtrl> combo;
};

std::uint32_t Records(const benchmark::State& state) { return static_cast<std::uint32_t>(state.range(0)); }

std::string RowText(Form& form, int row)
{
    char text[64] {};
    if (::SendMessage(form.combo->GetSafeHwnd(), CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0) >= static_cast<LRESULT>(sizeof text))
        return {};
    ::SendMessage(form.combo->GetSafeHwnd(), CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    std::string shown = text;
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back(); // the field's width
    return shown;
}

LRESULT SelectedRow(Form& form) { return ::SendMessage(form.combo->GetSafeHwnd(), CB_GETCURSEL, 0, 0); }

// Runs `step` once for the records it reads, checks with `done` that it did what it is for, then
// runs it timed, with `reset` (not timed) after each run.
template <typename Step, typename Done, typename Reset>
void Measure(benchmark::State& state, Form& form, Step step, Done done, Reset reset)
{
    const std::uint64_t before = form.RecordsRead();
    step();
    state.counters["records"] = static_cast<double>(form.RecordsRead() - before);
    state.counters["rows"] = form.Rows();
    if (!done())
        Fail("a step did not do its work on " + std::to_string(state.range(0)) + " records");
    reset();
    for (auto _ : state) {
        step();
        state.PauseTiming();
        reset();
        state.ResumeTiming();
    }
}

void OpenCombo(benchmark::State& state)
{
    Form form(Records(state));
    Measure(
        state, form, [&] { form.Open(); }, [&] { return form.Selected() == 1; }, [] {});
}
BENCHMARK(OpenCombo)->Arg(1'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void DropDown(benchmark::State& state)
{
    Form form(Records(state));
    form.Open();
    Measure(
        state, form, [&] { form.Drop(); }, [&] { return ::IsWindowVisible(form.combo->ListWindow()) != FALSE; },
        [&] { form.CloseUp(); });
}
BENCHMARK(DropDown)->Arg(1'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// From the first record of the tag.
void PageDown(benchmark::State& state)
{
    Form form(Records(state));
    form.Open();
    form.Drop();
    form.Key(VK_HOME);
    const std::int32_t first = form.Selected();
    Measure(
        state, form, [&] { form.Key(VK_NEXT); }, [&] { return form.Chose() && form.Selected() != first; },
        [&] { form.Key(VK_HOME); });
}
BENCHMARK(PageDown)->Arg(1'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Five Page Downs in a row from the first record.
void PageDownFiveTimes(benchmark::State& state)
{
    Form form(Records(state));
    form.Open();
    form.Drop();
    form.Key(VK_HOME);
    const std::int32_t first = form.Selected();
    Measure(
        state, form,
        [&] {
            for (int page = 0; page < 5; ++page)
                form.Key(VK_NEXT);
        },
        [&] { return form.Chose() && form.Selected() != first; }, [&] { form.Key(VK_HOME); });
}
BENCHMARK(PageDownFiveTimes)->Arg(1'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void End(benchmark::State& state)
{
    Form form(Records(state));
    form.Open();
    form.Drop();
    form.Key(VK_HOME);
    Measure(
        state, form, [&] { form.Key(VK_END); },
        [&] {
            return form.Chose() && SelectedRow(form) == form.Rows() - 1
                && RowText(form, form.Rows() - 1) == NameOf(static_cast<std::uint32_t>(form.Selected()));
        },
        [&] { form.Key(VK_HOME); });
}
BENCHMARK(End)->Arg(1'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Three keystrokes into the empty edit field, each a look-up that scrolls the rows.
void TypePrefix(benchmark::State& state)
{
    Form form(Records(state));
    form.Open();
    form.Drop();
    form.ClearText();
    Measure(
        state, form, [&] { form.Type(TypedPrefix); }, [&] { return RowText(form, 0).starts_with(TypedPrefix); },
        [&] { form.ClearText(); });
}
BENCHMARK(TypePrefix)->Arg(1'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One keystroke that no name begins with and that sorts after every name: the look-up tries the
// equal and then the following value, finds neither, and the rows go to the start of the tag.
void TypeNothingMatches(benchmark::State& state)
{
    Form form(Records(state));
    form.Open();
    form.Drop();
    form.ClearText();
    Measure(
        state, form, [&] { form.Type("Q"); },
        [&] { return form.Selected() == 0 && RowText(form, 0) == FirstName(Records(state)); },
        [&] { form.ClearText(); });
}
BENCHMARK(TypeNothingMatches)->Arg(1'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
