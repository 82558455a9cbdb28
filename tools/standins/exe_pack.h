// In-place compression of EXE files in the stand-ins' own format: DIET, LZEXE, UNLZEXE.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace standin {

enum class ExePacker { kDiet, kLzexe };

// Compressed form: magic, original size, CRC-32, deflate data.
std::string PackExe(ExePacker packer, std::string_view original);
bool IsPackedExe(ExePacker packer, std::string_view bytes);
// nullopt when the bytes are not a packed file of this packer or are damaged.
std::optional<std::string> UnpackExe(ExePacker packer, std::string_view packed);

// Compresses (or restores) one host file in place, keeping its time; prints a line.
// Returns false on failure; a file that would not get smaller stays as it is.
bool CompressFile(ExePacker packer, const std::string& shownName, const std::string& hostPath);
bool RestoreFile(ExePacker packer, const std::string& shownName, const std::string& hostPath);

}  // namespace standin
