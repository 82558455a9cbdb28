// The DOS command interpreter: runs one batch file line by line in the DOS world.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"

namespace command {

// The DOS environment: names upper case, in the order they were set, values ANSI.
class DosEnvironment {
  public:
    std::optional<std::string> Get(std::string_view name) const;
    void Set(std::string_view name, std::string_view value);  // an empty value removes it
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

  private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

class DosBoxSession;

class Interpreter {
  public:
    Interpreter(dos::FileSystem fs, DosEnvironment env);
    ~Interpreter();
    // Reads the whole batch and runs it; the exit code of the last program run, 0 when none
    // ran, 2 when the batch cannot be read. `loaded` is called once the batch has been read
    // (or found missing).
    int Run(std::string_view batchDosPath, const std::function<void()>& loaded = {});

  private:
    struct Frame {
        std::vector<std::string> lines;
        std::size_t next = 0;
        std::vector<std::string> params;  // %0 .. %9
    };

    void ExecuteLine(const std::string& raw);
    void Execute(std::string_view line);
    // One side of a pipe (or the whole line): its redirections, else the pipe's files.
    void ExecuteSide(std::string_view line, int pipeIn, int pipeOut);
    struct PipeFile {
        int fd = -1;
        std::filesystem::path host;
        void Remove();
    };
    PipeFile CreatePipeFile() const;
    void Dispatch(std::string_view command);
    std::string Prompt() const;

    // Batch files.
    bool LoadBatch(std::string_view dosPath, std::string_view tail, Frame& frame);
    void StartBatch(std::string_view dosPath, std::string_view tail, bool call);

    // Internal commands; `tail` is the text after the command's name.
    struct InternalCommand {
        std::string_view name;
        void (Interpreter::*run)(std::string_view tail);
    };
    static const InternalCommand kInternalCommands[];

    void Echo(std::string_view tail);
    void ChangeDir(std::string_view tail);
    void MakeDir(std::string_view tail);
    void RemoveDir(std::string_view tail);
    void DeleteFiles(std::string_view tail);
    void SetVariable(std::string_view tail);
    void Path(std::string_view tail);
    void Pause(std::string_view tail);
    void Type(std::string_view tail);
    void SetPrompt(std::string_view tail);
    void Goto(std::string_view tail);
    void If(std::string_view tail);
    void Call(std::string_view tail);
    void Exit(std::string_view tail);
    void ClearScreen(std::string_view tail);
    void Nothing(std::string_view tail);  // REM, VERIFY
    bool ChangeDrive(std::string_view word);

    // Programs.
    std::optional<dos::FoundFile> FindProgram(std::string_view word) const;
    // Runs a program found by FindProgram: a batch (which comes back only for CALL) or a
    // host program.
    void RunProgram(const dos::FoundFile& program, std::string_view tail, bool call);
    void CallProgram(const dos::FoundFile& program, std::string_view tail);
    // A real DOS program: run under DOSBox, or refused when there is none.
    void CallDosProgram(const std::string& dosPath, std::string_view tail);

    dos::FileSystem fs_;
    DosEnvironment env_;
    std::vector<Frame> frames_;
    bool echo_ = true;
    bool exit_ = false;
    bool inputRedirected_ = false;   // the line being run reads a file ("<") as its input
    bool outputRedirected_ = false;  // ... and writes into a file (">", ">>") or a pipe
    int lastExitCode_ = 0;
    // The DOSBox of the batch run's DOS programs, from the first one to the batch's end.
    std::unique_ptr<DosBoxSession> dosbox_;
    // The host's variables a program gets, taken at the first call.
    std::optional<std::vector<std::string>> hostEnvironment_;
};

}  // namespace command
