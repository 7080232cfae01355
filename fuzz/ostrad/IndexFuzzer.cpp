// Opens arbitrary bytes as the compound index (.cdx) of a small table and walks, seeks and
// positions in every tag, checks it, writes through it and rebuilds it. Whatever the bytes,
// the table must open, every operation must end with a result or an error, and a rebuild of
// readable tags must give an index that checks clean.
//
// Input: the .cdx's bytes. An odd length also asks for writes and a rebuild (with a second
// table open on the file, so the rebuild writes new trees into it rather than a fresh file).
// VELK_INDEX_FUZZ_SEED=FILE writes the sound index of the table to FILE (the corpus seed).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "fuzz/ostrad/FuzzFolder.h"
#include "ostrad/Engine.h"
#include "ostrad/Table.h"
#include "ostrad/index/CompoundIndex.h"

namespace {

using namespace velk::ostrad;
using velk::Error;

const std::filesystem::path& Folder() { return velk::fuzz::FuzzFolder("velk-index-fuzz"); }

std::string ReadAll(const std::filesystem::path& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::string bytes(error ? 0 : size, '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The table's data file as made once: 120 records, and its sound index with four tags.
const std::string& PristineData()
{
    static const std::string bytes = [] {
        const std::filesystem::path path = Folder() / "t.dbf";
        std::vector<FieldSpec> fields{{"NAME", 'C', 12, 0}, {"AGE", 'N', 5, 1}};
        auto table = Table::Create(path, fields);
        if (!table)
            std::abort();
        {
            Cursor cursor(*table);
            for (int i = 0; i < 120; ++i) {
                if (!cursor.Append() || !cursor.AssignText(0, "N" + std::to_string((i * 37) % 50)) || !cursor.AssignNumber(1, (i * 13) % 41 - 20))
                    std::abort();
            }
            if (!cursor.Flush())
                std::abort();
        }
        auto index = (*table)->EnsureIndex();
        if (!index || !(*index)->CreateTag({"NAME", "NAME", "", false, false}) || !(*index)->CreateTag({"AGE", "AGE", "", false, true})
            || !(*index)->CreateTag({"SOME", "UPPER(NAME)", "AGE > 0", false, false}) || !(*index)->CreateTag({"ONE", "AGE", "", true, false}))
            std::abort();
        table->reset();
        if (const char* seed = std::getenv("VELK_INDEX_FUZZ_SEED"))
            std::ofstream(seed, std::ios::binary) << ReadAll(Folder() / "t.cdx");
        return ReadAll(path);
    }();
    return bytes;
}

void Exercise(DataFile& data)
{
    for (const auto& tag : data.Tags()) {
        if (DataSelectTag(&data, tag.get()) != 0)
            continue;
        // Bounded walks (the table has 120 records): a cycle in the file must end in an error.
        int code = DataGoFirst(&data);
        for (int steps = 0; code == 0 && steps < 200; ++steps) {
            if (steps % 16 == 0)
                (void)DataPosition(&data);
            code = DataSkip(&data, 1);
        }
        code = DataGoLast(&data);
        for (int steps = 0; code == 0 && steps < 100; ++steps)
            code = DataSkip(&data, -3);
        for (double fraction : {0.0, 0.3, 0.77, 1.0}) {
            (void)DataSetPosition(&data, fraction);
            (void)TagSeekCurrent(&data, tag.get());
        }
        KeyValue value;
        value.type = tag->KeyExpression().Type();
        value.text = "N2";
        value.number = 3;
        (void)tag->Seek(data.GetCursor(), value, SeekMode::AtLeast);
        (void)tag->Seek(data.GetCursor(), value, SeekMode::After);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size)
{
    const std::string& pristine = PristineData();
    const std::filesystem::path path = Folder() / "t.dbf";
    static bool dataWritten = true;
    if (dataWritten)
        std::ofstream(path, std::ios::binary | std::ios::trunc) << pristine;
    dataWritten = size % 2 == 1;
    std::ofstream(Folder() / "t.cdx", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(input), static_cast<std::streamsize>(size));
    auto table = Table::Open(path);
    if (!table)
        std::abort(); // the data file is sound: a bad index must not stop it opening
    {
        DataFile data(*table);
        Exercise(data);
        CompoundIndex* index = (*table)->Index();
        if (index)
            (void)index->Check();
        if (size % 2 == 1) {
            auto other = Table::Open(path);
            Cursor& cursor = data.GetCursor();
            if (cursor.GoTo(5) && cursor.AssignText(0, "Changed") && cursor.Flush() && cursor.Append() && cursor.AssignText(0, "Added"))
                (void)cursor.Flush();
            if (index && index->Reindex()) {
                if (std::vector<Error> problems = index->Check(); !problems.empty()) {
                    std::fprintf(stderr, "after a rebuild: %s\n", problems.front().Text().c_str());
                    std::abort(); // a rebuilt index matches its data
                }
            }
        }
    }
    return 0;
}
