// DOS attributes of host entries: directory and system from the file type, read-only from
// a missing owner write permission, hidden for dot names, archive for regular files.
#include <system_error>

#include "platform/dos/dos.h"
#include "platform/dos/file_system_impl.h"

namespace dos {

namespace fs = std::filesystem;

// Answers attribute queries from the host's file system and keeps no attributes of its own.
// GetAttr parses a path, locates its host entry and has HostAttr derive the bits from file status
// and name; SetAttr takes the same route but turns only the read-only bit into host permissions.
std::optional<std::uint8_t> HostAttr(const fs::path& host, std::string_view name) {
    std::error_code ec;
    // Follows links: a link gets the attributes of what it names, and a dangling one gives
    // nullopt.
    fs::file_status st = fs::status(host, ec);
    if (ec || !fs::exists(st))
        return std::nullopt;
    std::uint8_t attr = 0;
    if (fs::is_directory(st))
        attr |= kDirectory;
    else if (fs::is_regular_file(st))
        attr |= kArchive;
    else
        attr |= kSystem;
    // Only the owner's bit counts, so a file of mode 0464 is read-only here.
    if ((st.permissions() & fs::perms::owner_write) == fs::perms::none)
        attr |= kReadOnly;
    if (!name.empty() && name.front() == '.' && name != "." && name != "..")
        attr |= kHidden;
    return attr;
}

std::optional<std::uint8_t> FileSystem::GetAttr(std::string_view path) const {
    auto parts = impl_->Parse(path);
    if (!parts)
        return std::nullopt;
    auto entry = impl_->Locate(*parts);
    if (!entry || !entry->exists)
        return std::nullopt;
    // The root has no name of its own, so it is never hidden.
    return HostAttr(entry->host, parts->components.empty() ? "" : entry->host.filename().string());
}

bool FileSystem::SetAttr(std::string_view path, std::uint8_t attr) {
    auto parts = impl_->Parse(path);
    if (!parts || parts->components.empty())
        return false;
    auto entry = impl_->Locate(*parts);
    if (!entry || !entry->exists)
        return false;
    std::error_code ec;
    // Setting read-only takes all three write bits away, clearing it gives back only the owner's:
    // 0664 becomes 0444, then 0644. Other bits in `attr` are ignored.
    constexpr auto kWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if (attr & kReadOnly)
        fs::permissions(entry->host, kWrite, fs::perm_options::remove, ec);
    else
        fs::permissions(entry->host, fs::perms::owner_write, fs::perm_options::add, ec);
    return !ec;
}

bool FileSystem::Exists(std::string_view path) const {
    auto entry = impl_->Locate(path);
    // With an error code, a failing host query yields false instead of throwing.
    std::error_code ec;
    return entry && entry->exists && fs::exists(entry->host, ec);
}

bool FileSystem::IsDirectory(std::string_view path) const {
    auto entry = impl_->Locate(path);
    std::error_code ec;
    return entry && entry->exists && fs::is_directory(entry->host, ec);
}

}  // namespace dos
