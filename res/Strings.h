#pragma once
// The string table of the resource library, sorted by id.

#include <span>

namespace camlyn::res {

struct StringEntry {
    int id;
    const char* text;
};

std::span<const StringEntry> stringTable();

} // namespace camlyn::res
