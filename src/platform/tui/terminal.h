// The ncurses terminal behind the desktop, and the terminal frontend the platform's main
// creates for "--ui tui".
#pragma once

#include <memory>

#include "platform/tui/desktop.h"

namespace tui {

// Opens the terminal on stdin/stdout (nullptr when they are not a terminal or ncurses
// cannot use it). The terminal is given back by Restore, at exit and on SIGINT, SIGTERM,
// SIGHUP and SIGQUIT.
std::unique_ptr<TerminalIo> OpenCursesTerminal();

// The desktop on the ncurses terminal; nullptr without a terminal.
std::unique_ptr<win::Frontend> CreateCursesFrontend();

}  // namespace tui
