#pragma once

// The folder a fuzz target writes its files into: made once per program, memory-backed when
// there is such a file system (every input rewrites the files, and rewriting a file in place on
// a disk file system waits for its blocks to go down), removed when the program ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace velk::fuzz {

inline const std::filesystem::path& FuzzFolder(const char* name)
{
    static const std::filesystem::path folder = [name] {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                                                            : std::filesystem::temp_directory_path();
        std::string pattern = (base / (std::string(name) + "-XXXXXX")).string();
        return std::filesystem::path(mkdtemp(pattern.data()));
    }();
    // Registered once the path is made, so the removal runs before the path is destroyed.
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)removedAtExit;
    return folder;
}

} // namespace velk::fuzz
