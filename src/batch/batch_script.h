// The BatchScript {TEMP}TP.BAT in ProgramDir and the protocol every builder follows:
// open (delete, create), write lines each with its CommandEcho, "PAUSE" unless a macro is
// recorded, close, RunBatch.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace kofra {

class Kofra;

inline constexpr std::string_view kBatchFileName = "{TEMP}TP.BAT";
// Every batch line, and every text built for it, holds at most 255 characters.
inline constexpr std::size_t kMaxLineLength = 255;

// The text cut to 255 characters.
std::string CutLine(std::string_view text);
// Appends `tail` to `text`, cut at 255 characters as every batch and protocol text is.
std::string Concat(std::string_view text, std::string_view tail);
// ProgramDir + "{TEMP}TP.BAT".
std::string BatchScriptPath(const Kofra& k);
// "Befehlszeile "<line>" vorbereitet".
std::string CommandEcho(std::string_view line);

class BatchScript {
  public:
    explicit BatchScript(Kofra& k);
    ~BatchScript();
    BatchScript(const BatchScript&) = delete;
    BatchScript& operator=(const BatchScript&) = delete;

    // Deletes the file (a failure is ignored) and creates it anew. False when it cannot be
    // created.
    bool Open();
    // Opens the existing file for appending; false when there is none or it cannot be opened.
    bool OpenAppend();
    // Creates (or empties) the file without deleting it first.
    bool Create();
    bool IsOpen() const { return file_ != nullptr; }

    // Writes the line, cut to 255 characters, and once it is in the file its CommandEcho
    // in the message window. A line that does not reach the file gets no echo.
    bool WriteLine(std::string_view line);
    // Writes the line without an echo. Each line is handed to the host at once, so that a
    // full disk shows at the line it stops.
    bool WriteRaw(std::string_view line);
    // "PAUSE" as the last line, unless a macro is being recorded; never echoed.
    void WritePause();
    // Closes the file; true when it was opened and every line reached it.
    bool Close();
    // Whether the file was opened and nothing written to it has failed so far.
    bool Complete() const { return !failed_; }

  private:
    Kofra& k_;
    std::unique_ptr<dos::File> file_;
    bool failed_ = true;  // until a file is open
};

}  // namespace kofra
