// Where the benchmarks keep their data files, and the stamps that let them recognise their own.

#include "bench/support/BenchData.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velk::bench {
namespace {

// One line per file: its name, size and modification time; the first line is the description.
std::string StampFor(const std::filesystem::path& data, const std::string& description, const std::vector<std::string>& companions)
{
    std::ostringstream stamp;
    stamp << description << '\n';
    std::vector<std::filesystem::path> files{data};
    // Each companion starts from a fresh copy of the path, so names.dbf with ".cdx" gives
    // names.cdx in the same folder and `data` keeps its own extension.
    for (const std::string& extension : companions)
        files.push_back(std::filesystem::path(data).replace_extension(extension));
    for (const std::filesystem::path& file : files) {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        if (error)
            return {}; // a file is missing: no stamp can match
        const auto modified = std::filesystem::last_write_time(file, error);
        if (error)
            return {};
        stamp << file.filename().string() << ' ' << size << ' ' << modified.time_since_epoch().count() << '\n';
    }
    // A complete stamp holds at least the description's newline and one file line, so it is never
    // empty and the caller can read an empty string as a missing file.
    return stamp.str();
}

std::filesystem::path StampPath(const std::filesystem::path& data)
{
    return std::filesystem::path(data).concat(".bench");
}

} // namespace

std::filesystem::path BenchDirectory(const char* fallback)
{
    const char* configured = std::getenv("VELK_BENCH_DIR");
    std::filesystem::path directory = configured ? configured : fallback;
    std::filesystem::create_directories(directory);
    return directory;
}

std::filesystem::path MadeOnce(const std::filesystem::path& directory, const std::string& name, const std::string& description,
                               const std::vector<std::string>& companions, const std::function<void(const std::filesystem::path&)>& make)
{
    const std::filesystem::path data = directory / name;
    const std::string expected = StampFor(data, description, companions);
    if (!expected.empty()) {
        // Binary here and in the write below, so the comparison is byte for byte. A stamp that
        // cannot be opened leaves the stream failed, and the data is made.
        std::ifstream stampFile(StampPath(data), std::ios::binary);
        std::ostringstream written;
        written << stampFile.rdbuf();
        if (stampFile && written.str() == expected)
            return data;
    }
    // The old stamp goes before `make` starts: if making is interrupted, the partial data has no
    // stamp and the next run makes it again.
    std::filesystem::remove(StampPath(data));
    std::fprintf(stderr, "making %s (%s)\n", data.string().c_str(), description.c_str());
    make(data);
    // Built afresh, because `expected` describes the files before `make` ran, or is empty if one
    // was missing.
    const std::string made = StampFor(data, description, companions);
    if (made.empty())
        Fail("the maker of " + data.string() + " did not write every file it names");
    std::ofstream(StampPath(data), std::ios::binary) << made;
    return data;
}

std::int64_t ReadSystemCalls()
{
    std::FILE* io = std::fopen("/proc/self/io", "r");
    if (!io)
        return 0;
    char line[128];
    std::int64_t calls = 0;
    // Only a line beginning with the label converts: "syscr: 42" ends the loop with 42, and
    // without such a line the count stays 0.
    while (std::fgets(line, sizeof line, io))
        if (std::sscanf(line, "syscr: %ld", &calls) == 1)
            break;
    std::fclose(io);
    return calls;
}

void Fail(const std::string& message)
{
    // std::exit does not unwind the stack, so destructors of the callers' local objects do not
    // run.
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

} // namespace velk::bench
