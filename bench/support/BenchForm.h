#pragma once

// A headless form for the controls' benchmarks: the headless backend, a form window, a client
// site in run mode with a display name and a container, and a real master with one data source
// "People" over a data file or a server table. A benchmark creates its control on `site`,
// activates it on `form` and gives the master the control's ContainerID.

#include "platform/backend/Headless.h"
#include "sarvel/Master.h"
#include "tests/control/TestSite.h"

#include <filesystem>
#include <memory>
#include <string>

namespace velk::bench {

class BenchForm {
public:
    // `tag` is the data source's first order ("" for record order).
    BenchForm(const std::filesystem::path& file, const std::string& tag, const std::string& displayName);
    // Over a server table: `connection` and `table` as a form's DataSources give them.
    BenchForm(const std::string& connection, const std::string& table, const std::string& tag,
        const std::string& displayName);
    ~BenchForm();
    BenchForm(const BenchForm&) = delete;
    BenchForm& operator=(const BenchForm&) = delete;

    backend::HeadlessBackend screen;
    HWND form = nullptr;
    com::ComPtr<control::test::TestSite> site = com::MakeComObject<control::test::TestSite>();
    std::unique_ptr<sarvel::Master> master;

private:
    BenchForm(sarvel::DataSourceSettings settings, const std::filesystem::path& baseFolder, const std::string& displayName);
};

} // namespace velk::bench
