// The conversion batch builders.
#include "convert/convert_builders.h"

#include <optional>

#include "batch/batch_name.h"
#include "batch/batch_runner.h"
#include "batch/batch_script.h"
#include "batch/path_parts.h"
#include "platform/dos/codepage.h"
#include "platform/win/window.h"
#include "settings/kofra.h"
#include "settings/protocol_log.h"

namespace kofra {

namespace {

const std::string kSfxErrorTitle = "** FEHLER **";
const std::string kZip2exeMissing =
    "Das Programm ZIP2EXE ist nicht verzeichnet. Bitte wählen Sie OPTIONEN/NEU INITIALISIEREN"_ansi;

// What the batch's last line calls, as the command interpreter looks for it.
std::vector<std::string> ZaptreeFiles(std::string_view programDir) {
    std::vector<std::string> files;
    for (const char* ext : {".COM", ".EXE", ".BAT"})
        files.push_back(Concat(Concat(programDir, "ZAPTREE"), ext));
    return files;
}

// A conversion packs everything in the scratch directory, and only ZAPTREE removes it:
// without ZAPTREE, or with the directory left from a run that was broken off, the new
// archive would receive files of another archive. Such a conversion is not started.
bool ScratchDirReady(Kofra& k, std::string_view archiveName) {
    if (!k.Fs.FirstFile(ZaptreeFiles(k.ProgramDir))) {
        k.MessageWindow.WriteLine(kSfxErrorTitle);
        k.MessageWindow.WriteLine(Concat(
            Concat("Das Programm ZAPTREE.EXE fehlt im Programmverzeichnis ", k.ProgramDir), "."));
        k.MessageWindow.WriteLine(
            Concat(Concat("Ohne ZAPTREE bliebe ", kScratchDir),
                   " nach der Konvertierung zurück. Es wird nicht konvertiert."_ansi));
        return false;
    }
    if (k.Fs.Exists(kScratchDir)) {
        k.MessageWindow.WriteLine(kSfxErrorTitle);
        k.MessageWindow.WriteLine(
            Concat(kScratchDir, " besteht bereits, wohl von einer abgebrochenen Konvertierung."));
        k.MessageWindow.WriteLine(
            Concat(Concat("Archiv \"", archiveName),
                   "\" wird nicht konvertiert, damit keine fremden Dateien hineingelangen."));
        k.MessageWindow.WriteLine(
            Concat(Concat("Bitte löschen Sie "_ansi, kScratchDir),
                   " (z.B. mit ZAPTREE) und konvertieren Sie dann erneut."_ansi));
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> ExtractLines(Kofra& k, std::string_view head) {
    std::vector<std::string> lines;
    // The space is part of the lead, so it counts toward the budget and the names can follow
    // directly. With no usable name from slot 1 on, the result stays empty.
    const std::string lead = Concat(head, " ");
    std::size_t i = 1;
    // BatchName is dereferenced below without a test, so i has to stand on a name it accepts or on
    // an empty slot. Hence the skipping here and again after each step of i.
    SkipUnsafeNames(k, k.SelectionList, i);
    while (!k.SelectionList.IsEmpty(i)) {
        // The length is tested before a name is added. With a lead of 40 characters and names of
        // 12 plus a space it grows over 53, 66, 79 and 92 to 105, so a sixth name is still taken
        // and ends the line at 118.
        std::string names;
        // A head that fills the budget alone still takes one name, so every line
        // carries a name and the loop moves on.
        while (!k.SelectionList.IsEmpty(i) &&
               (names.empty() || Concat(lead, names).size() < kExtractLineBudget)) {
            names = Concat(Concat(names, *BatchName(k.SelectionList.Get(i))), " ");
            ++i;
            SkipUnsafeNames(k, k.SelectionList, i);
        }
        lines.push_back(Concat(lead, names));
    }
    return lines;
}

std::string PackLine(std::string_view packerPath, std::string_view packSwitch,
                     std::string_view archiveDir, std::string_view archiveName) {
    std::string line = Concat(Concat(Concat(Concat(packerPath, " "), packSwitch), " "), archiveDir);
    // The test for an empty directory must come first, as back() needs a character. "D:\DATEN"
    // gains a backslash and the root "D:\" keeps its own; with "TEST.ZIP" the line ends in
    // "D:\DATEN\TEST *.* ".
    if (archiveDir.empty() || archiveDir.back() != '\\')
        line = Concat(line, "\\");
    const std::size_t dot = archiveName.find('.');
    const std::string_view base =
        dot == std::string_view::npos ? std::string_view() : archiveName.substr(0, dot);
    return Concat(Concat(line, base), " *.* ");
}

bool ConvertToFormat(Kofra& k, win::Window& owner, std::string_view unpackerPath,
                     std::string_view archiveName, std::string_view extractSwitch,
                     std::string_view firstLine, std::string_view packerPath,
                     std::string_view packSwitch) {
    const std::optional<std::string> nameInLine = BatchName(archiveName);
    if (!nameInLine) {
        ReportUnsafeName(k, archiveName);
        return true;  // the next archive may do
    }
    if (!HasBatchName(k.SelectionList)) {
        ReportNoBatchName(k, k.SelectionList);
        return true;
    }
    if (!ScratchDirReady(k, archiveName))
        return false;
    const std::string sourceDir = k.State.ConvertSourceDir.Str();
    LogLine(k, Concat(Concat(Concat(Concat("Archiv \"", archiveName), "\" in das Format "),
                             NamePart(packerPath)),
                      " überführt."_ansi));

    BatchScript script(k);
    script.Open();
    if (!firstLine.empty())
        script.WriteLine(firstLine);
    script.WriteLine(Concat("MD ", kScratchDir));
    script.WriteLine(EscapePercent(sourceDir.substr(0, 2)));
    script.WriteLine(EscapePercent(Concat("CD ", sourceDir)));

    const std::string head = Concat(
        Concat(Concat(Concat(Concat(Concat(unpackerPath, " "), extractSwitch), " "), *nameInLine),
               " "),
        std::string(kScratchDir) + "\\");
    for (const std::string& line : ExtractLines(k, head))
        script.WriteLine(line);

    script.WriteLine("C:");
    script.WriteLine(Concat("CD ", kScratchDir));
    script.WriteLine(PackLine(packerPath, packSwitch, EscapePercent(sourceDir), *nameInLine));
    script.WriteLine(Concat(k.ProgramDir, "ZAPTREE NO_REQUEST_Q"));
    RunWrittenBatch(k, owner.App(), script);
    return true;
}

// False makes ConvertArchives stop; true lets it go on to the next archive, even when this one was
// refused for its name.
bool ConvertToSfx(Kofra& k, win::Window& owner, std::string_view programPath,
                  std::string_view sfxSwitch, std::string_view archiveName) {
    if (programPath.empty()) {
        // Nothing is converted, so nothing is written to the protocol either.
        k.MessageWindow.WriteLine(kSfxErrorTitle);
        k.MessageWindow.WriteLine(kZip2exeMissing);
        return false;
    }
    const std::optional<std::string> nameInLine = BatchName(archiveName);
    if (!nameInLine) {
        ReportUnsafeName(k, archiveName);
        return true;  // the next archive may do
    }
    LogLine(k, Concat(Concat("Archiv \"", archiveName),
                      "\" in Selbstentpackendes Archiv (SFX) überführt."_ansi));

    BatchScript script(k);
    script.Open();
    script.WriteLine(Concat(Concat(Concat(Concat(programPath, " "), sfxSwitch), " "), *nameInLine));
    RunWrittenBatch(k, owner.App(), script);
    return true;
}

}  // namespace kofra
