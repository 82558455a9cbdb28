// Starting the interpreter process of a DOS task: argument vector, environment and console.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace task {

struct SpawnRequest {
    std::filesystem::path program;
    std::vector<std::string> argv;
    std::map<std::string, std::string> env;  // set or replaced in a copy of our own environment
    std::filesystem::path cwd;
    // A pseudo-terminal as the console; otherwise stdin is /dev/null and stdout and stderr
    // go into a pipe.
    bool terminal = false;
    // Name of a variable through which the child learns a descriptor to close once it is
    // ready (the interpreter: once it has read its batch); Spawn waits for that.
    std::string readyVariable;
};

struct SpawnResult {
    int pid = -1;
    int console = -1;  // what the child writes: the terminal's master side or the pipe's
                       // reading end, non-blocking
    int error = 0;     // errno of the failed step
};

// Forks and execs with an argument vector; the child leads a process group (and session) of
// its own and gets SIGHUP when the calling thread ends. The
// result reports an exec failure of the child as well (through a close-on-exec pipe). With a
// `readyVariable` it returns once the child has closed the ready descriptor (or ended), at
// most after a few seconds.
SpawnResult Spawn(const SpawnRequest& request);

// Our own environment with the given variables set; entries of `dropPrefixes` are removed first.
std::vector<std::string> MergeEnvironment(const std::map<std::string, std::string>& set,
                                          const std::vector<std::string>& dropPrefixes);

}  // namespace task
