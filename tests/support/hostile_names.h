// Names that reach the builders from outside (archive members, host files, typed masks)
// and must not change what a batch line does, with the reason each is left out; and names
// that look odd but are plain names.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "batch/batch_name.h"
#include "platform/dos/codepage.h"

namespace kofra_test {

struct HostileName {
    std::string Name;
    kofra::NameFault Fault;
};

inline const std::vector<HostileName>& HostileNames() {
    using kofra::NameFault;
    static const std::vector<HostileName> names = {
        {"-@C:\\DATEN\\BRIEF.TXT", NameFault::kSwitch},  // the member list over BRIEF.TXT
        {"-M.TXT", NameFault::kSwitch},                  // "add" becomes "move"
        {"/M", NameFault::kSwitch},
        {"@LISTE", NameFault::kSwitch},  // a list file of names
        {"!LISTE", NameFault::kSwitch},
        {"C:\\KOFRA\\", NameFault::kPlace},  // a target directory
        {"X C:\\KOFRA\\", NameFault::kPlace},
        {"SUB\\", NameFault::kPlace},
        {"SUB/", NameFault::kPlace},
        {"C:", NameFault::kPlace},
        {"C:PKZIP.EXE", NameFault::kPlace},
        {"..\\X", NameFault::kPlace},
        {"SUB\\..\\..\\X", NameFault::kPlace},
        {"SUB\\...\\X", NameFault::kPlace},
        {"\\KOFRA\\KOFRAGUI.OPT", NameFault::kPlace},
        {"X Y.TXT", NameFault::kBlank},  // two names
        {"A.TXT\r\nC:\\KOFRA\\", NameFault::kCharacters},
        {"A.TXT\rB.TXT", NameFault::kCharacters},
        {"TAB\tX", NameFault::kCharacters},
        {"A.TXT >NUL", NameFault::kCharacters},
        {"X|Y", NameFault::kCharacters},
        {"\"A", NameFault::kCharacters},  // an open quote takes the target with it
        {"   ", NameFault::kEmpty},
    };
    return names;
}

// Names that stand in a batch line as they are (a % doubled).
inline const std::vector<std::string>& PlainNames() {
    static const std::vector<std::string> names = {
        "SUB\\A.TXT", "SUB/A.TXT", " BRIEF.TXT", " *.* ", "*.TXT",          "A-B.TXT",
        "..A",        "A..B",      ".\\A.TXT",   "A.B.C", "ÄRGER.TXT"_ansi, "X@Y!.TXT",
    };
    return names;
}

// The hostile names alone.
inline std::vector<std::string> HostileNameTexts() {
    std::vector<std::string> out;
    for (const auto& h : HostileNames())
        out.push_back(h.Name);
    return out;
}

// The hostile names with `first` after the first half of them and `second` at the end.
inline std::vector<std::string> MixedNames(const std::string& first, const std::string& second) {
    std::vector<std::string> names = HostileNameTexts();
    names.insert(names.begin() + std::ptrdiff_t(names.size() / 2), first);
    names.push_back(second);
    return names;
}

// A name as the message window shows it: control characters as dots.
inline std::string Shown(std::string name) {
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '.';
    return name;
}

// The hostile names as the message window shows them, in order.
inline std::vector<std::string> ShownHostileNames() {
    std::vector<std::string> out;
    for (const auto& h : HostileNames())
        out.push_back(Shown(h.Name));
    return out;
}

// The names that message-window lines report as left out, in order.
inline std::vector<std::string> LeftOut(const std::vector<std::string>& messages) {
    const std::string mark = " wird übergangen: "_ansi;
    std::vector<std::string> out;
    for (const auto& line : messages) {
        const std::size_t at = line.find(mark);
        if (line.starts_with("Name ") && at != std::string::npos)
            out.push_back(line.substr(at + mark.size()));
    }
    return out;
}

inline const std::string kNoNameLeft =
    "Es bleibt kein verwendbarer Name übrig; die Batchdatei wird nicht geschrieben."_ansi;

}  // namespace kofra_test
