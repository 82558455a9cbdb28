// The program: warn, ask (unless the switch is given), empty the current directory
// recursively and remove it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "zaptree/console.h"
#include "zaptree/target.h"

namespace zaptree {

inline constexpr std::string_view kSwitch = "NO_REQUEST_Q";
// The only directory the switch empties without asking.
inline constexpr std::string_view kScratchDir = "C:\\TEMP{KF}";
// Names and fill take this many characters together in the deletion messages.
inline constexpr std::size_t kNameWidth = 15;

// name followed by spaces up to kNameWidth characters (nothing added to a longer name).
std::string FillName(const std::string& name);

// Runs the program: args as the command line (args[0] the program), keys read from keyFd,
// environment from env. The exit code is 0 in every case, so nothing is returned.
void Run(const std::vector<std::string>& args, Console& console, int keyFd, const EnvLookup& env);

}  // namespace zaptree
