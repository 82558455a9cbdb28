// The batch file every action ends in: ProgramDir + "{TEMP}TP.BAT", written line by line by a
// builder and handed to the window system to run in a DOS task.
//
// The builder protocol: Open (delete, clear, create), WriteLine for every line (each echoed in
// the message window as "Befehlszeile "<line>" vorbereitet"), WritePause for pack, extraction
// and EXE-compression batches (nothing while a macro is recorded), Close, then RunBatch.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace kofra {

class Kofra;

// Every line and text of a builder is cut at this length.
inline constexpr std::size_t kMaxLine = 255;

// Appends `tail` to `text`, cutting the result at kMaxLine (255) characters.
std::string Concat(std::string_view text, std::string_view tail);

// The full DOS path of the batch file.
std::string BatchScriptPath(const Kofra& kofra);

class BatchScript {
  public:
    explicit BatchScript(Kofra& kofra);
    ~BatchScript();  // closes the file if still open
    BatchScript(const BatchScript&) = delete;
    BatchScript& operator=(const BatchScript&) = delete;

    // Deletes the old file (a failure is ignored) and creates it anew. A failure to create is
    // not reported: the later writes go nowhere and RunBatch then reports WinExec's code 2.
    void Open();
    // Writes the line (cut at 255) with its CommandEcho in the message window.
    void WriteLine(std::string_view line);
    // Writes the line without an echo (the macro replay copies lines silently).
    void WriteSilent(std::string_view line);
    // Writes "PAUSE" unless a macro is being recorded; no echo.
    void WritePause();
    void Close();

  private:
    Kofra& kofra_;
    std::unique_ptr<dos::File> file_;
};

// The echo of a batch line in the message window: "Befehlszeile "<line>" vorbereitet".
void CommandEcho(Kofra& kofra, std::string_view line);

// Starts ProgramDir + "{TEMP}TP.BAT" with WinExec (SW_SHOW), reports it in the message
// window, and copies the batch into the open macro file while a macro is recorded.
// Answers the WinExec result (>= 32: started; the task id follows from it), which callers
// that must wait for the task (the listing step, the conversions) use.
unsigned RunBatch(Kofra& kofra);

// Path helpers of the builders.
std::string DirectoryPart(std::string_view path);  // up to the last backslash or colon, max 67
std::string NamePart(std::string_view path);       // the name before the first dot, max 8
bool FileExists(Kofra& kofra, std::string_view name);  // opens read-write; read-only = missing

}  // namespace kofra
