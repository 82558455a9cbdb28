// The application context: everything one run owns, and the platform services it uses.
// It is built once and passed by reference; a test builds a fresh one in a temporary DOS
// world.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/crt/crt_window.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "platform/dos/random.h"
#include "settings/app_state.h"
#include "settings/fatal_stop.h"
#include "settings/name_list.h"
#include "settings/program_table.h"

namespace kofra {

// The platform services a run needs at construction.
struct Services {
    dos::FileSystem& Fs;
    dos::Clock& Clock;
    dos::Random& Random;
    crt::CrtWindow& MessageWindow;
    FatalStop& Fatal;
    // The largest block of memory the program could allocate at once, in bytes.
    std::function<std::uint32_t()> FreeMemory;
};

class Kofra {
  public:
    // `params`: parameter 0 is the program's DOS path, 1.. the rest of the command line.
    Kofra(const Services& services, std::vector<std::string> params)
        : Fs(services.Fs),
          Clock(services.Clock),
          Random(services.Random),
          MessageWindow(services.MessageWindow),
          Fatal(services.Fatal),
          FreeMemory(services.FreeMemory),
          Params(std::move(params)) {}

    Kofra(const Kofra&) = delete;
    Kofra& operator=(const Kofra&) = delete;

    // Command-line parameter i; empty when there are fewer.
    std::string Param(std::size_t i) const { return i < Params.size() ? Params[i] : std::string(); }
    std::size_t ParamCount() const { return Params.size(); }

    // Ends the program at once with exit code 1; the message is already written.
    [[noreturn]] void FatalExit() {
        Fatal.Stop();
        std::abort();  // Stop never returns
    }

    dos::FileSystem& Fs;
    dos::Clock& Clock;
    dos::Random& Random;
    crt::CrtWindow& MessageWindow;
    FatalStop& Fatal;
    std::function<std::uint32_t()> FreeMemory;

    std::vector<std::string> Params;

    AppState State;
    ProgramTable Programs;
    NameList SelectionList{NameList::kSelectionNameLength};
    NameList ArchiveList{NameList::kArchiveNameLength};

    // Directory of the program's executable, always ending with a backslash.
    std::string ProgramDir;
    // The help file every help request names.
    std::string HelpFilePath;
};

}  // namespace kofra
