#include "exe_pack.h"
#include "console.h"

#include <algorithm>
#include <cstdio>

#include "codec.h"
#include "host_tool.h"
#include "in_file.h"
#include "replace_file.h"

namespace standin {

namespace {

// The length 8 is given because the first magic ends in a zero byte, which construction from a
// plain C string would drop.
std::string Magic(ExePacker packer) {
    return packer == ExePacker::kDiet ? std::string("KDIET\x1a\x01\x00", 8)
                                      : std::string("KLZEXE\x1a\x01", 8);
}

// Magic at offset 0, size at 8, CRC at 16. PackExe and UnpackExe repeat this layout as literals,
// so all three change together.
constexpr std::size_t kHeader = 8 + 8 + 4;

// Rewrites the file whole or not at all, keeping its mode and time; a read-only file is
// left alone, as DOS refuses to write it.
bool Rewrite(const std::string& shownName, const std::string& hostPath, const std::string& bytes) {
    mode_t mode = ModeOf(hostPath, PlainFileMode());
    if (!(mode & 0200)) {
        Say("%s: read-only, left as it is\r\n", shownName.c_str());
        return false;
    }
    std::string error;
    if (!ReplaceHostFile(hostPath, bytes, mode, HostMtime(hostPath), &error)) {
        Say("%s: cannot write (%s), left as it is\r\n", shownName.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string PackExe(ExePacker packer, std::string_view original) {
    std::string out = Magic(packer);
    PutLe(out, original.size(), 8);
    PutLe(out, Crc32(original), 4);
    out += Deflate(original);
    return out;
}

bool IsPackedExe(ExePacker packer, std::string_view bytes) {
    return bytes.size() >= kHeader && bytes.substr(0, 8) == Magic(packer);
}

std::optional<std::string> UnpackExe(ExePacker packer, std::string_view packed) {
    if (!IsPackedExe(packer, packed))
        return std::nullopt;
    std::uint64_t size = GetLe(packed, 8, 8);
    std::uint32_t crc = std::uint32_t(GetLe(packed, 16, 4));
    auto out = Inflate(packed.substr(kHeader), size);
    if (!out || Crc32(*out) != crc)
        return std::nullopt;
    return out;
}

bool CompressFile(ExePacker packer, const std::string& shownName, const std::string& hostPath) {
    auto bytes = ReadHostFile(hostPath);
    if (!bytes) {
        Say("%s: cannot read\r\n", shownName.c_str());
        return false;
    }
    // Both magics are tested, so what one packer wrote is not packed again by the other.
    if (IsPackedExe(ExePacker::kDiet, *bytes) || IsPackedExe(ExePacker::kLzexe, *bytes)) {
        Say("%s: already compressed\r\n", shownName.c_str());
        return true;
    }
    std::string packed = PackExe(packer, *bytes);
    // The header counts too: an empty file would become at least 20 bytes. An equal size is no
    // gain either.
    if (packed.size() >= bytes->size()) {
        Say("%s: %zu bytes, would not get smaller, left as it is\r\n", shownName.c_str(),
            bytes->size());
        return true;
    }
    if (!Rewrite(shownName, hostPath, packed))
        return false;
    Say("%s: %zu -> %zu bytes\r\n", shownName.c_str(), bytes->size(), packed.size());
    return true;
}

bool RestoreFile(ExePacker packer, const std::string& shownName, const std::string& hostPath) {
    // Read in pieces and inflated into the new file as it comes: the size the file declares
    // is checked against what its data gives, never reserved.
    InFile in(hostPath);
    if (!in.IsOpen()) {
        Say("%s: cannot read\r\n", shownName.c_str());
        return false;
    }
    std::string head = in.ReadAt(0, kHeader);
    if (!IsPackedExe(packer, head)) {
        Say("%s: not compressed by this program\r\n", shownName.c_str());
        return true;
    }
    std::uint64_t size = GetLe(head, 8, 8);
    std::uint32_t crc = std::uint32_t(GetLe(head, 16, 4));
    mode_t mode = ModeOf(hostPath, PlainFileMode());
    if (!(mode & 0200)) {
        Say("%s: read-only, left as it is\r\n", shownName.c_str());
        return false;
    }
    NewFile out;
    if (!out.Open(hostPath)) {
        Say("%s: cannot write (%s), left as it is\r\n", shownName.c_str(), out.Error().c_str());
        return false;
    }
    std::uint32_t got = 0;
    bool writeFailed = false;
    Inflater inflater(size, [&](std::string_view piece) {
        got = Crc32Update(got, piece);
        writeFailed = !out.Write(piece);
        return !writeFailed;
    });
    bool read = in.ReadRange(kHeader, in.Size() - std::min<std::uint64_t>(in.Size(), kHeader),
                             [&](std::string_view piece) { return inflater.Feed(piece); });
    if (writeFailed) {
        Say("%s: cannot write (%s), left as it is\r\n", shownName.c_str(), out.Error().c_str());
        return false;
    }
    if (!read || !inflater.Finish() || got != crc) {
        out.Abort();
        Say("%s: damaged (its data does not give the %llu bytes it declares), left as it is\r\n",
            shownName.c_str(), (unsigned long long)size);
        return false;
    }
    if (!out.Commit(mode, HostMtime(hostPath))) {
        Say("%s: cannot write (%s), left as it is\r\n", shownName.c_str(), out.Error().c_str());
        return false;
    }
    Say("%s: %llu -> %llu bytes, restored\r\n", shownName.c_str(), (unsigned long long)in.Size(),
        (unsigned long long)size);
    return true;
}

}  // namespace standin
