// Every test program of this folder starts with VELK_REGISTRY naming a store in its own
// temporary directory, so that no test, not even one that forgets ScopedRegistry, can
// reach the user's registry store.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class PrivateRegistry : public testing::Environment {
public:
    void SetUp() override
    {
        directory = std::filesystem::path(testing::TempDir()) / ("velk-com-guard-" + std::to_string(::getpid()));
        ::setenv("VELK_REGISTRY", (directory / "registry.json").c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

private:
    std::filesystem::path directory;
};

[[maybe_unused]] testing::Environment* const privateRegistry = testing::AddGlobalTestEnvironment(new PrivateRegistry);

} // namespace
