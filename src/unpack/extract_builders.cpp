/*
 * Turns the names chosen from an archive, or a list of archives for kUnlzexe, into a batch script
 * and runs it. Each builder first makes sure that at least one name may reach the batch, then
 * writes the directory changes, the command lines and a pause. The two extraction builders pack
 * several names into a line up to a limit and go on with a new line for the rest. Lists are read
 * from slot 1 to the first empty slot. In those two, SkipUnsafeNames must have moved the slot past
 * refused names before the result of BatchName is dereferenced.
 */
#include "unpack/extract_builders.h"

#include <string>
#include <string_view>

#include "batch/batch_runner.h"
#include "batch/batch_script.h"
#include "batch/path_parts.h"
#include "dialogs/path_dialog.h"
#include "platform/dos/codepage.h"
#include "platform/win/window.h"
#include "registry/archivers.h"
#include "settings/kofra.h"
#include "settings/program_table.h"
#include "settings/protocol_log.h"

namespace kofra {

namespace {

const std::string kPickedHeaderTail = " entpackt. Gewählte Dateien/Maske:"_ansi;
constexpr std::string_view kUnlzexeLogTail = " mit LZUNEXE dekomprimiert.";

// The drive of a directory: its first two characters.
std::string DriveOf(std::string_view dir) {
    // "C:\TEXTE" gives "C:", which as a batch line changes the drive; CD alone would leave the
    // current drive as it was.
    return std::string(dir.substr(0, 2));
}

// "Archiv "<archive>" mit <program name> nach <target> entpackt. Gewählte Dateien/Maske:"
std::string Header(std::string_view archive, std::string_view program, std::string_view target) {
    std::string line = Concat("Archiv \"", archive);
    line = Concat(line, "\" mit ");
    line = Concat(line, NamePart(program));
    line = Concat(line, " nach ");
    line = Concat(line, target);
    return Concat(line, kPickedHeaderTail);
}

// What the picked extraction differs in per format.
struct PickedFormat {
    ProgramId Program;
    std::string_view Switch;
};

PickedFormat PickedFormatOf(ArchiveFormat format) {
    switch (format) {
        case ArchiveFormat::kZip:
            return {kPkunzip, switches::kPkunzipExtract};
        case ArchiveFormat::kArj:
            return {kArj, switches::kArjExtract};
        case ArchiveFormat::kLharc:
            return {kLharc, switches::kLharcExtract};
        case ArchiveFormat::kLha:
            return {kLha, switches::kLhaExtract};
        case ArchiveFormat::kSqz:
            return {kSqz, switches::kSqzExtract};
    }
    // A format without a case gets no program and an empty switch.
    return {kNoProgram, ""};
}

}  // namespace

// Each pass removes one blank and searches again from the front: three blanks become two, then
// one.
void CollapseSpaces(std::string& text) {
    std::size_t pos;
    while ((pos = text.find("  ")) != std::string::npos)
        text.erase(pos, 1);
}

std::string WithBackslash(std::string_view dir) {
    std::string out(dir);
    // An empty directory stays empty, since a lone backslash would mean the root directory.
    if (!out.empty() && out.back() != '\\')
        out = Concat(out, "\\");
    return out;
}

// For a zip archive the program runs in the source directory and gets the target after the names:
// program, switch, archive, names, target. For the other formats it runs in the target directory
// and gets the archive with its source path: program, switch, source and archive, names. This
// decides what `dir` and `head` hold below.
void PickedExtraction(Kofra& k, win::Window& owner, ArchiveFormat format, std::string_view archive,
                      std::string_view programPath) {
    // Names from the archive that may not reach the batch are only reported; when none is
    // left there is nothing to ask a target for.
    if (!HasBatchName(k.SelectionList, 1, NameUse::kMemberName)) {
        ReportNoBatchName(k, k.SelectionList, NameUse::kMemberName);
        return;
    }
    ChangeToStoredDir(k, k.State.UnpackTargetDir);
    if (!PathDialog(k, owner, kHoleNachEntpackPfad, "*.*", kUnpackTargetHelp))
        return;
    // The dialog leaves its choice as the current directory, which is read back here as the
    // target.
    k.State.UnpackTargetDir = k.Fs.GetDir();
    // Taken after the dialog, so the directory restored at the end is the chosen target, not the
    // one current at the call.
    const std::string noted = k.Fs.GetDir();
    const std::string sourceDir = k.State.UnpackSourceDir.Str();
    const std::string targetDir = k.State.UnpackTargetDir.Str();
    const bool zip = format == ArchiveFormat::kZip;
    const PickedFormat picked = PickedFormatOf(format);

    std::size_t slot = 1;
    SkipUnsafeNames(k, k.SelectionList, slot, NameUse::kMemberName);

    // The script is opened only after the dialog has been accepted, so a cancelled one leaves no
    // script behind.
    BatchScript script(k);
    script.Open();
    if (zip) {
        script.WriteLine(switches::kSetPktmp);
        script.WriteLine(EscapePercent(DriveOf(sourceDir)));
        script.WriteLine(EscapePercent(Concat("CD ", sourceDir)));
    } else {
        // No drive line is needed: the target was just read with GetDir, so its drive is the
        // current one.
        script.WriteLine(EscapePercent(Concat("CD ", targetDir)));
    }

    std::string dir;
    std::string head;
    if (zip) {
        dir = EscapePercent(WithBackslash(targetDir));
        head = Concat(Concat(Concat(Concat(programPath, " "), picked.Switch), " "),
                      EscapePercent(archive));
        head = Concat(head, " ");
    } else {
        dir = EscapePercent(WithBackslash(sourceDir));
        head = Concat(Concat(Concat(Concat(programPath, " "), picked.Switch), " "), dir);
        head = Concat(Concat(head, EscapePercent(archive)), " ");
    }

    LogLine(k, Header(archive, programPath, WithBackslash(targetDir)));

    // HasBatchName has found a usable name and SkipUnsafeNames has moved `slot` to it, so there is
    // a value to dereference.
    std::string next = *BatchName(k.SelectionList.Get(slot), NameUse::kMemberName);
    // One round per command line; the inner loop takes names until the line is full or the list
    // ends.
    while (!k.SelectionList.IsEmpty(slot)) {
        std::string names;
        while (!k.SelectionList.IsEmpty(slot)) {
            // The line is measured as it would be with `next` added, for zip with the target
            // directory too. A candidate of exactly kPickedLineLimit characters is already too
            // long, and its name opens the next line.
            std::string candidate = Concat(Concat(Concat(head, " "), names), " ");
            if (zip)
                candidate = Concat(candidate, dir);
            candidate = Concat(candidate, next);
            // A line always takes its first name, however long the head or the name.
            if (candidate.size() >= kPickedLineLimit && !names.empty())
                break;
            // The protocol gets the name as it stands in the list, the batch the form that
            // BatchName returns.
            LogLine(k, Concat(" ", k.SelectionList.Get(slot)));
            names = Concat(Concat(names, next), " ");
            ++slot;
            SkipUnsafeNames(k, k.SelectionList, slot, NameUse::kMemberName);
            // `next` is fetched one name ahead so that the size test can count it. At the end of
            // the list there is nothing to dereference, and both loops stop on the empty slot.
            next = k.SelectionList.IsEmpty(slot)
                       ? std::string()
                       : *BatchName(k.SelectionList.Get(slot), NameUse::kMemberName);
            if (!zip) {
                CollapseSpaces(names);
                CollapseSpaces(next);
            }
        }
        std::string line = Concat(Concat(head, " "), names);
        if (zip)
            line = Concat(Concat(line, " "), dir);
        script.WriteLine(line);
    }

    script.WritePause();
    RunWrittenBatch(k, owner.App(), script);
    (void)k.Fs.ChDir(noted);  // current a moment ago
}

// The program runs in the source directory and gets the target before the names. The two lines
// before and the two after are optional; an empty one is left out. They are written as given,
// while the directories pass through EscapePercent, so the caller must supply them ready for a
// batch.
void ExtractBatchBuilder(Kofra& k, win::Window& owner, std::string_view program,
                         std::string_view archive, std::string_view switches,
                         std::string_view target, std::string_view firstBefore,
                         std::string_view secondBefore, std::string_view firstAfter,
                         std::string_view secondAfter) {
    // When every name is one that may not reach the batch, there is nothing to run.
    if (!HasBatchName(k.SelectionList)) {
        ReportNoBatchName(k, k.SelectionList);
        return;
    }
    std::size_t slot = 1;
    SkipUnsafeNames(k, k.SelectionList, slot);

    // Noted before the run and restored after it, so the caller finds its current directory
    // unchanged.
    const std::string noted = k.Fs.GetDir();
    const std::string sourceDir = k.State.UnpackSourceDir.Str();
    BatchScript script(k);
    script.Open();
    for (std::string_view line : {firstBefore, secondBefore})
        if (!line.empty())
            script.WriteLine(line);
    script.WriteLine(EscapePercent(DriveOf(sourceDir)));
    script.WriteLine(EscapePercent(Concat("CD ", sourceDir)));

    std::string targetText(target);
    // The size test does not count the coming name, so a line can pass the limit by one name: 5
    // characters short of kExtractLineLimit, it still takes a 12-character name with its blank and
    // ends 8 beyond.
    while (!k.SelectionList.IsEmpty(slot)) {
        // Has an effect in the first round only; from then on the backslash is there.
        targetText = WithBackslash(targetText);
        std::string head = Concat(Concat(Concat(program, " "), switches), " ");
        head = Concat(Concat(head, EscapePercent(archive)), " ");
        head = Concat(Concat(head, EscapePercent(targetText)), " ");
        std::string names;
        // Each command line gets its own header in the protocol, followed by its names;
        // PickedExtraction writes one header for the whole run.
        LogLine(k, Header(archive, program, targetText));
        // The limit is tested before a name is added; a line always takes its first name.
        while (!k.SelectionList.IsEmpty(slot) &&
               (names.empty() || Concat(Concat(head, " "), names).size() < kExtractLineLimit)) {
            const std::string name = k.SelectionList.Get(slot);
            LogLine(k, Concat(" ", name));
            names = Concat(Concat(names, *BatchName(name)), " ");
            ++slot;
            SkipUnsafeNames(k, k.SelectionList, slot);
        }
        script.WriteLine(Concat(Concat(head, " "), names));
    }

    for (std::string_view line : {firstAfter, secondAfter})
        if (!line.empty())
            script.WriteLine(line);
    script.WritePause();
    RunWrittenBatch(k, owner.App(), script);
    (void)k.Fs.ChDir(noted);  // current a moment ago
}

// Writes one command line per archive, so no length limit is needed here. Refused names are
// reported within the loop, and the list is empty afterwards on either way out.
void UnlzexeBatch(Kofra& k, win::Window& owner) {
    if (!HasBatchName(k.ArchiveList)) {
        ReportNoBatchName(k, k.ArchiveList);
        k.ArchiveList.Clear();
        return;
    }
    const std::string noted = k.Fs.GetDir();
    const std::string sourceDir = k.State.UnpackSourceDir.Str();
    // kUnlzexe must be available: PathOf answers with an empty string otherwise, and each line
    // would hold just the archive name.
    const std::string program = k.Programs.PathOf(kUnlzexe);
    BatchScript script(k);
    script.Open();
    script.WriteLine(EscapePercent(DriveOf(sourceDir)));
    script.WriteLine(EscapePercent(Concat("CD ", sourceDir)));
    for (std::size_t slot = 1; !k.ArchiveList.IsEmpty(slot); ++slot) {
        const std::string name = k.ArchiveList.Get(slot);
        if (const auto safe = BatchName(name)) {
            LogLine(k, Concat(Concat(" ", name), kUnlzexeLogTail));
            script.WriteLine(Concat(Concat(program, " "), *safe));
        } else {
            ReportUnsafeName(k, name);
        }
        // Emptied only after its name has been used. The walk goes on to the next slot, which
        // relies on the later entries staying where they are.
        k.ArchiveList.Empty(slot);
    }
    script.WritePause();
    RunWrittenBatch(k, owner.App(), script);
    (void)k.Fs.ChDir(noted);  // current a moment ago
}

}  // namespace kofra
