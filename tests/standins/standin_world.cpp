/*
 * Gives tests a throwaway DOS machine: a temporary host directory whose C and D folders are mapped
 * as drives, in which programs are installed, files written and command lines run as real child
 * processes. State passes between steps through the files under that root. Running lines builds a
 * fresh dos::FileSystem over the same folders, so a directory change made through the world's own
 * file system does not carry over. Programs have to be installed before a line calls them. The
 * listing helpers at the end need no world object and make a temporary root of their own.
 */
#include "standin_world.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "args.h"
#include "codec.h"
#include "host_tool.h"
#include "unpack/listing_filters.h"

namespace standin_test {

namespace fs = std::filesystem;

namespace {

// mkdtemp writes the final name over the X's inside the string's own buffer, so templ names the
// new directory afterwards.
fs::path MakeRoot() {
    std::string templ = (fs::temp_directory_path() / "standin-test-XXXXXX").string();
    if (!mkdtemp(templ.data()))
        std::abort();
    fs::create_directories(fs::path(templ) / "C");
    fs::create_directories(fs::path(templ) / "D");
    return templ;
}

// The programs a test starts are bounded by their own stand-ins' bounds, not by ours.
constexpr std::uint64_t kTestBound = std::uint64_t(1) << 30;

dos::DriveMap Drives(const fs::path& root) {
    return {{'C', root / "C"}, {'D', root / "D"}};
}

}  // namespace

// root_ is declared before fs_ and therefore initialized first; swapping the two members would map
// the drives onto an empty path.
StandinWorld::StandinWorld() : root_(MakeRoot()), fs_(Drives(root_)) {}

StandinWorld::~StandinWorld() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the test program.
    fs::remove_all(root_, ec);
}

// A path the DOS layer cannot resolve comes back as an empty path, not as an error.
fs::path StandinWorld::Host(const std::string& dosPath) const {
    auto host = fs_.HostPath(dosPath);
    return host ? *host : fs::path();
}

void StandinWorld::Install(const std::string& dosDir, const std::vector<std::string>& programs) {
    fs::path dir = Host(dosDir);
    fs::create_directories(dir);
    for (auto& p : programs) {
        fs::copy_file(fs::path(KOFRA_STANDIN_DIR) / (p + ".EXE"), dir / (p + ".EXE"),
                      fs::copy_options::overwrite_existing);
    }
}

// The search starts at index 3, behind "C:\", so the drive root is not taken for a directory.
// C:\DATEN\SUB\TEXT.TXT makes C:\DATEN, then C:\DATEN\SUB.
void StandinWorld::Write(const std::string& dosPath, const std::string& bytes, std::int64_t mtime) {
    // Directories one by one: the DOS world resolves only a missing last component.
    for (std::size_t cut = dosPath.find('\\', 3); cut != std::string::npos;
         cut = dosPath.find('\\', cut + 1))
        (void)fs_.MkDir(dosPath.substr(0, cut));  // one that exists already refuses
    // Resolved after the loop, when the last component is the one part that may still be missing.
    fs::path host = Host(dosPath);
    standin::WriteHostFile(host, bytes);
    // An mtime of 0 means the file keeps the time of writing.
    if (mtime)
        standin::SetHostMtime(host, mtime);
}

// The marker text lets a comparison tell a missing file from an empty one.
std::string StandinWorld::Read(const std::string& dosPath) const {
    auto bytes = standin::ReadHostFile(Host(dosPath));
    return bytes ? *bytes : std::string("<missing>");
}

bool StandinWorld::Exists(const std::string& dosPath) const {
    return fs_.Exists(dosPath);
}

// The lines become a CR LF batch file in C:\KOFRA, which KOFRA_COM runs. The exit code is dropped;
// a test that needs it uses Call.
std::string StandinWorld::Run(const std::vector<std::string>& lines) {
    std::string batch;
    for (auto& l : lines)
        batch += l + "\r\n";
    fs::create_directories(Host("C:\\KOFRA"));
    standin::WriteHostFile(Host("C:\\KOFRA") / "{TEMP}TP.BAT", batch);
    dos::FileSystem start(Drives(root_));
    standin::ToolCall call{{KOFRA_COM, "C:\\KOFRA\\{TEMP}TP.BAT"},
                           Host("C:\\"),
                           {},
                           true,
                           start.EnvironmentForChild(),
                           kTestBound,
                           {}};
    return standin::RunTool(call).output;
}

StandinWorld::Result StandinWorld::Call(const std::string& dir, const std::string& line,
                                        const std::map<std::string, std::string>& extraEnv,
                                        const std::vector<std::string>& wrapper) {
    dos::FileSystem world(Drives(root_));
    // A directory that cannot be entered gives -1 before a program is started.
    if (!world.ChDir(dir))
        return {-1, "no directory " + dir};
    auto words = standin::SplitArgs(line);
    // Cut from the raw line so that its spacing survives: "C:\P\PKZIP.EXE -a X" leaves " -a X",
    // with the leading blank. The line must hold at least one word.
    std::string tail = line.substr(line.find(words[0]) + words[0].size());
    auto env = world.EnvironmentForChild();
    env["KOFRA_CMDLINE"] = tail;
    // Applied last, so a test can override the inherited variables and KOFRA_CMDLINE too.
    for (auto& [k, v] : extraEnv)
        env[k] = v;
    auto host = world.HostPath(words[0]);
    standin::ToolCall call{
        {host ? host->string() : words[0]}, Host(world.GetDir()), {}, true, env, kTestBound, {}};
    for (auto& w : standin::SplitArgs(tail))
        call.argv.push_back(w);
    // The finished order is wrapper, program, arguments.
    call.argv.insert(call.argv.begin(), wrapper.begin(), wrapper.end());
    auto r = standin::RunTool(call);
    return {r.exitCode, r.output};
}

std::vector<std::string> ReadListingLines(const std::string& bytes) {
    // Read as the program reads {TEMP}TP.DAT: a file through the DOS layer.
    const fs::path dir = MakeRoot();
    standin::WriteHostFile(dir / "C" / "TP.DAT", bytes);
    std::vector<std::string> lines;
    {
        // The inner scope closes the file and the DOS layer before the directory is removed. If
        // the open fails, the result is an empty list.
        dos::FileSystem world(dos::DriveMap{{'C', dir / "C"}});
        if (auto file = world.Open("C:\\TP.DAT", dos::OpenMode::kRead))
            lines = kofra::ReadListingLines(*file);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return lines;
}

// The unqualified call picks this namespace's overload, which takes the listing's bytes; the one
// in kofra takes an open file. The two filters below work the same way.
std::vector<std::string> ArjFilter(const std::string& listing) {
    return kofra::ArjListingFilter(ReadListingLines(listing));
}

std::vector<std::string> LhaFilter(const std::string& listing) {
    return kofra::LharcListingFilter(ReadListingLines(listing));
}

std::vector<std::string> SqzFilter(const std::string& listing) {
    return kofra::SqzListingFilter(ReadListingLines(listing));
}

}  // namespace standin_test
