/*
 * Checks which links OpenWithShell passes on and what ShellOpenTarget makes of them: http and
 * https addresses with a host, and existing files that are not folders, not programs by extension
 * and not executable, the files turned into canonical absolute paths. A recording opener replaces
 * the real one, so nothing is launched and the recorded calls show that refused links never reach
 * it.
 */
#include "support/TempFolder.h"

#include "foundation/OpenWithShell.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

namespace {

// Changes the working folder for its lifetime and restores it on destruction, so relative links
// resolve inside the temporary folder.
struct ChangeDir {
    explicit ChangeDir(const std::string& path) : _back(std::filesystem::current_path()) { std::filesystem::current_path(path); }
    ~ChangeDir() { std::filesystem::current_path(_back); }
    std::filesystem::path _back;
};

TEST(OpenWithShell, OnlyWebAddressesAndExistingNonProgramFilesReachTheOpener)
{
    TempFolder folder;
    const std::string page = folder.Write("docs/Read Me.html", "<p>hi</p>");
    folder.Write("setup.exe", "MZ");
    folder.Write("run.SH", "echo");
    folder.Write("x.bat", "x");
    folder.Write("y.lnk", "x");
    folder.Write("z.com", "x");
    const std::string tool = folder.Write("tool", "#!/bin/sh\n");
    ::chmod(tool.c_str(), 0755);
    std::filesystem::create_directories(folder / "adir");
    ChangeDir here(folder.Path());
    // The expected paths use the canonical form of the folder, because the targets come back
    // canonical.
    const std::string root = std::filesystem::canonical(folder.Path()).string();

    const struct {
        const char* link;
        std::string target;  // empty: refused
    } cases[] = {
        {"https://example.com/games?id=1&x=2", "https://example.com/games?id=1&x=2"},
        {"HTTP://example.com", "HTTP://example.com"},
        {"https://", ""},
        {"https:///etc/passwd", ""},
        {"https://example.com/a b", "https://example.com/a b"},
        {"https://example.com/\nx", ""},
        {"ftp://example.com/file", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"", ""},
        {"docs/Read Me.html", root + "/docs/Read Me.html"},
        {"docs\\Read Me.html", root + "/docs/Read Me.html"},
        {"DOCS/read me.HTML", root + "/docs/Read Me.html"},
        {"docs/missing.html", ""},
        {"adir", ""},
        {"setup.exe", ""},
        {"run.SH", ""},
        {"x.bat", ""},
        {"y.lnk", ""},
        {"z.com", ""},
        {"tool", ""},  // executable bit
        {"/bin/sh", ""},
    };
    std::vector<std::string> opened;
    SetShellOpener([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(ShellOpenTarget(c.link), c.target) << c.link;
        EXPECT_EQ(OpenWithShell(c.link), !c.target.empty()) << c.link;
        if (!c.target.empty())
            expected.push_back(c.target);
    }
    // Resetting the opener keeps the recording lambda, which refers to the local opened, from
    // outliving this test.
    SetShellOpener(nullptr);
    EXPECT_EQ(opened, expected);
    (void)page;
}

} // namespace
