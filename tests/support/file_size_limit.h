// Runs a piece of a test in a child process whose files cannot grow past a limit, as on a
// full disk: writes beyond it fail with an error (the signal is ignored).
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace kofra_test {

// `body` answers what went wrong, empty when nothing did. Answers the child's failure
// text, or empty when it passed.
inline std::string WithFileSizeLimit(rlim_t bytes, const std::function<std::string()>& body) {
    std::fflush(nullptr);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "no fork";
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        std::string failure = ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? body() : "no limit";
        const ssize_t written = ::write(pipeFds[1], failure.data(), failure.size());
        ::_exit(written == ssize_t(failure.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string failure;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        failure.append(buffer, std::size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        failure += " (the child did not end well)";
    return failure;
}

}  // namespace kofra_test
