// CFormatter: one keystroke into a 256-character value of each type, and loading a typical
// value. Every keystroke rebuilds the whole value, so these are the costs the edit window
// pays per key.

#include "format/CFormatter.h"
#include "format/MonthNameSource.h"
#include "format/TodaySource.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using velk::format::CFormatter;

const velk::format::FixedToday today(velk::format::CivilDate {2026, 12, 20});

CFormatter MakeFormatter(std::int16_t type)
{
    CFormatter formatter(velk::format::EnglishMonthNames(), today);
    auto& s = formatter.settings;
    s.FormatType = type;
    s.AllowPrompt = true;
    s.PromptChar = "_";
    s.AutoMonthFillin = true;
    s.Decimals = 2;
    s.DecimalChar = ".";
    s.ThouSeparatorEnabled = true;
    s.ThouSeparatorChar = ",";
    s.PositiveLeader = " ";
    s.NegativeLeader = "-";
    s.MaxLength = 256;
    return formatter;
}

// The none type grows with every key, so a keystroke is measured together with the
// Backspace that takes it out again.
void NoneTypeCharThenBackspace(benchmark::State& state)
{
    CFormatter formatter = MakeFormatter(0);
    formatter.SetStored(std::string(256, 'a'));
    for (auto _ : state) {
        formatter.TypeChar('b', 1, 128, 128);
        formatter.Backspace(1, 129, 129);
        benchmark::DoNotOptimize(formatter.GetDisplay().data());
    }
}
BENCHMARK(NoneTypeCharThenBackspace);

// A picture of 256 display positions: literal text around "CCYY/MMMMMMMMM/DD". The date is
// full, so a digit typed into the year pushes the last day digit out and the value stays put.
void DateTypeChar(benchmark::State& state)
{
    CFormatter formatter = MakeFormatter(1);
    const std::string dateField = "CCYY/MMMMMMMMM/DD";
    formatter.settings.Mask = std::string(120, '.') + dateField + std::string(256 - 120 - dateField.size(), '.');
    formatter.SetStored("19970305");
    for (auto _ : state) {
        formatter.TypeChar('1', 1, 121, 121);
        benchmark::DoNotOptimize(formatter.GetDisplay().data());
    }
    state.counters["display"] = static_cast<double>(formatter.GetDisplay().size());
}
BENCHMARK(DateTypeChar);

// 256 digit positions, grouped by four with literals, all filled.
void MaskTypeChar(benchmark::State& state)
{
    CFormatter formatter = MakeFormatter(2);
    std::string mask;
    while (mask.size() < 256)
        mask += mask.size() % 5 == 4 ? "-" : "9";
    formatter.settings.Mask = mask;
    std::string value;
    for (int i = 0; i < 256; ++i)
        value += static_cast<char>('0' + i % 10);
    formatter.SetStored(value);
    for (auto _ : state) {
        formatter.TypeChar('7', 1, 128, 128);
        benchmark::DoNotOptimize(formatter.GetDisplay().data());
    }
    state.counters["display"] = static_cast<double>(formatter.GetDisplay().size());
}
BENCHMARK(MaskTypeChar);

// A number at the MaxLength limit of 256 (253 integer digits, grouped): a digit typed into the
// middle drops the last one, so the value stays at its size.
void NumberTypeChar(benchmark::State& state)
{
    CFormatter formatter = MakeFormatter(3);
    std::string value;
    for (int i = 0; i < 253; ++i)
        value += static_cast<char>('1' + i % 9);
    formatter.SetStored(value + ".25");
    for (auto _ : state) {
        formatter.TypeChar('5', 1, 150, 150);
        benchmark::DoNotOptimize(formatter.GetDisplay().data());
    }
    state.counters["display"] = static_cast<double>(formatter.GetDisplay().size());
}
BENCHMARK(NumberTypeChar);

void SetStoredTypical(benchmark::State& state)
{
    const auto type = static_cast<std::int16_t>(state.range(0));
    CFormatter formatter = MakeFormatter(type);
    std::string value;
    switch (type) {
    case 0:
        value = "Hendrik van der Berg";
        break;
    case 1:
        formatter.settings.Mask = "CCYY/MMMMMMMMM/DD";
        value = "19970305";
        break;
    case 2:
        formatter.settings.Mask = "(999) 999-9999";
        value = "5551234567";
        break;
    default:
        value = "-1234567.891";
        break;
    }
    for (auto _ : state) {
        formatter.SetStored(value);
        benchmark::DoNotOptimize(formatter.GetDisplay().data());
    }
    state.SetLabel(formatter.GetDisplay());
}
BENCHMARK(SetStoredTypical)->ArgName("type")->DenseRange(0, 3);

} // namespace
