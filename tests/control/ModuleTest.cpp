// The control module and its factories: registration through the standard exports (what they
// write and remove, and their failure codes), class objects, instance creation and unloading.

#include <gtest/gtest.h>

#include "platform/control/PropertyPage.h"

#include "platform/com/ModuleLoader.h"
#include "platform/com/RegistryStore.h"
#include "tests/com/RegistryTestSupport.h"
#include "tests/control/TestControl.h"

namespace velk::control::test {
namespace {

using velk::com::test::ScopedRegistry;

// Reads the store from its file on each call, so a test sees what the module wrote to disk, not a
// copy held in memory.
com::RegistryStore LoadStore(const ScopedRegistry& registry)
{
    Result<com::RegistryStore> store = com::RegistryStore::Load(registry.path);
    EXPECT_TRUE(store) << (store ? "" : store.GetError().Text());
    return std::move(store).Value();
}

// Opens the built test module for each test and calls it through its exported functions, as a host
// would.
class LoadedTestModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        Result<com::LoadedModule> opened = com::LoadedModule::Open(VELK_CONTROL_TEST_MODULE);
        // A fatal failure in SetUp makes the test framework skip the test body, so the bodies can
        // use the module without checking for it.
        ASSERT_TRUE(opened) << opened.GetError().Text();
        module.emplace(std::move(opened).Value());
    }
    // The caller names both the function type and the export, and the two must belong together:
    // the pointer is called with whatever signature the template argument gives.
    template<typename Function>
    Function Export(const char* name)
    {
        Function function = module->Export<Function>(name);
        EXPECT_NE(function, nullptr) << name;
        return function;
    }
    // Optional because there is no module until SetUp has opened one. It belongs to the fixture,
    // which outlives the locals of a test body, so the interface pointers a test holds are
    // released while the module is still held here.
    std::optional<com::LoadedModule> module;
};

TEST_F(LoadedTestModule, RegisterWritesTheControlItsPagesAndTheTypeLibraryAndUnregisterRemovesThem)
{
    // Must exist before the first export is called: registration then writes to the file at
    // registry.path, which LoadStore reads afterwards.
    ScopedRegistry registry;
    ASSERT_EQ(Export<com::DllRegisterServerFunction>("DllRegisterServer")(), com::S_OK);
    com::RegistryStore store = LoadStore(registry);
    std::optional<com::ClassEntry> control = store.FindClass(CLSID_TestCtrl);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->progId, TestCtrlProgId);
    EXPECT_EQ(control->userTypeName, "TestCtrl Control");
    EXPECT_EQ(control->toolboxBitmap, 1);
    EXPECT_TRUE(control->insertable);
    // Written as a number and not through TestMiscStatus, so a change to that constant shows up
    // here instead of moving the expectation with it.
    EXPECT_EQ(control->miscStatus, 0x20191u);
    EXPECT_EQ(control->typeLibrary, LIBID_TestCtrlLib);
    EXPECT_EQ(control->typeLibraryMajor, 1);
    EXPECT_EQ(control->typeLibraryMinor, 0);
    // The stored path is expected in canonical form, absolute and with symbolic links resolved, so
    // the test resolves its own path before comparing.
    EXPECT_EQ(std::filesystem::path(control->modulePath), std::filesystem::canonical(VELK_CONTROL_TEST_MODULE));
    EXPECT_EQ(store.FindProgId(TestCtrlProgId), CLSID_TestCtrl);
    std::optional<com::PropertyPageEntry> page = store.FindPropertyPage(CLSID_TestPropPage);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->userTypeName, "TestCtrl Property Page");
    EXPECT_EQ(page->progId, TestPropPageProgId);
    std::optional<com::PropertyPageEntry> second = store.FindPropertyPage(CLSID_TestPropPage2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->userTypeName, "TestCtrl Second Property Page");
    std::optional<com::TypeLibraryEntry> library = store.FindTypeLibrary(LIBID_TestCtrlLib, 1, 0);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->name, "CtlTestLib");
    EXPECT_EQ(library->interfaces.size(), 2u);

    ASSERT_EQ(Export<com::DllUnregisterServerFunction>("DllUnregisterServer")(), com::S_OK);
    // The first store was read before the removal, so the file has to be loaded again. All four
    // kinds of entry must be gone, which also catches a ProgID left behind after its class was
    // removed.
    com::RegistryStore after = LoadStore(registry);
    EXPECT_TRUE(after.Classes().empty());
    EXPECT_TRUE(after.PropertyPages().empty());
    EXPECT_TRUE(after.ProgIds().empty());
    EXPECT_TRUE(after.TypeLibraries().empty());
}

TEST_F(LoadedTestModule, RegisteringIntoACorruptStoreFailsAtTheTypeLibraryAndLeavesTheStore)
{
    ScopedRegistry registry;
    registry.Write("{ not json");
    // Registering and unregistering both reach the type library first, so both report its code and
    // not SELFREG_E_CLASS. The last check compares the raw text, which shows that neither call
    // replaced the unreadable file with a new one.
    EXPECT_EQ(Export<com::DllRegisterServerFunction>("DllRegisterServer")(), com::SELFREG_E_TYPELIB);
    EXPECT_EQ(Export<com::DllUnregisterServerFunction>("DllUnregisterServer")(), com::SELFREG_E_TYPELIB);
    EXPECT_EQ(registry.Read(), "{ not json");
}

