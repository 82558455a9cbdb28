// The desktop window frontend, as the platform's entry sees it: no Qt here, so that only
// platform/qt includes Qt.
#pragma once

#include <memory>

#include "platform/win/frontend.h"

namespace qtui {

// A frontend that shows every window of the model as a top-level window of the desktop.
// Answers nullptr when no window system can be opened.
std::unique_ptr<win::Frontend> CreateWindowFrontend();

// Whether Qt can open its windows here: a display that takes a connection may still refuse
// this user (no authorisation), which Qt would answer by ending the process. The try runs in
// a child process.
bool WindowSystemUsable();

}  // namespace qtui
