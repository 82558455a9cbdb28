/*
 * Runs the pack, list, extract and self-extractor commands for a tool described by a RecordTool,
 * and prints their messages. Each command resolves the archive name with the tool's extension,
 * then hands the work to the RecordFormat, to UpdateArchive or to the self-extractor maker.
 * Listing and extracting are driven by Walk: its callback handles one member while the headers are
 * still being read, so damage comes to light only after the members before it were shown or
 * extracted.
 */
#include "record_tool.h"

#include "console.h"
#include "file_select.h"
#include "host_tool.h"
#include "progress.h"
#include "replace_file.h"
#include "sfx.h"
#include "shown_name.h"

namespace standin {

namespace fs = std::filesystem;

// Decodes each chosen file member into a NewFile that is committed only once Decode has succeeded.
// A member that fails is reported to out, and the walk goes on to the next.
ExtractResult ExtractRecordMembers(const RecordFormat& format, const InFile& archive,
                                   const std::vector<std::string>& fileSpecs, Extractor& out,
                                   bool withPaths) {
    ExtractResult result;
    // The extractor may come in with failures already counted, so the result is a difference: 2
    // before and 5 after give 3.
    int failedBefore = out.Failed();
    // Each member is extracted as its header is read: nothing is held of the ones before.
    auto extract = [&](const Member& m) {
        if (!SpecMatches(fileSpecs, ShownName(m.name)))
            return;
        if (m.kind == MemberKind::kLink) {
            out.Fail(m.name, "a link, which DOS does not know");
            return;
        }
        // Judged by what is left of the name: drive, "..", "." and root parts are dropped.
        std::string kept;
        // The separator goes in only when kept already has a part, so the parts a and b.txt give
        // a\b.txt.
        for (auto& part : SafeComponents(m.name))
            kept += (kept.empty() ? "" : "\\") + part;
        if (auto why = WhyNotShown(kept)) {
            out.Fail(m.name, *why);
            return;
        }
        if (m.kind == MemberKind::kDirectory) {
            if (!withPaths)
                return;
            if (auto dir = out.Destination(m.name, nullptr, true))
                out.Done(m.name, *dir);
            return;
        }
        auto dest = out.Destination(m.name);
        if (!dest)
            return;
        // Asked only after a failure, when NewFile has removed what it made itself, so a hit is
        // something that stood there before. The status is taken without following links, so a
        // dangling link counts too.
        auto existed = [&] {
            std::error_code ec;
            return fs::exists(fs::symlink_status(*dest, ec));
        };
        NewFile file;
        std::string why;
        const bool opened = file.OpenFresh(*dest);
        bool decoded = false;
        if (opened) {
            Progress progress("  Extracting: " + ShownName(m.name), m.size);
            file.Report(&progress);
            decoded = format.Decode(archive, m, file, why);
            // The progress object ends with this block while the file lives on to Commit, so the
            // pointer has to be taken back.
            file.Report(nullptr);
        }
        if (!opened) {
            out.Fail(m.name, out.WriteError(*dest, file.Error(), existed()));
        } else if (!decoded) {
            // NewFile closes itself when a write fails. One that is still open therefore points to
            // the member's data, and why gives the reason; its destructor then removes the
            // unfinished file.
            out.Fail(m.name, file.IsOpen() ? why : out.WriteError(*dest, why, existed()));
        } else if (!file.Commit(PlainFileMode(), m.mtime)) {
            out.Fail(m.name, out.WriteError(*dest, file.Error(), existed()));
        } else {
            out.Done(m.name, *dest);
        }
    };
    result.readable = format.Walk(
        archive,
        [&](const Member& m) {
            // Counted before the specifiers are looked at: zero means that Walk handed on no
            // member, not that none matched.
            ++result.members;
            extract(m);
            return true;
        },
        result.damage);
    result.failed = out.Failed() - failedBefore;
    return result;
}

// Returns 1 for a bad name, no files or skipped items, and 2 when the update failed. The result
// refers to items by index, so the vector must stay unchanged until the end.
int PackRecords(World& world, const RecordTool& tool, UpdateMode mode, bool move,
                const std::string& archiveName, std::vector<std::string> fileSpecs, bool recurse,
                bool storePaths) {
    auto archive = ResolveArchive(world.fs, archiveName, tool.ext);
    if (!archive) {
        Say("Invalid archive name: %s\r\n", archiveName.c_str());
        return 1;
    }
    if (fileSpecs.empty())
        fileSpecs.push_back("*.*");
    auto items = CollectFiles(world.fs, fileSpecs, recurse, storePaths, {archive->host});
    std::error_code ec;
    // Existence is asked before the update, since afterwards it could not tell the two cases
    // apart.
    Say("%s archive %s\r\n", fs::exists(archive->host, ec) ? "Updating" : "Creating",
        archive->dos.c_str());
    if (items.empty()) {
        Say("No files found\r\n");
        return 1;
    }
    auto result = UpdateArchive(*tool.format, archive->host, items, mode);
    if (!result.ok) {
        Say("%s: %s: %s\r\n", tool.program, archive->dos.c_str(), result.error.c_str());
        return 2;
    }
    for (auto i : result.packed)
        Say("  %s %s\r\n", move ? "Moving  " : "Packing ", items[i].stored.c_str());
    for (auto& [i, why] : result.skipped)
        Say("  Not packed: %s: %s\r\n", items[i].Dos().c_str(), why.c_str());
    // Files were found, yet none was packed or skipped: the mode passed them over, as freshening
    // does with older files. That still returns 0.
    if (result.packed.empty() && result.skipped.empty())
        Say("  No file was newer\r\n");
    // Deleting comes last and goes by the packed list alone: a failed update has returned by now,
    // and skipped files stay on disk.
    if (move) {
        for (auto i : result.packed)
            fs::remove(items[i].Host(), ec);
    }
    return result.skipped.empty() ? 0 : 1;
}

int ListRecords(World& world, const RecordTool& tool, const std::string& archiveName) {
    auto archive = ResolveArchive(world.fs, archiveName, tool.ext);
    std::string shown = archive ? archive->dos : archiveName;
    InFile in;
    if (!archive || !in.Open(archive->host)) {
        SayErr("%s: cannot find archive %s\r\n", tool.program, shown.c_str());
        return 1;
    }
    // The listing is printed as the headers are read; its head only once a member was read
    // or the archive found empty, so that a file of another kind gets the message alone.
    ListingTotals totals;
    bool headed = false;
    auto head = [&] {
        if (!headed)
            tool.listHead(archive->dos);
        headed = true;
    };
    std::string damage;
    bool readable = tool.format->Walk(
        in,
        [&](const Member& m) {
            head();
            // A name never breaks the listing's lines.
            Member shownMember = m;
            shownMember.name = ShownName(m.name);
            tool.listMember(shownMember);
            ++totals.count;
            totals.size += m.size;
            totals.packed += m.packed;
            return true;
        },
        damage);
    // Without a head nothing has been listed yet, so the error can stand alone.
    if (!readable && !headed) {
        if (damage.empty())
            SayErr("%s: %s is not an archive of this kind or is damaged\r\n", tool.program,
                   shown.c_str());
        else
            SayErr("%s: %s is damaged: %s\r\n", tool.program, shown.c_str(), damage.c_str());
        return 1;
    }
    // Prints the head for an intact archive without members; after a first member it does nothing.
    head();
    tool.listFoot(totals);
    if (!readable) {
        SayErr("%s: %s is damaged after its last good member: %s\r\n", tool.program, shown.c_str(),
               damage.c_str());
        return 1;
    }
    return 0;
}

int ExtractRecords(World& world, const RecordTool& tool, const std::string& archiveName,
                   const std::string& target, const std::vector<std::string>& fileSpecs,
                   bool withPaths) {
    auto archive = ResolveArchive(world.fs, archiveName, tool.ext);
    InFile in;
    if (!archive || !in.Open(archive->host)) {
        Say("Archive not found: %s\r\n", archive ? archive->dos.c_str() : archiveName.c_str());
        return 1;
    }
    Say("Extracting from %s\r\n", archive->dos.c_str());
    // An empty target means the current DOS directory.
    auto targetHost = world.fs.HostPath(target.empty() ? world.fs.GetDir() : target);
    if (!targetHost) {
        Say("Invalid target directory: %s\r\n", target.c_str());
        return 1;
    }
    Extractor out(&world.fs, *targetHost, withPaths, "Extracting");
    auto r = ExtractRecordMembers(*tool.format, in, fileSpecs, out, withPaths);
    // Damage before the first member ends here. With, say, two members read first, those are kept
    // and the damage is reported below.
    if (!r.readable && r.members == 0) {
        if (r.damage.empty())
            Say("%s: %s is not an archive of this kind or is damaged\r\n", tool.program,
                archive->dos.c_str());
        else
            Say("%s: %s is damaged: %s\r\n", tool.program, archive->dos.c_str(), r.damage.c_str());
        return 1;
    }
    if (!r.readable)
        Say("%s: %s is damaged after its last good member: %s\r\n", tool.program,
            archive->dos.c_str(), r.damage.c_str());
    if (out.Placed() == 0 && r.failed == 0)
        Say("No file(s) found\r\n");
    // Success needs all three: three files placed and one failed still give 1, and so does a run
    // that placed nothing.
    return r.readable && r.failed == 0 && out.Placed() > 0 ? 0 : 1;
}

int MakeRecordSfx(World& world, const RecordTool& tool, const std::string& archiveName) {
    auto archive = ResolveArchive(world.fs, archiveName, tool.ext);
    std::error_code ec;
    if (!archive || !fs::is_regular_file(archive->host, ec)) {
        Say("Archive not found: %s\r\n", archive ? archive->dos.c_str() : archiveName.c_str());
        return 1;
    }
    // The extension is wrapped in a string so that its text is compared, not its address. Anything
    // but .SQZ is taken as LZH.
    return MakeSelfExtractingArchive(
        world.fs, *archive, std::string(tool.ext) == ".SQZ" ? SfxFormat::kSqz : SfxFormat::kLzh);
}

}  // namespace standin
