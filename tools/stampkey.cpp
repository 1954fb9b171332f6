// camlyn-stampkey FILE...: writes a valid integrity key into each data file in place.
// Anyone who edits the skin description runs it afterwards, or the program refuses the skin.
#include "base/DataFileKey.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: camlyn-stampkey FILE...\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::string error;
        if (!camlyn::StampDataFileKey(argv[i], &error)) {
            std::fprintf(stderr, "camlyn-stampkey: %s: %s\n", argv[i], error.c_str());
            status = 1;
        }
    }
    return status;
}
