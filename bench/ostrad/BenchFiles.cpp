// The engine benchmarks' data files: what each record holds, and making them in one bulk append.

#include "bench/ostrad/BenchFiles.h"

namespace velk::bench {

using namespace velk::ostrad;

namespace {

// Indexed with a literal % 8, as the cities are with % 6, so a change in either list's length
// needs the same change there. New values also change what the files hold, which calls for new
// stamps below.
const char* const surnames[] = {"Smith", "Jones", "Taylor", "Brown", "Wilson", "Evans", "Thomas", "Roberts"};
const char* const cities[] = {"Leeds", "York", "Bath", "Derby", "Wells", "Ripon"};

// The fields that both kinds of file share, record i's values.
void FillCommon(Cursor& cursor, std::uint32_t i, const std::string& name)
{
    (void)cursor.AssignNumber(0, i + 1);
    (void)cursor.AssignText(1, name);
    (void)cursor.AssignText(2, cities[i % 6]);
    (void)cursor.AssignDate(3, Date::FromDayNumber(2440000 + (i * 37) % 20000));
    (void)cursor.AssignNumber(4, (static_cast<double>(i % 100000) - 50000) / 4);
    (void)cursor.AssignLogical(5, i % 3 == 0);
}

// Creates `path` with `fields` and appends `records` records filled by `fill`, in one bulk append.
template<typename Fill>
std::shared_ptr<Table> CreateFilled(const std::filesystem::path& path, const std::vector<FieldSpec>& fields, std::uint32_t records, Fill fill)
{
    CreateOptions options;
    options.replaceExisting = true;
    auto table = Table::Create(path, fields, options);
    if (!table)
        Fail(table.GetError());
    auto bulk = BulkAppend::Begin(*table);
    if (!bulk)
        Fail(bulk.GetError());
    // One cursor serves all the records. Append must start each one blank, because FillPerson
    // leaves NOTES unassigned in most of them.
    Cursor cursor(*table);
    for (std::uint32_t i = 0; i < records; ++i) {
        (void)cursor.Append();
        fill(cursor, i);
        if (auto appended = cursor.AppendTo(**bulk); !appended)
            Fail(appended.GetError());
    }
    if (auto committed = (*bulk)->Commit(); !committed)
        Fail(committed.GetError());
    return *table;
}

} // namespace

// FillCommon and FillPerson assign by position, so the order here is fixed. NOTES stays last
// because TaggedFile drops the final entry.
const std::vector<FieldSpec> peopleFields = {
    {"ID", 'N', 8, 0}, {"NAME", 'C', 30, 0}, {"CITY", 'C', 20, 0}, {"BORN", 'D', 0, 0},
    {"BALANCE", 'N', 12, 2}, {"ACTIVE", 'L', 0, 0}, {"NOTES", 'M', 0, 0},
};

// The last flag marks a descending tag, here BALANCE alone. ACTIVEID is keyed on ID and filtered
// by ACTIVE, so it covers one record in three.
const std::vector<TagSpec> fiveTags = {
    {"NAME", "NAME", "", false, false},
    {"CITYNAME", "CITY + NAME", "", false, false},
    {"BORN", "BORN", "", false, false},
    {"BALANCE", "BALANCE", "", false, true},
    {"ACTIVEID", "ID", "ACTIVE", false, false},
};

// memoEvery must not be zero, being a divisor. With 100, i = 0, 100, 200 get a memo, whose text
// gives the ID, i + 1, while the name carries i itself: i = 9 is "Jones 9".
void FillPerson(Cursor& cursor, std::uint32_t i, std::uint32_t memoEvery)
{
    FillCommon(cursor, i, std::string(surnames[i % 8]) + " " + std::to_string(i));
    if (i % memoEvery == 0)
        (void)cursor.AssignText(6, "Note for record " + std::to_string(i + 1) + ": called about the account.");
}

std::string ScrambledName(std::uint32_t i)
{
    // A multiplicative hash modulo a prime above every record count the benchmarks use.
    const std::uint64_t scrambled = (static_cast<std::uint64_t>(i) * 2654435761u) % 10'000'019u;
    // For i = 1 the remainder is 4430726, and 4430726 % 8 is 6, giving "Thomas 4430726". Numbers
    // don't repeat while i stays below the modulus. The 64-bit product matters, as 32 bits would
    // overflow from i = 2.
    return std::string(surnames[scrambled % 8]) + " " + std::to_string(scrambled);
}

std::filesystem::path PeopleFile(std::uint32_t records, std::uint32_t memoEvery)
{
    const std::string count = std::to_string(records);
    // The default of 100 keeps the plain name that compare_peers.py reads; 5 gives
    // people-memo5-N.dbf, so the two never share a file.
    const std::string name = memoEvery == 100 ? "people-" + count + ".dbf" : "people-memo" + std::to_string(memoEvery) + "-" + count + ".dbf";
    return MadeOnce(BenchDirectory(), name, "people v2, " + count + " records, a memo in one of " + std::to_string(memoEvery), {".fpt"},
                    [&](const std::filesystem::path& path) {
                        CreateFilled(path, peopleFields, records, [&](Cursor& cursor, std::uint32_t i) { FillPerson(cursor, i, memoEvery); });
                    });
}

std::filesystem::path TaggedFile(std::uint32_t records)
{
    const std::string count = std::to_string(records);
    const std::vector<FieldSpec> fields(peopleFields.begin(), peopleFields.end() - 1);
    return MadeOnce(BenchDirectory(), "tagged-" + count + ".dbf", "tagged v2, " + count + " records, five tags", {".cdx"},
                    [&](const std::filesystem::path& path) {
                        // FillCommon, not FillPerson, since field 6 doesn't exist here. The
                        // records are committed before the tags are built over them.
                        auto table = CreateFilled(path, fields, records, [](Cursor& cursor, std::uint32_t i) { FillCommon(cursor, i, ScrambledName(i)); });
                        auto index = table->EnsureIndex();
                        if (!index)
                            Fail(index.GetError());
                        for (const TagSpec& spec : fiveTags)
                            if (auto created = (*index)->CreateTag(spec); !created)
                                Fail(created.GetError());
                    });
}

void Fail(const Error& error)
{
    Fail(error.Text());
}

} // namespace velk::bench
