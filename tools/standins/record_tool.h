// The commands shared by the stand-ins whose archives are written record by record (LHARC,
// LHA, SQZ): pack, list, extract, make and run a self-extracting file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "record_archive.h"
#include "world.h"

namespace standin {

struct RecordTool {
    const char* program;  // "LHA"
    const char* ext;      // ".LZH"
    const RecordFormat* format;
    // Writes every member with its paths below `staging`.
    bool (*extractAll)(const RecordFormat& format, const std::filesystem::path& archive,
                       const std::filesystem::path& staging);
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
int MakeRecordSfx(World& world, const RecordTool& tool, const std::string& archiveName);
// Run as a self-extracting file: extracts the payload with its paths into the current
// directory.
int SelfExtractRecords(const RecordTool& tool, const std::string& payload);

// The own formats need no outside reader.
bool ExtractOwnMembers(const RecordFormat& format, const std::filesystem::path& archive,
                       const std::filesystem::path& staging);

}  // namespace standin
