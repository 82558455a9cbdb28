/*
 * Plays scripts through the real program on a temporary drive C: and makes the outcome searchable.
 * The constructor lays out the drive, a run turns script lines into a script file and program
 * arguments, and the result keeps the exit code with the transcript lines. The file helpers work
 * on that same drive, so a test can place input before a run and inspect what it left behind.
 * Files stay on the drive between runs of one object. The free functions supply script lines and
 * the header text that tests expect.
 */
#include "headless_world.h"

#include "support/byte_files.h"
#include "support/program_run.h"

namespace macro_test {

namespace fs = std::filesystem;

bool RunResult::Has(const std::string& line) const {
    return Find(line) >= 0;
}

int RunResult::Find(const std::string& line, int from) const {
    return kofra_test::FindLine(Transcript, line, from);
}

std::vector<std::string> RunResult::StartingWith(const std::string& prefix) const {
    return kofra_test::StartingWith(Transcript, prefix);
}

std::vector<std::string> RunResult::Messages() const {
    std::vector<std::string> out;
    for (const auto& l : Transcript) {
        // Six characters are the shortest complete line, `msg ""`, which yields an empty text;
        // anything shorter has no closing quote.
        if (l.rfind("msg \"", 0) != 0 || l.size() < 6)
            continue;
        std::string text;
        for (std::size_t i = 5; i + 1 < l.size(); ++i) {
            // The bound keeps the closing quote from being taken as the escaped character. Apart
            // from r and n, the character after the backslash stands for itself, so `a\\b` in the
            // transcript becomes `a\b`.
            if (l[i] == '\\' && i + 2 < l.size()) {
                ++i;
                text += l[i] == 'r' ? '\r' : l[i] == 'n' ? '\n' : l[i];
            } else {
                text += l[i];
            }
        }
        out.push_back(text);
    }
    return out;
}

// Works byte by byte, which is fine for UTF-8: bytes of multi-byte characters are never equal to
// the ASCII characters tested here.
std::string Quoted(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

std::string Header(const std::string& name) {
    // Cuts and pads by bytes, so "@ECHO OFF" begins at offset 55 for any name: "Test" gets 51
    // spaces. The line end is left to the caller.
    std::string h = name.substr(0, 55);
    h.resize(55, ' ');
    return h + "@ECHO OFF";
}

std::vector<std::string> ProtocolMode(int button) {
    return {"menu 204", "click " + std::to_string(button), "ok"};
}

std::vector<std::string> StartRecording(const std::string& name) {
    return {"menu 301", "type 100 " + Quoted(name), "ok"};
}

HeadlessWorld::HeadlessWorld(const std::vector<std::string>& programs) : world_("kofra_h9_") {
    fs::create_directories(world_.Drive('C') / "KOFRA");
    kofra_test::TempWorld::InstallStandins(KOFRA_STANDIN_DIR, programs,
                                           world_.Drive('C') / "PACKER");
    // One full DOS path per line, each ended by CR LF, in the order of `programs`; this list is
    // how a test decides which programs count as found.
    std::string found;
    for (const auto& p : programs)
        found += "C:\\PACKER\\" + p + ".EXE\r\n";
    Write("KOFRA\\WDA_SIND.SIE", found);
}

HeadlessWorld::~HeadlessWorld() = default;

// Only the separators are changed, so upper and lower case must match the host's files. `relative`
// must not begin with a backslash: as "/..." it would replace the drive's path in the join below.
fs::path HeadlessWorld::Host(const std::string& relative) const {
    std::string p = relative;
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return world_.Drive('C') / p;
}

void HeadlessWorld::Write(const std::string& relative, const std::string& bytes) {
    kofra_test::WriteBytes(Host(relative), bytes);
}

std::string HeadlessWorld::Read(const std::string& relative) const {
    return kofra_test::ReadBytes(Host(relative));
}

bool HeadlessWorld::Exists(const std::string& relative) const {
    return fs::exists(Host(relative));
}

std::vector<std::string> HeadlessWorld::MacroFiles() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(world_.Drive('C') / "KOFRA")) {
        const std::string name = e.path().filename().string();
        // The comparison is case-sensitive, and a bare ".KFM" without a stem is passed over.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".KFM")
            out.push_back(name);
    }
    return out;
}

RunResult HeadlessWorld::Run(const std::vector<std::string>& script, unsigned seed,
                             const std::string& exec) {
    // Numbers the script and transcript files, so a second run in the same world does not reuse
    // the first one's names.
    ++runs_;
    std::string text;
    for (const auto& l : script)
        text += l + "\n";
    std::vector<std::string> args = world_.DriveArgs();
    // Clock, seed and free memory are fixed so that runs can be repeated with the same outcome.
    args.insert(args.end(), {"--now", "2024-05-06 10:20:30", "--seed", std::to_string(seed),
                             "--free-memory", "600000", "--winexec", exec});
    const auto run = kofra_test::RunHeadless(KOFRAGUI_PROGRAM, text, args, world_.Root(),
                                             "script" + std::to_string(runs_) + ".txt",
                                             "transcript" + std::to_string(runs_) + ".txt");
    RunResult result;
    result.ExitCode = run.ExitCode;
    result.Transcript = run.Lines();
    return result;
}

}  // namespace macro_test
