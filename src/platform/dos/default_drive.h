// The embedded default drive C:, a host directory under the user's data directory that is
// filled from a template on first use.
#pragma once

#include <filesystem>
#include <optional>

namespace dos {

// The default drive's directory: $XDG_DATA_HOME/kofragui/C, or ~/.local/share/kofragui/C.
std::optional<std::filesystem::path> DefaultDriveDir();

// Returns the default drive's directory, creating it from `templateDir` when it does not
// exist yet (an existing drive is left as it is). nullopt when it cannot be made.
std::optional<std::filesystem::path> EnsureDefaultDrive(const std::filesystem::path& templateDir);

}  // namespace dos
