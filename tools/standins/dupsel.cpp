// DUPSEL stand-in: reports the files of the current directory tree that have the same
// content. Given "MAKRO <file>", it appends REM lines naming them to that macro file;
// it never writes a line that deletes or changes anything. Like the interactive DOS
// program it stands for, it waits for a key after its report when its console is a
// terminal, so the report can be read before the DOS window closes.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>

#include "args.h"
#include "file_select.h"
#include "host_tool.h"
#include "platform/dos/codepage.h"
#include "world.h"

using namespace standin;

namespace {

struct Found {
    std::string dos;
    std::filesystem::path host;
};

void Walk(const dos::FileSystem& fs, const std::string& dir, std::vector<Found>& out) {
    for (auto& e : fs.Find(JoinDos(dir, "*.*"), dos::kDirectory | dos::kReadOnly | dos::kArchive)) {
        if (e.name == "." || e.name == "..")
            continue;
        std::string path = JoinDos(dir, e.name);
        if (e.attr & dos::kDirectory) {
            Walk(fs, path, out);
        } else if (auto host = fs.HostPath(path)) {
            out.push_back({path, *host});
        }
    }
}

// One key from the terminal, without echo; nothing when the console is no terminal.
void WaitForKey() {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        return;
    // A DOS console: the text in code page 850.
    std::fputs(dos::Utf8ToOem("\r\nDrücken Sie eine beliebige Taste . . .").value_or("").c_str(),
               stdout);
    std::fflush(stdout);
    termios saved{};
    bool raw = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (raw) {
        termios t = saved;
        t.c_lflag &= ~tcflag_t(ICANON | ECHO);
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
    }
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
    }
    if (raw)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::printf("\r\n");
}

int Report(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
    int code = Report(argc, argv);
    std::fflush(stdout);
    WaitForKey();
    return code;
}

namespace {

int Report(int argc, char** argv) {
    std::printf("DUPSEL stand-in (test and demo equipment)\r\n");
    auto world = World::Load("DUPSEL");
    if (!world)
        return 1;
    auto words = SplitArgs(CommandTail(argc, argv));
    std::optional<std::string> macro;
    if (words.size() >= 2 && Upper(words[0]) == "MAKRO")
        macro = words[1];

    std::string root = world->fs.GetDir();
    std::vector<Found> files;
    Walk(world->fs, root, files);
    // Same size first, then same bytes.
    std::map<std::uintmax_t, std::vector<std::size_t>> bySize;
    std::error_code ec;
    for (std::size_t i = 0; i < files.size(); ++i)
        bySize[std::filesystem::file_size(files[i].host, ec)].push_back(i);
    std::vector<std::vector<std::string>> groups;
    for (auto& [size, idx] : bySize) {
        if (idx.size() < 2)
            continue;
        std::map<std::string, std::vector<std::string>> byContent;
        for (auto i : idx)
            if (auto bytes = ReadHostFile(files[i].host))
                byContent[*bytes].push_back(files[i].dos);
        for (auto& [content, names] : byContent)
            if (names.size() >= 2)
                groups.push_back(names);
    }
    std::vector<std::string> lines;
    if (groups.empty()) {
        lines.push_back("REM Dupsel: keine Dateien mit gleichem Inhalt unter " + root);
    } else {
        lines.push_back("REM Dupsel: Dateien mit gleichem Inhalt unter " + root + ":");
        for (auto& g : groups) {
            std::string line = "REM   ";
            for (std::size_t k = 0; k < g.size(); ++k)
                line += (k ? " = " : "") + g[k];
            lines.push_back(line);
        }
    }
    for (auto& l : lines)
        std::printf("%s\r\n", l.c_str() + 4);
    if (macro) {
        auto file = world->fs.Open(*macro, dos::OpenMode::kAppend);
        if (!file) {
            std::printf("Cannot open the macro file %s\r\n", macro->c_str());
            return 1;
        }
        bool ok = true;
        for (auto& l : lines)
            ok = ok && file->WriteLine(l);
        if (!file->Close() || !ok) {
            std::printf("Cannot write the macro file %s\r\n", macro->c_str());
            return 1;
        }
        std::printf("Macro file %s completed\r\n", macro->c_str());
    }
    return 0;
}

}  // namespace
