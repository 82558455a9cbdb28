// Faults around the stand-ins: a disk that fills up (a file size limit on the stand-in's
// process) never costs the old file, and a back-end that hangs is stopped after its bound.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "host_tool.h"
#include "hostile_archives.h"
#include "standin_world.h"
#include "support/byte_files.h"

namespace standin_test {
namespace {

namespace fs = std::filesystem;

// The fixed seed gives the same bytes in every run. They hardly compress, so 300'000 of them stay
// far above kLimit even inside an archive.
std::string Noise(std::size_t n) {
    std::mt19937 gen(7);
    std::string s(n, '\0');
    for (auto& c : s)
        c = char(gen() & 0xFF);
    return s;
}

// Compressible text whose lines differ by the length so far modulo 97: the first three read Zeile
// 0, Zeile 29 and Zeile 59. The last line is cut so that exactly n bytes come back.
std::string Text(std::size_t n) {
    std::string s;
    while (s.size() < n)
        s += "Zeile " + std::to_string(s.size() % 97) + " eines langen Textes\r\n";
    return s.substr(0, n);
}

// Writes beyond `bytes` fail in the processes started while it lives.
class FileSizeLimit {
  public:
    // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft one
    // again without privileges. The limit also holds for the test process itself while the object
    // lives.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        // By default SIGXFSZ kills the process that writes too far. Ignored, which a started
        // program inherits, it lets the write fail with EFBIG instead, so the program can report
        // the error and clean up.
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes first, so no write can meet it once the default signal handling is back.
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

// Paths relative to dir, subdirectories included, as a set, so two snapshots compare whatever
// order the directory is read in. A directory that cannot be opened gives an empty set.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
        out.insert(e.path().lexically_relative(dir).generic_string());
    return out;
}

// 32'768 bytes, less than any of the cases below has to write: the smallest unpacked file has
// 60'000.
constexpr rlim_t kLimit = 32 * 1024;

// One command that must fail under the limit. The programs go to C:\P, setup runs without the
// limit, then line runs in dir twice: limited, and again unlimited. setup has to leave kept in
// place, and the unlimited run has to change it.
struct FullDrive {
    const char* name;
    std::vector<std::string> programs;
    std::function<void(StandinWorld&)> setup;
    const char* dir;
    const char* line;
    const char* kept;  // the file that must stay as it was
};

std::string Arj(StandinWorld& w, const std::string& content) {
    w.Install("C:\\MK", {"ARJ"});
    w.Write("C:\\MK\\SRC\\BIG.TXT", content);
    w.Run({"C:", "CD C:\\MK\\SRC", "C:\\MK\\ARJ.EXE A C:\\MK\\MADE BIG.TXT"});
    std::string bytes = w.Read("C:\\MK\\MADE.ARJ");
    // The bytes are already in memory, so the scratch files can go before the case itself begins.
    fs::remove_all(w.Host("C:\\MK"));
    fs::remove_all(w.Host("C:\\KOFRA"));
    return bytes;
}

const FullDrive kFullDrive[] = {
    {"DietCompress",
     {"DIET"},
     [](StandinWorld& w) {
         // The zeros shrink and the noise does not: the packed program is smaller than the
         // original, so packing is worthwhile, yet its 100'000 noise bytes still exceed the limit.
         w.Write("C:\\BIN\\BIG.EXE",
                 kofra_test::DosExe(Noise(100'000) + std::string(200'000, '\0')));
     },
     "C:\\BIN",
     "C:\\P\\DIET.EXE -G BIG.EXE",
     "C:\\BIN\\BIG.EXE"},
    {"DietRestore",
     {"DIET"},
     [](StandinWorld& w) {
         w.Write("C:\\BIN\\BIG.EXE", kofra_test::DosExe(Text(300'000)));
         // Packed here, before the limit is set; the command under test then has to write the full
         // 300'000 bytes back.
         w.Call("C:\\BIN", "C:\\P\\DIET.EXE -G BIG.EXE");
     },
     "C:\\BIN",
     "C:\\P\\DIET.EXE -RA BIG.EXE",
     "C:\\BIN\\BIG.EXE"},
    {"UnlzexeRestore",
     {"LZEXE", "UNLZEXE"},
     [](StandinWorld& w) {
         w.Write("C:\\BIN\\BIG.EXE", kofra_test::DosExe(Text(300'000)));
         w.Call("C:\\BIN", "C:\\P\\LZEXE.EXE BIG");
     },
     "C:\\BIN",
     "C:\\P\\UNLZEXE.EXE BIG",
     "C:\\BIN\\BIG.EXE"},
    {"PkunzipOverExisting",
     {"PKUNZIP"},
     [](StandinWorld& w) {
         w.Write("D:\\A\\H.ZIP", MakeZip({{"BIG.TXT", Text(300'000)}}));
         w.Write("D:\\ZIEL\\BIG.TXT", "the old file\r\n");
     },
     "D:\\A",
     "C:\\P\\PKUNZIP.EXE -d H.ZIP D:\\ZIEL\\ *.*",
     "D:\\ZIEL\\BIG.TXT"},
    {"SqzOverExisting",
     {"SQZ"},
     [](StandinWorld& w) {
         w.Write("D:\\A\\H.SQZ", MakeSqz({{"BIG.TXT", Text(300'000)}}));
         w.Write("D:\\ZIEL\\BIG.TXT", "the old file\r\n");
     },
     "D:\\A",
     "C:\\P\\SQZ.EXE x H.SQZ D:\\ZIEL\\ *.*",
     "D:\\ZIEL\\BIG.TXT"},
    {"LhaStoredOverExisting",
     {"LHA"},
     [](StandinWorld& w) {
         w.Write("D:\\A\\H.LZH", MakeLzh({{"BIG.TXT", Text(300'000)}}));
         w.Write("D:\\ZIEL\\BIG.TXT", "the old file\r\n");
     },
     "D:\\A",
     "C:\\P\\LHA.EXE e -x H.LZH D:\\ZIEL\\ *.*",
     "D:\\ZIEL\\BIG.TXT"},
    {"LhaCompressedOverExisting",
     {"LHA"},
     [](StandinWorld& w) {
         // Here the unpacked size alone matters: 60'000 equal letters pack to very little but pass
         // the limit when written out.
         w.Write("D:\\A\\H.LZH", MakeLzh({{"BIG.TXT", std::string(60'000, 'A'), 'U', true}}));
         w.Write("D:\\ZIEL\\BIG.TXT", "the old file\r\n");
     },
     "D:\\A",
     "C:\\P\\LHA.EXE e -x H.LZH D:\\ZIEL\\ *.*",
     "D:\\ZIEL\\BIG.TXT"},
    {"ArjOverExisting",
     {"ARJ"},
     [](StandinWorld& w) {
         w.Write("D:\\A\\H.ARJ", Arj(w, Text(300'000)));
         w.Write("D:\\ZIEL\\BIG.TXT", "the old file\r\n");
     },
     "D:\\A",
     "C:\\P\\ARJ.EXE x -v H.ARJ D:\\ZIEL\\ *.*",
     "D:\\ZIEL\\BIG.TXT"},
    {"SqzAddToExisting",
     {"SQZ"},
     [](StandinWorld& w) {
         w.Write("C:\\DATEN\\KLEIN.TXT", "klein\r\n");
         // The archive has to exist before the limited call, which then adds a file too big for
         // it. What is checked is that this first archive survives.
         w.Call("C:\\DATEN", "C:\\P\\SQZ.EXE A D:\\A\\S KLEIN.TXT");
         w.Write("C:\\DATEN\\GROSS.BIN", Noise(300'000));
     },
     "C:\\DATEN",
     "C:\\P\\SQZ.EXE A D:\\A\\S GROSS.BIN",
     "D:\\A\\S.SQZ"},
    {"LhaAddToExisting",
     {"LHA"},
     [](StandinWorld& w) {
         w.Write("C:\\DATEN\\KLEIN.TXT", "klein\r\n");
         w.Call("C:\\DATEN", "C:\\P\\LHA.EXE A D:\\A\\S KLEIN.TXT");
         w.Write("C:\\DATEN\\GROSS.BIN", Noise(300'000));
     },
     "C:\\DATEN",
     "C:\\P\\LHA.EXE A D:\\A\\S GROSS.BIN",
     "D:\\A\\S.LZH"},
    {"PkzipAddToExisting",
     {"PKZIP"},
     [](StandinWorld& w) {
         w.Write("C:\\DATEN\\KLEIN.TXT", "klein\r\n");
         w.Call("C:\\DATEN", "C:\\P\\PKZIP.EXE -A D:\\A\\S KLEIN.TXT");
         w.Write("C:\\DATEN\\GROSS.BIN", Noise(300'000));
     },
     "C:\\DATEN",
     "C:\\P\\PKZIP.EXE -A D:\\A\\S GROSS.BIN",
     "D:\\A\\S.ZIP"},
    {"ArjAddToExisting",
     {"ARJ"},
     [](StandinWorld& w) {
         w.Write("C:\\DATEN\\KLEIN.TXT", "klein\r\n");
         w.Call("C:\\DATEN", "C:\\P\\ARJ.EXE A D:\\A\\S KLEIN.TXT");
         w.Write("C:\\DATEN\\GROSS.BIN", Noise(300'000));
     },
     "C:\\DATEN",
     "C:\\P\\ARJ.EXE A D:\\A\\S GROSS.BIN",
     "D:\\A\\S.ARJ"},
};

TEST(FullDrive, AFailedWriteKeepsTheOldFileWholeAndFails) {
    for (auto& c : kFullDrive) {
        StandinWorld w;
        w.Install("C:\\P", c.programs);
        ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
        c.setup(w);
        std::string before = w.Read(c.kept);
        // Without this check a setup that made no file would pass: missing before and missing
        // after are equal too.
        ASSERT_NE(before, "<missing>") << c.name;
        // Cuts at the last backslash: D:\ZIEL\BIG.TXT gives D:\ZIEL, the directory searched for
        // leftovers.
        auto dir = w.Host(std::string(c.kept).substr(0, std::string(c.kept).rfind('\\')));
        auto namesBefore = Names(dir);
        StandinWorld::Result r;
        {
            // The inner block ends the limit before the second call, which needs to write freely.
            FileSizeLimit limit(kLimit);
            r = w.Call(c.dir, c.line);
        }
        EXPECT_EQ(w.Read(c.kept), before) << c.name << "\n" << r.output;
        EXPECT_NE(r.exitCode, 0) << c.name << "\n" << r.output;
        // No scratch file is left beside it.
        EXPECT_EQ(Names(dir), namesBefore) << c.name;
        // Without the limit the same command does its work.
        auto again = w.Call(c.dir, c.line);
        EXPECT_EQ(again.exitCode, 0) << c.name << "\n" << again.output;
        // Shows that the command really rewrites the file, so the equality above came from the
        // failed write and not from a command that does nothing.
        EXPECT_NE(w.Read(c.kept), before) << c.name;
    }
}

// A stand-in's own messages name the DOS path of what it could not write.
TEST(FullDrive, TheMessageNamesTheFileTheDosWay) {
    StandinWorld w;
    w.Install("C:\\P", {"SQZ", "DIET"});
    w.Write("D:\\A\\H.SQZ", MakeSqz({{"BIG.TXT", Text(300'000)}}));
    w.Write("D:\\ZIEL\\BIG.TXT", "the old file\r\n");
    w.Write("C:\\BIN\\BIG.EXE", kofra_test::DosExe(Text(300'000)));
    w.Call("C:\\BIN", "C:\\P\\DIET.EXE -G BIG.EXE");
    // Set only after the archive and the packed program are made; it then covers both calls down
    // to the end of the test.
    FileSizeLimit limit(kLimit);
    auto sqz = w.Call("D:\\A", "C:\\P\\SQZ.EXE x H.SQZ D:\\ZIEL\\ *.*");
    EXPECT_NE(
        sqz.output.find("cannot write D:\\ZIEL\\BIG.TXT (File too large), the old file is kept"),
        std::string::npos)
        << sqz.output;
    auto diet = w.Call("C:\\BIN", "C:\\P\\DIET.EXE -RA BIG.EXE");
    EXPECT_NE(diet.output.find("C:\\BIN\\BIG.EXE: cannot write (File too large), left as it is"),
              std::string::npos)
        << diet.output;
}

// Fake back-ends that never end; each notes its process id.
class HangingTools {
  public:
    explicit HangingTools(const fs::path& dir) : dir_(dir / "hang") {
        fs::create_directories(dir_);
        for (const char* tool : {"arj", "unzip", "zip"}) {
            fs::path p = dir_ / tool;
            // The shell notes its own id and exec turns that same process into sleep, so the noted
            // id is the one that hangs. The temporary stream is closed at the end of the
            // statement, before the script can be run.
            std::ofstream(p) << "#!/bin/sh\necho $$ >> " << (dir_ / "pids").string()
                             << "\nexec sleep 120\n";
            fs::permissions(p, fs::perms::owner_all);
        }
    }
    // The directory of the fakes comes first in PATH, so they are found before the real tools. The
    // one second stands against the fakes' 120.
    std::map<std::string, std::string> Env() const {
        const char* path = std::getenv("PATH");
        return {{"PATH", dir_.string() + ":" + (path ? path : "/usr/bin:/bin")},
                {"KOFRA_TOOL_SECONDS", "1"}};
    }
    // Whether every fake that was started is gone.
    bool AllGone() const {
        std::ifstream in(dir_ / "pids");
        int pid = 0, n = 0;
        while (in >> pid) {
            ++n;
            // Signal 0 delivers nothing and only asks whether the process exists. Any error but
            // ESRCH counts as still there.
            if (kill(pid, 0) == 0 || errno != ESRCH)
                return false;
        }
        // With no id noted the answer is false, so a test cannot pass because no fake was ever
        // started.
        return n > 0;
    }

  private:
    fs::path dir_;
};

TEST(TimeBound, AHangingBackEndIsStoppedAndTheFailureReported) {
    const std::pair<const char*, const char*> cases[] = {
        {"ARJ", "C:\\P\\ARJ.EXE x D:\\A\\H.ARJ D:\\ZIEL\\"},
        {"PKUNZIP", "C:\\P\\PKUNZIP.EXE -d D:\\A\\H.ZIP D:\\ZIEL\\"},
    };
    for (auto& [program, line] : cases) {
        StandinWorld w;
        w.Install("C:\\P", {program});
        w.Write("D:\\A\\H.ARJ", Arj(w, "arj\r\n"));
        w.Write("D:\\A\\H.ZIP", MakeZip({{"Z.TXT", "zip"}}));
        w.Write("C:\\DATEN\\KLEIN.TXT", "klein\r\n");
        // The fakes reach only the call that is given Env(); the archive made by Arj above still
        // came from the real tool.
        HangingTools tools(w.Root());
        auto r = w.Call("C:\\DATEN", line, tools.Env());
        EXPECT_NE(r.output.find("did not finish in time and was stopped"), std::string::npos)
            << line << "\n"
            << r.output;
        EXPECT_NE(r.exitCode, 0) << line;
        EXPECT_TRUE(tools.AllGone()) << line;
        EXPECT_FALSE(w.Exists("D:\\ZIEL\\Z.TXT")) << line;
    }
}

TEST(TimeBound, GrowsWithTheWork) {
    EXPECT_LT(standin::ToolBound(0), standin::ToolBound(100u << 20));
    // 100u << 20 is 100 MiB, so the bound grows by 2 for each MiB on average. Comparing the
    // difference leaves the base value free to change.
    EXPECT_EQ(standin::ToolBound(100u << 20) - standin::ToolBound(0), 200);
}

}  // namespace
}  // namespace standin_test
