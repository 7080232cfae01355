// Expression and query benchmarks: a five-term key expression over every record of a
// 1,000,000-record file, the evaluator alone, parsing, a query that has to scan the whole
// file, and the query's seek path through an ordered tag.
//
// The file is the people file of 1,000,000 records (bench/ostrad/BenchFiles.h), shared with the
// data-file benchmarks.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ostrad/BenchFiles.h"
#include "ostrad/Cursor.h"
#include "ostrad/Engine.h"
#include "ostrad/Query.h"
#include "ostrad/Table.h"

namespace {

using namespace velk::ostrad;
using namespace velk::bench;
using velk::Error;
using velk::Result;

constexpr std::uint32_t Records = 1'000'000;
// Dates, numbers and logicals go through DTOS, STR and IIF because the terms are joined as text.
constexpr const char* KeyExpression = "UPPER(NAME) + CITY + DTOS(BORN) + STR(BALANCE, 12, 2) + IIF(ACTIVE, 'T', 'F')";

std::shared_ptr<Table> People()
{
    static std::shared_ptr<Table> table = [] {
        auto opened = Table::Open(PeopleFile(Records), Access::ReadOnly);
        if (!opened)
            Fail(opened.GetError());
        return *opened;
    }();
    return table;
}

// A parse error prints the text with its reason and exits, so callers get a usable expression. The
// text is copied for printing because a string_view need not end in a null.
Expression MustParse(std::string_view text, const FieldResolver& fields)
{
    ParseResult parsed = Expression::Parse(text, fields);
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\n", std::string(text).c_str(), parsed.GetError().reason.c_str());
        std::exit(1);
    }
    return parsed.TakeValue();
}

