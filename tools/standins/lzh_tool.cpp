/*
 * Turns a DOS command line into one LZH operation on an archive. One pass over the words finds the
 * command letter, since that decides whether a banner is printed; a second pass collects switches,
 * archive name, target directory and file specs. The chosen operation then runs in the shared
 * record functions, which receive a RecordTool holding the format and the three listing callbacks
 * defined here.
 */
#include "lzh_tool.h"

#include "args.h"
#include "codec.h"
#include "console.h"
#include "host_tool.h"
#include "placement.h"
#include "record_tool.h"
#include "sfx.h"

namespace standin {

namespace {

void LzhListHead(const std::string& dosArchive) {
    Say("Listing of archive : %s\r\n\r\n", dosArchive.c_str());
    Say("  Name          Original    Packed  Ratio   Date     Time    Type  CRC\r\n");
    Say("--------------  --------  -------- ------ -------- -------- ----- ----\r\n");
}

void LzhListMember(const Member& m) {
    // Packed size as a percentage of the original: 50 bytes from 200 give 25.0. An empty member
    // shows 100.0 instead of dividing by zero.
    double ratio = m.size ? 100.0 * double(m.packed) / double(m.size) : 100.0;
    // Only files stand in column 1, where the program takes the names it offers: a
    // directory entry or a link is indented.
    if (m.kind == MemberKind::kDirectory)
        Say(" %s\\\r\n", m.name.c_str());
    else if (m.kind == MemberKind::kLink)
        Say(" %s -> %s\r\n", m.name.c_str(), ShownName(m.target).c_str());
    else
        Say("%s\r\n", m.name.c_str());
    // The name has a line of its own, so 16 blanks stand in for the name column and put the sizes
    // under their headings. Only the low 16 bits of the CRC are shown, as four hex digits.
    Say("                %8llu  %8llu %5.1f%% %s %s %04X\r\n", (unsigned long long)m.size,
        (unsigned long long)m.packed, ratio, FormatTime(m.mtime).c_str(), m.method.c_str(),
        unsigned(m.crc & 0xFFFF));
}

void LzhListFoot(const ListingTotals& t) {
    Say("--------------  --------  -------- ------ -------- --------\r\n");
    // Computed from the summed sizes, not averaged over the members, so large members weigh more.
    double ratio = t.size ? 100.0 * double(t.packed) / double(t.size) : 100.0;
    Say(" %5zu files    %8llu  %8llu %5.1f%%\r\n", t.count, (unsigned long long)t.size,
        (unsigned long long)t.packed, ratio);
}

}  // namespace

int RunLzhTool(bool isLha, int argc, char** argv) {
    StartStandin();
    // The tool keeps only a pointer to the format, so the object is static and outlives the call.
    static const LzhFormat format;
    RecordTool tool{isLha ? "LHA" : "LHARC", ".LZH",     &format, LzhListHead,
                    LzhListMember,           LzhListFoot};
    auto words = SplitArgs(CommandTail(argc, argv));
    char command = 0;
    // The first word that is not a switch is the command, and just its first letter counts. With
    // switches alone, command stays 0 and leads to the usage text.
    for (auto& w : words)
        if (!IsSwitch(w, true)) {
            command = Upper(w)[0];
            break;
        }
    bool listing = command == 'V' || command == 'L';
    if (!listing)
        Say("%s stand-in (test and demo equipment)\r\n", tool.program);
    auto world = World::Load(tool.program);
    if (!world)
        return 1;
    bool recurse = false, paths = false;
    std::string archiveName, target;
    std::vector<std::string> fileSpecs;
    bool seenCommand = false;
    for (auto& w : words) {
        if (IsSwitch(w, true)) {
            // Letters may share one switch: -rx sets both flags. Other letters are passed over
            // silently.
            for (char c : Upper(w.substr(1))) {
                if (c == 'R')
                    recurse = true;
                else if (c == 'X')
                    paths = true;
            }
        } else if (!seenCommand) {
            seenCommand = true;
        } else if (archiveName.empty()) {
            // Plain words are taken by position: command, archive, then the rest. The first that
            // looks like a directory becomes the target, and a second such word counts as a file
            // spec.
            archiveName = w;
        } else if (target.empty() && LooksLikeDirectory(w)) {
            target = w;
        } else {
            fileSpecs.push_back(w);
        }
    }
    if (!command || archiveName.empty()) {
        (listing ? SayErr : Say)(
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
        // Same update mode as A; only the flag after it differs.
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
            // X restores stored paths by itself, E only when -x is given, so "e -x" acts like "x".
            return ExtractRecords(*world, tool, archiveName, target, fileSpecs,
                                  command == 'X' || paths);
        case 'S':
            return MakeRecordSfx(*world, tool, archiveName);
        default:
            Say("Unknown command %c\r\n", command);
            return 1;
    }
}

}  // namespace standin
