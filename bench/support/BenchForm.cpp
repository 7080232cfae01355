// The benchmarks' headless form with its site and master.

#include "bench/support/BenchForm.h"

#include "platform/widgets/SystemClasses.h"
#include "platform/win/Window.h"

namespace velk::bench {

namespace {

sarvel::DataSourceSettings People(const std::string& tag)
{
    sarvel::DataSourceSettings settings;
    settings.name = "People";
    settings.tag = tag;
    return settings;
}

// Takes only the last part of the path: for /data/names.dbf the source gets names.dbf, and the
// constructor passes /data on as the master's base folder.
sarvel::DataSourceSettings OverFile(const std::filesystem::path& file, const std::string& tag)
{
    sarvel::DataSourceSettings settings = People(tag);
    settings.file = file.filename().string();
    return settings;
}

sarvel::DataSourceSettings OverTable(const std::string& connection, const std::string& table, const std::string& tag)
{
    sarvel::DataSourceSettings settings = People(tag);
    settings.connection = connection;
    settings.table = table;
    return settings;
}

} // namespace

BenchForm::BenchForm(const std::filesystem::path& file, const std::string& tag, const std::string& displayName)
    : BenchForm(OverFile(file, tag), file.parent_path(), displayName)
{ }

// The empty base folder makes the shared constructor skip SetBaseFolder.
BenchForm::BenchForm(
    const std::string& connection, const std::string& table, const std::string& tag, const std::string& displayName)
    : BenchForm(OverTable(connection, table, tag), std::filesystem::path(), displayName)
{ }

BenchForm::BenchForm(
    sarvel::DataSourceSettings settings, const std::filesystem::path& baseFolder, const std::string& displayName)
{
    widgets::RegisterSystemClasses();
    // The static initialiser runs once per process, so a second form does not register the class
    // name again, which RegisterClass would refuse.
    static const bool registered = [] {
        WNDCLASS windowClass {};
        windowClass.lpfnWndProc = ::DefWindowProc;
        windowClass.lpszClassName = "VelkBenchForm";
        return ::RegisterClass(&windowClass) != 0;
    }();
    (void)registered;
    // The window class has to be registered by now; `screen`, the first member declared, is
    // already constructed when this body runs.
    form = ::CreateWindowEx(
        0, "VelkBenchForm", "form", WS_POPUP | WS_VISIBLE, 0, 0, 600, 900, nullptr, nullptr, nullptr, nullptr);
    site->window = form;
    site->container = com::MakeComObject<control::test::TestContainer>();
    site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = com::Variant(displayName);
    site->SetUserMode(true);
    master = std::make_unique<sarvel::Master>();
    // Set before the source is given and opened, because a file source carries only a bare file
    // name.
    if (!baseFolder.empty())
        master->SetBaseFolder(baseFolder);
    (void)master->SetDataSources({settings});
    (void)master->Sources().front()->Open();
}

BenchForm::~BenchForm()
{
    // Releases the master while the form window still exists; left to member destruction, it would
    // go only after DestroyWindow. `site` and then `screen` are destroyed after this body, in
    // reverse order of declaration.
    master.reset();
    if (form)
        ::DestroyWindow(form);
}

} // namespace velk::bench
