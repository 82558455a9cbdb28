#include "unpack/pick_from_archive.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_runner.h"
#include "batch/batch_script.h"
#include "batch/listing_wait.h"
#include "dialogs/archive_member_dialog.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/win/window.h"
#include "registry/archivers.h"
#include "settings/kofra.h"
#include "settings/program_table.h"
#include "unpack/listing_filters.h"

namespace kofra {

namespace {

ProgramId ProgramOf(ArchiveFormat format) {
    switch (format) {
        case ArchiveFormat::kZip:
            return kPkunzip;
        case ArchiveFormat::kArj:
            return kArj;
        case ArchiveFormat::kLharc:
            return kLharc;
        case ArchiveFormat::kLha:
            return kLha;
        case ArchiveFormat::kSqz:
            return kSqz;
    }
    return kNoProgram;
}

// Puts `names` into the data file as the name list: written to the scratch file, which
// then takes the data file's place in one step. A list that cannot be written whole is
// reported and leaves no data file, so that the archiver's own listing is never offered
// as names; false then.
bool WriteNameList(Kofra& k, const std::vector<std::string>& names) {
    const std::string dataPath = DataFilePath(k);
    const std::string tempPath = TempFilePath(k);
    bool ok = false;
    if (std::unique_ptr<dos::File> out = k.Fs.Open(tempPath, dos::OpenMode::kCreate)) {
        ok = true;
        for (std::size_t i = 0; i < names.size() && ok; ++i)
            ok = out->WriteLine(names[i]);
        ok = out->Close() && ok;
    }
    if (ok && k.Fs.Replace(tempPath, dataPath))
        return true;
    (void)k.Fs.Delete(tempPath);
    (void)k.Fs.Delete(dataPath);
    k.MessageWindow.WriteLine(
        CutLine("Die Namensliste \"" + dataPath + "\" läßt sich nicht schreiben."_ansi));
    return false;
}

// Turns the archiver's listing in the data file into the name list.
bool FilterListing(Kofra& k, ArchiveFormat format) {
    std::vector<std::string> lines;
    if (std::unique_ptr<dos::File> in = k.Fs.Open(DataFilePath(k), dos::OpenMode::kRead)) {
        lines = ReadListingLines(*in);
    }
    if (format == ArchiveFormat::kArj)
        return WriteNameList(k, ArjListingFilter(lines));
    if (format == ArchiveFormat::kSqz)
        return WriteNameList(k, SqzListingFilter(lines));
    return WriteNameList(k, LharcListingFilter(lines));
}

const std::string kUnlistedTail = "\" ließ sich nicht auflisten "_ansi;

void ReportUnlistedArchive(Kofra& k, std::string_view archive, const ListingEnd& end) {
    std::string line = "Das Archiv \"" + std::string(archive) + kUnlistedTail;
    if (end.What == ListingEnd::kFailed)
        line += "(Fehlercode " + std::to_string(end.ExitCode) + ").";
    else
        line += "(keine Datendatei).";
    k.MessageWindow.WriteLine(CutLine(line));
}

// Waits for the listing batch started as `instance` and readies the name list. A listing
// that failed is reported and offers no names, for what an archiver wrote before it gave
// up is no list of the archive's members. False when the user gave up waiting or the name
// list could not be written.
bool AwaitListing(Kofra& k, win::Window& owner, ArchiveFormat format, std::string_view archive,
                  unsigned instance) {
    const ListingEnd end = WaitForListing(k, owner, instance);
    switch (end.What) {
        case ListingEnd::kGivenUp:
            return false;
        case ListingEnd::kListed:
            // PKUNZIP writes the name list itself.
            return format == ArchiveFormat::kZip || FilterListing(k, format);
        case ListingEnd::kFailed:
        case ListingEnd::kNoDataFile:
            break;
    }
    ReportUnlistedArchive(k, archive, end);
    return WriteNameList(k, {});
}

}  // namespace

std::string ListingCommand(const Kofra& k, ArchiveFormat format, std::string_view programPath,
                           std::string_view archive) {
    std::string line(programPath);
    if (format == ArchiveFormat::kZip) {
        line += switches::kPkunzipList;
        line += DataFilePath(k);
        line += " ";
        line += EscapePercent(archive);
    } else {
        line += switches::kArjList;  // " v " for every one of them
        line += EscapePercent(archive);
        line += " >";
        line += DataFilePath(k);
    }
    return CutLine(line);
}

bool ListingStep(Kofra& k, win::Window& owner, ArchiveFormat format, std::string_view archive,
                 std::string_view programPath) {
    const std::string noted = k.Fs.GetDir();
    const std::string sourceDir = k.State.UnpackSourceDir.Str();
    // A data file left from before would pass for this archive's listing.
    if (!k.Fs.Delete(DataFilePath(k)) && k.Fs.Exists(DataFilePath(k))) {
        k.MessageWindow.WriteLine(
            CutLine("Die Datendatei \"" + DataFilePath(k) + "\" läßt sich nicht löschen."_ansi));
        return false;
    }

    BatchScript script(k);
    script.Open();
    if (format == ArchiveFormat::kZip)
        script.WriteLine(switches::kSetPktmp);
    script.WriteLine(EscapePercent(sourceDir.substr(0, 2)));
    script.WriteLine(EscapePercent(CutLine("CD " + sourceDir)));
    script.WriteLine(ListingCommand(k, format, programPath, archive));
    // A listing batch ends without PAUSE: its window may close once the listing is written.
    // One that could not be written gives no listing to wait for.
    const std::optional<unsigned> instance = StartWrittenBatch(k, owner.App(), script);
    if (!instance) {
        (void)k.Fs.ChDir(noted);  // current a moment ago
        return false;
    }

    if (format != ArchiveFormat::kZip && !AwaitListing(k, owner, format, archive, *instance)) {
        (void)k.Fs.ChDir(noted);
        return false;
    }
    (void)k.Fs.ChDir(noted);

    // PKUNZIP writes the name list itself; the dialog waits for it.
    DataFileWait wait;
    if (format == ArchiveFormat::kZip)
        wait = [&](win::Window& dialog) {
            return AwaitListing(k, dialog, format, archive, *instance);
        };
    else
        wait = [&k](win::Window& dialog) { return WaitForDataFile(k, dialog); };
    if (ArchiveMemberDialog(k, owner, kArchiveMembersHelp, wait) != 1)
        return false;
    return !k.SelectionList.IsEmpty(1);
}

void PickFromArchive(Kofra& k, win::Window& owner, ArchiveFormat format, std::string_view archive) {
    const std::string programPath = k.Programs.PathOf(ProgramOf(format));
    if (ListingStep(k, owner, format, archive, programPath))
        PickedExtraction(k, owner, format, archive, programPath);
}

}  // namespace kofra
