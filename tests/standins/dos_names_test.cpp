// The stand-ins as DOS archivers: members stored under their DOS names in code page 850,
// listings in ANSI for the program, the console in code page 850, names coming back as UTF-8
// host names, new archives with the user's umask, damaged archives said so with a non-zero
// exit code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "host_tool.h"
#include "hostile_archives.h"
#include "platform/dos/codepage.h"
#include "standin_world.h"

namespace standin_test {
namespace {

namespace fs = std::filesystem;

class Umask {
  public:
    explicit Umask(mode_t mask) : old_(umask(mask)) {}
    ~Umask() { umask(old_); }

  private:
    mode_t old_;
};

void WriteHost(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadHost(const fs::path& path) {
    auto bytes = standin::ReadHostFile(path);
    return bytes ? *bytes : "<missing>";
}

// Every file below `dir`, as relative UTF-8 paths with '/'.
std::set<std::string> Below(const fs::path& dir) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec))
            out.insert(it->path().lexically_relative(dir).generic_string());
    return out;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

bool Contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

struct Format {
    const char* name;
    const char* program;  // the packer; PKZIP's archives are read by PKUNZIP
    const char* ext;
    const char* pack;     // recursive, with stored paths: T + A, " ", names
    const char* list;     // the program's listing command, after the archive
    const char* extract;  // whole archive with paths, target after the archive
    const char* pick;     // picked names, without paths
    std::vector<std::string> (*filter)(const std::string&);
    std::string prefix;  // what the listing filter leaves before a name
    const char* check;   // the real tool's test command, or nullptr
};

const Format kFormats[] = {
    {"ZIP", "PKZIP", ".ZIP", " -A -rp ", nullptr, " -d ", " -e ", nullptr, "", "unzip -tq"},
    {"ARJ", "ARJ", ".ARJ", " A -r ", " v ", " x -v ", " e -v ", ArjFilter, " ", "arj t"},
    {"LZH", "LHA", ".LZH", " A -r -x ", " v ", " e -x ", " e ", LhaFilter, "", "lhasa t"},
    {"SQZ", "SQZ", ".SQZ", " A -S ", " v ", " x ", " e ", SqzFilter, "", nullptr},
};

class DosNames : public ::testing::TestWithParam<Format> {
  protected:
    std::string Exe(const char* program) const { return std::string("C:\\P\\") + program + ".EXE"; }
    std::string Unpacker() const {
        return Exe(std::string(GetParam().name) == "ZIP" ? "PKUNZIP" : GetParam().program);
    }
    std::string Archive() const { return std::string("D:\\A\\T") + GetParam().ext; }
    // The names the program's picker gets from the archive's listing.
    std::vector<std::string> Listed(StandinWorld& w, const std::string& archive) {
        if (!GetParam().list) {
            w.Run({"D:", "CD D:\\A", Unpacker() + " -@C:\\PROG\\{TEMP}TP.DAT " + archive});
            return ReadListingLines(w.Read("C:\\PROG\\{TEMP}TP.DAT"));
        }
        w.Run({"D:", "CD D:\\A",
               Unpacker() + GetParam().list + archive + " >C:\\PROG\\{TEMP}TP.DAT"});
        return GetParam().filter(w.Read("C:\\PROG\\{TEMP}TP.DAT"));
    }
};

// Grüße.txt goes in as the DOS name GRÜßE.TXT in code page 850, is listed to the program in
// ANSI, comes back as the host file GRÜßE.TXT, and is found again by its listed name; a long
// host name goes in under its short name, as DOS showed it.
TEST_P(DosNames, UmlautsGoInAsDosNamesAndComeBackAsHostNames) {
    Umask mask(022);
    StandinWorld w;
    w.Install("C:\\P", {GetParam().program, "PKUNZIP"});
    fs::path daten = w.Root() / "C" / "DATEN";
    WriteHost(daten / "Grüße.txt", "Grüße aus Köln\r\n");
    WriteHost(daten / "Unter" / "Bär.txt", std::string(2000, 'b'));
    WriteHost(daten / "Langer Dateiname.txt", "lang");
    ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
    ASSERT_TRUE(w.Fs().MkDir("C:\\PROG"));
    w.Run({"C:", "CD C:\\DATEN", Exe(GetParam().program) + GetParam().pack + "D:\\A\\T *.*"});

    // Stored as DOS stored them: upper case, code page 850 (Ü 9A, ß E1, Ä 8E).
    std::string archive = w.Read(Archive());
    EXPECT_TRUE(Contains(archive,
                         "GR\x9a\xe1"
                         "E.TXT"))
        << GetParam().name;
    EXPECT_TRUE(Contains(archive, "B\x8eR.TXT")) << GetParam().name;
    EXPECT_FALSE(Contains(archive, "Grüße.txt")) << GetParam().name;
    if (GetParam().check) {
        std::string cmd =
            std::string(GetParam().check) + " '" + w.Host(Archive()).string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }

    // The picker's names are ANSI: GRÜßE.TXT as the program shows it.
    std::string p = GetParam().prefix;
    auto names = Listed(w, "T" + std::string(GetParam().ext));
    EXPECT_EQ(Sorted(names),
              Sorted({p + "GRÜßE.TXT"_ansi, p + "LANGER~1.TXT", p + "UNTER\\BÄR.TXT"_ansi}));

    // Whole, with paths: UTF-8 host names; the console speaks code page 850.
    auto all = w.Call("D:\\A", Unpacker() + GetParam().extract + Archive() + " D:\\ZIEL\\ *.*");
    EXPECT_EQ(all.exitCode, 0) << all.output;
    EXPECT_EQ(Below(w.Host("D:\\ZIEL")),
              (std::set<std::string>{"GRÜßE.TXT", "LANGER~1.TXT", "UNTER/BÄR.TXT"}));
    EXPECT_EQ(ReadHost(w.Host("D:\\ZIEL") / "GRÜßE.TXT"), "Grüße aus Köln\r\n");
    EXPECT_TRUE(Contains(all.output,
                         "GR\x9a\xe1"
                         "E.TXT"))
        << all.output;
    EXPECT_FALSE(Contains(all.output, "GRÜßE"_ansi)) << all.output;
    // The DOS world shows the extracted file under the name the listing had.
    auto found = w.Fs().Find("D:\\ZIEL\\GR*.TXT", 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "GRÜßE.TXT"_ansi);

    // A picked name, as the listing gave it, finds its member again.
    auto listed = std::find_if(names.begin(), names.end(), [](const std::string& n) {
        return n.find("BÄR"_ansi) != std::string::npos;
    });
    ASSERT_NE(listed, names.end());
    std::string picked = *listed;
    ASSERT_TRUE(w.Fs().MkDir("D:\\PICK"));
    auto one = w.Call("D:\\PICK", Unpacker() + GetParam().pick + Archive() + " " + picked);
    EXPECT_EQ(one.exitCode, 0) << one.output;
    EXPECT_EQ(Below(w.Host("D:\\PICK")), (std::set<std::string>{"BÄR.TXT"}));
}

INSTANTIATE_TEST_SUITE_P(Formats, DosNames, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// Archives made on DOS hold their names in the DOS code page, those made elsewhere in UTF-8
// (a ZIP says so with its flag): each is listed and extracted under its own name, never
// under a '?' that would be a wildcard.
TEST(DosNames, ArchivesOfDosAndOfOtherSystemsKeepTheirNames) {
    Umask mask(022);
    StandinWorld w;
    w.Install("C:\\P", {"PKUNZIP", "LHA"});
    ASSERT_TRUE(w.Fs().MkDir("C:\\PROG"));
    // DOS PKZIP: code page 437 (Ä 8E, é 82); Info-ZIP on Linux: UTF-8, flagged or not.
    ZipMember dos{"\x8eRGER.TXT", "aerger"}, dosE{"CAF\x82.TXT", "cafe"};
    dos.system = dosE.system = 0;
    ZipMember flagged{"Grüße.txt", "gruesse"}, plain{"Straße.txt", "strasse"};
    flagged.flags = 0x0800;
    w.Write("D:\\A\\DOS.ZIP", MakeZip({dos, dosE, flagged, plain}));
    w.Run({"D:", "CD D:\\A", "C:\\P\\PKUNZIP.EXE -@C:\\PROG\\{TEMP}TP.DAT DOS.ZIP"});
    EXPECT_EQ(ReadListingLines(w.Read("C:\\PROG\\{TEMP}TP.DAT")),
              (std::vector<std::string>{"ÄRGER.TXT"_ansi, "CAFé.TXT"_ansi, "Grüße.txt"_ansi,
                                        "Straße.txt"_ansi}));
    auto zip = w.Call("D:\\A", "C:\\P\\PKUNZIP.EXE -d DOS.ZIP D:\\Z\\");
    EXPECT_EQ(zip.exitCode, 0) << zip.output;
    EXPECT_EQ(Below(w.Host("D:\\Z")),
              (std::set<std::string>{"ÄRGER.TXT", "CAFé.TXT", "Grüße.txt", "Straße.txt"}));
    EXPECT_EQ(ReadHost(w.Host("D:\\Z") / "ÄRGER.TXT"), "aerger");
    // A picked ANSI name finds the member of the DOS name.
    auto picked = w.Call("D:\\A", "C:\\P\\PKUNZIP.EXE -e DOS.ZIP " + "ÄRGER.TXT"_ansi + " D:\\P\\");
    EXPECT_EQ(Below(w.Host("D:\\P")), (std::set<std::string>{"ÄRGER.TXT"})) << picked.output;

    // LZH: 'M' (MS-DOS) names in code page 850, 'U' (Unix) names in UTF-8.
    w.Write("D:\\A\\DOS.LZH", MakeLzh({{"\x8eRGER.TXT", "aerger", 'M'},
                                       {"Grüße.txt", std::string(60, 'g'), 'U', true}}));
    w.Run({"D:", "CD D:\\A", "C:\\P\\LHA.EXE v DOS.LZH >C:\\PROG\\{TEMP}TP.DAT"});
    EXPECT_EQ(LhaFilter(w.Read("C:\\PROG\\{TEMP}TP.DAT")),
              (std::vector<std::string>{"ÄRGER.TXT"_ansi, "Grüße.txt"_ansi}));
    auto lzh = w.Call("D:\\A", "C:\\P\\LHA.EXE e -x DOS.LZH D:\\L\\");
    EXPECT_EQ(lzh.exitCode, 0) << lzh.output;
    EXPECT_EQ(Below(w.Host("D:\\L")), (std::set<std::string>{"ÄRGER.TXT", "Grüße.txt"}));
}

// A member stored with DOS's own separator is a path, with or without -d.
TEST(DosNames, BackslashesInZipNamesAreDirectories) {
    StandinWorld w;
    w.Install("C:\\P", {"PKUNZIP"});
    for (std::uint8_t system : {0, 3}) {
        ZipMember m{"SUB\\A.TXT", "inhalt"};
        m.system = system;
        w.Write("D:\\A\\BS.ZIP", MakeZip({m}));
        // The picker hands over the member as listed, SUB\A.TXT, before the target.
        const char* cases[][2] = {{" -e BS.ZIP D:\\O\\", "A.TXT"},
                                  {" -e BS.ZIP SUB\\A.TXT D:\\O\\", "A.TXT"},
                                  {" -e BS.ZIP sub/a.txt D:\\O\\", "A.TXT"},
                                  {" -d BS.ZIP D:\\O\\", "SUB/A.TXT"},
                                  {" -d BS.ZIP D:\\O\\ SUB\\A.TXT", "SUB/A.TXT"}};
        for (auto& [tail, placed] : cases) {
            fs::remove_all(w.Host("D:\\O"));
            auto r = w.Call("D:\\A", std::string("C:\\P\\PKUNZIP.EXE") + tail);
            EXPECT_EQ(r.exitCode, 0) << tail << r.output;
            EXPECT_EQ(Below(w.Host("D:\\O")), (std::set<std::string>{placed}))
                << int(system) << tail << r.output;
        }
    }
}

// Where paths are stored, a relative directory typed before a name or mask is part of the
// stored path, under its DOS names; one with a drive or from the root is not.
TEST(StoredPaths, KeepTheDirectoryTypedBeforeTheName) {
    StandinWorld w;
    w.Install("C:\\P", {"PKZIP", "PKUNZIP", "ARJ", "LHA", "LHARC", "SQZ"});
    w.Write("C:\\DATEN\\A.TXT", "a");
    w.Write("C:\\DATEN\\SUB\\B.TXT", "b");
    w.Write("C:\\DATEN\\SUB\\TIEF\\C.TXT", "c");
    WriteHost(w.Root() / "C" / "DATEN" / "Lange Namen" / "D.TXT", "d");
    ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
    ASSERT_TRUE(w.Fs().MkDir("C:\\PROG"));
    const std::string tp = "C:\\PROG\\{TEMP}TP.DAT";
    struct Case {
        const char* pack;  // run in C:\DATEN; the archive is D:\A\T
        std::vector<std::string> stored;
    };
    const Case cases[] = {
        {"LHA.EXE a -x D:\\A\\T SUB\\B.TXT A.TXT", {"A.TXT", "SUB\\B.TXT"}},
        {"LHA.EXE a D:\\A\\T SUB\\B.TXT", {"B.TXT"}},
        {"LHA.EXE a /x D:\\A\\T sub\\tief\\c.txt", {"SUB\\TIEF\\C.TXT"}},
        {"LHA.EXE a -r -x D:\\A\\T SUB\\*.*", {"SUB\\B.TXT", "SUB\\TIEF\\C.TXT"}},
        {"LHA.EXE a -x D:\\A\\T C:\\DATEN\\SUB\\B.TXT", {"B.TXT"}},
        {"LHA.EXE a -x D:\\A\\T ..\\DATEN\\SUB\\..\\A.TXT", {"A.TXT"}},
        {"LHA.EXE a -x D:\\A\\T ..\\DATEN\\SUB\\B.TXT", {"DATEN\\SUB\\B.TXT"}},
        {"LHA.EXE a -x D:\\A\\T langen~1\\*.*", {"LANGEN~1\\D.TXT"}},
        {"LHARC.EXE a -r D:\\A\\T SUB\\TIEF", {"SUB\\TIEF\\C.TXT"}},
        {"PKZIP.EXE -a -rp D:\\A\\T SUB\\*.*", {"SUB\\B.TXT", "SUB\\TIEF\\C.TXT"}},
        {"PKZIP.EXE -a D:\\A\\T SUB\\B.TXT", {"B.TXT"}},
        {"ARJ.EXE a -r D:\\A\\T SUB\\*.TXT", {"SUB\\B.TXT", "SUB\\TIEF\\C.TXT"}},
        {"ARJ.EXE a D:\\A\\T SUB\\*.TXT", {"B.TXT"}},
        {"SQZ.EXE a -S D:\\A\\T SUB\\TIEF\\*.*", {"SUB\\TIEF\\C.TXT"}},
    };
    for (auto& c : cases) {
        for (const char* ext : {".ZIP", ".ARJ", ".LZH", ".SQZ"})
            fs::remove(w.Host(std::string("D:\\A\\T") + ext));
        auto r = w.Call("C:\\DATEN", std::string("C:\\P\\") + c.pack);
        ASSERT_EQ(r.exitCode, 0) << c.pack << "\n" << r.output;
        std::string program(c.pack, std::string_view(c.pack).find('.'));
        std::vector<std::string> names;
        if (program == "PKZIP") {
            w.Run({"D:", "CD D:\\A", "C:\\P\\PKUNZIP.EXE -@" + tp + " T.ZIP"});
            names = ReadListingLines(w.Read(tp));
        } else {
            const char* ext = program == "ARJ" ? ".ARJ" : program == "SQZ" ? ".SQZ" : ".LZH";
            w.Run({"D:", "CD D:\\A", "C:\\P\\" + program + ".EXE v T" + ext + " >" + tp});
            auto filter = program == "ARJ" ? ArjFilter : program == "SQZ" ? SqzFilter : LhaFilter;
            for (auto& n : filter(w.Read(tp)))
                names.push_back(n.substr(n.find_first_not_of(' ')));
        }
        EXPECT_EQ(Sorted(names), c.stored) << c.pack << "\n" << r.output;
    }
}

// New archives get 0666 less the umask, as every file a program makes; zip's temporary file
// under PKTMP would give 0600.
TEST(NewArchives, GetTheModeOfTheUmask) {
    const char* lines[] = {
        "C:\\P\\PKZIP.EXE -A D:\\A\\N *.*",   "C:\\P\\ARJ.EXE A D:\\A\\N *.*",
        "C:\\P\\LHA.EXE A D:\\A\\N *.*",      "C:\\P\\SQZ.EXE A D:\\A\\N *.*",
        "C:\\P\\PKZIP.EXE -A D:\\A\\TMP *.*",
    };
    for (mode_t m : {mode_t(022), mode_t(077)}) {
        Umask mask(m);
        StandinWorld w;
        w.Install("C:\\P", {"PKZIP", "ARJ", "LHA", "SQZ"});
        w.Write("D:\\DATEN\\A.TXT", "a");
        ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
        ASSERT_TRUE(w.Fs().MkDir("D:\\TEMP"));
        for (auto* line : lines)
            w.Run({"SET PKTMP=D:\\TEMP", "D:", "CD D:\\DATEN", line});
        for (const char* archive : {"N.ZIP", "N.ARJ", "N.LZH", "N.SQZ", "TMP.ZIP"}) {
            struct stat st {};
            ASSERT_EQ(stat(w.Host(std::string("D:\\A\\") + archive).c_str(), &st), 0) << archive;
            EXPECT_EQ(st.st_mode & 0777, 0666 & ~m) << archive << " umask " << std::oct << m;
        }
    }
}

// A damaged or unreadable archive: listed as the program lists it, and extracted whole, the
// stand-in says so naming the DOS path, and exits non-zero.
TEST(DamagedArchives, AreSaidSoWhenListedAndWhenExtracted) {
    StandinWorld w;
    w.Install("C:\\P", {"PKZIP", "PKUNZIP", "ARJ", "LHA", "SQZ"});
    w.Write("C:\\DATEN\\EINS.TXT", std::string(3000, 'e'));
    w.Write("C:\\DATEN\\ZWEI.TXT", std::string(3000, 'z'));
    ASSERT_TRUE(w.Fs().MkDir("C:\\PROG"));
    ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
    w.Run({"C:", "CD C:\\DATEN", "C:\\P\\PKZIP.EXE -A D:\\A\\GUT *.*",
           "C:\\P\\ARJ.EXE A D:\\A\\GUT *.*", "C:\\P\\LHA.EXE A D:\\A\\GUT *.*",
           "C:\\P\\SQZ.EXE A D:\\A\\GUT *.*"});
    struct Case {
        const char* ext;
        const char* list;     // %s: the archive
        const char* extract;  // %s: the archive
    };
    const Case cases[] = {
        {".ZIP", "C:\\P\\PKUNZIP.EXE -@C:\\PROG\\{TEMP}TP.DAT %s",
         "C:\\P\\PKUNZIP.EXE -d %s D:\\Z\\"},
        {".ARJ", "C:\\P\\ARJ.EXE v %s", "C:\\P\\ARJ.EXE x -v %s D:\\Z\\"},
        {".LZH", "C:\\P\\LHA.EXE v %s", "C:\\P\\LHA.EXE e -x %s D:\\Z\\"},
        {".SQZ", "C:\\P\\SQZ.EXE v %s", "C:\\P\\SQZ.EXE x %s D:\\Z\\"},
    };
    for (auto& c : cases) {
        std::string good = w.Read(std::string("D:\\A\\GUT") + c.ext);
        // Cut inside the last member's bytes: its end and the archive's end are missing.
        w.Write(std::string("D:\\A\\HALB") + c.ext, good.substr(0, good.size() - 6));
        w.Write(std::string("D:\\A\\MUELL") + c.ext, "kein Archiv\r\n");
        for (const char* damaged : {"HALB", "MUELL"}) {
            std::string archive = std::string("D:\\A\\") + damaged + c.ext;
            for (const char* pattern : {c.list, c.extract}) {
                std::string line(pattern);
                line.replace(line.find("%s"), 2, archive);
                auto r = w.Call("D:\\A", line);
                EXPECT_NE(r.exitCode, 0) << line << "\n" << r.output;
                EXPECT_TRUE(Contains(r.output, archive)) << line << "\n" << r.output;
                EXPECT_TRUE(Contains(r.output, "damaged")) << line << "\n" << r.output;
                EXPECT_FALSE(Contains(r.output, w.Root().string())) << line << "\n" << r.output;
            }
        }
    }
}

// A back-end's message names DOS paths: zip's own complaint about an archive that is none.
TEST(Messages, NameDosPathsNeverHostPaths) {
    StandinWorld w;
    w.Install("C:\\P", {"PKZIP"});
    w.Write("C:\\DATEN\\A.TXT", "a");
    fs::create_directories(w.Host("D:\\A") / "X.ZIP");
    auto r = w.Call("C:\\DATEN", "C:\\P\\PKZIP.EXE -A D:\\A\\X *.*");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(Contains(r.output, "zip error")) << r.output;
    EXPECT_TRUE(Contains(r.output, "D:\\A\\X.ZIP")) << r.output;
    EXPECT_FALSE(Contains(r.output, w.Root().string())) << r.output;
}

}  // namespace
}  // namespace standin_test

