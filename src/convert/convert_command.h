// The convert command (menu command 112): archives of one format turned into archives of
// another format, or into self-extracting archives, one batch per chosen archive.
#pragma once

#include <cstdint>
#include <string>

namespace win {
class Window;
}

namespace kofra {

class Kofra;

inline constexpr std::uint16_t kConvertCommandId = 112;

// Help topics of the dialogs of the convert command.
inline constexpr std::uint16_t kConvertSourceHelp = 1030;    // WELCHER_ENTPACKER_FUER_KONVERT
inline constexpr std::uint16_t kConvertKindHelp = 1031;      // NACH_EXE_ODER_ANDERES
inline constexpr std::uint16_t kConvertTargetHelp = 1032;    // WELCHER_PACKER_FUER_KONVERT
inline constexpr std::uint16_t kConvertDirHelp = 1033;       // HOLEZUENTPACKPFAD
inline constexpr std::uint16_t kConvertArchivesHelp = 1034;  // ANDERE_ARCHIVE_WAEHLEN

// "Warte auf das Ende der Konvertierung von <archive> ...".
std::string WaitingText(const std::string& archiveName);

// True when at least two of PKZIP, ARJ, LHARC, LHA and SQZ are in the ProgramTable.
bool ConversionAvailable(const Kofra& k);

// `owner` is the main window.
void ConvertCommand(Kofra& k, win::Window& owner);

}  // namespace kofra
