// DlgDirList, LB_DIR and DlgDirSelect over the DOS world.
#include <algorithm>

#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/win/dialog.h"

namespace win {

namespace {

bool HasWildcard(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

// A directory path without the trailing backslashes that DOS refuses, roots kept ("C:\", "\").
std::string TrimDirSlashes(std::string s) {
    // Checked before each cut, so "C:\TEMP\" becomes "C:\TEMP" while "C:\" stays: without its
    // backslash it would mean the drive's current directory, not its root. A lone "\" is kept by
    // the size test.
    while (s.size() > 1 && s.back() == '\\') {
        bool root = s.size() == 3 && s[1] == ':';
        if (root)
            break;
        s.pop_back();
    }
    return s;
}

std::string Join(const std::string& dir, std::string_view mask) {
    std::string p = dir;
    // A directory ending in ':' gets no backslash, since "A:\*.*" would name the root where
    // "A:*.*" names the drive's current directory.
    if (!p.empty() && p.back() != '\\' && p.back() != ':')
        p += '\\';
    p += mask;
    return p;
}

// Adds the entries of `dir` (a DOS directory) to the list: files matching `mask`, with
// DDL_DIRECTORY every subdirectory, with DDL_DRIVES the drives at the end.
int FillList(Dialog& dialog, const dos::FileSystem& fs, int listId, const std::string& dir,
             std::string_view mask, unsigned attrs) {
    // Stays LB_ERR when nothing matches; otherwise it holds the index the list box gave for the
    // latest entry, which ListDir passes on.
    int last = LB_ERR;
    auto add = [&](std::string_view text) {
        int r = dialog.AddString(listId, text);
        if (r == LB_ERRSPACE)
            return false;
        last = r;
        return true;
    };
    std::uint8_t special = std::uint8_t(attrs & (DDL_HIDDEN | DDL_SYSTEM));
    // DDL_EXCLUSIVE alone skips the file scan. Combined with attribute bits, as in DDL_EXCLUSIVE |
    // DDL_ARCHIVE, it lists just the files that carry at least one of the bits asked for.
    if (!(attrs & DDL_EXCLUSIVE) ||
        (attrs & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE))) {
        for (const dos::FindEntry& e : fs.Find(Join(dir, mask), special)) {
            if (e.attr & dos::kDirectory)
                continue;
            if ((attrs & DDL_EXCLUSIVE) && !(e.attr & attrs & 0x27))
                continue;
            if (!add(e.name))
                return LB_ERRSPACE;
        }
    }
    if (attrs & DDL_DIRECTORY) {
        // A second scan with "*.*", because the caller's mask must not filter directories. Plain
        // files it returns are skipped, and so is "."; ".." passes and appears as "[..]".
        for (const dos::FindEntry& e :
             fs.Find(Join(dir, "*.*"), std::uint8_t(dos::kDirectory | special))) {
            if (!(e.attr & dos::kDirectory) || e.name == ".")
                continue;
            if (!add("[" + e.name + "]"))
                return LB_ERRSPACE;
        }
    }
    if (attrs & DDL_DRIVES) {
        for (const auto& [letter, host] : fs.Drives()) {
            (void)host;
            std::string entry = "[-";
            entry += char(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter);
            entry += "-]";
            // Inserted at the end rather than added, so that a sorted list box does not sort the
            // drives in among the names.
            int r = dialog.InsertString(listId, -1, entry);
            if (r == LB_ERRSPACE)
                return LB_ERRSPACE;
            last = r;
        }
    }
    return last;
}

}  // namespace

bool DlgDirList(Dialog& dialog, dos::FileSystem& fs, std::string& pathSpec, int listId,
                int staticId, unsigned attrs) {
    // Works on a copy: `pathSpec` is written only once the directory change has succeeded, so a
    // false answer leaves it as it was.
    std::string pathText = pathSpec.empty() ? std::string("*.*") : pathSpec;
    std::string mask;
    bool moved = false;
    if (!HasWildcard(pathText)) {
        std::string d = TrimDirSlashes(pathText);
        // A bare drive such as "a:" is looked up by its capital letter in the drive table; any
        // other text must be an existing directory.
        if ((d.size() == 2 && d[1] == ':') ? fs.HasDrive(dos::UpperAscii(d)[0])
                                           : fs.IsDirectory(d)) {
            if (!fs.ChDir(d))
                return false;
            mask = "*.*";
            moved = true;
        }
    }
    // The text is no directory, so it is split after the last '\' or ':': "C:\TEMP\*.TXT" gives
    // directory "C:\TEMP" and mask "*.TXT". Without a separator the whole text is the mask, so an
    // unknown name like "FOO" is searched for in the current directory and is no failure.
    if (!moved) {
        std::size_t cut = pathText.find_last_of("\\:");
        if (cut != std::string::npos) {
            std::string dirPart = TrimDirSlashes(pathText.substr(0, cut + 1));
            if (HasWildcard(dirPart) || !fs.ChDir(dirPart))
                return false;
            mask = pathText.substr(cut + 1);
        } else {
            mask = pathText;
        }
        if (mask.empty())
            mask = "*.*";
    }
    pathSpec = mask;
    // Read after the change of directory, so list and static show where the path text led, not the
    // text itself.
    std::string cwd = fs.GetDir();
    if (listId != 0 && dialog.Item(listId)) {
        dialog.ResetContent(listId);
        FillList(dialog, fs, listId, cwd, mask, attrs);
    }
    if (staticId != 0)
        dialog.SetDlgItemText(staticId, dos::LowerAnsi(cwd));
    return true;
}

int ListDir(Dialog& dialog, dos::FileSystem& fs, int listId, unsigned attrs,
            std::string_view mask) {
    if (!dialog.Item(listId))
        return LB_ERR;
    std::string pathText = mask.empty() ? std::string("*.*") : std::string(mask);
    std::string dir = fs.GetDir();
    std::size_t cut = pathText.find_last_of("\\:");
    if (cut != std::string::npos) {
        std::string dirPart = TrimDirSlashes(pathText.substr(0, cut + 1));
        // Resolves the directory to a full path instead of changing to it, which leaves the
        // current directory alone.
        auto full = fs.FullPath(dirPart);
        if (!full || !fs.IsDirectory(*full))
            return LB_ERR;
        dir = *full;
        pathText = pathText.substr(cut + 1);
        if (pathText.empty())
            pathText = "*.*";
    }
    return FillList(dialog, fs, listId, dir, pathText, attrs);
}

bool DlgDirSelect(Dialog& dialog, std::string& out, int listId) {
    out.clear();
    int index = dialog.GetCurSel(listId);
    if (index < 0)
        return false;
    auto text = dialog.GetText(listId, index);
    if (!text)
        return false;
    const std::string& t = *text;
    // Must come before the directory test: "[-c-]" is bracketed too and would otherwise come out
    // as "-c-\" instead of "c:".
    if (t.size() == 5 && t.compare(0, 2, "[-") == 0 && t.compare(3, 2, "-]") == 0) {
        out = std::string(1, t[2]) + ":";
        return true;
    }
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
        // The trailing backslash lets a caller append a mask or hand the text straight to
        // DlgDirList: "[..]" gives "..\", which is trimmed there to "..".
        out = t.substr(1, t.size() - 2) + "\\";
        return true;
    }
    out = t;
    return false;
}

}  // namespace win
