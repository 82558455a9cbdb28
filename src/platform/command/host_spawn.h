// Starting a host program from the interpreter: vfork and execve, as a shell does, so that
// no page of the interpreter is copied for a child that execs at once.
#pragma once

#include <sys/types.h>

namespace command {

// Starts `path` with `argv` and `envp` in the host directory `dir` (null: the interpreter's
// own). Gives the child's pid, or -1 with `error` set to the errno of the failed vfork,
// chdir or execve (such a child is reaped already).
pid_t SpawnHost(const char* path, char* const argv[], char* const envp[], const char* dir,
                int& error);

}  // namespace command
