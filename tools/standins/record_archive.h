// Archives the stand-ins write themselves, record by record: the LZH writer and the own
// container of SQZ and CRUSH. They are read in place and written through a new file that
// takes the old one's place: updating copies the unchanged records, and no archive or member
// is ever held whole in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "file_select.h"
#include "in_file.h"
#include "replace_file.h"

namespace standin {

enum class MemberKind : std::uint8_t { kFile, kDirectory, kLink };

struct Member {
    std::string name;    // UTF-8, by the archive's code page; '\' between directories
    std::string stored;  // the name's bytes as the archive holds them
    std::int64_t mtime = 0;
    std::uint64_t size = 0;
    std::uint64_t packed = 0;
    std::uint32_t crc = 0;
    std::string method;
    std::uint8_t attr = 0x20;
    int version = 0;          // how the record was written, where the format has versions
    std::uint64_t start = 0;  // offset of the record in the archive
    std::uint64_t data = 0;   // offset of its packed data, which ends the record
    MemberKind kind = MemberKind::kFile;
    std::string target;  // what a link points at
    std::uint64_t End() const { return data + packed; }
};

class RecordFormat {
  public:
    virtual ~RecordFormat() = default;
    virtual std::string Start() const = 0;  // bytes before the first record
    virtual std::string End() const = 0;    // bytes after the last record
    // Reads the records from their headers one by one, handing each to `each` (which may
    // say stop) and keeping nothing: false when the file is not an archive of this format or
    // is damaged (the members before the damage were handed on), with `damage` saying where,
    // naming the member, when a member's header was read.
    virtual bool Walk(const InFile& archive, const std::function<bool(const Member&)>& each,
                      std::string& damage) const = 0;
    // The same, gathering the members.
    bool Parse(const InFile& archive, std::vector<Member>& out, std::string& damage) const {
        return Walk(
            archive,
            [&](const Member& m) {
                out.push_back(m);
                return true;
            },
            damage);
    }
    // Appends the record of a file under `storedName` (bytes as the archive is to hold them),
    // packed as the format packs; false with `error` when the file cannot be read or the
    // archive not written.
    virtual bool Append(NewFile& out, const std::string& storedName, const InFile& file,
                        std::int64_t mtime, std::uint8_t attr, std::string& error) const = 0;
    // Appends an existing record as it is.
    virtual bool CopyRecord(NewFile& out, const InFile& archive, const Member& m) const {
        return out.CopyFrom(archive.Fd(), m.start, m.End() - m.start);
    }
    // Whether a file of this time is newer than the member (at the format's resolution).
    virtual bool Newer(std::int64_t fileTime, const Member& member) const {
        return fileTime > member.mtime;
    }
    // Whether the stand-in decodes the member itself; the others go to an outside reader.
    virtual bool DecodesItself(const Member&) const { return true; }
    // Decodes the member into `out`, checked against its size and CRC; false with `why`.
    virtual bool Decode(const InFile& archive, const Member& m, NewFile& out,
                        std::string& why) const = 0;
};

// Own container: magic (version 2: names in code page 850; 1: ANSI), then records of name,
// time, attribute, method, CRC-32, sizes, data.
class OwnFormat : public RecordFormat {
  public:
    // `tag`: the first four bytes of the magic ("KSQZ").
    explicit OwnFormat(std::string tag) : tag_(std::move(tag)) {}
    std::string Start() const override;
    std::string End() const override { return std::string(1, '\0'); }
    bool Walk(const InFile& archive, const std::function<bool(const Member&)>& each,
              std::string& damage) const override;
    bool Append(NewFile& out, const std::string& storedName, const InFile& file, std::int64_t mtime,
                std::uint8_t attr, std::string& error) const override;
    bool CopyRecord(NewFile& out, const InFile& archive, const Member& m) const override;
    bool Decode(const InFile& archive, const Member& m, NewFile& out,
                std::string& why) const override;

  private:
    std::string tag_;
};

// An LZH header as stored: its size and the byte sum of `body` before it.
std::string FramedLzhHeader(const std::string& body);

// LZH: writes level-1 headers, OS 'M' (MS-DOS), names in code page 850, the method -lh5-
// (-lh0- for what would not get smaller). Reads and decodes through liblhasa (lzh_reader.cpp):
// every header level and method lhasa reads, directory entries and links among them.
class LzhFormat : public RecordFormat {
  public:
    std::string Start() const override { return {}; }
    std::string End() const override { return std::string(1, '\0'); }
    bool Walk(const InFile& archive, const std::function<bool(const Member&)>& each,
              std::string& damage) const override;
    bool Append(NewFile& out, const std::string& storedName, const InFile& file, std::int64_t mtime,
                std::uint8_t attr, std::string& error) const override;
    bool Newer(std::int64_t fileTime, const Member& member) const override;
    bool Decode(const InFile& archive, const Member& m, NewFile& out,
                std::string& why) const override;
};

enum class UpdateMode {
    kAdd,      // add new members, replace existing ones
    kFreshen,  // replace existing members whose file is newer; add nothing
    kUpdate,   // add new members, replace existing ones whose file is newer
};

struct UpdateResult {
    bool ok = false;
    std::vector<std::size_t> packed;  // indexes into the items that went into the archive
    // Items left out (a file that cannot be read), with the reason.
    std::vector<std::pair<std::size_t, std::string>> skipped;
    std::string error;
};

UpdateResult UpdateArchive(const RecordFormat& format, const std::filesystem::path& archive,
                           const std::vector<PackItem>& items, UpdateMode mode);

// Reads the members of an archive file; false when missing, not of this format or damaged
// (the members before the damage are kept, `damage` says where).
bool ReadMembers(const RecordFormat& format, const InFile& archive, std::vector<Member>& members,
                 std::string& damage);

}  // namespace standin
