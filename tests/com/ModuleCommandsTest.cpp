// `velk register`, `velk unregister` and `velk typelib` on the test module.

#include "host/CommandLine.h"
#include "host/ModuleCommands.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/com/RegistryStore.h"
#include "tests/com/RegistryTestSupport.h"
#include "tests/com/TestComponent.h"

namespace {

using namespace velk::com;
using namespace velk::com::test;
using velk::Result;

// Runs the velk command line inside the test process and checks exit status, standard output and
// error output separately. RunVelk hands the arguments to RunCommandLine with string streams in
// place of the console and returns what was gathered as an Outcome. The registration tests also
// read the registry file back, so they need a ScopedRegistry in place before the first command
// runs.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome RunVelk(std::vector<std::string_view> arguments)
{
    std::ostringstream out, err;
    int status = velk::host::RunCommandLine(arguments, out, err);
    return {status, out.str(), err.str()};
}

TEST(ModuleCommands, RegisterAndUnregisterPrintTheResultCode)
{
    ScopedRegistry registry;
    // By name: the module lies beside the running program.
    Outcome registered = RunVelk({"register", "comtestmodule"});
    EXPECT_EQ(registered.status, 0) << registered.err;
    EXPECT_EQ(registered.out, "DllRegisterServer: 0x00000000 (S_OK)\n");
    // Loaded from the file after the command, so this checks what was really written and not a
    // copy in memory.
    Result<RegistryStore> store = RegistryStore::Load(registry.path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->FindProgId(ComTestProgId), CLSID_ComTest);

    // By path.
    Outcome unregistered = RunVelk({"unregister", VELK_COM_TEST_MODULE});
    EXPECT_EQ(unregistered.status, 0) << unregistered.err;
    EXPECT_EQ(unregistered.out, "DllUnregisterServer: 0x00000000 (S_OK)\n");
    store = RegistryStore::Load(registry.path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Classes().empty());

    // A failing registration prints its code and exits 1.
    registry.Write("not json");
    // The store cannot be parsed, so the module's registration fails. The command still prints the
    // returned code on standard output, and the last check shows that the unreadable file was not
    // replaced.
    Outcome failed = RunVelk({"register", "comtestmodule"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "DllRegisterServer: 0x80040200 (SELFREG_E_TYPELIB)\n");
    EXPECT_EQ(registry.Read(), "not json");
}

TEST(ModuleCommands, TypelibPrintsTheLibrary)
{
    Outcome printed = RunVelk({"typelib", "libcomtestmodule.so"});
    EXPECT_EQ(printed.status, 0) << printed.err;
    // The module's library, fetched through the command, must print exactly like the one the test
    // obtains by a direct call.
    EXPECT_EQ(printed.out, PrintIdl(ComTestTypeLibrary()));
    // Guards against both texts being equal but empty.
    EXPECT_NE(printed.out.find("library ComTestLib"), std::string::npos);
}

TEST(ModuleCommands, BadModulesAndArgumentsAreReported)
{
    struct Case {
        std::vector<std::string_view> arguments;
        int status;
        const char* message;
    };
    // Status 2 stands for a wrong number of arguments, status 1 for a well-formed command whose
    // module cannot be used.
    const std::vector<Case> cases{
        {{"register"}, 2, "usage: velk register MODULE"},
        {{"typelib", "a", "b"}, 2, "usage: velk typelib MODULE"},
        {{"register", "nosuchmodule"}, 1, "no module 'nosuchmodule'"},
        {{"unregister", "/nonexistent/libx.so"}, 1, "no module '/nonexistent/libx.so'"},
        // A file that is not a shared library.
        {{"typelib", "malformed/not-json.json"}, 1, "cannot load the module"},
    };
    for (const Case& test : cases) {
        Outcome outcome = RunVelk(test.arguments);
        EXPECT_EQ(outcome.status, test.status) << testing::PrintToString(test.arguments);
        EXPECT_NE(outcome.err.find(test.message), std::string::npos) << outcome.err;
        // Errors belong on the error stream alone, so that output piped elsewhere stays free of
        // them.
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(ModuleCommands, ModulesWithoutTheExportsAreRefused)
{
    // The component core itself is a shared library without module exports.
    std::filesystem::path core = std::filesystem::path(VELK_COM_TEST_MODULE).parent_path() / "libplatform_com.so";
    // A missing library would also end with status 1, but for another reason, so its presence is
    // settled first.
    ASSERT_TRUE(std::filesystem::exists(core));
    Outcome registered = RunVelk({"register", core.string()});
    EXPECT_EQ(registered.status, 1);
    EXPECT_NE(registered.err.find("does not export DllRegisterServer"), std::string::npos) << registered.err;
    // The same library loads without trouble, and each command names what it misses: the
    // registration export here above, the type library here.
    Outcome printed = RunVelk({"typelib", core.string()});
    EXPECT_EQ(printed.status, 1);
    EXPECT_NE(printed.err.find("no type library"), std::string::npos) << printed.err;
}

} // namespace