TEST_F(LoadedTestModule, ClassObjectsCreateControlsThatHoldTheModule)
{
    auto getClassObject = Export<com::DllGetClassObjectFunction>("DllGetClassObject");
    auto canUnload = Export<com::DllCanUnloadNowFunction>("DllCanUnloadNow");
    ComPtr<IClassFactory> unknownClass;
    // No class has the null id, so this takes the path for unknown classes. The pointer must still
    // be empty afterwards.
    EXPECT_EQ(getClassObject(com::GUID_NULL, com::IID_IClassFactory, unknownClass.ReceiveVoid()), com::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_FALSE(unknownClass);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(getClassObject(CLSID_TestCtrl, com::IID_IClassFactory, factory.ReceiveVoid()), com::S_OK);
    // Because a held factory does not count, a host that wants to keep one for later has to call
    // LockServer, as shown further down.
    EXPECT_EQ(canUnload(), com::S_OK) << "a factory reference alone does not hold the module";
    {
        // The inner block ends the life of control, dispatch and byInterfaceId together. They are
        // all references to the same control, and one left over would keep the module busy at the
        // check after the block.
        ComPtr<IOleControlObject> control;
        ASSERT_EQ(factory->CreateInstance(nullptr, IOleControlObject::Iid, control.ReceiveVoid()), com::S_OK);
        EXPECT_EQ(canUnload(), com::S_FALSE);
        std::string typeName;
        EXPECT_EQ(control->QueryUserTypeName(&typeName), com::S_OK);
        EXPECT_EQ(typeName, "TestCtrl Control");
        DWORD status = 0;
        control->QueryMiscStatus(&status);
        EXPECT_EQ(status, TestMiscStatus);
        ComPtr<IDispatch> dispatch = control.As<IDispatch>();
        ASSERT_TRUE(dispatch);
        ComPtr<IUnknown> byInterfaceId;
        // The control answers to the id of its own dispatch interface as well as to the general
        // IDispatch asked for above.
        EXPECT_EQ(control->QueryInterface(IID_DTestCtrl, byInterfaceId.ReceiveVoid()), com::S_OK);
    }
    EXPECT_EQ(canUnload(), com::S_OK);

    // The lock counts even though no object is alive. One unlock balances it, and a further unlock
    // is refused, so the count cannot drop below zero and cancel out a live object.
    EXPECT_EQ(factory->LockServer(true), com::S_OK);
    EXPECT_EQ(canUnload(), com::S_FALSE);
    EXPECT_EQ(factory->LockServer(false), com::S_OK);
    EXPECT_EQ(canUnload(), com::S_OK);
    EXPECT_EQ(factory->LockServer(false), com::E_UNEXPECTED) << "an unlock without a lock";

    ComPtr<IUnknown> aggregated;
    // Any non-null outer object will do, so the factory passes itself. The request is for
    // IUnknown, the one interface COM lets an aggregating caller ask for, so the refusal is about
    // aggregation and not about the interface.
    EXPECT_EQ(factory->CreateInstance(factory.Get(), com::IID_IUnknown, aggregated.ReceiveVoid()), com::CLASS_E_NOAGGREGATION);
    ComPtr<IClassFactory> pageFactory;
    ASSERT_EQ(getClassObject(CLSID_TestPropPage, com::IID_IClassFactory, pageFactory.ReceiveVoid()), com::S_OK);
    ComPtr<IPropertyPage> page;
    ASSERT_EQ(pageFactory->CreateInstance(nullptr, IPropertyPage::Iid, page.ReceiveVoid()), com::S_OK);
    PROPPAGEINFO info;
    EXPECT_EQ(page->GetPageInfo(&info), com::S_OK);
    EXPECT_EQ(info.pszTitle, "General") << "the caption comes from the module's string table";
    EXPECT_GT(info.size.cx, 0);
    EXPECT_EQ(canUnload(), com::S_FALSE) << "a live page holds its module";
    // Both factories are still held at this point, so the page was the only thing keeping the
    // module.
    page.Reset();
    EXPECT_EQ(canUnload(), com::S_OK);

    com::ComPtr<com::ITypeLib> library;
    ASSERT_EQ(Export<com::DllGetTypeLibraryFunction>("DllGetTypeLibrary")(library.Receive()), com::S_OK);
    EXPECT_EQ(library->Describe().name, "CtlTestLib");
}

// A module of the test program itself, for the failure paths.
class CountingModule final : public COleControlModule {
public:
    // Counts attempts, including those that fail, and lets the test choose the outcome through
    // succeed.
    BOOL InitInstance() override
    {
        ++initialisations;
        return succeed ? TRUE : FALSE;
    }
    int ExitInstance() override
    {
        ++exits;
        return 0;
    }
    int initialisations = 0;
    int exits = 0;
    bool succeed = true;
};

TEST(ControlModule, InitInstanceRunsOnceBeforeTheFirstExportAndExitInstanceOnShutdown)
{
    ScopedRegistry registry;
    CountingModule module;
    com::TypeLibrary library = TestTypeLibrary();
    module.SetTypeLibrary(&library);
    module.succeed = false;
    ComPtr<IClassFactory> factory;
    // The module has no factory for this class either, yet the result is E_FAIL: initialisation is
    // tried before the class is looked up.
    EXPECT_EQ(ModuleGetClassObject(module, CLSID_TestCtrl, com::IID_IClassFactory, factory.ReceiveVoid()), com::E_FAIL);
    module.succeed = true;
    // A failed initialisation is not remembered as done, so this export tries again and succeeds.
    // The call after it gets as far as the lookup and fails there instead.
    EXPECT_EQ(ModuleRegisterServer(module), com::S_OK) << "a module without factories registers its library";
    EXPECT_EQ(ModuleGetClassObject(module, CLSID_TestCtrl, com::IID_IClassFactory, factory.ReceiveVoid()),
              com::CLASS_E_CLASSNOTAVAILABLE);
    // One failed attempt and one that succeeded; the third export call did not initialise again.
    EXPECT_EQ(module.initialisations, 2);
    {
        // The end of this block is the shutdown: the guard's destructor leads to ExitInstance. The
        // explicit Shutdown below then finds nothing left to do, so the count stays at 1.
        ModuleUnloadGuard guard(module);
    }
    EXPECT_EQ(module.exits, 1);
    module.Shutdown();
    EXPECT_EQ(module.exits, 1);
}

TEST(ControlModule, RegistrationFailsAtTheFirstStepThatCannotBeDone)
{
    ScopedRegistry registry;
    CountingModule withoutLibrary;
    // With no type library set, both directions stop at their first step.
    EXPECT_EQ(ModuleRegisterServer(withoutLibrary), com::SELFREG_E_TYPELIB);
    EXPECT_EQ(ModuleUnregisterServer(withoutLibrary), com::SELFREG_E_TYPELIB);

    CountingModule withoutStrings;
    com::TypeLibrary library = TestTypeLibrary();
    withoutStrings.SetTypeLibrary(&library);
    // Constructing the factory with the module is enough to add it; nothing else hands it over.
    // That is why the same module now gets past the library and fails at the class.
    COleObjectFactory factory(withoutStrings, CLSID_TestCtrl, TestCtrlProgId, IDS_TESTCTRL, ControlClassInfo {},
                              CreatorFor<CTestCtrl>(withoutStrings));
    EXPECT_EQ(ModuleRegisterServer(withoutStrings), com::SELFREG_E_CLASS) << "no user type name string";
    // The name is looked up when registering, not when the factory is built, so adding the string
    // afterwards is early enough.
    withoutStrings.AddString(IDS_TESTCTRL, "TestCtrl Control");
    EXPECT_EQ(ModuleRegisterServer(withoutStrings), com::S_OK);
    EXPECT_EQ(ModuleUnregisterServer(withoutStrings), com::S_OK);
    EXPECT_TRUE(LoadStore(registry).Classes().empty());
}

TEST(ControlModule, ResourcesByIdAndCopiesForTheCaller)
{
    COleControlModule& module = TestModule();
    EXPECT_EQ(module.LoadString(IDS_TESTCTRL_PPG), "TestCtrl Property Page");
    // An unknown id gives an empty result that tests as false.
    EXPECT_FALSE(module.LoadString(999));
    // Loads the same resource twice to show that the handles differ. The caller owns each one and
    // has to delete both, as done below.
    HBITMAP first = module.LoadBitmap(IDB_TESTCTRL);
    HBITMAP second = module.LoadBitmap(IDB_TESTCTRL);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second) << "each load is the caller's own object";
    BITMAP info {};
    ::GetObject(first, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 15);
    ::DeleteObject(first);
    ::DeleteObject(second);
    EXPECT_EQ(module.LoadBitmap(2), nullptr);
    // The id exists, but for a bitmap. Icons are looked up separately, so the same number finds
    // nothing.
    EXPECT_EQ(module.LoadIcon(IDB_TESTCTRL), nullptr);
    HICON source = ::CreateIconFromPixels(gfx::Surface(32, 32), {}, false);
    // The source icon is destroyed right after this call and loading still works, so the module
    // does not depend on the caller's handle.
    module.AddIcon(7, gfx::Picture::FromIcon(source));
    ::DestroyIcon(source);
    HICON icon = module.LoadIcon(7);
    ASSERT_NE(icon, nullptr);
    ::DestroyIcon(icon);
    EXPECT_EQ(module.FindFactory(CLSID_TestCtrl)->GetProgID(), TestCtrlProgId);
    // The instance handle leads back to the same module object, not to a copy.
    EXPECT_EQ(COleControlModule::FromInstance(module.InstanceHandle()), &module);
    EXPECT_EQ(module.FindFactory(CLSID_TestPropPage)->Kind(), FactoryKind::PropertyPage);
}

} // namespace
} // namespace velk::control::test
