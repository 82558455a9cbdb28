#include "headless_world.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace macro_test {

namespace fs = std::filesystem;

bool RunResult::Has(const std::string& line) const {
    return Find(line) >= 0;
}

int RunResult::Find(const std::string& line, int from) const {
    for (int i = from < 0 ? 0 : from; i < int(Transcript.size()); ++i)
        if (Transcript[std::size_t(i)] == line)
            return i;
    return -1;
}

std::vector<std::string> RunResult::StartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : Transcript)
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l);
    return out;
}

std::vector<std::string> RunResult::Messages() const {
    std::vector<std::string> out;
    for (const auto& l : Transcript) {
        if (l.rfind("msg \"", 0) != 0 || l.size() < 6)
            continue;
        std::string text;
        for (std::size_t i = 5; i + 1 < l.size(); ++i) {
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

HeadlessWorld::HeadlessWorld(const std::vector<std::string>& programs) {
    std::string tmpl = (fs::temp_directory_path() / "kofra_h9_XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp");
    root_ = tmpl;
    fs::create_directories(root_ / "c" / "KOFRA");
    fs::create_directories(root_ / "c" / "PACKER");
    std::string found;
    for (const auto& p : programs) {
        fs::copy_file(fs::path(KOFRA_STANDIN_DIR) / (p + ".EXE"),
                      root_ / "c" / "PACKER" / (p + ".EXE"));
        found += "C:\\PACKER\\" + p + ".EXE\r\n";
    }
    Write("KOFRA\\WDA_SIND.SIE", found);
}

HeadlessWorld::~HeadlessWorld() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

fs::path HeadlessWorld::Host(const std::string& relative) const {
    std::string p = relative;
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return root_ / "c" / p;
}

void HeadlessWorld::Write(const std::string& relative, const std::string& bytes) {
    fs::create_directories(Host(relative).parent_path());
    std::ofstream(Host(relative), std::ios::binary) << bytes;
}

std::string HeadlessWorld::Read(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool HeadlessWorld::Exists(const std::string& relative) const {
    return fs::exists(Host(relative));
}

std::vector<std::string> HeadlessWorld::MacroFiles() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(root_ / "c" / "KOFRA")) {
        const std::string name = e.path().filename().string();
        if (name.size() > 4 && name.substr(name.size() - 4) == ".KFM")
            out.push_back(name);
    }
    return out;
}

RunResult HeadlessWorld::Run(const std::vector<std::string>& script, unsigned seed,
                             const std::string& exec) {
    ++runs_;
    const fs::path scriptFile = root_ / ("script" + std::to_string(runs_) + ".txt");
    const fs::path transcriptFile = root_ / ("transcript" + std::to_string(runs_) + ".txt");
    {
        std::ofstream out(scriptFile);
        for (const auto& l : script)
            out << l << "\n";
    }
    std::vector<std::string> args = {KOFRAGUI_PROGRAM,
                                     "--drive",
                                     "C=" + (root_ / "c").string(),
                                     "--ui",
                                     "script",
                                     "--script",
                                     scriptFile.string(),
                                     "--transcript",
                                     transcriptFile.string(),
                                     "--now",
                                     "2024-05-06 10:20:30",
                                     "--seed",
                                     std::to_string(seed),
                                     "--free-memory",
                                     "600000",
                                     "--winexec",
                                     exec};
    RunResult result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.ExitCode = WEXITSTATUS(status);
    std::ifstream in(transcriptFile);
    for (std::string line; std::getline(in, line);)
        result.Transcript.push_back(line);
    return result;
}

}  // namespace macro_test
