// The platform's main: takes the platform options off the command line, builds the DOS
// world, the clock, the random generator, the window layer with its frontend and the DOS
// tasks, then calls the program's main function and ends the process with its exit code.
//
// The program's executable has a main like
//     int main(int argc, char** argv) { return entry::Run(argc, argv, &ProgramMain); }
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/win/task_host.h"

namespace dos {
class Clock;
class Random;
}  // namespace dos

namespace win {
class Application;
}

namespace entry {

// The platform options (all begin with "--") and what remains for the program.
struct PlatformOptions {
    dos::DriveMap drives;  // --drive X=DIR (repeatable); empty: default drive
    std::string exe = "C:\\KOFRA\\KOFRAGUI.EXE";      // --exe (ANSI DOS path)
    std::optional<std::string> cwd;                   // --cwd (ANSI DOS path)
    std::string ui = "auto";                          // --ui auto | window | tui | script
    std::optional<std::filesystem::path> script;      // --script
    std::optional<std::filesystem::path> transcript;  // --transcript; unset: stdout
    std::optional<std::uint32_t> freeMemory;          // --free-memory
    std::optional<std::string> now;                   // --now "YYYY-MM-DD HH:MM:SS"
    std::optional<std::uint32_t> seed;                // --seed
    win::ExecMode exec;                               // --winexec run | record | N
    std::string dosbox;              // --dosbox PATH | none; empty: dosbox along the PATH
    std::uint32_t dosTimeout = 600;  // --dos-timeout SECONDS, for each real DOS program
    std::vector<std::string> args;   // the program's parameters 1.. (ANSI), in order
};

// What the command line asks for: a run, or only the help or the version text.
enum class Request { kRun, kHelp, kVersion };

struct ParseResult {
    std::optional<PlatformOptions> options;
    std::string error;  // one line, when options is unset and the request is a run
    Request request = Request::kRun;
};
// Parses argv[1..]. Checks values and that every drive directory exists. --help or
// --version among the options gives that request and no options, whatever else is there.
ParseResult ParseOptions(const std::vector<std::string>& argv);

// What the program gets from the platform.
struct Platform {
    dos::FileSystem& fs;
    dos::Clock& clock;
    dos::Random& random;
    win::Application& app;
    // Parameter 0 is the program's DOS path (--exe), then the remaining arguments (ANSI).
    std::vector<std::string> args;
};

using ProgramMain = int (*)(Platform& platform);

// Runs the program; returns (or exits with) the program's exit code; 2 for refused options,
// 3 for a script error. --help and --version write their text to standard output and give 0
// (1 when it could not be written).
int Run(int argc, char** argv, ProgramMain programMain);

// Whether a desktop is there to open windows on: WAYLAND_DISPLAY or DISPLAY names a
// display whose socket takes a connection.
bool DisplayReachable();

// The directory of the running executable (from /proc/self/exe).
std::filesystem::path ExecutableDir();

}  // namespace entry
