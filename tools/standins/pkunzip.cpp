// PKUNZIP stand-in: lists member names into a file (-@FILE), extracts with (-d) or without
// (-e) stored paths through Info-ZIP unzip; spanned archives are joined first.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "args.h"
#include "codec.h"
#include "file_select.h"
#include "host_tool.h"
#include "placement.h"
#include "replace_file.h"
#include "span.h"
#include "text_lines.h"
#include "world.h"
#include "zip_directory.h"

using namespace standin;
namespace fs = std::filesystem;

namespace {

// unzip's options from the environment would change what it writes.
const std::map<std::string, std::string> kPlainUnzip = {{"UNZIP", ""}, {"ZIPINFO", ""}};

std::uint64_t FileBytes(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// A member as the listing shows it and the file specifiers match it: unzip's name, with '\'
// between directories; a name with control characters is shown with '?' in their place.
struct Member {
    const ZipEntry* entry;
    std::string unzipName;  // for unzip's patterns
    std::string name;
};

std::optional<std::vector<Member>> ReadMembers(const fs::path& zip,
                                               std::vector<ZipEntry>& entries) {
    if (!ReadZipDirectory(zip, entries))
        return std::nullopt;
    auto r =
        RunTool({{"unzip", "-Z1", zip.string()}, {}, {}, true, kPlainUnzip, FileBytes(zip), {}});
    if (r.timedOut)
        std::printf("PKUNZIP: %s\r\n", ToolFailure("unzip", r).c_str());
    auto lines = r.exitCode == 0 ? Lines(r.output) : std::vector<std::string>();
    if (!entries.empty() && lines.size() != entries.size())
        return std::nullopt;
    std::vector<Member> members;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Member m{&entries[i], lines[i], {}};
        m.name =
            HasControl(entries[i].name) ? Shown(HostToAnsi(entries[i].name)) : HostToAnsi(lines[i]);
        std::replace(m.name.begin(), m.name.end(), '/', '\\');
        members.push_back(std::move(m));
    }
    return members;
}

// unzip reads its member arguments as wildcards.
std::string Pattern(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == '\\' || c == '*' || c == '?' || c == '[' || c == ']')
            out += '\\';
        out += c;
    }
    return out;
}

// Extracts the wanted members: "unzip -p" writes their bytes one after the other, in the
// order of the central directory, and each member's bytes go straight into a new file
// beside its destination, checked against its size and CRC before it takes its place.
// When a member's bytes are not what they should be (damaged, a method unzip cannot
// decode), the stream cannot be trusted after it: the members not yet done get another run.
class StreamExtraction {
  public:
    struct Want {
        const Member* member;
        fs::path dest;
        bool done = false;
    };

    StreamExtraction(const fs::path& zip, const std::vector<Member>& members, Extractor& out)
        : zip_(zip), members_(members), out_(out) {}

    void Run(std::vector<Want>& wants) {
        while (true) {
            std::vector<Want*> open;
            for (auto& w : wants)
                if (!w.done)
                    open.push_back(&w);
            if (open.empty())
                return;
            std::size_t before = open.size();
            RunOnce(open);
            std::size_t after = 0;
            for (auto* w : open)
                after += !w->done;
            if (after == before) {  // no progress: unzip gives nothing for them
                for (auto* w : open) {
                    out_.Fail(w->member->name, "unzip cannot extract it");
                    w->done = true;
                }
                return;
            }
        }
    }

  private:
    static constexpr std::size_t kPatternsPerRun = 500;

    void RunOnce(std::vector<Want*>& open) {
        // The members unzip will write, in its order: every file whose name is asked for.
        std::vector<std::string> argv = {"unzip", "-p", "-qq", zip_.string()};
        std::set<std::string> asked;
        std::size_t files = 0;
        for (auto& m : members_)
            files += !m.entry->IsDirectory();
        std::size_t take = std::min(open.size(), kPatternsPerRun);
        if (take < files || open.size() != files) {
            for (std::size_t i = 0; i < take; ++i)
                asked.insert(open[i]->member->unzipName);
            for (auto& name : asked)
                argv.push_back(Pattern(name));
        }
        std::map<const Member*, Want*> byMember;
        for (std::size_t i = 0; i < take; ++i)
            byMember[open[i]->member] = open[i];
        order_.clear();
        std::uint64_t work = FileBytes(zip_);
        for (auto& m : members_) {
            if (m.entry->IsDirectory() || (!asked.empty() && !asked.count(m.unzipName)))
                continue;
            auto it = byMember.find(&m);
            order_.push_back({&m, it == byMember.end() || it->second->done ? nullptr : it->second});
            work += m.entry->size;
        }
        next_ = 0;
        got_ = 0;
        crc_ = 0;
        lost_ = false;
        Begin();
        ToolCall call{argv, {}, {}, true, kPlainUnzip, work, {}};
        call.onStdout = [this](std::string_view bytes) { return Take(bytes); };
        auto r = RunTool(call);
        if (r.timedOut)
            std::printf("  %s\r\n", ToolFailure("unzip", r).c_str());
        // A member begun but not finished got fewer bytes than it holds.
        if (!lost_ && next_ < order_.size() && (got_ > 0 || order_[next_].want))
            Finish(false);
        file_.Abort();
    }

