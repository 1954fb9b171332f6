// Fuzzes the settings reader and writer: any bytes must read, write back and read again
// without a crash, and a write must keep the value it wrote.
#include "base/ProfileFile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/camlyn-fuzz-profile-" + std::to_string(::getpid()) + ".tes";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    camlyn::ProfileFile file = camlyn::ProfileFile::load(path);
    (void)file.value("General", "Image ID");
    file.setValue("General", "Image ID", "42");
    if (file.value("General", "Image ID") != std::string("42"))
        __builtin_trap();
    (void)file.text();
    return 0;
}
