// ARJ stand-in on Debian's arj: add, move, freshen, update, volumes of 1440 KB, recursion
// with stored paths, listing, extraction with and without paths, and self-extracting files
// (a DOS extractor of our own with the archive appended; Debian's arj has no such modules).
// Members are stored under their DOS names in code page 850, marked as made by MS-DOS.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "args.h"
#include "arj_archive.h"
#include "code_page.h"
#include "codec.h"
#include "console.h"
#include "file_select.h"
#include "host_tool.h"
#include "in_file.h"
#include "placement.h"
#include "progress.h"
#include "replace_file.h"
#include "sfx.h"
#include "staging.h"
#include "text_lines.h"
#include "world.h"

using namespace standin;
namespace fs = std::filesystem;

namespace {

// arj counts how far it is with each file itself: after the file's name, "\b\b\b\b\b  12%"
// over and over. For a large file that count is shown on the stand-in's progress line.
class ArjCount {
  public:
    struct Large {
        std::string label;
        std::uint64_t size;
    };
    // For the start of a line arj writes ("Adding    SUB/X.TXT"), the large file it names.
    using Finder = std::function<std::optional<Large>(std::string_view head)>;
    explicit ArjCount(Finder find) : find_(std::move(find)) {}

    void Feed(std::string_view bytes) {
        for (char c : bytes) {
            if (c == '\n') {
                progress_.reset();
                head_.clear();
                field_.clear();
                counting_ = false;
            } else if (c == '\b') {
                if (!counting_ && !head_.empty()) {
                    if (auto large = find_(Trimmed(head_))) {
                        progress_.emplace(large->label, large->size);
                        size_ = large->size;
                        best_ = 0;
                    }
                    head_.clear();
                }
                counting_ = true;
                Count();
            } else if (counting_) {
                field_ += c;
            } else if (head_.size() < 4096) {
                head_ += c;
            }
        }
    }

  private:
    static std::string_view Trimmed(std::string_view s) {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
            s.remove_suffix(1);
        return s;
    }
    void Count() {
        std::string_view f = Trimmed(field_);
        while (!f.empty() && f.front() == ' ')
            f.remove_prefix(1);
        // Where arj starts a file again (to store what it could not pack), the count stays
        // where it was until it is passed.
        if (progress_ && f.size() >= 2 && f.back() == '%') {
            best_ = std::max(best_, std::clamp(std::atoi(f.data()), 0, 100));
            progress_->Advance(size_ * std::uint64_t(best_) / 100);
        }
        field_.clear();
    }

