// The first existing file of a list of paths, each directory on the way looked up once.
#include <dirent.h>
#include <sys/stat.h>

#include "platform/dos/dos.h"
#include "platform/dos/file_system_impl.h"

namespace dos {

std::optional<FoundFile> FileSystem::FirstFile(const std::vector<std::string>& paths) const {
    std::optional<DosPathParts> dir;  // the directory looked up last
    std::filesystem::path dirHost;
    std::shared_ptr<const DirTable> table;  // null when that directory is missing
    for (std::size_t i = 0; i < paths.size(); ++i) {
        auto parts = impl_->Parse(paths[i]);
        if (!parts || parts->components.empty())
            continue;  // the root is a directory
        DosPathParts parent{parts->drive,
                            {parts->components.begin(), parts->components.end() - 1}};
        if (!dir || dir->drive != parent.drive || dir->components != parent.components) {
            table = nullptr;
            struct stat st {};
            auto entry = impl_->Locate(parent, nullptr, nullptr, &st);
            if (entry && entry->exists && S_ISDIR(st.st_mode)) {
                dirHost = entry->host;
                table = impl_->dirs.Get(dirHost.c_str(), st);
            }
            dir = std::move(parent);
        }
        if (!table)
            continue;
        const std::string wanted = UpperDos(parts->components.back());
        const DirEntry* found = table->FindDos(wanted);
        if (!found)
            found = table->FindLong(wanted);
        if (!found)
            continue;
        std::filesystem::path host = dirHost / found->host;
        // What the directory tells of the entry's type does for all but links; a link
        // counts only when it stays inside the drive.
        bool regular = found->type == DT_REG;
        if (found->type == DT_DIR)
            continue;
        if (found->type == DT_LNK || found->type == DT_UNKNOWN) {
            struct stat lst {};
            struct stat st {};
            if (::lstat(host.c_str(), &lst) != 0 ||
                (S_ISLNK(lst.st_mode) && !impl_->Inside(parts->drive, host)) ||
                ::stat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
                continue;
            regular = S_ISREG(st.st_mode);
        }
        return FoundFile{i, parts->Text(), std::move(host), regular};
    }
    return std::nullopt;
}

}  // namespace dos
