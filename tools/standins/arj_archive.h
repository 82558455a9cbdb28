// The headers of ARJ archives, read by the stand-in itself, in place: so that Debian's arj only
// ever sees copies whose member names it handles (it loops forever on a name beginning with
// '.' and follows "../" out of the directory it extracts into), and so that listings show the
// names in the archive's code page.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "in_file.h"

namespace standin {

struct ArjMember {
    std::string name;  // as stored
    // The name as UTF-8, by the system that made it (made when asked: an archive may hold
    // very many members).
    std::string Text() const;
    std::uint8_t version = 0, hostOs = 0, flags = 0, method = 0, fileType = 0;
    std::uint16_t fileMode = 0;
    std::uint32_t time = 0, packed = 0, size = 0, crc = 0;
    std::uint64_t header = 0;  // offset of the header's 60 EA
    std::uint64_t data = 0;    // offset of the packed data
    std::size_t basicSize = 0;
    bool Garbled() const { return flags & 0x01; }
    bool ContinuesInNext() const { return flags & 0x04; }
    bool ContinuedFromPrevious() const { return flags & 0x08; }
    bool IsFile() const { return fileType == 0 || fileType == 1; }
    bool IsDirectory() const { return fileType == 3; }
    // A link or another special file of Unix (arj -a1), which DOS does not know.
    bool IsSpecial() const { return fileType == 6; }
    bool UnixTimes() const { return hostOs == kUnix; }
    // Modification time in seconds since 1970.
    std::int64_t Mtime() const;
    static constexpr std::uint8_t kUnix = 2;
};

struct ArjVolume {
    std::filesystem::path path;
    InFile file;
    std::string mainHeader;  // the main header, whole, extended headers included
    std::uint64_t mainAt = 0;
    std::deque<ArjMember> members;  // grows without copies, for archives of many members
    bool complete = false;          // false: damaged after the members read
    std::size_t read = 0;           // the members read, kept or not
};

// Whether Debian's arj loops forever on a member of this name when it extracts it or adds to
// its archive: a name beginning with '.' after any leading slashes ("..\X.TXT", "/.X").
bool ArjLoopsOn(std::string_view name);

// Reads one archive file; false when it holds no ARJ archive or is damaged (the members
// read before the damage are kept).
bool ReadArjVolume(const std::filesystem::path& path, ArjVolume& out);
// ReadArjVolume handing each member to `each` instead of keeping it.
bool ScanArjVolume(const std::filesystem::path& path, ArjVolume& out,
                   const std::function<void(ArjMember&)>& each);

// The archive and, with `volumes`, its following volumes NAME.A01, NAME.A02, ... as they
// exist beside it (found as DOS finds names), up to the first damaged one. Empty when the
// first holds no archive.
std::vector<ArjVolume> ReadArjSet(const std::filesystem::path& archive, bool volumes);
// ReadArjSet handing each member to `each` (with its volume) instead of keeping it: the
// volumes come back without members.
std::vector<ArjVolume> ScanArjSet(const std::filesystem::path& archive, bool volumes,
                                  const std::function<void(const ArjVolume&, ArjMember&)>& each);

// Writes a copy of the set into `dir`, the files named as the originals: each member as
// `rename` names it (nullopt: left out), with no comment and no extended headers. A member
// continued from the previous volume follows the decision made for its first part.
// `rename` gets the member and its index in the whole set.
bool WriteArjCopy(
    const std::vector<ArjVolume>& set, const std::filesystem::path& dir,
    const std::function<std::optional<std::string>(const ArjMember&, std::size_t)>& rename);

// Marks the members of the archive (and its volumes) `ours` picks as made by MS-DOS, as DOS's ARJ
// made them: times in DOS form, the DOS attribute `dosAttr` gives in place of the Unix mode. With
// `mainToo` the main headers too. The headers are rewritten in place. The headers are read one by
// one and rewritten behind the reading.
bool MarkArjSetMadeByDos(const std::filesystem::path& archive, bool volumes,
                         const std::function<bool(const ArjMember&)>& ours,
                         const std::function<std::uint8_t(const ArjMember&)>& dosAttr,
                         bool mainToo);

}  // namespace standin
