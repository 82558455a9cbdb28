/*
 * Carries out the option and protocol viewer commands by passing the shared Kofra to a dialog or
 * to the program search.
 */
#include "shell/option_commands.h"

#include "dialogs/flags_dialog.h"
#include "dialogs/protocol_viewer.h"
#include "registry/discovery.h"
#include "settings/kofra.h"
#include "settings/options_file.h"

namespace kofra {

void SaveChoiceCommand(Kofra& k, win::Window& owner) {
    FlagsDialog(k, owner, "Pfade_Optionen_Namen", k.State.SaveChoice.Words, kSaveChoiceHelp);
}

void ProtocolModeCommand(Kofra& k, win::Window& owner) {
    FlagsDialog(k, owner, "Protokoll_Optionen", k.State.ProtocolChoice.Words, kProtocolChoiceHelp);
    // The dialog is given ProtocolChoice, while LogLine goes by ProtocolMode; without this step a
    // new choice would not reach the protocol.
    DeriveProtocolMode(k.State);
}

void ProtocolViewCommand(Kofra& k, win::Window& owner) {
    ProtocolViewer(k, owner, kProtocolViewerHelp);
}

void ReinitializeCommand(Kofra& k, win::Window& owner) {
    (void)owner;
    ReinitializePrograms(k);
}

}  // namespace kofra
