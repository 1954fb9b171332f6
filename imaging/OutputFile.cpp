/*
 * Writes a file under a temporary name beside its target and moves it onto the target only on
 * success. The constructor creates the temporary file and opens it as Stream(); the caller writes
 * through that stream and then calls Commit(), which flushes, closes and renames. Abandon(), also
 * run by the destructor, closes and deletes whatever Commit() did not move into place. After a
 * successful Commit() both the stream and the temporary path are cleared, so the destructor then
 * does nothing.
 */
#include "imaging/OutputFile.h"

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
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        std::string candidate = path + ".~" + std::to_string(getpid()) + "-" +
                                std::to_string((seed + attempt * 0x9E3779B97F4A7C15ull) % 1000000007ull);
        // O_EXCL makes the open fail when the name already exists, so two writers never share one
        // temporary file; EEXIST moves on to the next attempt, and any other error gives up with
        // Stream() null.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        struct stat existing;
        // The target's permission bits are copied so the rename keeps them; with no existing
        // target the file keeps 0666 as reduced by the umask.
        if (::stat(path.c_str(), &existing) == 0)
            (void)::fchmod(fd, existing.st_mode & 07777);
        m_file = ::fdopen(fd, "wb");
        // When fdopen fails, the descriptor is closed and the new empty file is unlinked, so
        // nothing is left beside the target.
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

bool OutputFile::Commit()
{
    if (!m_file)
        return false;
    // fclose runs even when the flush or an earlier write failed, so the stream is always released
    // before deciding.
    bool ok = std::fflush(m_file) == 0 && std::ferror(m_file) == 0;
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    // The rename replaces the target in one step; when it fails, Abandon finds m_file already null
    // and only unlinks the temporary file.
    if (ok && ::rename(m_tempPath.c_str(), m_path.c_str()) == 0) {
        m_tempPath.clear();
        return true;
    }
    Abandon();
    return false;
}

} // namespace camlyn