    Finder find_;
    std::optional<Progress> progress_;
    std::uint64_t size_ = 0;
    int best_ = 0;
    std::string head_, field_;
    bool counting_ = false;
};

// A line as a console shows it, arj's backspaced counts written over one another.
std::string Rendered(std::string_view line) {
    if (line.find('\b') == std::string_view::npos)
        return std::string(line);
    std::string shown;
    std::size_t at = 0;
    for (char c : line) {
        if (c == '\b') {
            at -= at > 0;
        } else if (at < shown.size()) {
            shown[at++] = c;
        } else {
            shown += c;
            ++at;
        }
    }
    return shown;
}

// One file of the set: its first part and, across volumes, the parts that continue it.
struct ArjFile {
    const ArjMember* first = nullptr;
    std::uint64_t size = 0, packed = 0;
    std::uint32_t index = 0;  // of the first part in the whole set
    std::uint32_t parts = 0;
};

std::vector<ArjFile> FilesOf(const std::vector<ArjVolume>& set) {
    std::vector<ArjFile> files;
    std::size_t count = 0;
    for (auto& v : set)
        count += v.members.size();
    files.reserve(count);
    std::size_t index = 0;
    bool continues = false;
    for (auto& v : set) {
        for (auto& m : v.members) {
            if (!(continues && m.ContinuedFromPrevious() && !files.empty()))
                files.push_back({&m, 0, 0, std::uint32_t(index), 0});
            files.back().size += m.size;
            files.back().packed += m.packed;
            ++files.back().parts;
            continues = m.ContinuesInNext();
            ++index;
        }
    }
    return files;
}

// Whether arj's file is a plain one of the member's size and, for a file in one part, CRC;
// `st` gets its stat.
bool StagedIs(const fs::path& staged, std::uint64_t size, std::optional<std::uint32_t> crc,
              struct stat& st) {
    int fd = open(staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool good = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::uint64_t(st.st_size) == size;
    std::uint32_t got = 0;
    char buf[1 << 16];
    for (std::uint64_t left = size; good && crc && left > 0;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            good = false;
            break;
        }
        got = Crc32Update(got, std::string_view(buf, std::size_t(n)));
        left -= std::min<std::uint64_t>(left, std::uint64_t(n));
    }
    close(fd);
    return good && (!crc || got == *crc);
}

std::uint64_t SetBytes(const std::vector<ArjVolume>& set) {
    std::uint64_t bytes = 0;
    for (auto& v : set)
        bytes += v.file.Size();
    return bytes;
}

// Whether `relative` (a destination below the target) may reach arj as a member's name: no
// part begins with '.' (arj loops on such names) and none is empty.
bool PlainForArj(const fs::path& relative) {
    for (auto& part : relative) {
        std::string p = part.string();
        if (p.empty() || p[0] == '.')
            return false;
    }
    return !relative.empty();
}

// A set of hashes, open addressing in one array: for very many members, far smaller than a
// set of nodes.
class HashSet {
  public:
    explicit HashSet(std::size_t count) : slots_(2 * count + 1, 0) {}
    // False when it was there.
    bool Insert(std::uint64_t hash) {
        hash |= 1;  // 0 marks a free slot
        std::size_t i = std::size_t(hash % slots_.size());
        while (slots_[i] != 0 && slots_[i] != hash)
            i = (i + 1) % slots_.size();
        if (slots_[i] == hash)
            return false;
        slots_[i] = hash;
        return true;
    }

