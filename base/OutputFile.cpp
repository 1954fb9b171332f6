/*
 * Writes a file under a fresh temporary name beside its target and moves it into place only on
 * Commit. The constructor creates the temporary file exclusively. Write records the first failure
 * and refuses everything after it. Commit flushes and syncs, renames or links onto the target,
 * then syncs the folder. Abandon, which the destructor also runs, closes and deletes whatever
 * temporary file is left.
 */
#include "base/OutputFile.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace camlyn {

OutputFile::OutputFile(const std::string& path) : m_path(path)
{
    if (path.empty())
        return;
    // A name no other writer (thread or process) picks: thread, time and attempt.
    const uint64_t seed = std::hash<std::thread::id>{}(std::this_thread::get_id()) ^
                          uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    // Up to 16 names are tried. O_EXCL makes a taken name fail with EEXIST and moves on to the
    // next; any other error leaves the object without a stream.
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        std::string candidate = path + ".~" + std::to_string(getpid()) + "-" +
                                std::to_string((seed + attempt * 0x9E3779B97F4A7C15ull) % 1000000007ull);
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        struct stat existing;
        // A replacement takes over the existing file's permission bits; a new file gets 0666
        // reduced by the umask.
        if (::stat(path.c_str(), &existing) == 0)
            (void)::fchmod(fd, existing.st_mode & 07777);
        m_file = ::fdopen(fd, "wb");
        if (!m_file) {
            ::close(fd);
            ::unlink(candidate.c_str());
            return;
        }
        m_tempPath = std::move(candidate);
        return;
    }
}

OutputFile::~OutputFile()
{
    Abandon();
}

void OutputFile::Abandon()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

bool OutputFile::Write(const void* data, size_t size)
{
    if (!m_file || m_failed)
        return false;
    // A zero-byte write succeeds without touching the stream. After one short write m_failed stays
    // set, so every later Write and the Commit fail.
    if (size != 0 && std::fwrite(data, 1, size, m_file) != size)
        m_failed = true;
    return !m_failed;
}

bool OutputFile::Commit(Existing existing)
{
    if (!m_file)
        return false;
    // The data must be on the disk before the name points at it, or a power cut can leave
    // an empty file in place of the old one.
    bool ok = !m_failed && std::fflush(m_file) == 0 && std::ferror(m_file) == 0 &&
              ::fsync(::fileno(m_file)) == 0;
    // fclose can change errno, so the first cause is kept; fclose runs even after a failure, to
    // release the stream.
    int savedErrno = errno;
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    if (!ok) {
        Abandon();
        errno = savedErrno ? savedErrno : EIO;
        return false;
    }
    if (existing == Existing::Replace) {
        ok = ::rename(m_tempPath.c_str(), m_path.c_str()) == 0;
    } else {
        // link() fails with EEXIST instead of replacing, atomically, whoever took the name.
        ok = ::link(m_tempPath.c_str(), m_path.c_str()) == 0;
        savedErrno = errno;
        if (ok)
            ::unlink(m_tempPath.c_str());
        errno = savedErrno;
    }
    if (!ok) {
        savedErrno = errno;
        Abandon();
        errno = savedErrno;
        return false;
    }
    // Cleared so that the destructor's Abandon does not unlink a name that now holds the committed
    // file.
    m_tempPath.clear();
    SyncParentFolder(m_path);
    return true;
}

bool SyncParentFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // "shot.png" gives ".", "/shot.png" gives "/", "/home/u/shot.png" gives "/home/u".
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace camlyn
