#include "dialogs/disk_search.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dialogs/dialog_procedure.h"
#include "dialogs/name_entry_dialog.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/win/application.h"
#include "platform/win/dialog.h"
#include "platform/win/win_types.h"
#include "settings/caption.h"
#include "settings/held_string.h"
#include "settings/kofra.h"

namespace kofra {

namespace {

const std::string kSearchStarts = "Der Datenträger wird durchforstet, bitte etwas Geduld.."_ansi;
const std::string kFoundPrefix = "Gefunden wurde: ";
const std::string kTooDeep = "*** Zu hohe Verschachtelung, Ergebnis unsicher! ***";
const std::string kTooManySubdirectories =
    "*** Zu viele Unterverzeichnisse, Ergebnis unsicher! ***";
const std::string kListFull =
    "Liste kann wegen Speicherplatzmangel nicht vollständig erstellt werden!"_ansi;

constexpr std::string_view kMaskEntry = "DATEI_MASKE_LESEN";
constexpr int kFoundListExtent = 1500;
constexpr std::size_t kPrefixLength = 12;
constexpr std::size_t kBaseCompared = 8;
constexpr std::size_t kExtensionLength = 4;

std::string CutAtAsterisk(std::string_view text) {
    return std::string(text.substr(0, text.find('*')).substr(0, kPrefixLength));
}

bool IsDots(std::string_view name) {
    return name == "." || name == "..";
}

struct Subdirectory {
    std::string Name;
    dos::FileId Id;
};

// Builds the find list in DATEIEN_SUCH_DIALOG while it is created, and makes the chosen
// find's directory current on OK.
class SearchProcedure : public DialogProcedure {
  public:
    using DialogProcedure::DialogProcedure;

    bool OnInit(win::Dialog& dialog) override {
        dialog.SetHorizontalExtent(kListBox, kFoundListExtent);
        searching_ = true;
        context_.MessageWindow.WriteLine(kSearchStarts);
        const std::string root = context_.Fs.GetDir().substr(0, 3);
        (void)context_.Fs.ChDir(root);  // the root of the current drive is always there
        HeldString& searchName = context_.State.SearchName;
        searchName = UpperSearchName(searchName.Str());
        // The stored mask keeps its other small letters; names compare in DOS's capitals.
        filter_ = MakeNameFilter(dos::UpperDos(searchName.Str()));
        visited_.clear();
        if (auto id = context_.Fs.Identity(root))
            visited_.insert(*id);
        Walk(dialog, 0);
        (void)context_.Fs.ChDir(root);
        return true;
    }

  protected:
    // A find in the root gives the drive alone ("C:"), whose directory is its root now.
    bool Accept(win::Dialog& dialog) override {
        const int selected = dialog.GetCurSel(kListBox);
        if (selected < 0)
            return true;
        const std::string path = dialog.GetText(kListBox, selected).value_or(std::string());
        const std::size_t cut = path.rfind('\\');
        // A directory gone since the walk leaves the root current, as Abbruch does; the
        // path dialog shows where the user is.
        if (!path.empty() && cut != std::string::npos)
            (void)context_.Fs.ChDir(path.substr(0, cut));
        return true;
    }

  private:
    // Searches the current directory, then its subdirectories, the last one found first.
    // On return the current directory is the one it was called in.
    void Walk(win::Dialog& dialog, int depth) {
        if (!searching_)
            return;
        dos::FileSystem& fs = context_.Fs;
        const std::string here = fs.GetDir();
        if (depth > kMaxSearchDepth) {
            context_.MessageWindow.WriteLine(kTooDeep);
            return;
        }

        std::vector<Subdirectory> subdirectories;
        for (const dos::FindEntry& entry : fs.Find("*.*", dos::kAnyFile, dos::FindDetail::kWalk)) {
            if (!searching_)
                break;
            if (IsDots(entry.name))
                continue;
            // A link back to a directory this walk has been in is listed as a find but
            // not walked again.
            if ((entry.attr & dos::kDirectory) && !visited_.contains(entry.id)) {
                if (subdirectories.size() < kMaxSubdirectories)
                    subdirectories.push_back({entry.name, entry.id});
                else
                    context_.MessageWindow.WriteLine(kTooManySubdirectories);
            }
            if (MatchesNameFilter(filter_, entry.name))
                Found(dialog, here, entry.name);
        }
        // A subdirectory that cannot be entered is skipped; after each one the walk goes
        // back by the full path, so it never lands above or beside where it came from.
        for (auto it = subdirectories.rbegin(); it != subdirectories.rend() && searching_; ++it) {
            // Visited may have grown below a sibling, through a link to this one.
            if (visited_.contains(it->Id))
                continue;
            if (!fs.ChDir(it->Name)) {
                // Too deep for DOS: said, as the nesting guard is; any other failure is not.
                if (dos::TooLongForCurrentDir(here, it->Name))
                    context_.MessageWindow.WriteLine(kTooDeep);
                continue;
            }
            if (it->Id.Known())
                visited_.insert(it->Id);
            Walk(dialog, depth + 1);
            if (!fs.ChDir(here))
                break;
        }
    }

