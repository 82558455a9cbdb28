// The platform options: one row each, read by the parser and by --help, so that the help
// always lists what the parser takes.
#pragma once

namespace entry {

struct OptionInfo {
    const char* name;   // "--drive"
    const char* value;  // the value's placeholder in the help; nullptr: the option takes none
    const char* help;   // one line of the help, UTF-8
};

inline constexpr OptionInfo kOptionTable[] = {
    {"--drive", "X=VERZ", "Laufwerk X auf das Verzeichnis VERZ (wiederholbar)"},
    {"--exe", "PFAD", "DOS-Pfad des Programms (C:\\KOFRA\\KOFRAGUI.EXE)"},
    {"--cwd", "PFAD", "aktuelles DOS-Verzeichnis beim Start"},
    {"--ui", "auto|window|tui|script", "Oberfläche: Fenster, Terminal oder Skript"},
    {"--script", "DATEI", "die Aktionen für --ui script"},
    {"--transcript", "DATEI", "Mitschrift des Laufs (Skript: sonst Standardausgabe)"},
    {"--free-memory", "N", "freier DOS-Speicher in Bytes, den das Programm sieht"},
    {"--now", "ZEIT", "Uhrzeit beim Start, \"JJJJ-MM-TT HH:MM:SS\""},
    {"--seed", "N", "Startwert des Zufallsgenerators"},
    {"--winexec", "run|record|N", "Stapeldateien starten, nur mitschreiben, N antworten"},
    {"--dosbox", "PFAD|none", "DOSBox für echte DOS-Programme; none weist sie ab"},
    {"--dos-timeout", "SEKUNDEN", "Zeitgrenze eines DOS-Programms (Vorgabe 600)"},
    {"--help", nullptr, "zeigt diese Hilfe und endet"},
    {"--version", nullptr, "zeigt die Version und endet"},
};

}  // namespace entry
