// The short names of a directory against what DIR shows for it in DOSBox, which runs the real
// DOS programs over the same host directories. Skipped where DOSBox is not installed.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dos_world.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDosbox = "/usr/bin/dosbox";

// Runs DIR in DOSBox over `dir` mounted as E: and gives the files it lists as "NAME.EXT size".
std::vector<std::string> DosboxDir(const fs::path& dir, const fs::path& work) {
    const fs::path conf = work / "dosbox.conf";
    std::ofstream(conf) << "[sdl]\noutput=surface\n[mixer]\nnosound=true\n[autoexec]\nmount e \""
                        << dir.string() << "\"\nmount f \"" << work.string()
                        << "\"\ne:\ndir > F:\\OUT.TXT\nexit\n";
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 " +
                                std::string(kDosbox) + " -conf '" + conf.string() +
                                "' -noconsole -exit >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(work / "OUT.TXT");
    std::vector<std::string> names;
    std::string line;
    // "NAME     EXT          size date": the name in columns 1-8, the extension in 10-12.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() < 13 || line[0] == ' ' || line.starts_with("Directory of"))
            continue;
        auto trim = [](std::string s) {
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        std::string base = trim(line.substr(0, 8)), ext = trim(line.substr(9, 3));
        std::istringstream rest(line.substr(12));
        std::string size;
        rest >> size;
        size.erase(std::remove(size.begin(), size.end(), ','), size.end());  // "1,254"
        if (base == "." || base == "..")
            continue;
        names.push_back((ext.empty() ? base : base + "." + ext) + " " + size);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// ASCII names, where DOSBox and this world see the same bytes: long names, blanks, several
// dots, dot names, long extensions, collisions and their numbering in the directory's order.
TEST_F(DosWorld, ShortNamesAreThoseDosboxShows) {
    if (::access(kDosbox, X_OK) != 0)
        GTEST_SKIP() << "no DOSBox";
    const fs::path dir = c_ / "vergleich";
    std::vector<std::string> names = {"meine_daten_2024.zip",
                                      "MEINE_DATEN_2025.ZIP",
                                      "meine_datei.txt",
                                      "Langer Dateiname.txt",
                                      "a b.txt",
                                      "a b",
                                      "abc d",
                                      "  lead.txt",
                                      "archiv.tar.gz",
                                      "my.file.name.txt",
                                      "mybigfilename.txt",
                                      "myfile_long1.txt",
                                      ".bashrc",
                                      ".profile.old",
                                      "abc.",
                                      "kurz.text",
                                      "abcdefg.text",
                                      "ARJ.EXE.BAK",
                                      "PKZIP.EXE~",
                                      "x.txtlong",
                                      "readme.txt",
                                      "README.TXT",
                                      "ReadMe.Txt",
                                      "abcdefghi",
                                      "datei mit blank",
                                      "x+y.txt",
                                      "a[1].txt",
                                      "t~1",
                                      "klein.txt"};
    for (int i = 1; i <= 23; ++i)
        names.push_back("verylongname_" + std::to_string(i) + ".dat");
    for (int i = 1; i <= 12; ++i)
        names.push_back("Bericht " + std::to_string(2000 + i) + ".doc");
    for (int i = 1; i <= 1200; ++i)
        names.push_back("Datei mit langem Namen " + std::to_string(i) + ".txt");
    // Each file of its own size, so that the sizes tell which file got which name.
    for (std::size_t i = 0; i < names.size(); ++i)
        Put(dir / names[i], std::string(i + 1, 'x'));
    fs::create_directory(dir / "Unterordner mit langem Namen");

    std::vector<std::string> ours;
    for (const auto& e : Fs().Find("C:\\VERGLEICH\\*.*", dos::kAnyFile))
        if (e.name != "." && e.name != "..")
            ours.push_back(e.name + " " +
                           ((e.attr & dos::kDirectory) ? "<DIR>" : std::to_string(e.size)));
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, DosboxDir(dir, base_));
}

}  // namespace
