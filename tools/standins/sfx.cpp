/*
 * Builds self-extracting DOS programs and finds the archive inside one. The stub image of a format
 * is wrapped in a 32-byte MZ header, and the archive's bytes are copied straight behind it. The
 * header's length fields therefore mark the seam: whoever reads them back, here or in the stub
 * itself, gets the offset where the archive begins, so they must match the bytes written.
 */
#include "sfx.h"

#include "codec.h"
#include "console.h"
#include "host_tool.h"
#include "replace_file.h"
#include "sfx_arj.h"
#include "sfx_lzh.h"
#include "sfx_sqz.h"
#include "sfx_zip.h"

namespace standin {

namespace {

std::string_view Bytes(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A memory image for 0100h (what ld86 makes of a tiny-model program) as an MZ program: the
// image is loaded where a .COM program would be, CS = SS = PSP, and it gets 64 KB.
std::string AsMzProgram(std::string_view image) {
    std::size_t size = 32 + image.size();
    // Rounded up to 16-byte paragraphs for the minimum-memory field, 0x1000 - 0x10 - paras: PSP,
    // image and extra memory make 64 KB together. An image above 0xFF00 bytes would make that
    // subtraction wrap.
    std::size_t paras = (image.size() + 15) / 16;
    std::string h;
    for (std::size_t v :
         {std::size_t(0x5A4D), size % 512, (size + 511) / 512, std::size_t(0), std::size_t(2),
          0x1000 - 0x10 - paras, std::size_t(0xFFFF), std::size_t(0xFFF0), std::size_t(0xFFFE),
          std::size_t(0), std::size_t(0x100), std::size_t(0xFFF0), std::size_t(0x1C),
          std::size_t(0)})
        PutLe(h, v, 2);
    h.resize(32, '\0');
    return h + std::string(image);
}

}  // namespace

std::string SfxStub(SfxFormat format) {
    switch (format) {
        case SfxFormat::kZip:
            return AsMzProgram(Bytes(kSfxZip, sizeof kSfxZip));
        case SfxFormat::kLzh:
            return AsMzProgram(Bytes(kSfxLzh, sizeof kSfxLzh));
        case SfxFormat::kArj:
            return AsMzProgram(Bytes(kSfxArj, sizeof kSfxArj));
        case SfxFormat::kSqz:
            break;
    }
    return AsMzProgram(Bytes(kSfxSqz, sizeof kSfxSqz));
}

std::uint64_t ArchiveStart(const InFile& file) {
    std::string h = file.ReadAt(0, 6);
    if (h.size() < 6 || !(h.compare(0, 2, "MZ") == 0 || h.compare(0, 2, "ZM") == 0))
        return 0;
    std::uint64_t pages = GetLe(h, 4, 2), last = GetLe(h, 2, 2);
    // For a 1000-byte image the header says 3 pages with 8 bytes in the last: 1536 - 504 = 1032,
    // header included. A last of 0 means a full page.
    std::uint64_t end = pages * 512 - (last ? 512 - (last & 511) : 0);
    return end <= file.Size() ? end : 0;
}

bool MakeSelfExtractor(const std::filesystem::path& out, const std::filesystem::path& archive,
                       SfxFormat format) {
    InFile in(archive);
    // The steps below stop at the first failure, so Commit is reached only when the stub and the
    // whole archive are written.
    NewFile file;
    return in.IsOpen() && file.Open(out) && file.Write(SfxStub(format)) &&
           file.CopyFrom(in.Fd(), 0, in.Size()) && file.Commit(PlainFileMode());
}

int MakeSelfExtractingArchive(const dos::FileSystem& fs, const ArchivePath& archive,
                              SfxFormat format) {
    std::string exeDos = WithExtension(archive.dos, ".EXE");
    auto exe = fs.HostPath(exeDos);
    if (!exe || !MakeSelfExtractor(*exe, archive.host, format)) {
        Say("Cannot create %s\r\n", exeDos.c_str());
        return 1;
    }
    Say("Self-extracting archive %s created\r\n", exeDos.c_str());
    return 0;
}

}  // namespace standin
