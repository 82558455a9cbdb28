// Self-extracting files of the stand-ins: a copy of the running stand-in with an archive
// appended and a trailer (payload size, marker). Run, such a copy extracts the archive.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "world.h"

namespace standin {

// The archive appended to the running executable, if any.
std::optional<std::string> OwnPayload();

// Writes `out`: this executable (without a payload it may carry) + payload + trailer.
bool MakeSelfExtractor(const std::filesystem::path& out, const std::string& payload);

// Makes the self-extracting NAME.EXE beside the archive NAME.ext and reports it; the exit
// code of the stand-in.
int MakeSelfExtractingArchive(const dos::FileSystem& fs, const ArchivePath& archive);

}  // namespace standin
