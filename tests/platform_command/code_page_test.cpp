// The console's character set: the interpreter writes code page 850, as DOS does, whatever
// the batch (ANSI, as the program writes it) or a file holds.
#include <gtest/gtest.h>

#include <filesystem>

#include "batch_run.h"
#include "platform/dos/codepage.h"

namespace fs = std::filesystem;
using testing_command::DosWorld;

namespace {

TEST(CodePage, TextsReachTheConsoleInCodePage850) {
    struct Case {
        std::string line;  // ANSI, as the program writes batches
        std::string raw;   // what the console gets
    } cases[] = {
        {"ECHO Grüße aus Köln"_ansi,
         "Gr\x81\xE1"
         "e aus K\x94ln\r\n"},
        // TYPE writes a file's bytes as they are, as DOS does: the console shows them in 850.
        {"TYPE C:\\OEM850.TXT",
         "\x8E"
         "rger\r\n"},
        {"ECHO 5 € für Œuvre"_ansi, "5 ? f\x81r ?uvre\r\n"},  // no 850 form: '?'
        {"CD C:\\NIXDA", "Ung\x81ltiges Verzeichnis\r\n"},
        {"PAUSE",
         "Dr\x81"
         "cken Sie eine beliebige Taste . . .\r\n"},
        {"ECHO Maß>C:\\OEM.TXT"_ansi, ""},
    };
    for (const auto& c : cases) {
        DosWorld w;
        w.WriteFile(w.C() / "OEM850.TXT", "\x8Erger\r\n");
        w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", c.line});
        auto r = w.Run("C:\\KOFRA\\T.BAT");
        EXPECT_EQ(r.raw, c.raw) << c.line;
    }
    // ECHO into a file writes what a DOS console would get.
    DosWorld w;
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", "ECHO Maß>C:\\OEM.TXT"_ansi});
    w.Run("C:\\KOFRA\\T.BAT");
    EXPECT_EQ(testing_command::ReadHost(w.C() / "OEM.TXT"), "Ma\xE1\r\n");
}

TEST(CodePage, EchoedBatchLinesAndTheKeyTypedAtAQuestion) {
    DosWorld w;
    w.WriteFile(w.C() / "DATEN" / "A.TXT", "a");
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"REM Größe"_ansi, "DEL C:\\DATEN\\*.*"});
    // The task manager hands typed keys over in code page 850: ä is 0x84.
    auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, "\x84");
    EXPECT_EQ(r.raw,
              "\r\nC:\\KOFRA>REM Gr\x94\xE1"
              "e\r\n\r\nC:\\KOFRA>DEL C:\\DATEN\\*.*\r\n"
              "Alle Dateien im Verzeichnis werden gel\x94scht!\r\nSind Sie sicher (J/N)? "
              "\x84\r\n");
    EXPECT_EQ(r.output,
              "\nC:\\KOFRA>REM Größe\n\nC:\\KOFRA>DEL C:\\DATEN\\*.*\n"
              "Alle Dateien im Verzeichnis werden gelöscht!\nSind Sie sicher (J/N)? ä\n");
    EXPECT_TRUE(fs::exists(w.C() / "DATEN" / "A.TXT"));
}

}  // namespace
