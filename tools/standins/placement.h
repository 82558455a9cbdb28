// Putting extracted members into the target directory: where each one may go (never outside
// the target, never through a link), and getting it there whole, without execute bits.
// Member names are UTF-8, as the archive's code page gives them.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos/dos.h"

namespace standin {

// A name holding a control character (CR, LF, TAB, ...): such a member is listed with '?' in
// their place and not extracted.
bool HasControl(std::string_view name);
// The name with control characters as '?'.
std::string Shown(std::string_view name);
// A member's name as listings and messages show it and file specifiers match it: ANSI, '\'
// between directories, '?' for control characters and what ANSI cannot hold.
std::string ShownName(std::string_view utf8);

class Extractor {
  public:
    // `fs`, when given, names destinations by their DOS paths in messages.
    Extractor(const dos::FileSystem* fs, std::filesystem::path target, bool withPaths,
              const char* verb);

    // The host path a member goes to, its directories made; nullopt after saying why the
    // member is left out. Existing files and directories are found as DOS finds them;
    // `exists` says whether there is one already.
    // A name DOS cannot show is left out, as a file the program could neither list nor
    // delete. With `directory`, the member is a directory entry: the directory is made, or
    // found made, and its path given.
    std::optional<std::filesystem::path> Destination(std::string_view member,
                                                     bool* exists = nullptr,
                                                     bool directory = false);
    // Makes the directory a directory entry names (with stored paths only; without them
    // there is nothing to make) and reports it; false after saying why not.
    bool MakeDirectory(std::string_view member);
    // Puts a finished scratch file in place as the member; `current`, when given, is its stat.
    bool Place(std::string_view member, const std::filesystem::path& dest,
               const std::filesystem::path& scratch, std::int64_t mtime,
               const struct stat* current = nullptr);
    // Gives a file a back-end made in place, whose stat is `current`, the mode and time of an
    // extracted member.
    bool Settle(std::string_view member, const std::filesystem::path& dest, std::int64_t mtime,
                const struct stat& current);
    // Reports a member as extracted, or as not extracted with the reason.
    void Done(std::string_view member, const std::filesystem::path& dest);
    void Fail(std::string_view member, const std::string& why);
    // The reason of a write error on `dest`, naming it the DOS way; a directory in its
    // place is named as such.
    std::string WriteError(const std::filesystem::path& dest, const std::string& error,
                           bool existed) const;
    // "a directory ... exists" when `dest` is a directory, else "".
    std::string DirectoryInTheWay(const std::filesystem::path& dest) const;

    int Placed() const { return placed_; }
    int DirectoriesMade() const { return made_; }
    int Failed() const { return failed_; }

  private:
    std::string DosName(const std::filesystem::path& dest) const;
    // The entry of `dir` that DOS takes for `name`, else `dir / name` (and `exists` false).
    // Each directory is read once; what the extraction makes is added.
    std::filesystem::path Entry(const std::filesystem::path& dir, const std::string& name,
                                bool& exists);
    void Remember(const std::filesystem::path& path);
    // The place of a member, its directories made; `directory`: the member is one too.
    std::optional<std::filesystem::path> Walk(std::string_view member, bool directory,
                                              bool* exists);

    const dos::FileSystem* fs_;
    std::filesystem::path target_;
    bool withPaths_;
    const char* verb_;
    int placed_ = 0, failed_ = 0, made_ = 0;
    // The names of a directory by the name DOS takes them for; most are that name itself
    // (an upper-case name), which is then held once.
    struct DirNames {
        std::unordered_set<std::string> same;
        std::unordered_map<std::string, std::string> other;
        const std::string* Find(const std::string& key) const;
        // `wins`: replaces a name held for the same key.
        void Add(const std::string& key, const std::string& host, bool wins);
    };
    std::map<std::filesystem::path, DirNames> dirs_;
    std::set<std::filesystem::path> plainDirs_;  // directories known to be no links
};

}  // namespace standin
