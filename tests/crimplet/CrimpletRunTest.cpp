/*
 * Runs the built tool as a separate process on a scratch tree of PNG files and checks what it
 * prints, its exit status and the files it leaves behind. Each test copies the binary into its own
 * tree and fills the tree with files. RunTool then forks, redirects the child's stdout and stderr
 * into files in the temp root, optionally caps its memory or drops it to kNobody, and execs the
 * copy from another working folder. ExpectRewritten decodes a result with ReadPng and compares it
 * with the fixtures' expected pixels; the cases cover listing order, skipped files with their
 * reasons, libpng warnings, an empty tree and memory limits.
 */
#include "crimplet/CrimpletFixtures.h"

#include "tools/crimplet/PngReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <grp.h>
#include <map>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Crimplet;
using namespace CrimpletTest;
namespace fs = std::filesystem;

namespace {

// exitCode stays -1 when the child did not exit normally (for example, killed by a signal) or
// could not be waited for; out and err hold the whole redirected streams.
struct RunResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Turns the file's bytes into a string unchanged, so the child's output and file contents can be
// compared byte for byte.
std::string ReadText(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A user that owns nothing here, for runs where access rights must hold (they do not stop root).
constexpr uid_t kNobody = 65534;
// Exit status the child uses when it cannot become kNobody, so a test can skip instead of failing;
// it differs from 127, which marks failed redirection, folder change or exec.
constexpr int kCannotBecomeNobody = 126;

// The default {0, false} runs the child with no cap and as the current user.
struct RunOptions
{
    // > 0 caps the child's memory.
    rlim_t addressSpace = 0;
    // Run as kNobody when started as root.
    bool unprivileged = false;
};

// Runs `program` with no arguments from the folder `workingFolder`.
RunResult RunProgram(const std::string& program, const std::string& workingFolder,
                     const std::string& outputFolder, const RunOptions& options = {})
{
    // Both files lie in the temp root, outside the tree, so the tool never walks them; each run
    // truncates them.
    const std::string outPath = outputFolder + "/stdout.txt";
    const std::string errPath = outputFolder + "/stderr.txt";
    // A fork failure (-1) skips the child branch and leaves exitCode at -1.
    const pid_t child = fork();
    // The child leaves with _exit, not exit, so it does not flush the stdio buffers it copied from
    // the test process or run that process's exit handlers.
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Any failure to redirect or change folder ends the child with 127, which the test then
        // sees as a wrong exit code.
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            chdir(workingFolder.c_str()) != 0)
            _exit(127);
        // Soft and hard limits are set alike before exec, so the cap binds the tool from its first
        // allocation; a failed setrlimit is ignored.
        if (options.addressSpace > 0) {
            const rlimit limit{options.addressSpace, options.addressSpace};
            setrlimit(RLIMIT_AS, &limit);
        }
        // Groups are dropped before setuid because once the user is kNobody the process may no
        // longer change them. Only a root parent switches; any other run keeps its user, whom
        // access rights already bind.
        if (options.unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(kCannotBecomeNobody);
        // The program gets only its own path as argv[0] and no further arguments.
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    RunResult result;
    int status = 0;
    // Only a normal exit sets exitCode, but both outputs are read either way, so a crashed run
    // still shows what it printed.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = ReadText(outPath);
    result.err = ReadText(errPath);
    return result;
}

// getline splits on newlines, so a trailing newline adds no empty last line and empty text gives
// no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The names of the temporary files left anywhere below `folder`.
std::vector<std::string> LeftoverTemporaries(const fs::path& folder)
{
    std::vector<std::string> names;
    // rfind from position 0 matches only names that begin with the tool's temporary prefix; the
    // recursive iterator does not follow directory links by default, so links out of the tree are
    // not searched.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().rfind(".crimplet-", 0) == 0)
            names.push_back(entry.path().string());
    return names;
}

// The tool rewrites everything below its own folder, so it runs from a copy in a tree of its
// own, started from a different working folder.
class CrimpletRunTest : public testing::Test
{
protected:
    // The copy of the binary sits at the tree's root, so every file a test puts there lies below
    // the tool.
    void SetUp() override
    {
        fs::create_directories(_tree);
        fs::create_directories(_outside);
        fs::copy_file(CRIMPLET_BINARY, _tree / "Crimplet");
    }

    // Absolute path for a name given relative to the tree; the tool itself prints the relative
    // form.
    std::string At(const std::string& relative) const { return (_tree / relative).string(); }

    // Missing parent folders are created first, so nested names such as sub/b.PNG work.
    void Put(const std::string& relative, const PngFixture& fixture) const
    {
        fs::create_directories((_tree / relative).parent_path());
        WriteFixture(At(relative), fixture);
    }

    RunResult RunTool(const RunOptions& options = {}) const
    {
        // Running from _outside shows that the tool finds its tree from its own location and not
        // from the working folder.
        return RunProgram(At("Crimplet"), _outside.string(), _root.Path(), options);
    }

    // For a run as kNobody: the tree becomes its own, and the way to it open to it.
    void HandTreeToNobody() const
    {
        // Without root, nothing changes hands.
        if (geteuid() != 0)
            return;
        // The temp root becomes passable but not readable for others, so kNobody can reach the
        // tree; the child opens its output files before it drops rights.
        fs::permissions(_root.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        // lchown changes a link itself and not its target, so links in the tree hand no outside
        // file to kNobody. A failed ASSERT here returns only from this helper.
        ASSERT_EQ(lchown(_tree.c_str(), kNobody, kNobody), 0);
        for (const auto& entry : fs::recursive_directory_iterator(_tree))
            ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
    }

    // Declared first, so it is built before _tree and _outside, whose initialisers use its path.
    TempFolder _root;
    fs::path _tree = fs::path(_root.Path()) / "tree";
    fs::path _outside = fs::path(_root.Path()) / "outside";
};

// Whatever the input format, every rewritten file must come back as 8-bit RGBA with no interlacing
// and no gamma, and with the expected pixels.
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
    // Interlacing and gamma are set so the test sees that the output drops both.
    first.interlaced = true;
    first.gamma = 0.45455;
    Put("a.png", first);

    PngFixture palette;
    palette.width = 3;
    palette.height = 1;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.samples = {0, 1, 2};
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // The third colour has no alpha entry and so is opaque, which gives 255 below.
    palette.paletteAlpha = {0, 128};
    Put("sub/b.PNG", palette);

    PngFixture deep;
    deep.width = 1;
    deep.height = 1;
    deep.colorType = PNG_COLOR_TYPE_RGB;
    deep.bitDepth = 16;
    deep.samples = {0x12, 0x80, 0xAB, 0xFF, 0x00, 0x7F};
    // A folder whose name ends in .png is walked into and not read; only the file inside it is
    // listed.
    Put("x.png/f.png", deep);

    // A file without the png ending is neither listed nor counted.
    WriteBytes(At("t.txt"), "notes\n");
    // Never listed: version-control folders in any case and whatever links lead to.
    for (const char* hidden : {".svn/d.png", ".SVN/e.png", ".Svn/g.png"})
        Put(hidden, first);
    WriteFixture((_outside / "o.png").string(), RgbaFixture(3, 3, kThreeByThree));
    // link leads out of the tree and loop leads back into it; following either would rewrite o.png
    // or walk for ever.
    fs::create_directory_symlink(_outside, _tree / "link");
    fs::create_directory_symlink(".", _tree / "loop");
    fs::create_symlink(_outside / "o.png", _tree / "l.png");
    // Opening a fifo would wait for a writer for ever.
    ASSERT_EQ(mkfifo(At("pipe.png").c_str(), 0644), 0);

    // Bytes of the files that must come through unchanged, taken before the run.
    std::map<std::string, std::vector<std::uint8_t>> untouched;
    for (const char* name : {".svn/d.png", ".SVN/e.png", ".Svn/g.png"})
        untouched[At(name)] = ReadBytes(At(name));
    untouched[(_outside / "o.png").string()] = ReadBytes((_outside / "o.png").string());

    const RunResult result = RunTool();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    // Three files: hidden folders, links, the fifo and the text file are left out, and relative
    // paths are listed in name order, so sub/b.PNG comes before x.png/f.png.
    EXPECT_EQ(result.out,
              "File 1/3: a.png\n"
              "File 2/3: sub/b.PNG\n"
              "File 3/3: x.png/f.png\n");

    ExpectRewritten(At("a.png"), kThreeByThreeFilled);
    // The transparent red corner has one neighbour, the green pixel, and takes its colour; alpha
    // values stay as they were.
    ExpectRewritten(At("sub/b.PNG"), {{0, 255, 0, 0}, {0, 255, 0, 128}, {0, 0, 255, 255}});
    // Each 16-bit sample keeps its high byte, so 0x12, 0xAB and 0x00 give 18, 171 and 0; RGB
    // without alpha gives 255.
    ExpectRewritten(At("x.png/f.png"), {{18, 171, 0, 255}});
    for (const auto& [path, bytes] : untouched)
        EXPECT_EQ(ReadBytes(path), bytes) << path;
    EXPECT_TRUE(fs::is_symlink(_tree / "l.png"));
    EXPECT_EQ(LeftoverTemporaries(_tree), std::vector<std::string>{});
}

// Files made byte by byte: the chunk framing with its checksums, so that what libpng meets inside
// is exactly what a case asks for.
std::string Chunk(const std::string& type, const std::string& data)
{
    // PNG frames lengths and checksums as big-endian 32-bit words.
    const auto word = [](std::uint32_t value) {
        return std::string{char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    };
    const std::string body = type + data;
    // The CRC covers type and data but not the length, so libpng accepts the framing and meets
    // only the contents a case chose.
    return word(std::uint32_t(data.size())) + body +
           word(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";
// 1 x 1, 8-bit RGBA.
const std::string kHeader = Chunk("IHDR", std::string("\0\0\0\1\0\0\0\1\x08\x06\0\0\0", 13));

// The pixel data starts with a copy from before its own start.
const std::string kDistanceTooFarBack =
    kSignature + kHeader + Chunk("IDAT", std::string("\x78\x01\x03\x02\0\0\0\0\x01", 9)) + Chunk("IEND", "");

// path is relative to the tree, as the tool prints it; reason is the text after it on stderr.
struct SkipCase
{
    const char* path;
    const char* reason;
};

TEST_F(CrimpletRunTest, NamesEveryFileItSkipsOnStderrAndSaysSoInTheExitStatus)
{
    // Between and after the files it skips, the others are rewritten as ever.
    const PngFixture picture = RgbaFixture(3, 3, kThreeByThree);
    for (const char* good : {"a.png", "m.png", "sub/z.png"})
        Put(good, picture);
    // A valid file's bytes, reused for cases where the contents are fine but the name or the
    // rights are not.
    const std::vector<std::uint8_t> whole = ReadBytes(At("a.png"));
    const std::string wholeText(whole.begin(), whole.end());
    // Begins like another image format, so the file has content but fails the PNG signature check.
    std::string jpeg("\xff\xd8\xff\xe0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20);
    std::string noise;
    // A fixed seed makes the noise, and so its reason, the same on every run.
    std::mt19937 random(5);
    for (int i = 0; i < 200; ++i)
        noise += char(random());

    // Names sort so that the skipped files fall between a.png and m.png. g.Png holds a valid body
    // under a mixed-case ending, h-unreadable loses its read rights below, and locked/i.png is
    // valid but sits in a folder that cannot be written.
    const std::map<std::string, std::string> contents = {
        {"b-empty.png", ""},
        {"c-noise.png", noise},
        {"d-photo.png", jpeg},
        {"e-cut.png", wholeText.substr(0, wholeText.size() / 2)},
        {"f-far.png", kDistanceTooFarBack},
        {"g.Png", wholeText},
        {"h-unreadable.png", wholeText},
        {"locked/i.png", wholeText},
    };
    // These are in name order, the order in which the tool reports them on stderr.
    const std::vector<SkipCase> skips = {
        {"b-empty.png", "empty file"},
        {"c-noise.png", "not a PNG file"},
        {"d-photo.png", "not a PNG file"},
        {"e-cut.png", "libpng error: Read Error"},
        {"f-far.png", "libpng error: IDAT: invalid distance too far back"},
        {"g.Png", "only names ending in \"png\" or \"PNG\" are read"},
        {"h-unreadable.png", "cannot open it: Permission denied"},
        {"locked/i.png", "cannot write in its folder: Permission denied"},
    };
    // The files are written before HandTreeToNobody, so they are handed over too.
    for (const auto& [path, bytes] : contents) {
        fs::create_directories((_tree / path).parent_path());
        WriteBytes(At(path), bytes);
    }
    // Access rights stop root from nothing, so the tool runs as a user of no rights.
    HandTreeToNobody();
    // Rights are removed after the hand-over. locked keeps read and execute, so i.png can be
    // reached and read but no temporary can be made beside it.
    fs::permissions(At("h-unreadable.png"), fs::perms::none);
    fs::permissions(_tree / "locked", fs::perms::owner_read | fs::perms::owner_exec);

    // {0, true}: no memory cap, and run as kNobody.
    const RunResult result = RunTool({0, true});
    // Write rights come back straight away, so TempFolder can remove the tree whatever the result,
    // including when the test skips below.
    fs::permissions(_tree / "locked", fs::perms::owner_all);
    if (result.exitCode == kCannotBecomeNobody)
        GTEST_SKIP() << "cannot run the tool as a user of no rights";

    // The tool exits with 1 when it skipped any file. Skipped files are listed and numbered like
    // the rest, g.Png included, which makes 11.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
              "File 1/11: a.png\n"
              "File 2/11: b-empty.png\n"
              "File 3/11: c-noise.png\n"
              "File 4/11: d-photo.png\n"
              "File 5/11: e-cut.png\n"
              "File 6/11: f-far.png\n"
              "File 7/11: g.Png\n"
              "File 8/11: h-unreadable.png\n"
              "File 9/11: locked/i.png\n"
              "File 10/11: m.png\n"
              "File 11/11: sub/z.png\n");
    std::vector<std::string> expectedErr;
    for (const SkipCase& skip : skips)
        expectedErr.push_back(std::string("Crimplet: skipped ") + skip.path + ": " + skip.reason);
    EXPECT_EQ(Lines(result.err), expectedErr);

    // Read rights come back so the check below can read this file; every skipped file must keep
    // its bytes.
    fs::permissions(At("h-unreadable.png"), fs::perms::owner_read);
    for (const auto& [path, bytes] : contents)
        EXPECT_EQ(ReadText(At(path)), bytes) << path;
    for (const char* good : {"a.png", "m.png", "sub/z.png"})
        ExpectRewritten(At(good), kThreeByThreeFilled);
    EXPECT_EQ(LeftoverTemporaries(_tree), std::vector<std::string>{});
}

TEST_F(CrimpletRunTest, LibpngWarningsNameTheirFile)
{
    // A text chunk with a wrong checksum: libpng drops it with a warning and reads the picture.
    std::string text = Chunk("tEXt", std::string("Comment\0hello", 13));
    // Replaces the chunk's last 4 bytes, its CRC, with zeros.
    text.replace(text.size() - 4, 4, 4, '\0');
    Put("a.png", RgbaFixture(3, 3, kThreeByThree));
    std::string bytes = ReadText(At("a.png"));
    // After the signature and the 25 bytes of the header chunk.
    bytes.insert(kSignature.size() + 25, text);
    WriteBytes(At("a.png"), bytes);

    const RunResult result = RunTool();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "File 1/1: a.png\n");
    // The warning carries the file's name but is not a skip, so the exit status stays 0 and the
    // picture is still rewritten.
    EXPECT_EQ(result.err, "Crimplet: a.png: libpng warning: tEXt: CRC error\n");
    ExpectRewritten(At("a.png"), kThreeByThreeFilled);
}

TEST_F(CrimpletRunTest, TreeWithoutPngPrintsNothing)
{
    WriteBytes(At("readme.txt"), "nothing to do\n");
    const RunResult result = RunTool();
    EXPECT_EQ(result.exitCode, 0);
    // With no PNG file there are no progress lines, and the run still succeeds.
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
    const RunResult result = RunTool({96u << 20, false});
    // Exit status 2 marks a stop before any file: nothing is listed and a.png keeps its bytes.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("cannot allocate"), std::string::npos) << result.err;
    EXPECT_EQ(ReadBytes(At("a.png")), before);
}

TEST_F(CrimpletRunTest, ImageTooLargeForTheMemoryLeftIsSkippedByName)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory needs more address space than the limit leaves";
#endif
    // 4097 x 4097 needs buffers larger than the first two, which the limit leaves no room for.
    WriteZeroPng(At("big.png"), 4097);
    Put("small.png", RgbaFixture(3, 3, kThreeByThree));
    const std::vector<std::uint8_t> before = ReadBytes(At("big.png"));

    const RunResult result = RunTool({224u << 20, false});
    EXPECT_EQ(result.exitCode, 1);
    // The large file is still listed and numbered, then skipped by name, and the small file after
    // it is rewritten.
    EXPECT_EQ(result.out, "File 1/2: big.png\nFile 2/2: small.png\n");
    EXPECT_EQ(result.err, "Crimplet: skipped big.png: not enough memory for an image of 4097 x 4097 pixels\n");
    EXPECT_EQ(ReadBytes(At("big.png")), before);
    ExpectRewritten(At("small.png"), kThreeByThreeFilled);
}

} // namespace
