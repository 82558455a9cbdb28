// DOS paths as the program meets them in typed text, stored files and batch lines, taken
// through the DOS world of a small temporary tree: full paths, changes of directory, host
// paths, wildcard matches and directory searches. Only reads: nothing on the disk changes.
//
// Each line of the input is one operation; its first byte says which:
//   F path   FullPath          C path   ChDir          S path   SetDriveDir
//   H path   HostPath          W mask<TAB>name         L <attr byte>pattern   Find
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "fuzz_check.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_name.h"
#include "support/byte_files.h"
#include "support/temp_world.h"

namespace {

namespace fs = std::filesystem;

// Drives C: and D:, and beside them a folder no DOS path may reach. Drive C: holds links
// that loop, that stay inside, that lead out and that lead nowhere, names DOS cannot show,
// a hidden file and a pipe.
struct World {
    kofra_test::TempWorld temp{"kofra_fuzz_paths_", {{'C', "c"}, {'D', "d"}, {'X', "aussen"}}};
    fs::path outside = temp.Drive('X');
    dos::DriveMap drives{{'C', temp.Drive('C')}, {'D', temp.Drive('D')}};
    std::map<char, fs::path> roots;

    World() {
        const fs::path c = temp.Drive('C');
        for (const char* file :
             {"KOFRA/KOFRAGUI.EXE", "KOFRA/KOFRAGUI.OPT", "DATEN/BRIEF.TXT", "DATEN/SUB/A.TXT",
              "DATEN/klein.txt", "DATEN/Meine Briefe.txt", "DATEN/\xC3\xA4pfel.txt",
              "DATEN/.versteckt", "DATEN/A.B.C", "DATEN/100%.TXT"})
            kofra_test::WriteBytes(c / file, "x");
        kofra_test::WriteBytes(temp.Drive('D') / "ARCHIV" / "SICHER.ZIP", "PK");
        kofra_test::WriteBytes(outside / "GEHEIM.TXT", "geheim");
        fs::create_directory_symlink(".", c / "DATEN" / "L");
        fs::create_directory_symlink("../DATEN", c / "KOFRA" / "INNEN");
        fs::create_directory_symlink(outside, c / "RAUS");
        fs::create_symlink("../aussen/GEHEIM.TXT", c / "DATEN" / "GEHEIM.TXT");
        fs::create_symlink("NICHTDA", c / "TOT");
        ::mkfifo((c / "DATEN" / "FIFO").c_str(), 0600);
        for (const auto& [letter, dir] : drives)
            roots[letter] = fs::canonical(dir);
    }

