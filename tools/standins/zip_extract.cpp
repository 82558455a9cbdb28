#include "zip_extract.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "codec.h"
#include "console.h"
#include "file_select.h"
#include "host_tool.h"
#include "progress.h"
#include "replace_file.h"
#include "shown_name.h"
#include "text_lines.h"
#include "world.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

// unzip's options from the environment would change what it writes, and the host's locale
// how it shows names.
const std::map<std::string, std::string> kPlainUnzip = {
    {"UNZIP", ""}, {"ZIPINFO", ""}, {"LC_ALL", "C"}};

std::uint64_t FileBytes(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

}  // namespace

namespace {

// The highest "version needed to extract" unzip 6 handles (4.6: bzip2).
constexpr unsigned kUnzipVersion = 46;

// Which methods the unzip on this host decodes: Store, Implode and Deflate always, the
// others as it was built ("unzip -v" names its options). Asked once, when a member needs it.
class UnzipMethods {
  public:
    bool Decodes(std::uint16_t method) {
        switch (method) {
            case 0:
            case 6:
            case 8:
                return true;
            case 1:
                return Has("USE_UNSHRINK");
            case 2:
            case 3:
            case 4:
            case 5:
                return !Has("COPYRIGHT_CLEAN");
            case 9:
                return Has("USE_DEFLATE64");
            case 12:
                return Has("USE_BZIP2");
            default:
                return false;
        }
    }

  private:
    bool Has(const char* option) {
        if (!options_) {
            auto r = RunTool({{"unzip", "-v"}, {}, {}, true, kPlainUnzip, 0, {}});
            options_ = r.exitCode == 0 ? r.output : std::string();
            // Without an answer every method is tried; a missing unzip is said by its run.
            if (options_->empty())
                options_ = "USE_UNSHRINK USE_DEFLATE64 USE_BZIP2";
        }
        return options_->find(option) != std::string::npos;
    }

    std::optional<std::string> options_;
};

// Why unzip cannot give a member's bytes: a method it lacks, a newer version than it
// handles; "" when it can.
std::string Undecodable(const ZipEntry& e, UnzipMethods& methods) {
    if (!methods.Decodes(e.method)) {
        const char* name = ZipMethodName(e.method);
        return std::string("method ") + (name ? name : std::to_string(e.method)) +
               " not supported by unzip";
    }
    unsigned needed = e.needed & 0xFF;
    if (needed > kUnzipVersion)
        return "needs version " + std::to_string(needed / 10) + "." + std::to_string(needed % 10) +
               " to extract, unzip handles " + std::to_string(kUnzipVersion / 10) + "." +
               std::to_string(kUnzipVersion % 10);
    return {};
}

}  // namespace

std::optional<std::vector<ZipMember>> ReadZipMembers(const fs::path& zip,
                                                     std::vector<ZipEntry>& entries) {
    if (!ReadZipDirectory(zip, entries))
        return std::nullopt;
    std::vector<ZipMember> members;
    members.reserve(entries.size());
    for (auto& e : entries)
        members.push_back({&e, {}});
    return members;
}

namespace {

// unzip's names for its patterns, one line each in the order of the central directory.
// Its standard output only: unzip warns on standard error (of a Unicode path field whose CRC
// is not the name's, for one).
void UseUnzipNames(const fs::path& zip, std::vector<ZipMember>& members) {
    std::string names;
    ToolCall call{{"unzip", "-Z1", zip.string()}, {}, {}, true, kPlainUnzip, FileBytes(zip), {}};
    call.onStdout = [&](std::string_view bytes) {
        names.append(bytes);
        return true;
    };
    auto r = RunTool(call);
    if (r.timedOut)
        Say("  %s\r\n", ToolFailure("unzip", r).c_str());
    auto lines = r.exitCode == 0 ? Lines(names) : std::vector<std::string>();
    if (lines.size() != members.size())
        return;
    for (std::size_t i = 0; i < members.size(); ++i)
        members[i].unzipName = lines[i];
}

}  // namespace

namespace {

// unzip reads its member arguments as wildcards, and one beginning with '-' as an option.
std::string Pattern(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == '\\' || c == '*' || c == '?' || c == '[' || c == ']' || c == '-')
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
    // Where a member goes is found when its bytes come: nothing per member is held but
    // this, however many there are.
    struct Want {
        const ZipMember* member;
        bool done = false;
    };

