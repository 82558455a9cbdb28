// Ending a task's process group: only async-signal-safe calls, since a signal handler does it.
#include "platform/command/task_end.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace command {

namespace {

// How long the task's processes get to end after SIGTERM.
constexpr int kGraceMs = 500;
constexpr int kStepMs = 10;

volatile sig_atomic_t g_leader = 0;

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

void EndGroup() {
    if (!g_leader || !AnythingLeft())
        return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGTERM, &ignore, nullptr);
    ::sigaction(SIGHUP, &ignore, nullptr);
    ::kill(0, SIGTERM);
    for (int waited = 0; waited < kGraceMs; waited += kStepMs) {
        if (!AnythingLeft())
            return;
        SleepMs(kStepMs);
    }
    ::kill(0, SIGKILL);  // the interpreter goes with them
}

void OnEndSignal(int sig) {
    EndGroup();
    _exit(128 + sig);
}

}  // namespace

void TakeOnTaskEnd() {
    if (::getpgrp() != ::getpid())
        return;  // a group of someone else's: not ours to end
    g_leader = 1;
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    struct sigaction end {};
    end.sa_handler = OnEndSignal;
    sigemptyset(&end.sa_mask);
    sigaddset(&end.sa_mask, SIGTERM);
    sigaddset(&end.sa_mask, SIGHUP);
    ::sigaction(SIGTERM, &end, nullptr);
    ::sigaction(SIGHUP, &end, nullptr);
}

void EndLeftovers() {
    EndGroup();
}

}  // namespace command
