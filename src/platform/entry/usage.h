// The texts of --help and --version (UTF-8).
#pragma once

#include <string>

namespace entry {

std::string UsageText();
std::string VersionText();

}  // namespace entry
