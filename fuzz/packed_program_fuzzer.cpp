// A file DIET -R or UNLZEXE is given, read as a packed DOS program; and, where it is a DOS
// program itself, packed and restored again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "codec.h"
#include "dos_pack.h"
#include "fuzz_check.h"
#include "lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes = fuzz::Bytes(data, size);
    // Whatever it declares, a damaged file gives nothing, and what comes back is whole.
    if (auto original = standin::UnpackDosProgram(bytes))
        FUZZ_CHECK(standin::PackerOf(bytes) != 0);
    auto kind = standin::ClassifyDosFile(bytes, true);
    if (kind == standin::DosFileKind::kExe || kind == standin::DosFileKind::kCom) {
        auto packed = standin::PackDosProgram(bytes, kind == standin::DosFileKind::kCom, 1);
        if (packed) {
            FUZZ_CHECK(standin::ClassifyDosFile(*packed, false) == standin::DosFileKind::kPacked);
            FUZZ_CHECK(standin::UnpackDosProgram(*packed) == std::string(bytes));
        }
    }
    std::string packed = standin::LzssPack(bytes);
    FUZZ_CHECK(standin::LzssUnpack(packed, bytes.size()) == std::string(bytes));
    FUZZ_CHECK(!standin::LzssUnpack(packed, bytes.size() + 1));
    return 0;
}