    struct Slot {
        const Member* member;
        Want* want;  // nullptr: bytes to pass over
    };

    // Starts the members of zero length at once.
    void Begin() {
        while (next_ < order_.size()) {
            auto& slot = order_[next_];
            if (slot.want && !file_.IsOpen() && !file_.Open(slot.want->dest)) {
                out_.Fail(slot.member->name,
                          out_.WriteError(slot.want->dest, file_.Error(), Exists(slot.want->dest)));
                slot.want->done = true;
                slot.want = nullptr;
            }
            if (slot.member->entry->size != 0)
                return;
            if (!Finish(true))
                return;
        }
    }

    bool Take(std::string_view bytes) {
        while (!bytes.empty() && !lost_) {
            if (next_ >= order_.size()) {
                lost_ = true;  // more than the archive says: nothing after this is trusted
                break;
            }
            auto& slot = order_[next_];
            std::uint64_t left = slot.member->entry->size - got_;
            std::string_view part =
                bytes.substr(0, std::size_t(std::min<std::uint64_t>(left, bytes.size())));
            bytes.remove_prefix(part.size());
            crc_ = Crc32Update(crc_, part);
            got_ += part.size();
            if (slot.want && file_.IsOpen() && !file_.Write(part)) {
                out_.Fail(slot.member->name,
                          out_.WriteError(slot.want->dest, file_.Error(), Exists(slot.want->dest)));
                slot.want->done = true;
                slot.want = nullptr;
            }
            if (got_ == slot.member->entry->size) {
                if (!Finish(true))
                    return false;
                Begin();
            }
        }
        return !lost_;
    }

    // Ends the current member; false when its bytes were wrong, so the rest is not trusted.
    bool Finish(bool complete) {
        auto& slot = order_[next_];
        bool good = complete && crc_ == slot.member->entry->crc;
        if (slot.want) {
            slot.want->done = good;
            if (good) {
                bool existed = Exists(slot.want->dest);
                if (file_.Commit(PlainFileMode(), slot.member->entry->mtime))
                    out_.Done(slot.member->name, slot.want->dest);
                else
                    out_.Fail(slot.member->name,
                              out_.WriteError(slot.want->dest, file_.Error(), existed));
            } else {
                file_.Abort();
                slot.want->done = true;
                out_.Fail(slot.member->name, "damaged, or of a method unzip cannot decode");
            }
        }
        file_.Abort();
        ++next_;
        got_ = 0;
        crc_ = 0;
        if (!good)
            lost_ = true;
        return good;
    }

    static bool Exists(const fs::path& p) {
        std::error_code ec;
        return fs::exists(fs::symlink_status(p, ec));
    }

    fs::path zip_;
    const std::vector<Member>& members_;
    Extractor& out_;
    std::vector<Slot> order_;
    std::size_t next_ = 0;
    std::uint64_t got_ = 0;
    std::uint32_t crc_ = 0;
    bool lost_ = false;
    NewFile file_;
};

