// Writes sample PNG files for a demonstration run of Crimplet:
//   CrimpletDemoImages FOLDER [COUNT]
#include "tools/crimplet/DemoImages.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FOLDER [COUNT]\n", argv[0]);
        return 2;
    }
    const int count = argc == 3 ? std::atoi(argv[2]) : 6;
    const auto files = Crimplet::PlanDemoTree(count, 16, 256, 7);
    if (!Crimplet::WriteDemoTree(argv[1], files, 7)) {
        std::fprintf(stderr, "%s: cannot write the pictures into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