  private:
    std::vector<std::uint64_t> slots_;
};

// Extracts the files the file specifiers name. arj works on copies that hold only them: a
// file that does not exist yet goes straight to its destination, which arj is given as the
// member's name (the place was made and checked before, and an exclusive name is never
// one another member has); every other file goes under a plain name of digits into a
// scratch directory, from where it replaces the old one in one rename. Each result is
// checked against the archive's own sizes and CRC; one that is wrong is not kept.
int ExtractSet(const std::vector<ArjVolume>& set, const std::vector<std::string>& fileSpecs,
               Extractor& out, const fs::path& target, const fs::path& scratch) {
    // Little per member: a direct file's place is the target and its name in the copy, and
    // of the places taken only their hashes are kept (two alike merely send a file the
    // staged way, which is always safe).
    struct Pending {
        const ArjFile* file;
        std::size_t staged;  // a staged file's number, or kDirect
    };
    constexpr std::size_t kDirect = ~std::size_t(0);
    // Where a staged file goes below the target, where that is not the member's name.
    std::unordered_map<std::size_t, std::string> stagedPlaces;
    auto files = FilesOf(set);
    // The files of each copy by the index of their first part, in the order of the set. A
    // direct file's name in the copy is the member's own, or, where not, held aside; a
    // staged one's is made of its number (plain digits, 256 to a directory: arj slows down
    // in a large one).
    struct Copy {
        std::vector<std::uint32_t> indexes;
        std::unordered_map<std::uint32_t, std::string> names;
        // The position of `index`, or npos.
        std::size_t Find(std::uint32_t index) const {
            auto it = std::lower_bound(indexes.begin(), indexes.end(), index);
            return it != indexes.end() && *it == index ? std::size_t(it - indexes.begin())
                                                       : std::string::npos;
        }
    };
    Copy direct, staged;
    direct.indexes.reserve(files.size());
    auto stagedName = [](std::size_t n) {
        char plain[48];
        std::snprintf(plain, sizeof plain, "%05zu/%08zu", n / 256, n);
        return std::string(plain);
    };
    // The name a member has in its copy; nullopt when it is not in it.
    auto nameIn = [&](const Copy& copy, const ArjMember& m,
                      std::uint32_t index) -> std::optional<std::string> {
        std::size_t at = copy.Find(index);
        if (at == std::string::npos)
            return std::nullopt;
        if (&copy == &staged)
            return stagedName(at);
        auto it = copy.names.find(index);
        return it == copy.names.end() ? m.Text() : it->second;
    };
    std::vector<Pending> pending;
    pending.reserve(files.size());
    HashSet taken(files.size());
    for (auto& f : files) {
        const std::string name = f.first->Text();
        if (!SpecMatches(fileSpecs, ShownName(name)))
            continue;
        if (f.first->IsDirectory()) {
            out.MakeDirectory(name);
            continue;
        }
        if (f.first->IsSpecial()) {
            out.Fail(name, "a link or special file, which DOS does not know");
            continue;
        }
        if (!f.first->IsFile())  // a volume or chapter label
            continue;
        if (f.first->Garbled()) {
            out.Fail(name, "encrypted with a password");
            continue;
        }
        bool exists = false;
        auto dest = out.Destination(name, &exists);
        if (!dest)
            continue;
        fs::path relative = dest->lexically_relative(target);
        bool isDirect = !exists && PlainForArj(relative) &&
                        taken.Insert(std::hash<std::string>()(dest->native()));
        if (isDirect) {
            direct.indexes.push_back(f.index);
            if (std::string inCopy = relative.generic_string(); inCopy != name)
                direct.names.emplace(f.index, std::move(inCopy));
        } else {
            if (std::string place = relative.generic_string(); place != name)
                stagedPlaces.emplace(staged.indexes.size(), std::move(place));
            staged.indexes.push_back(f.index);
        }
        pending.push_back({&f, isDirect ? kDirect : staged.indexes.size() - 1});
    }
    if (pending.empty())
        return out.Failed();
    TempDir temp(scratch);
    fs::path outDir = temp.Path() / "out";
    std::error_code ec;
    fs::create_directory(outDir, ec);
    // One arj run per copy: the direct one into the target, the other into the scratch;
    // "" when it ran, else why it could not.
    auto run = [&](const Copy& files, const char* copy, const fs::path& into) -> std::string {
        if (files.indexes.empty())
            return {};
        fs::path copyDir = temp.Path() / copy;
        fs::create_directory(copyDir, ec);
        bool copied =
            temp.Ok() && WriteArjCopy(set, copyDir, [&](const ArjMember& m, std::size_t index) {
                return nameIn(files, m, std::uint32_t(index));
            });
        if (!copied)
            return "no room for a copy";
        // What arj prints, a line for each file, is not shown: its results are checked. Its
        // count for a large file is.
        std::vector<std::pair<std::string, ArjCount::Large>> large;
        for (auto& p : pending) {
            if (p.file->size < kProgressBytes || (p.staged == kDirect) != (&files == &direct))
                continue;
            if (auto inCopy = nameIn(files, *p.file->first, p.file->index)) {
                std::replace(inCopy->begin(), inCopy->end(), '\\', '/');
                large.push_back(
                    {"Extracting " + *inCopy + " ",
                     {"  Extracting: " + ShownName(p.file->first->Text()), p.file->size}});
            }
        }
        // arj runs where the files go: short paths are quicker for it. Its count only
        // where it is shown.
        std::vector<std::string> argv = {"arj", "x", "-y"};
        if (large.empty())
            argv.push_back("-i");
        if (set.size() > 1)
            argv.push_back("-v");
        argv.push_back((copyDir / set.front().path.filename()).string());
        ArjCount count([&](std::string_view head) -> std::optional<ArjCount::Large> {
            for (auto& [start, file] : large)
                if (head.starts_with(start))
                    return file;
            return std::nullopt;
        });
        ToolCall call{argv, into, {}, true, {}, SetBytes(set) * 2, {}};
        call.onStdout = [&](std::string_view piece) {
            if (!large.empty())
                count.Feed(piece);
            return true;
        };
        auto r = RunTool(call);
        if (r.exitCode == 127)  // no arj: nothing is damaged
            return ToolFailure("arj", r);
        if (r.timedOut || r.exitCode != 0)
            Say("  %s\r\n", ToolFailure("arj", r).c_str());
        return {};
    };
    std::string directFailure = run(direct, "direct", target);
    std::string stagedFailure = run(staged, "staged", outDir);
    for (auto& p : pending) {
        const ArjFile& f = *p.file;
        const std::string& failure = p.staged == kDirect ? directFailure : stagedFailure;
        bool copied = failure.empty();
        bool isDirect = p.staged == kDirect;
        auto place = isDirect ? stagedPlaces.end() : stagedPlaces.find(p.staged);
        fs::path dest = target / (isDirect                      ? *nameIn(direct, *f.first, f.index)
                                  : place != stagedPlaces.end() ? place->second
                                                                : f.first->Text());
        fs::path file = isDirect ? dest : outDir / stagedName(p.staged);
        struct stat st {};
        bool good =
            copied &&
            StagedIs(file, f.size, f.parts == 1 ? std::optional(f.first->crc) : std::nullopt, st);
        if (!good) {
            if (isDirect)
                unlink(file.c_str());  // what arj made of a damaged member
            std::string inTheWay = out.DirectoryInTheWay(dest);
            out.Fail(f.first->Text(), !copied             ? failure
                                      : !inTheWay.empty() ? inTheWay
                                                          : "damaged, or arj could not write it");
        } else if (isDirect) {
            out.Settle(f.first->Text(), dest, f.first->Mtime(), st);
        } else {
            out.Place(f.first->Text(), dest, file, f.first->Mtime(), &st);
        }
    }
    return out.Failed();
}

int Pack(World& world, char command, const std::string& archiveName,
         std::vector<std::string> fileSpecs, bool recurse, bool volumes) {
    auto archive = ResolveArchive(world.fs, archiveName, ".ARJ");
    if (!archive) {
        Say("Invalid archive name: %s\r\n", archiveName.c_str());
        return 1;
    }
    if (fileSpecs.empty())
        fileSpecs.push_back("*.*");
    auto items = CollectFiles(world.fs, fileSpecs, recurse, recurse, {archive->host});
    if (items.empty()) {
        Say("No files found\r\n");
        return 1;
    }
    std::error_code ec;
    bool exists = fs::exists(archive->host, ec);
    Say("%s archive: %s\r\n", exists ? "Updating" : "Creating", archive->dos.c_str());
    // arj reads the members already there and would loop forever on some of their names.
    if (exists) {
        for (auto& v : ReadArjSet(archive->host, false)) {
            for (auto& m : v.members) {
                if (ArjLoopsOn(m.name)) {
                    Say("ARJ: %s holds the member %s, which arj cannot handle; nothing added\r\n",
                        archive->dos.c_str(), ShownName(m.Text()).c_str());
                    return 1;
                }
            }
        }
    }
    // arj compares times to the second, DOS times have two: what is not newer at DOS's
    // resolution stays out, or every freshening would pack files of odd seconds again.
    if (exists && (command == 'F' || command == 'U')) {
        std::map<std::string, std::int64_t> stored;
        for (auto& v : ReadArjSet(archive->host, volumes))
            for (auto& m : v.members)
                stored.emplace(DosUpper(ShownName(m.Text())), m.Mtime());
        std::erase_if(items, [&](const PackItem& item) {
            auto it = stored.find(DosUpper(item.stored));
            return it == stored.end() ? command == 'F'
                                      : ToDosTime(item.mtime) <= ToDosTime(it->second);
        });
        if (items.empty()) {
            Say("  No file was newer\r\n");
            return 0;
        }
    }
    StagingTree staging;
    if (!staging.Build(archive->host.parent_path(), items)) {
        Say("ARJ: cannot make a scratch directory beside %s\r\n", archive->dos.c_str());
        return 1;
    }
    // arj walks the tree, which holds just what is to be packed: far quicker for it than a
    // list of names.
    const char* tool = command == 'F' ? "f" : command == 'U' ? "u" : "a";
    // arj counts how far it is with a file only where that is shown.
    const bool anyLarge = std::any_of(items.begin(), items.end(), [](const PackItem& item) {
        return item.size >= kProgressBytes;
    });
    std::vector<std::string> argv = {"arj", tool, "-r", "-y"};
    if (!anyLarge)
        argv.push_back("-i");
    if (volumes)
        argv.push_back("-v1440k");
    argv.push_back(fs::absolute(archive->host).string());
    argv.push_back("*");
    std::uint64_t work = staging.Bytes() + (exists ? fs::file_size(archive->host, ec) : 0);
    ToolCall call{argv, staging.Root(), {}, true, {{"LC_ALL", "C"}}, work, {}, true};
    call.handOutputFile = true;
    // arj's count for a large file, followed as it writes it.
    std::optional<ArjCount> count;
    if (anyLarge) {
        count.emplace([&](std::string_view head) -> std::optional<ArjCount::Large> {
            for (std::string_view verb : {"Adding", "Replacing", "Freshening", "Updating"}) {
                if (!head.starts_with(verb))
                    continue;
                std::string_view name = head.substr(verb.size());
                while (!name.empty() && name.front() == ' ')
                    name.remove_prefix(1);
                const PackItem* item = staging.ItemOf(std::string(name));
                if (item && item->size >= kProgressBytes)
                    return ArjCount::Large{"  Packing: " + item->stored, item->size};
            }
            return std::nullopt;
        });
        call.whileRunning = [&](std::string_view piece) { count->Feed(piece); };
    }
    auto r = RunTool(call);
    count.reset();
    int rc = r.exitCode == 1 && command == 'F' ? 0 : r.exitCode;  // 1: nothing was newer
    // Line by line from the file it gathered in, never all of it in memory.
    auto say = [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.starts_with("Adding") || line.starts_with("Replacing") ||
            line.starts_with("Freshening") || line.starts_with("Updating") || rc != 0)
            Say("  %s\r\n", ToolText(&world.fs, Rendered(line)).c_str());
    };
    std::string pending;
    auto feed = [&](std::string_view piece) {
        pending.append(piece);
        std::size_t at = 0;
        for (std::size_t end; (end = pending.find('\n', at)) != std::string::npos; at = end + 1)
            say(std::string_view(pending).substr(at, end - at));
        pending.erase(0, at);
    };
    if (r.outputFile >= 0) {
        char buf[65536];
        for (ssize_t n; (n = read(r.outputFile, buf, sizeof buf)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            feed(std::string_view(buf, std::size_t(n)));
        }
        close(r.outputFile);
    } else {
        feed(r.output);
    }
    if (!pending.empty())
        say(pending);
    if (r.timedOut || rc != 0) {
        Say("ARJ: %s\r\n", ToolFailure("arj", r).c_str());
        return rc != 0 ? rc : 1;
    }
    // The files to delete, then the tree and the items go before the archive is read again.
    std::vector<std::pair<std::string, std::string>> moved;  // stored name, host path
    if (command == 'M')
        for (auto& item : items)
            if (staging.ItemOf(StoredName(item.stored)) == &item)
                moved.emplace_back(item.stored, item.Host());
    staging.Release();
    std::vector<PackItem>().swap(items);
    auto ours = [&](const ArjMember& m) { return staging.Holds(m.name); };
    auto attr = [&](const ArjMember& m) -> std::uint8_t {
        return staging.ReadOnly(m.name) ? 0x21 : 0x20;
    };
    if (!MarkArjSetMadeByDos(archive->host, volumes, ours, attr, !exists))
        Say("ARJ: cannot mark the members of %s as DOS members\r\n", archive->dos.c_str());
    for (auto& [stored, host] : moved)
        if (fs::remove(host, ec))
            Say("  Deleting %s\r\n", stored.c_str());
    return 0;
}

const char* HostName(std::uint8_t os) {
    static const char* const kNames[] = {"MS-DOS", "PRIMOS", "UNIX", "AMIGA", "MAC-OS", "OS/2",
                                         "APLLGS", "ATARI",  "NEXT", "VAX",   "WIN95",  "WIN32"};
    return os < sizeof kNames / sizeof kNames[0] ? kNames[os] : "?";
}

std::string Stamp(std::uint32_t time, bool unixTimes, bool century) {
    std::int64_t t = unixTimes ? std::int64_t(time) : FromDosTime(time);
    std::string s = FormatTime(t);  // YY-MM-DD HH:MM:SS
    if (!century)
        return s;
    std::time_t tt = std::time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return std::to_string(1900 + tm.tm_year).substr(0, 2) + s;
}

// The attributes column: the Unix mode, or the DOS attribute.
std::string Attributes(const ArjMember& m) {
    if (m.UnixTimes()) {
        std::string s = "----------";
        const char* bits = "rwxrwxrwx";
        for (int i = 0; i < 9; ++i)
            if (m.fileMode & (0400 >> i))
                s[std::size_t(i + 1)] = bits[i];
        return s;
    }
    std::string s = "----";
    if (m.fileMode & 0x20)
        s[0] = 'A';
    if (m.fileMode & 0x04)
        s[1] = 'S';
    if (m.fileMode & 0x02)
        s[2] = 'H';
    if (m.fileMode & 0x01)
        s[3] = 'R';
    return s + "      ";
}

// arj's verbose listing, made from the headers: the program takes the member lines between
// the first two lines of dashes. A damaged archive is listed as far as it can be read, and
// said so on standard error, which stays on the console.
int List(World& world, const std::string& archiveName, bool volumes) {
    auto archive = ResolveArchive(world.fs, archiveName, ".ARJ");
    std::error_code ec;
    if (!archive || !fs::is_regular_file(archive->host, ec)) {
        SayErr("ARJ: can't find %s\r\n", archive ? archive->dos.c_str() : archiveName.c_str());
        return 1;
    }
    auto set = ReadArjSet(archive->host, volumes);
    if (set.empty()) {
        SayErr("ARJ: %s is not an ARJ archive or is damaged\r\n", archive->dos.c_str());
        return 1;
    }
    const std::string& main = set.front().mainHeader;
    bool unixMain = main.size() > 8 && std::uint8_t(main[4 + 3]) == ArjMember::kUnix;
    Say("\r\nProcessing archive: %s\r\n", archive->dos.c_str());
    if (main.size() >= 4 + 16)
        Say("Archive created: %s, modified: %s\r\n",
            Stamp(std::uint32_t(GetLe(main, 4 + 8, 4)), unixMain, true).c_str(),
            Stamp(std::uint32_t(GetLe(main, 4 + 12, 4)), unixMain, true).c_str());
    Say("Sequence/Pathname/Comment/Chapters\r\n");
    Say("Rev/Host OS    Original Compressed Ratio DateTime modified Attributes/GUA BPMGS\r\n");
    Say("------------ ---------- ---------- ----- ----------------- -------------- -----\r\n");
    std::uint64_t size = 0, packed = 0;
    auto files = FilesOf(set);
    std::size_t number = 0;
    std::size_t shown = 0;
    for (auto& f : files) {
        const ArjMember& m = *f.first;
        // Files only: directories, links and labels are nothing to pick.
        if (!m.IsFile())
            continue;
        ++shown;
        double ratio = f.size ? double(f.packed) / double(f.size) : 0.0;
        Say("%03zu) %s\r\n", ++number, ShownName(m.Text()).c_str());
        std::string method = m.method ? "+" + std::to_string(m.method) : " 0";
        Say(" %2u %-8s %10llu %10llu %5.3f %s %s --- %3s  \r\n", unsigned(m.version),
            HostName(m.hostOs), (unsigned long long)f.size, (unsigned long long)f.packed, ratio,
            Stamp(m.time, m.UnixTimes(), false).c_str(), Attributes(m).c_str(), method.c_str());
        size += f.size;
        packed += f.packed;
    }
    Say("------------ ---------- ---------- -----\r\n");
    Say("%6zu files %10llu %10llu %5.3f \r\n", shown, (unsigned long long)size,
        (unsigned long long)packed, size ? double(packed) / double(size) : 0.0);
    if (!set.back().complete) {
        SayErr("ARJ: %s is damaged after its last good member\r\n",
               world.fs.DosPath(set.back().path).value_or(archive->dos).c_str());
        return 1;
    }
    return 0;
}

int Extract(World& world, const std::string& archiveName, const std::string& target,
            const std::vector<std::string>& fileSpecs, bool withPaths, bool volumes) {
    auto archive = ResolveArchive(world.fs, archiveName, ".ARJ");
    std::error_code ec;
    if (!archive || !fs::is_regular_file(archive->host, ec)) {
        Say("ARJ: can't find %s\r\n", archive ? archive->dos.c_str() : archiveName.c_str());
        return 1;
    }
    Say("Processing archive: %s\r\n", archive->dos.c_str());
    auto targetHost = world.fs.HostPath(target.empty() ? world.fs.GetDir() : target);
    if (!targetHost) {
        Say("Invalid target directory: %s\r\n", target.c_str());
        return 1;
    }
    auto set = ReadArjSet(archive->host, volumes);
    if (set.empty()) {
        Say("ARJ: %s is not an ARJ archive or is damaged\r\n", archive->dos.c_str());
        return 1;
    }
    Extractor out(&world.fs, *targetHost, withPaths, "Extracting");
    int failed = ExtractSet(set, fileSpecs, out, *targetHost, *targetHost);
    bool complete = set.back().complete;
    if (!complete)
        Say("ARJ: %s is damaged after its last good member\r\n",
            world.fs.DosPath(set.back().path).value_or(archive->dos).c_str());
    Say("     %d file(s)\r\n", out.Placed());
    return complete && failed == 0 && out.Placed() + out.DirectoriesMade() > 0 ? 0 : 1;
}

int MakeSfx(World& world, const std::string& archiveName) {
    auto archive = ResolveArchive(world.fs, archiveName, ".ARJ");
    std::error_code ec;
    if (!archive || !fs::is_regular_file(archive->host, ec)) {
        Say("ARJ: can't find %s\r\n", archive ? archive->dos.c_str() : archiveName.c_str());
        return 1;
    }
    return MakeSelfExtractingArchive(world.fs, *archive, SfxFormat::kArj);
}

}  // namespace

