#pragma once

// Form files: a form's caption, size, font, back colour and script, and its controls in tab
// order, each with ProgID, name, rectangle and persisted properties in exchange order.
//
//   {
//     "caption": "Customers",                  text (UTF-8)                  default ""
//     "width": 400, "height": 300,             client size in pixels, 1-8192 default 400 by 300
//     "font": {"name": "MS Sans Serif",        the form's ambient font        default as shown
//              "size": 8, "bold": false, "italic": false},
//     "backColor": 2147483663,                 OLE colour                     default 0x8000000F
//     "script": "customers.lua",               relative to the form file      optional
//     "controls": [
//       {"progid": "DROSK.VelkComboCtrl.1",
//        "name": "VelkCombo1",                 a Lua identifier, unique on the form
//        "rect": [x, y, width, height],        in the form's client coordinates
//        "properties": {"Text": "", ...}}      persisted name -> value, in exchange order
//     ]
//   }
//
// Only an unreadable file, text that is not JSON or a top level that is not an object stops
// the load. Everything else that is wrong (a form setting, a control entry, a property) is a
// problem that names the file, the control and the property; the form keeps its default for
// that setting and a control entry that cannot be placed is left out, so the rest still runs.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/Result.h"

namespace velk::host {

struct FormFont {
    std::string name = "MS Sans Serif"; // Windows-1252
    double size = 8;                    // points
    bool bold = false;
    bool italic = false;
};

struct ControlDescription {
    std::string progId;
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    // Persisted name and value as the file holds it, in file order.
    std::vector<std::pair<std::string, nlohmann::ordered_json>> properties;
};

struct FormDescription {
    std::filesystem::path path;   // the form file itself
    std::string caption;          // Windows-1252
    int width = 400;
    int height = 300;
    FormFont font;
    std::uint32_t backColor = 0x8000000F;
    std::filesystem::path script; // resolved against the form's folder; empty for none
    std::vector<ControlDescription> controls;
};

struct FormLoad {
    FormDescription form;
    std::vector<std::string> problems; // "form.json: control 'X': property 'Y': ..."
};

Result<FormLoad> LoadFormFile(const std::filesystem::path& path);
// The same from text already read (fuzzing, tests); `path` names the file in messages.
Result<FormLoad> ParseFormFile(std::string_view text, const std::filesystem::path& path);

// Writes the form back in the same format; `properties` of each control are taken as given.
Result<void> SaveFormFile(const FormDescription& form, const std::filesystem::path& path);

// True for a name Lua can use as a global: a letter or '_' followed by letters, digits or '_',
// and not a keyword of the language.
bool IsScriptIdentifier(std::string_view name);
// The name the form's own events go under (Form_Load, Form_Unload): no control may take it.
inline constexpr std::string_view FormOwnName = "Form";

} // namespace velk::host
