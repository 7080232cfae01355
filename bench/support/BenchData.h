#pragma once

// The benchmarks' data files: where they live and how a benchmark knows a file is one it made.
//
// Every data file a benchmark makes gets a stamp beside it (`<name>.dbf.bench`) naming what made
// it (the maker's description, which includes the record count and changes whenever the maker
// writes other records) and the size and modification time of each file it made. A file is
// reused only when its stamp matches all of that; anything else in $VELK_BENCH_DIR under the
// same name (a file copied there, an older maker's file, a file something else wrote into) is
// made again, so no benchmark ever measures or checks records it did not write.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velk::bench {

// $VELK_BENCH_DIR, or `fallback` (default /tmp/velk-bench); created when missing.
std::filesystem::path BenchDirectory(const char* fallback = "/tmp/velk-bench");

// The data file `name` in `directory`, made by `make` unless a stamp says it made it already.
// `description` says exactly what `make` writes; `companions` are the extensions of further
// files it makes beside the data file (".cdx", ".fpt"), which the stamp covers too. `make`
// exits the process on failure.
std::filesystem::path MadeOnce(const std::filesystem::path& directory, const std::string& name, const std::string& description,
                               const std::vector<std::string>& companions, const std::function<void(const std::filesystem::path&)>& make);

// Read system calls of the process so far (/proc/self/io "syscr"; 0 where it cannot be read).
// Reading it costs a read call or two itself.
std::int64_t ReadSystemCalls();

// The read calls of one run of `step`, less what reading the counter costs.
template <typename Step>
double ReadCallsOf(Step step)
{
    std::int64_t before = ReadSystemCalls();
    const std::int64_t idle = ReadSystemCalls() - before;
    before = ReadSystemCalls();
    step();
    return static_cast<double>(ReadSystemCalls() - before - idle);
}

// Writes a message and ends the benchmark program with exit status 1.
[[noreturn]] void Fail(const std::string& message);

} // namespace velk::bench
