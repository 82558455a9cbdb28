/*
 * Finds the function for a menu command by searching one constant table, which is also handed out
 * whole.
 */
#include "shell/command_routing.h"

#include <array>

#include "convert/convert_command.h"
#include "macros/macro_commands.h"
#include "pack/pack_command.h"
#include "shell/option_commands.h"
#include "shell/resources.h"
#include "unpack/unpack_command.h"

namespace kofra {

namespace {

// The search stops at the first match, so each command number may stand here once; a second route
// for it would never be reached. The array takes its size from the entries.
constexpr std::array kRoutes = {
    CommandRoute{kPackCommandId, &PackCommand},
    CommandRoute{kUnpackCommand, &UnpackCommand},
    CommandRoute{kConvertCommandId, &ConvertCommand},
    CommandRoute{kProtocolViewCommand, &ProtocolViewCommand},
    CommandRoute{kReinitializeCommand, &ReinitializeCommand},
    CommandRoute{kSaveChoiceCommand, &SaveChoiceCommand},
    CommandRoute{kProtocolModeCommand, &ProtocolModeCommand},
    CommandRoute{kDupselCommand, &DupselCommand},
    CommandRoute{kRecordMacroCommand, &RecordMacroCommand},
    CommandRoute{kPlayMacroCommand, &PlayMacroCommand},
    CommandRoute{kDeleteMacroCommand, &DeleteMacroCommand},
};

}  // namespace

std::span<const CommandRoute> CommandRoutes() {
    // The table has static storage, so the span stays valid for the whole run.
    return kRoutes;
}

CommandHandler FindCommandHandler(int command) {
    for (const CommandRoute& route : kRoutes)
        if (route.Command == command)
            return route.Handler;
    // MainWindow::RunCommand tests for this and does nothing with such a command.
    return nullptr;
}

}  // namespace kofra
