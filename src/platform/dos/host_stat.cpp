// What one stat of a host entry tells beside its DOS attributes: the time of its last change
// and which file or directory it is, both of a link's target.
#include <sys/stat.h>

#include "platform/dos/file_system_impl.h"

namespace dos {

std::optional<HostStat> StatHost(const std::filesystem::path& host) {
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0)
        return std::nullopt;
    return HostStat{
        static_cast<std::int64_t>(st.st_mtime),
        FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}};
}

std::optional<FileId> FileSystem::Identity(std::string_view path) const {
    auto entry = impl_->Locate(path);
    if (!entry || !entry->exists)
        return std::nullopt;
    auto st = StatHost(entry->host);
    if (!st)
        return std::nullopt;
    return st->id;
}

}  // namespace dos
