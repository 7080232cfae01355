// A control module and its class factories, and the four standard exports over them.

#include "platform/control/ControlModule.h"

#include <algorithm>
#include <cassert>

#include "platform/com/DispatchError.h"
#include "platform/com/Registration.h"

namespace velk::control {

// Holds a module's resources and factories and answers its exports from them. Registering,
// unregistering and fetching a class object first go through EnsureInitialised, which calls
// InitInstance until it succeeds once and from then on only returns true. A class object is one of
// the listed factories; its CreateInstance runs the creator and asks the new object for the wanted
// interface. Registration records the type library and then lets each factory record its class
// through UpdateRegistry, which takes names from the module's strings and the path from its
// address.
bool COleControlModule::EnsureInitialised()
{
    if (!initialised)
        initialised = InitInstance() != FALSE;
    return initialised;
}

void COleControlModule::Shutdown()
{
    // Without a successful InitInstance there is nothing to undo. The flag is cleared before
    // ExitInstance runs, so a repeated or nested call returns here.
    if (!initialised)
        return;
    initialised = false;
    ExitInstance();
}

void COleControlModule::AddString(UINT id, std::string text)
{
    strings[id] = std::move(text);
}

// A stored empty string still counts as found, so the registration functions can tell it from a
// missing id, which makes them fail.
std::optional<std::string> COleControlModule::LoadString(UINT id) const
{
    auto found = strings.find(id);
    if (found == strings.end())
        return std::nullopt;
    return found->second;
}

void COleControlModule::AddBitmap(UINT id, gfx::Picture bitmap)
{
    bitmaps[id] = std::move(bitmap);
}

void COleControlModule::AddIcon(UINT id, gfx::Picture icon)
{
    icons[id] = std::move(icon);
}

gfx::Picture COleControlModule::BitmapResource(UINT id) const
{
    auto found = bitmaps.find(id);
    return found == bitmaps.end() ? gfx::Picture() : found->second;
}

gfx::Picture COleControlModule::IconResource(UINT id) const
{
    auto found = icons.find(id);
    return found == icons.end() ? gfx::Picture() : found->second;
}

// Copies the surface instead of returning the resource's own handle, because the caller deletes
// what it receives. An unknown id yields an empty picture and so ends in the null return.
HBITMAP COleControlModule::LoadBitmap(UINT id) const
{
    gfx::Picture picture = BitmapResource(id);
    HBITMAP source = picture.Bitmap();
    if (!source)
        return nullptr;
    return ::CreateBitmapFromSurface(source->surface);
}

HICON COleControlModule::LoadIcon(UINT id) const
{
    gfx::Picture picture = IconResource(id);
    return picture.Icon() ? ::CopyIcon(picture.Icon()) : nullptr;
}

std::string COleControlModule::ModulePath() const
{
    return moduleAddress ? com::ModulePathOf(moduleAddress) : std::string();
}

void COleControlModule::AddFactory(COleObjectFactory* factory)
{
    // FindFactory returns the first match, so a second factory with the same id could not be
    // reached through it.
    assert(!FindFactory(factory->GetClassID()) && "two factories of one module share a class id");
    factories.push_back(factory);
}

void COleControlModule::RemoveFactory(COleObjectFactory* factory)
{
    factories.erase(std::remove(factories.begin(), factories.end(), factory), factories.end());
}

COleObjectFactory* COleControlModule::FindFactory(REFCLSID clsid) const
{
    for (COleObjectFactory* factory : factories)
        if (factory->GetClassID() == clsid)
            return factory;
    return nullptr;
}

COleObjectFactory::COleObjectFactory(COleControlModule& owner, REFCLSID classId, std::string programId,
                                     UINT typeNameId, ControlClassInfo controlInfo, Creator create)
    : module(owner), kind(FactoryKind::Control), clsid(classId), progId(std::move(programId)),
      userTypeNameId(typeNameId), control(controlInfo), creator(std::move(create))
{
    // Joining comes last, in the body, because AddFactory already reads the class id.
    module.AddFactory(this);
}

COleObjectFactory::COleObjectFactory(COleControlModule& owner, FactoryKind factoryKind, REFCLSID classId,
                                     std::string programId, UINT typeNameId, Creator create)
    : module(owner), kind(factoryKind), clsid(classId), progId(std::move(programId)), userTypeNameId(typeNameId),
      creator(std::move(create))
{
    // The control data keeps its defaults here; UpdateRegistry does not read it for property pages
    // and plain classes.
    module.AddFactory(this);
}

// Leaves no dangling pointer in the module's list. The module must outlive its factories, which
// holds when it is a function-local static first reached while a factory is being constructed.
COleObjectFactory::~COleObjectFactory()
{
    module.RemoveFactory(this);
}

HRESULT COleObjectFactory::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return com::E_POINTER;
    // No reference is added, since AddRef and Release return constants and the count does not
    // govern the factory's life.
    if (iid == com::IID_IUnknown || iid == com::IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        return com::S_OK;
    }
    *object = nullptr;
    return com::E_NOINTERFACE;
}

HRESULT COleObjectFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return com::E_POINTER;
    *object = nullptr;
    // Aggregation is refused before the module is initialised or anything is created.
    if (outer)
        return com::CLASS_E_NOAGGREGATION;
    return com::CatchAll([&] {
        if (!module.EnsureInitialised())
            return com::E_FAIL;
        if (!creator)
            return com::E_NOTIMPL;
        ComPtr<IUnknown> created = creator();
        if (!created)
            return com::E_OUTOFMEMORY;
        // The local pointer drops its reference on return, so the caller's object lives on the
        // reference this query adds; if the query fails, the new object is let go.
        return created->QueryInterface(iid, object);
    });
}