namespace standin_test {
namespace {

// Archives are read through a window of 64 KB: headers that lie across its edge come out
// as whole as any other.
TEST(ReadInPlace, HeadersAcrossTheWindowsEdgeAreRead) {
    StandinWorld w;
    w.Install("C:\\P", {"LHA", "SQZ"});
    std::vector<LzhMember> lzh;
    std::vector<SqzMember> sqz;
    std::set<std::string> names;
    for (int i = 0; i < 24; ++i) {
        std::string name = "F" + std::to_string(10 + i) + ".TXT";
        std::string data(65536 - 200 + std::size_t(i) * 9, char('a' + i));
        lzh.push_back({name, data, 'M'});
        sqz.push_back({name, data});
        names.insert(name);
    }
    w.Write("D:\\A\\W.LZH", MakeLzh(lzh));
    w.Write("D:\\A\\W.SQZ", MakeSqz(sqz));
    for (const char* line :
         {"C:\\P\\LHA.EXE e -x W.LZH D:\\L\\", "C:\\P\\SQZ.EXE x W.SQZ D:\\S\\"}) {
        auto r = w.Call("D:\\A", line);
        EXPECT_EQ(r.exitCode, 0) << line << "\n" << r.output;
    }
    EXPECT_EQ(Below(w.Host("D:\\L")), names);
    EXPECT_EQ(Below(w.Host("D:\\S")), names);
    EXPECT_EQ(ReadHost(w.Host("D:\\L") / "F33.TXT"), lzh.back().data);
}

}  // namespace
}  // namespace standin_test
