/*
 * The constructor makes the folder and the destructor deletes the whole tree, so paths built from
 * an instance are good for its lifetime.
 */
#pragma once

// A fresh folder for one test's files, removed with everything in it afterwards.

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

class TempDirectory {
public:
    TempDirectory()
    {
        // mkdtemp writes the unique name over the six X's in place, so the pattern must be a
        // writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "velk-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "cannot make a folder like " + pattern);
        path = pattern;
    }
    ~TempDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path / name; }

    std::filesystem::path path;
};
