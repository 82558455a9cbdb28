// Host files read and written as bytes, and texts cut into lines.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kofra_test {

// Writes `bytes` to `path`, creating the folders above it.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// The bytes of `path`; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);
// The bytes of `path`; nullopt when it cannot be opened.
std::optional<std::string> ReadBytesIf(const std::filesystem::path& path);

// A file's lines, split at CR LF; the last line may lack its CR LF.
std::vector<std::string> CrLfLines(const std::string& bytes);
// A text's lines as std::getline reads them (split at LF).
std::vector<std::string> TextLines(const std::string& text);
// The lines of `lines` that begin with `prefix`.
std::vector<std::string> StartingWith(const std::vector<std::string>& lines,
                                      const std::string& prefix);

// The index of the first line equal to `line` at or after `from`; -1 when there is none.
int FindLine(const std::vector<std::string>& lines, const std::string& line, int from = 0);

// A DOS program (MZ, a 32-byte header, no relocations) with the given image.
std::string DosExe(const std::string& image);

}  // namespace kofra_test
