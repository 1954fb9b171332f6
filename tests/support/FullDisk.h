#pragma once
// Runs a writer in a child process whose files cannot grow past a limit, the way a full
// disk refuses the next block (root ignores permissions, so a read-only folder would not
// do). SIGXFSZ is ignored so that the writer sees the failed write (EFBIG) and must handle
// it like ENOSPC. Returns the writer's result, or nullopt when the child did not finish.

#include <functional>
#include <optional>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace camlyn::test {

inline std::optional<bool> RunWithFileSizeLimit(rlim_t limitBytes, const std::function<bool()>& writer)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit{limitBytes, limitBytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        ::_exit(writer() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

} // namespace camlyn::test
