// Putting extracted members into the target directory: where each one may go (never outside
// the target, never through a link), and getting it there whole, without execute bits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace standin {

// A name holding a control character (CR, LF, TAB, ...): such a member is listed with '?' in
// their place and not extracted.
bool HasControl(std::string_view name);
// The name as listings and messages show it: control characters as '?'.
std::string Shown(std::string_view name);

class Extractor {
  public:
    // `fs`, when given, names destinations by their DOS paths in messages.
    Extractor(const dos::FileSystem* fs, std::filesystem::path target, bool withPaths,
              const char* verb);

    // The host path a member goes to, its directories made; nullopt after saying why the
    // member is left out. Existing files and directories are found as DOS finds them.
    std::optional<std::filesystem::path> Destination(std::string_view member);
    // Puts a finished scratch file in place as the member.
    bool Place(std::string_view member, const std::filesystem::path& dest,
               const std::filesystem::path& scratch, std::int64_t mtime);
    // Writes the member's bytes in place.
    bool Write(std::string_view member, const std::filesystem::path& dest, std::string_view bytes,
               std::int64_t mtime);
    // Reports a member as extracted, or as not extracted with the reason.
    void Done(std::string_view member, const std::filesystem::path& dest);
    void Fail(std::string_view member, const std::string& why);
    // The reason of a write error on `dest`, naming it the DOS way.
    std::string WriteError(const std::filesystem::path& dest, const std::string& error,
                           bool existed) const;

    int Placed() const { return placed_; }
    int Failed() const { return failed_; }

  private:
    std::string DosName(const std::filesystem::path& dest) const;
    const dos::FileSystem* fs_;
    std::filesystem::path target_;
    bool withPaths_;
    const char* verb_;
    int placed_ = 0, failed_ = 0;
};

// Every regular file below `staging` whose name the file specifiers match is put into
// `target`, with its directories when `withPaths`, else by its file name alone; existing
// files are replaced. Symbolic links are never followed. Returns the number placed.
int PlaceExtracted(const std::filesystem::path& staging, const std::filesystem::path& target,
                   const std::vector<std::string>& fileSpecs, bool withPaths, const char* verb,
                   int* failed = nullptr);

}  // namespace standin
