// The texts the pack command shows and writes (ANSI).
#pragma once

#include <string>

#include "platform/dos/codepage.h"
#include "settings/caption.h"

namespace kofra {

// Closes the protocol header of a new archive.
inline const std::string kHeaderTail = " angelegt. Gewählte Dateien/Maske:"_ansi;
inline const std::string kSfxErrorTitle = "** FEHLER **";
inline const std::string kZip2exeMissing =
    "Das Programm ZIP2EXE ist nicht verzeichnet. Bitte wählen Sie OPTIONEN/NEU INITIALISIEREN"_ansi;
inline const std::string kNoCrushCompanion = "Für CRUSH ist kein Packprogramm gewählt!"_ansi;
inline const std::string kNoArchiveName =
    "Ohne verwendbaren Archivnamen wird keine Batchdatei geschrieben.";
inline const std::string kBatchFatal =
    "Schwerer Fehler bei Zugriff auf Datei aufgetreten, Programm angehalten.";

}  // namespace kofra
