// The kill test's child: rewrites the target PNG through the tool's own rewrite, alternately from two
// source pictures (the second first), until it is killed. With "once" it rewrites from the first source a
// single time. Stop signals are handled as the tool handles them.

#include "tools/crimplet/FixTransparentPixels.h"
#include "tools/crimplet/ImageBuffers.h"
#include "tools/crimplet/SavePng.h"

#include <string>

int main(int argc, char** argv)
{
    if (argc < 5 || !Crimplet::AllocateImageBuffers())
        return 2;
    Crimplet::RemoveTemporaryFileOnStop();
    const std::string target = argv[1];
    const std::string sources[2] = {argv[2], argv[3]};
    if (std::string(argv[4]) == "once") {
        Crimplet::FixTransparentPixels(sources[0], target);
        return 0;
    }
    for (unsigned n = 1;; ++n)
        Crimplet::FixTransparentPixels(sources[n % 2], target);
}