    StreamExtraction(const std::vector<std::string>& unzip, std::uint64_t archiveBytes,
                     std::vector<ZipMember>& members, Extractor& out, const fs::path* lister)
        : unzip_(unzip),
          archiveBytes_(archiveBytes),
          members_(members),
          out_(out),
          lister_(lister) {}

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
            if (!startFailure_.empty()) {  // no unzip: nothing is damaged
                for (auto* w : open)
                    if (!w->done)
                        out_.Fail(w->member->Name(), startFailure_);
                return;
            }
            std::size_t after = 0;
            for (auto* w : open)
                after += !w->done;
            if (after == before) {  // no progress: unzip gives nothing for them
                for (auto* w : open) {
                    out_.Fail(w->member->Name(), "unzip cannot extract it");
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
        std::vector<std::string> argv = unzip_;
        std::set<std::string> asked;
        std::size_t files = 0;
        for (auto& m : members_)
            files += !m.entry->IsDirectory();
        // Patterns only for a few members: unzip matches every name against each pattern,
        // which for many costs more than writing out the members not wanted.
        bool patterns = open.size() < files && open.size() <= kPatternsPerRun;
        std::size_t take = open.size();
        if (patterns) {
            if (lister_) {
                UseUnzipNames(*lister_, members_);
                lister_ = nullptr;
            }
            for (std::size_t i = 0; i < take; ++i)
                asked.insert(open[i]->member->UnzipName());
            for (auto& name : asked)
                argv.push_back(Pattern(name));
        }
        order_.clear();
        order_.reserve(patterns ? take : members_.size());
        std::uint64_t work = archiveBytes_;
        std::size_t cursor = 0;
        for (auto& m : members_) {
            if (m.entry->IsDirectory() || (!asked.empty() && !asked.count(m.UnzipName())))
                continue;
            // The open members stand in the order of the directory too.
            while (cursor < take && open[cursor]->member < &m)
                ++cursor;
            Want* want = cursor < take && open[cursor]->member == &m ? open[cursor] : nullptr;
            order_.push_back({&m, want && !want->done ? want : nullptr});
            work += m.entry->size;
        }
        next_ = 0;
        got_ = 0;
        crc_ = 0;
        lost_ = false;
        received_ = 0;
        Begin();
        ToolCall call{argv, {}, {}, true, kPlainUnzip, work, {}};
        call.onStdout = [this](std::string_view bytes) { return Take(bytes); };
        auto r = RunTool(call);
        if (r.exitCode == 127 && received_ == 0) {
            startFailure_ = ToolFailure(fs::path(unzip_[0]).filename(), r);
            file_.Abort();
            return;
        }
        if (r.timedOut)
            Say("  %s\r\n", ToolFailure(fs::path(unzip_[0]).filename(), r).c_str());
        // A member begun but not finished got fewer bytes than it holds.
        if (!lost_ && next_ < order_.size() && (got_ > 0 || order_[next_].want))
            Finish(false);
        file_.Abort();
    }

    struct Slot {
        const ZipMember* member;
        Want* want;  // nullptr: bytes to pass over
    };

    // Starts the members of zero length at once.
    void Begin() {
        while (next_ < order_.size()) {
            auto& slot = order_[next_];
            if (slot.want && !file_.IsOpen()) {
                auto dest = out_.Destination(slot.member->Name());
                if (dest)
                    dest_ = std::move(*dest);
                if (!dest || !file_.OpenFresh(dest_)) {
                    if (dest)
                        out_.Fail(slot.member->Name(),
                                  out_.WriteError(dest_, file_.Error(), Exists(dest_)));
                    slot.want->done = true;
                    slot.want = nullptr;
                } else {
                    progress_.emplace("  Inflating: " + ShownName(slot.member->Name()),
                                      slot.member->entry->size);
                }
            }
            if (slot.member->entry->size != 0)
                return;
            if (!Finish(true))
                return;
        }
    }

    bool Take(std::string_view bytes) {
        received_ += bytes.size();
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
                out_.Fail(slot.member->Name(),
                          out_.WriteError(dest_, file_.Error(), Exists(dest_)));
                slot.want->done = true;
                slot.want = nullptr;
            }
            if (progress_)
                progress_->Advance(got_);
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
        progress_.reset();
        auto& slot = order_[next_];
        bool good = complete && crc_ == slot.member->entry->crc;
        if (slot.want) {
            slot.want->done = good;
            if (good) {
                if (file_.Commit(PlainFileMode(), slot.member->entry->mtime))
                    out_.Done(slot.member->Name(), dest_);
                else
                    out_.Fail(slot.member->Name(),
                              out_.WriteError(dest_, file_.Error(), Exists(dest_)));
            } else {
                file_.Abort();
                slot.want->done = true;
                out_.Fail(slot.member->Name(),
                          complete ? "damaged (CRC error)" : "damaged (its data ends early)");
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

    std::vector<std::string> unzip_;
    std::uint64_t archiveBytes_;
    std::vector<ZipMember>& members_;
    Extractor& out_;
    const fs::path* lister_;
    std::vector<Slot> order_;
    std::size_t next_ = 0;
    std::uint64_t got_ = 0;
    std::uint32_t crc_ = 0;
    bool lost_ = false;
    fs::path dest_;               // of the member being written
    std::uint64_t received_ = 0;  // bytes unzip wrote in this run
    std::string startFailure_;    // why unzip could not be started
    NewFile file_;
    std::optional<Progress> progress_;  // of the member being written
};

}  // namespace

void ExtractZipMembers(const std::vector<std::string>& unzip, std::uint64_t archiveBytes,
                       std::vector<ZipMember>& members, const std::vector<std::string>& fileSpecs,
                       Extractor& out, const fs::path* lister) {
    std::vector<StreamExtraction::Want> wants;
    wants.reserve(members.size());
    UnzipMethods methods;
    for (auto& m : members) {
        if (!SpecMatches(fileSpecs, ShownName(m.Name())))
            continue;
        if (m.entry->IsDirectory()) {
            out.MakeDirectory(m.Name());
            continue;
        }
        if (HasControl(m.entry->name)) {
            out.Fail(m.Name(), "the name holds control characters");
            continue;
        }
        if (m.entry->Encrypted()) {
            out.Fail(m.Name(), "encrypted with a password");
            continue;
        }
        if (m.entry->IsLink()) {
            out.Fail(m.Name(), "a link, which DOS does not know");
            continue;
        }
        if (auto why = Undecodable(*m.entry, methods); !why.empty()) {
            out.Fail(m.Name(), why);
            continue;
        }
        wants.push_back({&m});
    }
    StreamExtraction(unzip, archiveBytes, members, out, lister).Run(wants);
}

}  // namespace standin