HRESULT COleObjectFactory::LockServer(bool lock)
{
    if (lock)
        module.Locks().Lock();
    else if (module.Locks().Count() > 0)
        module.Locks().Unlock();
    else
        return com::E_UNEXPECTED; // an unlock without a lock: refused rather than counted below zero
    return com::S_OK;
}

bool COleObjectFactory::UpdateRegistry(BOOL registering)
{
    // Removal needs only the class id, so it is the same for each kind.
    if (!registering)
        return AfxOleUnregisterClass(clsid);
    switch (kind) {
    case FactoryKind::Control:
        return AfxOleRegisterControlClass(module, clsid, progId, userTypeNameId, control.toolboxBitmapId,
                                          control.insertable, control.miscStatus, control.typeLibrary,
                                          control.typeLibraryMajor, control.typeLibraryMinor);
    case FactoryKind::PropertyPage:
        return AfxOleRegisterPropertyPageClass(module, clsid, progId, userTypeNameId);
    // A plain class records nothing but must report success, as a false would stop
    // ModuleRegisterServer with SELFREG_E_CLASS.
    case FactoryKind::Plain:
        return true;
    }
    return false;
}

bool AfxOleRegisterControlClass(const COleControlModule& module, REFCLSID clsid, const std::string& progId,
                                UINT userTypeNameId, UINT toolboxBitmapId, bool insertable, DWORD miscStatus,
                                const GUID& typeLibrary, WORD majorVersion, WORD minorVersion)
{
    // Both checks come before the registry store is touched: a control needs a user type name in
    // the string table and a non-empty ProgID.
    std::optional<std::string> userTypeName = module.LoadString(userTypeNameId);
    if (!userTypeName || progId.empty())
        return false;
    com::ControlClassRegistration registration;
    registration.clsid = clsid;
    registration.progId = progId;
    registration.userTypeName = *userTypeName;
    registration.toolboxBitmap = static_cast<std::int32_t>(toolboxBitmapId);
    registration.insertable = insertable;
    registration.miscStatus = miscStatus;
    registration.typeLibrary = typeLibrary;
    registration.typeLibraryMajor = majorVersion;
    registration.typeLibraryMinor = minorVersion;
    registration.modulePath = module.ModulePath();
    return static_cast<bool>(com::RegisterControlClass(registration));
}

bool AfxOleRegisterPropertyPageClass(const COleControlModule& module, REFCLSID clsid, const std::string& progId,
                                     UINT typeNameId)
{
    // Only the type name is required; an empty ProgID is passed on as it is.
    std::optional<std::string> typeName = module.LoadString(typeNameId);
    if (!typeName)
        return false;
    return static_cast<bool>(com::RegisterPropertyPageClass({clsid, progId, *typeName, module.ModulePath()}));
}

bool AfxOleUnregisterClass(REFCLSID clsid)
{
    return static_cast<bool>(com::UnregisterClass(clsid));
}

bool AfxOleRegisterTypeLib(const COleControlModule& module)
{
    const com::TypeLibrary* library = module.TypeLibrary();
    // A module without a type library returns false, so its registration ends with
    // SELFREG_E_TYPELIB before a class is recorded.
    return library && com::RegisterTypeLibrary(*library, module.ModulePath());
}

bool AfxOleUnregisterTypeLib(const COleControlModule& module)
{
    const com::TypeLibrary* library = module.TypeLibrary();
    return library && com::UnregisterTypeLibrary(library->libid, library->majorVersion, library->minorVersion);
}

HRESULT ModuleRegisterServer(COleControlModule& module)
{
    return com::CatchAll([&] {
        if (!module.EnsureInitialised())
            return com::E_FAIL;
        if (!AfxOleRegisterTypeLib(module))
            return com::SELFREG_E_TYPELIB;
        // Stops at the first class that fails; entries written before it, the type library's
        // included, stay.
        for (COleObjectFactory* factory : module.Factories())
            if (!factory->UpdateRegistry(TRUE))
                return com::SELFREG_E_CLASS;
        return com::S_OK;
    });
}

HRESULT ModuleUnregisterServer(COleControlModule& module)
{
    return com::CatchAll([&] {
        if (!module.EnsureInitialised())
            return com::E_FAIL;
        // A failure here returns before any class entry is removed.
        if (!AfxOleUnregisterTypeLib(module))
            return com::SELFREG_E_TYPELIB;
        for (COleObjectFactory* factory : module.Factories())
            if (!factory->UpdateRegistry(FALSE))
                return com::SELFREG_E_CLASS;
        return com::S_OK;
    });
}

// The result is set to null before any work, so a failed initialisation or an unknown class id
// leaves the caller with null.
HRESULT ModuleGetClassObject(COleControlModule& module, REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return com::E_POINTER;
    *object = nullptr;
    return com::CatchAll([&] {
        if (!module.EnsureInitialised())
            return com::E_FAIL;
        COleObjectFactory* factory = module.FindFactory(clsid);
        if (!factory)
            return com::CLASS_E_CLASSNOTAVAILABLE;
        return factory->QueryInterface(iid, object);
    });
}

HRESULT ModuleCanUnloadNow(COleControlModule& module)
{
    // Answers from the lock count alone, without initialising the module just to ask whether it
    // can go.
    return module.Locks().CanUnload();
}

HRESULT ModuleGetTypeLibrary(COleControlModule& module, com::ITypeLib** library)
{
    if (!library)
        return com::E_POINTER;
    *library = nullptr;
    return com::CatchAll([&] {
        // InitInstance is not run here, so the type library must already be set, for instance by
        // the module's constructor.
        if (!module.TypeLibrary())
            return com::TYPE_E_CANTLOADLIBRARY;
        *library = com::MakeTypeLib(*module.TypeLibrary()).Detach();
        return com::S_OK;
    });
}

} // namespace velk::control
