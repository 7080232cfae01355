#pragma once

// The registry store: which modules provide which classes, under which ProgIDs, with which
// type libraries and property pages. Modules write it when they register; the host reads it
// to create controls by ProgID.
//
// One JSON file, named by VELK_REGISTRY, by default $XDG_DATA_HOME/velk/registry.json (or
// ~/.local/share/velk/registry.json when XDG_DATA_HOME is unset):
//
//   {
//     "version": 1,
//     "classes": {                              control classes by class id
//       "{CLSID}": { "progId": "DROSK.VelkComboCtrl.1", "userTypeName": "VelkCombo Control",
//                    "module": "/abs/path/libdrosk.so", "toolboxBitmap": 1, "insertable": true,
//                    "miscStatus": 131473, "typeLibrary": "{LIBID}", "typeLibraryVersion": "1.0" } },
//     "propertyPages": {                        property-page classes by class id
//       "{CLSID}": { "progId": "...", "userTypeName": "...", "module": "..." } },
//     "progIds": { "DROSK.VelkComboCtrl.1": "{CLSID}" },
//     "typeLibraries": {                        by library id, then "major.minor"
//       "{LIBID}": { "1.0": { "name": "DroskLib", "lcid": 1033, "helpString": "...", "module": "...",
//                             "interfaces": { "{IID}": "_DVelkCombo" } } } }
//   }
//
// Every change is written whole to a temporary file beside the store and renamed over it,
// so a reader sees the old store or the new one, never half of one. A store that does not
// parse or has the wrong shape is an error naming the file and the place; it is never
// replaced. Top-level keys this version does not know are kept as they are.
//
// Names and help strings are Windows-1252 in memory and UTF-8 in the file; a name in the file
// that Windows-1252 cannot hold makes the store corrupt. Module paths are file names and are
// kept as their bytes, which must be UTF-8.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "base/Result.h"
#include "platform/com/Guid.h"

namespace velk::com {

struct ClassEntry {
    CLSID clsid;
    std::string progId;
    std::string userTypeName;
    std::string modulePath;
    std::int32_t toolboxBitmap = 0; // bitmap resource id in the module
    bool insertable = false;
    std::uint32_t miscStatus = 0;
    GUID typeLibrary;
    std::uint16_t typeLibraryMajor = 1;
    std::uint16_t typeLibraryMinor = 0;
};

struct PropertyPageEntry {
    CLSID clsid;
    std::string progId; // may be empty
    std::string userTypeName;
    std::string modulePath;
};

struct TypeLibraryEntry {
    GUID libid;
    std::uint16_t majorVersion = 1;
    std::uint16_t minorVersion = 0;
    std::string name;
    std::uint32_t lcid = 1033;
    std::string helpString;
    std::string modulePath;
    std::vector<std::pair<GUID, std::string>> interfaces; // id and name
};

class RegistryStore {
public:
    // VELK_REGISTRY, else the default under the user's data directory.
    static Result<std::filesystem::path> DefaultPath();

    // A missing file is an empty store; a corrupt one is an error.
    static Result<RegistryStore> Load(const std::filesystem::path& path);
    // The store held in `text`, as if read from `path` (which errors name and Save writes).
    static Result<RegistryStore> Parse(std::string_view text, const std::filesystem::path& path);

    // The store as Save writes it; fails only for a module path that is not UTF-8.
    Result<std::string> ToText() const;

    // Writes the store atomically, creating its directory when needed.
    Result<void> Save() const;

    const std::filesystem::path& Path() const { return path; }

    // Registering a class replaces any entry under its class id and points its ProgID at it.
    void PutClass(const ClassEntry& entry);
    void PutPropertyPage(const PropertyPageEntry& entry);
    void PutTypeLibrary(const TypeLibraryEntry& entry);

    // Removing drops the class under either section and each ProgID that names it; removing
    // what is not there changes nothing. Each returns whether anything was removed.
    bool RemoveClass(const CLSID& clsid);
    bool RemoveTypeLibrary(const GUID& libid, std::uint16_t majorVersion, std::uint16_t minorVersion);

    std::optional<ClassEntry> FindClass(const CLSID& clsid) const;
    std::optional<PropertyPageEntry> FindPropertyPage(const CLSID& clsid) const;
    std::optional<CLSID> FindProgId(std::string_view progId) const;
    std::optional<TypeLibraryEntry> FindTypeLibrary(const GUID& libid, std::uint16_t majorVersion,
                                                    std::uint16_t minorVersion) const;

    const std::map<CLSID, ClassEntry>& Classes() const { return classes; }
    const std::map<CLSID, PropertyPageEntry>& PropertyPages() const { return propertyPages; }
    const std::map<std::string, CLSID, std::less<>>& ProgIds() const { return progIds; }
    std::vector<TypeLibraryEntry> TypeLibraries() const;

private:
    using TypeLibraryKey = std::tuple<GUID, std::uint16_t, std::uint16_t>;

    std::filesystem::path path;
    std::map<CLSID, ClassEntry> classes;
    std::map<CLSID, PropertyPageEntry> propertyPages;
    std::map<std::string, CLSID, std::less<>> progIds;
    std::map<TypeLibraryKey, TypeLibraryEntry> typeLibraries;
    std::string otherKeys = "{}"; // top-level keys of a later version, as JSON text
};

} // namespace velk::com
