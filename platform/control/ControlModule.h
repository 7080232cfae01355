#pragma once

// A control module and its class factories, and the four standard exports over them.
//
// Each module (a shared library) owns one COleControlModule object and one COleObjectFactory per
// creatable class (its control and its own property pages). Both live inside the module's own
// code: this library is shared by every module in the process, so it keeps no per-module state
// of its own. The module reaches its objects through an accessor with a function-local static,
// which makes the order of static construction safe; the factories are namespace-scope statics
// of the module, so they exist (and have joined the module) before any export runs:
//
//   COleControlModule& TheModule() { static CMyModule module; return module; }
//   COleObjectFactory controlFactory(TheModule(), CLSID_MyCtrl, "MY.MyCtrl.1", 1, controlInfo,
//                                    CreatorFor<CMyCtrl>(TheModule()));
//   VELK_CONTROL_MODULE_EXPORTS(TheModule())
//
// The module's string table, bitmaps, icons and type library are its resources, looked up by id.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/ModuleExports.h"
#include "platform/com/TypeLibrary.h"
#include "platform/gfx/Picture.h"
#include "platform/win/WinDef.h"

namespace velk::control {

using com::CLSID;
using com::ComPtr;
using com::GUID;
using com::HRESULT;
using com::IClassFactory;
using com::IUnknown;
using com::REFCLSID;
using com::REFIID;

class COleObjectFactory;

class COleControlModule {
public:
    COleControlModule() = default;
    COleControlModule(const COleControlModule&) = delete;
    COleControlModule& operator=(const COleControlModule&) = delete;
    virtual ~COleControlModule() = default;

    // Run once, before the first export does its work; a FALSE return fails that export
    // (E_FAIL) and InitInstance is tried again on the next one.
    virtual BOOL InitInstance() { return TRUE; }
    // Run once when the module is unloaded, if InitInstance succeeded.
    virtual int ExitInstance() { return 0; }

    // InitInstance on first use; false when it failed.
    bool EnsureInitialised();
    // ExitInstance when initialised; called by the exports' unload guard.
    void Shutdown();
    bool IsInitialised() const { return initialised; }

    // Live objects and server locks; DllCanUnloadNow answers from it.
    com::ModuleLockCount& Locks() { return locks; }

    // Resources. Adding an id twice replaces the earlier resource.
    void AddString(UINT id, std::string text);
    // The text, or nothing for an id the table does not hold.
    std::optional<std::string> LoadString(UINT id) const;
    void AddBitmap(UINT id, gfx::Picture bitmap);
    void AddIcon(UINT id, gfx::Picture icon);
    // New objects the caller owns (DeleteObject / DestroyIcon); null for an unknown id.
    HBITMAP LoadBitmap(UINT id) const;
    HICON LoadIcon(UINT id) const;
    // The resource itself; an empty picture for an unknown id.
    gfx::Picture BitmapResource(UINT id) const;
    gfx::Picture IconResource(UINT id) const;

    // The type library resource; null while none was set.
    void SetTypeLibrary(const com::TypeLibrary* library) { typeLibrary = library; }
    const com::TypeLibrary* TypeLibrary() const { return typeLibrary; }

    // The module's file, for its registry entries; found from an address inside the module
    // (the exports macro passes its own function).
    void SetModuleAddress(const void* address) { moduleAddress = address; }
    std::string ModulePath() const;

    // The module as the window system's instance handle: control windows carry it
    // (GWLP_HINSTANCE), so code that has only a window finds the module's resources.
    HINSTANCE InstanceHandle() { return reinterpret_cast<HINSTANCE>(this); }
    static COleControlModule* FromInstance(HINSTANCE instance) { return reinterpret_cast<COleControlModule*>(instance); }

    // Factories add themselves on construction and leave on destruction.
    void AddFactory(COleObjectFactory* factory);
    void RemoveFactory(COleObjectFactory* factory);
    const std::vector<COleObjectFactory*>& Factories() const { return factories; }
    COleObjectFactory* FindFactory(REFCLSID clsid) const;

private:
    com::ModuleLockCount locks;
    std::map<UINT, std::string> strings;
    std::map<UINT, gfx::Picture> bitmaps;
    std::map<UINT, gfx::Picture> icons;
    const com::TypeLibrary* typeLibrary = nullptr;
    const void* moduleAddress = nullptr;
    std::vector<COleObjectFactory*> factories;
    bool initialised = false;
};

// What registering a control class records, beside the factory's class id, ProgID and user
// type name.
struct ControlClassInfo {
    UINT toolboxBitmapId = 0;
    bool insertable = true;
    DWORD miscStatus = 0;
    GUID typeLibrary;
    WORD typeLibraryMajor = 1;
    WORD typeLibraryMinor = 0;
};

enum class FactoryKind { Control, PropertyPage, Plain };

// A class factory that lives as long as its module (a static object): reference counting does
// not free it, and every factory call it serves holds the module loaded.
class COleObjectFactory : public IClassFactory {
public:
    using Creator = std::function<ComPtr<IUnknown>()>;

    // A control class: registered as a control with `control`'s data.
    COleObjectFactory(COleControlModule& module, REFCLSID clsid, std::string progId, UINT userTypeNameId,
                      ControlClassInfo control, Creator creator);
    // A property-page class (progId may be empty) or a plain creatable class.
    COleObjectFactory(COleControlModule& module, FactoryKind kind, REFCLSID clsid, std::string progId,
                      UINT userTypeNameId, Creator creator);
    COleObjectFactory(const COleObjectFactory&) = delete;
    COleObjectFactory& operator=(const COleObjectFactory&) = delete;
    virtual ~COleObjectFactory();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    com::ULONG AddRef() override { return 2; }
    com::ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT LockServer(bool lock) override;

