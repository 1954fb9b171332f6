/*
 * Answers two questions about the host: how much space is free on the volume holding a path, asked
 * of the nearest existing ancestor through statvfs, and whether the locale variables name Chinese
 * of one of four territories. Both functions keep no state and read the file system or environment
 * on each call.
 */
#include "SystemInfo.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <sys/statvfs.h>

namespace camlyn {

int GetFreeDiskKB(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path.empty() ? "." : path, ec);
    if (ec)
        return -1;
    // Climbs toward the root until an existing folder is found; the p != parent check ends the
    // loop at the root, whose parent is itself.
    while (!std::filesystem::exists(p, ec) && p.has_parent_path() && p != p.parent_path())
        p = p.parent_path();
    struct statvfs st {};
    if (::statvfs(p.c_str(), &st) != 0)
        return -1;
    // Available blocks times fragment size gives bytes, and shifting right by 10 gives KiB; the
    // clamp keeps volumes over INT_MAX KiB from overflowing the int.
    unsigned long long kib = (static_cast<unsigned long long>(st.f_bavail) * st.f_frsize) >> 10;
    return static_cast<int>(std::min<unsigned long long>(kib, INT_MAX));
}

bool IsChineseSystemLanguage()
{
    // LC_ALL, then LC_MESSAGES, then LANG decide the language, as the C library does.
    const char* value = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        value = std::getenv(name);
        if (value && *value)
            break;
    }
    if (!value)
        return false;
    std::string locale(value);   // e.g. "zh_CN.UTF-8"
    // Needs "zh_" plus two more characters for the territory: "zh_CN.UTF-8" yields "CN", while
    // "zh" alone or "zh_C" answers false.
    if (locale.rfind("zh_", 0) != 0 || locale.size() < 5)
        return false;
    std::string territory = locale.substr(3, 2);
    return territory == "TW" || territory == "CN" || territory == "HK" || territory == "SG";
}

} // namespace camlyn
