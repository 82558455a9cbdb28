#include "lzh_tool.h"

#include <cstdio>
#include <filesystem>

#include "args.h"
#include "codec.h"
#include "console.h"
#include "host_tool.h"
#include "record_tool.h"
#include "replace_file.h"
#include "sfx.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

// lhasa decodes the compressed members. It gets a copy that holds only them, each under a
// plain name of digits in a level-0 header, and writes their bytes one after the other to its
// standard output ("lhasa pq"): no name from the archive reaches it and it writes no file.
// Each member's bytes go straight into a new file beside its destination, checked against its
// size and CRC-16 before it takes its place. After a member whose bytes are wrong the stream
// is not trusted: the members after it get another run.
class LhasaStream {
  public:
    LhasaStream(const InFile& archive, Extractor& out, const fs::path& scratch)
        : archive_(archive), out_(out), scratch_(scratch) {}

    void Run(const std::vector<Wanted>& wanted) {
        std::vector<const Wanted*> open;
        for (auto& w : wanted) {
            if (w.member->packed > 0xFFFFFFFFu || w.member->size > 0xFFFFFFFFu ||
                w.member->method.size() != 5)
                out_.Fail(w.member->name, "damaged or of a method not known here");
            else
                open.push_back(&w);
        }
        while (!open.empty()) {
            std::size_t done = RunOnce(open);
            open.erase(open.begin(), open.begin() + std::ptrdiff_t(done));
        }
    }

  private:
    // One lhasa run over the members; gives how many were dealt with (at least one).
    std::size_t RunOnce(const std::vector<const Wanted*>& open) {
        TempDir temp(scratch_);
        fs::path copy = temp.Path() / "COPY.LZH";
        std::uint64_t work = 0;
        NewFile file;
        bool copied = temp.Ok() && file.Open(copy);
        for (std::size_t i = 0; copied && i < open.size(); ++i) {
            const Member& m = *open[i]->member;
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
            copied =
                file.Write(FramedLzhHeader(h)) && file.CopyFrom(archive_.Fd(), m.data, m.packed);
            work += m.packed + m.size;
        }
        copied = copied && file.Write(std::string(1, '\0')) && file.Commit(0600);
        if (!copied) {
            for (auto* w : open)
                out_.Fail(w->member->name, "no room for a copy of the compressed members");
            return open.size();
        }
        open_ = &open;
        next_ = 0;
        lost_ = false;
        Begin();
        ToolCall call{{"lhasa", "pq", copy.string()}, {}, {}, true, {}, work, {}};
        call.onStdout = [this](std::string_view bytes) { return Take(bytes); };
        auto r = RunTool(call);
        if (r.timedOut)
            Say("  %s\r\n", ToolFailure("lhasa", r).c_str());
        // A member begun but not finished got fewer bytes than it holds.
        if (!lost_ && next_ < open.size())
            Finish(false);
        file_.Abort();
        return next_;
    }

    const Member& Current() const { return *(*open_)[next_]->member; }

    static bool Exists(const fs::path& p) {
        std::error_code ec;
        return fs::exists(fs::symlink_status(p, ec));
    }

    // Opens the file of the next member; members of no bytes end at once.
    void Begin() {
        while (next_ < open_->size() && !lost_) {
            got_ = 0;
            crc_ = 0;
            writeError_.clear();
            const Wanted& w = *(*open_)[next_];
            if (!file_.OpenFresh(w.dest))
                writeError_ = file_.Error();
            if (Current().size != 0)
                return;
            Finish(true);
        }
    }

    bool Take(std::string_view bytes) {
        while (!bytes.empty() && !lost_) {
            if (next_ >= open_->size()) {
                lost_ = true;  // more than the archive says: nothing after this is trusted
                break;
            }
            std::uint64_t left = Current().size - got_;
            std::string_view part =
                bytes.substr(0, std::size_t(std::min<std::uint64_t>(left, bytes.size())));
            bytes.remove_prefix(part.size());
            crc_ = Crc16Update(crc_, part);
            got_ += part.size();
            if (writeError_.empty() && !file_.Write(part))
                writeError_ = file_.Error();
            if (got_ == Current().size) {
                Finish(true);
                Begin();
            }
        }
        return !lost_;
    }

    // Ends the current member; a member whose bytes were wrong loses the stream.
    void Finish(bool complete) {
        const Wanted& w = *(*open_)[next_];
        bool good = complete && crc_ == (Current().crc & 0xFFFF);
        if (!good) {
            file_.Abort();
            out_.Fail(w.member->name, "damaged");
            lost_ = true;
        } else if (!writeError_.empty()) {
            out_.Fail(w.member->name, out_.WriteError(w.dest, writeError_, Exists(w.dest)));
        } else if (!file_.Commit(PlainFileMode(), w.member->mtime)) {
            out_.Fail(w.member->name, out_.WriteError(w.dest, file_.Error(), Exists(w.dest)));
        } else {
            out_.Done(w.member->name, w.dest);
        }
        file_.Abort();
        ++next_;
    }

    const InFile& archive_;
    Extractor& out_;
    fs::path scratch_;
    const std::vector<const Wanted*>* open_ = nullptr;
    std::size_t next_ = 0;
    std::uint64_t got_ = 0;
    std::uint16_t crc_ = 0;
    bool lost_ = false;
    std::string writeError_;
    NewFile file_;
};

void DecodeWithLhasa(const InFile& archive, const std::vector<Wanted>& wanted, Extractor& out,
                     const fs::path& scratch) {
    LhasaStream(archive, out, scratch).Run(wanted);
}

void PrintLzhListing(const std::string& dosArchive, const std::vector<Member>& members) {
    Say("Listing of archive : %s\r\n\r\n", dosArchive.c_str());
    Say("  Name          Original    Packed  Ratio   Date     Time    Type  CRC\r\n");
    Say("--------------  --------  -------- ------ -------- -------- ----- ----\r\n");
    std::uint64_t size = 0, packed = 0;
    for (auto& m : members) {
        double ratio = m.size ? 100.0 * double(m.packed) / double(m.size) : 100.0;
        Say("%s\r\n", m.name.c_str());
        Say("                %8llu  %8llu %5.1f%% %s %s %04X\r\n", (unsigned long long)m.size,
            (unsigned long long)m.packed, ratio, FormatTime(m.mtime).c_str(), m.method.c_str(),
            unsigned(m.crc & 0xFFFF));
        size += m.size;
        packed += m.packed;
    }
    Say("--------------  --------  -------- ------ -------- --------\r\n");
    double ratio = size ? 100.0 * double(packed) / double(size) : 100.0;
    Say(" %5zu files    %8llu  %8llu %5.1f%%\r\n", members.size(), (unsigned long long)size,
        (unsigned long long)packed, ratio);
}

}  // namespace

int RunLzhTool(bool isLha, int argc, char** argv) {
    StartStandin();
    static const LzhFormat format;
    RecordTool tool{isLha ? "LHA" : "LHARC", ".LZH", &format, DecodeWithLhasa, PrintLzhListing};
    auto words = SplitArgs(CommandTail(argc, argv));
    char command = 0;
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
            Say("Unknown command %c\r\n", command);
            return 1;
    }
}

}  // namespace standin
