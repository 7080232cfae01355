// The registry store: saving and loading, removal, keys of later versions, and corrupt stores
// reported by file and place.

#include "platform/com/RegistryStore.h"

#include <gtest/gtest.h>

#include "platform/com/Registration.h"
#include "tests/com/RegistryTestSupport.h"
#include "tests/com/TestComponent.h"

namespace {

using namespace velk::com;
using namespace velk::com::test;
using velk::Result;

// Exercises the JSON store that records classes, property pages, ProgIDs and type libraries. Most
// tests take a fresh ScopedRegistry, load a store from its path, put entries such as this sample
// class into it, save, and then load again or read the raw file. Changes stay in memory until Save
// writes them, and a failed load or save must leave the existing file untouched. The tests of
// corrupt stores read prepared files by relative path, so they depend on the working directory.
ClassEntry SampleClass()
{
    ClassEntry entry;
    entry.clsid = CLSID_ComTest;
    entry.progId = ComTestProgId;
    entry.userTypeName = "ComTest Control";
    entry.modulePath = "/opt/velk/libcomtest.so";
    entry.toolboxBitmap = 101;
    entry.insertable = true;
    entry.miscStatus = 0x20191;
    entry.typeLibrary = LIBID_ComTestLib;
    entry.typeLibraryMajor = 1;
    entry.typeLibraryMinor = 2;
    return entry;
}

// Reads in binary mode so the bytes come back unchanged, which matters when a corrupt file is
// compared with its original.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RegistryStore, EntriesSurviveSaveAndLoad)
{
    ScopedRegistry registry;
    Result<RegistryStore> store = RegistryStore::Load(registry.path);
    ASSERT_TRUE(store) << store.GetError().Text();
    EXPECT_TRUE(store->Classes().empty()) << "a missing file is an empty store";

    store->PutClass(SampleClass());
    store->PutPropertyPage({CLSID_ComTestPage, ComTestPageProgId, "ComTest Property Page", "/opt/velk/libcomtest.so"});
    TypeLibraryEntry library;
    library.libid = LIBID_ComTestLib;
    library.majorVersion = 1;
    // Minor version 2 lets the lookup of 1.0 further down fail, which proves that the minor number
    // is part of the key.
    library.minorVersion = 2;
    library.name = "ComTestLib";
    // The quotes need escaping in JSON and must come back without the escapes.
    library.helpString = "help \"quoted\"";
    library.modulePath = "/opt/velk/libcomtest.so";
    library.interfaces = {{IID_DComTest, "_DComTest"}, {IID_DComTestEvents, "_DComTestEvents"}};
    store->PutTypeLibrary(library);
    ASSERT_TRUE(store->Save());

    // A second store read from the file, so the checks below cannot be met by entries still in
    // memory.
    Result<RegistryStore> reloaded = RegistryStore::Load(registry.path);
    ASSERT_TRUE(reloaded) << reloaded.GetError().Text();
    std::optional<ClassEntry> entry = reloaded->FindClass(CLSID_ComTest);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->progId, ComTestProgId);
    EXPECT_EQ(entry->miscStatus, 0x20191u);
    EXPECT_EQ(entry->toolboxBitmap, 101);
    EXPECT_TRUE(entry->insertable);
    EXPECT_EQ(entry->typeLibrary, LIBID_ComTestLib);
    EXPECT_EQ(entry->typeLibraryMinor, 2);
    EXPECT_EQ(reloaded->FindProgId(ComTestProgId), CLSID_ComTest);
    // The ProgIDs of property pages are found through the same lookup as those of classes.
    EXPECT_EQ(reloaded->FindProgId(ComTestPageProgId), CLSID_ComTestPage);
    ASSERT_TRUE(reloaded->FindPropertyPage(CLSID_ComTestPage));
    std::optional<TypeLibraryEntry> libraryEntry = reloaded->FindTypeLibrary(LIBID_ComTestLib, 1, 2);
    ASSERT_TRUE(libraryEntry);
    EXPECT_EQ(libraryEntry->helpString, "help \"quoted\"");
    EXPECT_EQ(libraryEntry->interfaces.size(), 2u);
    EXPECT_FALSE(reloaded->FindTypeLibrary(LIBID_ComTestLib, 1, 0));

    // Nothing but the store itself is left in its directory.
    std::vector<std::filesystem::path> files;
    // Would reveal a temporary file left behind by saving.
    for (const auto& file : std::filesystem::directory_iterator(registry.directory))
        files.push_back(file.path().filename());
    EXPECT_EQ(files, std::vector<std::filesystem::path>{"registry.json"});
}