int Extract(World& world, const fs::path& zipFile, const std::string& targetDos,
            const std::vector<std::string>& fileSpecs, bool paths) {
    auto targetHost = world.fs.HostPath(targetDos);
    if (!targetHost) {
        std::printf("Invalid target directory: %s\r\n", targetDos.c_str());
        return 1;
    }
    std::vector<ZipEntry> entries;
    auto members = ReadMembers(zipFile, entries);
    if (!members) {
        std::printf("PKUNZIP: the archive is damaged or not a ZIP file\r\n");
        return 3;
    }
    Extractor out(&world.fs, *targetHost, paths, "Inflating:");
    std::vector<StreamExtraction::Want> wants;
    for (auto& m : *members) {
        if (m.entry->IsDirectory() || !SpecMatches(fileSpecs, m.name))
            continue;
        if (m.entry->Encrypted()) {
            out.Fail(m.name, "encrypted with a password");
            continue;
        }
        if (m.entry->IsLink()) {
            out.Fail(m.name, "a link, which DOS does not know");
            continue;
        }
        if (auto dest = out.Destination(m.name))
            wants.push_back({&m, *dest});
    }
    StreamExtraction(zipFile, *members, out).Run(wants);
    if (out.Placed() == 0 && out.Failed() == 0) {
        std::printf("No file(s) found\r\n");
        return 11;
    }
    return out.Failed() > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    StartStandin();
    auto world = World::Load("PKUNZIP");
    if (!world)
        return 1;
    bool paths = false, view = false;
    std::optional<std::string> listFile;
    std::string archiveName, target;
    std::vector<std::string> fileSpecs;
    for (auto& w : SplitArgs(CommandTail(argc, argv))) {
        if (IsSwitch(w)) {
            if (w[1] == '@') {
                listFile = w.substr(2);
                continue;
            }
            for (char c : w.substr(1)) {
                switch (c) {
                    case 'd':
                    case 'D':
                        paths = true;
                        break;
                    case 'e':
                    case 'E':
                    case 'o':
                    case 'O':
                    case 'x':
                    case 'X':
                        break;
                    case 'v':
                    case 'V':
                        view = true;
                        break;
                    default:
                        std::printf("Unknown option %c ignored\r\n", c);
                }
            }
        } else if (archiveName.empty()) {
            archiveName = w;
        } else if (target.empty() && LooksLikeDirectory(w)) {
            target = w;
        } else {
            fileSpecs.push_back(w);
        }
    }
    if (!listFile)
        std::printf("PKUNZIP stand-in (test and demo equipment)\r\n");
    if (archiveName.empty()) {
        std::printf("Usage: PKUNZIP [-e|-d] [-@listfile] zipfile [d:\\outpath\\] [files...]\r\n");
        return 1;
    }
    auto archive = ResolveArchive(world->fs, archiveName, ".ZIP");
    std::error_code ec;
    std::optional<fs::path> tmpParent;
    if (std::string pktmp = world->Var("PKTMP"); !pktmp.empty()) {
        auto tmp = world->fs.HostPath(pktmp);
        if (tmp && fs::is_directory(*tmp, ec))
            tmpParent = *tmp;
    }
    bool found = archive && fs::is_regular_file(archive->host, ec);
    fs::path zipFile = found ? archive->host : fs::path();
    std::unique_ptr<TempDir> joinDir;
    if (found && !SpanParts(zipFile).empty()) {
        joinDir = std::make_unique<TempDir>(tmpParent.value_or(zipFile.parent_path()));
        fs::path joined = joinDir->Path() / "JOINED.ZIP";
        auto whole = JoinSpanned(zipFile);
        if (whole && WriteHostFile(joined, *whole))
            zipFile = joined;
    }

    if (listFile) {
        // One member name per line and nothing else; the file is made even when empty.
        std::vector<ZipEntry> entries;
        auto members = found ? ReadMembers(zipFile, entries) : std::nullopt;
        auto out = world->fs.Open(*listFile, dos::OpenMode::kCreate);
        if (!out) {
            std::printf("Cannot create %s\r\n", listFile->c_str());
            return 1;
        }
        if (members)
            for (auto& m : *members)
                if (!m.entry->IsDirectory())
                    out->WriteLine(m.name);
        out->Close();
        return members ? 0 : 9;
    }
    if (!found) {
        std::printf("Zip file not found: %s\r\n", archiveName.c_str());
        return 9;
    }
    std::printf("Searching ZIP: %s\r\n", archive->dos.c_str());
    if (view) {
        auto r = RunTool(
            {{"unzip", "-v", zipFile.string()}, {}, {}, true, kPlainUnzip, FileBytes(zipFile), {}});
        for (auto& line : Lines(r.output))
            std::printf("%s\r\n", HostToAnsi(line).c_str());
        return r.exitCode;
    }
    std::string targetDos = target.empty() ? world->fs.GetDir() : target;
    return Extract(*world, zipFile, targetDos, fileSpecs, paths);
}
