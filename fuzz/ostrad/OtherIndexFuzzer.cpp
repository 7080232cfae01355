// Reads arbitrary bytes as another program's index file (.ndx, .ntx or .mdx): opens it with
// each key type, walks every entry and seeks a few values. Nothing may crash, hang or read
// outside the file; a bad file is an error.
//
// Input layout: byte 0 selects the kind (0 .ndx, 1 .ntx, 2 .mdx, by its value modulo 3), then
// the file.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "fuzz/ostrad/FuzzFolder.h"
#include "ostrad/index/OtherIndexFile.h"

namespace {

const std::filesystem::path& Folder() { return velk::fuzz::FuzzFolder("velk-other-index-fuzz"); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static constexpr const char* extensions[] = {".ndx", ".ntx", ".mdx"};
    const std::filesystem::path path = Folder() / (std::string("input") + extensions[data[0] % 3]);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    for (char keyType : {'\0', 'C', 'N', 'D'}) {
        auto index = velk::ostrad::OtherIndexFile::Open(path, {}, keyType);
        if (!index)
            continue;
        std::size_t entries = 0;
        (void)(*index)->Walk([&](const velk::ostrad::OtherIndexEntry& entry) {
            (void)(*index)->KeyText(entry.key);
            return ++entries < 100000;
        });
        for (const char* value : {"", "5", "-1.5", "19970910", "a"})
            (void)(*index)->Seek(value);
    }
    return 0;
}
