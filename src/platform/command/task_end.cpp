// Ending a task's process group: only async-signal-safe calls, since a signal handler does it.
#include "platform/command/task_end.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace command {

namespace {

// How long the task's processes get to end after SIGTERM.
constexpr int kGraceMs = 500;
constexpr int kStepMs = 10;

volatile sig_atomic_t g_leader = 0;

// The DOS program run in progress, for the signal path.
char g_scratch[PATH_MAX];
volatile sig_atomic_t g_scratchSet = 0;
volatile pid_t g_dosbox = 0;

// The pipe files in use, for the signal path.
char g_pipes[2][PATH_MAX];
volatile sig_atomic_t g_pipeSet[2] = {0, 0};

void SleepMs(int ms) {
    timespec ts{0, ms * 1000000L};
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// Reaps what has ended; true while anything of the task is left. Orphans are handed to us,
// so "no child" means nothing of the task runs any more.
bool AnythingLeft() {
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(-1, &status, WNOHANG);
        if (r > 0)
            continue;
        if (r == 0)
            return true;
        if (errno == EINTR)
            continue;
        return false;
    }
}

void RemoveScratch() {
    if (g_scratchSet)
        RemoveTreeSignalSafe(g_scratch);
    g_scratchSet = 0;
    for (int i = 0; i < 2; ++i)
        if (g_pipeSet[i]) {
            ::unlink(g_pipes[i]);
            g_pipeSet[i] = 0;
        }
}

void IgnoreEndSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGTERM, &ignore, nullptr);
    ::sigaction(SIGHUP, &ignore, nullptr);
}

void EndGroup() {
    if (!g_leader || !AnythingLeft())
        return;
    IgnoreEndSignals();
    ::kill(0, SIGTERM);
    for (int waited = 0; waited < kGraceMs; waited += kStepMs) {
        if (!AnythingLeft())
            return;
        SleepMs(kStepMs);
    }
    RemoveScratch();     // before the interpreter goes with the group
    ::kill(0, SIGKILL);  // the interpreter goes with them
}

void OnEndSignal(int sig) {
    EndGroup();
    RemoveScratch();
    _exit(128 + sig);
}

// Outside a group of our own: only our DOSBox is ours to end.
void OnEndSignalAlone(int sig) {
    pid_t dosbox = g_dosbox;
    if (dosbox > 0) {
        ::kill(dosbox, SIGTERM);
        int status = 0;
        int waited = 0;
        while (::waitpid(dosbox, &status, WNOHANG) == 0 && waited < kGraceMs) {
            SleepMs(kStepMs);
            waited += kStepMs;
        }
        if (waited >= kGraceMs) {
            ::kill(dosbox, SIGKILL);
            ::waitpid(dosbox, &status, 0);
        }
    }
    RemoveScratch();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

void Handle(int sig, void (*handler)(int)) {
    struct sigaction end {};
    end.sa_handler = handler;
    sigemptyset(&end.sa_mask);
    sigaddset(&end.sa_mask, SIGTERM);
    sigaddset(&end.sa_mask, SIGHUP);
    sigaddset(&end.sa_mask, SIGINT);
    ::sigaction(sig, &end, nullptr);
}

struct LinuxDirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// Removes `name` below the directory `parent`; true when it is gone.
bool RemoveTreeAt(int parent, const char* name, int depth) {
    if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT)
        return true;
    if (depth > 16)
        return false;
    int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        // Passes over the listing until it is empty, or a pass removes nothing.
        for (bool again = true; again;) {
            again = false;
            alignas(LinuxDirent64) char buf[2048];
            long n;
            while ((n = ::syscall(SYS_getdents64, fd, buf, sizeof buf)) > 0) {
                for (long at = 0; at < n;) {
                    auto* e = reinterpret_cast<LinuxDirent64*>(buf + at);
                    at += e->d_reclen;
                    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                        continue;
                    again = RemoveTreeAt(fd, e->d_name, depth + 1) || again;
                }
            }
            ::lseek(fd, 0, SEEK_SET);
        }
        ::close(fd);
    }
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

}  // namespace

void TakeOnTaskEnd() {
    if (::getpgrp() != ::getpid()) {
        // A group of someone else's: not ours to end.
        Handle(SIGTERM, OnEndSignalAlone);
        Handle(SIGHUP, OnEndSignalAlone);
        Handle(SIGINT, OnEndSignalAlone);
        return;
    }
    g_leader = 1;
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    Handle(SIGTERM, OnEndSignal);
    Handle(SIGHUP, OnEndSignal);
    Handle(SIGINT, OnEndSignalAlone);  // as before, the interpreter alone ends of it
}

void DefaultEndSignals() {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGTERM, &dfl, nullptr);
    ::sigaction(SIGHUP, &dfl, nullptr);
    ::sigaction(SIGINT, &dfl, nullptr);
}

void EndLeftovers() {
    EndGroup();
}

void BeginDosRun(const char* scratchDir) {
    std::size_t n = std::strlen(scratchDir);
    if (n >= sizeof g_scratch)
        return;
    std::memcpy(g_scratch, scratchDir, n + 1);
    g_scratchSet = 1;
}

void SetDosRunProcess(pid_t dosbox) {
    g_dosbox = dosbox;
}

void EndDosRun() {
    g_dosbox = 0;
    g_scratchSet = 0;
}

void BeginPipeFile(const char* path) {
    std::size_t n = std::strlen(path);
    if (n >= PATH_MAX)
        return;
    for (int i = 0; i < 2; ++i)
        if (!g_pipeSet[i]) {
            std::memcpy(g_pipes[i], path, n + 1);
            g_pipeSet[i] = 1;
            return;
        }
}

void EndPipeFile(const char* path) {
    for (int i = 0; i < 2; ++i)
        if (g_pipeSet[i] && std::strcmp(g_pipes[i], path) == 0)
            g_pipeSet[i] = 0;
}

ScopedEndSignals::ScopedEndSignals() {
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    sigaddset(&block, SIGHUP);
    sigaddset(&block, SIGINT);
    ::sigprocmask(SIG_BLOCK, &block, &saved_);
}

ScopedEndSignals::~ScopedEndSignals() {
    ::sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

void RemoveTreeSignalSafe(const char* path) {
    (void)RemoveTreeAt(AT_FDCWD, path, 0);
}

}  // namespace command
