// The names DOSBox gives host files, which the interpreter uses to name the current directory
// and the program to a DOS program there: byte for byte, short names counted in the host's
// listing order.
#include "platform/command/dosbox_name.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch_run.h"
#include "dos_programs.h"

namespace fs = std::filesystem;

namespace {

// The order of the table is part of the test, since a number depends on the names before it.
// Numbers are counted for the shortened stem without regard to the extension: "a b.c" takes
// AB~1.C, so "AB.CDE.F" later becomes AB~2.F. In the same way "abcdefgh.ijkl" and "abcdefghi"
// share the count of ABCDEF.
TEST(DosBoxNames, AsDosBoxShowsADirectory) {
    // A directory as the host listed it, and what DOSBox 0.74 showed for it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ab~1.txt", "AB~1.TXT"},
        {"Langer Dateiname 2.txt", "LANGER~1.TXT"},
        {"a b.c", "AB~1.C"},                // a blank: a short name, though 8.3 without it
        {"Ünterordner", "\xC3\x9CNTER~1"},  // UTF-8 bytes count as characters
        {"abcdefgh.ijkl", "ABCDEF~1.IJK"},
        {"x.tar.gz", "X~1.GZ"},
        {"ÄÖÜ", "\xC3\x84\xC3\x96\xC3\x9C"},
        {"Datei 😀.txt", "DATEI\xF0~1.TXT"},  // cut inside a character
        {"a,b;c=d.txt", "A,B;C=D.TXT"},
        {"Grüße aus Köln.txt", "GR\xC3\xBC\xC3\x9F~1.TXT"},
        {"LangerDatei.txt", "LANGER~2.TXT"},
        {"Lange.Datei.txt", "LANGE~1.TXT"},
        {"Grüße.txt",
         "GR\xC3\xBC\xC3\x9F"
         "E.TXT"},
        {"mixed.Case", "MIXED~1.CAS"},
        {"a[1].txt", "A[1].TXT"},
        {"abcdefghi", "ABCDEF~2"},
        {"AB.CDE.F", "AB~2.F"},
        {"a+b.txt", "A+B.TXT"},
        {"Langer Dateiname 1.txt", "LANGER~3.TXT"},
        {"zwei  leer.txt", "ZWEILE~1.TXT"},
        {".profile", "PROFIL~1"},
    };
    std::vector<std::string> host, expected;
    for (const auto& [h, e] : cases) {
        host.push_back(h);
        expected.push_back(e);
    }
    // The whole list goes through one call, because names passed singly would all be numbered from
    // 1.
    EXPECT_EQ(command::DosBoxNames(host), expected);
}

// DOSBox's own DIR of a directory, as "NAME.EXT" names.
std::vector<std::string> DirInDosBox(const fs::path& dir, const fs::path& work) {
    // DOSBox gets a home directory of its own, so the user's settings play no part. The output
    // directory is mounted as Y:, which keeps DIR.TXT out of the listing of C:.
    fs::create_directories(work / "out");
    fs::create_directories(work / "home");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before DOSBox reads it.
    std::ofstream(work / "dosbox.conf")
        << "[sdl]\nmapperfile=" << (work / "mapper.map").string() << "\n"
        << "[mixer]\nnosound=true\n[midi]\nmpu401=none\nmididevice=none\n"
        << "[autoexec]\n@ECHO OFF\nMOUNT C \"" << dir.string() << "\"\nMOUNT Y \""
        << (work / "out").string() << "\"\nDIR C:\\ > Y:\\DIR.TXT\nEXIT\n";
    // The dummy SDL drivers let DOSBox run without a display or sound device. The single quotes
    // keep paths with blanks in one piece for the shell.
    std::string command = "cd '" + work.string() + "' && HOME='" + (work / "home").string() +
                          "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox -conf '" +
                          (work / "dosbox.conf").string() + "' -exit >/dev/null 2>&1 </dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(work / "out" / "DIR.TXT", std::ios::binary);
    std::vector<std::string> names;
    std::string line;
    auto trim = [](std::string s) {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
            s.pop_back();
        return s;
    };
    while (std::getline(in, line)) {
        // This leaves out the header, the indented lines and the entries "." and "..". The minimum
        // length also guarantees that both columns cut out below exist.
        if (line.size() < 13 || line[0] == ' ' || line[0] == '.' ||
            line.rfind("Directory of", 0) == 0)
            continue;
        // DIR puts the name in columns 0 to 7 and the extension in 9 to 11, so "LANGER~1 TXT"
        // becomes LANGER~1.TXT.
        std::string name = trim(line.substr(0, 8)), ext = trim(line.substr(9, 3));
        names.push_back(ext.empty() ? name : name + "." + ext);
    }
    return names;
}

TEST(DosBoxNames, MatchWhatDosBoxShowsWithManyCollisions) {
    SKIP_WITHOUT_DOS_PROGRAMS();
    testing_command::DosWorld w;
    fs::path dir = w.D() / "NAMES";
    std::vector<std::string> made;
    // Twelve names share the stem LANGER, which takes the count past one digit. The list below
    // adds files whose real names look like generated ones, such as LANGER~1.TXT.
    for (int i = 1; i <= 12; ++i)
        made.push_back("Langer Dateiname " + std::to_string(i) + ".txt");
    for (const char* n : {"LANGER~1.TXT", "Lange Datei.txt", "Grüße aus Köln.txt", "x.tar.gz",
                          "X~1.GZ", "Meine Daten 2024", "meine_daten_2024.zip", "a b", "kurz.txt"})
        made.push_back(n);
    for (const auto& n : made)
        w.WriteFile(dir / n, "x");
    std::vector<std::string> listed;  // the host's order
    DIR* d = ::opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    // The names are taken as readdir returns them and must not be sorted yet, since DosBoxNames
    // numbers them in that order.
    while (dirent* e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            listed.push_back(e->d_name);
    ::closedir(d);
    std::vector<std::string> ours = command::DosBoxNames(listed);
    std::vector<std::string> theirs = DirInDosBox(dir, w.Temp());
    // By now the numbers are part of the names, so sorting both lists removes only differences in
    // the order of output.
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    EXPECT_EQ(ours, theirs);
}

}  // namespace
