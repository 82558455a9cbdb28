#include "unpack/unpack_command.h"

#include <array>
#include <string>
#include <string_view>

#include "batch/batch_name.h"
#include "batch/batch_script.h"
#include "batch/path_parts.h"
#include "dialogs/choice_dialog.h"
#include "dialogs/file_list_dialog.h"
#include "dialogs/name_entry_dialog.h"
#include "dialogs/path_dialog.h"
#include "dialogs/program_choice_dialog.h"
#include "platform/win/window.h"
#include "registry/archivers.h"
#include "settings/kofra.h"
#include "settings/program_table.h"
#include "unpack/extract_builders.h"
#include "unpack/pick_from_archive.h"

namespace kofra {

namespace {

// What a mask or a whole archive is extracted with, for UnpackerChoice 0 to 4.
struct ArchiveRoute {
    ArchiveFormat Format;
    ProgramId Program;
    std::string_view Mask;
    std::string_view Switch;
    std::string_view LineBefore;
};

constexpr std::array<ArchiveRoute, 5> kArchiveRoutes = {{
    {ArchiveFormat::kZip, kPkunzip, "*.ZIP", " -d ", "SET PKTMP=C:\\"},
    {ArchiveFormat::kArj, kArj, "*.ARJ", " x -v ", ""},
    {ArchiveFormat::kLharc, kLharc, "*.LZH", " e -x ", ""},
    {ArchiveFormat::kLha, kLha, "*.LZH", " e -x ", ""},
    {ArchiveFormat::kSqz, kSqz, "*.SQZ", " x ", ""},
}};

constexpr std::uint16_t kUncrushChoice = 5;
constexpr std::uint16_t kDietChoice = 6;
constexpr std::uint16_t kUnlzexeChoice = 7;

// A whole archive is extracted by this mask, with a blank on either side.
constexpr std::string_view kAllFiles = " *.* ";

// UNCRUSH's companions, in the order their batches are written.
struct CrushCompanion {
    std::size_t Word;  // of CRUSH's pack options
    ProgramId Program;
    std::string_view Mask;
};
constexpr std::array<CrushCompanion, 3> kCrushCompanions = {{
    {1, kPkunzip, "*.ZIP"},
    {2, kArj, "*.ARJ"},
    {3, kLha, "*.LZH"},
}};

constexpr std::string_view kFilesChoiceTemplate = "DATEIEN_MASKE_KOMPLETT";
constexpr std::string_view kMaskOrAllTemplate = "MASKE_KOMPLETT";
constexpr std::string_view kMaskTemplate = "DATEI_MASKE_LESEN";

// HOLENACHENTPACKPFAD from the stored target directory; on OK the choice is stored.
bool ChooseTargetDir(Kofra& k, win::Window& owner) {
    ChangeToStoredDir(k, k.State.UnpackTargetDir);
    if (!PathDialog(k, owner, kHoleNachEntpackPfad, "*.*", kUnpackTargetHelp))
        return false;
    k.State.UnpackTargetDir = k.Fs.GetDir();
    return true;
}

// DATEI_MASKE_LESEN; on OK with a mask it stands in slot 1 and in FileMask.
bool ReadMask(Kofra& k, win::Window& owner) {
    if (NameEntryDialog(k, owner, kMaskTemplate, kUnpackMaskHelp) != 1 ||
        k.SelectionList.Get(1).empty())
        return false;
    k.State.FileMask = k.SelectionList.Get(1);
    return true;
}

// One archive of PKUNZIP, ARJ, LHARC, LHA or SQZ.
void UnpackArchive(Kofra& k, win::Window& owner, const ArchiveRoute& route,
                   const std::string& archive) {
    if (!BatchName(archive)) {
        ReportUnsafeName(k, archive);
        return;
    }
    if (ChoiceDialog(k, owner, kFilesChoiceTemplate, k.State.UnpackFilesChoice, kUnpackFilesHelp) !=
        1)
        return;
    switch (k.State.UnpackFilesChoice) {
        case 0:
            PickFromArchive(k, owner, route.Format, archive);
            return;
        case 1:
            if (!ReadMask(k, owner))
                return;
            break;
        case 2:
            k.SelectionList.Set(1, kAllFiles);
            break;
        default:
            return;
    }
    if (!ChooseTargetDir(k, owner))
        return;
    ExtractBatchBuilder(k, owner, k.Programs.PathOf(route.Program), archive, route.Switch,
                        k.State.UnpackTargetDir.Str(), route.LineBefore, "", "", "");
}

// One archive through UNCRUSH, once for each companion that is set.
void UncrushArchive(Kofra& k, win::Window& owner, const std::string& archive) {
    if (!BatchName(archive)) {
        ReportUnsafeName(k, archive);
        return;
    }
    if (ChoiceDialog(k, owner, kMaskOrAllTemplate, k.State.UnpackMaskChoice, kMaskOrAllHelp) != 1)
        return;
    k.SelectionList.Set(1, kAllFiles);
    ChangeToStoredDir(k, k.State.UnpackTargetDir);
    if (k.State.UnpackMaskChoice == 0) {
        if (!ReadMask(k, owner))
            return;
        ChangeToStoredDir(k, k.State.UnpackTargetDir);
    }
    if (!PathDialog(k, owner, kHoleNachEntpackPfad, "*.*", kUnpackTargetHelp))
        return;
    k.State.UnpackTargetDir = k.Fs.GetDir();
    const PackOptionSet& crush = k.State.PackOptions[kCrushOptions];
    for (const CrushCompanion& companion : kCrushCompanions) {
        if (crush.Words[companion.Word] != 1)
            continue;
        const std::string setPath =
            CutLine("SET PATH=" + DirectoryPart(k.Programs.PathOf(companion.Program)));
        ExtractBatchBuilder(k, owner, k.Programs.PathOf(kUncrush), archive,
                            switches::kUncrushSwitch, k.State.UnpackTargetDir.Str(),
                            "SET OPATH=%PATH%", setPath, "SET PATH=%OPATH%", "SET OPATH=");
    }
}

// DIET over every chosen EXE file in one batch; the ArchiveList is emptied.
void DietAll(Kofra& k, win::Window& owner) {
    for (std::size_t slot = 1; !k.ArchiveList.IsEmpty(slot); ++slot) {
        k.SelectionList.Set(slot, k.ArchiveList.Get(slot));
        k.ArchiveList.Empty(slot);
    }
    ExtractBatchBuilder(k, owner, k.Programs.PathOf(kDiet), switches::kDietDecompress, "", "", "",
                        "", "", "");
}

// Steps 2 to 9: the dialogs up to the chosen archives, then the loop over them.
void RunUnpack(Kofra& k, win::Window& owner) {
    if (UnpackerChoiceDialog(k, owner, kWelcherEntpackerFuerAlle, k.State.UnpackerChoice,
                             kUnpackerHelp) != 1)
        return;
    const std::uint16_t choice = k.State.UnpackerChoice;
    std::string mask;
    if (choice < kArchiveRoutes.size()) {
        mask = kArchiveRoutes[choice].Mask;
    } else if (choice == kUncrushChoice) {
        PackOptionSet& crush = k.State.PackOptions[kCrushOptions];
        if (CrushUnpackerDialog(k, owner, crush, kCrushUnpackerHelp) == 0)
            return;
        for (const CrushCompanion& companion : kCrushCompanions)
            if (crush.Words[companion.Word] == 1)
                mask = companion.Mask;
        // OK with no companion chosen: nothing could be unpacked, so the command ends.
        if (mask.empty())
            return;
    } else if (choice == kDietChoice || choice == kUnlzexeChoice) {
        mask = "*.EXE";
    } else {
        return;
    }

    ChangeToStoredDir(k, k.State.UnpackSourceDir);
    if (!PathDialog(k, owner, kHoleZuEntpackPfad, mask, kUnpackSourceHelp))
        return;
    k.State.UnpackSourceDir = k.Fs.GetDir();
    if (OtherArchivesDialog(k, owner, mask, kUnpackArchivesHelp) != 1 || k.SelectionList.IsEmpty(1))
        return;

    // The SelectionList is needed for the names inside each archive.
    for (std::size_t slot = 1; !k.SelectionList.IsEmpty(slot); ++slot) {
        k.ArchiveList.Set(slot, k.SelectionList.Get(slot));
        k.SelectionList.Empty(slot);
    }

    for (std::size_t slot = 1; !k.ArchiveList.IsEmpty(slot); ++slot) {
        k.SelectionList.Clear();
        const std::string archive = k.ArchiveList.Get(slot);
        if (choice < kArchiveRoutes.size())
            UnpackArchive(k, owner, kArchiveRoutes[choice], archive);
        else if (choice == kUncrushChoice)
            UncrushArchive(k, owner, archive);
        else if (choice == kDietChoice)
            DietAll(k, owner);
        else
            UnlzexeBatch(k, owner);
    }
}

}  // namespace

void UnpackCommand(Kofra& k, win::Window& owner) {
    k.SelectionList.Clear();
    k.ArchiveList.Clear();
    RunUnpack(k, owner);
    k.SelectionList.Clear();
    k.ArchiveList.Clear();
}

}  // namespace kofra
