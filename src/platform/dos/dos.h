// The DOS world: drive letters mapped onto host directories, backslash paths, upper-case
// names, per-drive current directories, find-first/next, attributes and DOS-style files.
//
// Every DOS path is resolved inside the mapped directories: no path, however written
// ("..", a host-absolute path, a symbolic link that points out of the mount), reaches a
// host file outside them. Names are ANSI (1252) bytes; host names are UTF-8.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// DOS attribute bits.
enum Attr : std::uint8_t {
    kReadOnly = 0x01,
    kHidden = 0x02,
    kSystem = 0x04,
    kVolumeLabel = 0x08,
    kDirectory = 0x10,
    kArchive = 0x20,
    kAnyFile = 0x3F,
};

// Limits of DOS: a current directory holds at most 64 characters after "X:", a full path
// at most 79.
inline constexpr std::size_t kMaxDirPath = 66;
inline constexpr std::size_t kMaxPath = 79;

// Whether subdirectory `name` of the full directory `dir` ("C:\" or "C:\A\B") is a path
// longer than a current directory holds.
inline bool TooLongForCurrentDir(std::string_view dir, std::string_view name) {
    return dir.size() + (dir.size() == 3 ? 0 : 1) + name.size() > kMaxDirPath;
}

// Drive letter ('A'..'Z') -> host directory.
using DriveMap = std::map<char, std::filesystem::path>;

// The environment convention between a DOS task and its DOS-aware children:
//   KOFRA_DRIVE_<X>=<host dir>   one per mapped drive
//   KOFRA_CWD=<DOS path>         the current directory of the current drive (C:\TEMP{KF})
//   KOFRA_CWD_<X>=<DOS path>     the current directory of each drive
//   KOFRA_ENV_<NAME>=<value>     the DOS environment (PATH, PKTMP, ...), values in ANSI
// The host's own variables (PATH, HOME, ...) pass unchanged beside them.
inline constexpr const char* kEnvDrivePrefix = "KOFRA_DRIVE_";
inline constexpr const char* kEnvCwd = "KOFRA_CWD";
inline constexpr const char* kEnvCwdPrefix = "KOFRA_CWD_";
inline constexpr const char* kEnvDosPrefix = "KOFRA_ENV_";

// Wildcard match as DOS does it: '*' and '?' act within the base name and the extension
// separately; "*.*" matches every name, also one without a dot. Case-insensitive by the
// DOS country case map.
bool WildcardMatch(std::string_view mask, std::string_view name);

// Upper case of ANSI text as DOS gives it for names: the country case map of code page 850
// (a-z, and every accented letter whose capital 850 holds: ä -> Ä, é -> É, ø -> Ø); ß, ÿ and
// the letters 850 lacks stay as they are.
char UpperDosChar(char c);
std::string UpperDos(std::string_view s);

// ASCII upper case (a-z only), for keywords, switches and resource names.
std::string UpperAscii(std::string_view s);

// Which host file or directory an entry is: its device and inode, of a link's target. Two
// DOS paths that reach one directory (one of them through a link) have the same identity,
// which lets a walk over a drive see a link back to where it already was.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool Known() const { return device != 0 || inode != 0; }
    friend auto operator<=>(const FileId&, const FileId&) = default;
};

struct FindEntry {
    std::string name;  // the DOS name, ANSI; "." and ".." in subdirectories as DOS gives them
    std::uint8_t attr = 0;
    std::uint32_t size = 0;
    std::int64_t mtime = 0;  // seconds since the epoch
    FileId id;               // unknown (zero) when the host could not say
    std::string host;        // the host's name of the entry; empty for "." and ".."
};

// What Find fills in beside the names. kWalk: the directory, hidden and system bits and the
// identity of directories only; no read-only bit, size or time, and so no look at each file.
enum class FindDetail {
    kFull,
    kWalk,
};

// A file FirstFile found.
struct FoundFile {
    std::size_t index = 0;  // which of the paths it is
    std::string dos;        // its full DOS path, as FullPath gives it
    std::filesystem::path host;
    bool regular = false;  // a regular file: no FIFO, socket or device
};

enum class OpenMode {
    kRead,       // existing file, read only
    kReadWrite,  // existing file, read and write (fails on a read-only file)
    kAppend,     // existing file, writes go to the end
    kCreate,     // create or truncate, write
};

