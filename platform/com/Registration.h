#pragma once

// What a module's DllRegisterServer and DllUnregisterServer do: record or remove its type
// library and classes in the registry store (RegistryStore::DefaultPath). Each call loads the
// store, changes it and writes it back; a corrupt store fails the call and stays as it was.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "platform/com/Guid.h"
#include "platform/com/TypeLibrary.h"

namespace velk::com {

struct ControlClassRegistration {
    CLSID clsid;
    std::string progId;
    std::string userTypeName; // the text of the module's user-type-name string
    std::int32_t toolboxBitmap = 0;
    bool insertable = true;
    std::uint32_t miscStatus = 0;
    GUID typeLibrary;
    std::uint16_t typeLibraryMajor = 1;
    std::uint16_t typeLibraryMinor = 0;
    std::string modulePath;
};

struct PropertyPageRegistration {
    CLSID clsid;
    std::string progId; // may be empty
    std::string userTypeName;
    std::string modulePath;
};

// Records the library with the ids and names of its interfaces.
Result<void> RegisterTypeLibrary(const TypeLibrary& library, std::string_view modulePath);
Result<void> UnregisterTypeLibrary(const GUID& libid, std::uint16_t majorVersion, std::uint16_t minorVersion);

Result<void> RegisterControlClass(const ControlClassRegistration& registration);
Result<void> RegisterPropertyPageClass(const PropertyPageRegistration& registration);

// Removes a control or property-page class and its ProgIDs; removing an absent class succeeds.
Result<void> UnregisterClass(const CLSID& clsid);

// The file of the loaded shared library that contains `address` (a function of the module
// asking), as an absolute path; empty when it cannot be found.
std::string ModulePathOf(const void* address);

} // namespace velk::com
