// The exports of the test module: the component of TestComponent.cpp behind a class factory,
// its type library, and registration of the control class and one property-page class.

#include "platform/com/DispatchError.h"
#include "platform/com/ModuleExports.h"
#include "platform/com/Registration.h"
#include "tests/com/TestComponent.h"

namespace velk::com::test {
namespace {

constexpr std::uint32_t ComTestMiscStatus = 0x20191;

// A factory counts toward the same module lock as the controls, so a client that holds only a
// factory still keeps the module loaded.
class ComTestFactory final : public ComImplements<IClassFactory> {
public:
    ComTestFactory() { ComTestLocks().Lock(); }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The local pointer owns the new control while the interface is requested. On success the
        // caller has its own reference; if the interface is not supported, leaving the lambda
        // releases the last one and destroys the control.
        return CatchAll([&] {
            ComPtr<CComTestCtrl> created = MakeComObject<CComTestCtrl>();
            return created->QueryInterface(iid, object);
        });
    }

    // Server locks share the counter with live objects, so every call with true needs a matching
    // call with false before the module can unload.
    HRESULT LockServer(bool lock) override
    {
        if (lock)
            ComTestLocks().Lock();
        else
            ComTestLocks().Unlock();
        return S_OK;
    }

private:
    ~ComTestFactory() override { ComTestLocks().Unlock(); }
};

std::string ThisModulePath()
{
    // Any address inside this module would identify it; an exported function is simply one that is
    // sure to be here.
    return ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
}

} // namespace
} // namespace velk::com::test

using namespace velk::com;
using namespace velk::com::test;

extern "C" HRESULT DllRegisterServer()
{
    return CatchAll([] {
        std::string path = ThisModulePath();
        // Steps run in order and stop at the first failure, with the returned code telling a type
        // library failure from a class failure. Nothing registered before that point is rolled
        // back.
        if (!RegisterTypeLibrary(ComTestTypeLibrary(), path))
            return SELFREG_E_TYPELIB;
        ControlClassRegistration control;
        control.clsid = CLSID_ComTest;
        control.progId = ComTestProgId;
        control.userTypeName = "ComTest Control";
        control.toolboxBitmap = 1;
        control.insertable = true;
        control.miscStatus = ComTestMiscStatus;
        control.typeLibrary = LIBID_ComTestLib;
        control.modulePath = path;
        if (!RegisterControlClass(control))
            return SELFREG_E_CLASS;
        if (!RegisterPropertyPageClass({CLSID_ComTestPage, ComTestPageProgId, "ComTest Property Page", path}))
            return SELFREG_E_CLASS;
        return S_OK;
    });
}

extern "C" HRESULT DllUnregisterServer()
{
    return CatchAll([] {
        // The version must equal the one ComTestTypeLibrary declares, since that is how it was
        // registered.
        if (!UnregisterTypeLibrary(LIBID_ComTestLib, 1, 0))
            return SELFREG_E_TYPELIB;
        // The second removal is attempted only if the first one succeeds.
        if (!UnregisterClass(CLSID_ComTest) || !UnregisterClass(CLSID_ComTestPage))
            return SELFREG_E_CLASS;
        return S_OK;
    });
}

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Only the control has a factory in this module, so any other CLSID is turned away with the
    // output already null.
    if (clsid != CLSID_ComTest)
        return CLASS_E_CLASSNOTAVAILABLE;
    // The temporary pointer releases its reference at the end of the statement, leaving the
    // factory alive only if QueryInterface handed one out.
    return CatchAll([&] { return MakeComObject<ComTestFactory>()->QueryInterface(iid, object); });
}

extern "C" HRESULT DllCanUnloadNow()
{
    // The count covers controls, factories and server locks alike.
    return ComTestLocks().CanUnload();
}

extern "C" HRESULT DllGetTypeLibrary(ITypeLib** library)
{
    if (!library)
        return E_POINTER;
    *library = nullptr;
    // Detach gives up ownership without releasing, so the caller receives the reference and must
    // release it.
    return CatchAll([&] {
        *library = MakeTypeLib(ComTestTypeLibrary()).Detach();
        return S_OK;
    });
}
