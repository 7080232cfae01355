/*
 * Creates an empty directory per test, redirects VELK_REGISTRY into it, and undoes both on
 * destruction, while Read and Write give tests the raw bytes of the store file.
 */
#pragma once

// A private registry store for one test: VELK_REGISTRY points at a fresh file in the test's
// temporary directory for the life of this object, so no test touches the user's store.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

namespace velk::com::test {

class ScopedRegistry {
public:
    ScopedRegistry()
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs apart, and the suite and test names keep tests apart.
        // A second instance in the same test would get the same directory and empty it. Outside a
        // running test there is no test info, so construct this only inside one.
        directory = std::filesystem::path(testing::TempDir()) / ("velk-com-" + std::to_string(::getpid()) + "-"
                                                                 + info->test_suite_name() + "-" + info->name());
        // Clears what an earlier process with the same id may have left.
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        path = directory / "registry.json";
        if (const char* previous = std::getenv("VELK_REGISTRY"))
            saved = previous;
        ::setenv("VELK_REGISTRY", path.c_str(), 1);
    }
    ~ScopedRegistry()
    {
        if (saved)
            ::setenv("VELK_REGISTRY", saved->c_str(), 1);
        else
            ::unsetenv("VELK_REGISTRY");
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    // A copy would delete the directory and reset the variable while the original was still in
    // use.
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;

    std::string Read() const
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& content) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }

    std::filesystem::path directory;
    std::filesystem::path path;

private:
    std::optional<std::string> saved;
};

} // namespace velk::com::test
