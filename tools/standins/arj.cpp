// ARJ stand-in on Debian's arj: add, move, freshen, update, volumes of 1440 KB, recursion
// with stored paths, listing, extraction with and without paths, and self-extracting files
// (this program with the archive appended; Debian's arj has no self-extractor modules).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "args.h"
#include "arj_archive.h"
#include "codec.h"
#include "file_select.h"
#include "host_tool.h"
#include "placement.h"
#include "sfx.h"
#include "text_lines.h"
#include "world.h"

using namespace standin;
namespace fs = std::filesystem;

namespace {

std::uint64_t FileBytes(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

std::string DosForm(std::string name) {
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// One file of the set: its first part and, across volumes, the parts that continue it.
struct ArjFile {
    const ArjMember* first = nullptr;
    std::size_t index = 0;  // of the first part in the whole set
    std::uint64_t size = 0;
    int parts = 0;
};

std::vector<ArjFile> FilesOf(const std::vector<ArjVolume>& set) {
    std::vector<ArjFile> files;
    std::size_t index = 0;
    bool continues = false;
    for (auto& v : set) {
        for (auto& m : v.members) {
            if (!(continues && m.ContinuedFromPrevious() && !files.empty()))
                files.push_back({&m, index, 0, 0});
            files.back().size += m.size;
            ++files.back().parts;
            continues = m.ContinuesInNext();
            ++index;
        }
    }
    return files;
}

// Extracts the files the file specifiers name. arj works on a copy that holds only them,
// each under a plain name of digits, and writes into a scratch directory; each result is
// checked against the archive's own sizes and CRC before it takes its place.
int ExtractSet(const std::vector<ArjVolume>& set, const std::vector<std::string>& fileSpecs,
               Extractor& out, const fs::path& scratch) {
    struct Pending {
        const ArjFile* file;
        fs::path dest;
    };
    auto files = FilesOf(set);
    std::map<std::size_t, std::string> names;  // index of a first part -> name in the copy
    std::vector<Pending> pending;
    for (auto& f : files) {
        std::string name = DosForm(f.first->name);
        if (!f.first->IsFile() || !SpecMatches(fileSpecs, name))
            continue;
        if (f.first->Garbled()) {
            out.Fail(name, "encrypted with a password");
            continue;
        }
        auto dest = out.Destination(name);
        if (!dest)
            continue;
        char plain[24];
        std::snprintf(plain, sizeof plain, "%08zu", pending.size());
        names[f.index] = plain;
        pending.push_back({&f, *dest});
    }
    if (pending.empty())
        return out.Failed();
    TempDir temp(scratch);
    fs::path copyDir = temp.Path() / "copy", outDir = temp.Path() / "out";
    std::error_code ec;
    fs::create_directory(copyDir, ec);
    fs::create_directory(outDir, ec);
    std::uint64_t work = 0;
    for (auto& v : set)
        work += v.bytes.size();
    bool copied =
        temp.Ok() && WriteArjCopy(set, copyDir, [&](const ArjMember&, std::size_t index) {
            auto it = names.find(index);
            return it == names.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
    if (copied) {
        std::vector<std::string> argv = {"arj", "e", "-y", "-i"};
        if (set.size() > 1)
            argv.push_back("-v");
        argv.push_back(set.front().path.filename().string());
        argv.push_back(outDir.string() + "/");
        auto r = RunTool({argv, copyDir, {}, true, {}, work * 2, {}});
        if (r.timedOut || r.exitCode != 0) {
            PrintLines(r.output, "  ");
            std::printf("  %s\r\n", ToolFailure("arj", r).c_str());
        }
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const ArjFile& f = *pending[i].file;
        std::string name = DosForm(f.first->name);
        fs::path staged = outDir / names[f.index];
        auto st = fs::symlink_status(staged, ec);
        bool good = fs::is_regular_file(st) && FileBytes(staged) == f.size;
        if (good && f.parts == 1) {
            auto bytes = ReadHostFile(staged);
            good = bytes && Crc32(*bytes) == f.first->crc;
        }
        if (!good) {
            out.Fail(name, copied ? "damaged, or arj could not write it" : "no room for a copy");
            continue;
        }
        out.Place(name, pending[i].dest, staged, FromDosTime(f.first->dosTime));
    }
    return out.Failed();
}

int SelfExtract(const std::string& payload) {
    std::printf("ARJ self-extracting archive (stand-in)\r\n");
    fs::path here = fs::current_path();
    TempDir temp(here);
    if (!temp.Ok() || !WriteHostFile(temp.Path() / "SFX.ARJ", payload)) {
        std::printf("Cannot write a temporary file\r\n");
        return 1;
    }
    auto set = ReadArjSet(temp.Path() / "SFX.ARJ", false);
    if (set.empty()) {
        std::printf("The archive is damaged\r\n");
        return 1;
    }
    Extractor out(nullptr, here, true, "Extracting");
    return ExtractSet(set, {}, out, here) == 0 ? 0 : 1;
}

int Pack(World& world, char command, const std::string& archiveName,
         std::vector<std::string> fileSpecs, bool recurse, bool volumes) {
    auto archive = ResolveArchive(world.fs, archiveName, ".ARJ");
    if (!archive) {
        std::printf("Invalid archive name: %s\r\n", archiveName.c_str());
        return 1;
    }
    if (fileSpecs.empty())
        fileSpecs.push_back("*.*");
    auto items = CollectFiles(world.fs, fileSpecs, recurse, recurse, {archive->host});
    if (items.empty()) {
        std::printf("No files found\r\n");
        return 1;
    }
    std::error_code ec;
    bool exists = fs::exists(archive->host, ec);
    std::printf("%s archive: %s\r\n", exists ? "Updating" : "Creating", archive->dos.c_str());
    // arj reads the members already there and would loop forever on some of their names.
    if (exists) {
        for (auto& v : ReadArjSet(archive->host, false)) {
            for (auto& m : v.members) {
                if (ArjLoopsOn(m.name)) {
                    std::printf(
                        "ARJ: %s holds the member %s, which arj cannot handle; nothing "
                        "added\r\n",
                        archive->dos.c_str(), Shown(DosForm(m.name)).c_str());
                    return 1;
                }
            }
        }
    }
    TempDir temp(archive->host.parent_path());
    if (!temp.Ok()) {
        std::printf("Cannot make a temporary directory\r\n");
        return 1;
    }
    // One arj run per source directory, names from a list file.
    std::map<fs::path, std::string> lists;
    for (auto& item : items)
        lists[item.base] += item.relative.string() + "\n";
    int rc = 0, n = 0;
    for (auto& [dir, list] : lists) {
        fs::path listFile = temp.Path() / ("LIST" + std::to_string(n++));
        WriteHostFile(listFile, list);
        const char* tool = command == 'F' ? "f" : command == 'U' ? "u" : "a";
        std::vector<std::string> argv = {"arj", tool, "-y", "-i"};
        if (!recurse)
            argv.push_back("-e");
        if (volumes)
            argv.push_back("-v1440k");
        argv.push_back(fs::absolute(archive->host).string());
        argv.push_back("!" + listFile.string());
        std::uint64_t work = FileBytes(archive->host);
        for (auto& item : items)
            work += item.size;
        auto r = RunTool({argv, dir, {}, true, {}, work, {}});
        for (auto& line : Lines(r.output)) {
            if (line.rfind("Adding", 0) == 0 || line.rfind("Replacing", 0) == 0 ||
                line.rfind("Freshening", 0) == 0 || line.rfind("Updating", 0) == 0 ||
                r.exitCode != 0)
                std::printf("  %s\r\n", HostToAnsi(line).c_str());
        }
        if (r.exitCode != 0 && !(command == 'F' && r.exitCode == 1))
            rc = r.exitCode;
    }
    if (rc != 0) {
        std::printf("ARJ: arj failed (exit code %d)\r\n", rc);
        return rc;
    }
    if (command == 'M') {
        for (auto& item : items)
            if (fs::remove(item.host, ec))
                std::printf("  Deleting %s\r\n", item.stored.c_str());
    }
    return 0;
}

int List(World& world, const std::string& archiveName, bool volumes) {
    auto archive = ResolveArchive(world.fs, archiveName, ".ARJ");
    std::error_code ec;
    if (!archive || !fs::is_regular_file(archive->host, ec)) {
        std::printf("Can't find %s\r\n", archiveName.c_str());
        return 1;
    }
    // A name with a control character would break the listing's lines: arj then lists a
    // copy of the same names in which they are shown as '?'.
    auto set = ReadArjSet(archive->host, volumes);
    bool control = false;
    std::uint64_t work = 0;
    for (auto& v : set) {
        work += v.bytes.size();
        for (auto& m : v.members)
            control |= HasControl(m.name);
    }
    fs::path dir = archive->host.parent_path();
    std::unique_ptr<TempDir> temp;
    if (control) {
        temp = std::make_unique<TempDir>(dir);
        if (!temp->Ok() || !WriteArjCopy(set, temp->Path(), [](const ArjMember& m, std::size_t) {
                return std::optional<std::string>(Shown(m.name));
            })) {
            std::printf("ARJ: no room for a copy of %s\r\n", archive->dos.c_str());
            return 1;
        }
        dir = temp->Path();
    }
    std::vector<std::string> argv = {"arj", "v", "-y"};
    if (volumes)
        argv.push_back("-v");
    argv.push_back(archive->host.filename().string());
    auto r = RunTool({argv, dir, {}, true, {}, work, {}});
    // Member lines ("001) NAME") show DOS paths.
    for (auto& line : Lines(r.output)) {
        std::string text = HostToAnsi(line);
        if (text.size() > 5 && text[3] == ')' && std::isdigit(static_cast<unsigned char>(text[0])))
            std::replace(text.begin(), text.end(), '/', '\\');
        std::printf("%s\r\n", text.c_str());
    }
    if (r.timedOut)
        std::printf("ARJ: %s\r\n", ToolFailure("arj", r).c_str());
    return r.timedOut ? 1 : r.exitCode;
}

int Extract(World& world, const std::string& archiveName, const std::string& target,
            const std::vector<std::string>& fileSpecs, bool withPaths, bool volumes) {
    auto archive = ResolveArchive(world.fs, archiveName, ".ARJ");
    std::error_code ec;
    if (!archive || !fs::is_regular_file(archive->host, ec)) {
        std::printf("Can't find %s\r\n", archiveName.c_str());
        return 1;
    }
    std::printf("Processing archive: %s\r\n", archive->dos.c_str());
    auto targetHost = world.fs.HostPath(target.empty() ? world.fs.GetDir() : target);
    if (!targetHost) {
        std::printf("Invalid target directory: %s\r\n", target.c_str());
        return 1;
    }
    auto set = ReadArjSet(archive->host, volumes);
    if (set.empty()) {
        std::printf("ARJ: %s is not an ARJ archive or is damaged\r\n", archive->dos.c_str());
        return 1;
    }
    Extractor out(&world.fs, *targetHost, withPaths, "Extracting");
    int failed = ExtractSet(set, fileSpecs, out, *targetHost);
    bool complete = set.back().complete;
    if (!complete)
        std::printf("ARJ: %s is damaged after its last good member\r\n",
                    set.back().path == archive->host
                        ? archive->dos.c_str()
                        : HostToAnsi(set.back().path.filename().string()).c_str());
    std::printf("     %d file(s)\r\n", out.Placed());
    return complete && failed == 0 && out.Placed() > 0 ? 0 : 1;
}

int MakeSfx(World& world, const std::string& archiveName) {
    auto archive = ResolveArchive(world.fs, archiveName, ".ARJ");
    std::error_code ec;
    if (!archive || !fs::is_regular_file(archive->host, ec)) {
        std::printf("Can't find %s\r\n", archiveName.c_str());
        return 1;
    }
    return MakeSelfExtractingArchive(world.fs, *archive);
}

}  // namespace

int main(int argc, char** argv) {
    StartStandin();
    if (auto payload = OwnPayload())
        return SelfExtract(*payload);
    std::printf("ARJ stand-in (test and demo equipment)\r\n");
    auto world = World::Load("ARJ");
    if (!world)
        return 1;
    char command = 0;
    bool recurse = false, volumes = false, sfx = false;
    std::string archiveName, target;
    std::vector<std::string> fileSpecs;
    for (auto& w : SplitArgs(CommandTail(argc, argv))) {
        if (IsSwitch(w)) {
            std::string s = Upper(w.substr(1));
            if (s == "R")
                recurse = true;
            else if (s[0] == 'V')
                volumes = true;
            else if (s == "JE" || s.rfind("JE", 0) == 0)
                sfx = true;
            else if (s != "Y")
                std::printf("Switch %s ignored\r\n", w.c_str());
        } else if (!command) {
            command = Upper(w)[0];
        } else if (archiveName.empty()) {
            archiveName = w;
        } else if (target.empty() && LooksLikeDirectory(w)) {
            target = w;
        } else {
            fileSpecs.push_back(w);
        }
    }
    if (!command || archiveName.empty()) {
        std::printf(
            "Usage: ARJ <command> [-switches] archive [base_dir\\] [files...]\r\n"
            "Commands: a m f u (pack), e x (extract), v l (list), y -je (self-extracting)\r\n");
        return 1;
    }
    switch (command) {
        case 'A':
        case 'M':
        case 'F':
        case 'U': {
            int rc = Pack(*world, command, archiveName, fileSpecs, recurse, volumes);
            return rc == 0 && sfx ? MakeSfx(*world, archiveName) : rc;
        }
        case 'V':
        case 'L':
            return List(*world, archiveName, volumes);
        case 'E':
        case 'X':
            return Extract(*world, archiveName, target, fileSpecs, command == 'X', volumes);
        case 'Y':
            if (sfx)
                return MakeSfx(*world, archiveName);
            std::printf("Command Y needs -je here\r\n");
            return 1;
        default:
            std::printf("Unknown command %c\r\n", command);
            return 1;
    }
}
