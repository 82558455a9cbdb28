// Archives the stand-ins write themselves, record by record: the LZH writer and the own
// container of SQZ and CRUSH. Updating rewrites the file, copying unchanged records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_select.h"

namespace standin {

struct Member {
    std::string name;  // ANSI, '\' between directories
    std::int64_t mtime = 0;
    std::uint64_t size = 0;
    std::uint64_t packed = 0;
    std::uint32_t crc = 0;
    std::string method;
    std::uint8_t attr = 0x20;
    std::string raw;  // the whole record as it stands in the file; the packed data ends it
    std::string_view Data() const { return std::string_view(raw).substr(raw.size() - packed); }
};

class RecordFormat {
  public:
    virtual ~RecordFormat() = default;
    virtual std::string Start() const = 0;  // bytes before the first record
    virtual std::string End() const = 0;    // bytes after the last record
    // False when the bytes are not an archive of this format.
    virtual bool Parse(std::string_view archive, std::vector<Member>& out) const = 0;
    virtual Member Encode(const std::string& name, const std::string& content,
                          std::int64_t mtime) const = 0;
    // Whether a file of this time is newer than the member (at the format's resolution).
    virtual bool Newer(std::int64_t fileTime, const Member& member) const {
        return fileTime > member.mtime;
    }
    // The member's bytes, checked; nullopt when damaged or left to an outside reader.
    virtual std::optional<std::string> Content(const Member& member) const = 0;
    // Whether the member is a directory entry (no data).
    virtual bool Directory(const Member&) const { return false; }
};

// Own container: magic, then records of name, time, attribute, method, CRC-32, sizes, data.
class OwnFormat : public RecordFormat {
  public:
    explicit OwnFormat(std::string magic) : magic_(std::move(magic)) {}
    std::string Start() const override { return magic_; }
    std::string End() const override { return std::string(1, '\0'); }
    bool Parse(std::string_view archive, std::vector<Member>& out) const override;
    Member Encode(const std::string& name, const std::string& content,
                  std::int64_t mtime) const override;
    std::optional<std::string> Content(const Member& member) const override;

  private:
    std::string magic_;
};

// LZH: writes level-1 headers with the stored method -lh0-; reads levels 0, 1 and 2.
class LzhFormat : public RecordFormat {
  public:
    std::string Start() const override { return {}; }
    std::string End() const override { return std::string(1, '\0'); }
    bool Parse(std::string_view archive, std::vector<Member>& out) const override;
    Member Encode(const std::string& name, const std::string& content,
                  std::int64_t mtime) const override;
    bool Newer(std::int64_t fileTime, const Member& member) const override;
    // Stored members (-lh0-, -lz4-) only; the others are left to lhasa.
    std::optional<std::string> Content(const Member& member) const override;
    bool Directory(const Member& member) const override { return member.method == "-lhd-"; }
};

enum class UpdateMode {
    kAdd,      // add new members, replace existing ones
    kFreshen,  // replace existing members whose file is newer; add nothing
    kUpdate,   // add new members, replace existing ones whose file is newer
};

struct UpdateResult {
    bool ok = false;
    std::vector<std::size_t> packed;  // indexes into the items that went into the archive
    std::string error;
};

UpdateResult UpdateArchive(const RecordFormat& format, const std::filesystem::path& archive,
                           const std::vector<PackItem>& items, UpdateMode mode);

// Reads the members of an archive file; false when missing or not of this format.
bool ReadMembers(const RecordFormat& format, const std::filesystem::path& archive,
                 std::vector<Member>& members);

}  // namespace standin
