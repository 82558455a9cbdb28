/*
 * Turns a back-end's raw output into lines for the DOS user. PrintLines splits the text with Lines
 * and passes each line through ToolText, which swaps host paths for DOS paths and converts the
 * text between them with PlainText. The host directories to look for come from DriveRoots, a table
 * kept between calls.
 */
#include "text_lines.h"

#include <algorithm>

#include "code_page.h"
#include "console.h"
#include "world.h"

namespace standin {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    // Empty lines inside the text are kept, but a final LF adds none: "a\r\n\nb\n" gives "a", ""
    // and "b".
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? nl : nl - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}

namespace {

std::string PlainText(std::string_view text) {
    return HostToAnsi(NameToUtf8(text, NameCode::kHost));
}

// These characters end a path found in running text, so a path is taken only up to its first
// blank.
bool EndsPath(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\'' || c == '"' || c == '(' ||
           c == ')' || c == '<' || c == '>' || c == ',' || c == ';' || c == '`';
}

// Each drive by the directory it is mapped to and by its real place, longest first; found
// once for a world.
const std::vector<std::pair<std::string, char>>& DriveRoots(const dos::FileSystem* dfs) {
    static const dos::FileSystem* known = nullptr;
    static std::vector<std::pair<std::string, char>> roots;
    // The table is kept by the pointer alone, so drives mapped later on the same object are not
    // picked up. A null pointer gives an empty table.
    if (dfs == known)
        return roots;
    known = dfs;
    roots.clear();
    if (dfs) {
        for (auto& [letter, dir] : dfs->Drives()) {
            std::error_code ec;
            // A back-end may print a directory as it was given or with its links resolved, so both
            // forms are listed.
            for (std::string r : {dir.string(), fs::weakly_canonical(dir, ec).string()}) {
                while (r.size() > 1 && r.back() == '/')
                    r.pop_back();
                if (!r.empty())
                    roots.emplace_back(r, letter);
            }
        }
        // With the longest first, a drive mapped inside another drive's directory wins over the
        // outer one.
        std::sort(roots.begin(), roots.end(),
                  [](auto& a, auto& b) { return a.first.size() > b.first.size(); });
    }
    return roots;
}

}  // namespace

std::string ToolText(const dos::FileSystem* dfs, std::string_view text) {
    const auto& roots = DriveRoots(dfs);
    std::string out;
    // Text from plain up to at has been scanned but not yet put out. It is converted in whole
    // runs, since converting byte by byte would split multi-byte characters.
    std::size_t plain = 0, at = 0;
    while (at < text.size()) {
        bool replaced = false;
        for (auto& [root, letter] : roots) {
            if (text.compare(at, root.size(), root) != 0)
                continue;
            std::size_t end = at + root.size();
            // The match must end at a path boundary: root /d/c fits /d/c/X and a bare /d/c, but
            // not /d/cd/X.
            if (end < text.size() && text[end] != '/' && !EndsPath(text[end]))
                continue;
            while (end < text.size() && !EndsPath(text[end]))
                ++end;
            // A sentence's full stop or colon after the path is not part of it.
            while (end > at + root.size() && (text[end - 1] == '.' || text[end - 1] == ':'))
                --end;
            std::string host(text.substr(at, end - at));
            auto dosPath = dfs->DosPath(host);
            std::string shown;
            if (dosPath) {
                shown = *dosPath;
            } else {
                // Where no DOS path is found, one is put together from the drive letter and the
                // rest: with /d/c as C, /d/c/a/b becomes C:\a\b. The bare root would be just "C:",
                // so it gets its backslash below.
                shown = std::string(1, letter) + ":" + PlainText(host.substr(root.size()));
                std::replace(shown.begin(), shown.end(), '/', '\\');
                if (shown.size() == 2)
                    shown += '\\';
            }
            out += PlainText(text.substr(plain, at - plain));
            out += shown;
            plain = at = end;
            replaced = true;
            break;
        }
        if (!replaced)
            ++at;
    }
    out += PlainText(text.substr(plain));
    return out;
}

void PrintLines(const dos::FileSystem* fs, const std::string& hostText, const char* indent) {
    for (auto& line : Lines(hostText))
        Say("%s%s\r\n", indent, ToolText(fs, line).c_str());
}

}  // namespace standin
