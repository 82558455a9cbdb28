#include "pack/exe_compression.h"

#include <memory>
#include <optional>
#include <string>

#include "batch/batch_name.h"
#include "batch/batch_runner.h"
#include "batch/batch_script.h"
#include "dialogs/choice_dialog.h"
#include "dialogs/file_list_dialog.h"
#include "pack/pack_texts.h"
#include "platform/dos/dos.h"
#include "platform/win/application.h"
#include "platform/win/window.h"
#include "registry/archivers.h"
#include "settings/kofra.h"
#include "settings/program_table.h"
#include "settings/protocol_log.h"

namespace kofra {

namespace {

// Opens the batch file for appending, creating it when it is missing.
bool OpenForAppend(BatchScript& script) {
    if (script.OpenAppend())
        return true;
    script.Close();
    return script.Create();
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
    // Names that may not stand in a batch line are left out; with none left there is
    // nothing to compress and the batch is left alone.
    if (!HasBatchName(k.SelectionList)) {
        ReportNoBatchName(k, k.SelectionList);
        k.SelectionList.Clear();
        return;
    }

    // The batch is rebuilt by appending one line at a time. One that will not go is
    // read-only and refuses the appending too, which the steps below answer.
    (void)k.Fs.Delete(BatchScriptPath(k));

    bool written = true;
    for (std::size_t i = 1; !k.SelectionList.IsEmpty(i); ++i) {
        const std::string name = k.SelectionList.Get(i);
        const std::uint16_t choice = k.State.ExePackerChoice;
        const std::optional<std::string> nameInLine = BatchName(name);
        if (!nameInLine) {
            ReportUnsafeName(k, name);
        } else if (written && (choice == 0 || choice == 1)) {
            const std::string p = choice == 0
                                      ? Concat(k.Programs.PathOf(kDiet), switches::kDietCompress)
                                      : k.Programs.PathOf(kLzexe);
            BatchScript script(k);
            if (!OpenForAppend(script)) {
                owner.App().MessageBox(&owner, kBatchFatal, kCaption, win::MB_OK);
                k.FatalExit();
            }
            // WriteLine also puts the line's echo into the message window, once it is in;
            // the protocol names only what the batch holds.
            written = script.WriteLine(Concat(Concat(p, " "), *nameInLine)) && script.Close();
            if (written)
                LogLine(k, Concat(Concat(Concat("Datei \"", name), "\" mit "),
                                  choice == 0 ? "DIET komprimiert" : "LZEXE komprimiert"));
        }
        k.SelectionList.Empty(i);
    }

    // Every name skipped still leaves a batch (only "PAUSE" in it) to start; one that lost
    // a line is not started.
    BatchScript script(k);
    if (!written || !OpenForAppend(script)) {
        (void)k.Fs.Delete(BatchScriptPath(k));  // not started either way
        ReportUnwrittenBatch(k);
        return;
    }
    script.WritePause();
    RunWrittenBatch(k, owner.App(), script);
}

}  // namespace kofra
