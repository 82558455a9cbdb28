// The DOS environment of a task, carried in host variables named KOFRA_ENV_<NAME>.
#pragma once

#include <map>
#include <string>

namespace dos {

// The DOS variables a parent task passed on (names upper case, values ANSI).
std::map<std::string, std::string> DosEnvironmentFromHost();
// The host variables that carry a DOS environment to a child.
std::map<std::string, std::string> DosEnvironmentForChild(
    const std::map<std::string, std::string>& dosEnv);

}  // namespace dos
