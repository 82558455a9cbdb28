// Runs host programs, the built ones among them, and kofragui headlessly on a script.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/temp_world.h"

namespace kofra_test {

struct SpawnOptions {
    std::filesystem::path Cwd;               // empty: this process's
    std::filesystem::path Stdout;            // empty: this process's
    std::filesystem::path Stderr;            // empty: this process's
    std::map<std::string, std::string> Env;  // added to this process's environment
    bool SearchPath = false;                 // look args[0] up in PATH
};

// Runs args[0] with `args` and waits for it; answers its exit code, -1 when it did not
// exit, 126 when the child could not be set up and 127 when it could not be started.
int Spawn(const std::vector<std::string>& args, const SpawnOptions& options = {});

// Arguments written as on a command line: split at blanks, a pair of double quotes holding
// blanks together; backslashes stay as they are, as DOS paths want them.
std::vector<std::string> SplitArgs(const std::string& line);

// What a host command printed on its standard output.
std::string Capture(const std::string& command);

struct HeadlessRun {
    int ExitCode = -1;
    std::string Transcript;  // UTF-8, as the frontend wrote it

    std::vector<std::string> Lines() const;
};

// Runs `program` ("--ui script") on `script`, with `args` after the script and transcript
// options; the script and transcript files are "<stem>.txt" names in `workDir`.
HeadlessRun RunHeadless(const std::filesystem::path& program, const std::string& script,
                        const std::vector<std::string>& args, const std::filesystem::path& workDir,
                        const std::string& scriptName = "script.txt",
                        const std::string& transcriptName = "transcript.txt",
                        const SpawnOptions& options = {});

// Runs `program` on `script` over the drives of `world`, with WinExec starting real DOS
// tasks and 600000 bytes free; the world's root is the working directory and holds the
// script and transcript, and what the program prints is dropped.
HeadlessRun RunWithTasks(const std::filesystem::path& program, const std::string& script,
                         const TempWorld& world);

}  // namespace kofra_test
