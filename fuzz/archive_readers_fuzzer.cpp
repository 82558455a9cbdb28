// The stand-ins' readers of archives: LZH headers and decoders (liblhasa), the own container
// of SQZ and CRUSH, the ZIP central directory, ARJ headers, the EXE unpackers and Inflate.
// The first byte picks the reader, the rest is the file. Whatever the bytes, a reader keeps to
// the file (every member's data lies inside it), never reserves what a header declares (no
// single allocation over 64 MB), and a member it decodes comes out as long as its header says
// and with its CRC. What the stand-ins write reads back as it was.
#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "arj_archive.h"
#include "codec.h"
#include "dos_pack.h"
#include "fuzz_check.h"
#include "in_file.h"
#include "record_archive.h"
#include "replace_file.h"
#include "support/byte_files.h"
#include "zip_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLargestAllocation = 64u << 20;
std::atomic<std::size_t> largest{0};

void OnMalloc(const volatile void*, std::size_t size) {
    std::size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
}
void OnFree(const volatile void*) {}

const fs::path& Dir() {
    static const fs::path dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/kofra_fuzz_readers_XXXXXX";
        FUZZ_CHECK(mkdtemp(templ.data()));
        __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
        return fs::path(templ);
    }();
    return dir;
}

// Each member decoded into a new file, which must then be as long as the header says.
void DecodeAll(const standin::RecordFormat& format, const standin::InFile& in,
               const std::vector<standin::Member>& members, bool exact) {
    for (const auto& m : members) {
        FUZZ_CHECK(m.start <= m.data && m.data <= in.Size() && m.packed <= in.Size() - m.data);
        if (m.kind != standin::MemberKind::kFile)
            continue;
        standin::NewFile out;
        FUZZ_CHECK(out.Open(Dir() / "OUT"));
        std::string why;
        bool ok = format.Decode(in, m, out, why);
        // Only MacLHA's MacBinary header is left out of what comes out.
        FUZZ_CHECK(!ok || (exact ? out.Size() == m.size : out.Size() <= m.size));
        FUZZ_CHECK(ok || !why.empty());
        out.Abort();
    }
}

void ReadRecords(const standin::RecordFormat& format, const fs::path& file, bool exact) {
    standin::InFile in(file);
    FUZZ_CHECK(in.IsOpen());
    std::vector<standin::Member> members;
    std::string damage;
    format.Parse(in, members, damage);
    DecodeAll(format, in, members, exact);
}

// Packs `data` the stand-ins' ways and reads it back.
void RoundTrip(std::string_view data) {
    FUZZ_CHECK(standin::Inflate(standin::Deflate(data), data.size()) == std::string(data));
    kofra_test::WriteBytes(Dir() / "DATA", std::string(data));
    standin::InFile source(Dir() / "DATA");
    const standin::LzhFormat lzh;
    const standin::OwnFormat own("KSQZ");
    for (const standin::RecordFormat* format :
         std::initializer_list<const standin::RecordFormat*>{&lzh, &own}) {
        standin::NewFile out;
        FUZZ_CHECK(out.Open(Dir() / "RT"));
        std::string error;
        FUZZ_CHECK(out.Write(format->Start()) &&
                   format->Append(out, "DATA.TXT", source, 769170000, 0x20, error) &&
                   out.Write(format->End()) && out.Commit(0600));
        standin::InFile in(Dir() / "RT");
        std::vector<standin::Member> members;
        std::string damage;
        FUZZ_CHECK(format->Parse(in, members, damage) && members.size() == 1);
        FUZZ_CHECK(members[0].name == "DATA.TXT" && members[0].size == data.size());
        standin::NewFile back;
        FUZZ_CHECK(back.Open(Dir() / "BACK"));
        FUZZ_CHECK(format->Decode(in, members[0], back, error) && back.Commit(0600));
        FUZZ_CHECK(kofra_test::ReadBytes(Dir() / "BACK") == std::string(data));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const fs::path& dir = Dir();
    std::string_view bytes = fuzz::Bytes(data + 1, size - 1);
    const fs::path file = dir / "IN";
    kofra_test::WriteBytes(file, std::string(bytes));
    largest = 0;
    switch (data[0] % 6) {
        case 0:
            ReadRecords(standin::LzhFormat(), file, false);
            break;
        case 1:
            ReadRecords(standin::OwnFormat("KSQZ"), file, true);
            break;
        case 2: {
            std::vector<standin::ZipEntry> entries;
            if (standin::ReadZipDirectory(file, entries))
                FUZZ_CHECK(entries.size() <= bytes.size() / 46);
            else
                (void)standin::ZipDirectoryEncrypted(file);
            break;
        }
        case 3: {
            standin::ArjVolume volume;
            standin::ReadArjVolume(file, volume);
            for (const auto& m : volume.members)
                FUZZ_CHECK(m.data <= bytes.size());
            break;
        }
        case 4: {
            // A packed DOS program is read within the file: what its header declares is
            // never reserved (the allocation bound holds).
            (void)standin::UnpackDosProgram(bytes);
            if (bytes.size() >= 8)
                if (auto out = standin::Inflate(bytes.substr(8), standin::GetLe(bytes, 0, 8)))
                    FUZZ_CHECK(out->size() == standin::GetLe(bytes, 0, 8));
            break;
        }
        default:
            RoundTrip(bytes);
            break;
    }
    FUZZ_CHECK(largest.load() <= kLargestAllocation);
    return 0;
}
