// The pack command (menu command 110): the chain of dialogs that settles what is packed,
// with which archiver, where to and with which options, ending in a pack batch builder or
// in the EXE compression.
#pragma once

#include <cstdint>

namespace win {
class Window;
}

namespace kofra {

class Kofra;

inline constexpr std::uint16_t kPackCommandId = 110;

// Help topics of the dialogs of the pack command.
inline constexpr std::uint16_t kPackSourceHelp = 1006;    // HOLEZUPACKPFAD
inline constexpr std::uint16_t kPackKindHelp = 1007;      // WELCHEDATENPACKEN
inline constexpr std::uint16_t kPackSelectHelp = 1010;    // WAEHLEN_MASKE_VERZ
inline constexpr std::uint16_t kPackFilesHelp = 1011;     // ANDERE_DATEIEN_WAEHLEN
inline constexpr std::uint16_t kPackerHelp = 1012;        // WELCHER_PACKER_FUER_ANDERE
inline constexpr std::uint16_t kPackTargetHelp = 1013;    // HOLENACHPACKPFAD
inline constexpr std::uint16_t kArchiveNameHelp = 1014;   // ARCHIV_NAME_LESEN
inline constexpr std::uint16_t kPackOptionsHelp = 1015;   // the *_PACKOPTIONEN of the archivers
inline constexpr std::uint16_t kCrushOptionsHelp = 1016;  // CRUSH_PACKOPTIONEN
inline constexpr std::uint16_t kFileMaskHelp = 1017;      // DATEI_MASKE_LESEN
inline constexpr std::uint16_t kAllOrMaskHelp = 1018;     // ALLE_ODER_MASKE

// `owner` is the main window.
void PackCommand(Kofra& k, win::Window& owner);
// Packs mixed files into an archive: picked one by one, by mask, or a whole tree.
void MixedPackFlow(Kofra& k, win::Window& owner);

}  // namespace kofra
