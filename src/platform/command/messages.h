// The interpreter's own texts, as the German DOS writes them (ANSI).
#pragma once

#include <string>

#include "platform/dos/codepage.h"

namespace command {

// Being inline, each text is one string object shared by every file that includes the header.
// Callers join texts and DOS paths with +, byte for byte, so both sides of such a join have to be
// in the same character set.
inline const std::string kBadCommand = "Befehl oder Dateiname nicht gefunden"_ansi;
inline const std::string kInvalidDirectory = "Ungültiges Verzeichnis"_ansi;
inline const std::string kFileNotFound = "Datei nicht gefunden"_ansi;
inline const std::string kCannotMakeDirectory = "Verzeichnis kann nicht erstellt werden"_ansi;
inline const std::string kCannotRemoveDirectory =
    "Ungültiger Pfad, kein Verzeichnis oder Verzeichnis nicht leer"_ansi;
inline const std::string kInvalidDrive = "Ungültige Laufwerksangabe"_ansi;
// main prints this when it gets no batch path, and then ends with exit code 1.
inline const std::string kParameterMissing = "Erforderlicher Parameter fehlt"_ansi;
inline const std::string kSyntaxError = "Syntaxfehler"_ansi;
// CallProgram prints this when a start fails with EACCES. ENOEXEC leads to CallDosProgram instead,
// and other start errors give kCannotStart.
inline const std::string kAccessDenied = "Zugriff verweigert"_ansi;
inline const std::string kCreateError = "Fehler beim Anlegen der Datei"_ansi;
inline const std::string kPause = "Drücken Sie eine beliebige Taste . . ."_ansi;
inline const std::string kEchoOn = "ECHO ist eingeschaltet"_ansi;
inline const std::string kEchoOff = "ECHO ist ausgeschaltet"_ansi;
inline const std::string kNoPath = "Kein Pfad"_ansi;
inline const std::string kLabelNotFound = "Marke nicht gefunden"_ansi;
inline const std::string kBatchMissing = "Batch-Datei fehlt"_ansi;
// Printed when FromEnvironment yields no file system; main then returns 1 before it reads the
// batch.
inline const std::string kNoDosWorld = "Keine Laufwerke zugeordnet"_ansi;
inline const std::string kDeleteAll = "Alle Dateien im Verzeichnis werden gelöscht!"_ansi;
inline const std::string kAreYouSure = "Sind Sie sicher (J/N)?"_ansi;
// The colon and the blank at the end belong to the text: the name concerned is appended directly.
inline const std::string kDosProgram =
    "Das Programm ist eine DOS-Anwendung und kann hier nicht ausgeführt werden: "_ansi;
// The compiler joins adjacent literals before it applies the suffix, so one _ansi covers both
// parts.
inline const std::string kDosBoxMissing =
    "DOS-Programme laufen hier unter DOSBox, das nicht installiert ist "
    "(installieren mit: sudo apt-get install dosbox)"_ansi;
inline const std::string kDosRunning = "Das DOS-Programm läuft unter DOSBox: "_ansi;
// The number of seconds goes between this text and kDosTimeoutAfter; the blanks around it are
// already in the two halves.
inline const std::string kDosTimeoutBefore = "Das DOS-Programm wurde nach "_ansi;
inline const std::string kDosTimeoutAfter = " Sekunden beendet (Zeitlimit): "_ansi;
inline const std::string kDosBoxFailed = "DOSBox endete ohne Ergebnis: "_ansi;
inline const std::string kDosNoDrive = "Für DOSBox ist kein Laufwerksbuchstabe frei: "_ansi;
inline const std::string kDosNoScratch = "DOSBox kann nicht vorbereitet werden: "_ansi;
// DOS keeps a command tail in 128 bytes: a length byte, up to 126 characters and a closing
// carriage return.
inline const std::string kDosTailTooLong =
    "Die Befehlszeile ist für ein DOS-Programm zu lang (mehr als 126 Zeichen): "_ansi;
inline const std::string kDosTailCharacter =
    "Die Befehlszeile enthält ein Zeichen, das einem DOS-Programm nicht übergeben werden kann: "_ansi;
inline const std::string kDosVariable =
    "Die DOS-Variable kann DOSBox nicht übergeben werden: "_ansi;
// The limit is spelled out in the text, so it has to change together with the check behind it.
inline const std::string kDosEnvironmentTooLarge =
    "Die DOS-Umgebung ist für DOSBox zu groß (höchstens 1083 Bytes): "_ansi;
inline const std::string kDosDriveUnfit = "Das Laufwerk kann DOSBox nicht übergeben werden: "_ansi;
inline const std::string kDosPathUnreachable = "Unter DOSBox nicht erreichbar: "_ansi;
inline const std::string kDosNameRefused =
    "DOSBox kann keinen Dateinamen mit Umlaut oder ß öffnen oder anlegen: "_ansi;
inline const std::string kDosNameSkipped =
    "DOSBox kann diese Datei nicht öffnen, sie wird übergangen: "_ansi;
// CallProgram uses this both before opening, for an entry not marked regular, and after a failed
// open that reports a directory or another non-file.
inline const std::string kNotAFile = "Keine Datei (Gerät, Pipe oder Socket): "_ansi;
inline const std::string kPipeError = "Fehler beim Anlegen der temporären Pipe-Datei"_ansi;
inline const std::string kCannotStart = "Das Programm kann nicht gestartet werden: "_ansi;

}  // namespace command
