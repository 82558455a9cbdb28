// Drives, current directories and the resolution of DOS paths onto the host.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/file_system_impl.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

char UpperDrive(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string Slashes(std::string_view path) {
    std::string s(path);
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

bool HasDrivePrefix(std::string_view s) {
    return s.size() >= 2 && s[1] == ':' && IsDriveLetter(s[0]);
}

// A trailing backslash is only allowed on a root ("\" or "C:\").
bool TrailingBackslashAllowed(std::string_view s) {
    if (s.empty() || s.back() != '\\')
        return true;
    return s == "\\" || (s.size() == 3 && HasDrivePrefix(s));
}

bool IsAllDots(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c == '.'; });
}

FileId IdOf(const struct stat& st) {
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Compares whole components, so /srv/dos2 is not under /srv/dos, and the root counts as under
// itself. The test is purely textual: both paths must already have their links and ".." resolved,
// or a path could seem inside while leading out.
bool IsUnder(const fs::path& root, const fs::path& p) {
    auto r = root.begin();
    auto q = p.begin();
    for (; r != root.end(); ++r, ++q) {
        if (q == p.end() || *r != *q)
            return false;
    }
    return true;
}

}  // namespace

std::string DosPathParts::Text() const {
    std::string out{drive, ':', '\\'};
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i)
            out += '\\';
        out += UpperDos(components[i]);
    }
    return out;
}

std::vector<std::string> Drive::CwdNames() const {
    std::vector<std::string> names;
    names.reserve(chain.size());
    for (std::size_t i = 1; i < chain.size(); ++i)
        names.push_back(chain[i].dos);
    return names;
}

// Works on text and the stored current directories alone, so a path need not exist on the host.
// With C current at C:\A\B, "..\X" starts from A and B, drops B and gives C:\A\X, while "C:\X"
// starts from no components.
std::optional<DosPathParts> FileSystem::Impl::Parse(std::string_view path) const {
    std::string s = Slashes(path);
    if (s.empty())
        return std::nullopt;
    DosPathParts parts;
    std::string_view rest = s;
    if (HasDrivePrefix(s)) {
        parts.drive = UpperDrive(s[0]);
        rest.remove_prefix(2);
    } else {
        parts.drive = current;
    }
    auto d = drives.find(parts.drive);
    if (d == drives.end())
        return std::nullopt;
    // A path without a leading backslash is relative to the directory of its own drive, so "D:X"
    // builds on where D stands even while C is current.
    if (rest.empty() || rest.front() != '\\')
        parts.components = d->second.CwdNames();
    while (!rest.empty()) {
        auto cut = rest.find('\\');
        std::string_view piece = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
        if (piece.empty() || piece == ".")
            continue;
        if (piece == "..") {
            if (!parts.components.empty())
                parts.components.pop_back();
            continue;
        }
        if (IsAllDots(piece) || !IsValidDosName(piece))
            return std::nullopt;
        parts.components.emplace_back(piece);
    }
    if (parts.Text().size() > kMaxPath)
        return std::nullopt;
    return parts;
}

bool FileSystem::Impl::Inside(char drive, const fs::path& host) const {
    auto d = drives.find(drive);
    if (d == drives.end())
        return false;
    std::error_code ec;
    fs::path real = fs::canonical(host, ec);
    return !ec && IsUnder(d->second.root, real);
}

