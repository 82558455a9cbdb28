#include "lzh_tool.h"

#include <cstdio>
#include <filesystem>

#include "args.h"
#include "codec.h"
#include "host_tool.h"
#include "record_tool.h"
#include "sfx.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

// lhasa decodes the compressed members. It gets a copy that holds only them, each under a
// plain name of digits in a level-0 header: no name from the archive reaches it, so nothing
// it writes can land outside the scratch directory or become a link.
std::vector<std::optional<fs::path>> DecodeWithLhasa(const std::vector<const Member*>& members,
                                                     const fs::path& scratch) {
    std::vector<std::optional<fs::path>> out(members.size());
    std::string copy;
    std::uint64_t work = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& m = *members[i];
        if (m.packed > 0xFFFFFFFFu || m.size > 0xFFFFFFFFu || m.method.size() != 5)
            continue;
        char name[24];
        std::snprintf(name, sizeof name, "%08zu", i);
        std::string h = m.method;
        PutLe(h, m.packed, 4);
        PutLe(h, m.size, 4);
        PutLe(h, ToDosTime(m.mtime), 4);
        h += char(0x20);
        h += char(0);  // level 0
        h += char(8);
        h += name;
        PutLe(h, m.crc & 0xFFFF, 2);
        unsigned sum = 0;
        for (unsigned char c : h)
            sum += c;
        copy += char(h.size());
        copy += char(sum & 0xFF);
        copy += h;
        copy += m.Data();
        work += m.packed + m.size;
    }
    copy += '\0';
    fs::path archive = scratch / "COPY.LZH", dir = scratch / "out";
    std::error_code ec;
    fs::create_directory(dir, ec);
    if (!WriteHostFile(archive, copy)) {
        std::printf("  no room for a copy of the compressed members\r\n");
        return out;
    }
    auto r =
        RunTool({{"lhasa", "xfq2w=" + dir.string(), archive.string()}, {}, {}, true, {}, work, {}});
    if (r.timedOut || r.exitCode != 0)
        std::printf("  %s\r\n", ToolFailure("lhasa", r).c_str());
    for (std::size_t i = 0; i < members.size(); ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "%08zu", i);
        fs::path file = dir / name;
        if (fs::is_symlink(fs::symlink_status(file, ec)) || !fs::is_regular_file(file, ec))
            continue;
        auto bytes = ReadHostFile(file);
        if (bytes && bytes->size() == members[i]->size &&
            Crc16(*bytes) == (members[i]->crc & 0xFFFF))
            out[i] = file;
    }
    return out;
}

void PrintLzhListing(const std::string& dosArchive, const std::vector<Member>& members) {
    std::printf("Listing of archive : %s\r\n\r\n", dosArchive.c_str());
    std::printf("  Name          Original    Packed  Ratio   Date     Time    Type  CRC\r\n");
    std::printf("--------------  --------  -------- ------ -------- -------- ----- ----\r\n");
    std::uint64_t size = 0, packed = 0;
    for (auto& m : members) {
        double ratio = m.size ? 100.0 * double(m.packed) / double(m.size) : 100.0;
        std::printf("%s\r\n", m.name.c_str());
        std::printf("                %8llu  %8llu %5.1f%% %s %s %04X\r\n",
                    (unsigned long long)m.size, (unsigned long long)m.packed, ratio,
                    FormatTime(m.mtime).c_str(), m.method.c_str(), unsigned(m.crc & 0xFFFF));
        size += m.size;
        packed += m.packed;
    }
    std::printf("--------------  --------  -------- ------ -------- --------\r\n");
    double ratio = size ? 100.0 * double(packed) / double(size) : 100.0;
    std::printf(" %5zu files    %8llu  %8llu %5.1f%%\r\n", members.size(), (unsigned long long)size,
                (unsigned long long)packed, ratio);
}

}  // namespace

int RunLzhTool(bool isLha, int argc, char** argv) {
    StartStandin();
    static const LzhFormat format;
    RecordTool tool{isLha ? "LHA" : "LHARC", ".LZH", &format, DecodeWithLhasa, PrintLzhListing};
    if (auto payload = OwnPayload())
        return SelfExtractRecords(tool, *payload);
    auto words = SplitArgs(CommandTail(argc, argv));
    char command = 0;
    for (auto& w : words)
        if (!IsSwitch(w, true)) {
            command = Upper(w)[0];
            break;
        }
    bool listing = command == 'V' || command == 'L';
    if (!listing)
        std::printf("%s stand-in (test and demo equipment)\r\n", tool.program);
    auto world = World::Load(tool.program);
    if (!world)
        return 1;
    bool recurse = false, paths = false;
    std::string archiveName, target;
    std::vector<std::string> fileSpecs;
    bool seenCommand = false;
    for (auto& w : words) {
        if (IsSwitch(w, true)) {
            for (char c : Upper(w.substr(1))) {
                if (c == 'R')
                    recurse = true;
                else if (c == 'X')
                    paths = true;
            }
        } else if (!seenCommand) {
            seenCommand = true;
        } else if (archiveName.empty()) {
            archiveName = w;
        } else if (target.empty() && LooksLikeDirectory(w)) {
            target = w;
        } else {
            fileSpecs.push_back(w);
        }
    }
    if (!command || archiveName.empty()) {
        std::fprintf(listing ? stderr : stdout,
                     "Usage: %s <command> [-r] [-x] archive [dir\\] [files...]\r\n"
                     "Commands: a m f u (pack), e x (extract), v l (list), s (self-extracting)\r\n",
                     tool.program);
        return 1;
    }
    // LHARC keeps the paths of a recursive collection; LHA only with -x.
    bool storePaths = paths || (!isLha && recurse);
    switch (command) {
        case 'A':
            return PackRecords(*world, tool, UpdateMode::kAdd, false, archiveName, fileSpecs,
                               recurse, storePaths);
        case 'M':
            return PackRecords(*world, tool, UpdateMode::kAdd, true, archiveName, fileSpecs,
                               recurse, storePaths);
        case 'F':
            return PackRecords(*world, tool, UpdateMode::kFreshen, false, archiveName, fileSpecs,
                               recurse, storePaths);
        case 'U':
            return PackRecords(*world, tool, UpdateMode::kUpdate, false, archiveName, fileSpecs,
                               recurse, storePaths);
        case 'V':
        case 'L':
            return ListRecords(*world, tool, archiveName);
        case 'E':
        case 'X':
            return ExtractRecords(*world, tool, archiveName, target, fileSpecs,
                                  command == 'X' || paths);
        case 'S':
            return MakeRecordSfx(*world, tool, archiveName);
        default:
            std::printf("Unknown command %c\r\n", command);
            return 1;
    }
}

}  // namespace standin
