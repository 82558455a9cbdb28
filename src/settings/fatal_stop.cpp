/*
 * Leaves through std::exit, so no caller's local objects are destroyed.
 */
#include "settings/fatal_stop.h"

#include <cstdlib>

#include "platform/crt/crt_window.h"

namespace kofra {

void ExitFatalStop::Stop() {
    window_.MakeInactive();
    std::exit(kFatalExitCode);
}

}  // namespace kofra
