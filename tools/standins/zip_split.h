// Split archives as zip -s and other writers make them: the parts NAME.Z01, NAME.Z02, ...
// and the last one NAME.ZIP, each member's offset counted from the start of its own part.
// unzip cannot read such an archive, and Debian's zip joins some of them wrongly (zip -s 0
// drops bytes of a member that crosses a part): the stand-in joins the parts itself.
#pragma once

#include <filesystem>
#include <string>

namespace standin {

// Whether the archive is the last part of a split archive: its end record lies on a later
// part than the first.
bool IsSplitZip(const std::filesystem::path& archive);

// Writes the parts beside `archive` one after the other into the new file `whole`, with a
// central directory whose offsets count from its start. "" when done, else why not: a part
// that is missing, a directory that cannot be read, a write error.
std::string JoinSplitZip(const std::filesystem::path& archive, const std::filesystem::path& whole);

}  // namespace standin
