// In-place compression of DOS programs: DIET, LZEXE, UNLZEXE. The packed program runs as
// the original did (see dos_pack.h).
#pragma once

#include <string>

namespace standin {

enum class ExePacker { kDiet, kLzexe };

// Compresses (or restores) one host file in place, keeping its time; prints a line.
// Returns false on failure; a file that would not get smaller, is no DOS program or is
// packed already stays as it is. DIET takes .COM programs too.
bool CompressFile(ExePacker packer, const std::string& shownName, const std::string& hostPath);
bool RestoreFile(ExePacker packer, const std::string& shownName, const std::string& hostPath);

}  // namespace standin
