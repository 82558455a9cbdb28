// PKUNZIP stand-in: lists member names into a file (-@FILE), extracts with (-d) or without
// (-e) stored paths through Info-ZIP unzip; spanned and split archives are joined first.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "args.h"
#include "codec.h"
#include "console.h"
#include "file_select.h"
#include "host_tool.h"
#include "placement.h"
#include "replace_file.h"
#include "span.h"
#include "world.h"
#include "zip_extract.h"
#include "zip_split.h"

using namespace standin;
namespace fs = std::filesystem;

namespace {

// Gives 0 when the size cannot be read, instead of throwing or passing on the error value.
std::uint64_t FileBytes(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// Exit code for an archive that was found but cannot be read, including one whose parts cannot be
// joined.
constexpr int kDamaged = 3;

// An archive whose directory cannot be read: encrypted as a whole, or damaged.
void SayDamaged(const std::string& dosArchive, const fs::path& zipFile) {
    if (ZipDirectoryEncrypted(zipFile))
        Say("PKUNZIP: %s is encrypted, its directory too: nothing of it can be read without "
            "the password\r\n",
            dosArchive.c_str());
    else
        Say("PKUNZIP: %s is damaged or not a ZIP file\r\n", dosArchive.c_str());
}

// PKUNZIP -v: the members with their sizes, method, time and CRC.
int View(const std::string& dosArchive, const fs::path& zipFile) {
    std::vector<ZipEntry> entries;
    if (!ReadZipDirectory(zipFile, entries)) {
        SayDamaged(dosArchive, zipFile);
        return kDamaged;
    }
    Say(" Length  Method   Size  Ratio   Date    Time    CRC-32  Attr  Name\r\n");
    Say(" ------  ------   ----  -----   ----    ----   -------- ----  ----\r\n");
    std::uint64_t size = 0, packed = 0;
    for (auto& e : entries) {
        const char* name = ZipMethodName(e.method);
        // Names are cut to seven characters to fit the column, and a method without a name shows
        // as Unknown.
        std::string method = e.method == 8 ? "DeflatN"
                             : name        ? std::string(name).substr(0, 7)
                                           : "Unknown";
        // Percentage saved: 1000 bytes packed to 250 show 75%. If packing made the member larger,
        // the cap at 100 yields 0% instead of an unsigned wraparound. An empty member also shows
        // 0%.
        unsigned ratio =
            e.size ? unsigned(100 - std::min<std::uint64_t>(100, 100 * e.packed / e.size)) : 0u;
        std::string when = FormatTime(e.mtime);
        // The time text is cut to 14 characters to hold the column width. The attribute column is
        // fixed text, not read from the entry.
        Say("%7llu  %-7s%7llu %3u%%  %s  %08x  --w-  %s\r\n", (unsigned long long)e.size,
            method.c_str(), (unsigned long long)e.packed, ratio, when.substr(0, 14).c_str(),
            unsigned(e.crc), ShownName(e.Text()).c_str());
        size += e.size;
        packed += e.packed;
    }
    // The same formula applied to the sums, so it is not an average of the member ratios.
    unsigned ratio = size ? unsigned(100 - std::min<std::uint64_t>(100, 100 * packed / size)) : 0u;
    Say(" ------          ------  ---                                     -------\r\n");
    Say("%7llu         %7llu %3u%%                                     %7zu\r\n",
        (unsigned long long)size, (unsigned long long)packed, ratio, entries.size());
    return 0;
}

// Resolves the target first, then reads the members, and only then starts unzip, so a bad target
// or an unreadable archive ends the run before anything is extracted. Returns 0 on success, 1 for
// a bad target or failed members, 3 for an unreadable archive and 11 when nothing matched.
int Extract(World& world, const std::string& dosArchive, const fs::path& zipFile,
            const std::string& targetDos, const std::vector<std::string>& fileSpecs, bool paths) {
    auto targetHost = world.fs.HostPath(targetDos);
    if (!targetHost) {
        Say("Invalid target directory: %s\r\n", targetDos.c_str());
        return 1;
    }
    std::vector<ZipEntry> entries;
    auto members = ReadZipMembers(zipFile, entries);
    if (!members) {
        SayDamaged(dosArchive, zipFile);
        return kDamaged;
    }
    Extractor out(&world.fs, *targetHost, paths, "Inflating:");
    // With -p unzip writes member contents to standard output, and -qq keeps its messages out of
    // that stream. The stream carries no names or boundaries, which is why the member list goes
    // along.
    ExtractZipMembers({"unzip", "-p", "-qq", zipFile.string()}, FileBytes(zipFile), *members,
                      fileSpecs, out, &zipFile);
    // Failures are counted here so that a run in which every chosen member failed returns 1 and is
    // not reported as finding no files.
    if (out.Placed() == 0 && out.DirectoriesMade() == 0 && out.Failed() == 0) {
        Say("No file(s) found\r\n");
        return 11;
    }
    return out.Failed() > 0 ? 1 : 0;
}

}  // namespace

// Parses the options, locates the archive, joins its parts if needed, and then takes one of three
// routes: list file, view or extraction. A list file wins over -v. Exit codes are 0 for success, 1
// for usage, setup or output errors, 3 for an unreadable archive, 9 for one not found and 11 for
// no matching files.
int main(int argc, char** argv) {
    StartStandin();
    auto world = World::Load("PKUNZIP");
    if (!world)
        return 1;
    bool paths = false, view = false;
    // Holding a value at all is what selects list mode; it also suppresses the banner.
    std::optional<std::string> listFile;
    std::string archiveName, target;
    std::vector<std::string> fileSpecs;
    for (auto& w : SplitArgs(CommandTail(argc, argv))) {
        if (IsSwitch(w)) {
            // The rest of the word is a file name, so it is taken whole before the letter loop
            // could read it as options.
            if (w[1] == '@') {
                listFile = w.substr(2);
                continue;
            }
            for (char c : w.substr(1)) {
                switch (c) {
                    case 'd':
                    case 'D':
                        paths = true;
                        break;
                    case 'e':
                    case 'E':
                    // Accepted without effect: extraction without stored paths is already the
                    // default, so -e has nothing to set, and o and x are simply tolerated.
                    case 'o':
                    case 'O':
                    case 'x':
                    case 'X':
                        break;
                    case 'v':
                    case 'V':
                        view = true;
                        break;
                    default:
                        // An unknown letter is reported but does not stop the run or the letters
                        // after it.
                        Say("Unknown option %c ignored\r\n", c);
                }
            }
        } else if (archiveName.empty()) {
            archiveName = w;
        } else if (target.empty() && LooksLikeDirectory(w)) {
            // Only the first word that looks like a directory becomes the target; a later one is
            // treated as a file spec.
            target = w;
        } else {
            fileSpecs.push_back(w);
        }
    }
    if (!listFile)
        Say("PKUNZIP stand-in (test and demo equipment)\r\n");
    if (archiveName.empty()) {
        Say("Usage: PKUNZIP [-e|-d] [-@listfile] zipfile [d:\\outpath\\] [files...]\r\n");
        return 1;
    }
    auto archive = ResolveArchive(world->fs, archiveName, ".ZIP");
    std::error_code ec;
    std::optional<fs::path> tmpParent;
    // PKTMP chooses where parts are joined, but only if it maps to an existing directory.
    // Otherwise the scratch directory is made beside the archive.
    if (std::string pktmp = world->Var("PKTMP"); !pktmp.empty()) {
        auto tmp = world->fs.HostPath(pktmp);
        if (tmp && fs::is_directory(*tmp, ec))
            tmpParent = *tmp;
    }
    // With the error code overload a path that cannot be examined counts as not found instead of
    // throwing.
    bool found = archive && fs::is_regular_file(archive->host, ec);
    fs::path zipFile = found ? archive->host : fs::path();
    // Messages need a name even when the archive did not resolve, so the name as typed is the
    // fallback.
    std::string dosArchive = archive ? archive->dos : archiveName;
    // A split archive (zip -s) is joined by zip; a spanned one (its bytes cut into parts)
    // by putting the parts together. Why a split archive cannot be joined is said instead
    // of calling it damaged.
    std::unique_ptr<TempDir> joinDir;
    // Empty means that no join was needed or that it worked; otherwise it holds the reason shown
    // to the user. joinDir is declared out here so that it lives until main returns, because
    // zipFile may point into its directory.
    std::string joinFailure;
    // The split test comes first here and again below, so an archive that passes it goes to
    // JoinSplitZip and the spanned route is only tried for the others.
    if (found && (IsSplitZip(zipFile) || !SpanParts(zipFile).empty())) {
        joinDir = std::make_unique<TempDir>(tmpParent.value_or(zipFile.parent_path()));
        fs::path joined = joinDir->Path() / "JOINED.ZIP";
        if (!joinDir->Ok())
            joinFailure = "no room for a scratch directory";
        else if (IsSplitZip(zipFile))
            joinFailure = JoinSplitZip(zipFile, joined);
        else if (!JoinSpanned(zipFile, joined))
            joinFailure = "its parts cannot be put together";
        // Replaced only after a successful join. After a failure zipFile still names the original
        // part, so joinFailure has to be checked before reading it.
        if (joinFailure.empty())
            zipFile = joined;
    }
    // Prints the reason and returns the exit code, so list mode and the normal route can report it
    // in one statement.
    auto sayJoinFailure = [&] {
        Say("PKUNZIP: %s cannot be read across its parts: %s\r\n", dosArchive.c_str(),
            joinFailure.c_str());
        return kDamaged;
    };
    if (listFile) {
        // One member name per line (ANSI, as the program reads it) and nothing else; the
        // file is made even when the archive cannot be read, which is said on the console.
        std::vector<ZipEntry> entries;
        // Evaluated left to right: the directory is read only if the archive was found and any
        // join worked.
        bool readable = found && joinFailure.empty() && ReadZipDirectory(zipFile, entries);
        auto out = world->fs.Open(*listFile, dos::OpenMode::kCreate);
        if (!out) {
            Say("Cannot create %s\r\n", listFile->c_str());
            return 1;
        }
        // Collects the result of every write. The call stands before "&& written", so a failed
        // line does not keep later lines from being tried or the file from being closed.
        bool written = true;
        // Files only: directories and links are nothing to pick.
        for (auto& e : entries)
            if (!e.IsDirectory() && !e.IsLink())
                written = out->WriteLine(ShownName(e.Text())) && written;
        written = out->Close() && written;
        // The causes are tested from the earliest on, so a missing archive is reported as missing
        // and not as damaged. A write error is reported last, once the archive is known to be
        // readable.
        if (!found) {
            Say("PKUNZIP: Zip file not found: %s\r\n", dosArchive.c_str());
            return 9;
        }
        if (!joinFailure.empty())
            return sayJoinFailure();
        if (!readable) {
            SayDamaged(dosArchive, zipFile);
            return kDamaged;
        }
        if (!written) {
            Say("PKUNZIP: cannot write %s\r\n", listFile->c_str());
            return 1;
        }
        return 0;
    }
    if (!found) {
        Say("Zip file not found: %s\r\n", dosArchive.c_str());
        return 9;
    }
    // From here on archive holds a value, because found requires it.
    Say("Searching ZIP: %s\r\n", archive->dos.c_str());
    // Comes before both view and extraction, which would otherwise read the unjoined part and call
    // it damaged.
    if (!joinFailure.empty())
        return sayJoinFailure();
    if (view)
        return View(archive->dos, zipFile);
    // Without a target word, files go to the current DOS directory.
    std::string targetDos = target.empty() ? world->fs.GetDir() : target;
    return Extract(*world, archive->dos, zipFile, targetDos, fileSpecs, paths);
}
