#pragma once

// Persisted property values between a form file (JSON) and a property bag (automation values).
//
//   JSON                         bag value
//   null                         empty
//   true / false                 BOOL
//   integer                      I4 (2147483648-4294967295 as the I4 of the same bits: OLE colours)
//   other number                 R8
//   string                       BSTR; for a picture property the picture it names (below)
//   {"name", "size", ...}        a font object: name, size (points), bold, italic, underline,
//                                strikethrough, weight, charset
//
// A picture is a file path relative to the form, "data:image/png;base64,..." (or bmp, ico), or
// "" for none; saved pictures are written inline as data.

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/com/Variant.h"

namespace velk::host {

enum class PersistedKind { Plain, Picture };

// Nothing, with the reason, when the value cannot be taken.
std::optional<com::Variant> BagValueFromJson(const nlohmann::ordered_json& value, PersistedKind kind,
                                             const std::filesystem::path& formFolder, std::string& why);
std::optional<nlohmann::ordered_json> JsonFromBagValue(const com::Variant& value, std::string& why);

} // namespace velk::host
