// The rule for names in batch lines.
#include "batch/batch_name.h"

#include "batch/batch_script.h"
#include "platform/dos/codepage.h"
#include "settings/kofra.h"

namespace kofra {

namespace {

bool IsControl(char c) {
    // Where char is signed, a letter such as 0xFC would be negative and pass for a control
    // character without the cast.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string_view WithoutOuterBlanks(std::string_view name) {
    while (!name.empty() && name.front() == ' ')
        name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    return name;
}

// A component of dots alone (.., ...) climbs out of the directory it is given.
bool HasParentComponent(std::string_view name) {
    std::size_t start = 0;
    // With <= a trailing separator still yields its empty last part; start then becomes size + 1
    // and ends the loop. For A\..\B the parts are A, .. and B, and the second one answers true.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end]))
            ++end;
        const std::string_view part = name.substr(start, end - start);
        if (part.size() >= 2 && part.find_first_not_of('.') == std::string_view::npos)
            return true;
        start = end + 1;
    }
    return false;
}

std::string FaultText(NameFault fault) {
    switch (fault) {
        case NameFault::kEmpty:
            return "Name ist leer und wird übergangen: "_ansi;
        case NameFault::kSwitch:
            return "Name beginnt wie ein Schalter und wird übergangen: "_ansi;
        case NameFault::kPlace:
            return "Name verweist auf ein anderes Laufwerk oder Verzeichnis und wird übergangen: "_ansi;
        case NameFault::kBlank:
            return "Name enthält ein Leerzeichen und wird übergangen: "_ansi;
        case NameFault::kCharacters:
        case NameFault::kNone:
            break;
    }
    // kNone ends here too, so the text fits only a name that has failed the check.
    return "Name enthält unzulässige Zeichen und wird übergangen: "_ansi;
}

}  // namespace

// The first fault found decides: "-a b" is kSwitch, not kBlank. The characters are checked over
// the whole name, before the outer blanks are cut.
NameFault CheckBatchName(std::string_view name, NameUse use) {
    for (char c : name)
        if (c == '<' || c == '>' || c == '|' || c == '"' || IsControl(c) ||
            (use == NameUse::kMemberName && (c == '*' || c == '?')))
            return NameFault::kCharacters;
    const std::string_view word = WithoutOuterBlanks(name);
    if (word.empty())
        return NameFault::kEmpty;
    const char first = word.front();
    if (first == '-' || first == '/' || first == '@' || first == '!')
        return NameFault::kSwitch;
    const char last = word.back();
    if (first == '\\' || IsSeparator(last) || word.find(':') != std::string_view::npos ||
        HasParentComponent(word))
        return NameFault::kPlace;
    // The outer blanks are gone, so a blank found here parts two words.
    if (word.find(' ') != std::string_view::npos)
        return NameFault::kBlank;
    return NameFault::kNone;
}

// 100% becomes 100%%, so the result can be longer than the name.
std::string EscapePercent(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%')
            out += '%';
    }
    return out;
}

std::optional<std::string> BatchName(std::string_view name, NameUse use) {
    if (CheckBatchName(name, use) != NameFault::kNone)
        return std::nullopt;
    // The check trims only its own view; outer blanks stay in the name returned.
    return EscapePercent(name);
}

void ReportUnsafeName(Kofra& k, std::string_view name, NameUse use) {
    // Control characters are shown as dots so that the message line stays one line.
    std::string shown(name);
    for (char& c : shown)
        if (IsControl(c))
            c = '.';
    // The check takes the original name, since the dots in the shown one would hide the control
    // character that made it fail.
    k.MessageWindow.WriteLine(Concat(FaultText(CheckBatchName(name, use)), shown));
}

void ReportNoNameLeft(Kofra& k) {
    k.MessageWindow.WriteLine(
        "Es bleibt kein verwendbarer Name übrig; die Batchdatei wird nicht geschrieben."_ansi);
}

// The slot is a copy, so the caller's position stays. The first empty slot ends the search,
// whatever follows it.
bool HasBatchName(const NameList& list, std::size_t slot, NameUse use) {
    for (; !list.IsEmpty(slot); ++slot)
        if (CheckBatchName(list.Get(slot), use) == NameFault::kNone)
            return true;
    return false;
}

// Stops at a usable name or at the first empty slot, so the caller must test IsEmpty before using
// the slot.
void SkipUnsafeNames(Kofra& k, const NameList& list, std::size_t& slot, NameUse use) {
    while (!list.IsEmpty(slot) && CheckBatchName(list.Get(slot), use) != NameFault::kNone) {
        ReportUnsafeName(k, list.Get(slot), use);
        ++slot;
    }
}

// A usable name would stop the skipping early and leave later ones unreported, so this is for
// lists where HasBatchName is false.
void ReportNoBatchName(Kofra& k, const NameList& list, NameUse use) {
    std::size_t slot = 1;
    SkipUnsafeNames(k, list, slot, use);
    ReportNoNameLeft(k);
}

}  // namespace kofra
