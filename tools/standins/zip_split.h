// Split archives as zip -s and other writers make them: the parts NAME.Z01, NAME.Z02, ...
// and the last one NAME.ZIP, each member's offset counted from the start of its own part.
// unzip cannot read such an archive; zip joins the parts into one (zip -s 0 --out).
#pragma once

#include <filesystem>
#include <string>

namespace standin {

// Whether the archive is the last part of a split archive: its end record lies on a later
// part than the first.
bool IsSplitZip(const std::filesystem::path& archive);

// Joins the parts beside `archive` into the new file `whole`; zip sees them under plain
// names in `scratch`. "" when done, else why not: a part that is missing, or how zip failed.
std::string JoinSplitZip(const std::filesystem::path& archive, const std::filesystem::path& whole,
                         const std::filesystem::path& scratch);

}  // namespace standin
