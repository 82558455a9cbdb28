// The commands shared by the stand-ins whose archives are written record by record (LHARC,
// LHA, SQZ): pack, list, extract, make a self-extracting file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "in_file.h"
#include "placement.h"
#include "record_archive.h"
#include "sfx.h"
#include "world.h"

namespace standin {

struct ListingTotals {
    std::size_t count = 0;
    std::uint64_t size = 0, packed = 0;
};

struct RecordTool {
    const char* program;  // "LHA"
    const char* ext;      // ".LZH"
    const RecordFormat* format;
    // The listing, printed as the headers are read: its head, a member (its name ANSI, with
    // '?' for control characters) and its foot.
    void (*listHead)(const std::string& dosArchive);
    void (*listMember)(const Member& member);
    void (*listFoot)(const ListingTotals& totals);
};

int PackRecords(World& world, const RecordTool& tool, UpdateMode mode, bool move,
                const std::string& archiveName, std::vector<std::string> fileSpecs, bool recurse,
                bool storePaths);
// Listing mode writes errors to stderr, so that a redirected listing holds only the listing.
int ListRecords(World& world, const RecordTool& tool, const std::string& archiveName);
int ExtractRecords(World& world, const RecordTool& tool, const std::string& archiveName,
                   const std::string& target, const std::vector<std::string>& fileSpecs,
                   bool withPaths);
// Makes NAME.EXE, a DOS program that extracts the archive behind it (see sfx.h).
int MakeRecordSfx(World& world, const RecordTool& tool, const std::string& archiveName);

struct ExtractResult {
    bool readable = false;  // false: not an archive of the kind, or damaged after `members`
    std::size_t members = 0;
    std::string damage;  // where, when a header was read
    int failed = 0;      // members damaged, refused or not written
};

// Extracts the members the file specifiers name through `out`, each checked before it takes
// its place, walking the archive's headers. Directory entries are made (with paths); links
// and names DOS cannot show are reported and left out.
ExtractResult ExtractRecordMembers(const RecordFormat& format, const InFile& archive,
                                   const std::vector<std::string>& fileSpecs, Extractor& out,
                                   bool withPaths);

}  // namespace standin
