#include "shell/command_routing.h"

#include <array>

#include "shell/option_commands.h"
#include "shell/resources.h"

namespace kofra {

namespace {

constexpr std::array kRoutes = {
    CommandRoute{kProtocolViewCommand, &ProtocolViewCommand},
    CommandRoute{kReinitializeCommand, &ReinitializeCommand},
    CommandRoute{kSaveChoiceCommand, &SaveChoiceCommand},
    CommandRoute{kProtocolModeCommand, &ProtocolModeCommand},
};

}  // namespace

std::span<const CommandRoute> CommandRoutes() {
    return kRoutes;
}

CommandHandler FindCommandHandler(int command) {
    for (const CommandRoute& route : kRoutes)
        if (route.Command == command)
            return route.Handler;
    return nullptr;
}

}  // namespace kofra
