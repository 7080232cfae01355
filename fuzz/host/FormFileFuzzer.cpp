// Feeds arbitrary bytes to the form-file parser (no controls are created). Whatever the text,
// the parser returns a form or an error and throws nothing; a form it returns keeps the
// promises the host relies on: sides in range, controls with unique script names, non-empty
// ProgIDs and rectangles in range, and every problem naming the file.

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "host/FormFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velk::host;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path path = "fuzz/form.json";
    try {
        velk::Result<FormLoad> load = ParseFormFile(text, path);
        if (!load) {
            if (load.GetError().reason.empty())
                std::abort();
            return 0;
        }
        const FormDescription& form = load.Value().form;
        if (form.width < 1 || form.width > 8192 || form.height < 1 || form.height > 8192)
            std::abort();
        if (form.font.name.empty() || !(form.font.size > 0 && form.font.size <= 1000))
            std::abort();
        std::set<std::string> names;
        for (const ControlDescription& control : form.controls) {
            if (!IsScriptIdentifier(control.name) || !names.insert(control.name).second || control.progId.empty())
                std::abort();
            if (control.width < 0 || control.height < 0 || control.width > 32767 || control.height > 32767 ||
                control.x < -32767 || control.x > 32767 || control.y < -32767 || control.y > 32767)
                std::abort();
        }
        for (const std::string& problem : load.Value().problems) {
            if (problem.rfind(path.string() + ": ", 0) != 0)
                std::abort();
        }
    } catch (...) {
        std::abort();
    }
    return 0;
}
