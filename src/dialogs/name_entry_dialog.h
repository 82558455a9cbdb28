// Name entry dialogs: a label and the edit field 100. DATEI_MASKE_LESEN, MAKRO_NAME_LESEN
// and ARCHIV_NAME_LESEN, each with its own initial text, limit, rule for an empty entry
// and place for the result.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace win {
class Window;
}

namespace kofra {

class Kofra;

// Opens the template with its initial text (`initialText` in place of the field the
// template shows, as the disk search does with its SearchName), cut to the limit. OK reads
// the first line of the field; an empty text keeps the dialog open unless the template
// accepts it; otherwise the text is stored:
//   DATEI_MASKE_LESEN  FileMask, 12, refused   -> slot 1 of the SelectionList
//   MAKRO_NAME_LESEN   MacroName, 55, refused  -> MacroName
//   ARCHIV_NAME_LESEN  ArchiveName, 8, accepted -> ArchiveName
// Answers the end code; -1 for a template that is none of these.
int NameEntryDialog(Kofra& k, win::Window& owner, std::string_view templateName,
                    std::uint16_t helpContext,
                    std::optional<std::string_view> initialText = std::nullopt);

}  // namespace kofra
