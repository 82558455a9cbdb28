// DOS programs packed by the DIET and LZEXE stand-ins: an MZ program made of the 16-bit
// decompressor stub (stubs/exe_stub.asm) and the packed image, which unpacks and starts the
// original in memory, followed by what restoring needs (the original header, the overlay).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

enum class DosFileKind {
    kExe,          // an MZ program
    kCom,          // a memory image for 0100h (only by its name: .COM has no signature)
    kPacked,       // packed by one of the stand-ins
    kOtherPacked,  // packed by a real LZEXE or PKLITE (their marks in the header)
    kHost,         // a program of the host (ELF, script)
    kNotDos,       // anything else
    kBadExe,       // "MZ", but its header does not fit the file
};

DosFileKind ClassifyDosFile(std::string_view bytes, bool comName);

// The packed program; nullopt when it would need more memory than DOS has. `packer` is
// kept for restoring (1 DIET, 2 LZEXE).
std::optional<std::string> PackDosProgram(std::string_view original, bool com, int packer);

// The packer of a packed program (0 when it is none or damaged).
int PackerOf(std::string_view bytes);
// Whether the file begins as a packed program does, whole or not.
bool HasPackerStub(std::string_view bytes);

// The original bytes of a packed program; nullopt when it is damaged. Every size it declares
// is checked against the file before anything is decoded.
std::optional<std::string> UnpackDosProgram(std::string_view packed);

}  // namespace standin
