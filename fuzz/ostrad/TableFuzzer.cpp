// Opens arbitrary bytes as a data file with its memo file and reads every field of every
// record, checks the file, and (when asked) appends, writes a memo and packs.
//
// Input layout: byte 0 selects the memo file (bits 0-1: 0 none, 1 .fpt, 2 .dbt; bit 7: also
// write and pack), bytes 1-2 the length of the data file's part (little-endian), then the data
// file, then the memo file.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "fuzz/ostrad/FuzzFolder.h"
#include "ostrad/Cursor.h"
#include "ostrad/DbfTools.h"
#include "ostrad/Table.h"

namespace {

const std::filesystem::path& Folder() { return velk::fuzz::FuzzFolder("velk-table-fuzz"); }

void Write(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void ReadEverything(velk::ostrad::Cursor& cursor)
{
    const std::size_t fields = cursor.GetTable().Fields().size();
    for (auto moved = cursor.GoFirst(); moved && *moved == velk::ostrad::Move::Done; moved = cursor.Skip(1)) {
        (void)cursor.IsDeleted();
        for (std::size_t field = 0; field < fields; ++field) {
            (void)cursor.RawText(field);
            (void)cursor.GetValue(field);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const int memo = data[0] & 0x03;
    const bool write = (data[0] & 0x80) != 0;
    std::size_t dataLength = data[1] | static_cast<std::size_t>(data[2]) << 8;
    data += 3;
    size -= 3;
    if (dataLength > size)
        dataLength = size;

    const std::filesystem::path folder = Folder();
    std::error_code ignored;
    for (const char* name : {"t.dbf", "t.fpt", "t.dbt"})
        std::filesystem::remove(folder / name, ignored);
    Write(folder / "t.dbf", data, dataLength);
    if (memo == 1)
        Write(folder / "t.fpt", data + dataLength, size - dataLength);
    else if (memo == 2)
        Write(folder / "t.dbt", data + dataLength, size - dataLength);

    (void)velk::ostrad::CheckTable(folder / "t.dbf");
    auto table = velk::ostrad::Table::Open(folder / "t.dbf", write ? velk::ostrad::Access::ReadWrite : velk::ostrad::Access::ReadOnly);
    if (!table)
        return 0;
    {
        velk::ostrad::Cursor cursor(*table);
        ReadEverything(cursor);
        if (write && cursor.Append()) {
            const auto fields = (*table)->Fields();
            for (std::size_t field = 0; field < fields.size(); ++field)
                (void)cursor.AssignText(field, "12345678 memo text");
            (void)cursor.Flush();
            // A damaged file can make even the first record unreadable: an error, not a record.
            if (auto first = cursor.GoFirst(); first && *first == velk::ostrad::Move::Done)
                (void)cursor.SetDeleted(true);
            (void)(*table)->Pack();
            ReadEverything(cursor);
        }
    }
    return 0;
}
