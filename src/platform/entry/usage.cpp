/*
 * Builds the texts for --help and --version. UsageText sets one row for each entry of kOptionTable
 * between a fixed head and tail, so an option added to the table appears in the help without a
 * change here.
 */
#include "platform/entry/usage.h"

#include "platform/entry/option_table.h"

#ifndef KOFRA_VERSION
// Used only when the build defines no version. It has to be a string literal, since VersionText
// joins it to its neighbours at compile time.
#define KOFRA_VERSION "6.0"
#endif

namespace entry {

namespace {

constexpr const char* kHead =
    "Aufruf: kofragui [OPTION ...] [neu]\n"
    "\n"
    "Kofra für Windows, V6.0: Packen, Entpacken und Konvertieren mit den\n"
    "DOS-Packern, mit Makros, Protokoll und Suche auf der Platte. Die\n"
    "Stapeldateien laufen in einer DOS-Welt: Laufwerke auf Verzeichnissen des\n"
    "Rechners, ein DOS-Befehlsinterpreter und Stellvertreter der Packer, die\n"
    "echte Archive machen.\n"
    "\n"
    "  neu                     sucht die Kompressionsprogramme neu auf dem Laufwerk\n"
    "\n"
    "Optionen:\n";

constexpr const char* kTail =
    "\n"
    "Die Oberfläche: --ui auto (Vorgabe) öffnet Fenster auf dem Desktop, wenn\n"
    "WAYLAND_DISPLAY oder DISPLAY einen erreichbaren Bildschirm nennt, sonst\n"
    "zeichnet es im Terminal; --ui window, --ui tui und --ui script wählen fest.\n"
    "\n"
    "Ohne --drive ist C: das Standardlaufwerk $XDG_DATA_HOME/kofragui/C (sonst\n"
    "~/.local/share/kofragui/C); der erste Start legt es an.\n"
    "\n"
    "Rückgabewert: 0 normales Ende, 1 Abbruch des Programms, 2 Optionen abgelehnt,\n"
    "3 Fehler im Skript. Mehr in kofragui(1).\n";

// Options and their values take this many columns before the line's text.
constexpr std::size_t kColumn = 24;

}  // namespace

std::string UsageText() {
    std::string text = kHead;
    for (const OptionInfo& o : kOptionTable) {
        std::string left = std::string("  ") + o.name;
        if (o.value)
            left += std::string(" ") + o.value;
        // The width is counted in bytes, which equals columns as long as names and placeholders
        // are ASCII. "  --drive X=VERZ" has 16 and is filled up to 24; the --ui row has 29, stays
        // whole and pushes its help text to the right.
        if (left.size() < kColumn)
            left.resize(kColumn, ' ');
        text += left + "  " + o.help + "\n";
    }
    return text + kTail;
}

std::string VersionText() {
    return "kofragui (Kofra für Windows) " KOFRA_VERSION "\n";
}

}  // namespace entry
