/*
 * Turns a value such as "c=/data" into 'C' and "/data", taking whatever non-empty text follows the
 * sign; a separate check tells whether that is a directory, with host errors counting as no.
 */
#include "platform/dos/drive_option.h"

#include <system_error>

namespace dos {

std::optional<std::pair<char, std::filesystem::path>> ParseDriveOption(std::string_view value) {
    if (value.size() < 3 || value[1] != '=')
        return std::nullopt;
    char l = value[0];
    if (l >= 'a' && l <= 'z')
        l = static_cast<char>(l - 'a' + 'A');
    if (l < 'A' || l > 'Z')
        return std::nullopt;
    return std::make_pair(l, std::filesystem::path(std::string(value.substr(2))));
}

bool IsUsableDriveDir(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec);
}

}  // namespace dos
