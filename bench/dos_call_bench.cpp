// Program calls in a batch, DOSBox's start included: a real DOS program (PROBE.EXE under
// DOSBox) once and 50 times in one batch, against bare DOSBox running PROBE.EXE from its own
// autoexec and a host program (the same batch calling /bin/true under a DOS name), and a DOS
// program of 150 KB (PACK3.EXE) as it is and packed by the DIET stand-in, each run as the DOS
// task runs it, by the built kofracom.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dos_pack.h"

namespace {

namespace fs = std::filesystem;

class World {
  public:
    World() {
        std::string tmpl = (fs::temp_directory_path() / "kofra-dosbench-XXXXXX").string();
        root_ = ::mkdtemp(tmpl.data());
        fs::create_directories(root_ / "c");
        fs::copy_file(fs::path(KOFRA_DOS_FIXTURES) / "PROBE.EXE", root_ / "c" / "PROBE.EXE");
        fs::copy_file("/bin/true", root_ / "c" / "TRUE.EXE");
        Batch("DOS.BAT", "C:\\PROBE.EXE eins zwei >NUL");
        Batch("HOST.BAT", "C:\\TRUE.EXE eins zwei >NUL");
        std::string fifty;
        for (int i = 0; i < 50; ++i)
            fifty += "C:\\PROBE.EXE eins zwei >NUL\r\n";
        Batch("DOS50.BAT", fifty);
        fs::create_directories(root_ / "home");
        std::ofstream(root_ / "bare.conf")
            << "[sdl]\noutput=surface\n[cpu]\ncore=auto\ncycles=max\n[mixer]\nnosound=true\n"
               "[dos]\nkeyboardlayout=none\n[autoexec]\n@ECHO OFF\nMOUNT C \""
            << (root_ / "c").string() << "\"\nC:\\PROBE.EXE eins zwei >NUL\nEXIT\n";
        std::ifstream in(fs::path(KOFRA_DOS_FIXTURES) / "PACK3.EXE", std::ios::binary);
        std::stringstream program;
        program << in.rdbuf();
        std::ofstream(root_ / "c" / "PACK3.EXE", std::ios::binary) << program.str();
        std::ofstream(root_ / "c" / "PACKED.EXE", std::ios::binary)
            << standin::PackDosProgram(program.str(), false, 1).value_or("");
        Batch("PLAIN.BAT", "C:\\PACK3.EXE eins zwei >NUL");
        Batch("PACKED.BAT", "C:\\PACKED.EXE eins zwei >NUL");
    }
    ~World() { fs::remove_all(root_); }

    // Runs kofracom on a batch of drive C:; answers its exit code.
    int Run(const std::string& batch) const {
        pid_t pid = ::fork();
        if (pid == 0) {
            std::string drive = "KOFRA_DRIVE_C=" + (root_ / "c").string();
            ::putenv(drive.data());
            ::putenv(const_cast<char*>("KOFRA_CWD=C:\\"));
            std::string path = "C:\\" + batch;
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(KOFRACOM_BINARY, KOFRACOM_BINARY, path.c_str(), nullptr);
            _exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // DOSBox alone, on a configuration that runs PROBE.EXE and ends.
    int RunBareDosBox() const {
        pid_t pid = ::fork();
        if (pid == 0) {
            std::string home = "HOME=" + (root_ / "home").string();
            ::putenv(home.data());
            ::putenv(const_cast<char*>("SDL_VIDEODRIVER=dummy"));
            ::putenv(const_cast<char*>("SDL_AUDIODRIVER=dummy"));
            std::string conf = (root_ / "bare.conf").string();
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execlp("dosbox", "dosbox", "-conf", conf.c_str(), "-exit", nullptr);
            _exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    void Batch(const std::string& name, const std::string& call) {
        std::ofstream(root_ / "c" / name, std::ios::binary) << "@ECHO OFF\r\n" << call << "\r\n";
    }
    fs::path root_;
};

void DosCall(benchmark::State& state, const char* batch, int exitCode = 0) {
    if (std::system("command -v dosbox >/dev/null 2>&1") != 0) {
        state.SkipWithError("dosbox is not installed");
        return;
    }
    World world;
    for (auto _ : state)
        if (world.Run(batch) != exitCode)
            state.SkipWithError("the call failed");
}

void BareDosBox(benchmark::State& state) {
    if (std::system("command -v dosbox >/dev/null 2>&1") != 0) {
        state.SkipWithError("dosbox is not installed");
        return;
    }
    World world;
    for (auto _ : state)
        if (world.RunBareDosBox() != 0)
            state.SkipWithError("DOSBox failed");
}

BENCHMARK(BareDosBox)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(DosCall, FiftyDosCallsInOneBatch, "DOS50.BAT")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(DosCall, RealDosProgramUnderDosBox, "DOS.BAT")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(DosCall, HostProgram, "HOST.BAT")->Unit(benchmark::kMillisecond)->Iterations(10);
// PACK3 ends with ERRORLEVEL 3.
BENCHMARK_CAPTURE(DosCall, DosProgramOf150KB, "PLAIN.BAT", 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(DosCall, DosProgramOf150KBPacked, "PACKED.BAT", 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
