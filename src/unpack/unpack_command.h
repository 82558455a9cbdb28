// The unpack command (menu command 111, "&Entpacken"): which program, where the archives
// lie, which archives, how the members are chosen and where they go; then one batch per
// archive (or one for all EXE files).
#pragma once

#include <cstdint>

namespace win {
class Window;
}

namespace kofra {

class Kofra;

inline constexpr int kUnpackCommandId = 111;

// Help topics of the command's dialogs.
inline constexpr std::uint16_t kUnpackerHelp = 1004;        // WELCHER_ENTPACKER_FUER_ALLE
inline constexpr std::uint16_t kCrushUnpackerHelp = 1005;   // WELCHER_ENTPACKER_FUER_CRUSH
inline constexpr std::uint16_t kUnpackMaskHelp = 1017;      // DATEI_MASKE_LESEN
inline constexpr std::uint16_t kUnpackSourceHelp = 1019;    // HOLEZUENTPACKPFAD
inline constexpr std::uint16_t kUnpackArchivesHelp = 1020;  // ANDERE_ARCHIVE_WAEHLEN
inline constexpr std::uint16_t kUnpackFilesHelp = 1021;     // DATEIEN_MASKE_KOMPLETT
inline constexpr std::uint16_t kMaskOrAllHelp = 1023;       // MASKE_KOMPLETT

// `owner` is the main window, the owner of every dialog the command shows.
void UnpackCommand(Kofra& k, win::Window& owner);

}  // namespace kofra