int main(int argc, char** argv) {
    StartStandin();
    Say("ARJ stand-in (test and demo equipment)\r\n");
    auto world = World::Load("ARJ");
    if (!world)
        return 1;
    char command = 0;
    bool recurse = false, volumes = false, sfx = false;
    std::string archiveName, target;
    std::vector<std::string> fileSpecs;
    for (auto& w : SplitArgs(CommandTail(argc, argv))) {
        if (IsSwitch(w)) {
            std::string s = Upper(w.substr(1));
            if (s == "R")
                recurse = true;
            else if (s[0] == 'V')
                volumes = true;
            else if (s == "JE" || s.rfind("JE", 0) == 0)
                sfx = true;
            else if (s != "Y")
                Say("Switch %s ignored\r\n", w.c_str());
        } else if (!command) {
            command = Upper(w)[0];
        } else if (archiveName.empty()) {
            archiveName = w;
        } else if (target.empty() && LooksLikeDirectory(w)) {
            target = w;
        } else {
            fileSpecs.push_back(w);
        }
    }
    if (!command || archiveName.empty()) {
        Say("Usage: ARJ <command> [-switches] archive [base_dir\\] [files...]\r\n"
            "Commands: a m f u (pack), e x (extract), v l (list), y -je (self-extracting)\r\n");
        return 1;
    }
    switch (command) {
        case 'A':
        case 'M':
        case 'F':
        case 'U': {
            int rc = Pack(*world, command, archiveName, fileSpecs, recurse, volumes);
            return rc == 0 && sfx ? MakeSfx(*world, archiveName) : rc;
        }
        case 'V':
        case 'L':
            return List(*world, archiveName, volumes);
        case 'E':
        case 'X':
            return Extract(*world, archiveName, target, fileSpecs, command == 'X', volumes);
        case 'Y':
            if (sfx)
                return MakeSfx(*world, archiveName);
            Say("Command Y needs -je here\r\n");
            return 1;
        default:
            Say("Unknown command %c\r\n", command);
            return 1;
    }
}
