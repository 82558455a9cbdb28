// What DOSBox is given for the DOS program calls of a batch run: its configuration, the batch
// RUN.BAT on a scratch drive that mounts the drives and starts KFSHELL.COM, our shell loop,
// and for each call a request that KFSHELL runs with EXEC: drive, directory, program, tail,
// standard files and environment.
//
// The drives pass through DOSBox's own command shell; a call's tail and environment reach the
// program as they are, and are checked to be what DOS and DOSBox's own shell could hold.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace command {

// What DOSBox's shell allows: a program's command tail is cut after 126 bytes, and its
// environment holds 1083 bytes of "NAME=value" strings, each with its ending zero.
inline constexpr std::size_t kDosBoxTailLimit = 126;
inline constexpr std::size_t kDosBoxEnvironmentLimit = 1083;
// The variable DOSBox's shell sets itself.
inline constexpr const char* kDosBoxComspec = "COMSPEC=Z:\\COMMAND.COM";

// The files of a run inside its scratch drive.
inline constexpr const char* kRunBatch = "RUN.BAT";
inline constexpr const char* kShellProgram = "KFSHELL.COM";
inline constexpr const char* kRequestFile = "REQ";  // written as REQ.TMP, then renamed
inline constexpr const char* kRequestTemp = "REQ.TMP";
inline constexpr const char* kAnswerFile = "DONE";  // KFSHELL's answer, renamed into place
inline constexpr const char* kOutputFile = "OUT.TXT";
inline constexpr const char* kErrorFile = "ERR.TXT";
inline constexpr const char* kInputFile = "IN.TXT";
inline constexpr const char* kKeysFile = "KEYS";

struct DosBoxCall {
    std::vector<std::pair<char, std::filesystem::path>> drives;  // mounted at their letters
    char scratchDrive = 0;
    std::filesystem::path scratch;  // host: the run's directory (config, home, drive/)
    // The DOS environment, names and values in ANSI; the program gets them in code page 850.
    std::vector<std::pair<std::string, std::string>> environment;
    std::string directory;     // current directory, as DOSBox names it ("D:\DATEN")
    std::string directoryDos;  // the same as the interpreter names it (ANSI), for messages
    std::string program;       // the program, as DOSBox names it
    std::string programDos;    // the same as the interpreter names it (ANSI)
    std::string tail;          // ANSI, as the batch line wrote it after the program's name
    bool input = false;        // IN.TXT on the scratch drive as standard input
    bool keys = false;         // KEYS on the scratch drive: typed keys for the console
};

// The host directory that becomes the scratch drive.
std::filesystem::path ScratchDriveDir(const std::filesystem::path& scratch);

// Why the call cannot be passed on to DOSBox, as an ANSI message naming the program, the
// variable, the drive or the path at fault; nullopt when it can: a tail too long or holding a
// pipe, a control character or one that code page 850 lacks, an environment too large or
// holding such a character or what DOSBox's SET would take as a redirection, a drive
// directory or a path that its shell cannot be given.
std::optional<std::string> CheckDosBoxCall(const DosBoxCall& call);

std::string DosBoxConfiguration(const DosBoxCall& call);
// RUN.BAT: the drives mounted, then KFSHELL.COM until it is told to quit.
std::string DosBoxBatch(const DosBoxCall& call);
// KFSHELL's request for the call: zero-ended fields, the environment in code page 850.
std::string DosBoxRequest(const DosBoxCall& call);
// KFSHELL's request to end.
std::string DosBoxQuitRequest();

}  // namespace command
