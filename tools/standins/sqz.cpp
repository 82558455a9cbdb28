// SQZ stand-in: archives of its own format (see docs/standins.md) with add, move, freshen,
// recursion with stored paths, listing, extraction and self-extracting files.
#include <cstdio>

#include "args.h"
#include "console.h"
#include "host_tool.h"
#include "record_tool.h"
#include "sfx.h"

using namespace standin;

namespace {

void SqzListHead(const std::string& dosArchive) {
    Say("SQZ -- Squeeze stand-in, test and demo equipment\r\n");
    Say("Processing archive: %s\r\n", dosArchive.c_str());
    Say(" Name                   Original    Packed Ratio Date     Time     Method\r\n");
    Say("====================== ========= ========= ===== ======== ======== =======\r\n");
}

void SqzListMember(const Member& m) {
    // An empty member counts as 100%, which also avoids a division by zero; otherwise the ratio is
    // cut to a whole number, so 1 byte of 3 shows 33%.
    unsigned ratio = m.size ? unsigned(100 * m.packed / m.size) : 100;
    Say("%s\r\n", m.name.c_str());
    // The name has a line to itself, so a long one cannot push the figures out of their columns.
    Say("                       %9llu %9llu %4u%% %s %s\r\n", (unsigned long long)m.size,
        (unsigned long long)m.packed, ratio, FormatTime(m.mtime).c_str(), m.method.c_str());
}

void SqzListFoot(const ListingTotals& t) {
    Say("====================== ========= ========= =====\r\n");
    Say(" %zu files              %9llu %9llu %4u%%\r\n", t.count, (unsigned long long)t.size,
        (unsigned long long)t.packed, t.size ? unsigned(100 * t.packed / t.size) : 100u);
}

}  // namespace

int main(int argc, char** argv) {
    StartStandin();
    // tool keeps a pointer to the format, so the format must outlive it. The four letters are the
    // ones walk in stubs/sfx.c demands at the start of a SQZ archive.
    static const OwnFormat format("KSQZ");
    RecordTool tool{"SQZ", ".SQZ", &format, SqzListHead, SqzListMember, SqzListFoot};
    auto words = SplitArgs(CommandTail(argc, argv));
    char command = 0;
    // The command is needed before the other words are sorted, since it decides whether the banner
    // appears. Only its first letter counts, so "add" is A.
    for (auto& w : words)
        if (!IsSwitch(w)) {
            command = Upper(w)[0];
            break;
        }
    bool listing = command == 'V' || command == 'L';
    if (!listing)
        Say("SQZ stand-in (test and demo equipment)\r\n");
    auto world = World::Load("SQZ");
    if (!world)
        return 1;
    bool recurse = false;
    std::string archiveName, target;
    std::vector<std::string> fileSpecs;
    bool seenCommand = false;
    for (auto& w : words) {
        if (IsSwitch(w)) {
            // Switches may stand anywhere, even before the command; letters other than S are
            // passed over.
            for (char c : Upper(w.substr(1)))
                if (c == 'S')
                    recurse = true;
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
        (listing ? SayErr : Say)(
            "Usage: SQZ <command> [-S] archive [dir\\] [files...]\r\n"
            "Commands: A M U (pack), E X (extract), V L (list), S (self-extracting)\r\n");
        return 1;
    }
    switch (command) {
        case 'A':
            return PackRecords(*world, tool, UpdateMode::kAdd, false, archiveName, fileSpecs,
                               recurse, recurse);
        case 'M':
            // M differs from A only in the flag before the archive name.
            return PackRecords(*world, tool, UpdateMode::kAdd, true, archiveName, fileSpecs,
                               recurse, recurse);
        case 'U':
        case 'F':
            return PackRecords(*world, tool, UpdateMode::kFreshen, false, archiveName, fileSpecs,
                               recurse, recurse);
        case 'V':
        case 'L':
            return ListRecords(*world, tool, archiveName);
        case 'E':
        case 'X':
            // Only extraction is given the target; E and X differ in the last argument alone.
            return ExtractRecords(*world, tool, archiveName, target, fileSpecs, command == 'X');
        case 'S':
            return MakeRecordSfx(*world, tool, archiveName);
        default:
            Say("Unknown command %c\r\n", command);
            return 1;
    }
}
