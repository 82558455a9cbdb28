// The central directory of a ZIP archive, read by the stand-in itself: the names as stored
// (unzip's own listing shows control characters as "^M"), the sizes and CRCs that
// extracted members are checked against, and which members are links or encrypted.
// A name's Unicode path field (extra 0x7075) gives its text when its CRC is that of the
// stored name: the writer could store the name only there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct ZipEntry {
    std::string name;  // as stored
    // The name as UTF-8 (its Unicode path field, the UTF-8 flag, or the system that made
    // it); none when it is `name` itself, as a name of ASCII is.
    std::unique_ptr<std::string> utf8;
    const std::string& Text() const { return utf8 ? *utf8 : name; }
    std::uint16_t madeBy = 0, needed = 0, flags = 0, method = 0;
    std::uint32_t dosTime = 0, crc = 0, externalAttr = 0;
    std::uint64_t packed = 0, size = 0;
    std::int64_t mtime = 0;  // from the extended timestamp, else from the DOS time
    bool IsDirectory() const {
        return !name.empty() && (name.back() == '/' || name.back() == '\\');
    }
    // Encrypted the old way or with AES (method 99).
    bool Encrypted() const { return (flags & 0x0001) || method == 99; }
    // A link, as Unix zip programs store one: its data is the link's target.
    bool IsLink() const {
        return (madeBy >> 8) == 3 && ((externalAttr >> 16) & 0170000) == 0120000;
    }
};

// False when the file holds no readable central directory.
bool ReadZipDirectory(const std::filesystem::path& archive, std::vector<ZipEntry>& out);

// True when the central directory is encrypted (PKWARE's strong encryption with its
// directory encrypted, which masks the local headers too): nothing of the archive can be
// read without the key, by unzip neither. Asked of an archive whose directory cannot be read.
bool ZipDirectoryEncrypted(const std::filesystem::path& archive);

// The name of a method of the ZIP format, as its makers name it; nullptr for a number
// none uses.
const char* ZipMethodName(std::uint16_t method);

// The end records of an archive in one file whose central directory of `count` entries
// lies at `cdOffset`, `cdSize` bytes long: ZIP64 ones too where the numbers need them.
std::string ZipEndRecords(std::uint64_t count, std::uint64_t cdOffset, std::uint64_t cdSize);

// The number of the last part of a split archive (its end record's disk), 0 for an archive
// in one file, nullopt when there is no end record.
std::optional<std::uint32_t> ZipLastDisk(const std::filesystem::path& archive);

// Marks the members `ours` picks (by their stored name) as made by DOS, as DOS archivers
// made them: the MS-DOS system in "version made by" and the DOS attribute `dosAttr` gives
// for the name. The central directory is rewritten in place; false when it cannot be.
bool MarkMadeByDos(const std::filesystem::path& archive,
                   const std::function<bool(const std::string&)>& ours,
                   const std::function<std::uint8_t(const std::string&)>& dosAttr);

}  // namespace standin