// Works in two phases: it skips the leading components that match the current directory's chain,
// then looks up each remaining one in the table of its parent. Just the last component may be
// missing, and then the entry comes back with exists false; a missing or non-directory component
// before it gives nullopt.
std::optional<HostEntry> FileSystem::Impl::Locate(const DosPathParts& parts,
                                                  std::vector<Level>* chain, FileId* parent,
                                                  struct stat* dir) const {
    auto d = drives.find(parts.drive);
    if (d == drives.end() || d->second.chain.empty())
        return std::nullopt;
    const Drive& drive = d->second;
    const auto& components = parts.components;
    if (dir)
        *dir = {};
    // How far the path runs along the current directory; from there on it is looked up.
    std::size_t k = 0;
    // chain[0] is the root, so component k pairs with level k + 1. With the current directory at
    // C:\A\B, the path C:\A\X stops at k = 1 and the lookup starts in A.
    while (k < components.size() && k + 1 < drive.chain.size() &&
           UpperDos(components[k]) == drive.chain[k + 1].dos)
        ++k;
    // That directory's host path holds while it leads to the same directory; otherwise the
    // path is looked up from the root.
    struct stat st {};
    // At most two rounds: a stale level sends k back to 0, and a root that is no directory ends
    // the call. The root is not compared by id, so a root directory replaced on the host keeps its
    // drive working.
    for (;;) {
        const Level& level = drive.chain[k];
        if (::stat(level.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
            (k == 0 || IdOf(st) == level.id))
            break;
        if (k == 0)
            return std::nullopt;
        k = 0;
    }
    if (chain) {
        chain->assign(drive.chain.begin(),
                      drive.chain.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        // The root was accepted without an id check, so the copy takes the id just read rather
        // than the one stored at mapping time.
        if (k == 0)
            chain->front().id = IdOf(st);
    }
    // When the whole path lies along the chain the loop below does not run, so the parent has to
    // come from the stored levels.
    if (parent && k > 0 && k == components.size())
        *parent = drive.chain[k - 1].id;
    fs::path host = drive.chain[k].host;
    bool isDir = true;  // `st` is the stat of `host`, a directory
    for (std::size_t i = k; i < components.size(); ++i) {
        const bool last = i + 1 == components.size();
        // Here st still describes the directory that holds component i, as the stat of the entry
        // itself comes later in the round.
        if (last && parent)
            *parent = IdOf(st);
        auto table = dirs.Get(host.c_str(), st);
        if (!table)
            return std::nullopt;
        const std::string wanted = UpperDos(components[i]);
        // The DOS name goes first, so a listed short name wins over an entry whose long name
        // happens to read the same.
        const DirEntry* found = table->FindDos(wanted);
        if (!found)
            found = table->FindLong(wanted);
        if (!found) {
            if (!last)
                return std::nullopt;
            return HostEntry{host / AnsiToUtf8(components[i]), false};
        }
        fs::path next = host / found->host;
        // A link is followed only when it stays inside the drive; a dangling one is refused
        // too, since creating through it could land anywhere.
        if (found->type == DT_LNK || found->type == DT_UNKNOWN) {
            struct stat lst {};
            if (::lstat(next.c_str(), &lst) != 0 ||
                (S_ISLNK(lst.st_mode) && !Inside(parts.drive, next)))
                return std::nullopt;
        }
        host = std::move(next);
        isDir = false;
        // Without chain or dir nobody needs to know what the last entry is, which spares a stat.
        if (last && !chain && !dir)
            break;
        if (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            if (!last)
                return std::nullopt;
            break;
        }
        isDir = true;
        if (chain)
            chain->push_back(Level{found->dos, host, IdOf(st)});
    }
    if (dir && isDir)
        *dir = st;
    return HostEntry{host, true};
}

// On success the caller owns the descriptor and must close it; on -1 the output arguments mean
// nothing.
int FileSystem::Impl::OpenDirectory(const DosPathParts& parts, struct stat& st, fs::path& host,
                                    FileId& parent) const {
    auto d = drives.find(parts.drive);
    if (d == drives.end() || d->second.chain.empty())
        return -1;
    const auto& chain = d->second.chain;
    const auto& components = parts.components;
    // The current directory or one above it opens by its host path and holds when what was
    // opened is still that directory: the descriptor's stat is the check.
    bool along = components.size() < chain.size();
    for (std::size_t i = 0; along && i < components.size(); ++i)
        along = UpperDos(components[i]) == chain[i + 1].dos;
    if (along) {
        const Level& level = chain[components.size()];
        const int fd = ::open(level.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            if (::fstat(fd, &st) == 0 && (components.empty() || IdOf(st) == level.id)) {
                host = level.host;
                parent = components.empty() ? FileId{} : chain[components.size() - 1].id;
                return fd;
            }
            ::close(fd);
        }
    }
    // Reached when the path leaves the chain or the stored level no longer fits. Locate does not
    // insist on a directory; O_DIRECTORY below makes the open fail for a file.
    auto entry = Locate(parts, nullptr, &parent);
    if (!entry || !entry->exists)
        return -1;
    const int fd = ::open(entry->host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
    }
    host = entry->host;
    return fd;
}

std::optional<HostEntry> FileSystem::Impl::Locate(std::string_view path) const {
    auto parts = Parse(path);
    if (!parts)
        return std::nullopt;
    return Locate(*parts);
}

FileSystem::FileSystem(DriveMap drives) : impl_(std::make_shared<Impl>()) {
    for (auto& [letter, dir] : drives) {
        char l = UpperDrive(letter);
        if (l < 'A' || l > 'Z')
            continue;
        std::error_code ec;
        fs::path root = fs::canonical(dir, ec);
        // A mapped directory that cannot be resolved still gets its drive; Locate refuses paths on
        // it as long as the root is no directory.
        if (ec)
            root = fs::absolute(dir, ec).lexically_normal();
        impl_->map[l] = dir;
        struct stat st {};
        FileId id;
        if (::stat(root.c_str(), &st) == 0)
            id = IdOf(st);
        impl_->drives[l] = Drive{dir, root, {Level{{}, root, id}}};
    }
    // The map is ordered by letter, so the lowest mapped letter becomes current: with C and D
    // given, C.
    if (!impl_->drives.empty())
        impl_->current = impl_->drives.begin()->first;
}

const DriveMap& FileSystem::Drives() const {
    return impl_->map;
}

bool FileSystem::HasDrive(char drive) const {
    return impl_->drives.count(UpperDrive(drive)) > 0;
}

char FileSystem::CurrentDrive() const {
    return impl_->current;
}

bool FileSystem::SetCurrentDrive(char drive) {
    if (!HasDrive(drive))
        return false;
    impl_->current = UpperDrive(drive);
    return true;
}

// Zero asks for the current drive. An unmapped letter gives an empty string, which a mapped drive
// never does, since its shortest answer is the root, as in "C:\".
std::string FileSystem::GetDir(char drive) const {
    char l = drive ? UpperDrive(drive) : impl_->current;
    auto d = impl_->drives.find(l);
    if (d == impl_->drives.end())
        return {};
    return DosPathParts{l, d->second.CwdNames()}.Text();
}

namespace {

// The work of ChDir and SetDriveDir; `switchDrive` makes a named drive current.
bool ChangeDir(FileSystem::Impl& impl, std::string_view path, bool switchDrive) {
    std::string s = Slashes(path);
    if (s.empty())
        return false;
    // A bare "C:" changes no directory: it selects the drive when switchDrive is set and otherwise
    // just confirms that the drive exists.
    if (s.size() == 2 && HasDrivePrefix(s)) {
        char l = UpperDrive(s[0]);
        if (!impl.drives.count(l))
            return false;
        if (switchDrive)
            impl.current = l;
        return true;
    }
    // Has to come before Parse, which drops a trailing backslash silently: "C:\A\" is refused,
    // "C:\" is not.
    if (!TrailingBackslashAllowed(s))
        return false;
    auto parts = impl.Parse(s);
    if (!parts)
        return false;
    std::vector<Level> chain;
    auto entry = impl.Locate(*parts, &chain);
    // The chain holds the root and one level for each component that is a directory. If B in
    // C:\A\B is a file, the chain has two levels instead of three and the change is refused.
    if (!entry || !entry->exists || chain.size() != parts->components.size() + 1)
        return false;
    // The bound holds for the path as DOS names it, with the short names.
    Drive& drive = impl.drives[parts->drive];
    // CwdNames reads the drive's chain, so the new one is swapped in to be measured and swapped
    // back when the path is too long, which leaves the old directory in place.
    std::swap(drive.chain, chain);
    if (DosPathParts{parts->drive, drive.CwdNames()}.Text().size() > kMaxDirPath) {
        std::swap(drive.chain, chain);
        return false;
    }
    if (switchDrive && HasDrivePrefix(s))
        impl.current = parts->drive;
    return true;
}

}  // namespace

bool FileSystem::ChDir(std::string_view path) {
    return ChangeDir(*impl_, path, true);
}

bool FileSystem::SetDriveDir(std::string_view path) {
    return ChangeDir(*impl_, path, false);
}

std::optional<std::string> FileSystem::FullPath(std::string_view path) const {
    // The host is not consulted: a long name in the path stays long here, whereas GetDir gives the
    // short one.
    auto parts = impl_->Parse(path);
    if (!parts)
        return std::nullopt;
    return parts->Text();
}

std::optional<fs::path> FileSystem::HostPath(std::string_view path) const {
    auto entry = impl_->Locate(path);
    if (!entry)
        return std::nullopt;
    return entry->host;
}

std::optional<std::string> FileSystem::DosPath(const fs::path& host) const {
    std::error_code ec;
    // The part that exists is resolved through its links and the rest is kept as text, so a file
    // yet to be created can be translated too.
    fs::path real = fs::weakly_canonical(fs::absolute(host, ec), ec);
    if (ec)
        return std::nullopt;
    // The first drive by letter whose root holds the path decides the result. With C on /srv and D
    // on /srv/d, the host path /srv/d/x comes back under C.
    for (auto& [letter, drive] : impl_->drives) {
        if (!IsUnder(drive.root, real))
            continue;
        DosPathParts parts{letter, {}};
        fs::path dir = drive.root;
        bool present = true;  // the host entries so far exist; below a missing one none does
        fs::path rel = real.lexically_relative(drive.root);
        for (auto& piece : rel) {
            std::string p = piece.string();
            if (p.empty() || p == ".")
                continue;
            struct stat st {};
            std::shared_ptr<const DirTable> table;
            if (present && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                table = impl_->dirs.Get(dir.c_str(), st);
            const DirEntry* entry = table ? table->FindHost(p) : nullptr;
            if (entry) {
                if (entry->dos.empty())
                    return std::nullopt;
                parts.components.push_back(entry->dos);
            } else {
                // A name that does not exist yet stands as it is, if DOS can take it.
                present = false;
                auto ansi = Utf8ToAnsi(p);
                if (!ansi || !IsValidDosName(*ansi))
                    return std::nullopt;
                parts.components.push_back(UpperDos(*ansi));
            }
            dir /= p;
        }
        std::string text = parts.Text();
        if (text.size() > kMaxPath)
            return std::nullopt;
        return text;
    }
    return std::nullopt;
}

}  // namespace dos
