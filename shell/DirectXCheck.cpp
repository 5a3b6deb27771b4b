/*
 * Works out a DirectX version from the versions of system files, turns it into a code and a text,
 * and checks it against 8.0. Detection walks a fixed table in order, and each row whose file reads
 * at a high enough version overwrites the result, so the last row that holds wins. The live check
 * feeds it a two-file table that exists only when an OpenGL 2.1 context can be made; tests pass
 * their own reader and error box.
 */
#include "shell/DirectXCheck.h"

#include "platform/system/GlProbe.h"

#include <cctype>
#include <cstdio>
#include <map>

namespace {

// One test of the detection: the file's version at least `minimum` (or, with a second minimum, at least
// `minimum` for first part 4 and at least `minimumV5` for first part 5) gives the result.
struct DetectionRow {
    const char* file;
    uint64_t minimum;
    // Zero means the row has the single minimum for any first part.
    uint64_t minimumV5;
    int major;
    int minor;
    char letter;
};

// Rows run from older to newer versions, so a later match overrides an earlier one.
const DetectionRow kDetection[] = {
    {"ddraw.dll", PackVersion64(4, 2, 0, 95), 0, 1, 0, ' '},
    {"ddraw.dll", PackVersion64(4, 3, 0, 1096), 0, 2, 0, ' '},
    {"ddraw.dll", PackVersion64(4, 4, 0, 68), 0, 3, 0, ' '},
    {"d3drg8x.dll", PackVersion64(4, 4, 0, 70), 0, 3, 0, 'a'},
    {"ddraw.dll", PackVersion64(4, 5, 0, 155), 0, 5, 0, ' '},
    {"ddraw.dll", PackVersion64(4, 6, 0, 318), 0, 6, 0, ' '},
    {"ddraw.dll", PackVersion64(4, 6, 0, 436), 0, 6, 1, ' '},
    {"dplayx.dll", PackVersion64(4, 6, 3, 518), 0, 6, 1, 'a'},
    {"ddraw.dll", PackVersion64(4, 7, 0, 700), 0, 7, 0, ' '},
    {"dinput.dll", PackVersion64(4, 7, 0, 716), 0, 7, 0, 'a'},
    {"ddraw.dll", PackVersion64(4, 8, 0, 400), PackVersion64(5, 1, 2258, 400), 8, 0, ' '},
    {"d3d8.dll", PackVersion64(4, 8, 1, 881), PackVersion64(5, 1, 2600, 881), 8, 1, ' '},
    {"d3d8.dll", PackVersion64(4, 8, 1, 901), PackVersion64(5, 1, 2600, 901), 8, 1, 'a'},
    {"mpg2splt.ax", PackVersion64(6, 3, 1, 885), 0, 8, 1, 'b'},
    {"dpnet.dll", PackVersion64(4, 9, 0, 134), PackVersion64(5, 2, 3677, 134), 8, 2, ' '},
    {"d3d9.dll", 0, 0, 9, 0, ' '}, // any readable version
};

bool Holds(const DetectionRow& row, uint64_t version)
{
    // A single-minimum row compares the whole packed value, whatever its first part.
    if (!row.minimumV5)
        return CompareVersion64(version, row.minimum) >= 0;
    // The first part sits in the top 16 bits: 5.1.2600.881 gives 5 and is checked against
    // minimumV5.
    const uint64_t firstPart = version >> 48;
    return (firstPart == 4 && CompareVersion64(version, row.minimum) >= 0) ||
           (firstPart == 5 && CompareVersion64(version, row.minimumV5) >= 0);
}

} // namespace

uint64_t PackVersion64(unsigned a, unsigned b, unsigned c, unsigned d)
{
    // Each part is masked to 16 bits, so 65,537 becomes 1 instead of spilling into the next part.
    return (uint64_t(a & 0xFFFF) << 48) | (uint64_t(b & 0xFFFF) << 32) | (uint64_t(c & 0xFFFF) << 16) |
           uint64_t(d & 0xFFFF);
}

int CompareVersion64(uint64_t version, uint64_t reference)
{
    return version > reference ? 1 : version < reference ? -1 : 0;
}

int DetectDirectXFromFiles(const FileVersionReader& reader, int* major, int* minor, char* letter)
{
    *major = 0;
    *minor = 0;
    *letter = ' ';
    for (const DetectionRow& row : kDetection) {
        uint64_t version = 0;
        // No break: every row is tested and the last that holds sets the result; the live table
        // matches ddraw.dll at 8.0, then d3d8.dll 5.1.2600.881 at 8.1.
        if (reader(row.file, version) && Holds(row, version)) {
            *major = row.major;
            *minor = row.minor;
            *letter = row.letter;
        }
    }
    return 0;
}

int QueryDirectXVersion(const FileVersionReader& reader, uint32_t* code, char* text, size_t size)
{
    if (code)
        *code = 0;
    if (text && size)
        text[0] = '\0';
    int major = 0;
    int minor = 0;
    char letter = ' ';
    DetectDirectXFromFiles(reader, &major, &minor, &letter);
    const int lower = std::tolower(static_cast<unsigned char>(letter));
    // Letters a to z give 1 to 26 and a space gives 0, so 8.1b has code (8 * 256 + 1) * 256 + 2 =
    // 0x80102.
    const uint32_t letterNumber = lower >= 'a' && lower <= 'z' ? uint32_t(lower - 'a' + 1) : 0;
    if (code)
        *code = (uint32_t(major) * 256 + uint32_t(minor)) * 256 + letterNumber;
    if (text && size) {
        if (letterNumber)
            std::snprintf(text, size, "%d.%d%c", major, minor, letter);
        else
            std::snprintf(text, size, "%d.%d", major, minor);
    }
    return 0;
}

bool CheckDirectX(const FileVersionReader& reader, const ErrorBox& showError)
{
    uint32_t code = 0;
    char text[10];
    // 8.0 with no letter is exactly 0x80000, so any code above 0x7FFFF has major 8 or more.
    if (QueryDirectXVersion(reader, &code, text, sizeof text) == 0 && code > 0x7FFFF)
        return true;
    showError("DirectX Version:", "Required DirectX 8.0 or latest");
    return false;
}

bool CheckDirectX()
{
    // What our Direct3D 8 stand-in reports of itself when OpenGL 2.1 is there: DirectX 8.1.
    std::map<std::string, uint64_t> installed;
    // Without such a context the reader finds no file, the result is 0.0 and the error box shows.
    if (System::CanCreateOpenGlContext(2, 1)) {
        installed["ddraw.dll"] = PackVersion64(5, 1, 2258, 400);
        installed["d3d8.dll"] = PackVersion64(5, 1, 2600, 881);
    }
    const FileVersionReader reader = [&installed](const std::string& file, uint64_t& version) {
        const auto found = installed.find(file);
        if (found == installed.end())
            return false;
        version = found->second;
        return true;
    };
    return CheckDirectX(reader, System::ShowErrorBox);
}
