// PKZIP stand-in: adds, moves, freshens and updates files in a ZIP archive, written by the
// stand-in itself (zip_writer.h) on several cores; recursion with stored paths and spanned
// archives (1440 KB parts). Members are stored under their DOS names in code page 850,
// marked as made by DOS.
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "args.h"
#include "console.h"
#include "file_select.h"
#include "host_tool.h"
#include "replace_file.h"
#include "span.h"
#include "world.h"
#include "zip_writer.h"

using namespace standin;
namespace fs = std::filesystem;

// Returns 1 when the world, the arguments, the archive name or the parts of a spanned archive
// fail, 12 when no file matches, and 3 when the existing file is no readable ZIP. Otherwise the
// exit code of the ZIP writer is passed on.
int main(int argc, char** argv) {
    StartStandin();
    Say("PKZIP stand-in (test and demo equipment)\r\n");
    auto world = World::Load("PKZIP");
    if (!world)
        return 1;
    bool move = false, freshen = false, update = false, span = false, recurse = false,
         paths = false;
    std::string archiveName;
    std::vector<std::string> fileSpecs;
    for (auto& w : SplitArgs(CommandTail(argc, argv))) {
        // The first word that is no switch names the archive and the later ones are file
        // specifiers, so switches may stand anywhere on the line.
        if (!IsSwitch(w)) {
            (archiveName.empty() ? archiveName : fileSpecs.emplace_back()) = w;
            continue;
        }
        // Letters can be joined in one switch: -rp sets both recurse and paths. The letter a sets
        // nothing, as adding is what happens without m, f or u.
        for (char c : w.substr(1)) {
            switch (c) {
                case 'a':
                case 'A':
                    break;
                case 'm':
                case 'M':
                    move = true;
                    break;
                case 'f':
                case 'F':
                    freshen = true;
                    break;
                case 'u':
                case 'U':
                    update = true;
                    break;
                case '&':
                    span = true;
                    break;
                case 'r':
                case 'R':
                    recurse = true;
                    break;
                case 'p':
                case 'P':
                    paths = true;
                    break;
                default:
                    Say("Unknown option %c ignored\r\n", c);
            }
        }
    }
    if (archiveName.empty()) {
        Say("Usage: PKZIP [-a|-m|-f|-u] [-&] [-r] [-p] zipfile [files...]\r\n");
        return 1;
    }
    auto archive = ResolveArchive(world->fs, archiveName, ".ZIP");
    if (!archive) {
        Say("Invalid archive name: %s\r\n", archiveName.c_str());
        return 1;
    }
    if (fileSpecs.empty())
        fileSpecs.push_back("*.*");
    auto items = CollectFiles(world->fs, fileSpecs, recurse, paths, {archive->host});
    std::error_code ec;
    // Must be asked before anything is written, because it later decides whether there are old
    // parts to join and old members to carry over.
    bool exists = fs::exists(archive->host, ec);
    mode_t mode = ModeOf(archive->host, PlainFileMode());
    Say("%s ZIP: %s\r\n", exists ? "Updating" : "Creating", archive->dos.c_str());
    // Leaves before a temporary directory is made or the archive is touched, so an existing
    // archive stays as it is.
    if (items.empty()) {
        Say("Nothing to do!\r\n");
        return 12;
    }

    // A spanned archive is worked on whole in a temporary file, then cut into parts again.
    std::unique_ptr<TempDir> spanDir;
    fs::path zipFile = archive->host;
    if (span) {
        spanDir = std::make_unique<TempDir>(archive->host.parent_path());
        zipFile = spanDir->Path() / "WHOLE.ZIP";
        // Only an existing archive has parts to join; a new one is built at the temporary path
        // from nothing.
        if (exists && (!spanDir->Ok() || !JoinSpanned(archive->host, zipFile))) {
            Say("PKZIP: cannot read the spanned archive %s\r\n", archive->dos.c_str());
            return 1;
        }
    }
    ZipJob job;
    // An empty path tells the writer that there is no archive to start from.
    job.existing = exists ? zipFile : fs::path();
    job.dest = zipFile;
    job.mode = mode;
    job.dosName = archive->dos;
    // When both are given, freshen wins over update: -f -u works like -f alone.
    job.how = freshen ? ZipMode::kFreshen : update ? ZipMode::kUpdate : ZipMode::kAdd;
    ZipOutcome outcome = WriteZip(job, items);
    if (outcome.exitCode == 3) {
        Say("  zip error: %s is no readable ZIP archive; it stays as it is\r\n",
            archive->dos.c_str());
        return 3;
    }
    // Gives up only if nothing was written. An archive written with a nonzero code goes on to
    // spanning and moving, and that code is returned at the end.
    if (!outcome.written && outcome.exitCode != 0) {
        Say("PKZIP: %s stays as it was\r\n", archive->dos.c_str());
        return outcome.exitCode;
    }
    if (span && outcome.written) {
        std::size_t parts = WriteSpanned(archive->host, zipFile);
        if (parts == 0) {
            Say("PKZIP: cannot write the parts of %s\r\n", archive->dos.c_str());
            return 1;
        }
        Say("  %zu part(s) of at most 1440 KB\r\n", parts);
    }
    // Comes last, after the parts are written, because a failure above returns early and so leaves
    // the source files in place. The numbers in packed are indexes into items, so files that were
    // not packed are kept.
    if (move) {
        std::error_code ec;
        for (std::size_t i : outcome.packed)
            if (fs::remove(items[i].Host(), ec))
                Say("  Deleting: %s\r\n", items[i].stored.c_str());
    }
    return outcome.exitCode;
}
