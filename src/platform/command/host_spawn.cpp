// The child of vfork runs on the interpreter's memory until its exec: it makes system calls
// only and reports a failure through one shared int.
#include "platform/command/host_spawn.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/command/task_end.h"

namespace command {

pid_t SpawnHost(const char* path, char* const argv[], char* const envp[], const char* dir,
                int& error) {
    // No handler of the interpreter's may run in the child: every signal waits until the
    // child has given the task's end signals their default back.
    sigset_t all, saved;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &saved);
    volatile int childError = 0;
    pid_t pid = ::vfork();
    if (pid == 0) {
        DefaultEndSignals();
        ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
        if (!dir || ::chdir(dir) == 0)
            ::execve(path, argv, envp);
        childError = errno;
        _exit(127);
    }
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    if (pid < 0) {
        error = forkError;
        return -1;
    }
    if (childError != 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        error = childError;
        return -1;
    }
    return pid;
}

}  // namespace command
