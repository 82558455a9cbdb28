/*
 * Turns the selected names, the directories in the shared state and the pack options into a batch
 * file and starts it. PackBatchBuilder picks a builder by number; five of the six only pass a
 * table of switches to BuildArchive, while CRUSH has its own flow because it packs a single mask
 * and needs a companion archiver on the search path. Names are checked before the batch is opened,
 * so a refusal returns without starting anything. What goes into a command line passes through
 * BatchName or EscapePercent first, whereas the protocol and the file test get the plain text.
 */
#include "pack/pack_batch_builders.h"

#include <optional>
#include <string>
#include <string_view>

#include "batch/batch_name.h"
#include "batch/batch_runner.h"
#include "batch/batch_script.h"
#include "batch/path_parts.h"
#include "pack/pack_texts.h"
#include "platform/dos/codepage.h"
#include "platform/win/application.h"
#include "platform/win/window.h"
#include "registry/archivers.h"
#include "settings/kofra.h"
#include "settings/program_table.h"
#include "settings/protocol_log.h"

namespace kofra {

namespace {

// What one archiver's pack batch differs in.
struct ArchiverSwitches {
    // Finds the program's path and also marks PKZIP, whose self-extracting step runs another
    // program.
    ProgramId Id;
    bool SetPktmp;
    // Not part of the archive name given to the archiver; it is added only for the test whether
    // the archive exists and for the DEL after the SFX step.
    std::string_view Extension;
    // Of Move, Freshen and Add exactly one goes into each pack command.
    std::string_view Move;
    std::string_view Freshen;
    std::string_view Add;
    std::string_view MultiDisk;  // empty: the archiver has no such option
    std::string_view Recurse;
    std::string_view Sfx;  // switch before the archive name; empty for PKZIP (ZIP2EXE)
};

// The values are positional: a switch in the wrong place still compiles, since nearly all fields
// are string views, and would give the archiver the wrong command.
constexpr ArchiverSwitches kPkzipSet{kPkzip,
                                     true,
                                     ".ZIP",
                                     switches::kPkzipMove,
                                     switches::kPkzipFreshen,
                                     switches::kPkzipAdd,
                                     switches::kPkzipSpan,
                                     switches::kPkzipRecurse,
                                     ""};
constexpr ArchiverSwitches kArjSet{kArj,
                                   false,
                                   ".ARJ",
                                   switches::kArjMove,
                                   switches::kArjFreshen,
                                   switches::kArjAdd,
                                   switches::kArjVolumes,
                                   switches::kArjRecurse,
                                   switches::kArjSfx};
// With an empty MultiDisk text the user's multi-disk option is passed over without a message.
constexpr ArchiverSwitches kLharcSet{kLharc,
                                     false,
                                     ".LZH",
                                     switches::kLharcMove,
                                     switches::kLharcFreshen,
                                     switches::kLharcAdd,
                                     "",
                                     switches::kLharcRecurse,
                                     switches::kLharcSfx};
constexpr ArchiverSwitches kLhaSet{kLha,
                                   false,
                                   ".LZH",
                                   switches::kLhaMove,
                                   switches::kLhaFreshen,
                                   switches::kLhaAdd,
                                   "",
                                   switches::kLhaRecurse,
                                   switches::kLhaSfx};
constexpr ArchiverSwitches kSqzSet{kSqz,
                                   false,
                                   ".SQZ",
                                   switches::kSqzMove,
                                   switches::kSqzFreshen,
                                   switches::kSqzAdd,
                                   "",
                                   switches::kSqzRecurse,
                                   switches::kSqzSfx};

// Only 1 counts as set; 0 and any other value mean off.
bool IsSet(std::uint16_t word) {
    return word == 1;
}

// PackTargetDir ends with a backslash from here on.
void EnsureTargetBackslash(Kofra& k) {
    std::string t = k.State.PackTargetDir;
    // "D:\ARC" becomes "D:\ARC\", and an empty directory becomes "\". The archive name can then be
    // joined on directly.
    if (t.empty() || t.back() != '\\')
        k.State.PackTargetDir = t + "\\";
}

// The protocol line that opens a pack run. It shows the target directory as the state holds it, so
// the builders call EnsureTargetBackslash first.
std::string ArchiveHeader(Kofra& k, const std::string& archiverPath) {
    std::string line = Concat("Archiv \"", k.State.ArchiveName.Str());
    line = Concat(line, "\" mit ");
    line = Concat(line, NamePart(archiverPath));
    line = Concat(line, " auf ");
    line = Concat(line, k.State.PackTargetDir.Str());
    return Concat(line, kHeaderTail);
}

// The archive name as it stands behind the target directory in a command line: one word
// that names a file there. An empty name stays empty. nullopt, reported, when it is not
// such a word.
std::optional<std::string> ArchiveNameInLine(Kofra& k) {
    const std::string name = k.State.ArchiveName;
    // Answered before BatchName is asked, so an empty name is neither refused nor reported.
    if (name.empty())
        return name;
    if (auto safe = BatchName(name))
        return safe;
    ReportUnsafeName(k, name);
    k.MessageWindow.WriteLine(kNoArchiveName);
    return std::nullopt;
}

// The archive name for the command lines, when it and the names leave something to pack;
// nullopt, with what they lack reported, when not.
std::optional<std::string> CheckedArchiveName(Kofra& k) {
    // The archive name is checked first, so if it is refused, nothing is said about the selected
    // names.
    std::optional<std::string> name = ArchiveNameInLine(k);
    if (!name)
        return std::nullopt;
    if (!HasBatchName(k.SelectionList)) {
        ReportNoBatchName(k, k.SelectionList);
        return std::nullopt;
    }
    return name;
}

void BuildArchive(Kofra& k, win::Window& owner, const ArchiverSwitches& a,
                  const PackOptionSet& options, bool recurseSubdirs) {
    const std::optional<std::string> nameInLine = CheckedArchiveName(k);
    if (!nameInLine)
        return;
    // Has to come before the directory is copied into t, because t and the archive name are joined
    // without a separator.
    EnsureTargetBackslash(k);
    const std::string path = k.Programs.PathOf(a.Id);
    const std::string s = k.State.PackSourceDir;
    const std::string t = k.State.PackTargetDir;
    const std::string name = k.State.ArchiveName;
    // The form for the command line; the plain t and name are kept for FileExists, which needs the
    // name as it is on the disk.
    const std::string archive = Concat(EscapePercent(t), *nameInLine);

    BatchScript script(k);
    script.Open();
    if (a.SetPktmp)
        script.WriteLine(switches::kSetPktmp);
    // CD does not change the current drive in DOS, so the drive gets a line of its own: "C:\DATEN"
    // gives "C:" and then "CD C:\DATEN". The selected names can then stand without a path.
    script.WriteLine(EscapePercent(s.substr(0, 2)));
    script.WriteLine(EscapePercent(Concat("CD ", s)));
    LogLine(k, ArchiveHeader(k, path));

    std::size_t i = 1;
    // Slots count from 1. The loops rely on i standing either on a name BatchName accepts or on
    // the empty slot at the end; that is why the result of BatchName is dereferenced below without
    // a test.
    SkipUnsafeNames(k, k.SelectionList, i);
    while (!k.SelectionList.IsEmpty(i)) {
        std::string p = Concat(path, " ");
        // Deleting the sources wins over freshening, and freshening needs an archive that is
        // already there. The test runs while the batch is being built, so a new archive whose
        // names fill three lines gets Add in all three.
        if (IsSet(options.DeleteSources()))
            p = Concat(p, a.Move);
        else if (IsSet(options.Freshen()) && FileExists(k, Concat(Concat(t, name), a.Extension)))
            p = Concat(p, a.Freshen);
        else
            p = Concat(p, a.Add);
        if (IsSet(options.MultiDisk()) && !a.MultiDisk.empty())
            p = Concat(p, a.MultiDisk);
        if (recurseSubdirs)
            p = Concat(p, a.Recurse);

        // The length is tested before a name is added, so a line may pass kLineBudget by one name.
        // With a head of 40 characters and names taking 13 with their blank, five names make 105,
        // which is still below 106; the sixth is added and the line ends at 118.
        const std::string head = Concat(Concat(p, archive), " ");
        std::string names;
        // Every line takes at least one name, so a head beyond the budget still advances.
        while (!k.SelectionList.IsEmpty(i) &&
               (names.empty() || Concat(head, names).size() < kLineBudget)) {
            const std::string entry = k.SelectionList.Get(i);
            LogLine(k, Concat(" ", entry));
            names = Concat(Concat(names, *BatchName(entry)), " ");
            ++i;
            // Restores the condition on i before the loop tests it and reads the next name.
            SkipUnsafeNames(k, k.SelectionList, i);
        }
        // Each further line names the same archive, so a long selection ends up in one archive
        // through several calls.
        script.WriteLine(Concat(head, names));
    }

    if (IsSet(options.MakeSfx())) {
        const bool isPkzip = a.Id == kPkzip;
        const std::string zip2exe = k.Programs.PathOf(kZip2exe);
        // PKZIP needs the separate ZIP2EXE for this step; the others do it themselves with their
        // Sfx switch.
        if (!isPkzip || k.Programs.IsAvailable(kZip2exe)) {
            std::string target = k.State.PackTargetDir;
            // DOS refuses CD with a trailing backslash except for a root, so "D:\ARC\" is
            // shortened and "D:\", three characters long, stays. The state keeps the shortened
            // form until EnsureTargetBackslash runs again; archive was joined earlier and is not
            // affected.
            if (target.size() > 3 && target.back() == '\\') {
                target.pop_back();
                k.State.PackTargetDir = target;
            }
            // From here the batch works in the target directory, so the lines after it name the
            // archive without a path.
            script.WriteLine(EscapePercent(target.substr(0, 2)));
            script.WriteLine(EscapePercent(Concat("CD ", target)));
            // No blank is put around a.Sfx here, unlike after the path in the pack commands, so
            // the switch text has to bring its own.
            if (isPkzip)
                script.WriteLine(Concat(Concat(zip2exe, " "), *nameInLine));
            else
                script.WriteLine(Concat(Concat(path, a.Sfx), *nameInLine));
            script.WriteLine(Concat(Concat("DEL ", *nameInLine), a.Extension));
        } else {
            // Only the SFX step is dropped: the pack commands are already in the batch, and it
            // still runs.
            k.MessageWindow.WriteLine(kSfxErrorTitle);
            k.MessageWindow.WriteLine(kZip2exeMissing);
        }
    }

    script.WritePause();
    RunWrittenBatch(k, owner.App(), script);
}

}  // namespace

void PkzipPackBatchBuilder(Kofra& k, win::Window& owner, const PackOptionSet& options,
                           bool recurseSubdirs) {
    BuildArchive(k, owner, kPkzipSet, options, recurseSubdirs);
}

void ArjPackBatchBuilder(Kofra& k, win::Window& owner, const PackOptionSet& options,
                         bool recurseSubdirs) {
    BuildArchive(k, owner, kArjSet, options, recurseSubdirs);
}

void LharcPackBatchBuilder(Kofra& k, win::Window& owner, const PackOptionSet& options,
                           bool recurseSubdirs) {
    BuildArchive(k, owner, kLharcSet, options, recurseSubdirs);
}

void LhaPackBatchBuilder(Kofra& k, win::Window& owner, const PackOptionSet& options,
                         bool recurseSubdirs) {
    BuildArchive(k, owner, kLhaSet, options, recurseSubdirs);
}

void SqzPackBatchBuilder(Kofra& k, win::Window& owner, const PackOptionSet& options,
                         bool recurseSubdirs) {
    BuildArchive(k, owner, kSqzSet, options, recurseSubdirs);
}

void CrushPackBatchBuilder(Kofra& k, win::Window& owner, const PackOptionSet& options,
                           bool recurseSubdirs) {
    // Without a companion there is no directory for the search path: refuse.
    if (!IsSet(options.WithPkzip()) && !IsSet(options.WithArj()) && !IsSet(options.WithLha())) {
        owner.App().MessageBox(&owner, kNoCrushCompanion, kCaption, win::MB_OK | win::MB_ICONSTOP);
        return;
    }

    // The check of the whole list is not used here, because only slot 1 is packed and a usable
    // name in a later slot would not help.
    const std::optional<std::string> nameInLine = ArchiveNameInLine(k);
    if (!nameInLine)
        return;
    // CRUSH packs the one mask of slot 1.
    const std::string mask = k.SelectionList.Get(1);
    const std::optional<std::string> maskInLine = BatchName(mask);
    if (!maskInLine) {
        ReportUnsafeName(k, mask);
        ReportNoNameLeft(k);
        return;
    }

    EnsureTargetBackslash(k);
    const std::string path = k.Programs.PathOf(kCrush);
    const std::string s = k.State.PackSourceDir;
    const std::string t = k.State.PackTargetDir;

    BatchScript script(k);
    script.Open();
    script.WriteLine(EscapePercent(s.substr(0, 2)));
    script.WriteLine(EscapePercent(Concat("CD ", s)));
    LogLine(k, ArchiveHeader(k, path));
    LogLine(k, Concat(" ", mask));

    std::string p = Concat(path, " ");
    // Each option set adds its switch, but companion keeps the last path in the order PKZIP, ARJ,
    // LHA. With ARJ and LHA both set, the search path becomes LHA's directory.
    std::string companion;
    if (IsSet(options.DeleteSources()))
        p = Concat(p, switches::kCrushMove);
    if (IsSet(options.WithPkzip())) {
        p = Concat(p, switches::kCrushWithPkzip);
        companion = k.Programs.PathOf(kPkzip);
    }
    if (IsSet(options.WithArj())) {
        p = Concat(p, switches::kCrushWithArj);
        companion = k.Programs.PathOf(kArj);
    }
    if (IsSet(options.WithLha())) {
        p = Concat(p, switches::kCrushWithLha);
        companion = k.Programs.PathOf(kLha);
    }
    const std::string directory = DirectoryPart(companion);
    if (recurseSubdirs)
        p = Concat(p, switches::kCrushRecurse);

    // The percent signs stay single so that the old path is filled in when the batch runs. The
    // order matters: save PATH, narrow it to the companion's directory, run CRUSH by its own path,
    // then restore PATH. The final empty SET removes the helper variable from the environment.
    script.WriteLine("SET OPATH=%PATH%");
    script.WriteLine(Concat("SET PATH=", directory));
    script.WriteLine(
        Concat(Concat(Concat(Concat(p, EscapePercent(t)), *nameInLine), " "), *maskInLine));
    script.WriteLine("SET PATH=%OPATH%");
    script.WriteLine("SET OPATH=");
    script.WritePause();
    RunWrittenBatch(k, owner.App(), script);
}

void PackBatchBuilder(Kofra& k, win::Window& owner, std::uint16_t packerChoice,
                      const PackOptionSet& options, bool recurseSubdirs) {
    // A further archiver of the common kind needs a table, a builder and a case here.
    switch (packerChoice) {
        case 0:
            PkzipPackBatchBuilder(k, owner, options, recurseSubdirs);
            break;
        case 1:
            ArjPackBatchBuilder(k, owner, options, recurseSubdirs);
            break;
        case 2:
            LharcPackBatchBuilder(k, owner, options, recurseSubdirs);
            break;
        case 3:
            LhaPackBatchBuilder(k, owner, options, recurseSubdirs);
            break;
        case 4:
            SqzPackBatchBuilder(k, owner, options, recurseSubdirs);
            break;
        case 5:
            CrushPackBatchBuilder(k, owner, options, recurseSubdirs);
            break;
        default:
            break;
    }
}

}  // namespace kofra