TEST(RegistryStore, RemovingAClassDropsItsProgIdsAndKeepsOthers)
{
    ScopedRegistry registry;
    RegistryStore store = *RegistryStore::Load(registry.path);
    store.PutClass(SampleClass());
    ClassEntry other = SampleClass();
    // A different class id is needed here, because putting the same id again replaces the entry,
    // as the renamed class below does. The page's id merely serves as a second value.
    other.clsid = CLSID_ComTestPage;
    other.progId = "OTHER.Ctrl.1";
    store.PutClass(other);

    // Registering again under a new ProgID replaces the old name.
    ClassEntry renamed = SampleClass();
    renamed.progId = "COMTEST.ComTestCtrl.2";
    store.PutClass(renamed);
    EXPECT_FALSE(store.FindProgId(ComTestProgId));
    EXPECT_EQ(store.FindProgId("COMTEST.ComTestCtrl.2"), CLSID_ComTest);

    EXPECT_TRUE(store.RemoveClass(CLSID_ComTest));
    // The result tells whether there was something to remove, so the second call returns false.
    EXPECT_FALSE(store.RemoveClass(CLSID_ComTest));
    EXPECT_FALSE(store.FindClass(CLSID_ComTest));
    EXPECT_FALSE(store.FindProgId("COMTEST.ComTestCtrl.2"));
    EXPECT_EQ(store.FindProgId("OTHER.Ctrl.1"), CLSID_ComTestPage);
}

TEST(RegistryStore, KeysOfALaterVersionAreKept)
{
    ScopedRegistry registry;
    // The "licences" section is unknown to the store. Load has to accept it, and Save has to write
    // it back next to the new class.
    registry.Write(R"({"version": 1, "licences": {"seat": 3}, "classes": {}})");
    RegistryStore store = *RegistryStore::Load(registry.path);
    store.PutClass(SampleClass());
    ASSERT_TRUE(store.Save());
    EXPECT_NE(registry.Read().find("\"licences\""), std::string::npos);
}

TEST(RegistryStore, NamesAreWindows1252InMemoryAndUtf8InTheFile)
{
    ScopedRegistry registry;
    RegistryStore store = *RegistryStore::Load(registry.path);
    ClassEntry entry = SampleClass();
    // Byte E9 is U+00E9 and becomes C3 A9 in UTF-8, and byte 80 is the euro sign U+20AC and
    // becomes E2 82 AC. Byte 81 is unassigned in Windows-1252 and passes as U+0081, written C2 81,
    // so that it survives the way back.
    entry.userTypeName = "Caf\xE9 \x80 Control \x81";
    store.PutClass(entry);
    ASSERT_TRUE(store.Save());
    EXPECT_NE(registry.Read().find("Caf\xC3\xA9 \xE2\x82\xAC Control \xC2\x81"), std::string::npos);
    EXPECT_EQ(RegistryStore::Load(registry.path)->FindClass(CLSID_ComTest)->userTypeName, entry.userTypeName);

    // A name Windows-1252 cannot hold is refused; the file is left as it is.
    std::string text = registry.Read();
    // Swaps the five bytes of the accented word for one Japanese character. The file stays valid
    // JSON and valid UTF-8, so the code page is the sole reason to refuse it.
    text.replace(text.find("Caf\xC3\xA9"), 5, "\xE6\x97\xA5");
    registry.Write(text);
    Result<RegistryStore> foreign = RegistryStore::Load(registry.path);
    ASSERT_FALSE(foreign);
    EXPECT_NE(foreign.GetError().Text().find("userTypeName: holds a character that Windows-1252 cannot hold"), std::string::npos)
        << foreign.GetError().Text();

    // Module paths are bytes and must be UTF-8 to be written.
    RegistryStore fresh = *RegistryStore::Parse("{\"version\": 1}", registry.path);
    // The byte FF occurs nowhere in valid UTF-8, so saving has to fail.
    entry.modulePath = "/opt/\xFF/lib.so";
    fresh.PutClass(entry);
    EXPECT_FALSE(fresh.Save());
    // The expected content is the edited text with the foreign name, the last thing written to the
    // file.
    EXPECT_EQ(registry.Read(), text);
}