    const CLSID& GetClassID() const { return clsid; }
    const std::string& GetProgID() const { return progId; }
    UINT GetUserTypeNameID() const { return userTypeNameId; }
    FactoryKind Kind() const { return kind; }
    const ControlClassInfo& ControlInfo() const { return control; }
    COleControlModule& Module() const { return module; }

    // Records (TRUE) or removes (FALSE) the class in the registry store; false on failure.
    // The default registers a control or property page as its kind says.
    virtual bool UpdateRegistry(BOOL registering);

private:
    COleControlModule& module;
    FactoryKind kind;
    CLSID clsid;
    std::string progId;
    UINT userTypeNameId;
    ControlClassInfo control;
    Creator creator;
};

// A factory whose objects are `T` (a COM object class made with MakeComObject). When T has
// AttachModule(COleControlModule&), each new object is attached to the module so that it
// holds the module loaded while it lives. Controls and property pages (COlePropertyPage, which
// takes its caption from the module's strings) are made this way.
template<typename T>
COleObjectFactory::Creator CreatorFor(COleControlModule& module)
{
    return [&module]() -> ComPtr<IUnknown> {
        ComPtr<T> object = com::MakeComObject<T>();
        if constexpr (requires(T& t) { t.AttachModule(module); })
            object->AttachModule(module);
        ComPtr<IUnknown> unknown;
        object->QueryInterface(com::IID_IUnknown, unknown.ReceiveVoid());
        return unknown;
    };
}

// The registration functions the factories use (each loads, changes and writes the registry
// store). The user type name is the module's string of that id.
bool AfxOleRegisterControlClass(const COleControlModule& module, REFCLSID clsid, const std::string& progId,
                                UINT userTypeNameId, UINT toolboxBitmapId, bool insertable, DWORD miscStatus,
                                const GUID& typeLibrary, WORD majorVersion, WORD minorVersion);
bool AfxOleRegisterPropertyPageClass(const COleControlModule& module, REFCLSID clsid, const std::string& progId,
                                     UINT typeNameId);
bool AfxOleUnregisterClass(REFCLSID clsid);
bool AfxOleRegisterTypeLib(const COleControlModule& module);
bool AfxOleUnregisterTypeLib(const COleControlModule& module);

// The standard exports over a module (what VELK_CONTROL_MODULE_EXPORTS defines).
HRESULT ModuleRegisterServer(COleControlModule& module);
HRESULT ModuleUnregisterServer(COleControlModule& module);
HRESULT ModuleGetClassObject(COleControlModule& module, REFCLSID clsid, REFIID iid, void** object);
HRESULT ModuleCanUnloadNow(COleControlModule& module);
HRESULT ModuleGetTypeLibrary(COleControlModule& module, com::ITypeLib** library);

// Runs the module's ExitInstance when the module is unloaded. Constructing it first touches the
// module, so the module object outlives it.
class ModuleUnloadGuard {
public:
    explicit ModuleUnloadGuard(COleControlModule& owner) : module(owner) { }
    ~ModuleUnloadGuard() { module.Shutdown(); }
    ModuleUnloadGuard(const ModuleUnloadGuard&) = delete;
    ModuleUnloadGuard& operator=(const ModuleUnloadGuard&) = delete;

private:
    COleControlModule& module;
};

} // namespace velk::control

// Defines the module's exported functions over the module object that `moduleExpression` names.
#define VELK_CONTROL_MODULE_EXPORTS(moduleExpression)                                                        \
    namespace {                                                                                              \
    ::velk::control::COleControlModule& VelkExportedModule()                                                 \
    {                                                                                                        \
        ::velk::control::COleControlModule& module = (moduleExpression);                                     \
        /* an internal-linkage function: its address is in this module even when another loaded */         \
        /* module exports DllRegisterServer too and the dynamic linker binds the name to that one */         \
        module.SetModuleAddress(reinterpret_cast<const void*>(&VelkExportedModule));                         \
        return module;                                                                                       \
    }                                                                                                        \
    const ::velk::control::ModuleUnloadGuard velkModuleUnloadGuard(VelkExportedModule());                    \
    }                                                                                                        \
    extern "C" ::velk::com::HRESULT DllRegisterServer()                                                      \
    {                                                                                                        \
        return ::velk::control::ModuleRegisterServer(VelkExportedModule());                                  \
    }                                                                                                        \
    extern "C" ::velk::com::HRESULT DllUnregisterServer()                                                    \
    {                                                                                                        \
        return ::velk::control::ModuleUnregisterServer(VelkExportedModule());                                \
    }                                                                                                        \
    extern "C" ::velk::com::HRESULT DllGetClassObject(::velk::com::REFCLSID clsid, ::velk::com::REFIID iid,  \
                                                      void** object)                                         \
    {                                                                                                        \
        return ::velk::control::ModuleGetClassObject(VelkExportedModule(), clsid, iid, object);              \
    }                                                                                                        \
    extern "C" ::velk::com::HRESULT DllCanUnloadNow()                                                        \
    {                                                                                                        \
        return ::velk::control::ModuleCanUnloadNow(VelkExportedModule());                                    \
    }                                                                                                        \
    extern "C" ::velk::com::HRESULT DllGetTypeLibrary(::velk::com::ITypeLib** library)                       \
    {                                                                                                        \
        return ::velk::control::ModuleGetTypeLibrary(VelkExportedModule(), library);                         \
    }
