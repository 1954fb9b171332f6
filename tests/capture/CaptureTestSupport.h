#pragma once
// Shared by the capture tests: a private settings file per test process, emptied per test.

#include "base/Settings.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace camlyn::test {

// Points the settings store at a file of this process and removes it, so that every test
// starts from the defaults; the file's folder goes when the program ends. Must run before the first settings access of the process.
inline void UseFreshSettings()
{
    static const std::string path = [] {
        std::string p = (ProcessTempDir("camlyn-capture-test") / "Camlyn.tes").string();
        ::setenv("CAMLYN_SETTINGS_FILE", p.c_str(), 1);
        return p;
    }();
    std::remove(path.c_str());
}

} // namespace camlyn::test
