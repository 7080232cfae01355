#pragma once

// A loaded component module: the shared library held open for as long as this object lives,
// and its exports looked up by name. Every interface obtained from the module must be
// released before the module goes.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ModuleExports.h"

namespace velk::com {

class LoadedModule {
public:
    static Result<LoadedModule> Open(const std::filesystem::path& path);

    LoadedModule(LoadedModule&& other) noexcept;
    LoadedModule& operator=(LoadedModule&& other) noexcept;
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    ~LoadedModule();

    const std::filesystem::path& Path() const { return path; }

    // The export of that name, or null.
    void* Symbol(const char* name) const;
    template<typename Function>
    Function Export(const char* name) const
    {
        return reinterpret_cast<Function>(Symbol(name));
    }

    // The module's class factory for clsid, by DllGetClassObject.
    HRESULT GetClassFactory(REFCLSID clsid, ComPtr<IClassFactory>& factory) const;

private:
    LoadedModule() = default;

    std::filesystem::path path;
    void* handle = nullptr;
};

} // namespace velk::com