// An open DOS file: text lines or 16-bit words. Failures are return values.
class File {
  public:
    virtual ~File() = default;
    // Reads one line of at most `max` bytes; the rest of a longer line is skipped.
    // Accepts CR LF or a lone LF as line end. False at end of file (nothing read).
    virtual bool ReadLine(std::string& line, std::size_t max = 255) = 0;
    virtual bool Eof() = 0;
    [[nodiscard]] virtual bool Write(std::string_view bytes) = 0;
    // Writes the text followed by CR LF.
    [[nodiscard]] virtual bool WriteLine(std::string_view text) = 0;
    // Reads up to `size` bytes; the number read, 0 at the end of the file or on a failure.
    virtual std::size_t ReadBlock(char* buffer, std::size_t size) = 0;
    virtual bool ReadWord(std::uint16_t& word) = 0;  // little endian
    [[nodiscard]] virtual bool WriteWord(std::uint16_t word) = 0;
    // Hands what was written to the host, so that it survives the end of the process;
    // false when the host could not take it (a full disk).
    [[nodiscard]] virtual bool Flush() = 0;
    [[nodiscard]] virtual bool Close() = 0;
};

// A handle on one DOS world; copies share the same drives and current directories. Host
// names appear under their DOS names: upper case, and 8.3 short names for the others
// (docs/dos-names.md).
class FileSystem {
  public:
    // The current drive is the first mapped drive; each drive's current directory its root.
    explicit FileSystem(DriveMap drives);
    // Builds the world a DOS task passed on in the environment (see above); nullopt when no
    // drive is mapped or a current directory named there cannot be entered.
    static std::optional<FileSystem> FromEnvironment();
    // Writes the environment convention for a child (drives and current directories).
    std::map<std::string, std::string> EnvironmentForChild() const;

    const DriveMap& Drives() const;
    bool HasDrive(char drive) const;

    char CurrentDrive() const;
    [[nodiscard]] bool SetCurrentDrive(char drive);
    // Current directory of a drive (0: the current drive), "C:\KOFRA", root "C:\".
    std::string GetDir(char drive = 0) const;
    // ChDir as a DOS program's runtime does it: absolute, relative, "..", with or without
    // drive; a drive letter also makes that drive current. A trailing backslash fails
    // unless the path is a root ("C:\"). "C:\.." stays "C:\".
    [[nodiscard]] bool ChDir(std::string_view path);
    // CD as the command interpreter does it: sets the directory of the named (or current)
    // drive without changing the current drive.
    [[nodiscard]] bool SetDriveDir(std::string_view path);

    // The full, normalised DOS path of a path (upper case; "." and ".." resolved, never
    // above the root); nullopt when the drive is not mapped, a name is invalid or the
    // result is too long. The path need not exist.
    std::optional<std::string> FullPath(std::string_view path) const;
    // The host path of a DOS path: each existing component is found by its DOS name (a
    // short name such as MEINE_~1.ZIP, case-insensitively) or by its whole host name; a
    // missing last component keeps its name as given. nullopt when the path leaves the
    // mapped directory (also through a symbolic link) or cannot be resolved.
    std::optional<std::filesystem::path> HostPath(std::string_view path) const;
    // The DOS path of a host path inside a mapped directory, in DOS names.
    std::optional<std::string> DosPath(const std::filesystem::path& host) const;

    // Entries of the directory of `pattern` (for example "C:\KOFRA\*.KFM" or "*.*") whose
    // names match its last component, in the host file system's order. Entries whose
    // attributes hold kDirectory, kHidden or kSystem are only given when `attr` asks for
    // them (as DOS does); plain files always. Names that ANSI cannot hold, or that hold a
    // character DOS forbids in names, are not shown. With FindDetail::kWalk only what a walk
    // over the tree needs is filled in.
    std::vector<FindEntry> Find(std::string_view pattern, std::uint8_t attr,
                                FindDetail detail = FindDetail::kFull) const;

    bool Exists(std::string_view path) const;
    // The first of `paths` that exists and is no directory, each found as HostPath finds
    // it. Paths in a row that lie in one directory share one lookup of that directory, so
    // a search for NAME.COM, NAME.EXE and NAME.BAT along a search path reads each
    // directory once.
    std::optional<FoundFile> FirstFile(const std::vector<std::string>& paths) const;
    // The identity of what a DOS path names; nullopt when it does not exist.
    std::optional<FileId> Identity(std::string_view path) const;
    bool IsDirectory(std::string_view path) const;
    std::optional<std::uint8_t> GetAttr(std::string_view path) const;
    // Sets read-only (missing write permission) and keeps the rest; other bits are ignored.
    [[nodiscard]] bool SetAttr(std::string_view path, std::uint8_t attr);
    [[nodiscard]] bool Delete(std::string_view path);
    [[nodiscard]] bool Rename(std::string_view from, std::string_view to);
    // Puts `from` in place of `to` in one step (the host's atomic rename), so that a reader
    // sees either the old or the new file, never none. Fails when `to` is read-only.
    [[nodiscard]] bool Replace(std::string_view from, std::string_view to);
    [[nodiscard]] bool MkDir(std::string_view path);
    [[nodiscard]] bool RmDir(std::string_view path);

    std::unique_ptr<File> Open(std::string_view path, OpenMode mode);

    // Opaque; named here only so that the layer's own files can work on it.
    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace dos
