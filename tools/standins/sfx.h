// Self-extracting files of the stand-ins: a copy of the running stand-in with an archive
// appended and a trailer (payload size, marker). Run, such a copy extracts the archive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "world.h"

namespace standin {

// Where the archive appended to the running executable lies in it.
struct Payload {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The archive appended to the running executable, if any.
std::optional<Payload> OwnPayload();
// Writes the payload into the new file `to`, piece by piece.
bool WritePayload(const Payload& payload, const std::filesystem::path& to);

// Writes `out`: this executable (without a payload it may carry) + the file `payload` + the
// trailer, through a new file that takes the place of an old one.
bool MakeSelfExtractor(const std::filesystem::path& out, const std::filesystem::path& payload);

// Makes the self-extracting NAME.EXE beside the archive NAME.ext and reports it; the exit
// code of the stand-in.
int MakeSelfExtractingArchive(const dos::FileSystem& fs, const ArchivePath& archive);

}  // namespace standin
