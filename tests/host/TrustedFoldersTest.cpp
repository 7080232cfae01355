// Trusted folders, the trust command, and the form folder a script may reach.

#include "host/FormFolder.h"
#include "host/TrustedFolders.h"
#include "tests/host/RunVelk.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using velk::host::FormFolder;
using velk::host::TrustedFolders;
using velk::Result;
using velk::host::test::Outcome;
using velk::host::test::RunVelk;

// A fresh folder of the test's own, gone afterwards.
class Scratch {
public:
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "velk-trust-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs a buffer it may change. The
        // canonical form matters because the tests compare with paths whose links have been
        // resolved; a temporary folder reached through a link would make them differ.
        root = fs::canonical(::mkdtemp(pattern.data()));
    }
    ~Scratch() { fs::remove_all(root); }
    fs::path root;
};

void WriteFile(const fs::path& path, const std::string& text)
{
    // The unnamed stream is destroyed at the end of the statement, so the text is in the file
    // before the code under test opens it.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(TrustedFolders, AFolderTrustsItsFormsAndThoseBelowButNoNeighbour)
{
    Scratch scratch;
    fs::create_directories(scratch.root / "forms" / "sub");
    // This name begins with the trusted folder's name, so a plain comparison of leading characters
    // would wrongly take it for a folder below.
    fs::create_directories(scratch.root / "formsmore");
    fs::create_directory_symlink(scratch.root / "forms", scratch.root / "alias");
    // Neither the config folder nor the file exists yet: that counts as an empty list, and Save
    // has to create both.
    Result<TrustedFolders> list = TrustedFolders::Load(scratch.root / "config" / "trusted-folders");
    ASSERT_TRUE(list) << list.GetError().Text();
    EXPECT_TRUE(list->Folders().empty());
    // Added through a link, the folder is kept as it really is.
    EXPECT_TRUE(list->Add(scratch.root / "alias"));
    // The link already added this folder under its real path, so adding it again changes nothing
    // and gives false.
    EXPECT_FALSE(list->Add(scratch.root / "forms"));
    ASSERT_TRUE(list->Save());

    // Loading afresh makes the checks below depend on what Save wrote, not on the list in memory.
    Result<TrustedFolders> again = TrustedFolders::Load(scratch.root / "config" / "trusted-folders");
    ASSERT_TRUE(again) << again.GetError().Text();
    ASSERT_EQ(again->Folders(), std::vector<fs::path>{scratch.root / "forms"});
    // None of these forms exists on disk, so trust is decided without the file. The last one is
    // reached through the link and has to be resolved first.
    for (const char* form : {"forms/a.json", "forms/sub/b.json", "alias/sub/b.json"})
        EXPECT_TRUE(again->Trusts(scratch.root / form)) << form;
    for (const char* form : {"formsmore/c.json", "d.json"})
        EXPECT_FALSE(again->Trusts(scratch.root / form)) << form;
    EXPECT_TRUE(again->Remove(scratch.root / "forms"));
    EXPECT_FALSE(again->Remove(scratch.root / "forms"));
    EXPECT_FALSE(again->Trusts(scratch.root / "forms/a.json"));
}

TEST(TrustedFolders, ARelativeLineIsAnErrorNamingTheLine)
{
    Scratch scratch;
    WriteFile(scratch.root / "trusted-folders", "# comment\n/abs\n\nforms\n");
    Result<TrustedFolders> list = TrustedFolders::Load(scratch.root / "trusted-folders");
    ASSERT_FALSE(list);
    EXPECT_NE(list.GetError().Text().find("line 4: 'forms' is not an absolute folder"), std::string::npos) << list.GetError().Text();
}

TEST(TrustCommand, AddsListsAndRemovesFoldersInTheUsersConfig)
{
    Scratch scratch;
    fs::create_directory(scratch.root / "forms");
    std::string folder = (scratch.root / "forms").string();
    std::string file = (scratch.root / "file").string();
    WriteFile(file, "");
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards the pointer only
    // tells whether the variable was set.
    std::string previous = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", (scratch.root / "config").c_str(), 1);

    EXPECT_EQ(RunVelk({"trust", "add", folder}).out, "trusted " + folder + "\n");
    EXPECT_EQ(RunVelk({"trust", "add", folder}).out, folder + " is trusted already\n");
    EXPECT_EQ(RunVelk({"trust", "list"}).out, folder + "\n");
    EXPECT_TRUE(fs::exists(scratch.root / "config" / "velk" / "trusted-folders"));
    // A well-formed command that cannot be carried out ends with status 1; the misuses further
    // down, with missing, extra or unknown words, end with 2.
    Outcome notFolder = RunVelk({"trust", "add", file});
    EXPECT_EQ(notFolder.status, 1);
    EXPECT_NE(notFolder.err.find("is not a folder"), std::string::npos);
    EXPECT_EQ(RunVelk({"trust", "remove", folder}).status, 0);
    Outcome notListed = RunVelk({"trust", "remove", folder});
    EXPECT_EQ(notListed.status, 1);
    EXPECT_NE(notListed.err.find("is not in the list of trusted folders"), std::string::npos);
    EXPECT_EQ(RunVelk({"trust", "list"}).out, "");
    for (const auto& misuse : std::vector<std::vector<std::string_view>>{{"trust"}, {"trust", "add"}, {"trust", "list", "x"}, {"trust", "grant", folder}})
        EXPECT_EQ(RunVelk(misuse).status, 2) << testing::PrintToString(misuse);

    // The environment belongs to the whole process, so later tests would see the change. The
    // checks above are all EXPECT, which lets a failing one still reach this point.
    if (saved)
        ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(FormFolder, ResolvesPathsInsideTheFolderOnly)
{
    Scratch scratch;
    fs::create_directories(scratch.root / "form" / "sub");
    fs::create_directory(scratch.root / "elsewhere");
    fs::create_symlink(scratch.root / "form" / "sub", scratch.root / "form" / "inside");
    fs::create_directory_symlink(scratch.root / "elsewhere", scratch.root / "form" / "out");
    FormFolder folder(scratch.root / "form");
    struct Case {
        const char* path;
        const char* resolved; // below the form's folder, or null when refused
        const char* reason;
    };
    // Any '..' is refused for its text alone, even in 'sub/../notes.txt', which would end up
    // inside the folder. No notes.txt exists, so a path to a file yet to be written resolves too.
    const Case cases[] = {
        {"notes.txt", "notes.txt", nullptr},
        {"./sub/notes.txt", "sub/notes.txt", nullptr},
        {"inside/notes.txt", "sub/notes.txt", nullptr}, // a link that stays inside is followed
        {"", nullptr, "the path is empty"},
        {"../form/notes.txt", nullptr, "'..' is refused"},
        {"sub/../notes.txt", nullptr, "'..' is refused"},
        {"/etc/passwd", nullptr, "an absolute path is refused"},
        {"out/notes.txt", nullptr, "leads out of the form's folder through a symbolic link"},
    };
    for (const Case& item : cases) {
        Result<fs::path> resolved = folder.Resolve(item.path);
        if (item.resolved) {
            ASSERT_TRUE(resolved) << item.path << ": " << resolved.GetError().Text();
            EXPECT_EQ(*resolved, scratch.root / "form" / item.resolved) << item.path;
        } else {
            ASSERT_FALSE(resolved) << item.path;
            EXPECT_NE(resolved.GetError().Text().find(item.reason), std::string::npos) << item.path << ": " << resolved.GetError().Text();
        }
    }
    // The explicit length keeps the null byte in the path; system calls would stop there and see
    // just "a".
    EXPECT_FALSE(folder.Resolve(std::string_view("a\0b", 3)));
}

TEST(FormFolder, ReadsNoMoreThanItIsAllowed)
{
    Scratch scratch;
    WriteFile(scratch.root / "big.txt", std::string(100, 'x'));
    FormFolder folder(scratch.root);
    // The limit is inclusive: 100 bytes pass with 100, and with 99 the read is refused instead of
    // giving a shortened text.
    EXPECT_TRUE(folder.Read("big.txt", 100));
    Result<std::string> refused = folder.Read("big.txt", 99);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.GetError().Text().find("larger (100 bytes)"), std::string::npos) << refused.GetError().Text();
}

TEST(FormFolder, AReplacementThatFailsLeavesTheOldTextWhole)
{
    Scratch scratch;
    FormFolder folder(scratch.root);
    ASSERT_TRUE(folder.Write("notes.txt", "old text", FormFolder::WriteMode::Replace));
    // A file size limit makes the write fail halfway, as a full disk would.
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error instead.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
    // again. At 4096 the 10000 bytes cannot all go down.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    Result<void> failed = folder.Write("notes.txt", std::string(10000, 'x'), FormFolder::WriteMode::Replace);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    // Checked only after the limit and the signal handler are restored, so a failure here cannot
    // leave them changed for later tests.
    EXPECT_FALSE(failed);
    Result<std::string> kept = folder.Read("notes.txt", 100);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, "old text");
    // The one entry expected is notes.txt itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.root), fs::directory_iterator()), 1) << "a work file was left";
    ASSERT_TRUE(folder.Write("notes.txt", "new", FormFolder::WriteMode::Replace));
    ASSERT_TRUE(folder.Write("notes.txt", " and more", FormFolder::WriteMode::Append));
    EXPECT_EQ(*folder.Read("notes.txt", 100), "new and more");
}

} // namespace
