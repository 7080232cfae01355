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
//   [{"Key": value, ...}, ...]   BSTR of records, one a line (CR LF), each Key=Value items
//                                separated by ";", with %, ;, =, CR and LF in values written
//                                %25, %3B, %3D, %0D, %0A (the master's DataSources)
//
// A picture is a file path relative to the form, "data:image/png;base64,..." (or bmp, ico), or
// "" for none; saved pictures are written inline as data. In a record, a value is a string, a
// whole number or a boolean (written true or false).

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
// The record-list form of a text saved from one; nothing when the text is not such a list.
std::optional<nlohmann::ordered_json> RecordsFromText(const std::string& windowsText);

} // namespace velk::host
