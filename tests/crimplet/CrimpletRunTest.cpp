#include "crimplet/CrimpletFixtures.h"

#include "tools/crimplet/PngReader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Crimplet;
using namespace CrimpletTest;
namespace fs = std::filesystem;

namespace {

struct RunResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadText(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Runs `program` with no arguments from the folder `workingFolder`; addressSpace > 0 caps the
// child's memory.
RunResult RunProgram(const std::string& program, const std::string& workingFolder,
              const std::string& outputFolder, rlim_t addressSpace = 0)
{
    const std::string outPath = outputFolder + "/stdout.txt";
    const std::string errPath = outputFolder + "/stderr.txt";
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            chdir(workingFolder.c_str()) != 0)
            _exit(127);
        if (addressSpace > 0) {
            const rlimit limit{addressSpace, addressSpace};
            setrlimit(RLIMIT_AS, &limit);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    RunResult result;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = ReadText(outPath);
    result.err = ReadText(errPath);
    return result;
}

// The tool rewrites everything below its own folder, so it runs from a copy in a tree of its
// own, started from a different working folder.
class CrimpletRunTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(_tree);
        fs::create_directories(_outside);
        fs::copy_file(CRIMPLET_BINARY, _tree / "Crimplet");
    }

    std::string At(const std::string& relative) const { return (_tree / relative).string(); }

    void Put(const std::string& relative, const PngFixture& fixture) const
    {
        fs::create_directories((_tree / relative).parent_path());
        WriteFixture(At(relative), fixture);
    }

    RunResult RunTool(rlim_t addressSpace = 0) const
    {
        return RunProgram(At("Crimplet"), _outside.string(), _root.Path(), addressSpace);
    }

    TempFolder _root;
    fs::path _tree = fs::path(_root.Path()) / "tree";
    fs::path _outside = fs::path(_root.Path()) / "outside";
};

void ExpectRewritten(const std::string& path, const std::vector<Rgba>& expected)
{
    DecodedPng png;
    ASSERT_TRUE(ReadPng(path, png)) << path;
    EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_RGB_ALPHA) << path;
    EXPECT_EQ(png.bitDepth, 8) << path;
    EXPECT_FALSE(png.interlaced) << path;
    EXPECT_FALSE(png.hasGamma) << path;
    EXPECT_EQ(FromRgbaBytes(png.rgba), expected) << path;
}

TEST_F(CrimpletRunTest, RewritesEveryPngBelowItsFolderInNameOrder)
{
    PngFixture first = RgbaFixture(3, 3, kThreeByThree);
    first.interlaced = true;
    first.gamma = 0.45455;
    Put("a.png", first);

    PngFixture palette;
    palette.width = 3;
    palette.height = 1;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.samples = {0, 1, 2};
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    palette.paletteAlpha = {0, 128};
    Put("sub/b.PNG", palette);

    PngFixture deep;
    deep.width = 1;
    deep.height = 1;
    deep.colorType = PNG_COLOR_TYPE_RGB;
    deep.bitDepth = 16;
    deep.samples = {0x12, 0x80, 0xAB, 0xFF, 0x00, 0x7F};
    Put("x.png/f.png", deep);

    // Listed but left alone: a mixed-case ending, a text file and a cut-off picture; the run
    // goes on after each.
    Put("c.Png", first);
    WriteBytes(At("broken.png"), "just text\n");
    const std::vector<std::uint8_t> whole = ReadBytes(At("a.png"));
    WriteBytes(At("cut.png"), std::string(whole.begin(), whole.begin() + whole.size() / 2));
    WriteBytes(At("t.txt"), "notes\n");
    // Never listed: version-control folders in any case and whatever links lead to.
    for (const char* hidden : {".svn/d.png", ".SVN/e.png", ".Svn/g.png"})
        Put(hidden, first);
    WriteFixture((_outside / "o.png").string(), RgbaFixture(3, 3, kThreeByThree));
    fs::create_directory_symlink(_outside, _tree / "link");
    fs::create_directory_symlink(".", _tree / "loop");
    fs::create_symlink(_outside / "o.png", _tree / "l.png");
    // Opening a fifo would wait for a writer for ever.
    ASSERT_EQ(mkfifo(At("pipe.png").c_str(), 0644), 0);

    std::map<std::string, std::vector<std::uint8_t>> untouched;
    for (const char* name :
         {"c.Png", "broken.png", "cut.png", ".svn/d.png", ".SVN/e.png", ".Svn/g.png"})
        untouched[At(name)] = ReadBytes(At(name));
    untouched[(_outside / "o.png").string()] = ReadBytes((_outside / "o.png").string());

    const RunResult result = RunTool();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "File 1/6: a.png\n"
              "File 2/6: broken.png\n"
              "File 3/6: c.Png\n"
              "File 4/6: cut.png\n"
              "File 5/6: sub/b.PNG\n"
              "File 6/6: x.png/f.png\n");

    ExpectRewritten(At("a.png"), kThreeByThreeFilled);
    ExpectRewritten(At("sub/b.PNG"), {{0, 255, 0, 0}, {0, 255, 0, 128}, {0, 0, 255, 255}});
    ExpectRewritten(At("x.png/f.png"), {{18, 171, 0, 255}});
    for (const auto& [path, bytes] : untouched)
        EXPECT_EQ(ReadBytes(path), bytes) << path;
    EXPECT_TRUE(fs::is_symlink(_tree / "l.png"));
    // No temporary file is left behind, also where a file could not be loaded.
    for (const auto& entry : fs::recursive_directory_iterator(_tree))
        EXPECT_NE(entry.path().filename().string().rfind(".crimplet-", 0), 0u) << entry.path();
}

TEST_F(CrimpletRunTest, TreeWithoutPngPrintsNothing)
{
    WriteBytes(At("readme.txt"), "nothing to do\n");
    const RunResult result = RunTool();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
}

TEST_F(CrimpletRunTest, NoMemoryForTheBuffersStopsBeforeAnyFile)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory needs more address space than the limit leaves";
#endif
    Put("a.png", RgbaFixture(3, 3, kThreeByThree));
    const std::vector<std::uint8_t> before = ReadBytes(At("a.png"));
    // Room for the program, not for two 64 MiB buffers.
    const RunResult result = RunTool(96u << 20);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("cannot allocate"), std::string::npos) << result.err;
    EXPECT_EQ(ReadBytes(At("a.png")), before);
}

} // namespace
