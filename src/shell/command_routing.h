// The main window's command routing: each menu command number and the function that
// carries it out. The help commands 900 to 903 belong to the main window itself.
#pragma once

#include <span>

namespace win {
class Window;
}

namespace kofra {

class Kofra;

// A command handler; `owner` is the main window, the owner of every dialog it shows.
using CommandHandler = void (*)(Kofra& k, win::Window& owner);

struct CommandRoute {
    int Command;
    CommandHandler Handler;
};

std::span<const CommandRoute> CommandRoutes();
// nullptr for a command that is not routed.
CommandHandler FindCommandHandler(int command);

}  // namespace kofra
