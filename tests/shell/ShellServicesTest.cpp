// The services under start-up: folders and files, XML documents, the instance lock, the desktop opener.
#include "platform/system/Folders.h"
#include "platform/system/InstanceLock.h"
#include "shell/GameRun.h"
#include "foundation/OpenUrl.h"
#include "foundation/XmlDocumentFile.h"
#include "log/HtmlLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// Gives the entry names of a folder in sorted order, so tests can compare listings whatever order
// readdir returns. Names starting with '.' are left out, which drops "." and ".." along with any
// hidden file. A folder that cannot be opened gives an empty list.
std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Sets an environment variable, or unsets it when the value is null, for the scope's lifetime. The
// destructor puts back the earlier value, or removes the variable if it had none.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : _name(name)
    {
        if (const char* old = getenv(name))
            _old = old;
        // Kept apart from _old because a variable that was set but empty must come back set, not
        // removed.
        _had = getenv(name) != nullptr;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvScope()
    {
        if (_had)
            setenv(_name.c_str(), _old.c_str(), 1);
        else
            unsetenv(_name.c_str());
    }

private:
    std::string _name;
    std::string _old;
    bool _had = false;
};

// An absolute XDG_DATA_HOME is taken as is. A relative or empty one falls back to HOME plus
// "/.local/share", and a trailing slash on HOME is not doubled ("/home/u/" gives
// "/home/u/.local/share"). A missing or relative HOME then gives an empty path.
TEST(ShellFolders, UserDataHomeFollowsTheXdgRules)
{
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/x/data", "/home/u", "/x/data"},
        {"relative/data", "/home/u", "/home/u/.local/share"},
        {"", "/home/u/", "/home/u/.local/share"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    // Both scopes end with each iteration, so every case starts from the variables the test began
    // with.
    for (const Case& c : cases) {
        EnvScope xdg("XDG_DATA_HOME", c.xdg);
        EnvScope home("HOME", c.home);
        EXPECT_EQ(System::UserDataHome(), c.expected);
    }
}

TEST(ShellFolders, FoldersAreMadeOwnerOnlyWithTheirParents)
{
    GameRun run;
    const std::string deep = run.Root() + "/a/b c/d";
    // The mode is checked on "b c", a middle folder, so this shows that created parents get 0700
    // too, not just the last folder.
    ASSERT_TRUE(System::MakeFolders(deep, 0700));
    EXPECT_TRUE(System::MakeFolders(deep, 0700)); // existing is fine
    struct stat info{};
    ASSERT_EQ(stat((run.Root() + "/a/b c").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    WriteFile(run.Root() + "/file", "x");
    // A path under a regular file cannot be made, and MakeFolders reports it.
    EXPECT_FALSE(System::MakeFolders(run.Root() + "/file/below", 0700));
}

TEST(ShellFolders, ReplacingAFileLeavesNoTemporaryBehind)
{
    GameRun run;
    const std::string path = run.Root() + "/run/target.xml";
    WriteFile(path, "old");
    ASSERT_TRUE(System::ReplaceFileContents(path, "new"));
    EXPECT_EQ(ReadFile(path), "new");
    // Only the target is left in the folder, so whatever the replacement wrote on the way is gone
    // once it succeeds.
    EXPECT_EQ(Listing(run.Root() + "/run"), std::vector<std::string>{"target.xml"});
    // A folder that does not exist: nothing is written and the failure is reported.
    EXPECT_FALSE(System::ReplaceFileContents(run.Root() + "/missing/target.xml", "new"));
}

// A missing file fails with TIXML_ERROR_OPENING_FILE set. An empty file fails with no error flag.
// A malformed file fails with the error flag set.
TEST(ShellXmlFiles, LoadTellsMissingEmptyAndBrokenFilesApart)
{
    GameRun run;
    const std::string path = run.Root() + "/doc.xml";
    TiXmlDocument document;
    EXPECT_FALSE(LoadXmlDocument(document, path));
    EXPECT_EQ(document.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE);

    WriteFile(path, "");
    EXPECT_FALSE(LoadXmlDocument(document, path));
    EXPECT_FALSE(document.Error());

    WriteFile(path, "<a><b></a>");
    EXPECT_FALSE(LoadXmlDocument(document, path));
    EXPECT_TRUE(document.Error());

    // Entities in attributes are decoded, and a CRLF line end is accepted.
    WriteFile(path, "<a x=\"&lt;1&gt;\">\r\n<b/></a>");
    ASSERT_TRUE(LoadXmlDocument(document, path));
    EXPECT_STREQ(document.RootElement()->Attribute("x"), "<1>");
}

// The saved form uses four-space indentation and CRLF line ends, and keeps "&" escaped as "&amp;".
// The folder and the attribute hold non-ASCII text, and both survive the round trip.
TEST(ShellXmlFiles, SaveWritesCrLfLinesThatLoadBack)
{
    GameRun run;
    const std::string path = run.Root() + "/Ünïcode folder";
    ASSERT_TRUE(System::MakeFolders(path));
    TiXmlDocument document;
    document.Parse("<GameInfo version=\"2\"><Profiles><Player name=\"Анна &amp; Bo\"/></Profiles></GameInfo>");
    ASSERT_TRUE(SaveXmlDocument(document, path + "/GameInfo.xml"));
    EXPECT_EQ(ReadFile(path + "/GameInfo.xml"), "<GameInfo version=\"2\">\r\n"
                                                "    <Profiles>\r\n"
                                                "        <Player name=\"Анна &amp; Bo\" />\r\n"
                                                "    </Profiles>\r\n"
                                                "</GameInfo>\r\n");
    TiXmlDocument loaded;
    ASSERT_TRUE(LoadXmlDocument(loaded, path + "/GameInfo.xml"));
    EXPECT_STREQ(loaded.RootElement()->FirstChildElement()->FirstChildElement()->Attribute("name"), "Анна & Bo");
}

// The second lock lives in its own block and is gone before the first checks, so its failed start
// shows up as a single raise request on the first lock.
TEST(ShellInstanceLock, OnlyTheFirstHoldsTheLockAndHearsLaterStarts)
{
    GameRun run;
    const std::string folder = run.Root() + "/run";
    using State = System::InstanceLock::State;
    auto first = std::make_unique<System::InstanceLock>();
    EXPECT_EQ(first->Acquire(folder, "game"), State::First);
    EXPECT_FALSE(first->TakeRaiseRequest());
    {
        System::InstanceLock second;
        EXPECT_EQ(second.Acquire(folder, "game"), State::Another);
        EXPECT_FALSE(second.TakeRaiseRequest());
    }
    EXPECT_TRUE(first->TakeRaiseRequest());
    EXPECT_FALSE(first->TakeRaiseRequest()); // once per request

    // Once the first holder is released, a new lock is First again. A folder that does not exist
    // gives NoLock, so Acquire does not create it.
    first.reset();
    System::InstanceLock third;
    EXPECT_EQ(third.Acquire(folder, "game"), State::First);
    System::InstanceLock nowhere;
    EXPECT_EQ(nowhere.Acquire(run.Root() + "/no/such/folder", "game"), State::NoLock);
}

TEST(ShellOpenUrl, OnlyWebAddressesAndExistingFilesReachTheOpener)
{
    GameRun run;
    const std::string bin = run.Root() + "/bin";
    const std::string opened = run.Root() + "/opened";
    ASSERT_TRUE(System::MakeFolders(bin));
    WriteFile(bin + "/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\" >> '" + opened + "'; done\n", true);
    EnvScope path("PATH", (bin + ":/usr/bin:/bin").c_str());
    WriteFile(run.Root() + "/-rf", "x");
    // Only the URL in the [InternetShortcut] section is used, and the upper-case extension is
    // still read as a shortcut.
    WriteFile(run.Root() + "/shortcut.URL", "[Other]\nURL=https://wrong.example\n[InternetShortcut]\nURL=https://example.com/a b\n");
    WriteFile(run.Root() + "/local.url", "[InternetShortcut]\nURL=file:///etc/passwd\n");
    const std::string startedIn = std::filesystem::current_path().string();
    // Relative names below resolve inside the run folder. The folder the test started in is
    // restored afterwards.
    ASSERT_EQ(chdir(run.Root().c_str()), 0);

    // The semicolon and spaces must arrive unchanged as part of one argument.
    EXPECT_TRUE(OpenLink("https://example.com/x;rm -rf ~"));
    EXPECT_TRUE(OpenLink("HTTP://example.com"));
    EXPECT_FALSE(OpenLink("ftp://example.com"));
    EXPECT_FALSE(OpenLink("javascript:alert(1)"));
    EXPECT_FALSE(OpenLink("no such file"));
    // A name that looks like an option reaches the opener as an absolute path.
    EXPECT_TRUE(OpenLink("-rf")); // an existing file, passed by its absolute path
    OpenUrl("shortcut.URL");
    OpenUrl("local.url");
    OpenUrl("missing.url");
    ASSERT_EQ(chdir(startedIn.c_str()), 0);

    ASSERT_TRUE(WaitForText(opened, "[https://example.com/a b]"));
    ASSERT_TRUE(WaitForText(opened, "[" + run.Root() + "/-rf]"));
    ASSERT_TRUE(WaitForText(opened, "[HTTP://example.com]"));
    // Each link is its own process: they may finish in any order.
    ASSERT_TRUE(WaitForText(opened, "[https://example.com/x;rm -rf ~]"));
    const std::string all = ReadFile(opened);
    EXPECT_EQ(all.find("passwd"), std::string::npos);
    EXPECT_EQ(all.find("wrong"), std::string::npos);
    // Exactly four lines: the shortcut's URL, "-rf", the upper-case HTTP link and the semicolon
    // link. The file: shortcut, the missing shortcut and the rejected schemes add nothing.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 4);
}

TEST(ShellOpenUrl, ProgramsAreNeverHandedToTheOpener)
{
    GameRun run;
    const std::string bin = run.Root() + "/bin";
    const std::string opened = run.Root() + "/opened";
    ASSERT_TRUE(System::MakeFolders(bin));
    WriteFile(bin + "/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\" >> '" + opened + "'; done\n", true);
    EnvScope path("PATH", (bin + ":/usr/bin:/bin").c_str());
    const std::string log = run.Root() + "/log.htm";
    g_Log.Open(log, true);
    // Program extensions are refused whatever the file's mode. Any file with the executable bit is
    // refused, even a ".txt". Only readme.txt gets through.
    const struct {
        const char* name;
        bool executable;
        bool opened;
    } cases[] = {
        {"Pellorn.exe", false, false}, {"SETUP.BAT", false, false}, {"x.com", false, false},
        {"desk.lnk", false, false},    {"run.sh", false, false},    {"tool", true, false},
        {"notes.txt", true, false},    {"readme.txt", false, true},
    };
    for (const auto& c : cases)
        WriteFile(run.Root() + "/" + c.name, "x", c.executable);
    // The link's name looks harmless, but it points at a program and must be refused like the
    // program.
    ASSERT_EQ(symlink((run.Root() + "/Pellorn.exe").c_str(), (run.Root() + "/harmless.txt").c_str()), 0);
    const std::string startedIn = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(run.Root().c_str()), 0);
    // Each name goes through both OpenUrl and OpenLink, so readme.txt is opened twice and gives
    // the two lines counted below.
    for (const auto& c : cases) {
        OpenUrl(c.name);
        EXPECT_EQ(OpenLink(c.name), c.opened) << c.name;
    }
    OpenUrl("harmless.txt");
    EXPECT_FALSE(OpenLink("harmless.txt")) << "a link to a program is the program";
    ASSERT_EQ(chdir(startedIn.c_str()), 0);

    ASSERT_TRUE(WaitForText(opened, "[" + run.Root() + "/readme.txt]"));
    // Waits a little after the expected line so that any stray opener process has time to write
    // before the lines are counted.
    usleep(200 * 1000);
    const std::string all = ReadFile(opened);
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2) << all;
    const std::string logged = ReadFile(log);
    g_Log.Open("", false);
    for (const auto& c : cases) {
        const std::string line = std::string(c.name) + " ShellExecuteEx failed!";
        // A refused name leaves a "<name> ShellExecuteEx failed!" line in the log. The name that
        // was opened leaves none.
        EXPECT_EQ(logged.find(line) == std::string::npos, c.opened) << c.name;
    }
    EXPECT_NE(logged.find("harmless.txt ShellExecuteEx failed!"), std::string::npos);
}

} // namespace
