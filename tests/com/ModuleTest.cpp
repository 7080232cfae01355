// The test module driven as the host drives control modules: loaded with dlopen, reached
// only through its exports and interfaces.

#include "platform/com/ModuleLoader.h"

#include <gtest/gtest.h>

#include "platform/com/EventMap.h"
#include "platform/com/RegistryStore.h"
#include "tests/com/RegistryTestSupport.h"
#include "tests/com/TestComponent.h"

namespace {

using namespace velk::com;
using namespace velk::com::test;
using velk::Result;

// Loads the test module from its shared library and uses it through exported functions and COM
// interfaces. SetUp opens the module, Export looks up a function by name, and CreateControl goes
// through the class factory to an IDispatch pointer. The tests then cover registration, object
// creation, calls and events across the boundary, the unload count and the type library. Objects
// obtained in a test body are released before the fixture goes away, so the module is still open
// when their code runs for the last time.
class Module : public testing::Test {
protected:
    void SetUp() override
    {
        Result<LoadedModule> opened = LoadedModule::Open(VELK_COM_TEST_MODULE);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // module without checking it.
        ASSERT_TRUE(opened) << opened.GetError().Text();
        module.emplace(std::move(*opened));
    }

    template<typename Function>
    Function Export(const char* name)
    {
        Function function = module->Export<Function>(name);
        // The fatal ASSERT macros need a function that returns void, so a missing export is
        // recorded as an ordinary failure with its name.
        EXPECT_TRUE(function) << name;
        return function;
    }

    // The factory is released on return and the control lives on without it. If a step fails the
    // result is null, so callers check it before use.
    ComPtr<IDispatch> CreateControl()
    {
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(module->GetClassFactory(CLSID_ComTest, factory), S_OK);
        ComPtr<IDispatch> control;
        if (factory) {
            EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, control.ReceiveVoid()), S_OK);
        }
        return control;
    }

    // Optional because the module is not opened until SetUp, after the fixture has been
    // constructed.
    std::optional<LoadedModule> module;
};

TEST_F(Module, RegistrationWritesAndRemovesItsEntries)
{
    ScopedRegistry registry;
    ASSERT_EQ(Export<DllRegisterServerFunction>("DllRegisterServer")(), S_OK);

    Result<RegistryStore> store = RegistryStore::Load(registry.path);
    ASSERT_TRUE(store) << store.GetError().Text();
    std::optional<ClassEntry> control = store->FindClass(CLSID_ComTest);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->progId, ComTestProgId);
    EXPECT_EQ(control->userTypeName, "ComTest Control");
    EXPECT_EQ(control->miscStatus, 0x20191u);
    EXPECT_TRUE(control->insertable);
    EXPECT_EQ(control->toolboxBitmap, 1);
    EXPECT_EQ(control->typeLibrary, LIBID_ComTestLib);
    // Both paths are resolved first, so a link or a relative part in one of them does not count as
    // a difference.
    EXPECT_EQ(std::filesystem::canonical(control->modulePath), std::filesystem::canonical(VELK_COM_TEST_MODULE));
    EXPECT_EQ(store->FindProgId(ComTestProgId), CLSID_ComTest);
    std::optional<PropertyPageEntry> page = store->FindPropertyPage(CLSID_ComTestPage);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->userTypeName, "ComTest Property Page");
    // Version 1.0 is the one set in ComTestTypeLibrary. The lookup needs the library's id and both
    // version numbers.
    std::optional<TypeLibraryEntry> library = store->FindTypeLibrary(LIBID_ComTestLib, 1, 0);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->name, "ComTestLib");
    EXPECT_EQ(library->lcid, 1033u);
    // The order follows the interface list of the type library: the dispatch interface first, then
    // the events.
    EXPECT_EQ(library->interfaces,
              (std::vector<std::pair<GUID, std::string>>{{IID_DComTest, "_DComTest"}, {IID_DComTestEvents, "_DComTestEvents"}}));

    // Registering twice changes nothing; unregistering removes everything it wrote.
    const std::string once = registry.Read();
    ASSERT_EQ(Export<DllRegisterServerFunction>("DllRegisterServer")(), S_OK);
    // Compares the whole file as text, so a duplicate entry or a changed order would show as well.
    EXPECT_EQ(registry.Read(), once);
    ASSERT_EQ(Export<DllUnregisterServerFunction>("DllUnregisterServer")(), S_OK);
    // The store loaded earlier reflects the file as it was then, so it must be read again to see
    // the removal.
    store = RegistryStore::Load(registry.path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Classes().empty());
    EXPECT_TRUE(store->PropertyPages().empty());
    EXPECT_TRUE(store->ProgIds().empty());
    EXPECT_TRUE(store->TypeLibraries().empty());
    EXPECT_EQ(Export<DllUnregisterServerFunction>("DllUnregisterServer")(), S_OK) << "unregistering again is harmless";
}

