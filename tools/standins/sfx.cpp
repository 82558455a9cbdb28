/*
 * Finds, copies out and appends the archive that an executable can carry behind its program bytes.
 * The running program, opened through /proc/self/exe, is the source both for reading its own
 * payload and for making a new self-extracting file. PayloadOf is the one check of the trailer:
 * OwnPayload uses it on the running image, and MakeSelfExtractor uses it to learn where the plain
 * program ends. Output goes through NewFile, so the result takes its name only at Commit.
 */
#include "sfx.h"

#include "codec.h"
#include "console.h"
#include "in_file.h"
#include "replace_file.h"

namespace standin {

namespace {

constexpr char kMarker[] = "KFSFXEND";
constexpr std::size_t kTrailer = 16;
constexpr const char* kSelf = "/proc/self/exe";

// The payload of an executable image, if its trailer says it carries one.
std::optional<Payload> PayloadOf(const InFile& image) {
    if (!image.IsOpen() || image.Size() < kTrailer)
        return std::nullopt;
    // The trailer is eight bytes of payload size, low byte first, then the eight marker letters.
    // An image of 1000 bytes with size 300 has its payload at 1000 - 16 - 300 = 684.
    std::string trailer = image.ReadAt(image.Size() - kTrailer, kTrailer);
    if (trailer.size() != kTrailer || trailer.compare(8, 8, kMarker) != 0)
        return std::nullopt;
    std::uint64_t size = GetLe(trailer, 0, 8);
    // Without this test a size larger than the image would wrap the unsigned offset.
    if (size > image.Size() - kTrailer)
        return std::nullopt;
    return Payload{image.Size() - kTrailer - size, size};
}

}  // namespace

std::optional<Payload> OwnPayload() {
    return PayloadOf(InFile(kSelf));
}

bool WritePayload(const Payload& payload, const std::filesystem::path& to) {
    InFile self(kSelf);
    NewFile out;
    return self.IsOpen() && out.Open(to) && out.CopyFrom(self.Fd(), payload.offset, payload.size) &&
           out.Commit(0600);
}

bool MakeSelfExtractor(const std::filesystem::path& out, const std::filesystem::path& payload) {
    InFile self(kSelf), archive(payload);
    if (!self.IsOpen() || !archive.IsOpen())
        return false;
    auto carried = PayloadOf(self);
    // A copy that already carries an archive is cut at its offset, so the new file holds only the
    // new one.
    std::uint64_t program = carried ? carried->offset : self.Size();
    std::string trailer;
    PutLe(trailer, archive.Size(), 8);
    trailer += kMarker;
    NewFile file;
    return file.Open(out) && file.CopyFrom(self.Fd(), 0, program) &&
           file.CopyFrom(archive.Fd(), 0, archive.Size()) && file.Write(trailer) &&
           file.Commit(ProgramFileMode());
}

int MakeSelfExtractingArchive(const dos::FileSystem& fs, const ArchivePath& archive) {
    std::string exeDos = WithExtension(archive.dos, ".EXE");
    auto exe = fs.HostPath(exeDos);
    if (!exe || !MakeSelfExtractor(*exe, archive.host)) {
        Say("Cannot create %s\r\n", exeDos.c_str());
        return 1;
    }
    Say("Self-extracting archive %s created\r\n", exeDos.c_str());
    return 0;
}

}  // namespace standin
