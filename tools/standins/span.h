// Spanned ZIP archives as diskettes held them: the archive's bytes cut into parts of
// 1440 KB, named <stem>.Z01, <stem>.Z02, ... and the last part <stem>.ZIP.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace standin {

inline constexpr std::size_t kDisketteBytes = 1440 * 1024;

// The parts before the last one, in order (found case-insensitively); empty when none.
std::vector<std::filesystem::path> SpanParts(const std::filesystem::path& archive);
// Writes the whole archive, the parts and then the last part, into the new file `whole`.
bool JoinSpanned(const std::filesystem::path& archive, const std::filesystem::path& whole);
// Cuts the file `whole` into parts beside `archive` (replacing older parts), the last as
// `archive`; gives the number of parts, 0 on a failure.
std::size_t WriteSpanned(const std::filesystem::path& archive, const std::filesystem::path& whole);

}  // namespace standin
