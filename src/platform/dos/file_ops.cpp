// Delete, rename, make and remove directory, with the refusals DOS makes.
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <system_error>
#include <vector>

#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/dos/file_system_impl.h"

namespace dos {

namespace fs = std::filesystem;

bool FileSystem::Delete(std::string_view path) {
    if (EndsWithSeparator(path))
        return false;
    auto parts = impl_->Parse(path);
    if (!parts || parts->components.empty())
        return false;
    auto entry = impl_->Locate(*parts);
    std::error_code ec;
    if (!entry || !entry->exists || fs::is_directory(entry->host, ec))
        return false;
    auto attr = HostAttr(entry->host, "");
    if (!attr || (*attr & kReadOnly))
        return false;
    return ::unlink(entry->host.c_str()) == 0;
}

namespace {
// The two ends of a move within one drive: the parsed DOS paths and their host entries.
struct MoveEnds {
    std::vector<std::string> dstComponents;
    fs::path srcHost;
    fs::path dstHost;
    bool dstExists = false;
};

std::optional<MoveEnds> LocateMove(FileSystem::Impl& impl, std::string_view from,
                                   std::string_view to) {
    if (EndsWithSeparator(from) || EndsWithSeparator(to))
        return std::nullopt;
    auto src = impl.Parse(from);
    auto dst = impl.Parse(to);
    // DOS moves files within one drive only.
    if (!src || !dst || src->components.empty() || dst->components.empty() ||
        src->drive != dst->drive)
        return std::nullopt;
    auto srcEntry = impl.Locate(*src);
    auto dstEntry = impl.Locate(*dst);
    if (!srcEntry || !srcEntry->exists || !dstEntry)
        return std::nullopt;
    return MoveEnds{dst->components, srcEntry->host, dstEntry->host, dstEntry->exists};
}
}  // namespace

bool FileSystem::Rename(std::string_view from, std::string_view to) {
    auto move = LocateMove(*impl_, from, to);
    if (!move)
        return false;
    std::error_code ec;
    if (move->dstExists) {
        // Never over an existing name; only a change of case of the same entry. Its DOS name
        // (a short one too) is the name it has already.
        if (!fs::equivalent(move->srcHost, move->dstHost, ec))
            return false;
        const std::string& given = move->dstComponents.back();
        auto hostName = Utf8ToAnsi(move->dstHost.filename().string());
        if (!hostName || UpperDos(*hostName) != UpperDos(given))
            return true;
        move->dstHost = move->dstHost.parent_path() / AnsiToUtf8(given);
    }
    fs::rename(move->srcHost, move->dstHost, ec);
    return !ec;
}

bool FileSystem::Replace(std::string_view from, std::string_view to) {
    auto move = LocateMove(*impl_, from, to);
    if (!move)
        return false;
    if (move->dstExists) {
        auto attr = GetAttr(to);
        if (!attr || (*attr & (kReadOnly | kDirectory)))
            return false;
    }
    std::error_code ec;
    fs::rename(move->srcHost, move->dstHost, ec);
    return !ec;
}

bool FileSystem::MkDir(std::string_view path) {
    auto parts = impl_->Parse(path);
    if (!parts || parts->components.empty() || parts->Text().size() > kMaxDirPath)
        return false;
    auto entry = impl_->Locate(*parts);
    if (!entry || entry->exists)
        return false;
    return ::mkdir(entry->host.c_str(), 0777) == 0;
}

bool FileSystem::RmDir(std::string_view path) {
    auto parts = impl_->Parse(path);
    if (!parts || parts->components.empty())
        return false;
    std::vector<Level> chain;
    auto entry = impl_->Locate(*parts, &chain);
    std::error_code ec;
    if (!entry || !entry->exists || fs::is_symlink(fs::symlink_status(entry->host, ec)) ||
        !fs::is_directory(entry->host, ec))
        return false;
    // DOS does not remove the current directory of a drive or one above it, nor a read-only one.
    const auto& cwd = impl_->drives[parts->drive].chain;
    if (cwd.size() >= chain.size() && chain.back().id == cwd[chain.size() - 1].id)
        return false;
    auto attr = HostAttr(entry->host, "");
    if (!attr || (*attr & kReadOnly))
        return false;
    return ::rmdir(entry->host.c_str()) == 0;
}

}  // namespace dos
