// Choosing an external program: the packer and unpacker dialogs (WELCHER_*) and CRUSH's
// options with its companion archiver (CRUSH_PACKOPTIONEN). Every program the command
// knows is offered, but only those in the ProgramTable can be confirmed; label 120 shows
// the chosen program's full path or why it cannot be chosen.
#pragma once

#include <cstdint>
#include <string_view>

#include "settings/program_table.h"

namespace win {
class Window;
}

namespace kofra {

class Kofra;
struct PackOptionSet;

inline constexpr std::string_view kWelcherPackerFuerAndere = "WELCHER_PACKER_FUER_ANDERE";
inline constexpr std::string_view kWelcherPackerFuerKonvert = "WELCHER_PACKER_FUER_KONVERT";
inline constexpr std::string_view kWelcherEntpackerFuerAlle = "WELCHER_ENTPACKER_FUER_ALLE";
inline constexpr std::string_view kWelcherEntpackerFuerKonvert = "WELCHER_ENTPACKER_FUER_KONVERT";
inline constexpr std::string_view kWelcherEntpackerFuerCrush = "WELCHER_ENTPACKER_FUER_CRUSH";
inline constexpr std::string_view kCrushPackOptionen = "CRUSH_PACKOPTIONEN";

// The program behind choice 0, 1, ... of the packer dialogs (PKZIP, ARJ, LHARC, LHA, SQZ,
// CRUSH) and of the unpacker dialogs (PKUNZIP, ARJ, LHARC, LHA, SQZ, UNCRUSH, DIET,
// UNLZEXE); kNoProgram outside.
ProgramId PackerOfChoice(int choice);
ProgramId UnpackerOfChoice(int choice);

// WELCHER_PACKER_FUER_ANDERE. CRUSH can be chosen only when `crushAllowed`. On 1
// `packerChoice` receives the choice. Answers the end code.
int PackerChoiceDialog(Kofra& k, win::Window& owner, std::uint16_t& packerChoice, bool crushAllowed,
                       std::uint16_t helpContext);

// WELCHER_PACKER_FUER_KONVERT. `excludedProgram` (the packer of the format converted from;
// kNoProgram for none) is shown as not available, but OK still accepts it when it is in
// the ProgramTable. On 1 `convertTargetChoice` receives the choice.
int ConvertTargetChoiceDialog(Kofra& k, win::Window& owner, std::uint16_t& convertTargetChoice,
                              ProgramId excludedProgram, std::uint16_t helpContext);

// WELCHER_ENTPACKER_FUER_ALLE or WELCHER_ENTPACKER_FUER_KONVERT (`templateName`), on
// `UnpackerChoice` or `ConvertSourceChoice`. On 1 `choice` receives the choice.
int UnpackerChoiceDialog(Kofra& k, win::Window& owner, std::string_view templateName,
                         std::uint16_t& choice, std::uint16_t helpContext);

// WELCHER_ENTPACKER_FUER_CRUSH: which archiver UNCRUSH uses, on words 1 to 3 of CRUSH's
// pack options. Whatever the end code, words 1 to 3 are rewritten afterwards: 0, and 1 for
// the final choice (none: all 0). Word 0 is not touched. Answers the end code.
int CrushUnpackerDialog(Kofra& k, win::Window& owner, PackOptionSet& crushOptions,
                        std::uint16_t helpContext);

// CRUSH_PACKOPTIONEN: box 101 toggles DeleteSources; boxes 102 to 104 choose CRUSH's
// companion (PKZIP, ARJ, LHA) like radio buttons, and only an available one. On 1 the four
// words are written back. Answers the end code.
int CrushOptionsDialog(Kofra& k, win::Window& owner, PackOptionSet& crushOptions,
                       std::uint16_t helpContext);

}  // namespace kofra
