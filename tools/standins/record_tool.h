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

// A member to extract and where it goes.
struct Wanted {
    const Member* member;
    std::filesystem::path dest;
};

// Decodes the members the format cannot decode itself, each into its destination through
// `out`, which reports it placed or failed. `scratch` lies on the target's file system.
using OutsideReader = void (*)(const InFile& archive, const std::vector<Wanted>& wanted,
                               Extractor& out, const std::filesystem::path& scratch);

struct RecordTool {
    const char* program;  // "LHA"
    const char* ext;      // ".LZH"
    const RecordFormat* format;
    OutsideReader outside;  // nullptr when the format decodes every member itself
    // Prints the listing; the members' names are ANSI there.
    void (*printListing)(const std::string& dosArchive, const std::vector<Member>& members);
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

// Extracts the members the file specifiers name through `out`, each checked before it takes
// its place; `scratch` holds what an outside reader needs. Returns the members that failed
// (damaged, refused or not written).
int ExtractRecordMembers(const RecordFormat& format, OutsideReader outside, const InFile& archive,
                         const std::vector<Member>& members,
                         const std::vector<std::string>& fileSpecs, Extractor& out,
                         const std::filesystem::path& scratch);

}  // namespace standin
