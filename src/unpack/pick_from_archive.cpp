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
#include "registry/program_table.h"
#include "settings/kofra.h"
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
// then takes the data file's name. Failures leave whatever is there.
void WriteNameList(Kofra& k, const std::vector<std::string>& names) {
    const std::string dataPath = DataFilePath(k);
    const std::string tempPath = TempFilePath(k);
    if (std::unique_ptr<dos::File> out = k.Fs.Open(tempPath, dos::OpenMode::kCreate)) {
        for (const std::string& name : names)
            out->WriteLine(name);
        out->Close();
    }
    k.Fs.Delete(dataPath);
    k.Fs.Rename(tempPath, dataPath);
}

// Turns the archiver's listing in the data file into the name list.
void FilterListing(Kofra& k, ArchiveFormat format) {
    std::vector<std::string> lines;
    if (std::unique_ptr<dos::File> in = k.Fs.Open(DataFilePath(k), dos::OpenMode::kRead)) {
        lines = ReadListingLines(*in);
        in->Close();
    }
    if (format == ArchiveFormat::kArj)
        WriteNameList(k, ArjListingFilter(lines));
    else if (format == ArchiveFormat::kSqz)
        WriteNameList(k, SqzListingFilter(lines));
    else
        WriteNameList(k, LharcListingFilter(lines));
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
// up is no list of the archive's members. False when the user gave up waiting.
bool AwaitListing(Kofra& k, win::Window& owner, ArchiveFormat format, std::string_view archive,
                  unsigned instance) {
    const ListingEnd end = WaitForListing(k, owner, instance);
    switch (end.What) {
        case ListingEnd::kGivenUp:
            return false;
        case ListingEnd::kListed:
            // PKUNZIP writes the name list itself.
            if (format != ArchiveFormat::kZip)
                FilterListing(k, format);
            return true;
        case ListingEnd::kFailed:
        case ListingEnd::kNoDataFile:
            break;
    }
    ReportUnlistedArchive(k, archive, end);
    WriteNameList(k, {});
    return true;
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
    k.Fs.Delete(DataFilePath(k));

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
        k.Fs.ChDir(noted);
        return false;
    }

    if (format != ArchiveFormat::kZip && !AwaitListing(k, owner, format, archive, *instance)) {
        k.Fs.ChDir(noted);
        return false;
    }
    k.Fs.ChDir(noted);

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
