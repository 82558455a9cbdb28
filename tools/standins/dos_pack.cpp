#include "dos_pack.h"

#include <algorithm>

#include "codec.h"
#include "exe_stub.h"
#include "lzss.h"

namespace standin {

namespace {

constexpr std::size_t kMzHeader = 32;
constexpr std::uint32_t kStackParas = 0x20;
// Paragraphs DOS can give a program at most: 640 KB less itself and a PSP.
constexpr std::uint32_t kDosParas = 0x9000;
constexpr char kStubSig[] = "KFXP";
constexpr std::size_t kStubSigAt = 3;
constexpr char kRestoreSig[] = "KFXR";
constexpr std::size_t kRestoreHeader = 4 + 1 + 1 + 4 * 5;

// Offsets of the stub's parameters.
enum StubParam : std::size_t {
    kIp = 7,
    kCs = 9,
    kSs = 11,
    kSp = 13,
    kRelocations = 15,
    kParas = 17,
    kDest = 19,
    kStubParas = 21,
    kImageLow = 23,
    kImageHigh = 25,
    kFlags = 27,
};

std::uint32_t Le(std::string_view b, std::size_t at, int n) {
    return std::uint32_t(GetLe(b, at, n));
}

void SetLe(std::string& b, std::size_t at, std::uint32_t value, int n) {
    for (int i = 0; i < n; ++i)
        b[at + i] = char((value >> (8 * i)) & 0xFF);
}

std::uint32_t Paras(std::uint64_t bytes) {
    return std::uint32_t((bytes + 15) / 16);
}

// Where the load image of an MZ program ends, by its header.
std::uint64_t ImageEnd(std::string_view b) {
    std::uint64_t pages = Le(b, 4, 2), last = Le(b, 2, 2);
    return pages * 512 - (last ? 512 - (last & 511) : 0);
}

struct MzLayout {
    std::uint64_t header = 0, end = 0;
};

std::optional<MzLayout> LayoutOf(std::string_view b) {
    if (b.size() < kMzHeader || !(b.substr(0, 2) == "MZ" || b.substr(0, 2) == "ZM"))
        return std::nullopt;
    MzLayout l{std::uint64_t(Le(b, 8, 2)) * 16, ImageEnd(b)};
    std::uint64_t relocEnd = std::uint64_t(Le(b, 0x18, 2)) + 4 * std::uint64_t(Le(b, 6, 2));
    if (l.header < kMzHeader || l.end > b.size() || l.header > l.end ||
        (Le(b, 6, 2) && relocEnd > l.header))
        return std::nullopt;
    return l;
}

// The four bytes at `at`, fewer at the end of the file, none past it.
std::string_view FourAt(std::string_view b, std::size_t at) {
    return at <= b.size() ? b.substr(at, 4) : std::string_view();
}

std::string_view StubBytes() {
    return {reinterpret_cast<const char*>(kExeStub), sizeof kExeStub};
}

}  // namespace

DosFileKind ClassifyDosFile(std::string_view b, bool comName) {
    if (b.substr(0, 4) ==
            "\x7f"
            "ELF" ||
        b.substr(0, 2) == "#!")
        return DosFileKind::kHost;
    if (b.substr(0, 2) == "MZ" || b.substr(0, 2) == "ZM") {
        auto l = LayoutOf(b);
        if (!l)
            return DosFileKind::kBadExe;
        if (FourAt(b, l->header + kStubSigAt) == kStubSig)
            return DosFileKind::kPacked;
        if (b.substr(0x1C, 4) == "LZ09" || b.substr(0x1C, 4) == "LZ91" ||
            b.substr(0x1E, 6) == "PKLITE")
            return DosFileKind::kOtherPacked;
        return DosFileKind::kExe;
    }
    if (comName && !b.empty() && b.size() <= 0xFF00 - 0x100)
        return DosFileKind::kCom;
    return DosFileKind::kNotDos;
}

std::optional<std::string> PackDosProgram(std::string_view original, bool com, int packer) {
    std::uint32_t ip = 0x100, cs = 0xFFF0, ss = 0xFFF0, sp = 0xFFFE, flags = 1;
    std::uint32_t origNeed = 0xFF0, maxAlloc = 0xFFFF;
    std::string_view header, image = original, overlay;
    std::string relocations;
    std::uint32_t count = 0;
    if (!com) {
        auto l = LayoutOf(original);
        if (!l)
            return std::nullopt;
        header = original.substr(0, l->header);
        image = original.substr(l->header, l->end - l->header);
        overlay = original.substr(l->end);
        count = Le(original, 6, 2);
        if (count)  // the table's offset means nothing without entries
            relocations = std::string(original.substr(Le(original, 0x18, 2), 4 * count));
        ip = Le(original, 0x14, 2);
        cs = Le(original, 0x16, 2);
        ss = Le(original, 0x0E, 2);
        sp = Le(original, 0x10, 2);
        flags = 0;
        origNeed = Paras(image.size()) + Le(original, 0x0A, 2);
        maxAlloc = Le(original, 0x0C, 2);
    }
    std::string unpacked = std::string(image) + relocations;
    std::string packed = LzssPack(unpacked);
    std::string stub(StubBytes());
    std::uint32_t stubParas = Paras(stub.size());
    std::uint32_t n = stubParas + Paras(packed.size());
    std::uint32_t dest = std::max(Paras(unpacked.size()), n) + 1;
    if (com)
        dest = std::max<std::uint32_t>(dest, 0x1000);
    std::uint32_t need = std::max(dest + n + kStackParas, origNeed);
    if (need > kDosParas)
        return std::nullopt;
    SetLe(stub, kIp, ip, 2);
    SetLe(stub, kCs, cs, 2);
    SetLe(stub, kSs, ss, 2);
    SetLe(stub, kSp, sp, 2);
    SetLe(stub, kRelocations, count, 2);
    SetLe(stub, kParas, n, 2);
    SetLe(stub, kDest, dest, 2);
    SetLe(stub, kStubParas, stubParas, 2);
    SetLe(stub, kImageLow, std::uint32_t(image.size() & 0xFFFF), 2);
    SetLe(stub, kImageHigh, std::uint32_t(image.size() >> 16), 2);
    SetLe(stub, kFlags, flags, 2);
    stub.resize(stubParas * 16, '\0');
    packed.resize((n - stubParas) * 16, '\0');

    std::uint64_t loadEnd = kMzHeader + std::uint64_t(n) * 16;
    std::string out(kMzHeader, '\0');
    out[0] = 'M';
    out[1] = 'Z';
    SetLe(out, 2, std::uint32_t(loadEnd % 512), 2);
    SetLe(out, 4, std::uint32_t((loadEnd + 511) / 512), 2);
    SetLe(out, 8, kMzHeader / 16, 2);
    SetLe(out, 0x0A, need - n, 2);
    SetLe(out, 0x0C, std::max(maxAlloc, need - n), 2);
    SetLe(out, 0x0E, dest + n, 2);
    SetLe(out, 0x10, kStackParas * 16, 2);
    SetLe(out, 0x18, kMzHeader, 2);
    out += stub;
    out += packed;

    std::string packedHeader = LzssPack(header);
    out += kRestoreSig;
    out += char(packer);
    out += char(com ? 1 : 0);
    PutLe(out, header.size(), 4);
    PutLe(out, packedHeader.size(), 4);
    PutLe(out, image.size(), 4);
    PutLe(out, overlay.size(), 4);
    PutLe(out, Crc32(original), 4);
    out += packedHeader;
    out += overlay;
    return out;
}

bool HasPackerStub(std::string_view b) {
    if (b.size() < kMzHeader || !(b.substr(0, 2) == "MZ" || b.substr(0, 2) == "ZM"))
        return false;
    std::size_t header = std::size_t(Le(b, 8, 2)) * 16;
    return FourAt(b, header + kStubSigAt) == kStubSig;
}

int PackerOf(std::string_view b) {
    auto l = LayoutOf(b);
    if (!l || FourAt(b, l->header + kStubSigAt) != kStubSig || FourAt(b, l->end) != kRestoreSig ||
        l->end + kRestoreHeader > b.size())
        return 0;
    return static_cast<unsigned char>(b[l->end + 4]);
}

std::optional<std::string> UnpackDosProgram(std::string_view b) {
    auto l = LayoutOf(b);
    if (!PackerOf(b) || l->header + 32 > l->end)
        return std::nullopt;
    std::size_t at = l->end;
    bool com = b[at + 5] == 1;
    std::uint64_t headerSize = Le(b, at + 6, 4), headerPacked = Le(b, at + 10, 4);
    std::uint64_t imageSize = Le(b, at + 14, 4), overlaySize = Le(b, at + 18, 4);
    std::uint32_t crc = Le(b, at + 22, 4);
    std::uint64_t stubParas = Le(b, l->header + kStubParas, 2);
    std::uint64_t relocations = Le(b, l->header + kRelocations, 2);
    std::uint64_t dataAt = l->header + stubParas * 16;
    std::uint64_t rest = b.size() - at - kRestoreHeader;
    // Nothing may claim more than the file holds: LZSS gives at most 9 bytes for one.
    if (dataAt > l->end || headerPacked + overlaySize != rest || headerSize > 9 * headerPacked ||
        imageSize + 4 * relocations > 9 * (l->end - dataAt) || (com && headerSize))
        return std::nullopt;
    auto header = LzssUnpack(b.substr(at + kRestoreHeader, headerPacked), headerSize);
    auto image = LzssUnpack(b.substr(dataAt, l->end - dataAt), imageSize + 4 * relocations);
    if (!header || !image)
        return std::nullopt;
    std::string out = *header;
    out.append(*image, 0, imageSize);
    out += b.substr(at + kRestoreHeader + headerPacked);
    if (Crc32(out) != crc)
        return std::nullopt;
    return out;
}

}  // namespace standin
