// A temporary DOS world (drive C: with C:\KOFRA and the stand-ins in C:\PACKER) in which
// the real program runs with the headless frontend.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_world.h"

namespace macro_test {

struct RunResult {
    int ExitCode = -1;
    std::vector<std::string> Transcript;  // UTF-8 lines

    bool Has(const std::string& line) const;
    // Index of the first line equal to `line` at or after `from`; -1 when there is none.
    int Find(const std::string& line, int from = 0) const;
    // Lines beginning with `prefix`.
    std::vector<std::string> StartingWith(const std::string& prefix) const;
    // The texts of the "msg" lines, unquoted.
    std::vector<std::string> Messages() const;
};

// A transcript text in quotes: `"` and `\` escaped, CR and LF as \r and \n.
std::string Quoted(const std::string& utf8);

class HeadlessWorld {
  public:
    // `programs`: the stand-ins (by DOS name, e.g. "PKZIP") put into C:\PACKER and listed in
    // WDA_SIND.SIE.
    explicit HeadlessWorld(const std::vector<std::string>& programs = {"PKZIP", "DUPSEL"});
    ~HeadlessWorld();
    HeadlessWorld(const HeadlessWorld&) = delete;
    HeadlessWorld& operator=(const HeadlessWorld&) = delete;

    // Runs kofragui on the script lines; `exec` is the --winexec value.
    RunResult Run(const std::vector<std::string>& script, unsigned seed = 1,
                  const std::string& exec = "record");

    // Host path of a DOS path below C:\ ("KOFRA\\X.KFM").
    std::filesystem::path Host(const std::string& relative) const;
    void Write(const std::string& relative, const std::string& bytes);
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    // The names of the *.KFM files in C:\KOFRA, in the host directory's order.
    std::vector<std::string> MacroFiles() const;

  private:
    kofra_test::TempWorld world_;
    int runs_ = 0;
};

// The header line of a macro named `name`: padded to 55, then "@ECHO OFF".
std::string Header(const std::string& name);

// Script lines that switch the protocol to the mode of radio button 101 (all), 102 (only
// while recording) or 103 (nothing).
std::vector<std::string> ProtocolMode(int button);
// Script lines that start a recording named `name` (quoted for the script).
std::vector<std::string> StartRecording(const std::string& name);

}  // namespace macro_test