// Every record in record order, the key expression evaluated on each.
void KeyExpressionOverEveryRecord(benchmark::State& state)
{
    DataFile data(People());
    Expression key = MustParse(KeyExpression, data.Fields());
    // The summed key lengths are handed to DoNotOptimize after the loop, so the evaluations cannot
    // be dropped as unused.
    std::size_t checksum = 0;
    for (auto _ : state) {
        Cursor& cursor = data.GetCursor();
        // The walk ends at the end of the file, on a move that is not Done, or on an error; an
        // error therefore shortens the walk without a report.
        for (Result<Move> moved = cursor.GoFirst(); moved && *moved == Move::Done && !cursor.IsEof(); moved = cursor.Skip(1))
            checksum += key.EvaluateText(data.CurrentRecord()).size();
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["records"] = Records;
}
BENCHMARK(KeyExpressionOverEveryRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same walk without the expression: what the cursor alone costs.
void CursorWalkAlone(benchmark::State& state)
{
    DataFile data(People());
    std::size_t checksum = 0;
    for (auto _ : state) {
        // The loop has the same shape as the one in KeyExpressionOverEveryRecord, so the
        // difference between the two times is roughly the cost of the expression. Keep them alike.
        Cursor& cursor = data.GetCursor();
        for (Result<Move> moved = cursor.GoFirst(); moved && *moved == Move::Done && !cursor.IsEof(); moved = cursor.Skip(1))
            checksum += cursor.RawText(1).size();
    }
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(CursorWalkAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

// One evaluation of the key on a record already in memory: the evaluator alone.
void KeyExpressionEvaluation(benchmark::State& state)
{
    DataFile data(People());
    Expression key = MustParse(KeyExpression, data.Fields());
    (void)data.GetCursor().GoTo(12345);
    for (auto _ : state)
        benchmark::DoNotOptimize(key.EvaluateText(data.CurrentRecord()).data());
}
BENCHMARK(KeyExpressionEvaluation);

void ParseKeyExpression(benchmark::State& state)
{
    DataFile data(People());
    for (auto _ : state) {
        // The field names are resolved again on each parse, so that look-up is part of the time.
        ParseResult parsed = Expression::Parse(KeyExpression, data.Fields());
        benchmark::DoNotOptimize(&parsed);
    }
}
BENCHMARK(ParseKeyExpression);

// A condition that no record satisfies: the whole file is scanned.
void QueryScanOfEveryRecord(benchmark::State& state)
{
    DataFile data(People());
    for (auto _ : state) {
        // A new query in each pass puts setting the condition and Prepare inside the time, beside
        // the scan.
        Query query(data);
        (void)query.SetCondition("UPPER(NAME) = 'NOBODY'");
        query.Prepare();
        Result<Move> found = query.GoFirst();
        // Reaching the end of the file is the success here: the names made in People start with
        // one of eight surnames, none of them NOBODY.
        if (!found || *found != Move::EndOfFile)
            state.SkipWithError("the scan found a record");
    }
}
BENCHMARK(QueryScanOfEveryRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

// An order of all records by a key, held in memory and searched by binary search: what the
// query's own seek path costs on top of a tag's seek (the compound-index tags replace it).
class InMemoryOrder final : public IndexTag {
public:
    // Walks the whole file once, storing a copy of each key with its record number, so
    // construction is costly and belongs outside a timed loop.
    InMemoryOrder(DataFile& data, std::string_view key) : expression(MustParse(key, data.Fields()))
    {
        Cursor& cursor = data.GetCursor();
        for (Result<Move> moved = cursor.GoFirst(); moved && *moved == Move::Done && !cursor.IsEof(); moved = cursor.Skip(1))
            entries.push_back({std::string(expression.EvaluateText(data.CurrentRecord())), cursor.RecordNumber()});
        // Pairs compare by key and then by record number, so records with equal keys stay in
        // record order.
        std::sort(entries.begin(), entries.end());
    }
    std::string_view Name() const override { return "MEMORY"; }
    const Expression& KeyExpression() const override { return expression; }
    bool IsDescending() const override { return false; }
    // GoFirst and GoLast need at least one entry, which the filled file provides.
    Result<Move> GoFirst(Cursor& cursor) override { return cursor.GoTo(entries.front().second); }
    Result<Move> GoLast(Cursor& cursor) override { return cursor.GoTo(entries.back().second); }
    Result<Move> Skip(Cursor&, std::int64_t) override { return Error{"", "not needed here"}; }
    Result<double> Position(Cursor&) override { return Error{"", "not needed here"}; }
    Result<Move> SetPosition(Cursor&, double) override { return Error{"", "not needed here"}; }
    Result<bool> SeekCurrent(Cursor&) override { return Error{"", "not needed here"}; }
    Result<Move> Seek(Cursor& cursor, const KeyValue& key, SeekMode mode) override
    {
        // Only as much of an entry as the sought value is long is compared, so a short value
        // matches as a prefix. AtLeast stops at the first match; the other mode also counts
        // matches as below and stops after them. For "SMITH", AtLeast gives "SMITH 0", and the
        // other mode gives the first TAYLOR key.
        auto below = [&](const std::pair<std::string, std::uint32_t>& entry, std::string_view value) {
            int order = std::string_view(entry.first).substr(0, value.size()).compare(value);
            return mode == SeekMode::AtLeast ? order < 0 : order <= 0;
        };
        auto found = std::lower_bound(entries.begin(), entries.end(), key.text, below);
        // Past the last entry there is no record to give, so the cursor is sent to 0, a number
        // that no entry holds.
        return found == entries.end() ? cursor.GoTo(0) : cursor.GoTo(found->second);
    }

private:
    Expression expression;
    // Sorted by the constructor and not changed afterwards; the binary search in Seek depends on
    // that order.
    std::vector<std::pair<std::string, std::uint32_t>> entries;
};

void QuerySeekThroughAnOrder(benchmark::State& state)
{
    DataFile data(People());
    // The data file takes ownership of the order, which must be attached before it can be
    // selected. Both happen before the loop, so building it is not timed.
    data.AttachTag(std::make_unique<InMemoryOrder>(data, "UPPER(NAME)"));
    data.SelectTag(data.Tags().front().get());
    std::uint32_t i = 0;
    for (auto _ : state) {
        // Steps of 7919 scatter the seeks: the first three want 0, 7919 and 15838, which are SMITH
        // 0, ROBERTS 7919 and THOMAS 15838. The remainder stays a valid index even after the
        // 32-bit product wraps.
        std::uint32_t wanted = (i++ * 7919) % Records;
        static const char* names[] = {"SMITH", "JONES", "TAYLOR", "BROWN", "WILSON", "EVANS", "THOMAS", "ROBERTS"};
        std::string condition = std::string("UPPER(NAME) = '") + names[wanted % 8] + " " + std::to_string(wanted) + "'";
        Query query(data);
        (void)query.SetCondition(condition);
        query.Prepare();
        Result<Move> found = query.GoFirst();
        // SeeksInTag is checked as well because a scan could find the same record, and the
        // benchmark would then time the wrong path.
        if (!found || *found != Move::Done || !query.SeeksInTag())
            state.SkipWithError("the seek did not find its record");
    }
}
BENCHMARK(QuerySeekThroughAnOrder)->Unit(benchmark::kMicrosecond);

} // namespace
