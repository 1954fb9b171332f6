// Fuzzes the project file reader, in memory and from a file: any bytes are accepted or
// refused without a crash or an allocation the file cannot back, and what is accepted
// writes back and reads again to the same paths.
#include "project/list/ProjectFile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace camlyn;
    std::vector<std::string> inMemory;
    const bool accepted = ParseProjectFile(data, size, &inMemory);

    static const std::string path = "/tmp/camlyn-fuzz-project-" + std::to_string(::getpid()) + ".rpj";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::vector<std::string> fromFile;
    if (ReadProjectFile(path, &fromFile) != accepted || (accepted && fromFile != inMemory))
        __builtin_trap();
    if (!accepted)
        return 0;
    if (WriteProjectFile(path, inMemory) != ProjectWriteResult::Ok)
        __builtin_trap();
    std::vector<std::string> again;
    if (!ReadProjectFile(path, &again) || again != inMemory)
        __builtin_trap();
    return 0;
}
