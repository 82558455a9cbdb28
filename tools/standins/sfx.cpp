#include "console.h"
#include "sfx.h"

#include <cstdio>

#include "codec.h"
#include "host_tool.h"
#include "replace_file.h"

namespace standin {

namespace {

constexpr char kMarker[] = "KFSFXEND";
constexpr std::size_t kTrailer = 16;

// Splits an executable image into its program part and its payload.
std::string StripPayload(const std::string& image, std::optional<std::string>* payload) {
    if (image.size() >= kTrailer && image.compare(image.size() - 8, 8, kMarker) == 0) {
        std::uint64_t size = GetLe(image, image.size() - kTrailer, 8);
        if (size <= image.size() - kTrailer) {
            std::size_t start = image.size() - kTrailer - size;
            if (payload)
                *payload = image.substr(start, size);
            return image.substr(0, start);
        }
    }
    return image;
}

}  // namespace

std::optional<std::string> OwnPayload() {
    auto image = ReadHostFile("/proc/self/exe");
    if (!image)
        return std::nullopt;
    std::optional<std::string> payload;
    StripPayload(*image, &payload);
    return payload;
}

bool MakeSelfExtractor(const std::filesystem::path& out, const std::string& payload) {
    auto image = ReadHostFile("/proc/self/exe");
    if (!image)
        return false;
    std::string bytes = StripPayload(*image, nullptr);
    bytes += payload;
    PutLe(bytes, payload.size(), 8);
    bytes += kMarker;
    return ReplaceHostFile(out, bytes, ProgramFileMode(), 0);
}

int MakeSelfExtractingArchive(const dos::FileSystem& fs, const ArchivePath& archive) {
    std::string exeDos = WithExtension(archive.dos, ".EXE");
    auto exe = fs.HostPath(exeDos);
    auto bytes = ReadHostFile(archive.host);
    if (!exe || !bytes || !MakeSelfExtractor(*exe, *bytes)) {
        Say("Cannot create %s\r\n", exeDos.c_str());
        return 1;
    }
    Say("Self-extracting archive %s created\r\n", exeDos.c_str());
    return 0;
}

}  // namespace standin