    void Found(win::Dialog& dialog, const std::string& dir, const std::string& name) {
        // The message and, behind its prefix, the full path.
        std::string line;
        line.reserve(kFoundPrefix.size() + dir.size() + 1 + name.size());
        line.append(kFoundPrefix).append(dir);
        if (dir.size() != 3)
            line += '\\';
        line += name;
        context_.MessageWindow.WriteLine(line);
        const std::string_view path = std::string_view(line).substr(kFoundPrefix.size());
        if (dialog.AddStringUnplaced(kListBox, path) == win::LB_ERRSPACE) {
            dialog.App().MessageBox(&dialog, kListFull, kCaption,
                                    win::MB_ICONEXCLAMATION | win::MB_OK);
            searching_ = false;
        }
    }

    bool searching_ = false;
    NameFilter filter_;
    // Every directory entered in this walk, so that none is walked twice.
    std::set<dos::FileId> visited_;
};

void SearchDialog(Kofra& k, win::Window& owner, std::uint16_t helpContext) {
    SearchProcedure procedure(k, helpContext);
    RunDialog(owner, kDateienSuchDialog, procedure);
}

}  // namespace

void DiskSearch(Kofra& k, win::Window& owner, std::string_view mask, std::uint16_t helpContext) {
    // The mask entry writes slot 1 and offers FileMask: both are put back afterwards.
    NameList& list = k.SelectionList;
    const std::optional<std::string> slot1 = list.Slot(1);
    list.Empty(1);
    const HeldString fileMask = k.State.FileMask;
    k.State.FileMask = k.State.SearchName.Str();

    if (mask.empty()) {
        if (NameEntryDialog(k, owner, kMaskEntry, kSearchMaskHelp) == kDialogOk &&
            !list.IsEmpty(1)) {
            k.State.SearchName = list.Get(1);
            SearchDialog(k, owner, helpContext);
        }
    } else {
        const HeldString searchName = k.State.SearchName;
        k.State.SearchName = mask;
        SearchDialog(k, owner, helpContext);
        k.State.SearchName = searchName;
    }

    if (slot1)
        list.Set(1, *slot1);
    else
        list.Empty(1);
    k.State.FileMask = fileMask;
}

NameFilter MakeNameFilter(std::string_view searchName) {
    NameFilter filter;
    const std::size_t dot = searchName.find('.');
    if (dot == std::string_view::npos) {
        filter.NamePrefix = CutAtAsterisk(searchName);
        filter.AnyExtension = true;
        return filter;
    }
    filter.NamePrefix = CutAtAsterisk(searchName.substr(0, dot));
    filter.ExtensionPrefix = CutAtAsterisk(searchName.substr(dot));
    return filter;
}

bool MatchesNameFilter(const NameFilter& filter, std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot, kExtensionLength);
    const std::string_view namePrefix =
        std::string_view(filter.NamePrefix).substr(0, kBaseCompared);
    if (base.substr(0, namePrefix.size()) != namePrefix)
        return false;
    if (filter.AnyExtension)
        return true;
    const std::string_view extensionPrefix =
        std::string_view(filter.ExtensionPrefix).substr(0, kExtensionLength);
    return extension.substr(0, extensionPrefix.size()) == extensionPrefix;
}

std::string UpperSearchName(std::string_view searchName) {
    std::string upper(searchName);
    for (char& c : upper) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || u == 0xE4 || u == 0xF6 || u == 0xFC)  // ä ö ü
            c = static_cast<char>(u - 0x20);
    }
    return upper;
}

}  // namespace kofra
