// PKZIP's own ZIP writer: members deflated on several cores (small files whole with
// libdeflate, large ones in pieces of one stream with zlib), written in order into a new
// archive that takes the old one's place in one rename. Members are stored under their DOS
// names in code page 850, with DOS times and attributes, marked as made by MS-DOS. Per
// member only its stored name and the fields of its central record are kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "file_select.h"

namespace standin {

enum class ZipMode {
    kAdd,      // every file; an existing member of the same name is replaced
    kUpdate,   // new files, and existing members whose file is newer
    kFreshen,  // only existing members whose file is newer
};

struct ZipJob {
    // The archive as it is (empty: none yet) and where the new one goes (may be the same).
    std::filesystem::path existing, dest;
    std::string dosName;  // the archive's DOS path, for messages
    mode_t mode = 0644;
    ZipMode how = ZipMode::kAdd;
    unsigned threads = 0;  // 0: one per core
};

struct ZipOutcome {
    int exitCode = 0;
    bool written = false;             // dest was written (false: nothing to do, or a failure)
    std::vector<std::size_t> packed;  // indices into the items that went into the archive
};

// Packs `items` as `job` says and reports each member on the console. On a failure the old
// archive stays as it was and the outcome's code is not 0.
ZipOutcome WriteZip(const ZipJob& job, const std::vector<PackItem>& items);

}  // namespace standin
