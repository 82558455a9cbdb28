// Searching the current drive for a file: the tree is walked from the root, the files of
// a directory before its subdirectories, the last-listed subdirectory first.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace kofra {

class Kofra;
struct VisitedDirs;

// Subdirectories kept per directory level; the rest are reported and not searched.
inline constexpr std::size_t kMaxSubdirsPerLevel = 415;
// Nesting below the root the walk goes into; deeper levels are reported and skipped. A
// subdirectory whose path is longer than a DOS current directory holds is reported and
// skipped the same way, once for each such branch.
inline constexpr int kWalkDepthBound = 32;

// The directory holding the first entry whose name begins with `name` ("C:\UTIL", or
// "C:\" for the root); empty when there is none. The current directory is restored. No
// directory is walked twice: a link to one already entered (an ancestor, or one reached
// before by another way) is passed over.
std::string FindFileOnDrive(Kofra& k, std::string_view name, int depthBound = kWalkDepthBound);

// The walks of FindFileOnDrive for several names over one drive, done as one: every walk
// goes the same way until it finds its name, so one pass of that way serves them all, as
// far as the walk of the name asked for goes. Each Find gives the result and writes the
// messages that name's own walk would give.
class DriveSearch {
  public:
    DriveSearch(Kofra& k, std::vector<std::string> names, int depthBound = kWalkDepthBound);
    ~DriveSearch();
    DriveSearch(const DriveSearch&) = delete;
    DriveSearch& operator=(const DriveSearch&) = delete;

    // The walk for names[i]: as FindFileOnDrive(k, names[i]).
    std::string Find(std::size_t i);

  private:
    struct Subdir {
        std::string Name;
        dos::FileId Id;
    };
    // A directory on the way down: its entries as far as they were looked at, then its
    // subdirectories, the last one first.
    struct Level {
        std::string Dir;
        int Depth = 0;
        std::vector<dos::FindEntry> Entries;
        std::size_t NextEntry = 0;
        std::vector<Subdir> Subdirs;
        std::size_t NextSubdir = 0;
    };
    // Where the walk of a name ended: the messages written before, and the directory.
    struct Stop {
        std::size_t MessagesBefore = 0;
        std::string Dir;
    };

    void Start();
    // Enters the current directory as a level of the walk: the depth bound, then its entries.
    void Enter(int depth);
    // Goes on until names[i] is found or the drive is walked through.
    void RunUntilFound(std::size_t i);
    void Message();

    Kofra& k_;
    std::vector<std::string> names_;
    int depthBound_;
    bool started_ = false;
    std::vector<Level> levels_;
    std::vector<std::optional<Stop>> stops_;
    std::size_t unfound_ = 0;
    std::size_t messages_ = 0;
    std::array<bool, 256> firsts_{};  // the first characters of the names
    std::unique_ptr<VisitedDirs> visited_;
};

}  // namespace kofra