TEST(RegistryStore, CorruptStoresAreErrorsThatNameTheFileAndPlace)
{
    struct Case {
        const char* file;
        const char* place; // part of the error's location
    };
    const std::vector<Case> cases{
        {"truncated.json", "byte"},
        {"not-json.json", "byte 2"}, // "n" could still begin null
        {"empty.json", "byte"},
        {"bad-guid.json", "classes.{6E550A3C01944A07"},
        {"wrong-type.json", "miscStatus"},
        {"section-not-object.json", "progIds"},
        {"bad-version.json", "typeLibraries.{242FAAC2-FAD5-44FA-A43C-0644BCA7F85E}.1"},
        {"future-version.json", "version"},
        {"no-version.json", "top level"},
        {"out-of-range.json", "toolboxBitmap"},
        {"number-overflow.json", "top level"},
    };
    for (const Case& test : cases) {
        std::filesystem::path path = std::filesystem::path("malformed") / test.file;
        // A missing file loads as an empty store without an error, so a wrong working directory
        // would otherwise look like a fault in the parser.
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        Result<RegistryStore> store = RegistryStore::Load(path);
        ASSERT_FALSE(store) << test.file;
        EXPECT_NE(store.GetError().location.find(path.string()), std::string::npos) << store.GetError().Text();
        EXPECT_NE(store.GetError().location.find(test.place), std::string::npos) << store.GetError().Text();
    }
}

TEST(RegistryStore, RegistrationRefusesToReplaceACorruptStore)
{
    ScopedRegistry registry;
    const std::string corrupt = ReadFile("malformed/truncated.json");
    registry.Write(corrupt);
    // No store path is passed. Registration finds the file through the surroundings that
    // ScopedRegistry sets up, so that object must exist first.
    Result<void> registered = RegisterTypeLibrary(ComTestTypeLibrary(), "/x/libcomtest.so");
    ASSERT_FALSE(registered);
    EXPECT_NE(registered.GetError().Text().find(registry.path.string()), std::string::npos);
    EXPECT_FALSE(UnregisterClass(CLSID_ComTest));
    EXPECT_EQ(registry.Read(), corrupt);
}

TEST(RegistryStore, DefaultPathFollowsTheEnvironment)
{
    struct Saved {
        const char* name;
        // Keeps an unset variable apart from an empty one, so that each can be restored exactly.
        // The text is copied because the pointer from getenv may not survive a later setenv.
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"VELK_REGISTRY", "XDG_DATA_HOME", "HOME"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    auto path = [] {
        Result<std::filesystem::path> result = RegistryStore::DefaultPath();
        return result ? result->string() : "error: " + result.GetError().Text();
    };

    ::setenv("HOME", "/home/tester", 1);
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    ::setenv("VELK_REGISTRY", "/tmp/named.json", 1);
    // All three variables are set and VELK_REGISTRY wins. The steps below take away the strongest
    // source in turn: first this one, then XDG_DATA_HOME, then HOME.
    EXPECT_EQ(path(), "/tmp/named.json");
    ::setenv("VELK_REGISTRY", "", 1);
    // An empty value counts as unset, so the data directory decides and "velk/registry.json" is
    // appended to it.
    EXPECT_EQ(path(), "/data/xdg/velk/registry.json");
    ::setenv("XDG_DATA_HOME", "relative/dir", 1); // not absolute: ignored
    EXPECT_EQ(path(), "/home/tester/.local/share/velk/registry.json");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(path(), "/home/tester/.local/share/velk/registry.json");
    ::unsetenv("HOME");
    // Finding the text at position 0 means the result starts with it. With no variable left to use
    // there is no default path.
    EXPECT_EQ(path().rfind("error: ", 0), 0u);

    // The checks above are EXPECTs, which do not leave the test, so the environment is restored
    // even after a failure.
    for (const Saved& variable : saved) {
        if (variable.value)
            ::setenv(variable.name, variable.value->c_str(), 1);
        else
            ::unsetenv(variable.name);
    }
}

TEST(RegistryStore, UnwritableLocationIsAnError)
{
    ScopedRegistry registry;
    // A plain file standing where the store's directory should be.
    std::filesystem::path blocked = registry.directory / "file-not-directory";
    { std::ofstream(blocked) << "x"; }
    // Loading succeeds because nothing can be found at that path, which counts as an empty store.
    // The obstacle shows up when Save needs the directory.
    Result<RegistryStore> store = RegistryStore::Load(blocked / "registry.json");
    ASSERT_TRUE(store);
    store->PutClass(SampleClass());
    Result<void> saved = store->Save();
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.GetError().Text().find("file-not-directory"), std::string::npos);
}

} // namespace
