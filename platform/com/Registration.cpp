// What a module's DllRegisterServer and DllUnregisterServer do: record or remove its type library
// and classes in the registry store (RegistryStore::DefaultPath).

#include "platform/com/Registration.h"

#include <dlfcn.h>
#include <filesystem>

#include "platform/com/RegistryStore.h"

namespace velk::com {
namespace {

// Translates registration requests into store entries and applies each one as a full load, change
// and save of the registry file. The Register and Unregister functions hand their change to
// ChangeStore as a lambda; an error in finding or loading the store returns before the change
// runs. No store is kept between calls, so each call sees what the file holds at that moment.
// ModulePathOf stands apart and finds the path of a loaded library.
template<typename Change>
Result<void> ChangeStore(Change&& change)
{
    Result<std::filesystem::path> path = RegistryStore::DefaultPath();
    if (!path)
        return path.GetError();
    Result<RegistryStore> store = RegistryStore::Load(*path);
    if (!store)
        return store.GetError();
    change(*store);
    return store->Save();
}

} // namespace

Result<void> RegisterTypeLibrary(const TypeLibrary& library, std::string_view modulePath)
{
    // Checked before the store is loaded, so an invalid library leaves the file untouched.
    if (Result<void> valid = Validate(library); !valid)
        return valid;
    TypeLibraryEntry entry;
    entry.libid = library.libid;
    entry.majorVersion = library.majorVersion;
    entry.minorVersion = library.minorVersion;
    entry.name = library.name;
    entry.lcid = library.lcid;
    entry.helpString = library.helpString;
    entry.modulePath = modulePath;
    for (const InterfaceInfo& interface : library.interfaces)
        entry.interfaces.emplace_back(interface.iid, interface.name);
    return ChangeStore([&](RegistryStore& store) { store.PutTypeLibrary(entry); });
}

Result<void> UnregisterTypeLibrary(const GUID& libid, std::uint16_t majorVersion, std::uint16_t minorVersion)
{
    // The lambda drops the bool from RemoveTypeLibrary, so removing a version that is not recorded
    // still saves and succeeds.
    return ChangeStore([&](RegistryStore& store) { store.RemoveTypeLibrary(libid, majorVersion, minorVersion); });
}

Result<void> RegisterControlClass(const ControlClassRegistration& registration)
{
    ClassEntry entry;
    entry.clsid = registration.clsid;
    entry.progId = registration.progId;
    entry.userTypeName = registration.userTypeName;
    entry.modulePath = registration.modulePath;
    entry.toolboxBitmap = registration.toolboxBitmap;
    entry.insertable = registration.insertable;
    entry.miscStatus = registration.miscStatus;
    entry.typeLibrary = registration.typeLibrary;
    entry.typeLibraryMajor = registration.typeLibraryMajor;
    entry.typeLibraryMinor = registration.typeLibraryMinor;
    return ChangeStore([&](RegistryStore& store) { store.PutClass(entry); });
}

Result<void> RegisterPropertyPageClass(const PropertyPageRegistration& registration)
{
    // The braces fill the fields by position, so this order must follow the declaration of
    // PropertyPageEntry.
    PropertyPageEntry entry{registration.clsid, registration.progId, registration.userTypeName, registration.modulePath};
    return ChangeStore([&](RegistryStore& store) { store.PutPropertyPage(entry); });
}

Result<void> UnregisterClass(const CLSID& clsid)
{
    return ChangeStore([&](RegistryStore& store) { store.RemoveClass(clsid); });
}

std::string ModulePathOf(const void* address)
{
    Dl_info info{};
    // dladdr returns zero on failure, unlike calls where zero means success.
    if (!::dladdr(address, &info) || !info.dli_fname || !*info.dli_fname)
        return {};
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(info.dli_fname, error);
    // Normalizing works on the text alone: /opt/app/../lib/x.so becomes /opt/lib/x.so. If no
    // absolute path can be made, the loader's own name is returned.
    return error ? std::string(info.dli_fname) : path.lexically_normal().string();
}

} // namespace velk::com