TEST_F(Module, RegistrationFailsWithItsCodesOnACorruptStore)
{
    ScopedRegistry registry;
    // JSON that breaks off inside an array. Both exports must report the failure and leave these
    // bytes as they are.
    registry.Write("{\"version\": 1, \"classes\": [");
    EXPECT_EQ(Export<DllRegisterServerFunction>("DllRegisterServer")(), SELFREG_E_TYPELIB);
    EXPECT_EQ(Export<DllUnregisterServerFunction>("DllUnregisterServer")(), SELFREG_E_TYPELIB);
    EXPECT_EQ(registry.Read(), "{\"version\": 1, \"classes\": [");
}

TEST_F(Module, UnknownClassIsNotAvailable)
{
    auto getClassObject = Export<DllGetClassObjectFunction>("DllGetClassObject");
    // Starts out non-null on purpose, so the check below proves that a failed call clears the
    // output pointer.
    void* object = &object;
    EXPECT_EQ(getClassObject(GuidLiteral("{D6227E26-11FE-4D69-945C-9E2721205F47}"), IID_IClassFactory, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    // The class is known here, so the refusal comes from the requested interface.
    EXPECT_EQ(getClassObject(CLSID_ComTest, IID_IDispatch, &object), E_NOINTERFACE) << "a factory is no dispatch object";

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(module->GetClassFactory(CLSID_ComTest, factory), S_OK);
    // Any live object will do as the outer one. The factory refuses because the pointer is not
    // null.
    ComPtr<IUnknown> outer(factory.Get());
    EXPECT_EQ(factory->CreateInstance(outer.Get(), IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
}

TEST_F(Module, ControlIsDrivenByNameAndIdAcrossTheBoundary)
{
    ComPtr<IDispatch> control = CreateControl();
    ASSERT_TRUE(control);
    auto idOf = [&](std::string_view name) {
        std::string_view names[] = {name};
        // Preset, so a name that is not resolved does not leave an undefined id to be invoked.
        DISPID id = DISPID_UNKNOWN;
        control->GetIDsOfNames(IID_NULL, names, 0, std::span<DISPID>(&id, 1));
        return id;
    };
    auto invoke = [&](DISPID id, WORD flags, std::vector<Variant> arguments, Variant* result = nullptr,
                      EXCEPINFO* error = nullptr) {
        return control->Invoke(id, IID_NULL, 0, flags, arguments, result, error, nullptr);
    };

    // The lower-case name must resolve to AddItem. Arguments go in declaration order, item before
    // index, not reversed as in the Windows DISPPARAMS structure. The index -1 makes AddItem
    // append.
    EXPECT_EQ(invoke(idOf("additem"), DISPATCH_METHOD, {Variant("one"), Variant(-1)}), S_OK);
    Variant item;
    EXPECT_EQ(invoke(dispidList, DISPATCH_PROPERTYGET, {Variant(0)}, &item), S_OK);
    EXPECT_EQ(item, Variant("one"));
    Variant count;
    EXPECT_EQ(invoke(idOf("ITEMCOUNT"), DISPATCH_PROPERTYGET, {}, &count), S_OK);
    EXPECT_EQ(count, Variant(1));

    // The member's error crosses as a code and a text, never as an exception.
    EXCEPINFO error;
    // SetCount rejects values below zero by throwing. The exception is turned into
    // DISP_E_EXCEPTION, with the specific code and text in the EXCEPINFO.
    EXPECT_EQ(invoke(idOf("Count"), DISPATCH_PROPERTYPUT, {Variant(-4)}, nullptr, &error), DISP_E_EXCEPTION);
    EXPECT_EQ(error.scode, CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(error.bstrDescription, "The ComTest1 Count property is too small");
    EXPECT_EQ(invoke(idOf("Secret"), DISPATCH_PROPERTYGET, {}, nullptr, &error), DISP_E_EXCEPTION);
    EXPECT_EQ(error.scode, CTL_E_GETNOTSUPPORTED);

    // Events fired inside the module reach a sink of the caller, and its answer goes back.
    ComPtr<IConnectionPoint> events = control.As<IConnectionPoint>();
    ASSERT_TRUE(events);
    std::uint32_t cookie = 0;
    // The reaction reads the text and writes "Smi" + "th" through the second argument. Inside the
    // module that lands in the local string of RaiseLookUp, which returns "Smith" as the method's
    // result.
    ComPtr<IDispatch> sink = MakeEventSink([](DISPID id, std::span<Variant> arguments) {
        if (id == eventidLookUp)
            arguments[1].AssignThroughReference(Variant(arguments[0].Value().GetString() + "th"));
    });
    ASSERT_EQ(events->Advise(sink.Get(), &cookie), S_OK);
    Variant replacement;
    EXPECT_EQ(invoke(idOf("RaiseLookUp"), DISPATCH_METHOD, {Variant("Smi")}, &replacement), S_OK);
    EXPECT_EQ(replacement, Variant("Smith"));
    EXPECT_EQ(events->Unadvise(cookie), S_OK);
}

TEST_F(Module, StaysLoadedWhileObjectsOrLocksLive)
{
    auto canUnload = Export<DllCanUnloadNowFunction>("DllCanUnloadNow");
    // The steps below mean something only when the count starts at zero.
    ASSERT_EQ(canUnload(), S_OK);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(module->GetClassFactory(CLSID_ComTest, factory), S_OK);
    EXPECT_EQ(canUnload(), S_FALSE) << "a factory is alive";
    ComPtr<IDispatch> control;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, control.ReceiveVoid()), S_OK);
    // Taken before the factory is dropped, so that the lock has to hold by itself once factory and
    // control are gone.
    factory->LockServer(true);
    factory.Reset();
    EXPECT_EQ(canUnload(), S_FALSE) << "an object and a lock are alive";
    control.Reset();
    EXPECT_EQ(canUnload(), S_FALSE) << "the lock holds";
    // A new factory releases the lock taken through the old one. The count therefore belongs to
    // the module and not to a single factory object.
    ASSERT_EQ(module->GetClassFactory(CLSID_ComTest, factory), S_OK);
    factory->LockServer(false);
    factory.Reset();
    EXPECT_EQ(canUnload(), S_OK);
}

TEST_F(Module, TypeLibraryDescribesTheClass)
{
    ComPtr<ITypeLib> library;
    ASSERT_EQ(Export<DllGetTypeLibraryFunction>("DllGetTypeLibrary")(library.Receive()), S_OK);
    const TypeLibrary& description = library->Describe();
    // Runs before the details are checked, to show that the description the module hands out is
    // consistent in itself.
    EXPECT_TRUE(Validate(description));
    EXPECT_EQ(description.name, "ComTestLib");
    EXPECT_EQ(description.lcid, 1033u);
    ASSERT_EQ(description.classes.size(), 1u);
    EXPECT_EQ(description.classes[0].dispatchInterface, "_DComTest");
    EXPECT_EQ(description.classes[0].eventInterface, "_DComTestEvents");
    EXPECT_TRUE(description.FindInterface(IID_DComTestEvents));
}

} // namespace
