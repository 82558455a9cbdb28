// Self-extracting archives of the stand-ins: a DOS program (the extractor stub of the
// archive's format, stubs/sfx.c) followed by the archive. DOS runs the stub, which finds the
// archive behind its own load image; the stand-ins read such a file as the archive it holds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "in_file.h"
#include "world.h"

namespace standin {

enum class SfxFormat { kZip, kLzh, kArj, kSqz };

// The extractor of the format as an MZ program (a few KB).
std::string SfxStub(SfxFormat format);

// Where the archive behind a DOS program starts: the end of its load image; 0 when the file
// does not begin with an MZ header.
std::uint64_t ArchiveStart(const InFile& file);

// Writes `out`: the stub of the format + the file `archive`, through a new file that takes
// the place of an old one.
bool MakeSelfExtractor(const std::filesystem::path& out, const std::filesystem::path& archive,
                       SfxFormat format);

// Makes the self-extracting NAME.EXE beside the archive NAME.ext and reports it; the exit
// code of the stand-in.
int MakeSelfExtractingArchive(const dos::FileSystem& fs, const ArchivePath& archive,
                              SfxFormat format);

}  // namespace standin
