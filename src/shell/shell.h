// The program: start-up, the message loop and the two ways a run ends.
#pragma once

namespace entry {
struct Platform;
}

namespace kofra {

inline constexpr int kMessageWindowHeight = 150;

// The program's main, called by the platform; answers the exit code.
int ProgramMain(entry::Platform& platform);

}  // namespace kofra
