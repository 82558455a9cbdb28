// A temporary DOS world (C: and D:) in which batch lines are run as the builders write them.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace standin_test {

class StandinWorld {
  public:
    StandinWorld();
    ~StandinWorld();

    // Copies stand-in programs (by DOS name, e.g. "PKZIP") into a DOS directory.
    void Install(const std::string& dosDir, const std::vector<std::string>& programs);
    // Writes a host file below the DOS path (directories made), with an optional time.
    void Write(const std::string& dosPath, const std::string& bytes, std::int64_t mtime = 0);
    std::string Read(const std::string& dosPath) const;
    bool Exists(const std::string& dosPath) const;
    std::filesystem::path Host(const std::string& dosPath) const;

    // Runs the batch lines with kofracom from the current directory C:\. Returns the output
    // of the programs.
    std::string Run(const std::vector<std::string>& lines);

    // Runs one program line ("C:\\P\\ARJ.EXE x ...") in the DOS directory `dir`, without a
    // batch, and gives its exit code with its output. `wrapper`, when given, is the start of
    // the command that runs the program (a script that sets limits and execs the rest).
    struct Result {
        int exitCode = -1;
        std::string output;
    };
    Result Call(const std::string& dir, const std::string& line,
                const std::map<std::string, std::string>& extraEnv = {},
                const std::vector<std::string>& wrapper = {});

    dos::FileSystem& Fs() { return fs_; }
    const std::filesystem::path& Root() const { return root_; }

  private:
    std::filesystem::path root_;
    dos::FileSystem fs_;
};

// The lines of a data file as the program reads them, and the program's own listing
// filters applied to a listing in {TEMP}TP.DAT.
std::vector<std::string> ReadListingLines(const std::string& bytes);
std::vector<std::string> ArjFilter(const std::string& listing);
std::vector<std::string> LhaFilter(const std::string& listing);
std::vector<std::string> SqzFilter(const std::string& listing);

}  // namespace standin_test
