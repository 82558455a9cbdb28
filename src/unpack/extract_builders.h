// The extraction batch builders: the picked members of an archive, a mask or a whole
// archive (also through UNCRUSH and for DIET), and UNLZEXE over the chosen EXE files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "batch/batch_name.h"

namespace win {
class Window;
}

namespace kofra {

class Kofra;

// The archive formats whose members can be picked from a listing.
enum class ArchiveFormat { kZip, kArj, kLharc, kLha, kSqz };

// A command line of picked names takes another name only while it stays below this.
inline constexpr std::size_t kPickedLineLimit = 122;
// A command line of the ExtractBatchBuilder takes another name while its head and names
// are shorter than this.
inline constexpr std::size_t kExtractLineLimit = 106;

// Help topic of HOLENACHENTPACKPFAD.
inline constexpr std::uint16_t kUnpackTargetHelp = 1022;

// Every run of two or more spaces becomes one space.
void CollapseSpaces(std::string& text);

// The text with one backslash appended unless it is empty or already ends in one.
std::string WithBackslash(std::string_view dir);

// The second half of picking members: HOLENACHENTPACKPFAD, then the extraction of the
// names in the SelectionList from `archive` with the format's program. Leaves the target
// directory current; nothing is written when the dialog is cancelled.
void PickedExtraction(Kofra& k, win::Window& owner, ArchiveFormat format, std::string_view archive,
                      std::string_view programPath);

// `owner` is the main window; the batches start through its application.
//
// Extracts the names of the SelectionList (masks, " *.* ", EXE files for DIET) from
// `archive`. An empty line argument leaves its line out. Leaves the current directory as
// it found it.
void ExtractBatchBuilder(Kofra& k, win::Window& owner, std::string_view program,
                         std::string_view archive, std::string_view switches,
                         std::string_view target, std::string_view firstBefore,
                         std::string_view secondBefore, std::string_view firstAfter,
                         std::string_view secondAfter);

// Decompresses every file of the ArchiveList with UNLZEXE, one command line each, and
// empties the ArchiveList.
void UnlzexeBatch(Kofra& k, win::Window& owner);

}  // namespace kofra
