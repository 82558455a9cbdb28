#include "convert/convert_command.h"

#include <array>
#include <string_view>

#include "convert/convert_builders.h"
#include "dialogs/choice_dialog.h"
#include "dialogs/file_list_dialog.h"
#include "dialogs/path_dialog.h"
#include "dialogs/program_choice_dialog.h"
#include "platform/dos/codepage.h"
#include "platform/win/application.h"
#include "platform/win/window.h"
#include "registry/archivers.h"
#include "settings/caption.h"
#include "settings/kofra.h"
#include "settings/program_table.h"

namespace kofra {

namespace {

const std::string kNotPossible =
    "Das Konvertieren von Archiven ist im Augenblick nicht möglich.\r"
    "\r"
    "Sie benötigen mindestens zwei Kompressionsprogramme um Archive\r"
    "konvertieren zu können. Wählen Sie ggf. OPTIONEN/NEU INITIALISIEREN."_ansi;

constexpr std::string_view kAllFiles = " *.* ";
// How long one look at a running conversion task waits before it looks again.
constexpr std::uint32_t kWaitSliceMs = 250;

// What a source format (ConvertSourceChoice) implies.
struct SourceFormat {
    std::string_view Mask;
    ProgramId Packer;  // excluded from the target choice
    ProgramId Unpacker;
    std::string_view ExtractSwitch;
    ProgramId SfxProgram;
    std::string_view SfxSwitch;
};

constexpr std::array<SourceFormat, 5> kSources = {{
    {"*.ZIP", kPkzip, kPkunzip, switches::kPkunzipExtractPaths, kZip2exe, " "},
    {"*.ARJ", kArj, kArj, switches::kArjExtractPaths, kArj, switches::kArjSfx},
    {"*.LZH", kLharc, kLharc, switches::kLharcExtractPaths, kLharc, switches::kLharcSfx},
    {"*.LZH", kLha, kLha, switches::kLhaExtractPaths, kLha, switches::kLhaConvertSfx},
    {"*.SQZ", kSqz, kSqz, switches::kSqzExtractPaths, kSqz, switches::kSqzSfx},
}};

// What a target format (ConvertTargetChoice) packs with.
struct TargetFormat {
    ProgramId Packer;
    std::string_view PackSwitch;
};

constexpr std::array<TargetFormat, 5> kTargets = {{
    {kPkzip, switches::kPkzipConvertAdd},
    {kArj, switches::kArjConvertAdd},
    {kLharc, switches::kLharcConvertAdd},
    {kLha, switches::kLhaConvertAdd},
    {kSqz, switches::kSqzConvertAdd},
}};

constexpr std::uint16_t kZipChoice = 0;
constexpr std::uint16_t kIntoFormat = 0;
constexpr std::uint16_t kIntoSfx = 1;

// The archive path dialog and the archive list. True when archives were chosen: they are
// then in the ArchiveList and the SelectionList holds " *.* " alone.
bool ChooseArchives(Kofra& k, win::Window& owner, std::string_view mask) {
    ChangeToStoredDir(k, k.State.ConvertSourceDir);
    if (!PathDialog(k, owner, kHoleZuEntpackPfad, mask, kConvertDirHelp))
        return false;
    k.State.ConvertSourceDir = k.Fs.GetDir();
    if (OtherArchivesDialog(k, owner, mask, kConvertArchivesHelp) != 1 ||
        k.SelectionList.IsEmpty(1))
        return false;
    // The SelectionList carries the extraction mask from here on.
    for (std::size_t i = 1; !k.SelectionList.IsEmpty(i); ++i) {
        k.ArchiveList.Set(i, k.SelectionList.Get(i));
        k.SelectionList.Empty(i);
    }
    k.SelectionList.Set(1, kAllFiles);
    return true;
}

// Every conversion batch uses the same batch file and scratch directory, so the next one
// is written only once the task started last has ended. Messages keep flowing meanwhile;
// the owner stays disabled so that no command starts in between. False when the program
// is being closed.
bool WaitForConversion(Kofra& k, win::Window& owner, std::size_t tasksBefore,
                       const std::string& archiveName) {
    win::Application& app = owner.App();
    const auto& tasks = app.StartedTasks();
    if (tasks.size() <= tasksBefore)
        return !app.QuitPosted();  // nothing was started
    const int task = tasks.back();
    if (!app.TaskRunning(task))
        return !app.QuitPosted();
    k.MessageWindow.WriteLine(WaitingText(archiveName));
    const bool wasEnabled = owner.IsEnabled();
    if (wasEnabled)
        owner.EnableWindow(false);
    while (!app.WaitForTask(task, kWaitSliceMs))
        if (app.QuitPosted() || !app.IsWindow(&owner))
            break;
    if (wasEnabled && app.IsWindow(&owner))
        owner.EnableWindow(true);
    return !app.QuitPosted() && app.IsWindow(&owner);
}

void ConvertArchives(Kofra& k, win::Window& owner, const SourceFormat& source) {
    win::Application& app = owner.App();
    const std::uint16_t kind = k.State.ConvertKindChoice;
    const std::uint16_t target = k.State.ConvertTargetChoice;
    if (kind == kIntoFormat && target == k.State.ConvertSourceChoice)
        return;  // the same format: nothing to convert
    const bool zipInvolved = k.State.ConvertSourceChoice == kZipChoice || target == kZipChoice;
    const std::string firstLine = zipInvolved ? switches::kSetPktmp : "";

    std::size_t tasksBefore = 0;
    for (std::size_t i = 1; !k.ArchiveList.IsEmpty(i); ++i) {
        if (i > 1 && !WaitForConversion(k, owner, tasksBefore, k.ArchiveList.Get(i - 1)))
            return;
        const std::string archive = k.ArchiveList.Get(i);
        tasksBefore = app.StartedTasks().size();
        if (kind == kIntoFormat) {
            const TargetFormat& t = kTargets[target];
            if (!ConvertToFormat(k, owner, k.Programs.PathOf(source.Unpacker), archive,
                                 source.ExtractSwitch, firstLine, k.Programs.PathOf(t.Packer),
                                 t.PackSwitch))
                return;  // ZAPTREE or the scratch directory stands in the way of every one
        } else if (!ConvertToSfx(k, owner, k.Programs.PathOf(source.SfxProgram), source.SfxSwitch,
                                 archive)) {
            return;  // the program is missing for every archive alike
        }
    }
}

}  // namespace

std::string WaitingText(const std::string& archiveName) {
    return "Warte auf das Ende der Konvertierung von " + archiveName + " ...";
}

bool ConversionAvailable(const Kofra& k) {
    int found = 0;
    for (ProgramId id : {kPkzip, kArj, kLharc, kLha, kSqz})
        if (k.Programs.IsAvailable(id))
            ++found;
    return found >= 2;
}

void ConvertCommand(Kofra& k, win::Window& owner) {
    win::Application& app = owner.App();
    if (!ConversionAvailable(k)) {
        app.MessageBeep(win::MB_ICONEXCLAMATION);
        app.MessageBox(&owner, kNotPossible, kCaption, win::MB_ICONEXCLAMATION | win::MB_OK);
        return;
    }
    k.SelectionList.Clear();
    k.ArchiveList.Clear();

    [&] {
        if (UnpackerChoiceDialog(k, owner, kWelcherEntpackerFuerKonvert,
                                 k.State.ConvertSourceChoice, kConvertSourceHelp) != 1 ||
            k.State.ConvertSourceChoice >= kSources.size())
            return;
        const SourceFormat& source = kSources[k.State.ConvertSourceChoice];
        if (ChoiceDialog(k, owner, "NACH_EXE_ODER_ANDERES", k.State.ConvertKindChoice,
                         kConvertKindHelp) != 1)
            return;
        if (k.State.ConvertKindChoice == kIntoFormat) {
            if (ConvertTargetChoiceDialog(k, owner, k.State.ConvertTargetChoice, source.Packer,
                                          kConvertTargetHelp) != 1 ||
                k.State.ConvertTargetChoice >= kTargets.size())
                return;
        } else if (k.State.ConvertKindChoice != kIntoSfx) {
            return;  // a choice from saved options that names no kind
        }
        if (!ChooseArchives(k, owner, source.Mask))
            return;
        ConvertArchives(k, owner, source);
    }();

    // The names the dialogs and the move created are released however the command ended.
    k.SelectionList.Clear();
    k.ArchiveList.Clear();
}

}  // namespace kofra
