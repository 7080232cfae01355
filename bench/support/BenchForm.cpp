// The benchmarks' headless form with its site and master.

#include "bench/support/BenchForm.h"

#include "platform/widgets/SystemClasses.h"
#include "platform/win/Window.h"

namespace velk::bench {

BenchForm::BenchForm(const std::filesystem::path& file, const std::string& tag, const std::string& displayName)
{
    widgets::RegisterSystemClasses();
    static const bool registered = [] {
        WNDCLASS windowClass {};
        windowClass.lpfnWndProc = ::DefWindowProc;
        windowClass.lpszClassName = "VelkBenchForm";
        return ::RegisterClass(&windowClass) != 0;
    }();
    (void)registered;
    form = ::CreateWindowEx(
        0, "VelkBenchForm", "form", WS_POPUP | WS_VISIBLE, 0, 0, 600, 900, nullptr, nullptr, nullptr, nullptr);
    site->window = form;
    site->container = com::MakeComObject<control::test::TestContainer>();
    site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = com::Variant(displayName);
    site->SetUserMode(true);
    master = std::make_unique<sarvel::Master>();
    master->SetBaseFolder(file.parent_path());
    sarvel::DataSourceSettings settings;
    settings.name = "People";
    settings.file = file.filename().string();
    settings.tag = tag;
    (void)master->SetDataSources({settings});
    (void)master->Sources().front()->Open();
}

BenchForm::~BenchForm()
{
    master.reset();
    if (form)
        ::DestroyWindow(form);
}

} // namespace velk::bench
