// The kill test's child: rewrites the target PNG through the tool's own rewrite, alternately from two
// source pictures (the second first), until it is killed. With "once" it rewrites from the first source a
// single time.

#include "tools/crimplet/FixTransparentPixels.h"
#include "tools/crimplet/ImageBuffers.h"

#include <string>

int main(int argc, char** argv)
{
    if (argc < 5 || !Crimplet::AllocateImageBuffers())
        return 2;
    const std::string target = argv[1];
    const std::string sources[2] = {argv[2], argv[3]};
    if (std::string(argv[4]) == "once") {
        Crimplet::FixTransparentPixels(sources[0], target);
        return 0;
    }
    for (unsigned n = 1;; ++n)
        Crimplet::FixTransparentPixels(sources[n % 2], target);
}
