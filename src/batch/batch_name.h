// Names that come from outside (archive members, host files, typed masks) on their way into
// a batch line. A name stands in a line only when the archiver can read it as nothing but a
// name: no switch, no drive, no other directory, no target, no second word and no
// redirection. Names that fail are left out and named in the message window.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kofra {

class Kofra;
class NameList;

// Why a name may not stand in a batch line.
enum class NameFault {
    kNone,
    kEmpty,       // nothing but blanks
    kCharacters,  // <, >, |, ", or a control character (CR and LF among them)
    kSwitch,      // begins with -, / or the list-file marks @ and !
    kPlace,       // a drive, a root, a .. component, or a trailing \ or / or :
    kBlank,       // a blank inside: two words
};

// What a text in a batch line stands for. A mask may hold the wildcards * and ?; a member
// name picked from a listing may not, since DOS names never hold them (the archivers list an
// unprintable character as ?), and a wildcard there would take more than was picked.
enum class NameUse {
    kNameOrMask,
    kMemberName,
};

// Blanks before and after a name only separate words and are not held against it.
NameFault CheckBatchName(std::string_view name, NameUse use = NameUse::kNameOrMask);

// The text with every % doubled: a batch line keeps %% as one literal percent sign.
std::string EscapePercent(std::string_view text);

// A name as it may stand in a batch line (every % doubled), or nullopt when it may not.
std::optional<std::string> BatchName(std::string_view name, NameUse use = NameUse::kNameOrMask);

// Leaves a name out of the batch with a line in the message window that names it and why.
void ReportUnsafeName(Kofra& k, std::string_view name, NameUse use = NameUse::kNameOrMask);

// Says that every name was left out, so that no batch is written.
void ReportNoNameLeft(Kofra& k);

// Whether a slot from `slot` on, up to the first empty one, holds a name that may stand in
// a batch line.
bool HasBatchName(const NameList& list, std::size_t slot = 1, NameUse use = NameUse::kNameOrMask);
// Moves `slot` past the names that may not stand in a batch line, reporting each.
void SkipUnsafeNames(Kofra& k, const NameList& list, std::size_t& slot,
                     NameUse use = NameUse::kNameOrMask);
// Reports every name of the list (none of which may stand in a batch line) and that none
// is left.
void ReportNoBatchName(Kofra& k, const NameList& list, NameUse use = NameUse::kNameOrMask);

}  // namespace kofra
