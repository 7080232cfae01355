// A loaded component module: the shared library held open for as long as this object lives, and its
// exports looked up by name.

#include "platform/com/ModuleLoader.h"

#include <dlfcn.h>
#include <utility>

namespace velk::com {

Result<LoadedModule> LoadedModule::Open(const std::filesystem::path& path)
{
    LoadedModule module;
    module.path = path;
    // Local binding keeps one module's exports from answering another's lookups.
    module.handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW resolves undefined functions during the open, so a module with a missing one fails
    // here and not at a later call.
    if (!module.handle) {
        const char* reason = ::dlerror();
        return Error{path.string(), std::string("cannot load the module: ") + (reason ? reason : "unknown error")};
    }
    return module;
}

LoadedModule::LoadedModule(LoadedModule&& other) noexcept
    : path(std::move(other.path)), handle(std::exchange(other.handle, nullptr))
{
}

LoadedModule& LoadedModule::operator=(LoadedModule&& other) noexcept
{
    // Without this test a self-move would close the library and then keep the dead handle.
    if (this != &other) {
        if (handle)
            ::dlclose(handle);
        path = std::move(other.path);
        handle = std::exchange(other.handle, nullptr);
    }
    return *this;
}

LoadedModule::~LoadedModule()
{
    if (handle)
        ::dlclose(handle);
}

void* LoadedModule::Symbol(const char* name) const
{
    return handle ? ::dlsym(handle, name) : nullptr;
}

HRESULT LoadedModule::GetClassFactory(REFCLSID clsid, ComPtr<IClassFactory>& factory) const
{
    auto getClassObject = Export<DllGetClassObjectFunction>("DllGetClassObject");
    // A library without the export is reported as E_NOINTERFACE, before the factory pointer is
    // touched.
    if (!getClassObject)
        return E_NOINTERFACE;
    return getClassObject(clsid, IID_IClassFactory, factory.ReceiveVoid());
}

} // namespace velk::com
