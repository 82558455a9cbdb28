#include "pack/pack_command.h"

#include <string>

#include "dialogs/choice_dialog.h"
#include "dialogs/file_list_dialog.h"
#include "dialogs/flags_dialog.h"
#include "dialogs/name_entry_dialog.h"
#include "dialogs/path_dialog.h"
#include "dialogs/program_choice_dialog.h"
#include "pack/exe_compression.h"
#include "pack/pack_batch_builders.h"
#include "platform/win/window.h"
#include "settings/kofra.h"
#include "settings/program_table.h"

namespace kofra {

namespace {

// The options dialog of each PackerChoice, 0 PKZIP to 5 CRUSH.
constexpr const char* kOptionsTemplates[] = {
    "PKZIP_PACKOPTIONEN", "ARJ_PACKOPTIONEN", "LHARC_PACKOPTIONEN",
    "LHA_PACKOPTIONEN",   "SQZ_PACKOPTIONEN", "CRUSH_PACKOPTIONEN",
};
constexpr std::uint16_t kCrushChoice = 5;

// HOLENACHPACKPFAD, then ARCHIV_NAME_LESEN; PackTargetDir is stored only when both end
// with OK. False when either is cancelled.
bool ChooseTarget(Kofra& k, win::Window& owner) {
    ChangeToStoredDir(k, k.State.PackTargetDir);
    if (!PathDialog(k, owner, "HOLENACHPACKPFAD", "*.*", kPackTargetHelp))
        return false;
    if (NameEntryDialog(k, owner, "ARCHIV_NAME_LESEN", kArchiveNameHelp) != 1)
        return false;
    k.State.PackTargetDir = k.Fs.GetDir();
    return true;
}

// The options dialog of the chosen archiver; on OK its builder. CRUSH only when allowed.
void ChooseOptionsAndBuild(Kofra& k, win::Window& owner, bool crushAllowed, bool recurseSubdirs) {
    const std::uint16_t packer = k.State.PackerChoice;
    if (packer > kCrushChoice || (packer == kCrushChoice && !crushAllowed))
        return;
    PackOptionSet& options = k.State.PackOptions[packer];
    int end;
    if (packer == kCrushChoice)
        end = CrushOptionsDialog(k, owner, options, kCrushOptionsHelp);
    else
        end = FlagsDialog(k, owner, kOptionsTemplates[packer], options.Words, kPackOptionsHelp);
    if (end == 1)
        PackBatchBuilder(k, owner, packer, options, recurseSubdirs);
}

// Branch "Dateien manuell auswählen".
void PackPickedFiles(Kofra& k, win::Window& owner) {
    if (OtherFilesDialog(k, owner, kPackFilesHelp) != 1 || k.SelectionList.IsEmpty(1))
        return;
    if (PackerChoiceDialog(k, owner, k.State.PackerChoice, false, kPackerHelp) != 1)
        return;
    if (!ChooseTarget(k, owner))
        return;
    ChooseOptionsAndBuild(k, owner, false, false);
}

// Branch "Dateimaske eingeben", and the mask of a whole tree.
void PackByMask(Kofra& k, win::Window& owner, bool recurseSubdirs) {
    if (NameEntryDialog(k, owner, "DATEI_MASKE_LESEN", kFileMaskHelp) != 1 ||
        k.SelectionList.Get(1).empty())
        return;
    k.State.FileMask = k.SelectionList.Get(1);
    if (PackerChoiceDialog(k, owner, k.State.PackerChoice, true, kPackerHelp) != 1)
        return;
    if (!ChooseTarget(k, owner))
        return;
    ChooseOptionsAndBuild(k, owner, true, recurseSubdirs);
}

// Branch "Verzeichnis mit Unterverzeichnissen".
void PackTree(Kofra& k, win::Window& owner) {
    if (ChoiceDialog(k, owner, "ALLE_ODER_MASKE", k.State.PackAllOrMaskChoice, kAllOrMaskHelp) != 1)
        return;
    if (k.State.PackAllOrMaskChoice == 0) {
        if (PackerChoiceDialog(k, owner, k.State.PackerChoice, true, kPackerHelp) != 1)
            return;
        if (!ChooseTarget(k, owner))
            return;
        k.SelectionList.Set(1, "*.*");
        ChooseOptionsAndBuild(k, owner, true, true);
    } else if (k.State.PackAllOrMaskChoice == 1) {
        PackByMask(k, owner, true);
    }
}

}  // namespace

void PackCommand(Kofra& k, win::Window& owner) {
    // A stored directory that is gone leaves the dialog in the current one.
    (void)k.Fs.ChDir(k.State.PackSourceDir.Str());
    if (!PathDialog(k, owner, "HOLEZUPACKPFAD", "*.*", kPackSourceHelp))
        return;
    k.State.PackSourceDir = k.Fs.GetDir();

    if (!k.Programs.IsAvailable(kLzexe) && !k.Programs.IsAvailable(kDiet))
        k.State.PackKindChoice = 0;
    else if (ChoiceDialog(k, owner, "WELCHEDATENPACKEN", k.State.PackKindChoice, kPackKindHelp) !=
             1)
        return;

    if (k.State.PackKindChoice == 0)
        MixedPackFlow(k, owner);
    else if (k.State.PackKindChoice == 1)
        ExeCompression(k, owner);
}

void MixedPackFlow(Kofra& k, win::Window& owner) {
    k.SelectionList.Clear();
    if (ChoiceDialog(k, owner, "WAEHLEN_MASKE_VERZ", k.State.PackSelectChoice, kPackSelectHelp) ==
        1) {
        switch (k.State.PackSelectChoice) {
            case 0:
                PackPickedFiles(k, owner);
                break;
            case 1:
                PackByMask(k, owner, false);
                break;
            case 2:
                PackTree(k, owner);
                break;
            default:
                break;
        }
    }
    // The names the dialogs created are released whichever way the branch ended.
    k.SelectionList.Clear();
}

}  // namespace kofra
