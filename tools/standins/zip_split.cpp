#include "zip_split.h"

#include <cstdio>
#include <vector>

#include "args.h"
#include "host_tool.h"
#include "span.h"
#include "zip_directory.h"

namespace standin {

namespace fs = std::filesystem;

bool IsSplitZip(const fs::path& archive) {
    auto disk = ZipLastDisk(archive);
    return disk && *disk > 0;
}

std::string JoinSplitZip(const fs::path& archive, const fs::path& whole, const fs::path& scratch) {
    auto last = ZipLastDisk(archive);
    if (!last)
        return "its last part holds no end record";
    auto parts = SpanParts(archive);
    // zip asks at the console for a part it cannot find, again and again: every part must
    // be there before it runs.
    if (parts.size() < *last) {
        char name[16];
        std::snprintf(name, sizeof name, ".Z%02zu", parts.size() + 1);
        return "the part " + Upper(archive.stem().string()) + name + " is missing";
    }
    parts.resize(*last);
    std::error_code ec;
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i <= parts.size(); ++i) {
        const fs::path& part = i < parts.size() ? parts[i] : archive;
        char name[16];
        std::snprintf(name, sizeof name, i < parts.size() ? "SPLIT.z%02zu" : "SPLIT.zip", i + 1);
        fs::create_symlink(fs::absolute(part, ec), scratch / name, ec);
        if (ec)
            return "no room for the parts in a scratch directory";
        bytes += fs::file_size(part, ec);
    }
    auto r = RunTool({{"zip", "-q", "-s", "0", "SPLIT.zip", "--out", whole.string()},
                      scratch,
                      std::string("q\n"),
                      true,
                      {{"ZIPOPT", ""}, {"LC_ALL", "C"}},
                      bytes,
                      {}});
    if (!ToolFailure("zip", r).empty())
        return ToolFailure("zip", r);
    return fs::is_regular_file(whole, ec) ? "" : "zip made nothing of them";
}

}  // namespace standin
