/*
 * Moves a file into the desktop trash under XDG_DATA_HOME or HOME. A .trashinfo file holding the
 * percent-encoded absolute path and the local deletion time is created under a free name in info/,
 * then the file is renamed to that name in files/. When no trash folder is known or the move
 * fails, the file is deleted outright.
 */
#include "project/list/Trash.h"

#include "base/OutputFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace camlyn {
namespace {

std::string TrashFolder()
{
    // Only absolute values count: a relative XDG_DATA_HOME falls through to HOME, and with neither
    // set there is no trash.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::string(data) + "/Trash";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.local/share/Trash";
    return {};
}

// The Path= value of a .trashinfo file: the absolute path, percent-encoded.
std::string EncodedPath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        // Bytes outside this set become two uppercase hex digits: a space (0x20) gives %20, and
        // each byte of a multi-byte UTF-8 character is encoded on its own.
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            out += char(c);
        else
            out += {'%', hex[c >> 4], hex[c & 15]};
    }
    return out;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[4096];
    // When the working directory cannot be read, the relative path is written as it is.
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

// Claims an unused name in info/ (created without replacing) and moves the file to the
// same name in files/. False when the trash cannot take it.
bool MoveIntoTrash(const std::string& trash, const std::string& path)
{
    const std::string files = trash + "/files", info = trash + "/info";
    std::error_code error;
    // Errors are ignored here; a missing folder makes the info write or the rename below fail
    // instead.
    std::filesystem::create_directories(files, error);
    std::filesystem::create_directories(info, error);
    char date[32];
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string text = "[Trash Info]\nPath=" + EncodedPath(Absolute(path)) +
                             "\nDeletionDate=" + date + "\n";
    const std::string base = BaseName(path);
    // Names run base, base.2 and so on up to base.999; after that the trash is refused.
    for (int n = 1; n < 1000; ++n) {
        const std::string name = n == 1 ? base : base + "." + std::to_string(n);
        const std::string infoPath = info + "/" + name + ".trashinfo";
        struct stat st {};
        if (lstat((files + "/" + name).c_str(), &st) == 0)
            continue;
        OutputFile out(infoPath);
        if (!out.Write(text.data(), text.size()))
            return false;
        // Keep refuses to replace an existing info file, so a name another process claimed
        // meanwhile shows as EEXIST and the next number is tried.
        if (!out.Commit(OutputFile::Existing::Keep)) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (std::rename(path.c_str(), (files + "/" + name).c_str()) == 0)
            return true;
        // rename cannot cross file systems. The claimed info file is removed so that no entry
        // describes a file that never arrived, and the caller then unlinks.
        std::remove(infoPath.c_str());
        return false;
    }
    return false;
}

} // namespace

bool MovePictureToTrash(const std::string& path)
{
    if (path.empty())
        return false;
    const std::string trash = TrashFolder();
    if (!trash.empty() && MoveIntoTrash(trash, path))
        return true;
    // This fallback deletes the file permanently.
    return ::unlink(path.c_str()) == 0;
}

} // namespace camlyn
