// Crimplet: gives every fully transparent pixel of every PNG file below the executable's
// folder the alpha-weighted colour of its visible neighbours, so that filtered edges do not
// bleed in whatever colour the transparent area happened to have.
#include "tools/crimplet/FileWalk.h"
#include "tools/crimplet/FixTransparentPixels.h"
#include "tools/crimplet/ImageBuffers.h"
#include "tools/crimplet/SavePng.h"

#include <cstdio>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Exit statuses besides 0 (every file rewritten).
constexpr int kSkippedFiles = 1;  // some files were left as they were, each named on stderr
constexpr int kCannotRun = 2;     // no file was touched

} // namespace

int main()
{
    using namespace Crimplet;

    // libpng and zlib allocate and free the same few hundred kilobytes for every file. Left to its
    // defaults, malloc hands them back to the system after each file and faults them in again for
    // the next; kept, they serve every file of the run.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 1024 * 1024);
    if (!AllocateImageBuffers()) {
        std::fprintf(stderr, "Crimplet: cannot allocate the image buffers\n");
        return kCannotRun;
    }
    // Every path from here on is relative to the executable's folder: that tree is the job.
    const std::string folder = ExecutableFolder();
    if (folder.empty() || chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "Crimplet: cannot find the folder of the executable\n");
        return kCannotRun;
    }
    RemoveTemporaryFileOnStop();

    std::vector<std::string> files;
    files.reserve(10000);
    CollectFiles("", "png", files);

    const int count = static_cast<int>(files.size());
    bool skipped = false;
    for (int i = 0; i < count; ++i) {
        std::printf("File %d/%d: %s\n", i + 1, count, files[i].c_str());
        // The line comes before the work, so that the file's own lines on stderr follow it.
        std::fflush(stdout);
        const std::string problem = FixTransparentPixels(files[i], files[i]);
        if (!problem.empty()) {
            std::fprintf(stderr, "Crimplet: skipped %s: %s\n", files[i].c_str(), problem.c_str());
            skipped = true;
        }
    }
    return skipped ? kSkippedFiles : 0;
}
