/*
 * Finds the program folder and the settings file, and reads and writes single profile values
 * through ProfileFile. Both paths are worked out once per process. Every read loads the whole file
 * again; every write that changes something loads, edits and saves it, so nothing is cached
 * between calls.
 */
#include "Settings.h"

#include "ProfileFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace camlyn {

namespace fs = std::filesystem;

const std::string& GetProgramFolder()
{
    // Worked out on the first call. CAMLYN_PROGRAM_DIR wins; otherwise the executable's folder
    // comes from /proc/self/exe, and the current folder is used when that link cannot be read. The
    // result always ends in '/'.
    static const std::string folder = [] {
        std::string dir;
        if (const char* env = std::getenv("CAMLYN_PROGRAM_DIR"); env && *env) {
            dir = env;
        } else {
            char buf[PATH_MAX];
            // readlink does not terminate the buffer, so the string is built from the returned
            // length.
            ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
            dir = n > 0 ? fs::path(std::string(buf, static_cast<size_t>(n))).parent_path().string()
                        : fs::current_path().string();
        }
        if (dir.empty() || dir.back() != '/')
            dir += '/';
        return dir;
    }();
    return folder;
}

std::string SettingsPathFor(const std::string& programFolder, bool folderWritable)
{
    if (folderWritable)
        return programFolder + "Camlyn.tes";
    // An installed, read-only program folder would silently lose every setting.
    std::string config;
    // XDG_CONFIG_HOME is tried first, then ~/.config under HOME, then /tmp. A failure to create
    // the folder is held in ec and left for the later save to report.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = std::string(home) + "/.config";
    else
        config = "/tmp";
    std::error_code ec;
    fs::create_directories(config + "/Camlyn", ec);
    return config + "/Camlyn/Camlyn.tes";
}

bool ProgramFolderKeepsSettings(const std::string& programFolder)
{
    std::error_code ec;
    return ::access(programFolder.c_str(), W_OK) == 0 && !fs::exists(programFolder + kInstalledMark, ec);
}

const std::string& GetSettingsPath()
{
    static const std::string path = [] {
        // CAMLYN_SETTINGS_FILE names the file outright. It is read once, so later changes to the
        // variable have no effect.
        if (const char* env = std::getenv("CAMLYN_SETTINGS_FILE"); env && *env)
            return std::string(env);
        const std::string& folder = GetProgramFolder();
        return SettingsPathFor(folder, ProgramFolderKeepsSettings(folder));
    }();
    return path;
}

static int parseProfileInt(const std::string& text)
{
    // Leading sign and digits, like the platform's profile reader; overflow saturates.
    const char* p = text.c_str();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    long long v = 0;
    // Reading stops at the first non-digit, so "12px" gives 12 and "" gives 0. The cap at INT_MAX
    // + 1 keeps "-2147483648" exact, while "99999999999" saturates to INT_MAX and its negative to
    // INT_MIN.
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        if (v > INT_MAX + 1LL)
            v = INT_MAX + 1LL;
    }
    v = negative ? -v : v;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}

int ReadProfileInt(const std::string& path, std::string_view section, std::string_view key,
                   int defaultValue)
{
    auto v = ProfileFile::load(path).value(section, key);
    // A key with a non-numeric value gives 0, not the default; only a missing key or section gives
    // the default.
    return v ? parseProfileInt(*v) : defaultValue;
}

std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue)
{
    // The whole value: a folder path cut at a fixed length would silently name another folder.
    auto v = ProfileFile::load(path).value(section, key);
    // An empty value comes back empty and is not replaced by the default.
    return v ? *v : std::string(defaultValue);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value)
{
    ProfileFile file = ProfileFile::load(path);
    if (auto old = file.value(section, key); old && *old == value)
        return true;   // nothing changes; leave the file (and its time stamp) alone
    file.setValue(section, key, value);
    return file.save(path);
}

int ReadSettingInt(std::string_view section, std::string_view key, int defaultValue)
{
    return ReadProfileInt(GetSettingsPath(), section, key, defaultValue);
}

std::string ReadSettingString(std::string_view section, std::string_view key,
                              std::string_view defaultValue)
{
    return ReadProfileString(GetSettingsPath(), section, key, defaultValue);
}

bool WriteSettingString(std::string_view section, std::string_view key, std::string_view value)
{
    return WriteProfileString(GetSettingsPath(), section, key, value);
}

int WriteSettingInt(std::string_view section, std::string_view key, int value)
{
    // Stored as decimal text, which parseProfileInt reads back unchanged.
    WriteSettingString(section, key, std::to_string(value));
    return 1;
}

} // namespace camlyn
