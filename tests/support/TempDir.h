#pragma once
// A temporary folder per test program, made on first use and removed with everything in it
// when the program ends, so that test runs leave nothing behind in /tmp.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace camlyn::test {

inline const std::filesystem::path& ProcessTempDir(const std::string& prefix = "camlyn-test")
{
    // Never destroyed, so that the removal at exit still knows the name.
    static const std::filesystem::path* dir = [&prefix] {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        const char* made = ::mkdtemp(pattern.data());
        std::filesystem::path path = made ? std::filesystem::path(made)
                                          : std::filesystem::temp_directory_path() /
                                                (prefix + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ProcessTempDir(), ec);
        });
        return new std::filesystem::path(path);
    }();
    return *dir;
}

} // namespace camlyn::test