    bool Inside(char drive, const fs::path& host) const {
        std::error_code ec;
        fs::path real = fs::weakly_canonical(host, ec);
        if (ec)
            return false;
        auto rel = real.lexically_relative(roots.at(drive));
        return !rel.empty() && *rel.begin() != "..";
    }
};

World& TheWorld() {
    static World world;
    return world;
}

bool HasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The directories of every drive and the current drive, to see what an operation changed.
struct Place {
    char current;
    std::string c, d;
    bool operator==(const Place&) const = default;
};
Place Where(const dos::FileSystem& fs) {
    return {fs.CurrentDrive(), fs.GetDir('C'), fs.GetDir('D')};
}

// A full path: "X:\" and valid names, upper case, short enough, and its own full path.
void CheckFull(const dos::FileSystem& fs, const std::string& full) {
    FUZZ_CHECK(full.size() >= 3 && full.size() <= dos::kMaxPath);
    FUZZ_CHECK(fs.HasDrive(full[0]) && full[1] == ':' && full[2] == '\\');
    FUZZ_CHECK(!fuzz::HasLowerAscii(full));
    if (full.size() > 3) {
        std::string_view rest = std::string_view(full).substr(3);
        while (!rest.empty()) {
            std::size_t cut = rest.find('\\');
            std::string_view name = rest.substr(0, cut);
            FUZZ_CHECK(dos::IsValidDosName(name) && name.find_first_not_of('.') != name.npos);
            rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
            FUZZ_CHECK(cut == std::string_view::npos || !rest.empty());
        }
    }
    FUZZ_CHECK(fs.FullPath(full) == full);
}

bool PlainChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A name of one to eight plain characters, with an extension of one to three or none.
bool PlainName(std::string_view name) {
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    auto plain = [](std::string_view s) {
        for (char c : s)
            if (!PlainChar(c))
                return false;
        return true;
    };
    return !base.empty() && base.size() <= 8 && plain(base) &&
           (dot == std::string_view::npos || (!ext.empty() && ext.size() <= 3 && plain(ext)));
}

// What FullPath must give for a path of plain names, ".", ".." and separators, with or
// without a drive: the drive's directory followed by the names, in capitals, or nothing
// when the drive is not mapped or the result is too long. Other paths are not modelled.
std::optional<std::optional<std::string>> ModelFullPath(const dos::FileSystem& fs,
                                                        std::string_view path) {
    if (path.empty())
        return std::optional<std::string>();
    char drive = fs.CurrentDrive();
    std::string_view rest = path;
    if (HasDrive(path)) {
        drive = static_cast<char>(path[0] & ~0x20);
        rest.remove_prefix(2);
    }
    if (!fs.HasDrive(drive))
        return std::optional<std::string>();
    std::vector<std::string> names;
    if (rest.empty() || (rest.front() != '\\' && rest.front() != '/')) {
        const std::string dir = fs.GetDir(drive);
        for (std::size_t at = 3; at < dir.size();) {
            const std::size_t cut = std::min(dir.find('\\', at), dir.size());
            names.push_back(dir.substr(at, cut - at));
            at = cut + 1;
        }
    }
    while (!rest.empty()) {
        const std::size_t cut = rest.find_first_of("\\/");
        const std::string_view piece = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        if (piece.empty() || piece == ".")
            continue;
        if (piece == "..") {
            if (!names.empty())
                names.pop_back();
            continue;
        }
        if (!PlainName(piece))
            return std::nullopt;
        names.push_back(dos::UpperAscii(piece));
    }
    std::string full{drive, ':', '\\'};
    for (std::size_t i = 0; i < names.size(); ++i)
        full += (i ? "\\" : "") + names[i];
    if (full.size() > dos::kMaxPath)
        return std::optional<std::string>();
    return std::optional<std::string>(full);
}

void FullPath(const dos::FileSystem& fs, std::string_view path) {
    auto full = fs.FullPath(path);
    if (const auto model = ModelFullPath(fs, path))
        FUZZ_CHECK(full == *model);
    if (!full)
        return;
    CheckFull(fs, *full);
    // A name and ".." after it cancel out; ".." alone goes one level up, never above the root.
    FUZZ_CHECK(fs.FullPath(*full + "\\A\\..") == *full);
    const std::size_t cut = full->rfind('\\');
    FUZZ_CHECK(fs.FullPath(*full + "\\..") ==
               (cut == 2 ? full->substr(0, 3) : full->substr(0, cut)));
    // A relative path means the same as the current directory followed by it.
    if (!HasDrive(path) && path.front() != '\\' && path.front() != '/')
        FUZZ_CHECK(fs.FullPath(fs.GetDir() + "\\" + std::string(path)) == full);
}

void ChangeDir(dos::FileSystem& fs, std::string_view path, bool switchDrive) {
    const Place before = Where(fs);
    const auto full = fs.FullPath(path);
    const bool changed = switchDrive ? fs.ChDir(path) : fs.SetDriveDir(path);
    const Place after = Where(fs);
    if (!changed) {
        FUZZ_CHECK(after == before);
        return;
    }
    if (path.size() == 2 && HasDrive(path)) {
        FUZZ_CHECK(after.c == before.c && after.d == before.d);
        FUZZ_CHECK(after.current == (switchDrive ? (path[0] & ~0x20) : before.current));
        return;
    }
    FUZZ_CHECK(full);
    FUZZ_CHECK(fs.GetDir((*full)[0]) == *full);
    FUZZ_CHECK(full->size() <= dos::kMaxDirPath);
    FUZZ_CHECK(fs.IsDirectory(*full));
    FUZZ_CHECK(after.current == (switchDrive && HasDrive(path) ? (*full)[0] : before.current));
    // The directory as stored can be changed to again, as a stored directory is.
    FUZZ_CHECK(fs.SetDriveDir(*full) && Where(fs) == after);
}

void HostPath(dos::FileSystem& fs, std::string_view path) {
    const auto host = fs.HostPath(path);
    const bool exists = fs.Exists(path);
    const bool directory = fs.IsDirectory(path);
    const auto attr = fs.GetAttr(path);
    // Opening for reading changes nothing; it must not wait on a pipe either.
    const bool opens = fs.Open(path, dos::OpenMode::kRead) != nullptr;
    FUZZ_CHECK(!directory || exists);
    FUZZ_CHECK(!opens || (exists && !directory));
    FUZZ_CHECK(attr.has_value() == exists);
    if (attr)
        FUZZ_CHECK(((*attr & dos::kDirectory) != 0) == directory);
    if (!host) {
        FUZZ_CHECK(!exists);
        return;
    }
    std::error_code ec;
    if (opens)
        FUZZ_CHECK(fs::is_regular_file(*host, ec));
    const auto full = fs.FullPath(path);
    FUZZ_CHECK(full);
    // Never outside the drive, however the path was written and wherever links point.
    FUZZ_CHECK(TheWorld().Inside((*full)[0], *host));
    FUZZ_CHECK(fs::exists(*host, ec) == exists);
    if (!exists)
        return;
    const auto back = fs.DosPath(*host);
    FUZZ_CHECK(back && fs.FullPath(*back) == *back);
    if (fs::canonical(*host, ec) == *host)
        FUZZ_CHECK(*back == *full);
}

void Wildcard(std::string_view mask, std::string_view name) {
    const bool match = dos::WildcardMatch(mask, name);
    FUZZ_CHECK(dos::WildcardMatch(dos::UpperAscii(mask), dos::UpperAscii(name)) == match);
    FUZZ_CHECK(dos::WildcardMatch("*.*", name));
    if (mask.empty())
        FUZZ_CHECK(!match);
    else if (mask.find_first_of("*?") == std::string_view::npos)
        FUZZ_CHECK(dos::WildcardMatch(mask, mask));
}

void Find(const dos::FileSystem& fs, std::uint8_t attr, std::string_view pattern) {
    std::string dir(pattern);
    for (char& c : dir)
        if (c == '/')
            c = '\\';
    std::size_t cut = dir.rfind('\\');
    if (cut != std::string::npos)
        dir.resize(cut + 1);
    else if (HasDrive(dir))
        dir.resize(2);
    else
        dir.clear();
    for (const dos::FindEntry& e : fs.Find(pattern, attr)) {
        FUZZ_CHECK(!fuzz::HasLowerAscii(e.name));
        FUZZ_CHECK((e.attr & (dos::kDirectory | dos::kHidden | dos::kSystem) & ~attr) == 0);
        if (e.name == "." || e.name == "..") {
            FUZZ_CHECK(e.attr & dos::kDirectory);
            continue;
        }
        FUZZ_CHECK(dos::IsValidDosName(e.name));
        // Every entry found can be named again, and lies on the drive (a long name deep
        // down may make the path too long to name).
        const auto full = fs.FullPath(dir + e.name);
        if (!full)
            continue;
        const auto host = fs.HostPath(*full);
        FUZZ_CHECK(host && TheWorld().Inside((*full)[0], *host));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& world = TheWorld();
    dos::FileSystem fs(world.drives);
    for (std::string_view line : fuzz::Lines(fuzz::Bytes(data, size), 32)) {
        if (line.empty())
            continue;
        char op = line[0];
        if (std::string_view("FCSHWL").find(op) == std::string_view::npos)
            op = "FCSHWL"[static_cast<unsigned char>(op) % 6];
        std::string_view arg = line.substr(1);
        switch (op) {
            case 'F':
                FullPath(fs, arg);
                break;
            case 'C':
            case 'S':
                ChangeDir(fs, arg, op == 'C');
                break;
            case 'H':
                HostPath(fs, arg);
                break;
            case 'W': {
                std::size_t tab = arg.find('\t');
                Wildcard(arg.substr(0, tab),
                         tab == std::string_view::npos ? arg : arg.substr(tab + 1));
                break;
            }
            default:
                if (!arg.empty())
                    Find(fs, static_cast<std::uint8_t>(arg[0]), arg.substr(1));
                break;
        }
    }
    // The folder beside the drives is as it was.
    FUZZ_CHECK(kofra_test::ReadBytes(world.outside / "GEHEIM.TXT") == "geheim");
    return 0;
}
