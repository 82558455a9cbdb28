#include "pack/exe_compression.h"

#include <memory>
#include <string>

#include "batch/batch_script.h"
#include "dialogs/choice_dialog.h"
#include "dialogs/file_list_dialog.h"
#include "pack/pack_texts.h"
#include "platform/dos/dos.h"
#include "platform/win/application.h"
#include "platform/win/window.h"
#include "registry/archivers.h"
#include "registry/program_table.h"
#include "settings/kofra.h"
#include "settings/protocol_log.h"

namespace kofra {

namespace {

// Opens the batch file for appending, creating it when it is missing.
std::unique_ptr<dos::File> OpenForAppend(Kofra& k) {
    const std::string path = BatchScriptPath(k);
    auto file = k.Fs.Open(path, dos::OpenMode::kAppend);
    if (!file)
        file = k.Fs.Open(path, dos::OpenMode::kCreate);
    return file;
}

}  // namespace

void ExeCompression(Kofra& k, win::Window& owner) {
    k.SelectionList.Clear();

    const bool diet = k.Programs.IsAvailable(kDiet);
    const bool lzexe = k.Programs.IsAvailable(kLzexe);
    if (!diet && !lzexe)
        return;
    if (diet && !lzexe) {
        k.State.ExePackerChoice = 0;
    } else if (lzexe && !diet) {
        k.State.ExePackerChoice = 1;
    } else if (ChoiceDialog(k, owner, "WELCHER_PACKER_FUER_EXE", k.State.ExePackerChoice,
                            kExePackerChoiceHelp) != 1) {
        return;
    }

    if (ExeFilesDialog(k, owner, kExeFilesHelp) != 1 || k.SelectionList.IsEmpty(1))
        return;

    // The batch is rebuilt by appending one line at a time.
    k.Fs.Delete(BatchScriptPath(k));

    for (std::size_t i = 1; !k.SelectionList.IsEmpty(i); ++i) {
        const std::string name = k.SelectionList.Get(i);
        const std::uint16_t choice = k.State.ExePackerChoice;
        if (choice == 0 || choice == 1) {
            const std::string p = choice == 0
                                      ? Concat(k.Programs.PathOf(kDiet), switches::kDietCompress)
                                      : k.Programs.PathOf(kLzexe);
            auto file = OpenForAppend(k);
            if (!file) {
                owner.App().MessageBox(&owner, kBatchFatal, kCaption, win::MB_OK);
                k.FatalExit();
            }
            LogLine(k, Concat(Concat(Concat("Datei \"", name), "\" mit "),
                              choice == 0 ? "DIET komprimiert" : "LZEXE komprimiert"));
            const std::string line = Concat(Concat(p, " "), name);
            CommandEcho(k, line);
            file->WriteLine(line);
            file->Close();
        }
        k.SelectionList.Empty(i);
    }

    // Every name skipped still leaves a batch (only "PAUSE" in it) to start.
    if (auto file = OpenForAppend(k)) {
        if (!k.State.MacroRecording)
            file->WriteLine("PAUSE");
        file->Close();
    }
    RunBatch(k);
}

}  // namespace kofra
