#pragma once

// The functions every component module exports, with C linkage so that a loader finds them
// by name (dlsym):
//
//   DllRegisterServer    records the module's type library, then its classes; S_OK, or
//                        SELFREG_E_TYPELIB / SELFREG_E_CLASS at the first step that fails.
//   DllUnregisterServer  removes them in the same order, with the same codes.
//   DllGetClassObject    the class factory (or another interface of it) for a class id;
//                        CLASS_E_CLASSNOTAVAILABLE for a class the module does not have.
//   DllCanUnloadNow      S_OK when no object of the module is alive and no factory locked.
//   DllGetTypeLibrary    the module's type library (what a type-library resource holds).
//
// None of them lets an exception out (CatchAll).

#include <atomic>
#include <cassert>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"
#include "platform/com/TypeLibrary.h"

extern "C" {
velk::com::HRESULT DllRegisterServer();
velk::com::HRESULT DllUnregisterServer();
velk::com::HRESULT DllGetClassObject(velk::com::REFCLSID clsid, velk::com::REFIID iid, void** object);
velk::com::HRESULT DllCanUnloadNow();
velk::com::HRESULT DllGetTypeLibrary(velk::com::ITypeLib** library);
}

namespace velk::com {

using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllGetTypeLibraryFunction = HRESULT (*)(ITypeLib** library);

// Counts what keeps one module loaded: live objects and server locks. Each module has its
// own (a static object inside the module); its objects Lock on construction and Unlock on
// destruction, and DllCanUnloadNow answers CanUnload.
class ModuleLockCount {
public:
    void Lock() { ++count; }
    void Unlock()
    {
        [[maybe_unused]] long before = count--;
        assert(before > 0);
    }
    long Count() const { return count; }
    HRESULT CanUnload() const { return count == 0 ? S_OK : S_FALSE; }

private:
    std::atomic<long> count{0};
};

} // namespace velk::com
