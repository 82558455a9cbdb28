// Drives, current directories and the resolution of DOS paths onto the host.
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
        out += UpperAscii(components[i]);
    }
    return out;
}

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
    if (rest.empty() || rest.front() != '\\')
        parts.components = d->second.cwd;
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

std::optional<HostEntry> FileSystem::Impl::Locate(const DosPathParts& parts) const {
    auto d = drives.find(parts.drive);
    if (d == drives.end())
        return std::nullopt;
    std::error_code ec;
    HostEntry entry{d->second.root, fs::is_directory(d->second.root, ec)};
    if (!entry.exists)
        return std::nullopt;
    for (std::size_t i = 0; i < parts.components.size(); ++i) {
        if (!fs::is_directory(entry.host, ec))
            return std::nullopt;
        const std::string wanted = UpperAscii(parts.components[i]);
        std::optional<fs::path> found;
        for (fs::directory_iterator it(entry.host, ec), end; !ec && it != end; it.increment(ec)) {
            std::string hostName = it->path().filename().string();
            auto name = DosNameOfHost(hostName);
            if (name && *name == wanted) {
                found = it->path();
                break;
            }
        }
        if (ec)
            return std::nullopt;
        if (!found) {
            if (i + 1 < parts.components.size())
                return std::nullopt;
            entry.host /= AnsiToUtf8(parts.components[i]);
            entry.exists = false;
            return entry;
        }
        // A link is followed only when it stays inside the drive; a dangling one is refused
        // too, since creating through it could land anywhere.
        if (fs::is_symlink(fs::symlink_status(*found, ec)) && !Inside(parts.drive, *found))
            return std::nullopt;
        entry.host = *found;
    }
    return entry;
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
        if (ec)
            root = fs::absolute(dir, ec).lexically_normal();
        impl_->map[l] = dir;
        impl_->drives[l] = Drive{dir, root, {}};
    }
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

std::string FileSystem::GetDir(char drive) const {
    char l = drive ? UpperDrive(drive) : impl_->current;
    auto d = impl_->drives.find(l);
    if (d == impl_->drives.end())
        return {};
    return DosPathParts{l, d->second.cwd}.Text();
}

namespace {

// The work of ChDir and SetDriveDir; `switchDrive` makes a named drive current.
bool ChangeDir(FileSystem::Impl& impl, std::string_view path, bool switchDrive) {
    std::string s = Slashes(path);
    if (s.empty())
        return false;
    if (s.size() == 2 && HasDrivePrefix(s)) {
        char l = UpperDrive(s[0]);
        if (!impl.drives.count(l))
            return false;
        if (switchDrive)
            impl.current = l;
        return true;
    }
    if (!TrailingBackslashAllowed(s))
        return false;
    auto parts = impl.Parse(s);
    if (!parts || parts->Text().size() > kMaxDirPath)
        return false;
    auto entry = impl.Locate(*parts);
    std::error_code ec;
    if (!entry || !entry->exists || !fs::is_directory(entry->host, ec))
        return false;
    auto& cwd = impl.drives[parts->drive].cwd;
    cwd.clear();
    for (auto& c : parts->components)
        cwd.push_back(UpperAscii(c));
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
    fs::path real = fs::weakly_canonical(fs::absolute(host, ec), ec);
    if (ec)
        return std::nullopt;
    for (auto& [letter, drive] : impl_->drives) {
        if (!IsUnder(drive.root, real))
            continue;
        DosPathParts parts{letter, {}};
        fs::path rel = real.lexically_relative(drive.root);
        for (auto& piece : rel) {
            std::string p = piece.string();
            if (p.empty() || p == ".")
                continue;
            auto name = DosNameOfHost(p);
            if (!name)
                return std::nullopt;
            parts.components.push_back(*name);
        }
        std::string text = parts.Text();
        if (text.size() > kMaxPath)
            return std::nullopt;
        return text;
    }
    return std::nullopt;
}

}  // namespace dos
