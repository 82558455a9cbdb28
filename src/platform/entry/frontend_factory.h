// The hook through which the terminal frontend plugs into the platform's main. kofra_tui
// defines CreateTerminalFrontend; kofra_entry calls it for "--ui tui".
#pragma once

#include <memory>

#include "platform/entry/entry.h"
#include "platform/win/frontend.h"

namespace entry {

// Everything a frontend may need at construction; the Application attaches it later.
struct FrontendSetup {
    const PlatformOptions& options;
    dos::FileSystem& fs;
};

// Defined by the terminal frontend (kofra_tui). Answers nullptr when the terminal cannot be
// used (no terminal on stdin/stdout); the entry then refuses with exit code 2.
std::unique_ptr<win::Frontend> CreateTerminalFrontend(const FrontendSetup& setup);

}  // namespace entry
