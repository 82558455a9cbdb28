// The end of a DOS task. The interpreter leads the process group of its task: everything it
// starts (the programs and whatever they start) lives in that group, and orphans of the
// task are handed to the interpreter. When the task is told to end (SIGTERM, or SIGHUP when
// its window or the program that owns it goes away) and when the batch is done, whatever of
// the task still runs is ended with it: SIGTERM to the group, then SIGKILL after a short
// grace. Nothing of a task outlives it, nor the scratch directory of a DOS program it runs.
#pragma once

#include <sys/types.h>

namespace command {

// Takes on the task's end, when this process leads its own process group (the task
// manager starts it so). Started by hand in someone else's group, the interpreter ends
// nobody but its own DOSBox, and still removes that run's scratch directory on SIGTERM,
// SIGHUP or SIGINT before it ends.
void TakeOnTaskEnd();

// In a child before its exec: SIGTERM, SIGHUP and SIGINT get their default action again,
// as the exec would give them. Async-signal-safe.
void DefaultEndSignals();

// Ends what the batch left running, if anything. Called once the batch is done.
void EndLeftovers();

// A DOS program run in progress: its scratch directory (an absolute host path) goes, and
// its DOSBox ends, however the task ends. Call with the signals blocked (ScopedEndSignals).
void BeginDosRun(const char* scratchDir);
void SetDosRunProcess(pid_t dosbox);
void EndDosRun();

// A pipe's temporary file (an absolute host path), removed however the task ends; at most
// two are open at once, the one being read and the one being written. Call with the signals
// blocked (ScopedEndSignals).
void BeginPipeFile(const char* path);
void EndPipeFile(const char* path);

// Holds SIGTERM, SIGHUP and SIGINT back while it lives.
class ScopedEndSignals {
  public:
    ScopedEndSignals();
    ~ScopedEndSignals();
    ScopedEndSignals(const ScopedEndSignals&) = delete;
    ScopedEndSignals& operator=(const ScopedEndSignals&) = delete;

  private:
    sigset_t saved_;
};

// Removes a directory with everything in it down to 16 levels below it, links as entries,
// without following them; only system calls, so that a signal handler may call it.
void RemoveTreeSignalSafe(const char* path);

}  // namespace command
