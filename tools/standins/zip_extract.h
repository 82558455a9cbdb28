// Extracting members of a ZIP archive: the stand-in reads the central directory itself and
// has unzip (or a self-extractor's unzipsfx) decode the wanted members to its standard output,
// from where each member goes straight into a new file beside its destination, checked
// against its size and CRC before it takes its place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "placement.h"
#include "zip_directory.h"

namespace standin {

struct ZipMember {
    const ZipEntry* entry;
    std::string unzipName;  // for unzip's patterns, when they differ from the stored name
    const std::string& UnzipName() const { return unzipName.empty() ? entry->name : unzipName; }
    // UTF-8, by the archive's code page
    const std::string& Name() const { return entry->Text(); }
};

// The members of the archive, unzip's patterns their names as stored. nullopt when the
// archive cannot be read.
std::optional<std::vector<ZipMember>> ReadZipMembers(const std::filesystem::path& zip,
                                                     std::vector<ZipEntry>& entries);

// Extracts the members the file specifiers name through `out`. `unzip` is the command that
// writes members to standard output, its patterns to follow ({"unzip", "-p", "-qq", zip}).
// Where it is given patterns, they are the names `unzip -Z1` gives for `lister` (when not
// null), as unzip matches names after turning them into its own form.
void ExtractZipMembers(const std::vector<std::string>& unzip, std::uint64_t archiveBytes,
                       std::vector<ZipMember>& members, const std::vector<std::string>& fileSpecs,
                       Extractor& out, const std::filesystem::path* lister);

}  // namespace standin
