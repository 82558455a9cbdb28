// Find-first/find-next over a host directory: the entries DOS would list for a mask and a
// search attribute, in the order the host file system gives them.
#include <system_error>

#include "platform/dos/dos.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/file_system_impl.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

std::uint32_t Size(const fs::path& host) {
    std::error_code ec;
    if (!fs::is_regular_file(host, ec))
        return 0;
    auto size = fs::file_size(host, ec);
    if (ec)
        return 0;
    return size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
}

// Directories, hidden and system entries come only when the search attribute asks for them.
bool Wanted(std::uint8_t entryAttr, std::uint8_t searchAttr) {
    constexpr std::uint8_t kSpecial = kDirectory | kHidden | kSystem;
    return (entryAttr & kSpecial & ~searchAttr) == 0;
}

}  // namespace

std::vector<FindEntry> FileSystem::Find(std::string_view pattern, std::uint8_t attr) const {
    std::vector<FindEntry> out;
    std::string s(pattern);
    for (char& c : s)
        if (c == '/')
            c = '\\';
    // Split into the directory and the mask of the last component.
    std::string dir, mask;
    auto slash = s.rfind('\\');
    if (slash != std::string::npos) {
        dir = s.substr(0, slash + 1);
        mask = s.substr(slash + 1);
    } else if (s.size() >= 2 && s[1] == ':') {
        dir = s.substr(0, 2);
        mask = s.substr(2);
    } else {
        dir = ".";
        mask = s;
    }
    if (mask.empty())
        return out;
    if (dir.size() > 1 && dir.back() == '\\' && !(dir.size() == 3 && dir[1] == ':'))
        dir.pop_back();
    // One character, not a literal: GCC 12 warns wrongly (-Wrestrict) on that assignment.
    if (dir.empty())
        dir = '\\';
    if (dir.size() == 2 && dir[1] == ':')
        dir += '.';
    auto parts = impl_->Parse(dir);
    if (!parts)
        return out;
    auto entry = impl_->Locate(*parts);
    std::error_code ec;
    if (!entry || !entry->exists || !fs::is_directory(entry->host, ec))
        return out;

    if (!parts->components.empty() && (attr & kDirectory)) {
        // ".." is the DOS parent, also when this directory was reached through a link.
        const HostStat here = StatHost(entry->host).value_or(HostStat{});
        const HostStat parent = StatHost(entry->host.parent_path()).value_or(HostStat{});
        if (WildcardMatch(mask, "."))
            out.push_back({".", kDirectory, 0, here.mtime, here.id});
        if (WildcardMatch(mask, ".."))
            out.push_back({"..", kDirectory, 0, here.mtime, parent.id});
    }
    for (fs::directory_iterator it(entry->host, ec), end; !ec && it != end; it.increment(ec)) {
        std::string hostName = it->path().filename().string();
        auto name = DosNameOfHost(hostName);
        if (!name || !WildcardMatch(mask, *name))
            continue;
        // A link that leaves the drive, or leads nowhere, is not listed.
        if (fs::is_symlink(it->symlink_status(ec)) && !impl_->Inside(parts->drive, it->path()))
            continue;
        auto a = HostAttr(it->path(), hostName);
        if (!a || !Wanted(*a, attr))
            continue;
        const HostStat st = StatHost(it->path()).value_or(HostStat{});
        out.push_back({*name, *a, Size(it->path()), st.mtime, st.id});
    }
    return out;
}

}  // namespace dos
